#include "formmain.h"

#include "appicon.h"
#include "application.h"
#include "formedit.h"
#include "husen.h"
#include "inifile.h"
#include "sysutils.h"
#include "wrenpadversion.h"

TFormMain* FormMain = nullptr;
const QString VersionText = QStringLiteral("Wrenpad Ver") + QLatin1String(WrenpadVersion);

namespace {
TCreateParams MainFormStyle() {
    TCreateParams params;
    params.Popup = false;
    params.DialogFrame = true;
    params.OnTaskbar = true;
    return params;
}
} // namespace

TFormMain::TFormMain() : TForm(QStringLiteral("FormMain"), MainFormStyle()) {
    SetCaption(QStringLiteral("Settings"));
    Application->SetIcon(AppIcon());
    TrayIcon1 = new TTrayIcon(this);
    TrayIcon1->SetIcon(AppIcon());
    TrayIcon1->OnAvailable = [this] { TrayIcon1Available(); };
    PopupMenu1 = new TPopupMenu(QStringLiteral("PopupMenu1"));
    BuildMenu();
    TrayIcon1->SetPopupMenu(PopupMenu1);
    TrayIcon1->OnDblClick = [this] { ActionNewExecute(); };
    TrayIcon1->SetVisible(true);

    Timer1 = new TTimer(this);
    Timer1->SetInterval(50);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this] { Timer1Timer(); };

    BuildSettingsDialog();
    BuildWindowControls();

    OnCreate = [this] { FormCreate(); };
    OnDestroy = [this] { FormDestroy(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
}

TFormMain::~TFormMain() {
    delete PopupMenu1;
}

void TFormMain::BuildMenu() {
    auto action = [this](const char* name, const char* caption, void (TFormMain::*handler)()) {
        auto* a = new TAction(QString::fromLatin1(name), QString::fromLatin1(caption), this);
        a->OnExecute = [this, handler] { (this->*handler)(); };
        return a;
    };
    ActionSettings = action("ActionSettings", "Settings", &TFormMain::ActionSettingsExecute);
    ActionNew = action("ActionNew", "&New", &TFormMain::ActionNewExecute);
    ActionLock = action("ActionLock", "Lock", &TFormMain::ActionLockExecute);
    ActionLock->SetAutoCheck(true);
    ActionShowAll = action("ActionShowAll", "&ShowAll", &TFormMain::ActionShowAllExecute);
    ActionHideAll = action("ActionHideAll", "&HideAll", &TFormMain::ActionHideAllExecute);
    ActionUndo = action("ActionUndo", "Undelete", &TFormMain::ActionUndoExecute);
    ActionExit = action("ActionExit", "E&xit", &TFormMain::ActionExitExecute);

    PopupMenu1->AddItem(ActionSettings);
    PopupMenu1->AddSeparator();
    PopupMenu1->AddItem(ActionNew);
    PopupMenu1->AddSeparator();
    PopupMenu1->AddItem(ActionLock);
    PopupMenu1->AddItem(ActionShowAll);
    PopupMenu1->AddItem(ActionHideAll);
    PopupMenu1->AddSeparator();
    PopupMenu1->AddItem(ActionUndo);
    PopupMenu1->AddSeparator();
    PopupMenu1->AddItem(ActionExit);
}

bool TFormMain::IsLocked() const {
    return ActionLock->Checked();
}

void TFormMain::SetLocked(bool value) {
    ActionLock->SetChecked(value);
}

QString TFormMain::SettingsFileName() const {
    return ChangeFileExt(Application->ExeName(), QStringLiteral(".ini"));
}

QString TFormMain::DataFileName() const {
    return ExtractFilePath(Application->ExeName()) + QStringLiteral("data.txt");
}

void TFormMain::LoadSettings(const QString& fileName) {
    TIniFile ini(fileName);
    SetLocked(ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("Lock"), false));
}

void TFormMain::SaveSettings(const QString& fileName) {
    TIniFile ini(fileName);
    ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("Lock"), ActionLock->Checked());
    ini.UpdateFile();
}

void TFormMain::FormCreate() {
    HusenList = new THusenList();
    Application->ShowMainForm = false;
    HideCountdown = 0;
    PendingDeleteId = -1;
    LoadSettings(SettingsFileName());
    HusenList->LoadSettings(SettingsFileName());
    HusenList->LoadNotes(DataFileName());
    TrayIcon1->SetHint(VersionText);
    txtVer->SetCaption(VersionText);
    WaitForTray();
}

void TFormMain::FormDestroy() {
    if (!HusenList)
        return;
    HusenList->SaveNotes(DataFileName());
    HusenList->SaveSettings(SettingsFileName());
    delete HusenList;
    HusenList = nullptr;
    SaveSettings(SettingsFileName());
}

void TFormMain::ActionNewExecute() {
    if (FormEdit && FormEdit->Visible())
        return;
    THusen* note = HusenList->Add();
    note->ShowNote();
    note->Edit();
}

void TFormMain::ActionExitExecute() {
    Application->Terminate();
}
void TFormMain::ActionShowAllExecute() {
    HusenList->ShowAll();
}
void TFormMain::ActionHideAllExecute() {
    HusenList->HideAll();
}
void TFormMain::ActionUndoExecute() {
    HusenList->Undelete();
}

// The action's own check mark has already been inverted; this applies it again.
void TFormMain::ActionLockExecute() {
    SetLocked(ActionLock->Checked());
}

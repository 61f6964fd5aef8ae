#include "formmain.h"

#include "appicon.h"
#include "application.h"
#include "errorbox.h"
#include "errors.h"
#include "filewatch.h"
#include "foreground.h"
#include "formedit.h"
#include "formhusen.h"
#include "husen.h"
#include "inifile.h"
#include "memoouter.h"
#include "mouse.h"
#include "newnoteplace.h"
#include "rescue.h"
#include "screen.h"
#include "sysutils.h"
#include "windowstack.h"
#include "wrenpadversion.h"

#include <QElapsedTimer>

TFormMain* FormMain = nullptr;
const QString VersionText = QStringLiteral("Wrenpad Ver") + QLatin1String(WrenpadVersion);

namespace {
TCreateParams MainFormStyle() {
    TCreateParams params;
    params.Popup = false;
    params.DialogFrame = true;
    params.OnTaskbar = true;
    params.FixedSize = true;
    return params;
}
} // namespace

TFormMain::TFormMain() : TForm(QStringLiteral("FormMain"), MainFormStyle()) {
    SetCaption(QStringLiteral("Settings"));
    // The dialog, and the window that stands in for the tray icon, open where
    // the user is looking.
    SetWorkspaces(TWorkspaces::InView);
    Application->SetIcon(AppIcon());
    TrayIcon1 = new TTrayIcon(this);
    TrayIcon1->SetIcon(AppIcon());
    TrayIcon1->OnAvailable = [this] { TrayIcon1Available(); };
    PopupMenu1 = new TPopupMenu(QStringLiteral("PopupMenu1"));
    BuildMenu();
    TrayIcon1->SetPopupMenu(PopupMenu1);
    // Made when the menu opens, not while the program is idle. Some panels
    // that show the menu through D-Bus announce only the submenu's opening.
    PopupMenu1->OnPopup = [this] { FillNotesMenu(); };
    NotesMenu->OnPopup = [this] { FillNotesMenu(); };
    TrayIcon1->OnDblClick = [this] { ActionNew->Execute(); };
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
        // Once the exit has written the notes and let them go, a command that
        // still arrives (from the tray while an error box of the exit is up,
        // or a later start's request) has nothing to work on.
        a->OnExecute = [this, handler] {
            if (HusenList)
                (this->*handler)();
        };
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
    NotesMenu = PopupMenu1->AddSubmenu(QStringLiteral("NotesMenu"), QStringLiteral("N&otes"));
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
    if (FormOuterLock)
        FormOuterLock->ShowLockState(value);
}

// Both files live in the data folder; the settings file is named after the executable.
QString TFormMain::SettingsFileName() const {
    return Application->DataFolder() +
           ChangeFileExt(ExtractFileName(Application->ExeName()), QStringLiteral(".ini"));
}

QString TFormMain::DataFileName() const {
    return Application->DataFolder() + QStringLiteral("data.txt");
}

QString TFormMain::PaletteFileName() const {
    return Application->DataFolder() +
           ChangeFileExt(ExtractFileName(Application->ExeName()), QStringLiteral(".colors"));
}

void TFormMain::LoadSettings(const QString& fileName) {
    TIniFile ini(fileName);
    SetLocked(ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("Lock"), false));
}

void TFormMain::SaveSettings(const QString& fileName) {
    TIniFile ini(fileName);
    WriteLockSetting(ini, ActionLock->Checked());
    ini.UpdateFile();
}

TSaveState TFormMain::TakeSaveState() const {
    TSaveState state;
    state.DataFileName = DataFileName();
    state.Notes = HusenList->Records();
    state.Backup = HusenList->Backup;
    state.SettingsFileName = SettingsFileName();
    state.Settings.HusenSpace = HusenList->HusenSpace;
    state.Settings.BorderWidth = HusenList->BorderWidth;
    state.Settings.EnableGrid = HusenList->EnableGrid;
    state.Settings.GridSize = HusenList->GridSize;
    state.Settings.AllWorkspaces = HusenList->AllWorkspaces;
    state.Settings.AlwaysOnTop = HusenList->AlwaysOnTop;
    state.Settings.Lock = IsLocked();
    state.Changes = HusenList->ChangeCount;
    state.Trash = HusenList->DeletedNotes;
    return state;
}

void TFormMain::FormCreate() {
    HusenList = new THusenList();
    AutoSave = new TAutoSave([this] { return TakeSaveState(); }, this);
    // While the data file cannot take the notes, they are kept here.
    Rescue = std::make_shared<TRescueFile>(Application->DataFolder());
    AutoSave->KeepNotesIn(Rescue);
    HusenList->OnChanged = [this] {
        // Until the file is read, a save would lack its notes.
        if (!notesRead_)
            changedBeforeRead_ = true;
        else if (AutoSave)
            AutoSave->Changed();
    };
    HusenList->OnChanging = [this] {
        if (!notesRead_)
            changedBeforeRead_ = true;
        else if (AutoSave)
            AutoSave->Changing();
    };
    AutoSave->OnMerged = [this](const std::shared_ptr<const TMergedState>& merged) {
        Merged(merged);
    };
    Application->ShowMainForm = false;
    HideCountdown = 0;
    PendingDeleteId = -1;
    settingsStamp_ = StampOf(SettingsFileName());
    LoadSettings(SettingsFileName());
    HusenList->LoadSettings(SettingsFileName());
    HusenList->LoadTrash(DataFileName());
    // While the screens change, a window manager may move notes off a screen
    // that went away: the notes keep their places through it.
    Screen::SetOnAreasChanging([] {
        if (HusenList)
            HusenList->HoldPlaces();
    });
    // A note stored on a monitor that is gone, or pushed out of sight by a
    // screen that shrank, is shown within reach; so are notes on view whenever
    // a screen comes, goes or changes its size, and a note so moved goes back
    // to its stored place once a screen shows it there again.
    Screen::SetOnAreasChanged([] {
        if (HusenList)
            HusenList->BringShownNotesOnScreen();
    });
    TrayIcon1->SetHint(VersionText);
    WaitForTray();
    // The rest of the start follows once the data file is read (NotesFileRead).
    StartLoading();
}

void TFormMain::FormDestroy() {
    // An error box below runs a nested loop, in which no tick may reach the
    // tool windows: they are gone by now.
    Timer1->SetEnabled(false);
    // Another program's change reaches the notes no more: the last save
    // merges it into the file.
    delete FileWatch;
    FileWatch = nullptr;
    mergedWaiting_.reset();
    toDraw_.clear();
    drawn_ = 0;
    if (drawTimer_)
        drawTimer_->SetEnabled(false);
    if (AutoSave)
        AutoSave->Stop();
    if (!HusenList)
        return;
    if (makeTimer_)
        makeTimer_->SetEnabled(false);
    if (!EndLoading()) {
        // Nothing was read, nothing changed: the files stay as they are.
        delete HusenList;
        HusenList = nullptr;
        return;
    }
    // The final state is written after a save in flight has landed. Every
    // file is written even when another fails; the failures are reported
    // together.
    QString notice;
    QElapsedTimer clock;
    clock.start();
    QStringList failures = AutoSave ? AutoSave->WriteLast(&notice) : QStringList();
    TraceStart("exit: written", clock.restart());
    if (Application->LeavesWindows() && notice.isEmpty() && failures.isEmpty()) {
        // Every note is in the files and the process ends in a moment: the
        // notes and their windows stay as they are until then (application.h),
        // never destroyed.
        HusenList = nullptr;
        return;
    }
    // A box follows, or the program goes on (tests): the notes go first.
    delete HusenList;
    HusenList = nullptr;
    TraceStart("exit: notes let go", clock.restart());
    if (!notice.isEmpty())
        ErrorBox::ShowNotice(notice);
    if (!failures.isEmpty()) {
        // What the run changed is not all in its files (the notes are in the
        // rescue file, the message says where): whoever started the program
        // learns it from its status as well.
        Application->SetExitStatus(1);
        throw EFCreateError(failures.join(QLatin1Char('\n')));
    }
}

void TFormMain::ActionNewExecute() {
    if (FormEdit && FormEdit->Visible()) {
        // Refused while the editor is open; the user may have left it on
        // another workspace, so it comes to the one in view.
        FormEdit->MoveToWorkspaceInView();
        SetForegroundWindow(FormEdit);
        return;
    }
    THusen* note = HusenList->Add();
    PlaceInSight(note->Form);
    // Saved (a moment later) even when showing it fails; Cancel in its
    // editor takes it away again (onto the undelete stack).
    HusenList->NoteChanged(note->Form);
    note->ShowNote();
    note->Edit(true);
    // The editor sends the note to the bottom of the stack; a note just
    // written comes back on top, where the user sees it.
    if (PendingDeleteId != note->Form->Id && note->Form->Visible() && !note->Deleted)
        SetWindowPos(note->Form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// A new note appears near the top-left corner of the screen under the pointer,
// clear of its tools' room, where no other note is (newnoteplace.h).
void TFormMain::PlaceInSight(TForm* note) {
    QPoint pointer;
    if (!GetCursorPos(&pointer))
        pointer = QPoint();
    const QRect area = Screen::AvailableAreaAt(pointer);
    if (area.isEmpty())
        return;
    // The delete strip stands left of a hovered note, the colour strip above it.
    const int toolsLeft = FormOuterLeft ? FormOuterLeft->Width() : 24;
    const int toolsAbove = FormOuterTop ? FormOuterTop->Height() + FormOuterTop->Gap : 26;
    // Notes on other workspaces count too: asking where each one is would
    // cost a round trip to the X server a note.
    QList<QRect> others;
    for (const auto& other : HusenList->Notes)
        if (!other->Deleted && other->Form != note && other->Form->Visible())
            others << QRect(other->Form->Left(), other->Form->Top(), other->Form->Width(),
                            other->Form->Height());
    const QPoint at = PlaceNewNote(area, QSize(note->Width(), note->Height()),
                                   QMargins(toolsLeft, toolsAbove, 0, 0), others);
    note->SetLeft(at.x());
    note->SetTop(at.y());
}

void TFormMain::ActionExitExecute() {
    Application->Terminate();
}
void TFormMain::ActionShowAllExecute() {
    HusenList->ShowAll();
}
void TFormMain::ActionHideAllExecute() {
    // The notes still to be made at start are made hidden too.
    HusenList->HideLoadedNotes = !NotesLoaded();
    HusenList->HideAll();
}
void TFormMain::ActionUndoExecute() {
    HusenList->Undelete();
}

// The action's own check mark has already been inverted; this applies it again.
void TFormMain::ActionLockExecute() {
    SetLocked(ActionLock->Checked());
    HusenList->Changed();
}

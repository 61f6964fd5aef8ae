// The main form as the Settings dialog: the inner margin of a note, the gap
// to a new neighbour, the grid step and grid snapping. The values are saved
// with the other settings a moment after OK.
// Below them, "Start at login" writes or removes the user's autostart entry,
// "Show notes on every workspace" keeps the notes in view on every
// workspace, or each on its own, and "Keep notes above other windows" keeps
// them over the windows of other programs.

#include "formmain.h"

#include "appicon.h"
#include "autostart.h"
#include "contextmenu.h"
#include "husen.h"
#include "layoutsettings.h"
#include "modal.h"
#include "strtoint.h"
#include "taborder.h"

void TFormMain::BuildSettingsDialog() {
    // 168 x 250 holds the layout settings; the start-at-login box below them
    // adds a row, the workspace box two more (its caption takes two lines),
    // and the box that keeps the notes above two more.
    SetBounds(0, 0, 168, 344);
    SetColor(clBtnFace);
    SetFont(TFont{});
    SetPopupMenu(this, PopupMenu1);
}

// Once: a moment after the start's notes (startload.cpp), or earlier when the
// dialog, or the window that stands in for the tray icon, is shown first. The
// notes do not wait for them.
void TFormMain::MakeDialogControls() {
    if (Image1)
        return;
    Image1 = new TImage(this, QStringLiteral("Image1"));
    Image1->SetBounds(8, 0, 32, 32);
    Image1->SetAutoSize(true);
    Image1->SetPicture(AppIcon(), QSize(32, 32));
    Image1->SetAccessibleName(QStringLiteral("Wrenpad icon"));

    txtVer = new TStaticText(this, QStringLiteral("txtVer"));
    txtVer->SetBounds(48, 8, 101, 17);
    txtVer->SetCaption(VersionText);
    txtVer->SetTabOrder(6);

    Bevel1 = new TBevel(this, QStringLiteral("Bevel1"));
    Bevel1->SetBounds(8, 32, 145, 177);

    // A screen reader reads each field by its label, and what it means below.
    auto labeledEdit = [this](const char* name, const char* label, int top, int tabOrder,
                              const QString& meaning, LayoutRange range) {
        auto* edit = new TLabeledEdit(this, QString::fromLatin1(name));
        edit->SetBounds(24, top, 113, 21);
        edit->SetLabelCaption(QString::fromLatin1(label));
        edit->SetTabOrder(tabOrder);
        edit->SetAccessibleDescription(
            QStringLiteral("%1, in pixels, %2 to %3").arg(meaning).arg(range.Min).arg(range.Max));
        return edit;
    };
    edHusenSpace = labeledEdit("edHusenSpace", "HusenSpace", 56, 0,
                               QStringLiteral("The margin inside a note"), HusenSpaceRange);
    edBorderWidth = labeledEdit("edBorderWidth", "BorderWidth", 104, 1,
                                QStringLiteral("The gap between a note and a new one beside it"),
                                BorderWidthRange);

    chkEnableGrid = new TCheckBox(this, QStringLiteral("chkEnableGrid"));
    chkEnableGrid->SetBounds(24, 136, 97, 17);
    chkEnableGrid->SetCaption(QStringLiteral("EnableGrid"));
    chkEnableGrid->SetTabOrder(3);
    chkEnableGrid->SetAccessibleDescription(QStringLiteral("Notes snap to the grid"));

    // Visited before EnableGrid, although it stands below it.
    edGridSize = labeledEdit("edGridSize", "GridSize", 176, 2,
                             QStringLiteral("The grid step (0: no snapping)"), GridSizeRange);

    btnOk = new TButton(this, QStringLiteral("btnOk"));
    btnOk->SetBounds(8, 216, 75, 25);
    btnOk->SetCaption(QStringLiteral("&Ok"));
    btnOk->SetDefault(true);
    btnOk->SetModalResult(mrOk);
    btnOk->SetTabOrder(4);

    Button2 = new TButton(this, QStringLiteral("Button2"));
    Button2->SetBounds(88, 216, 75, 25);
    Button2->SetCaption(QStringLiteral("&Cancel"));
    Button2->SetCancel(true);
    Button2->SetModalResult(mrCancel);
    Button2->SetTabOrder(5);

    chkStartAtLogin = new TCheckBox(this, QStringLiteral("chkStartAtLogin"));
    chkStartAtLogin->SetBounds(8, 249, 145, 17);
    chkStartAtLogin->SetCaption(QStringLiteral("Start at login"));
    chkStartAtLogin->SetTabOrder(7);
    chkStartAtLogin->SetAccessibleDescription(
        QStringLiteral("Starts the program when you log in to the desktop"));

    chkAllWorkspaces = new TCheckBox(this, QStringLiteral("chkAllWorkspaces"));
    chkAllWorkspaces->SetBounds(8, 272, 152, 32);
    chkAllWorkspaces->SetCaption(QStringLiteral("Show notes on every\nworkspace"));
    chkAllWorkspaces->SetTabOrder(8);

    chkAlwaysOnTop = new TCheckBox(this, QStringLiteral("chkAlwaysOnTop"));
    chkAlwaysOnTop->SetBounds(8, 304, 152, 32);
    chkAlwaysOnTop->SetCaption(QStringLiteral("Keep notes above\nother windows"));
    chkAlwaysOnTop->SetTabOrder(9);
    chkAlwaysOnTop->SetAccessibleDescription(
        QStringLiteral("Other programs' windows never cover the notes"));

    ApplyTabOrder(this);
}

void TFormMain::ActionSettingsExecute() {
    MakeDialogControls();
    edHusenSpace->SetText(IntToStr(HusenList->HusenSpace));
    edBorderWidth->SetText(IntToStr(HusenList->BorderWidth));
    chkEnableGrid->SetChecked(HusenList->EnableGrid);
    edGridSize->SetText(IntToStr(HusenList->GridSize));
    const QStringList loginCommand = StartAtLoginCommand(StartAtLoginArguments);
    const bool startsAtLogin = StartsAtLogin(loginCommand);
    chkStartAtLogin->SetChecked(startsAtLogin);
    chkAllWorkspaces->SetChecked(HusenList->AllWorkspaces);
    chkAlwaysOnTop->SetChecked(HusenList->AlwaysOnTop);
    // Shown as the program's window, the form makes way for the dialog and
    // comes back after it (withouttray.cpp).
    bool fromWindow = LeaveWindowForDialog();
    // Refused while the dialog is already open; the fields have been refilled all the same.
    int result = ShowModal(this);
    if (fromWindow)
        ReturnToWindow();
    if (result != mrOk)
        return;
    // The save comes a moment later, so it keeps whatever the fields below
    // apply, also when a bad one stops them part-way.
    HusenList->Changed();
    // Field by field: a text that is no number, or a number outside its range,
    // stops here with a report naming the field, and what came before it stays
    // in effect.
    auto value = [](TLabeledEdit* edit, LayoutRange range) {
        return RangedValueFromText(edit->LabelCaption(), edit->Text(), range);
    };
    // A new margin fits every note to its text again; the same one leaves
    // each note's size as it is.
    HusenList->SetHusenSpace(value(edHusenSpace, HusenSpaceRange));
    HusenList->BorderWidth = value(edBorderWidth, BorderWidthRange);
    HusenList->EnableGrid = chkEnableGrid->Checked();
    HusenList->GridSize = value(edGridSize, GridSizeRange);
    // A grid step of 0 leaves every note where it is.
    if (HusenList->EnableGrid)
        HusenList->SnapAllToGrid();
    HusenList->SetAllWorkspaces(chkAllWorkspaces->Checked());
    HusenList->SetAlwaysOnTop(chkAlwaysOnTop->Checked());
    // Only a change is applied: an entry of another copy that the box did not
    // claim is left alone.
    if (chkStartAtLogin->Checked() != startsAtLogin)
        SetStartAtLogin(chkStartAtLogin->Checked(), loginCommand);
}

#pragma once
// The main form: shown as a main window only where the desktop has no
// notification area. It owns the tray icon, its menu and commands, the one
// timer that hides the tool windows and carries out deferred deletions, and
// the lock state; it loads the notes and settings when created, saves them as
// the user goes and once more when destroyed; it doubles as the Settings dialog.

#include "actions.h"
#include "autosave.h"
#include "bevel.h"
#include "button.h"
#include "checkbox.h"
#include "form.h"
#include "husen.h"
#include "image.h"
#include "labelededit.h"
#include "notesloader.h"
#include "statictext.h"
#include "timer.h"
#include "trayicon.h"

#include <QElapsedTimer>
#include <QPointer>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TFileWatch;
class TRescueFile;

class TFormNotes;

class TFormMain : public TForm {
    Q_OBJECT
public:
    TFormMain();
    ~TFormMain() override;

    TTrayIcon* TrayIcon1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TAction* ActionSettings = nullptr;
    TAction* ActionNew = nullptr;
    TAction* ActionLock = nullptr;
    TAction* ActionShowAll = nullptr;
    TAction* ActionHideAll = nullptr;
    TAction* ActionUndo = nullptr;
    TAction* ActionExit = nullptr;
    // The notes by their first lines, the most recently changed first; made
    // afresh each time the menu opens (notesmenu.cpp).
    TPopupMenu* NotesMenu = nullptr;
    TTimer* Timer1 = nullptr;

    // The Settings dialog (settingsdialog.cpp): made a moment after the
    // start's notes, or when the dialog or the window without a notification
    // area needs them first (MakeDialogControls).
    TImage* Image1 = nullptr;
    TStaticText* txtVer = nullptr;
    TBevel* Bevel1 = nullptr;
    TLabeledEdit* edHusenSpace = nullptr;
    TLabeledEdit* edBorderWidth = nullptr;
    TCheckBox* chkEnableGrid = nullptr;
    TLabeledEdit* edGridSize = nullptr;
    TButton* btnOk = nullptr;
    TButton* Button2 = nullptr;
    TCheckBox* chkStartAtLogin = nullptr;
    TCheckBox* chkAllWorkspaces = nullptr;
    TCheckBox* chkAlwaysOnTop = nullptr;
    // What the autostart entry passes the program besides its path: the
    // --data-dir given on the command line, if any.
    QStringList StartAtLoginArguments;

    // Without a notification area (withouttray.cpp): the form is the program's
    // window, with a button that opens the tray menu.
    TStaticText* txtNoTray = nullptr;
    TButton* btnMenu = nullptr;
    TTimer* TimerTray = nullptr;
    bool ShownAsWindow = false;

    int HideCountdown = 0;
    int PendingDeleteId = -1;

    // Saves both files a moment after each change (see autosave.h).
    TAutoSave* AutoSave = nullptr;
    // What a save keeps, taken now.
    TSaveState TakeSaveState() const;
    // Where the notes go while the data file cannot take them.
    std::shared_ptr<TRescueFile> Rescue;
    // The notes that an earlier run kept in the rescue file, when the data
    // file has not been written since: the user is asked whether to take
    // them in, as another program's change that deletes nothing
    // (rescueoffer.cpp).
    void OfferRescue();

    // Other programs' changes to the files (outsidechanges.cpp): the watch of
    // the data folder, and showing what a save merged in.
    TFileWatch* FileWatch = nullptr;
    void WatchFiles();
    void FilesMayHaveChanged();
    // Sync services' conflict copies of the data file (syncconflictname.h)
    // that are new or changed since they were last read: their notes are
    // taken in at once.
    void ReadSyncConflictCopies();
    // This copy of the program in the notes' revisions (revision.h).
    QString CopyId() const;
    void Merged(const std::shared_ptr<const TMergedState>& merged);
    // Shows the merged state that waits, unless the editor is open (its OK is
    // a change made here, which the merge must see first).
    void ShowMerged();
    void ApplySettings(const TSettingsRecord& from, const TSettingsRecord& to);
    // Draws the notes that a merged state changed, a slice at a time.
    // A slice of the drawing; `spentMs` of the slice went on the merge already.
    void DrawMergedNotes(qint64 spentMs = 0);
    // Notes that a merged state changed and that wait to be drawn.
    size_t MergedNotesToDraw() const { return toDraw_.size() - drawn_; }

    // Loading the notes (startload.cpp): the data file is read on a thread
    // of its own while the tray icon and its menu answer, then its notes are
    // made and shown a slice at a time. Until the file is read nothing is
    // saved (a change made meanwhile is saved once it is, with every note
    // read); the exit then writes the notes read, shown or not.
    void StartLoading();
    // Tests: waits for the file and makes every note now, and the Settings
    // dialog's controls, which a start makes a moment after the notes.
    void FinishLoadingNow();
    // The data file is read and taken (its notes may wait to be made).
    bool NotesRead() const { return notesRead_; }
    // Every note of the data file is made.
    bool NotesLoaded() const;

    bool IsLocked() const;
    void SetLocked(bool value);
    QString SettingsFileName() const;
    QString DataFileName() const;
    QString PaletteFileName() const;
    void LoadSettings(const QString& fileName);
    void SaveSettings(const QString& fileName);

    // The tool windows' timer.
    void HideOuters();
    // A tool pulled over its note (at a screen's edge) uncovers the note as
    // the countdown hides it, and the pointer resting there then "enters" the
    // note without moving: that entry must not bring the tools back. True
    // for every entry after such a hide while the pointer is still where it
    // was and has not moved over the note since, nor the tools been hidden
    // otherwise.
    bool PointerRestsWhereToolsWent();
    void PointerMovedOverNote();
    void StartHideCountdown();
    void ScheduleDelete(int id);
    void Timer1Timer();

    void FormCreate();
    void FormDestroy();
    void ActionNewExecute();
    void ActionExitExecute();
    void ActionShowAllExecute();
    void ActionHideAllExecute();
    void ActionUndoExecute();
    void ActionLockExecute();
    void ActionSettingsExecute();

    // A way to every note (notesmenu.cpp).
    void FillNotesMenu();
    // Shows the note (brought back onto a screen if it is off every one),
    // brings it to the front and gives it the keyboard focus. Nothing while
    // the editor is open, as for New.
    void ChooseNote(int id);
    // Every note in a list with a search line ("Find…"): a way to a note by a
    // word of any of its lines, and to notes past those the menu holds.
    void ChooseFromAllNotes();
    // The end of the Notes menu: the deleted notes by their first lines, the
    // note deleted last first; choosing one brings it back.
    TPopupMenu* DeletedMenu = nullptr;
    // Brings back the deleted note of that id (if it is still in the trash),
    // shown in front, with the keyboard focus.
    void BringBackDeleted(const QString& noteId, qint64 deletedAt);
    void FillDeletedMenu();
    TFormNotes* NotesChooser = nullptr;

    void WaitForTray();
    void TimerTrayTimer();
    void TrayIcon1Available();
    void ShowAsWindow();
    void FormClose(TCloseAction& action);

private:
    void NotesFileRead(const std::shared_ptr<const TNotesFile>& file);
    void MakeNotesSlice();
    void NotesAllMade();
    // Ends a load still going at the exit; false when the notes are not read
    // and nothing was changed (nothing is to be written).
    bool EndLoading();
    std::unique_ptr<TNotesLoader> loader_;
    bool notesRead_ = false;
    bool changedBeforeRead_ = false;
    FileStamp settingsStamp_;
    TTimer* makeTimer_ = nullptr;
    // The last note shown by a slice, and since when: the next slice waits
    // until the window manager has mapped it (WindowManagerCaughtUp).
    QPointer<TForm> sliceLastShown_;
    QElapsedTimer sliceShownAt_;
    bool WindowManagerCaughtUp() const;
    void MakeNextSliceIn(int ms);

    void PlaceInSight(TForm* note);
    void BuildMenu();
    void BuildSettingsDialog();
    void MakeDialogControls();
    void BuildWindowControls();
    void DesignAsWindow();
    void DesignAsDialog();
    void SetDialogControlsVisible(bool on);
    bool LeaveWindowForDialog();
    void ReturnToWindow();

    bool askingToExit_ = false;
    bool PointerOnToolOverNote(QPoint* pointer) const;
    std::optional<QPoint> toolsWentAt_;
    std::shared_ptr<const TMergedState> mergedWaiting_;
    QHash<QString, FileStamp> syncCopiesRead_; // by name, as each was read
    std::vector<THusenList::TNoteToDraw> toDraw_;
    size_t drawn_ = 0;
    bool drawPosted_ = false;
    TTimer* drawTimer_ = nullptr;

    TCreateParams dialogStyle_;
    QSize dialogSize_;
    QRect windowBounds_;
};

extern TFormMain* FormMain;
// Makes the main form (which starts loading the notes), the tool windows
// and the editor, in that order (programforms.cpp).
void CreateProgramForms();

// The program's version text, shown as the tray icon's hint and in the Settings dialog.
extern const QString VersionText;

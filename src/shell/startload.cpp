// The start's loading of the notes. The data file is read and parsed on a
// thread of its own (notesloader.h); the interface thread takes it, sets the
// saves' base, and makes and shows the notes a slice at a time, so that the
// tray icon, its menu, Exit and a termination signal answer at every moment
// of a start, whatever the file holds. Until every note is made the saves
// take the rest as read (THusenList::Records), and the merge of another
// program's change waits, as it waits for the editor.

#include "formmain.h"

#include "application.h"
#include "formhusen.h"
#include "notesloader.h"
#include "timer.h"
#include "x11.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {
// A slice makes notes for about this long, and shows at most this many: a
// window shown costs more after the slice than within it (the window system
// maps it, the window manager answers), and input waits behind all of that.
constexpr int MakeSliceMs = 12;
constexpr int ShownPerSlice = 24;
// A file of up to this many notes is shown whole in the first slice, in one
// batch, however long that takes on a slow machine: as fast as the window
// system maps the windows. A larger one is made from its lowest note up when
// no other window is shown; otherwise the notes after a first slice are each
// restacked below the ones shown, which costs the X server ever more with
// each window (short slices from the first note took ten times the floor's
// time at 500).
constexpr size_t ShownAtOnce = 2000;
// A slice waits until the window manager has mapped the notes of the one
// before, asking this often, for at most this long: a window manager answers
// map requests in turn, each slower as windows grow in number, and a menu
// opened meanwhile would wait behind all of those sent. The limit keeps a
// window manager that never maps a note (one kept off a workspace) from
// holding up the rest.
constexpr int MapPollMs = 4;
constexpr int MapWaitMs = 500;
// The Settings dialog's controls are made this long after the last note, when
// its window has been mapped and painted: no start needs them.
constexpr int DialogAfterNotesMs = 200;
} // namespace

void TFormMain::StartLoading() {
    notesRead_ = false;
    changedBeforeRead_ = false;
    // The saves' base is set on the loader's thread, as soon as the file is
    // read: no save runs before the interface has taken the file (the
    // changes made until then wait, and nothing else starts one), so the
    // writer is not in use meanwhile. The settings are the ones read at start.
    const TSettingsRecord settings = TakeSaveState().Settings;
    const QHash<QString, FileStamp> stamps{{SettingsFileName(), settingsStamp_}};
    const QString dataFileName = DataFileName();
    TAutoSave* autoSave = AutoSave;
    loader_ = std::make_unique<TNotesLoader>(
        dataFileName,
        [autoSave, settings, stamps, dataFileName, copyId = CopyId()](const TNotesFile& file) {
            QHash<QString, FileStamp> known = stamps;
            known.insert(dataFileName, file.Base.Stamp);
            autoSave->SetBase(file.Base, settings, known, copyId);
        },
        [this](std::shared_ptr<const TNotesFile> file) { NotesFileRead(file); });
}

bool TFormMain::NotesLoaded() const {
    return notesRead_ && HusenList && HusenList->NotesLeftToMake() == 0;
}

void TFormMain::FinishLoadingNow() {
    if (!notesRead_ && loader_)
        NotesFileRead(loader_->Wait());
    while (HusenList && !HusenList->MakeLoadedNotes(-1, 1 << 30))
        ;
    if (makeTimer_)
        makeTimer_->SetEnabled(false);
    NotesAllMade();
    MakeDialogControls();
}

void TFormMain::NotesFileRead(const std::shared_ptr<const TNotesFile>& file) {
    if (notesRead_ || !HusenList || !file)
        return;
    QElapsedTimer clock;
    clock.start();
    // The loader stays until the notes are made: its thread may still be
    // letting go of the parse.
    HusenList->TakeNotesFile(file);
    notesRead_ = true;
    TraceStart("taken", clock.restart());
    // A change made before the file was read is saved now, with every note of it.
    if (changedBeforeRead_)
        AutoSave->Changed();
    if (Application->Terminated())
        return;
    WatchFiles();
    // Conflict copies that a sync service made while the program was not running.
    ReadSyncConflictCopies();
    // Once the program runs (its tray icon there): the notes that an earlier
    // run could not save.
    Application->Post(this, [this] { OfferRescue(); });
    TraceStart("watching", clock.restart());
    MakeNotesSlice();
    TraceStart("first slice", clock.restart());
}

bool TFormMain::WindowManagerCaughtUp() const {
    return !sliceLastShown_ || !sliceLastShown_->Visible() ||
           sliceShownAt_.elapsed() >= MapWaitMs || X11::WindowMapped(sliceLastShown_);
}

void TFormMain::MakeNextSliceIn(int ms) {
    // A timer, not a posted call: posted calls would run back to back,
    // before the input and the paints that wait.
    if (!makeTimer_) {
        makeTimer_ = new TTimer(this);
        makeTimer_->OnTimer = [this] {
            makeTimer_->SetEnabled(false);
            MakeNotesSlice();
        };
    }
    makeTimer_->SetInterval(ms);
    makeTimer_->SetEnabled(true);
}

void TFormMain::MakeNotesSlice() {
    if (!HusenList)
        return;
    if (!WindowManagerCaughtUp()) {
        MakeNextSliceIn(MapPollMs);
        return;
    }
    // The first slice shows a file of ordinary size whole, in one batch
    // (mapped bottom first, nothing restacked); a larger file goes on in
    // short slices. The first is the first of the file's notes, whatever
    // was made here meanwhile.
    const bool first = HusenList->LastMadeForm() == nullptr;
    const bool whole = first && HusenList->NotesLeftToMake() <= ShownAtOnce;
    // With no other window to stay below, a larger file is shown from its
    // lowest note up: nothing restacked, nothing shown exposed again.
    if (first && !whole && !X11::OrdinaryWindowsShown({}))
        HusenList->MakeBottomFirst();
    // A larger file's first slice is as short as the others: the window
    // manager maps its notes before the next, and a tray menu opened in the
    // first second waits behind those few only.
    if (!HusenList->MakeLoadedNotes(whole ? -1 : MakeSliceMs, whole ? 1 << 30 : ShownPerSlice)) {
        sliceLastShown_ = HusenList->LastMadeForm();
        sliceShownAt_.start();
        MakeNextSliceIn(0);
        return;
    }
    NotesAllMade();
}

void TFormMain::NotesAllMade() {
    TraceStart("all made", 0);
    loader_.reset();
    HusenList->BringShownNotesOnScreen();
    // Once at start as well: a panel that shows the menu through D-Bus
    // without announcing its opening still finds the notes there.
    FillNotesMenu();
    // Another program's change that came in meanwhile.
    ShowMerged();
    QTimer::singleShot(DialogAfterNotesMs, this, [this] {
        if (!Application->Terminated())
            MakeDialogControls();
    });
}

bool TFormMain::EndLoading() {
    if (notesRead_)
        return true;
    if (!changedBeforeRead_ || !loader_) {
        // Cancelled: the file was not read, and nothing here changed.
        loader_.reset();
        return false;
    }
    // A change made here before the file was read: the file is read to its
    // end, so that the last save writes its notes with the change.
    const std::shared_ptr<const TNotesFile> file = loader_->Wait();
    loader_.reset();
    if (!file)
        return false;
    HusenList->TakeNotesFile(file);
    notesRead_ = true;
    return true;
}

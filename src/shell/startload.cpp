// The start's loading of the notes. The data file is read and parsed on a
// thread of its own (notesloader.h); the interface thread takes it, sets the
// saves' base, and makes and shows the notes a slice at a time, so that the
// tray icon, its menu, Exit and a termination signal answer at every moment
// of a start, whatever the file holds. Until every note is made the saves
// take the rest as read (THusenList::Records), and the merge of another
// program's change waits, as it waits for the editor.

#include "formmain.h"

#include "application.h"
#include "notesloader.h"
#include "timer.h"

#include <QElapsedTimer>

namespace {
// A slice makes notes for about this long, and shows at most this many: a
// window shown costs more after the slice than within it (the window system
// maps it, the window manager answers), and input waits behind all of that.
constexpr int MakeSliceMs = 12;
constexpr int ShownPerSlice = 24;
} // namespace

void TFormMain::StartLoading() {
    notesRead_ = false;
    changedBeforeRead_ = false;
    loader_ = std::make_unique<TNotesLoader>(
        DataFileName(), [this](std::shared_ptr<const TNotesFile> file) { NotesFileRead(file); });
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
}

void TFormMain::NotesFileRead(const std::shared_ptr<const TNotesFile>& file) {
    if (notesRead_ || !HusenList || !file)
        return;
    loader_.reset();
    HusenList->TakeNotesFile(file);
    notesRead_ = true;
    // What the saves merge another program's changes with.
    AutoSave->SetBase(
        HusenList->LoadedData, TakeSaveState().Settings,
        {{DataFileName(), HusenList->LoadedData.Stamp}, {SettingsFileName(), settingsStamp_}},
        CopyId());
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
    MakeNotesSlice();
}

void TFormMain::MakeNotesSlice() {
    if (!HusenList)
        return;
    if (!HusenList->MakeLoadedNotes(MakeSliceMs, ShownPerSlice, !HideLoadedNotes)) {
        // A timer, not a posted call: posted calls would run back to back,
        // before the input and the paints that wait.
        if (!makeTimer_) {
            makeTimer_ = new TTimer(this);
            makeTimer_->SetInterval(0);
            makeTimer_->OnTimer = [this] {
                makeTimer_->SetEnabled(false);
                MakeNotesSlice();
            };
        }
        makeTimer_->SetEnabled(true);
        return;
    }
    NotesAllMade();
}

void TFormMain::NotesAllMade() {
    HideLoadedNotes = false;
    HusenList->BringShownNotesOnScreen();
    // Once at start as well: a panel that shows the menu through D-Bus
    // without announcing its opening still finds the notes there.
    FillNotesMenu();
    // Another program's change that came in meanwhile.
    ShowMerged();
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
    AutoSave->SetBase(
        HusenList->LoadedData, TakeSaveState().Settings,
        {{DataFileName(), HusenList->LoadedData.Stamp}, {SettingsFileName(), settingsStamp_}},
        CopyId());
    return true;
}

// Changes that other programs make to the program's files while it runs: a
// sync service bringing the notes of another computer, a text editor. The
// data folder is watched (filewatch.h); once a changed file is still, the
// data file and the settings file are read and merged on the saving thread
// (autosave.h), and what the merge brought in is shown here: notes changed in
// place, new ones made, removed ones deleted onto the undelete stack, the
// settings applied. The palette is read again, and so is the trash of deleted
// notes (trash.h).
//
// A sync service that met two computers' changes of the data file at once
// keeps one as the file and the other in a conflict copy beside it: such
// copies are read as soon as they appear, their notes taken in by the merge.
//
// A merged state is shown only to notes as they were when it was taken; if a
// change was made here meanwhile, the files are merged again first. While the
// editor is open it waits: the editor's OK is a change made here.

#include "formmain.h"

#include "application.h"
#include "errorbox.h"
#include "filewatch.h"
#include "formedit.h"
#include "formhusen.h"
#include "husen.h"
#include "memoouter.h"
#include "privatefolder.h"
#include "revision.h"
#include "syncconflictname.h"
#include "sysutils.h"
#include "timer.h"
#include "windowstack.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>
#include <unistd.h>

void TFormMain::WatchFiles() {
    FileWatch = new TFileWatch(
        Application->DataFolder(),
        {ExtractFileName(DataFileName()), ExtractFileName(SettingsFileName()),
         ExtractFileName(PaletteFileName()), ExtractFileName(TrashFileName(DataFileName()))},
        this);
    FileWatch->OnStill = [this] { FilesMayHaveChanged(); };
}

void TFormMain::FilesMayHaveChanged() {
    if (!HusenList || !AutoSave)
        return;
    // The saves' own writes leave the stamps they know. A trash that another
    // computer changed is read by the store too, so that Undelete finds what
    // was deleted there.
    bool changed = false;
    for (const QString& fileName : {DataFileName(), SettingsFileName()})
        changed = changed || StampOf(fileName) != AutoSave->KnownStamp(fileName);
    const TTrash& trash = *HusenList->DeletedNotes;
    changed = changed || StampOf(trash.FileName()) != trash.KnownStamp();
    if (changed)
        AutoSave->Check();
    ReadSyncConflictCopies();
    // A palette removed meanwhile stays as it was read.
    const FileStamp palette = StampOf(PaletteFileName());
    if (FormOuterTop && palette.exists && palette != FormOuterTop->PaletteStamp)
        FormOuterTop->ReadPalette();
}

void TFormMain::ReadSyncConflictCopies() {
    if (!AutoSave)
        return;
    const QString dataName = ExtractFileName(DataFileName());
    const QString trashName = ExtractFileName(TrashFileName(DataFileName()));
    const QDir folder(Application->DataFolder());
    // No name filter: a filter would read the brackets of some names as wildcards.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // The trash's copies hold notes deleted on the computer whose trash
        // lost the clash: joined into the trash, for Undelete.
        const bool trash = HusenList && IsSyncConflictCopy(trashName, name);
        if (!trash && !IsSyncConflictCopy(dataName, name))
            continue;
        const QString path = folder.filePath(name);
        const FileStamp stamp = StampOf(path);
        if (!stamp.exists || syncCopiesRead_.value(path) == stamp)
            continue;
        // Once: the service may delete it later, and nothing is then only there.
        syncCopiesRead_.insert(path, stamp);
        const FileRead copy = ReadWholeFile(path);
        if (copy.outcome != FileRead::Outcome::Read)
            continue;
        if (trash) {
            HusenList->DeletedNotes->TakeIn(copy.bytes);
            AutoSave->Check();
        } else {
            AutoSave->TakeInCopy(path, copy.bytes);
        }
    }
}

QString TFormMain::CopyId() const {
    // The machine's id stays with an installed system; the host name tells
    // apart machines cloned from one image.
    QByteArray machineId;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            machineId = file.readAll().trimmed();
            break;
        }
    }
    const QString folder = QFileInfo(Application->DataFolder()).canonicalFilePath();
    return CopyIdFrom(machineId, QSysInfo::machineHostName(), unsigned(::getuid()),
                      folder.isEmpty() ? Application->DataFolder() : folder,
                      OpenRuntimeFolder(false).path);
}

namespace {
// Whether the user is in the middle of something that a box would take the
// keys from, or close: a menu, a dialog or question, the editor.
bool UserIsBusy() {
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget() ||
        ErrorBox::Showing())
        return true;
    for (const TForm* form : WindowStack::Order())
        if (form->IsModal() || (form == FormEdit && form->Visible()))
            return true;
    return false;
}

// A notice of what another program's change did is shown as soon as the user
// is free: a box that came up meanwhile would close an open menu and take the
// keys from the dialog or the editor in use (typing on into the box).
void ShowNoticeWhenFree(QObject* context, const QString& notice) {
    constexpr int LookAgainMs = 300;
    if (!UserIsBusy()) {
        ErrorBox::ShowNotice(notice);
        return;
    }
    QTimer::singleShot(LookAgainMs, context,
                       [context, notice] { ShowNoticeWhenFree(context, notice); });
}
} // namespace

void TFormMain::Merged(const std::shared_ptr<const TMergedState>& merged) {
    // Told as soon as the user is free, even while the notes wait for the
    // editor to close.
    if (!merged->Notice.isEmpty())
        Application->Post(this,
                          [this, notice = merged->Notice] { ShowNoticeWhenFree(this, notice); });
    // A later state includes what an earlier one that still waits brought.
    mergedWaiting_ = merged;
    ShowMerged();
}

void TFormMain::ShowMerged() {
    if (!mergedWaiting_ || !HusenList || !AutoSave)
        return;
    if (FormEdit && FormEdit->Visible())
        return;
    // The notes of the data file are all made first (startload.cpp).
    if (!NotesLoaded())
        return;
    QElapsedTimer spent;
    spent.start();
    const std::shared_ptr<const TMergedState> merged = std::exchange(mergedWaiting_, nullptr);
    std::vector<THusenList::TNoteToDraw> toDraw;
    bool currentTouched = false;
    bool refitted = false;
    // Changed here since it was taken: merged again, with that change, by
    // the save that the change brings (a drag's only at its end, so that the
    // note stays under the pointer meanwhile), or now when none waits.
    const quint64 trashChanges = HusenList->DeletedNotes->Changes();
    if (HusenList->ChangeCount != merged->FromChanges ||
        !HusenList->ApplyNotes(*merged, toDraw, currentTouched, refitted)) {
        if (!AutoSave->Pending())
            AutoSave->Check();
        return;
    }
    if (currentTouched)
        HideOuters();
    toDraw_.insert(toDraw_.end(), toDraw.begin(), toDraw.end());
    if (!drawPosted_)
        DrawMergedNotes(spent.elapsed());
    if (merged->Settings != merged->FromSettings)
        ApplySettings(merged->FromSettings, merged->Settings);
    AutoSave->Took(merged->Version);
    // Notes fitted here to a text that came from there: their new sizes are
    // saved (and reach the other side) as a change made here.
    if (refitted)
        HusenList->Changed();
    // Notes removed there are kept in the trash here too, and notes that came
    // back leave it: stored now, as nothing else is saved for a merge.
    if (HusenList->DeletedNotes->Changes() != trashChanges)
        AutoSave->Check();
}

// Drawing many notes takes a while (a tenth of a millisecond and more each);
// done a slice at a time, the interface goes on answering meanwhile. A window
// that a slice shows costs more after the slice than its drawing within it
// (the window system's replies as it maps, its activation on some platforms,
// where Qt then walks every window of the program): a slice shows a few.
void TFormMain::DrawMergedNotes(qint64 spentMs) {
    constexpr int SliceMs = 8;
    constexpr int ShownPerSlice = 2;
    drawPosted_ = false;
    if (!HusenList) {
        toDraw_.clear();
        drawn_ = 0;
        return;
    }
    QElapsedTimer slice;
    slice.start();
    QStringList failures;
    {
        // The notes that appear, appear together.
        WindowStack::Batch batch;
        int shown = 0;
        while (drawn_ < toDraw_.size() && spentMs + slice.elapsed() < SliceMs &&
               shown < ShownPerSlice) {
            try {
                shown += toDraw_[drawn_].show ? 1 : 0;
                THusenList::DrawMerged(toDraw_[drawn_]);
            } catch (const std::exception& error) {
                failures << QString::fromUtf8(error.what());
            }
            ++drawn_;
        }
    }
    if (drawn_ < toDraw_.size()) {
        // A timer, not a posted call: posted calls would run back to back,
        // before the input and the paints that wait.
        if (!drawTimer_) {
            drawTimer_ = new TTimer(this);
            drawTimer_->SetInterval(0);
            drawTimer_->OnTimer = [this] {
                drawTimer_->SetEnabled(false);
                DrawMergedNotes();
            };
        }
        drawPosted_ = true;
        drawTimer_->SetEnabled(true);
    } else {
        toDraw_.clear();
        drawn_ = 0;
    }
    if (!failures.isEmpty())
        ErrorBox::Show(QStringLiteral("Some notes that another program changed cannot be "
                                      "shown:\n%1")
                           .arg(failures.join(QLatin1Char('\n'))));
}

void TFormMain::ApplySettings(const TSettingsRecord& from, const TSettingsRecord& to) {
    HusenList->BorderWidth = to.BorderWidth;
    HusenList->EnableGrid = to.EnableGrid;
    HusenList->GridSize = to.GridSize;
    HusenList->SetAllWorkspaces(to.AllWorkspaces);
    HusenList->SetAlwaysOnTop(to.AlwaysOnTop);
    SetLocked(to.Lock);
    // The margin is part of every note's size and picture: each note is
    // fitted again, and the sizes saved as a change made here.
    if (to.HusenSpace != from.HusenSpace && HusenList->SetHusenSpace(to.HusenSpace))
        HusenList->Changed();
    if (to.Lock != from.Lock)
        HideOuters();
}

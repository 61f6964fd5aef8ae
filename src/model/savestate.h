#pragma once
// What one save keeps, as plain values: the notes for the data file, the
// layout settings and the lock for the settings file. The interface thread
// takes them (cheap copies of each note's values), and any thread can then
// store them, in the same format and order as the save at exit.
//
// Another program may change the files meanwhile (a sync service bringing
// the other computer's notes, a text editor). The writer therefore keeps the
// files as this run last read or wrote them, reads them again before each
// store, and merges what changed there with what changed here (notemerge.h)
// rather than overwrite it.

#include "filestamp.h"
#include "notemerge.h"
#include "noterecord.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TDataBackup;
class TIniFile;
class TTrash;

// A new note id: 16 hexadecimal digits, at random.
QString NewNoteId();

// Writes the note's keys into one section of the data file, in their order:
// those of the program, its id and revision, then the keys it does not use.
void WriteNoteRecord(TIniFile& ini, const QString& section, const TNoteRecord& note);
// The whole data file for these notes, numbered from 0, and, when `seen` is
// given, what the copy that writes it has seen (section "Sync", key "Seen",
// at the end).
QByteArray DataFileContent(const std::vector<TNoteRecord>& notes,
                           const std::optional<TRevision>& seen = std::nullopt);
// The sections of a data file that hold no note: "Sync".
bool IsBookkeepingSection(const QString& section);
// The notes with their revisions taken off, as the windows hold them.
std::vector<TNoteRecord> WithoutRevisions(std::vector<TNoteRecord> notes);

// A note section as loading gives it to a new note: a value that is absent or
// negative leaves the new note's own (a note at 0, 0, 178 by 33, button face,
// opaque, Tahoma 8 pt); sizes and translucency as the window takes them. The id
// is empty when the section has none.
TNoteRecord ReadNoteRecord(const TIniFile& ini, const QString& section);

// The notes of a data file, read as loading reads them: sections "0", "1", ...
// up to the first gap. A note whose id another note before it has already
// used gets none.
struct TStoredNotes {
    std::vector<TNoteRecord> Notes;
    QStringList NotLoaded; // sections after a gap, which a save drops
    // What the copy that wrote the file had seen; none when it did not say.
    std::optional<TRevision> Seen;
};
// With `cancel` set meanwhile, it stops at the next section (what it gives
// then is of no use).
TStoredNotes ReadNoteRecords(const QByteArray& bytes, const std::atomic<bool>* cancel = nullptr);
// The same of the file parsed already.
TStoredNotes ReadNoteRecords(const TIniFile& ini, const std::atomic<bool>* cancel = nullptr);

// Why `bytes` cannot be a notes file, in words that follow the file's name
// ("holds bytes that are not text", ...); empty when it can be one. An empty
// file, or one of blank lines only, is a file without notes. A file that is
// not a notes file was damaged (written over by another program, a disk
// fault): it is never read as "no notes".
QString DataFileDamage(const QByteArray& bytes);
// The same, with `ini` the bytes parsed already.
QString DataFileDamage(const QByteArray& bytes, const TIniFile& ini);

// Reads the layout settings, the workspace switch, the lock and the switch that keeps the notes
// above other windows, of section "Settings", as loading
// does: a layout value outside its range is read as the nearest bound.
TSettingsRecord ReadSettingsRecord(const TIniFile& ini);
// The four layout keys of section "Settings", in their order.
void WriteLayoutSettings(TIniFile& ini, const TSettingsRecord& settings);
// The key AllWorkspaces of section "Settings": notes on every workspace.
void WriteWorkspaceSetting(TIniFile& ini, bool allWorkspaces);
// The key AlwaysOnTop of section "Settings": notes above other windows.
void WriteAboveSetting(TIniFile& ini, bool alwaysOnTop);
// The key Lock of section "Settings".
void WriteLockSetting(TIniFile& ini, bool locked);

struct TSaveState {
    enum class Purpose {
        Save,  // a change made here
        Check, // another program changed a file: merge, and store only what needs it
        Exit,  // the last save of the run
    };
    Purpose Why = Purpose::Save;
    QString DataFileName;
    std::vector<TNoteRecord> Notes;
    // The data file as it was read at start, when it must be kept before the
    // first save replaces it; null otherwise.
    std::shared_ptr<TDataBackup> Backup;
    QString SettingsFileName;
    TSettingsRecord Settings;
    // The last merged state of the writer (TMergedState::Version) that the
    // notes and settings include; 0 for none.
    int Merged = 0;
    // How many changes the note list had seen when this state was taken.
    quint64 Changes = 0;
    // The deleted notes, stored after the data and settings files; null for
    // none.
    std::shared_ptr<TTrash> Trash;
};

// What a store merged from another program's change, for the interface to
// show: the state it was merged from, and what the files hold now.
struct TMergedState {
    int Version = 0;
    std::vector<TNoteRecord> FromNotes;
    TSettingsRecord FromSettings;
    quint64 FromChanges = 0;
    std::vector<TNoteRecord> Notes;
    TSettingsRecord Settings;
    // How Notes follow from FromNotes, worked out on the writing thread so
    // that showing them touches only what changed: for each note of Notes its
    // index in FromNotes, or -1; and the indexes of the notes that are new or
    // differ from theirs in FromNotes, in order.
    std::vector<int> FromIndex;
    std::vector<int> Changed;
    // For the user, once: notes changed both here and there, and where the
    // other versions are kept. Empty when there were none.
    QString Notice;
};

// The data file as the run read it at start.
struct TDataFileBase {
    enum class State { Missing, Read, Unreadable };
    State FileState = State::Missing;
    QByteArray Bytes;
    // The notes as the program took them from it (each with its id).
    std::vector<TNoteRecord> Notes;
    FileStamp Stamp;
    // The file's notes as parsed already (ReadNoteRecords), with their
    // revisions, in the order of Notes; null: parsed from Bytes when needed.
    std::shared_ptr<const TStoredNotes> Stored;
};

// Stores save states one after the other, from one thread at a time. Before
// a file is replaced, it is read again: when another program changed it since
// this writer last read or wrote it, what changed there is merged with what
// changed here (notemerge.h). A note changed in the same respect on both sides
// is kept twice: the merge makes the other version a note of its own.
//
// The store: the new file is put in place by an exchange that shows what it
// displaced (ReplaceFileIfUnchanged); when that is not the file the merge
// read (another program wrote in between), it is merged too and the merge is
// stored again, a few rounds at most, after which it waits for the next store
// (held here, never lost).
//
// Revisions (revision.h): each note stored carries its revision, made here
// when the note changed here since the version this writer last stored or
// merged; the file records what this side has seen.
//
// The data file is stored only when its notes differ from the file's; the
// settings file is merged key by key (keys and sections the program does not
// use stay) and stored only when a value changed. A file that exists but
// cannot be read is never replaced, nor merged when it is no notes file (a
// damaged one is kept beside it first). Each file is stored even when the
// other one fails. A store that failed is done again in full the next time,
// even when the file seems to hold it already.
class TSaveStateWriter {
public:
    // Before the first Write: the files as the run read them at start, and
    // their stamps then. `copyId` names this copy of the program in
    // revisions (IsCopyId); empty: one made at random for this run.
    void SetBase(const TDataFileBase& data, const TSettingsRecord& settings,
                 const QHash<QString, FileStamp>& stamps = {}, const QString& copyId = {});

    // Returns the messages of the files that could not be stored, each naming
    // the file and the reason.
    QStringList Write(const TSaveState& state);

    // Called on the writing thread when a store changed the notes or settings
    // that the state held (another program's change merged in), or has
    // something to tell.
    std::function<void(std::shared_ptr<const TMergedState>)> OnMerged;
    // Called where Write runs when the data file could not be given the notes,
    // with its name, the notes held here and the failure's message; what it
    // returns ends that message (where the notes are kept instead, rescue.h).
    std::function<QString(const QString& dataFileName, const std::vector<TNoteRecord>& notes,
                          const QString& failure)>
        OnDataNotStored;
    // Called where Write runs when a save (or the exit) has the data file
    // holding the notes.
    std::function<void()> OnDataStored;

    // Another version of the notes to take in at the next store, from any
    // thread: a sync service's conflict copy of the data file, the rescue file
    // of a run whose saves failed. Its notes come in as another program's
    // change that deletes nothing: a note it lacks stays; a note it holds that
    // the data file lacks, or holds differently, comes in by the merge rule
    // (both versions shown where both changed). `name` names it in messages.
    void TakeInCopy(const QString& name, const QByteArray& bytes);

    // The stamp of a file as this writer last read or wrote it (any thread):
    // a file that still has it has not changed since.
    FileStamp KnownStamp(const QString& fileName) const;

private:
    // Each sets what the file holds, or is to hold, in `merged` as soon as it
    // is known, also when storing it fails.
    void WriteData(const TSaveState& state, std::vector<TNoteRecord> mine, TMergedState& merged,
                   QStringList& notices);
    void WriteSettings(const TSaveState& state, const TSettingsRecord& mine, TMergedState& merged);
    void Know(const QString& fileName, const FileStamp& stamp);

    // Revisions: the notes of a state with the revision of each, a new one
    // for each note that changed here since it was last stored or merged.
    std::vector<TNoteRecord> Revise(const std::vector<TNoteRecord>& notes);
    TRevision Bump(const TRevision& rev);
    // The versions of notes this writer has met (in files, in its stores),
    // a few of each note, for the merge to find common ancestors.
    void Remember(const TNoteRecord& note);
    const TNoteRecord* Ancestor(const QString& id, const TRevision& within) const;
    // The notes are stored or merged: they are this side's versions now.
    void Settle(const std::vector<TNoteRecord>& notes);
    // Merges `theirs` (read from the file, displaced by a store, a copy) into
    // `mine`; `base` is the file this writer last knew before theirs (none
    // for a copy).
    NoteMerge Merge(const std::vector<TNoteRecord>& base, const std::vector<TNoteRecord>& mine,
                    const TStoredNotes& theirs, bool copy);
    // The copies waiting, taken in: notices for the user.
    void TakeInCopies(std::vector<TNoteRecord>& mine, QStringList& notices);

    struct DataBase {
        bool known = false; // false: no file, or one that could not be read
        QByteArray bytes;
        std::vector<TNoteRecord> notes;
    };
    DataBase data_;
    // What a store that failed part-way tried to write: once it is found on
    // disk, it is the base. The file is stored again in full.
    std::optional<DataBase> attempted_;
    bool dataRetry_ = false;
    TSettingsRecord settings_;
    bool settingsRetry_ = false;
    // The settings carry a revision too (section "Sync", key "Rev" of the
    // settings file), for the same reason as the notes: this side's, once
    // known, and the versions met, for common ancestors.
    bool settingsRevKnown_ = false;
    TRevision settingsRev_;
    std::vector<std::pair<TRevision, TSettingsRecord>> settingsHistory_;
    void RememberSettings(const TRevision& rev, const TSettingsRecord& settings);
    // The latest merged state handed out, for states taken before it was shown.
    std::shared_ptr<const TMergedState> latest_;
    // A damaged file kept already (its stamp), so that it is kept once.
    FileStamp damagedKept_;

    QString copyId_;
    // Set by SetBase: the base's notes are to be settled (Settle) before the
    // next store.
    bool baseToSettle_ = false;
    qint64 lastCount_ = 0;
    TRevision seen_;
    QHash<QString, TNoteRecord> current_; // this side's version of each note, with its revision
    QSet<QString> lastIds_;               // the notes of the last store or merge
    QHash<QString, std::vector<TNoteRecord>> history_;

    struct Copy {
        QString name;
        QByteArray bytes;
    };
    std::mutex copiesMutex_;
    std::vector<Copy> copies_; // to take in at the next store

    mutable std::mutex stampsMutex_;
    QHash<QString, FileStamp> stamps_;
};

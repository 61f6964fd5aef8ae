#pragma once
// Where the notes go when the data file cannot take them: a rescue file of
// the user's own, outside the data folder, so that nothing typed is lost when
// data.txt has turned into a folder, a file of another user or one that may
// not be written.
//
// It lives in the user's state folder ($XDG_STATE_HOME/wrenpad, or
// ~/.local/state/wrenpad: made with mode 700, and used only while it is a
// folder of this user's that nobody else may enter), one per data folder,
// named "<16 hexadecimal digits>.rescue" after the data folder's canonical path
// (the key of its lock, runtimefolder.h). It is a notes file in the data file's
// own format, with a section [rescue] before the notes that says which data
// file could not be written, when and why. Mode 600.
//
// Every save that fails to give the data file the notes writes the notes held
// here into it at once (a crash after one failure loses nothing either); the
// next save that succeeds removes it again. A rescue file that an earlier run
// left is put aside as "<name>.old" (replacing an older one) before this run
// writes its own, and once its offer at start has been answered: it is never
// written over.

#include "noterecord.h"

#include <QDateTime>
#include <QString>
#include <mutex>
#include <vector>

class TRescueFile {
public:
    // The folder of the rescue files, from the environment.
    static QString StateFolder();

    // The rescue file of the data folder `dataFolder` in `stateFolder`.
    explicit TRescueFile(const QString& dataFolder, const QString& stateFolder = StateFolder());

    const QString& FileName() const { return fileName_; }
    QString PutAsideName() const { return fileName_ + QStringLiteral(".old"); }

    // Keeps `notes` with the failure (the message that names the data file
    // and the reason), in place of what this run kept before. Returns the
    // words that end the failure's message: where the notes are kept, or why
    // they could not be kept there either; nothing when there are no notes.
    // Any thread; never throws.
    QString Keep(const QString& dataFileName, const std::vector<TNoteRecord>& notes,
                 const QString& failure);
    // The data file holds the notes again: the rescue file that this run
    // wrote goes.
    void Release();

    // What a rescue file holds.
    struct Contents {
        bool found = false;
        QString problem;  // why it cannot be read, to follow its name; empty when read
        QDateTime keptAt; // when the notes were kept (the failed save)
        QString dataFileName;
        QString failure;
        std::vector<TNoteRecord> notes;
    };
    Contents Read() const;
    // Whether notes kept at `keptAt` are offered at start: there are notes,
    // and the data file (changed last at `dataChangedAt`; invalid when there
    // is none) has not been written since.
    static bool Offered(const Contents& kept, const QDateTime& dataChangedAt);
    // The offer was answered (or the file is not offered): a rescue file that
    // an earlier run left is put aside, so that it is not offered again.
    // Returns why that failed, to follow the name; empty when it worked.
    QString Answered();

private:
    QString PutAside();

    const QString folder_;
    const QString fileName_;
    std::mutex mutex_;
    bool ours_ = false; // the rescue file is the one this run wrote
};

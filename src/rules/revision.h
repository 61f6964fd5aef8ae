#pragma once
// Which of two versions of a note is newer, without a server and with clocks
// that disagree: each note carries a revision (key "rev"), a version vector.
//
// Every copy of the program that changes notes has a copy id (8 hex digits,
// made from the machine, the user and the notes folder, so a copy keeps it
// from run to run). A revision holds, for each copy that ever changed the
// note, the count of that copy at its latest change ("3f9a1c20:1767200001456
// 7b2e0d11:1767200000123", ids in order). A copy's count is a clock that never
// goes back: the time in milliseconds, or one more than the count last used,
// whichever is larger.
//
// Version a is before version b when every count of a is at most that of b
// and they differ: b was made by a copy that had seen a, so b replaces a.
// When neither is before the other, the two were made apart (two computers
// that changed the note before either saw the other's change), and the merge
// takes both changes (notemerge.h).
//
// A data file also keeps what the copy that wrote it had seen ("[Sync]",
// key "Seen"): the join of every revision that copy knew. A note missing from
// a file whose Seen covers the note's revision was deleted there; one missing
// from a file that had not seen it is new here.

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

struct TRevision {
    // (copy id, count), ordered by copy id, each id once, counts above 0.
    QList<QPair<QString, qint64>> Counts;

    bool Empty() const { return Counts.isEmpty(); }
    bool operator==(const TRevision&) const = default;
};

enum class TRevisionOrder {
    Same,
    Before, // the first is older: the second was made after seeing it
    After,  // the first is newer
    Apart,  // made apart: neither saw the other
};

TRevisionOrder CompareRevisions(const TRevision& a, const TRevision& b);
// Whether `a` has seen `b`: b is a or before it.
bool Covers(const TRevision& a, const TRevision& b);
// Every count at its larger value: what has seen both.
TRevision JoinRevisions(const TRevision& a, const TRevision& b);
// Every count at its smaller value (ids missing in either are dropped): what
// both have seen.
TRevision MeetRevisions(const TRevision& a, const TRevision& b);
// `r` with the count of `copyId` set to `count` (larger than it was).
TRevision WithCount(const TRevision& r, const QString& copyId, qint64 count);
qint64 CountOf(const TRevision& r, const QString& copyId);

// "id:count id:count"; the reading takes what it can and drops the rest
// (a malformed pair, a second pair of one id keeps the larger count).
QString RevisionText(const TRevision& r);
TRevision RevisionFromText(QStringView text);

// A copy id from what tells this copy of the program apart from every other
// that may share the notes: the machine (its machine id and host name), the
// user, the notes folder and the runtime folder (two copies on one folder on
// one machine each have their own). The same inputs give the same id in every run.
QString CopyIdFrom(const QByteArray& machineId, const QString& hostName, unsigned user,
                   const QString& dataFolder, const QString& runtimeFolder);
// Whether `id` can be a copy id: 8 lowercase hexadecimal digits.
bool IsCopyId(QStringView id);

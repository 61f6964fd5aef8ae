// The rule of the deleted notes: two versions of the trash joined note by
// note, this run's deletions and returns applied to the version found on
// disk, what is kept (30 days, 500 notes) and the order (deleted last first).
//
// A trash is written as entries "id@time" (the time of deletion, in days
// before `now` when it ends in "d", else in milliseconds since the epoch),
// with ":text" for a note's text where it matters; "-" stands for no id.

#include "trashrule.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::vector<TTrashChange>)

namespace {
constexpr qint64 Day = 24 * 60 * 60 * 1000LL;
const qint64 Now = 1'800'000'000'000LL;

TTrashRecord Entry(const QString& word) {
    TTrashRecord entry;
    const QString head = word.section(':', 0, 0);
    if (word.contains(':'))
        entry.Note.Lines = word.section(':', 1).split('|');
    const QString id = head.section('@', 0, 0);
    entry.Note.Id = id == "-" ? QString() : id;
    const QString at = head.section('@', 1);
    entry.DeletedAt =
        at.endsWith('d') ? Now - qint64(at.chopped(1).toDouble() * Day) : at.toLongLong();
    return entry;
}

std::vector<TTrashRecord> Trash(const QString& words) {
    std::vector<TTrashRecord> trash;
    for (const QString& word : words.split(' ', Qt::SkipEmptyParts))
        trash.push_back(Entry(word));
    return trash;
}

// The entries as the table writes them (times in days before now, texts shown
// where there is one).
QString Words(const std::vector<TTrashRecord>& trash) {
    QStringList words;
    for (const TTrashRecord& entry : trash) {
        QString word = entry.Note.Id.isEmpty() ? QString("-") : entry.Note.Id;
        const qint64 ago = Now - entry.DeletedAt;
        word += '@' + (entry.DeletedAt == 0    ? QString("0")
                       : ago % (Day / 10) == 0 ? QString::number(double(ago) / Day) + 'd'
                                               : QString::number(entry.DeletedAt));
        if (!entry.Note.Lines.isEmpty())
            word += ':' + entry.Note.Lines.join('|');
        words << word;
    }
    return words.join(' ');
}

std::vector<TTrashChange> Changes(const QString& words) {
    std::vector<TTrashChange> changes;
    for (const QString& word : words.split(' ', Qt::SkipEmptyParts))
        changes.push_back(TTrashChange{Entry(word.mid(1)), word.startsWith('-')});
    return changes;
}
} // namespace

class TestTrashRule : public QObject {
    Q_OBJECT
private slots:
    // Two versions (this computer's and another's) joined: every note of
    // either, once, at its later deletion; the same result whichever side
    // is which, so that two copies agree and write nothing more.
    void merge_data() {
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("merged");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "";
        QTest::newRow("one side only") << "a@1d b@2d"
                                       << ""
                                       << "a@1d b@2d";
        QTest::newRow("different notes deleted on each side") << "a@1d c@3d"
                                                              << "b@2d d@4d"
                                                              << "a@1d b@2d c@3d d@4d";
        QTest::newRow("same note deleted on both: the later deletion") << "a@2d:here"
                                                                       << "a@1d:there"
                                                                       << "a@1d:there";
        QTest::newRow("same note, later here") << "a@1d:here"
                                               << "a@5d:there"
                                               << "a@1d:here";
        QTest::newRow("same note at the same moment: one of them, the same either way") << "a@1d:x"
                                                                                        << "a@1d:y"
                                                                                        << "a@1d:x";
        QTest::newRow("same deletion on both") << "a@1d b@2d"
                                               << "b@2d a@1d"
                                               << "a@1d b@2d";
        QTest::newRow("notes without id all kept, the same once") << "-@1d:x -@2d:y"
                                                                  << "-@1d:x -@3d:z"
                                                                  << "-@1d:x -@2d:y -@3d:z";
        QTest::newRow("a file holding one note twice keeps its later deletion")
            << "a@3d:old a@1d:new"
            << ""
            << "a@1d:new";
    }
    void merge() {
        QFETCH(QString, one);
        QFETCH(QString, other);
        QFETCH(QString, merged);
        QCOMPARE(Words(MergeTrash(Trash(one), Trash(other))), merged);
        QCOMPARE(Words(MergeTrash(Trash(other), Trash(one))), merged);
        // Merged again with either side, nothing changes.
        const auto once = MergeTrash(Trash(one), Trash(other));
        QCOMPARE(MergeTrash(once, Trash(one)), once);
        QCOMPARE(MergeTrash(Trash(other), once), once);
    }

    // What the trash keeps: 30 days, then at most 500 notes, the notes
    // deleted longest ago going first; the rest in order, deleted last first.
    void prune_data() {
        QTest::addColumn<QString>("trash");
        QTest::addColumn<int>("fill"); // this many more notes deleted within the last hour
        QTest::addColumn<QString>("kept");
        QTest::newRow("sorted, deleted last first") << "a@3d b@1d c@2d" << 0 << "b@1d c@2d a@3d";
        QTest::newRow("30 days kept, older gone")
            << "a@29.9d b@30.1d c@45d d@1d" << 0 << "d@1d a@29.9d";
        QTest::newRow("a time ahead of this clock counts as recent")
            << "a@-1d b@40d" << 0 << "a@-1d";
        QTest::newRow("an unknown time is kept, last") << "a@0 b@2d" << 0 << "b@2d a@0";
        QTest::newRow("500 notes: the oldest beyond them gone")
            << "old@20d older@25d" << TrashMaxNotes - 1 << "old@20d";
        QTest::newRow("unknown times go first when too many")
            << "a@0 b@20d" << TrashMaxNotes - 1 << "b@20d";
    }
    void prune() {
        QFETCH(QString, trash);
        QFETCH(int, fill);
        QFETCH(QString, kept);
        std::vector<TTrashRecord> entries = Trash(trash);
        for (int i = 0; i < fill; ++i)
            entries.push_back(TTrashRecord{{}, Now - i * 1000});
        for (TTrashRecord& entry : entries)
            if (entry.Note.Id.isEmpty() && entry.Note.Lines.isEmpty())
                entry.Note.Id = QString("fill%1").arg(Now - entry.DeletedAt);
        const std::vector<TTrashRecord> pruned = PruneTrash(entries, Now);
        QCOMPARE(pruned.size(), size_t(fill) + size_t(kept.count('@')));
        QCOMPARE(Words({pruned.begin() + fill, pruned.end()}), kept);
        for (size_t i = 1; i < pruned.size(); ++i)
            QVERIFY(pruned[i - 1].DeletedAt >= pruned[i].DeletedAt || pruned[i].DeletedAt == 0);
    }

    // This run's changes applied to the trash as found on disk: "+" a note
    // deleted here, "-" one brought back from that deletion.
    void apply_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QString>("result");
        QTest::newRow("a deletion added to another computer's trash") << "b@2d"
                                                                      << "+a@1d"
                                                                      << "a@1d b@2d";
        QTest::newRow("a note brought back leaves it") << "a@1d b@2d"
                                                       << "-a@1d"
                                                       << "b@2d";
        QTest::newRow("brought back before the file had it") << "b@2d"
                                                             << "+a@1d -a@1d"
                                                             << "b@2d";
        QTest::newRow("a later deletion made elsewhere stays") << "a@1d:there"
                                                               << "-a@3d"
                                                               << "a@1d:there";
        QTest::newRow("an earlier deletion of the note goes with it") << "a@5d"
                                                                      << "-a@3d"
                                                                      << "";
        QTest::newRow("deleted, brought back, deleted again")
            << ""
            << "+a@3d:first -a@3d:first +a@1d:second"
            << "a@1d:second";
        QTest::newRow("a deletion older than the file's of the same note") << "a@1d:there"
                                                                           << "+a@2d:here"
                                                                           << "a@1d:there";
        QTest::newRow("a note without id brought back: that one only") << "-@1d:x -@2d:y"
                                                                       << "--@1d:x"
                                                                       << "-@2d:y";
        QTest::newRow("pruned as it is stored") << "old@31d"
                                                << "+a@0d"
                                                << "a@0d";
        QTest::newRow("applied twice, the same") << "a@1d"
                                                 << "+b@0.5d -a@1d +b@0.5d -a@1d"
                                                 << "b@0.5d";
    }
    void apply() {
        QFETCH(QString, file);
        QFETCH(QString, changes);
        QFETCH(QString, result);
        const auto applied = ApplyTrashChanges(Trash(file), Changes(changes), Now);
        QCOMPARE(Words(applied), result);
        // A store that is done again (its first try failed after the rename)
        // gives the same file.
        QCOMPARE(ApplyTrashChanges(applied, Changes(changes), Now), applied);
    }
};

QTEST_APPLESS_MAIN(TestTrashRule)
#include "test_trashrule.moc"

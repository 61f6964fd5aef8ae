// Which of two versions of a note is newer (revisions), and which files in the
// notes folder are sync services' conflict copies of the data file.

#include "revision.h"
#include "syncconflictname.h"

#include <QTest>

// QTest::addColumn and QFETCH carry the enum through Qt's metatype system, so this has to come
// before their first use with TRevisionOrder.
Q_DECLARE_METATYPE(TRevisionOrder)

class TestRevision : public QObject {
    Q_OBJECT

private slots:
    // Revisions are written as id:count pairs separated by spaces. The expected order is that of a
    // as seen from b, so swapping the two columns would turn Before into After.
    void order_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<TRevisionOrder>("order");
        const QString x = "aaaaaaaa", y = "bbbbbbbb";
        QTest::newRow("none and none") << ""
                                       << "" << TRevisionOrder::Same;
        QTest::newRow("none is before any") << "" << x + ":5" << TRevisionOrder::Before;
        QTest::newRow("a later count of one copy") << x + ":7" << x + ":5" << TRevisionOrder::After;
        // The counts for x are equal, and b also has y:1. An id missing from a ranks below any
        // count, so a is Before although no count it holds is smaller.
        QTest::newRow("one copy more")
            << x + ":5" << x + ":5 " + y + ":1" << TRevisionOrder::Before;
        // Neither side covers the other: a leads for x with 6 over 5, b leads for y with 2 over 1.
        // Such a pair must not be reported as older or newer.
        QTest::newRow("made apart")
            << x + ":6 " + y + ":1" << x + ":5 " + y + ":2" << TRevisionOrder::Apart;
        QTest::newRow("the same in another order")
            << y + ":2 " + x + ":5" << x + ":5 " + y + ":2" << TRevisionOrder::Same;
    }
    void order() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(TRevisionOrder, order);
        QCOMPARE(CompareRevisions(RevisionFromText(a), RevisionFromText(b)), order);
    }

    // The text a file holds is read back exactly; what is not a revision is
    // dropped, never taken for a count.
    void text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        // The second count does not fit in 32 bits, so this row fails if counts are ever narrowed
        // to int on the way in or out.
        QTest::newRow("two copies, in order") << "aaaaaaaa:5 bbbbbbbb:1767200000123"
                                              << "aaaaaaaa:5 bbbbbbbb:1767200000123";
        QTest::newRow("sorted on reading") << "bbbbbbbb:2 aaaaaaaa:1"
                                           << "aaaaaaaa:1 bbbbbbbb:2";
        // The counts are neither added up nor taken by position: 5 and 9 give 9.
        QTest::newRow("a copy twice: the larger count") << "aaaaaaaa:5 aaaaaaaa:9"
                                                        << "aaaaaaaa:9";
        // In turn: a count that is no number, an upper-case id, an id that is too short, a
        // negative count and a zero. One bad pair does not spoil the rest, so cccccccc:4 survives.
        QTest::newRow("malformed pairs dropped")
            << "aaaaaaaa:x AAAAAAAA:1 aaaa:2 aaaaaaaa:-3 aaaaaaaa:0 cccccccc:4"
            << "cccccccc:4";
        QTest::newRow("empty") << ""
                               << "";
    }
    void text() {
        QFETCH(QString, text);
        QFETCH(QString, read);
        QCOMPARE(RevisionText(RevisionFromText(text)), read);
    }

    // Join keeps the larger count for each id, meet the smaller. For aaaaaaaa that is 5 and 3;
    // bbbbbbbb and cccccccc are each on one side only, so join keeps them and meet drops them.
    void joinAndMeet() {
        const TRevision a = RevisionFromText(u"aaaaaaaa:5 bbbbbbbb:1");
        const TRevision b = RevisionFromText(u"aaaaaaaa:3 cccccccc:2");
        QCOMPARE(RevisionText(JoinRevisions(a, b)), "aaaaaaaa:5 bbbbbbbb:1 cccccccc:2");
        QCOMPARE(RevisionText(MeetRevisions(a, b)), "aaaaaaaa:3");
        QVERIFY(Covers(JoinRevisions(a, b), a) && Covers(JoinRevisions(a, b), b));
        QVERIFY(Covers(a, MeetRevisions(a, b)) && Covers(b, MeetRevisions(a, b)));
    }

    // One copy of the program keeps its id from run to run; another machine,
    // user, folder or runtime folder gives another.
    void copyIds() {
        // The machine id has a trailing line break here and none in the comparison below, which
        // must still give the same id. Each later call changes exactly one argument, so a failure
        // names the input that was left out.
        const QString id = CopyIdFrom("m1\n", "host", 1000, "/home/ann/notes", "/run/user/1000");
        QVERIFY(IsCopyId(id));
        QCOMPARE(CopyIdFrom("m1", "host", 1000, "/home/ann/notes", "/run/user/1000"), id);
        QVERIFY(CopyIdFrom("m2", "host", 1000, "/home/ann/notes", "/run/user/1000") != id);
        QVERIFY(CopyIdFrom("m1", "other", 1000, "/home/ann/notes", "/run/user/1000") != id);
        QVERIFY(CopyIdFrom("m1", "host", 1001, "/home/ann/notes", "/run/user/1000") != id);
        QVERIFY(CopyIdFrom("m1", "host", 1000, "/home/ann/work", "/run/user/1000") != id);
        QVERIFY(CopyIdFrom("m1", "host", 1000, "/home/ann/notes", "/tmp/run2") != id);
    }

    void syncConflictCopies_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copy");
        QTest::newRow("Syncthing") << "data.sync-conflict-20261231-170000-ABCDEF7.txt" << true;
        QTest::newRow("Nextcloud") << "data (conflicted copy 2026-12-31 170000).txt" << true;
        QTest::newRow("ownCloud") << "data_conflict-20261231-170000.txt" << true;
        QTest::newRow("Dropbox") << "data (Ann's conflicted copy 2026-12-31).txt" << true;
        // The counter puts a second pair of brackets inside the first, so matching up to the first
        // closing bracket would miss this name.
        QTest::newRow("Dropbox, a second one")
            << "data (Ann's conflicted copy 2026-12-31 (1)).txt" << true;
        QTest::newRow("Unison") << "data (conflict #1 on 2026-12-31 at 17.00.00).txt" << true;
        QTest::newRow("the data file itself") << "data.txt" << false;
        QTest::newRow("the program's own temporary file") << "data.txt.Ab3dE9.tmp~" << false;
        QTest::newRow("the backup") << "data.txt.bak" << false;
        QTest::newRow("another file's copy")
            << "other.sync-conflict-20261231-170000-ABCDEF7.txt" << false;
        QTest::newRow("a Syncthing copy of the settings")
            << "wrenpad.sync-conflict-20261231-170000-ABCDEF7.ini" << false;
        // The last part has three characters, where the accepted Syncthing name above has seven.
        QTest::newRow("a device id of the wrong length")
            << "data.sync-conflict-20261231-170000-ABC.txt" << false;
    }
    void syncConflictCopies() {
        QFETCH(QString, name);
        QFETCH(bool, copy);
        QCOMPARE(IsSyncConflictCopy("data.txt", name), copy);
    }
};

QTEST_APPLESS_MAIN(TestRevision)
#include "test_revision.moc"

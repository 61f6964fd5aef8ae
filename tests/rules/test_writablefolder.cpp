// A notes folder that others can write is told in plain words, with its mode;
// one that only its owner can write is not mentioned. A new mode is told again.

#include "writablefolder.h"

#include <QTest>

class TestWritableFolder : public QObject {
    Q_OBJECT

private slots:
    void warning_data() {
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<bool>("privateGroup");
        QTest::addColumn<QString>("starts"); // empty: nothing is told
        QTest::addColumn<bool>("stickyAdvice");
        // Both texts stop in the middle of the message, since the test compares only its
        // beginning. %1 takes the mode as four octal digits, so 0770 keeps its leading zero.
        const QString group = QStringLiteral(
            "The notes folder \"/srv/team\" can be written by other users (mode %1: the users "
            "of its group may add files to it");
        const QString all = QStringLiteral(
            "The notes folder \"/srv/team\" can be written by other users (mode %1: every user "
            "of this computer may add files to it");
        QTest::newRow("the owner's only") << 0700u << false << QString() << false;
        QTest::newRow("readable by all") << 0755u << false << QString() << false;
        // The leading 2 is the set-group-ID bit. It gives no right to write, so the folder is not
        // mentioned.
        QTest::newRow("set-group-ID, group may read") << 02750u << false << QString() << false;
        QTest::newRow("group-writable, set-group-ID")
            << 02770u << false << group.arg("2770") << true;
        QTest::newRow("group-writable") << 0770u << false << group.arg("0770") << true;
        // 03770 is 02770 with the sticky bit 01000 added. The folder is still reported, but
        // without the advice to set a bit that is already there.
        QTest::newRow("group-writable with the sticky bit")
            << 03770u << false << group.arg("3770") << false;
        QTest::newRow("writable by all") << 0777u << false << all.arg("0777") << true;
        // The group's write bit is disregarded when the group is the owner's private one.
        QTest::newRow("group-writable, the owner's private group")
            << 0775u << true << QString() << false;
        // A private group does not excuse the write bit for others. When both bits are set, the
        // text speaks of every user.
        QTest::newRow("writable by all, the owner's private group")
            << 0777u << true << all.arg("0777") << true;
        QTest::newRow("writable by all, sticky, as /tmp")
            << 01777u << false << all.arg("1777") << false;
    }
    void warning() {
        QFETCH(unsigned, mode);
        QFETCH(bool, privateGroup);
        QFETCH(QString, starts);
        QFETCH(bool, stickyAdvice);
        const QString text = WritableFolderWarning("/srv/team", mode, privateGroup);
        // Any text starts with an empty string, so the check further down would pass whatever was
        // returned. Silence is therefore compared exactly.
        if (starts.isEmpty()) {
            QCOMPARE(text, QString());
            return;
        }
        QVERIFY2(text.startsWith(starts), qPrintable(text));
        QCOMPARE(text.contains("chmod +t \"/srv/team\""), stickyAdvice);
        QVERIFY(text.contains("never follows their links"));
    }

    // The line holds both the mode and the path, so a change of either one gives a different line.
    void noticeLineFollowsFolderAndMode() {
        QCOMPARE(WritableFolderNoticeLine("/srv/team", 02770), QString("2770 /srv/team"));
        QVERIFY(WritableFolderNoticeLine("/srv/team", 02770) !=
                WritableFolderNoticeLine("/srv/team", 03770));
        QVERIFY(WritableFolderNoticeLine("/srv/team", 02770) !=
                WritableFolderNoticeLine("/srv/team2", 02770));
    }
};

QTEST_GUILESS_MAIN(TestWritableFolder)
#include "test_writablefolder.moc"

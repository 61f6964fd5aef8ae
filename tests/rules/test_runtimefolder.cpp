// Where a running copy keeps its lock and socket: only in a folder of this
// user's own, never one that another user, a link or loose permissions could
// let someone else into; $XDG_RUNTIME_DIR when it is such a folder, else one
// in the temporary folder named after the user (and the machine, where that
// folder is on a network share).

#include "runtimefolder.h"

#include <QTest>

// Needed before FolderFacts is used as a column type. QFETCH also copies the facts out of the row,
// so the type has to stay copyable.
Q_DECLARE_METATYPE(FolderFacts)

namespace {
// A fixed user number, passed in as the current user, keeps the results independent of the account
// that runs the tests.
constexpr unsigned Ann = 1000;

// Facts are filled in by hand, so rows can describe folders of root or of another user without
// creating them. The mode is octal and may include the sticky bit, as in 01777; symbolicLink keeps
// its default.
FolderFacts Folder(unsigned owner, unsigned mode) {
    FolderFacts facts;
    facts.exists = true;
    facts.folder = true;
    facts.owner = owner;
    facts.mode = mode;
    return facts;
}
// The link belongs to Ann, so ownership cannot be what refuses it. Its mode is open to all, yet
// the expected message names the link: that check has to come before the one on permissions.
FolderFacts Link() {
    FolderFacts facts;
    facts.exists = true;
    facts.symbolicLink = true;
    facts.owner = Ann;
    facts.mode = 0777;
    return facts;
}
FolderFacts File(unsigned owner) {
    FolderFacts facts;
    facts.exists = true;
    facts.owner = owner;
    facts.mode = 0600;
    return facts;
}
} // namespace

class TestRuntimeFolder : public QObject {
    Q_OBJECT

private slots:
    // An empty problem means the folder is accepted. Where several things are wrong, the row also
    // fixes which one is named, so reordering the checks in PrivateFolderProblem can break rows
    // here.
    void privateFolderProblem_data() {
        QTest::addColumn<FolderFacts>("facts");
        QTest::addColumn<QString>("problem");
        QTest::newRow("the user's own, 700") << Folder(Ann, 0700) << "";
        // Only the bits for group and others count; a folder its owner cannot write to still
        // passes this check.
        QTest::newRow("the user's own, 500") << Folder(Ann, 0500) << "";
        QTest::newRow("missing") << FolderFacts{} << "does not exist";
        QTest::newRow("a symbolic link") << Link() << "is a symbolic link";
        QTest::newRow("a file") << File(Ann) << "is not a folder";
        // Both the kind and the owner are wrong here. The kind is reported, so it is checked
        // before the owner.
        QTest::newRow("a socket or file of another user") << File(0) << "is not a folder";
        QTest::newRow("another user's folder, 700")
            << Folder(65534, 0700) << "belongs to user 65534, not to user 1000";
        QTest::newRow("root's folder") << Folder(0, 0700) << "belongs to user 0, not to user 1000";
        QTest::newRow("the user's own, open to the group")
            << Folder(Ann, 0750) << "is open to other users (mode 0750)";
        // The sticky bit does not excuse write permission for all. It also shows in the message,
        // which prints four octal digits: 1777 here, 0750 in the row above.
        QTest::newRow("the user's own, writable by all, sticky")
            << Folder(Ann, 01777) << "is open to other users (mode 1777)";
        // A single search bit for others is enough to refuse the folder.
        QTest::newRow("the user's own, only searchable by others")
            << Folder(Ann, 0701) << "is open to other users (mode 0701)";
    }
    void privateFolderProblem() {
        QFETCH(FolderFacts, facts);
        QFETCH(QString, problem);
        QCOMPARE(PrivateFolderProblem(facts, Ann), problem);
    }

    void chooseRuntimeFolder_data() {
        QTest::addColumn<QString>("xdgRuntimeDir");
        QTest::addColumn<FolderFacts>("xdgFacts");
        QTest::addColumn<QString>("tempFolder");
        QTest::addColumn<QString>("sharedBy");
        QTest::addColumn<QString>("folder");
        // Passed as sharedBy where the temporary folder is not on a network share; the expected
        // names then end with the user number.
        const QString local;
        QTest::newRow("the session's runtime folder")
            << "/run/user/1000" << Folder(Ann, 0700) << "/tmp" << local << "/run/user/1000/wrenpad";
        QTest::newRow("with a trailing slash") << "/run/user/1000/" << Folder(Ann, 0700) << "/tmp"
                                               << local << "/run/user/1000/wrenpad";
        QTest::newRow("unset") << "" << FolderFacts{} << "/tmp" << local << "/tmp/wrenpad-1000";
        // The facts alone would be accepted, so it is the relative path itself that sends the
        // choice to the temporary folder.
        QTest::newRow("relative, which the rule does not allow")
            << "run" << Folder(Ann, 0700) << "/tmp" << local << "/tmp/wrenpad-1000";
        QTest::newRow("missing") << "/run/user/1000" << FolderFacts{} << "/tmp" << local
                                 << "/tmp/wrenpad-1000";
        QTest::newRow("another user's, as after su")
            << "/run/user/1001" << Folder(1001, 0700) << "/tmp" << local << "/tmp/wrenpad-1000";
        QTest::newRow("open to others")
            << "/run/user/1000" << Folder(Ann, 0755) << "/tmp" << local << "/tmp/wrenpad-1000";
        QTest::newRow("a symbolic link")
            << "/run/user/1000" << Link() << "/tmp" << local << "/tmp/wrenpad-1000";
        QTest::newRow("the temporary folder named by TMPDIR")
            << "" << FolderFacts{} << "/var/tmp/ann/" << local << "/var/tmp/ann/wrenpad-1000";
        QTest::newRow("no temporary folder given")
            << "" << FolderFacts{} << "" << local << "/tmp/wrenpad-1000";
        // Dropping the trailing slash leaves nothing of this path. The result must still be
        // /wrenpad-1000, neither starting with two slashes nor falling back to /tmp as for an
        // empty folder.
        QTest::newRow("the root folder as the temporary folder")
            << "" << FolderFacts{} << "/" << local << "/wrenpad-1000";
        // The same user number can exist on several machines that see this share. The machine's
        // name at the end keeps their folders apart.
        QTest::newRow("a temporary folder on a network share")
            << "" << FolderFacts{} << "/home/ann/tmp"
            << "laptop"
            << "/home/ann/tmp/wrenpad-1000-laptop";
        // The machine's name belongs only to the name in the temporary folder; it is not added
        // when the session's folder is chosen.
        QTest::newRow("the session's folder, whatever the temporary folder")
            << "/run/user/1000" << Folder(Ann, 0700) << "/home/ann/tmp"
            << "laptop"
            << "/run/user/1000/wrenpad";
    }
    void chooseRuntimeFolder() {
        QFETCH(QString, xdgRuntimeDir);
        QFETCH(FolderFacts, xdgFacts);
        QFETCH(QString, tempFolder);
        QFETCH(QString, sharedBy);
        QFETCH(QString, folder);
        QCOMPARE(ChooseRuntimeFolder(xdgRuntimeDir, xdgFacts, tempFolder, Ann, sharedBy), folder);
    }

    // Where the name in the temporary folder is taken: a folder in the
    // user's own cache, one per machine, as a home may be shared by several.
    void fallbackRuntimeFolder_data() {
        QTest::addColumn<QString>("xdgCacheHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("folder");
        QTest::newRow("the cache in the home") << ""
                                               << "/home/ann"
                                               << "laptop"
                                               << "/home/ann/.cache/wrenpad/run-laptop";
        QTest::newRow("XDG_CACHE_HOME") << "/var/cache/ann/"
                                        << "/home/ann"
                                        << "laptop"
                                        << "/var/cache/ann/wrenpad/run-laptop";
        QTest::newRow("a relative XDG_CACHE_HOME, which the rule does not allow")
            << "cache"
            << "/home/ann"
            << "laptop"
            << "/home/ann/.cache/wrenpad/run-laptop";
        QTest::newRow("a home with a trailing slash") << ""
                                                      << "/home/ann/"
                                                      << "desk"
                                                      << "/home/ann/.cache/wrenpad/run-desk";
        // Left as it is, the slash would split the name into a folder run-a with b inside it, so
        // it becomes an underscore.
        QTest::newRow("a host name with a slash") << ""
                                                  << "/home/ann"
                                                  << "a/b"
                                                  << "/home/ann/.cache/wrenpad/run-a_b";
        // Without a host name the last part would be a bare "run-", so localhost takes its place.
        QTest::newRow("no host name") << ""
                                      << "/home/ann"
                                      << ""
                                      << "/home/ann/.cache/wrenpad/run-localhost";
        QTest::newRow("the root folder as the cache") << "/"
                                                      << "/home/ann"
                                                      << "laptop"
                                                      << "/wrenpad/run-laptop";
    }
    void fallbackRuntimeFolder() {
        QFETCH(QString, xdgCacheHome);
        QFETCH(QString, home);
        QFETCH(QString, host);
        QFETCH(QString, folder);
        QCOMPARE(FallbackRuntimeFolder(xdgCacheHome, home, host), folder);
    }

    // One name per folder: the same path gives the same names, another path
    // others; the names are short whatever the path's length.
    void namesFollowTheFolder() {
        // The path is 3010 characters long, far beyond what a file name or a Unix socket address
        // can hold, so the names cannot contain the path itself.
        const QString deep = QStringLiteral("/home/ann/") + QString(3000, QLatin1Char('n'));
        QCOMPARE(LockFileNameFor("/home/ann/notes"), LockFileNameFor("/home/ann/notes"));
        QVERIFY(LockFileNameFor("/home/ann/notes") != LockFileNameFor("/home/ann/notes2"));
        // Paths differing only in case are different folders on a case-sensitive file system, so
        // case must not be folded before the name is made.
        QVERIFY(LockFileNameFor("/home/ann/notes") != LockFileNameFor("/home/Ann/notes"));
        const QString lock = LockFileNameFor(deep), socket = SocketNameFor(deep);
        // Sixteen characters that depend on the folder, then the five of ".lock".
        QCOMPARE(lock.size(), 16 + 5);
        QVERIFY(lock.endsWith(".lock"));
        // Cutting off ".lock" leaves the shared stem, so the lock and the socket of one folder can
        // be matched by name.
        QCOMPARE(socket, lock.chopped(5) + ".socket");
    }
};

QTEST_GUILESS_MAIN(TestRuntimeFolder)
#include "test_runtimefolder.moc"

// The rescue file, on real files: where it lives and who may read it, what it
// holds, that it never writes over what an earlier run kept, and when it is
// offered at start.

#include "rescue.h"

#include "runtimefolder.h"
#include "savestate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
TNoteRecord Note(const QString& id, const QStringList& lines) {
    TNoteRecord note;
    note.Id = id;
    note.Left = 10;
    note.Top = 20;
    note.Width = 178;
    note.Height = 33;
    note.Color = 0xFFFFFF;
    note.Alpha = 255;
    note.FontSize = 8;
    note.FontName = QStringLiteral("Tahoma");
    note.Lines = lines;
    return note;
}

unsigned ModeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The umask of the process while one lives: rescue files must not depend on it.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }

private:
    mode_t saved_;
};
} // namespace

class TestRescueFile : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString Path(const QString& name) const { return dir->filePath(name); }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(Path("notes")));
    }
    void cleanup() { dir.reset(); }

    // Made where it is missing, each level only the user's, whatever the
    // umask; the notes, the data file, the failure and the time read back.
    void keepsTheNotesWhereOnlyTheUserReadsThem() {
        const Umask open(0);
        const QString state = Path("home/.local/state/wrenpad");
        TRescueFile rescue(Path("notes"), state);
        const std::vector<TNoteRecord> notes{Note("a1", {"first", "line two"}),
                                             Note("b2", {"a = b; [c]"})};
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        const QString words =
            rescue.Keep(Path("notes/data.txt"), notes,
                        "Cannot write file \"x/data.txt\": Is a directory\nsecond line");
        const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);

        QCOMPARE(words, QString(". Your notes are kept in \"%1\"").arg(rescue.FileName()));
        QCOMPARE(QFileInfo(rescue.FileName()).path(), state);
        for (const QString& level : {Path("home/.local"), Path("home/.local/state"), state})
            QCOMPARE(ModeOf(level), 0700u);
        QCOMPARE(ModeOf(rescue.FileName()), 0600u);

        const TRescueFile::Contents kept = rescue.Read();
        QVERIFY(kept.found);
        QCOMPARE(kept.problem, QString());
        QCOMPARE(kept.dataFileName, Path("notes/data.txt"));
        QCOMPARE(kept.failure,
                 QString("Cannot write file \"x/data.txt\": Is a directory second line"));
        QVERIFY2(kept.keptAt >= before && kept.keptAt <= after, qPrintable(kept.keptAt.toString()));
        QCOMPARE(kept.notes.size(), notes.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            QCOMPARE(kept.notes[i].Id, notes[i].Id);
            QCOMPARE(kept.notes[i].Lines, notes[i].Lines);
        }
        // A notes file of the data file's own format: the notes load from it as from data.txt.
        QCOMPARE(ReadNoteRecords(ReadAll(rescue.FileName())).Notes, kept.notes);
    }

    // One per data folder, by the key its lock goes by: every way to the
    // folder leads to the same file, another folder to another.
    void namedAfterTheDataFolder() {
        QVERIFY(QFile::link(Path("notes"), Path("link")));
        QVERIFY(QDir().mkpath(Path("other")));
        const QString state = Path("state");
        const TRescueFile rescue(Path("notes"), state);
        const QString canonical = QFileInfo(Path("notes")).canonicalFilePath();
        QCOMPARE(rescue.FileName(), state + "/" + DataFolderKey(canonical) + ".rescue");
        QCOMPARE(DataFolderKey(canonical) + ".lock", LockFileNameFor(canonical));
        QCOMPARE(TRescueFile(Path("link") + "/", state).FileName(), rescue.FileName());
        QVERIFY(TRescueFile(Path("other"), state).FileName() != rescue.FileName());
    }

    void stateFolderFromTheEnvironment_data() {
        QTest::addColumn<QByteArray>("xdgStateHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute") << QByteArray("/var/tmp/st/") << "/var/tmp/st/wrenpad";
        QTest::newRow("relative: ignored")
            << QByteArray("st") << QDir::homePath() + "/.local/state/wrenpad";
        QTest::newRow("empty") << QByteArray() << QDir::homePath() + "/.local/state/wrenpad";
    }
    void stateFolderFromTheEnvironment() {
        QFETCH(QByteArray, xdgStateHome);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        const bool had = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", xdgStateHome);
        const QString folder = TRescueFile::StateFolder();
        had ? qputenv("XDG_STATE_HOME", saved) : qunsetenv("XDG_STATE_HOME");
        QCOMPARE(folder, expected);
    }

    // A state folder of the user's that others may enter is closed first; an
    // existing rescue file that others could read is made the user's alone.
    void closesWhatOthersCouldRead() {
        QVERIFY(QDir().mkpath(Path("state")));
        QVERIFY(::chmod(QFile::encodeName(Path("state")).constData(), 0755) == 0);
        TRescueFile rescue(Path("notes"), Path("state"));
        QFile earlier(rescue.FileName());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.close();
        QVERIFY(::chmod(QFile::encodeName(rescue.FileName()).constData(), 0644) == 0);
        // Written twice by this run: the second write replaces its own file.
        rescue.Keep("data.txt", {Note("a", {"one"})}, "failed");
        rescue.Keep("data.txt", {Note("a", {"two"})}, "failed");
        QCOMPARE(ModeOf(Path("state")), 0700u);
        QCOMPARE(ModeOf(rescue.FileName()), 0600u);
        QCOMPARE(rescue.Read().notes.at(0).Lines, QStringList{"two"});
    }

    // Where the notes would not be the user's alone, nothing is written, and
    // the words say so, naming the file.
    void refusesAStateFolderThatIsNotPrivate_data() {
        QTest::addColumn<QString>("inTheWay");
        QTest::addColumn<QString>("said");
        QTest::newRow("a symbolic link") << "link"
                                         << "is a symbolic link";
        QTest::newRow("a file") << "file"
                                << "is not a folder";
        QTest::newRow("another user's folder") << "owned"
                                               << "belongs to user 65534";
    }
    void refusesAStateFolderThatIsNotPrivate() {
        QFETCH(QString, inTheWay);
        QFETCH(QString, said);
        QVERIFY(QDir().mkpath(Path("elsewhere")));
        if (inTheWay == "link") {
            QVERIFY(QFile::link(Path("elsewhere"), Path("state")));
        } else if (inTheWay == "owned") {
            // Only root can give a folder away (and only the check stops root).
            if (::geteuid() != 0)
                QSKIP("needs root to give the folder to another user");
            QVERIFY(QDir().mkpath(Path("state")));
            QVERIFY(::chown(QFile::encodeName(Path("state")).constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(QFile::encodeName(Path("state")).constData(), 0700) == 0);
        } else {
            QFile file(Path("state"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TRescueFile rescue(Path("notes"), Path("state"));
        const QString words = rescue.Keep("data.txt", {Note("a", {"one"})}, "failed");
        QVERIFY2(words.startsWith(QString(". Your notes could not be kept in \"%1\" either: ")
                                      .arg(rescue.FileName())),
                 qPrintable(words));
        QVERIFY2(words.contains(said), qPrintable(words));
        QCOMPARE(QDir(Path("elsewhere")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QVERIFY(!QFileInfo(rescue.FileName()).exists());
    }

    void noNotesNoFile() {
        TRescueFile rescue(Path("notes"), Path("state"));
        QCOMPARE(rescue.Keep("data.txt", {}, "failed"), QString());
        QVERIFY(!QFileInfo::exists(Path("state")));
        QVERIFY(!rescue.Read().found);
    }

    // What an earlier run kept is put aside before this run's notes are kept,
    // never written over; only this run's own file goes once the notes are
    // saved; an answered offer puts the earlier file aside.
    void neverWritesOverWhatAnEarlierRunKept() {
        {
            TRescueFile earlier(Path("notes"), Path("state"));
            earlier.Keep("data.txt", {Note("e", {"earlier"})}, "failed then");
        }
        TRescueFile rescue(Path("notes"), Path("state"));
        rescue.Release(); // not this run's: it stays
        QCOMPARE(rescue.Read().notes.at(0).Lines, QStringList{"earlier"});

        rescue.Keep("data.txt", {Note("n", {"now"})}, "failed now");
        QCOMPARE(rescue.Read().notes.at(0).Lines, QStringList{"now"});
        QVERIFY(ReadAll(rescue.PutAsideName()).contains("text=earlier"));
        QCOMPARE(rescue.Answered(), QString()); // this run's own: it stays for the next start
        QVERIFY(rescue.Read().found);

        rescue.Release();
        QVERIFY(!QFileInfo::exists(rescue.FileName()));
        QVERIFY(ReadAll(rescue.PutAsideName()).contains("text=earlier"));

        // Answering an earlier run's offer puts it aside in place of the older one.
        {
            TRescueFile earlier(Path("notes"), Path("state"));
            earlier.Keep("data.txt", {Note("f", {"offered"})}, "failed");
        }
        TRescueFile next(Path("notes"), Path("state"));
        QCOMPARE(next.Answered(), QString());
        QVERIFY(!next.Read().found);
        QVERIFY(ReadAll(next.PutAsideName()).contains("text=offered"));
    }

    // Without its header (made by hand) it still holds notes, counted from
    // its last change; one that is not a file is found but not read.
    void readsWhatItCan() {
        QVERIFY(QDir().mkpath(Path("state")));
        TRescueFile rescue(Path("notes"), Path("state"));
        QFile file(rescue.FileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[0]\r\ntext=by hand\r\n");
        file.close();
        const TRescueFile::Contents kept = rescue.Read();
        QCOMPARE(kept.notes.size(), size_t(1));
        QCOMPARE(kept.keptAt, QFileInfo(rescue.FileName()).lastModified());

        QVERIFY(QFile::remove(rescue.FileName()));
        QVERIFY(QDir().mkpath(rescue.FileName()));
        const TRescueFile::Contents folder = rescue.Read();
        QVERIFY(folder.found);
        QCOMPARE(folder.problem, QString("is not a file"));
        QVERIFY(!TRescueFile::Offered(folder, QDateTime()));
    }

    void offeredWhenTheDataFileWasNotWrittenSince_data() {
        QTest::addColumn<int>("notes");
        QTest::addColumn<int>("dataChangedSecondsAfter"); // 0: no data file
        QTest::addColumn<bool>("offered");
        QTest::newRow("no data file") << 2 << 0 << true;
        QTest::newRow("data file older") << 2 << -60 << true;
        QTest::newRow("data file written since") << 2 << 1 << false;
        QTest::newRow("no notes") << 0 << 0 << false;
    }
    void offeredWhenTheDataFileWasNotWrittenSince() {
        QFETCH(int, notes);
        QFETCH(int, dataChangedSecondsAfter);
        QFETCH(bool, offered);
        TRescueFile::Contents kept;
        kept.found = true;
        kept.keptAt = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < notes; ++i)
            kept.notes.push_back(Note(QString::number(i), {"x"}));
        const QDateTime data = dataChangedSecondsAfter == 0
                                   ? QDateTime()
                                   : kept.keptAt.addSecs(dataChangedSecondsAfter).toLocalTime();
        QCOMPARE(TRescueFile::Offered(kept, data), offered);
    }
};

QTEST_MAIN(TestRescueFile)
#include "test_rescuefile.moc"

// Killing the program while it stores its notes must leave the previous notes
// or the new ones, complete, never a mixture or a cut-off file. The helper
// ini_writer rewrites a large notes file in a loop, store after store as the
// exit does, or saving as it goes on its saving thread as the running program
// does, and is killed at random moments around a store; after each kill the
// file must hold exactly one whole generation, and never an older one than
// before.

#include "atomicfile.h"
#include "crashcontent.h"
#include "inifile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Some 2 MB, so that writing the file takes a while.
constexpr int kNotes = 1000;
constexpr int kKills = 30;
// More kills, within this budget, only while none has yet hit a store in the
// middle: that case must have happened for the test to mean anything.
constexpr int kMostKills = 90;
constexpr qint64 kBudgetMs = 15000;

// Waits for the writer's next line that starts with `word`; returns the rest.
QByteArray WaitForLine(QProcess& writer, const QByteArray& word) {
    for (;;) {
        while (writer.canReadLine()) {
            const QByteArray line = writer.readLine().trimmed();
            if (line.startsWith(word + ' ')) {
                return line.mid(word.size() + 1);
            }
        }
        if (!writer.waitForReadyRead(30000)) {
            return {};
        }
    }
}

QStringList WriterArguments(const QString& path, int firstGeneration, int count,
                            const QString& mode = QStringLiteral("direct")) {
    return {path, QString::number(kNotes), QString::number(firstGeneration), QString::number(count),
            mode};
}

// Whether a temporary file of a write of `path` is there.
bool TemporaryLeft(const QString& path) {
    const QFileInfo target(path);
    for (const QString& name : target.absoluteDir().entryList(QDir::Files | QDir::Hidden)) {
        if (IsAtomicWriteTemporaryName(target.fileName(), name)) {
            return true;
        }
    }
    return false;
}

// How long one store takes here, from a writer run left alone.
qint64 LongestStoreMicroseconds(const QString& path) {
    QProcess writer;
    writer.start(INI_WRITER, WriterArguments(path, 1, 3));
    qint64 longest = 0;
    for (int store = 0; store < 3; ++store) {
        const QList<QByteArray> fields = WaitForLine(writer, "stored").split(' ');
        if (fields.size() == 2) {
            longest = std::max(longest, fields[1].toLongLong());
        }
    }
    writer.waitForFinished();
    return longest;
}

} // namespace

class IniCrashTest : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesWholeFile_data();
    void killedWriterLeavesWholeFile();
};

void IniCrashTest::killedWriterLeavesWholeFile_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("store after store") << QStringLiteral("direct");
    QTest::newRow("saving as it goes") << QStringLiteral("queued");
}

void IniCrashTest::killedWriterLeavesWholeFile() {
    QFETCH(QString, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("data.txt");

    const qint64 storeUs = LongestStoreMicroseconds(path);
    QVERIFY(storeUs > 0);
    int generation = 0;
    QCOMPARE(crashcontent::CheckGeneration(TIniFile(path), kNotes, &generation), QString());
    int lastGeneration = generation;

    QElapsedTimer clock;
    clock.start();
    int kills = 0;
    int keptOld = 0;
    int gotNew = 0;
    int midStore = 0;
    while (kills < kKills || (midStore == 0 && kills < kMostKills && clock.elapsed() < kBudgetMs)) {
        QProcess writer;
        writer.start(INI_WRITER, WriterArguments(path, lastGeneration + 1, 0, mode));
        QVERIFY(!WaitForLine(writer, "storing").isEmpty());
        // From just before the store began to somewhat after it should end.
        QThread::usleep(QRandomGenerator::global()->bounded(storeUs * 3 / 2 + 1));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        QVERIFY2(writer.exitStatus() == QProcess::CrashExit, writer.readAllStandardError());
        ++kills;

        midStore += TemporaryLeft(path) ? 1 : 0;
        const QString problem = crashcontent::CheckGeneration(TIniFile(path), kNotes, &generation);
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QStringLiteral("kill %1: %2").arg(kills).arg(problem)));
        QVERIFY(generation >= lastGeneration);
        (generation == lastGeneration ? keptOld : gotNew) += 1;
        lastGeneration = generation;
    }
    qInfo("%d kills: %d kept the old generation, %d found a new one, %d hit a store midway", kills,
          keptOld, gotNew, midStore);
    QVERIFY2(midStore > 0, "no kill hit a store midway; the test proved nothing");

    // A run left alone finishes its generation and clears what a kill left.
    QProcess writer;
    writer.start(INI_WRITER, WriterArguments(path, lastGeneration + 1, 1));
    QVERIFY(writer.waitForFinished());
    QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
             writer.readAllStandardError());
    QCOMPARE(crashcontent::CheckGeneration(TIniFile(path), kNotes, &generation), QString());
    QCOMPARE(generation, lastGeneration + 1);
    QVERIFY(!TemporaryLeft(path));
}

QTEST_GUILESS_MAIN(IniCrashTest)
#include "tst_ini_crash.moc"

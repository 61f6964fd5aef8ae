// The colour strip above a note: the palette file beside the program, its
// creation with the default colours (on the saving thread), the damaged
// cases, painting and clicks.

#include "atomicfile.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "memoouter.h"
#include "permissionoverride.h"
#include "programfixture.h"

#include <QtTest>
#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>

using Files = QList<QPair<QString, QByteArray>>;
using Colors = QVector<TColor>;

namespace {
const Colors DefaultColors{0x8080FF, 0x80FFFF, 0x80FF80, 0xFF8080, 0xFF80FF, 0xFFFFFF, clBtnFace};
const QByteArray
    DefaultFile("$8080FF\r\n$80ffff\r\n$80ff80\r\n$ff8080\r\n$ff80ff\r\n$ffffff\r\n-16777201\r\n");

// A slow disk: a flush on any thread but the interface's waits while the disk
// is held (for 10 s at the most); one on the interface thread is noted.
QThread* interfaceThread = nullptr;
std::atomic<bool> diskHeld{false};
std::atomic<bool> flushedOnInterfaceThread{false};
void HeldDisk() {
    if (QThread::currentThread() == interfaceThread) {
        flushedOnInterfaceThread = true;
        return;
    }
    QDeadlineTimer deadline(10000);
    while (diskHeld && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Presses at (10,10), moves the real pointer to x and sends the release with (10,10) still in it.
// A handler that used the event's position would pick swatch 10 / 24 = 0 whatever x is, and the
// tests with a higher x would fail.
void ClickAtClientX(QWidget* strip, int x) {
    // The handler reads the pointer when it runs; the event's own position plays no part.
    QTest::mousePress(strip, Qt::LeftButton, {}, {10, 10});
    // The pointer must be in place before the release goes out, because sendEvent runs the handler
    // before it returns.
    QCursor::setPos(strip->mapToGlobal(QPoint(x, 10)));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10),
                        QPointF(strip->mapToGlobal(QPoint(10, 10))), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(strip, &release);
}
} // namespace

class TestPalette : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

private slots:
    void cleanup() {
        diskHeld = false;
        program.reset();
        AtomicFileSeam::SetBeforeSync(nullptr);
    }

    void missingFileIsCreatedWithTheDefaults() {
        program = std::make_unique<ProgramFixture>();
        QCOMPARE(FormOuterTop->Colors, DefaultColors);
        QCOMPARE(FormOuterTop->size(), QSize(168, 24));
        QTRY_COMPARE(program->Read("wrenpad.colors"), DefaultFile);
        QCOMPARE(program->Read("wrenpad.colors").size(), 65);
        // The strip knows the file it wrote: no second read of it.
        QTRY_COMPARE(FormOuterTop->PaletteStamp, StampOf(program->Path("wrenpad.colors")));
        QVERIFY(program->errors.isEmpty());
    }

    // The interface never waits for the disk: while the disk holds the
    // saving thread, the strip already shows the default colours, and the
    // file comes once the disk lets go.
    void missingFileIsWrittenOffTheInterfaceThread() {
        interfaceThread = QThread::currentThread();
        flushedOnInterfaceThread = false;
        diskHeld = true;
        AtomicFileSeam::SetBeforeSync(HeldDisk);
        program = std::make_unique<ProgramFixture>();
        QCOMPARE(FormOuterTop->Colors, DefaultColors);
        QCOMPARE(FormOuterTop->size(), QSize(168, 24));
        QVERIFY(!QFile::exists(program->Path("wrenpad.colors")));
        QVERIFY(!flushedOnInterfaceThread);
        diskHeld = false;
        QTRY_COMPARE(program->Read("wrenpad.colors"), DefaultFile);
        QVERIFY(!flushedOnInterfaceThread);
        QVERIFY(program->errors.isEmpty());
    }

    // A file that cannot be made is told, naming it, once the saving thread
    // has tried; the strip keeps the default colours meanwhile.
    void missingFileThatCannotBeCreated() {
        QString folder;
        {
            // The saving thread starts while this lives, and keeps its lack.
            WithoutPermissionOverride asAnyUser;
            program = std::make_unique<ProgramFixture>(
                Files{}, ProgramFixture::WithTray, [&](const QString& path) {
                    folder = path;
                    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0555), 0);
                });
        }
        auto writable = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
        QCOMPARE(FormOuterTop->Colors, DefaultColors);
        QTRY_COMPARE(program->errors.size(), 1);
        QVERIFY2(program->errors[0].contains(program->Path("wrenpad.colors")),
                 qPrintable(program->errors[0]));
        QVERIFY(!QFile::exists(program->Path("wrenpad.colors")));
        QCOMPARE(FormOuterTop->Colors, DefaultColors);
    }

    void paletteFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Colors>("colors");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("error"); // part of the report, empty for none
        QTest::newRow("CR LF") << QByteArray("$0000FF\r\n255\r\n") << Colors{0xFF, 255}
                               << QSize(48, 24) << "";
        QTest::newRow("LF") << QByteArray("1\n2\n3") << Colors{1, 2, 3} << QSize(72, 24) << "";
        QTest::newRow("CR") << QByteArray("1\r2\r") << Colors{1, 2} << QSize(48, 24) << "";
        QTest::newRow("NUL ends the text")
            << QByteArray("1\r\n2\r\n\0junk\r\n", 13) << Colors{1, 2} << QSize(48, 24) << "";
        QTest::newRow("empty file") << QByteArray("") << Colors{} << QSize(0, 24) << "";
        QTest::newRow("extra empty line") << QByteArray("1\r\n2\r\n\r\n") << Colors{1, 2, 0}
                                          << QSize(24, 100) << "'' is not a valid integer value";
        QTest::newRow("bad line in the middle")
            << QByteArray("1\n12 \n3\n") << Colors{1, 0, 0} << QSize(24, 100)
            << "'12 ' is not a valid integer value";
        // A strip that wide could not be a window; the palette is kept, as a
        // broken one is, and the strip keeps its first size.
        QTest::newRow("more colours than fit in a row")
            << QByteArray("1\n").repeated(699051) << Colors(699051, 1) << QSize(24, 100)
            << "has 699051 colours";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF$FF\r\n1\r\n") << Colors{0, 0}
                                         << QSize(24, 100) << "$FF' is not a valid integer value";
    }
    void paletteFiles() {
        QFETCH(QByteArray, file);
        QFETCH(Colors, colors);
        QFETCH(QSize, size);
        QFETCH(QString, error);
        program = std::make_unique<ProgramFixture>(Files{{"wrenpad.colors", file}});
        QCOMPARE(FormOuterTop->Colors, colors);
        QCOMPARE(FormOuterTop->size(), size);
        // The error is told once the program runs, not while its forms are made.
        QCoreApplication::processEvents();
        if (error.isEmpty()) {
            QVERIFY(program->errors.isEmpty());
        } else {
            QTRY_COMPARE(program->errors.size(), 1);
            QVERIFY2(program->errors[0].contains(error), qPrintable(program->errors[0]));
            QVERIFY2(program->errors[0].contains("wrenpad.colors"), qPrintable(program->errors[0]));
        }
        // The file is only ever created, never rewritten.
        QCOMPARE(program->Read("wrenpad.colors"), file);
    }

    void fileThatCannotBeCreatedOrRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("a file that fails on reading") << "unreadable";
    }
    void fileThatCannotBeCreatedOrRead() {
        QFETCH(QString, kind);
        // The process's memory at address 0 opens as a file and fails when read.
        program = std::make_unique<ProgramFixture>(
            kind == "folder" ? Files{{"wrenpad.colors/", ""}}
                             : Files{{"wrenpad.colors@", "/proc/self/mem"}});
        QVERIFY(FormOuterTop->Colors.isEmpty());
        QCOMPARE(FormOuterTop->size(), QSize(24, 100));
        QCOMPARE(FormOuterTop->Color(), clRed);
        QTRY_COMPARE(program->errors.size(), 1);
        QVERIFY2(program->errors[0].contains("wrenpad.colors"), qPrintable(program->errors[0]));
    }

    void swatchesPaintTheColoursInOrder() {
        program = std::make_unique<ProgramFixture>();
        THusen* note = HusenList->Add();
        note->Form->setGeometry(100, 200, 150, 30);
        note->ShowNote();
        note->Form->FormMouseEnter();
        QImage strip = FormOuterTop->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(strip.size(), QSize(168, 24));
        // These are red, green, blue, the reverse of the order in TColor: entry 3, 0xFF8080, is
        // {128, 128, 255}. The button colour comes from the running palette because it depends on
        // the platform's style.
        QList<QColor> expected{{255, 128, 128},
                               {255, 255, 128},
                               {128, 255, 128},
                               {128, 128, 255},
                               {255, 128, 255},
                               {255, 255, 255},
                               QApplication::palette().color(QPalette::Button)};
        for (int i = 0; i < 7; ++i) {
            // The top left and bottom right pixels of each 24 by 24 square are checked, so a
            // border or a shift by one pixel would show.
            QCOMPARE(QColor(strip.pixel(i * 24, 0)), expected[i]);
            QCOMPARE(QColor(strip.pixel(i * 24 + 23, 23)), expected[i]);
        }
    }

    void clicks_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("color");
        // 47 is the last pixel of the second swatch (47 / 24 = 1). Positions outside the strip go
        // to the nearest end: -5 to entry 0, and 168, which would be entry 7, to entry 6.
        QTest::newRow("second swatch") << 47 << 0x80FFFF;
        QTest::newRow("left of the strip") << -5 << 0x8080FF;
        QTest::newRow("right of the last swatch") << 168 << int(clBtnFace);
    }
    void clicks() {
        QFETCH(int, x);
        QFETCH(int, color);
        program = std::make_unique<ProgramFixture>();
        THusen* note = HusenList->Add();
        note->Form->setGeometry(100, 200, 150, 30);
        note->ShowNote();
        note->Form->FormMouseEnter();
        ClickAtClientX(FormOuterTop, x);
        QCOMPARE(note->Form->Color(), color);
    }

    void twoClicksRecolourTwiceAndHideNothing() {
        program = std::make_unique<ProgramFixture>();
        THusen* note = HusenList->Add();
        note->Form->setGeometry(100, 200, 150, 30);
        note->ShowNote();
        note->Form->FormMouseEnter();
        // 30 / 24 = 1 picks 0x80FFFF, and 80 / 24 = 3 picks 0xFF8080 below.
        ClickAtClientX(FormOuterTop, 30);
        QCOMPARE(note->Form->Color(), 0x80FFFF);
        ClickAtClientX(FormOuterTop, 80);
        QCOMPARE(note->Form->Color(), 0xFF8080);
        QVERIFY(FormOuterTop->Visible());
        QVERIFY(FormOuterLeft->Visible());
        QVERIFY(FormMain->Timer1->Enabled());
        // The new colour is drawn at once.
        QImage shown = note->Form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(QColor(shown.pixel(140, 25)), QColor(128, 128, 255));
    }

    void brokenPaletteStripPicksTheFirstEntry() {
        program = std::make_unique<ProgramFixture>(Files{{"wrenpad.colors", "255\nbad\n"}});
        THusen* note = HusenList->Add();
        note->Form->setGeometry(100, 200, 150, 30);
        note->ShowNote();
        note->Form->FormMouseEnter();
        // The strip is still 24 pixels wide, so x = 20 falls on entry 0, the 255 read before the
        // bad line.
        ClickAtClientX(FormOuterTop, 20);
        QCOMPARE(note->Form->Color(), 255);
    }
};

QTEST_MAIN(TestPalette)
#include "test_palette.moc"

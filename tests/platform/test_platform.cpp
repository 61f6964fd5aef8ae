// The platform layer on its own: the application's forms and error reports,
// images, fonts, the timer, actions, stacking and file-name helpers.

#include "actions.h"
#include "application.h"
#include "bitmap.h"
#include "errorbox.h"
#include "errors.h"
#include "font.h"
#include "form.h"
#include "modal.h"
#include "sysutils.h"
#include "timer.h"
#include "windowstack.h"

#include <QMenu>
#include <QtTest>
#include <memory>
#include <optional>

namespace {
// The handlers of JournalForm and DerivedForm write here in the order they run, so one list shows
// the order across several forms. init() empties it before each test.
QStringList journal;

// Writes a line when its creation handler runs and another when its destruction handler runs, each
// with the form's serial number. The constructor only binds the handlers, which leaves a derived
// constructor time to put its own in their place.
class JournalForm : public TForm {
public:
    JournalForm() : TForm(QStringLiteral("JournalForm")) {
        OnCreate = [this] { journal << "create " + QString::number(number); };
        OnDestroy = [this] { journal << "destroy " + QString::number(number); };
    }
    // Counts on through the whole run, as init() does not set it back. The numbers 0, 1 and 2
    // expected by formsAreDestroyedLastCreatedFirst hold because no earlier test makes a
    // JournalForm; a new test that makes one belongs after it.
    inline static int count = 0;
    int number = count++;
};

// A derived form binds its own creation handler; the application runs that one.
class DerivedForm : public JournalForm {
public:
    DerivedForm() {
        // Runs after the base constructor, so this assignment replaces the handler bound there and
        // no "create" line is written. OnDestroy stays the base's.
        OnCreate = [] { journal << "derived create"; };
    }
};
} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
    QStringList boxes;

private slots:
    // Qt Test calls this once, before the first test. The application object made here serves all
    // of them, so a test that changes it has to put it back.
    void initTestCase() {
        new TApplication();
        // Each report arrives as "caption|text" in `boxes`, where a test can compare caption,
        // wording and number of reports at once.
        ErrorBox::SetRecorder(
            [this](const QString& caption, const QString& text) { boxes << caption + "|" + text; });
    }
    // Qt Test calls this before every test and again for every data row. Without it the second row
    // of errorsLeavingAHandlerAreReported would still find the report of the first.
    void init() {
        boxes.clear();
        journal.clear();
    }

    void formsAreDestroyedLastCreatedFirst() {
        JournalForm *a, *b, *c;
        // CreateForm takes the pointer by reference and fills it in; the variable's type tells it
        // which class to make.
        Application->CreateForm(a);
        Application->CreateForm(b);
        Application->CreateForm(c);
        // The first form created becomes the main form, and the later two do not take its place.
        QCOMPARE(Application->MainForm(), static_cast<TForm*>(a));
        Application->DestroyForms();
        QCOMPARE(journal, QStringList({"create 0", "create 1", "create 2", "destroy 2", "destroy 1",
                                       "destroy 0"}));
    }

    void theMostDerivedCreationHandlerRuns() {
        DerivedForm* form;
        Application->CreateForm(form);
        // Compared before DestroyForms, because the inherited OnDestroy adds a "destroy" line of
        // its own.
        QCOMPARE(journal, QStringList({"derived create"}));
        Application->DestroyForms();
    }

    void errorsLeavingAHandlerAreReported_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full stop appended") << "'x' is not a valid integer value"
                                            << "'x' is not a valid integer value.";
        QTest::newRow("already ends in a full stop") << "Done."
                                                     << "Done.";
        QTest::newRow("ends in a bracket") << "Cannot open (x)"
                                           << "Cannot open (x)";
    }
    void errorsLeavingAHandlerAreReported() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        bool after = false;
        // Dispatch has to catch what the handler throws, report it and return; otherwise the line
        // after it is never reached.
        Application->Dispatch([&] { throw EConvertError(message); });
        after = true;
        QVERIFY(after);
        // Exactly one report, under the application's title.
        QCOMPARE(boxes, QStringList({Application->Title() + "|" + shown}));
    }

    // A fixed frame keeps whatever size the program sets last, and only that
    // one: a later SetBounds is not held back by the earlier fixed size.
    void aFixedSizeFormTakesEachNewSizeAndOnlyThat() {
        TCreateParams fixed;
        fixed.Popup = false;
        fixed.FixedSize = true;
        TForm form(QStringLiteral("Fixed"), fixed);
        form.SetBounds(10, 20, 168, 73);
        QCOMPARE(form.minimumSize(), QSize(168, 73));
        QCOMPARE(form.maximumSize(), QSize(168, 73));
        // Qt holds a resize within the minimum and maximum size. With both still at 168 x 73 the
        // height would stay 73, so SetBounds has to move the limits along with the size.
        form.SetBounds(10, 20, 168, 274);
        QCOMPARE(QSize(form.Width(), form.Height()), QSize(168, 274));
        QCOMPARE(form.maximumSize(), QSize(168, 274));
        // The same in the other direction: here an old minimum of 274 would hold the height up.
        form.SetHeight(100);
        QCOMPARE(form.Height(), 100);

        // Default parameters lift the fixed size. QWIDGETSIZE_MAX is Qt's value for no upper
        // limit; with the old limits the form would stay at 168 x 100.
        form.SetCreateParams(TCreateParams{});
        form.SetBounds(0, 0, 400, 300);
        QCOMPARE(QSize(form.Width(), form.Height()), QSize(400, 300));
        QCOMPARE(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }

    // The program's whole icon goes on the windows of the taskbar; a note
    // carries its two smallest list sizes only, since the X server keeps the
    // icon of every note and the window manager reads it.
    void taskbarFormsCarryTheWholeIconOthersTheListSizes() {
        QIcon icon;
        for (int size : {16, 32, 256}) {
            QPixmap picture(size, size);
            picture.fill(Qt::red);
            icon.addPixmap(picture);
        }
        Application->SetIcon(icon);
        TCreateParams taskbar;
        taskbar.Popup = false;
        taskbar.OnTaskbar = true;
        TForm window(QStringLiteral("Window"), taskbar);
        TForm note(QStringLiteral("Note"));
        window.Show();
        note.Show();
        // Equal cache keys mean that the window shares the application's icon, rather than having
        // one built anew from its pictures.
        QCOMPARE(window.windowIcon().cacheKey(), Application->Icon().cacheKey());
        QCOMPARE(note.windowIcon().availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
        // Looks at a pixel too, since the right list of sizes alone would not show that the
        // pictures came along.
        QCOMPARE(note.windowIcon().pixmap(QSize(32, 32), 1.0).toImage().pixelColor(5, 5),
                 QColor(Qt::red));
        // The application outlives this test, so its icon is taken off again for the tests that
        // follow.
        Application->SetIcon(QIcon());
    }

    void titleIsTheExecutableNameUpToItsFirstDot() {
        // Depends on the name of the test executable: renaming the build target means changing
        // this string.
        QCOMPARE(Application->Title(), QString("test_platform"));
    }

    void bitmapSizes_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("refused");
        QTest::newRow("note size") << 178 << 33 << false;
        QTest::newRow("zero wide") << 0 << 33 << false;
        QTest::newRow("negative") << -4 << 10 << true;
        // Only 40000 pixels in all, so it is the length of the side that is refused. The next row
        // has sides half as long but 400 million pixels.
        QTest::newRow("side too long") << 40000 << 1 << true;
        QTest::newRow("too many pixels") << 20000 << 20000 << true;
    }
    void bitmapSizes() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, refused);
        TBitmap bitmap;
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(EOutOfResources, bitmap.SetSize(width, height));
            return;
        }
        bitmap.SetSize(width, height);
        QCOMPARE(bitmap.Width(), width == 0 ? 0 : width);
        // A side of zero is accepted and gives an empty bitmap; only negative or too large sizes
        // throw.
        QCOMPARE(bitmap.Empty(), width == 0 || height == 0);
    }

    void bitmapBytesAreBlueGreenRed() {
        TBitmap bitmap;
        bitmap.SetSize(4, 2);
        bitmap.Canvas().Brush.Color = 0x123456; // red 56, green 34, blue 12
        bitmap.Canvas().FillRect(0, 0, 4, 2);
        uint8_t* row = bitmap.ScanLine(1);
        QCOMPARE(row[0], uint8_t(0x12));
        QCOMPARE(row[1], uint8_t(0x34));
        QCOMPARE(row[2], uint8_t(0x56));
    }

    void canvasTextExtent() {
        TCanvas canvas;
        QCOMPARE(canvas.TextWidth(""), 0);
        QVERIFY(canvas.TextHeight("") > 0);
        // The height is that of a line and does not depend on the text, so even an empty string
        // has one, though its width is 0.
        QCOMPARE(canvas.TextHeight(""), canvas.TextHeight("Hello"));
        QVERIFY(canvas.TextWidth("Hello") > canvas.TextWidth("Hi"));
    }

    void fontSizeAndHeight_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("height");
        // The height is the size in pixels at 96 to the inch, rounded and made negative: 8 * 96 /
        // 72 = 10.67, so -11, and 32 points give 42.67, so -43. Size() has to lead back from the
        // rounded height to the same points.
        QTest::newRow("8 pt") << 8 << -11;
        QTest::newRow("32 pt") << 32 << -43;
        QTest::newRow("12 pt") << 12 << -16;
    }
    void fontSizeAndHeight() {
        QFETCH(int, points);
        QFETCH(int, height);
        TFont font;
        font.SetSize(points);
        QCOMPARE(font.Height, height);
        QCOMPARE(font.Size(), points);
        QCOMPARE(font.ToQFont().pixelSize(), -height);
    }

    void enablingARunningTimerKeepsItsPeriod() {
        TTimer timer;
        int ticks = 0;
        timer.OnTimer = [&] { ++ticks; };
        timer.SetInterval(200);
        timer.SetEnabled(true);
        QElapsedTimer clock;
        clock.start();
        // Enabling again and again must not push the tick back.
        while (ticks == 0 && clock.elapsed() < 2000) {
            // About ten of these calls fall within one period of 200 ms. If each restarted the
            // timer, it would never fire and the loop would run out after two seconds with no
            // tick.
            timer.SetEnabled(true);
            QTest::qWait(20);
        }
        // The loop ends at most one 20 ms wait after the first tick, well before a second is due.
        QCOMPARE(ticks, 1);
        timer.SetEnabled(false);
        QVERIFY(!timer.Enabled());
    }

    void autoCheckInvertsBeforeTheHandler() {
        TAction action("ActionLock", "Lock", nullptr);
        action.SetAutoCheck(true);
        QList<bool> seen;
        action.OnExecute = [&] { seen << action.Checked(); };
        action.Item()->trigger();
        action.Item()->trigger();
        // The action starts unchecked, so the handler sees true at the first trigger and false at
        // the second: the state has changed by the time it runs.
        QCOMPARE(seen, QList<bool>({true, false}));
        QVERIFY(!action.Item()->isChecked());
        action.SetChecked(true);
        QVERIFY(action.Item()->isChecked());
    }

    void stackingRecord() {
        TForm a("A"), b("B"), top("Top");
        SetWindowPos(&top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetWindowPos(&a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The order runs from the bottom of the stack to the top, so a smaller index means further
        // down.
        QList<TForm*> order = WindowStack::Order();
        // An ordinary window brought to the front stays below the top-most band.
        QVERIFY(order.indexOf(&a) < order.indexOf(&top));
        QVERIFY(order.indexOf(&b) < order.indexOf(&a));
        SetWindowPos(&a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        QCOMPARE(WindowStack::Order().first(), &a);
        // Moves the form only: SWP_NOSIZE makes the two zeros after the position count for
        // nothing, and SWP_NOZORDER leaves the stack alone.
        SetWindowPos(&b, ZOrder::Unchanged, 37, -17, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        QCOMPARE(b.pos(), QPoint(37, -17));
    }

    void aBatchShowsItsFormsWhenItEnds() {
        TForm a("A"), b("B"), hidden("Hidden");
        int shows = 0;
        a.OnShow = [&] { ++shows; };
        {
            WindowStack::Batch outer;
            {
                WindowStack::Batch inner;
                a.Show();
                a.Show(); // already due to be shown: no second OnShow
                hidden.Show();
                hidden.Hide();
                b.Show();
                SetWindowPos(&b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            }
            // The record and Visible change at once; the windows wait for the outer batch.
            QCOMPARE(WindowStack::Order().first(), &b);
            // Visible() is what the program asked for, isVisible() what Qt has on screen; within a
            // batch the two differ.
            QVERIFY(a.Visible() && b.Visible() && !hidden.Visible());
            QVERIFY(!a.isVisible() && !b.isVisible());
            // OnShow has already run inside the batch, without waiting for the window to appear.
            QCOMPARE(shows, 1);
        }
        QVERIFY(a.isVisible() && b.isVisible());
        QVERIFY(!hidden.isVisible() && !hidden.Visible());
        // Showing the windows must not raise them: b was shown last but had been sent to the
        // bottom since.
        QCOMPARE(WindowStack::Order().first(), &b);
    }

    // A window that appears by itself (ShowInBackground) comes up at the
    // bottom, and a pop-up style one leaves an open menu open, in a batch or
    // not; a dialog that the user opens closes it, as menus do.
    void aWindowShownInTheBackgroundLeavesTheMenuOpen_data() {
        QTest::addColumn<bool>("inBatch");
        QTest::newRow("at once") << false;
        QTest::newRow("in a batch") << true;
    }
    void aWindowShownInTheBackgroundLeavesTheMenuOpen() {
        QFETCH(bool, inBatch);
        TForm shown("Shown"), arrived("Arrived");
        TCreateParams dialogStyle;
        dialogStyle.Popup = false;
        dialogStyle.DialogFrame = true;
        TForm dialog("Dialog", dialogStyle);
        shown.Show();
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        // popup() returns at once, where exec() would wait for the menu to close.
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitFor([&] { return menu.isVisible(); }));
        {
            // The optional lets one block serve both rows. When filled, the batch ends with the
            // block, and the window appears there.
            std::optional<WindowStack::Batch> batch;
            if (inBatch)
                batch.emplace();
            arrived.ShowInBackground();
        }
        QVERIFY(arrived.isVisible());
        QVERIFY(menu.isVisible());
        QCOMPARE(QApplication::activePopupWidget(), &menu);
        const QList<TForm*> order = WindowStack::Order();
        QVERIFY(order.indexOf(&arrived) < order.indexOf(&shown));
        // Already on view, it stays where it is in the stack.
        SetWindowPos(&arrived, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        arrived.ShowInBackground();
        // Arrived was raised above Shown just before; going to the bottom again would put it
        // below.
        QCOMPARE(WindowStack::Order().indexOf(&arrived), WindowStack::Order().indexOf(&shown) + 1);
        dialog.Show();
        QVERIFY(!menu.isVisible());
        // Its kind is the form's own again: a later show by the user is a
        // window's.
        QCOMPARE(arrived.windowType(), Qt::Window);
    }

    void aFormDestroyedInABatchIsLeftOut() {
        TForm kept("Kept");
        {
            WindowStack::Batch batch;
            // Declared after the batch and so destroyed before it: when the batch shows its forms,
            // this one is already gone, and both its show and its restacking must have been
            // dropped.
            auto gone = std::make_unique<TForm>("Gone");
            gone->Show();
            kept.Show();
            SetWindowPos(gone.get(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        QVERIFY(kept.isVisible());
        QVERIFY(!WindowStack::Order().contains(nullptr));
    }

    void showModalRefusesAVisibleForm() {
        TForm form("Dialog");
        form.Show();
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, ShowModal(&form));
        form.Hide();
        // The answer has to be set beforehand, as ShowModal returns only once the form has been
        // answered.
        ModalSeam::AnswerNext([](TForm* f) { f->SetModalResult(mrOk); });
        QCOMPARE(ShowModal(&form), int(mrOk));
        QVERIFY(!form.Visible());
        ModalSeam::AnswerNext([](TForm* f) { f->Hide(); });
        // Hiding the form without a result counts as cancel, and the mrOk of the run before does
        // not carry over.
        QCOMPARE(ShowModal(&form), int(mrCancel));
    }

    void fileNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/opt/app/wrenpad"
                               << "/opt/app/wrenpad.ini"
                               << "/opt/app/";
        QTest::newRow("with extension") << "/opt/app/wrenpad.exe"
                                        << "/opt/app/wrenpad.ini"
                                        << "/opt/app/";
        // Only a dot after the last slash starts an extension; taking the last dot in the whole
        // path would give "/opt/a.ini".
        QTest::newRow("dot in a folder") << "/opt/a.b/wrenpad"
                                         << "/opt/a.b/wrenpad.ini"
                                         << "/opt/a.b/";
    }
    void fileNames() {
        QFETCH(QString, path);
        QFETCH(QString, ini);
        QFETCH(QString, folder);
        QCOMPARE(ChangeFileExt(path, ".ini"), ini);
        QCOMPARE(ExtractFilePath(path), folder);
    }
};

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"

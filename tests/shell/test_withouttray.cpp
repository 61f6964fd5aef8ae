// A desktop without a notification area: after a short wait the main form
// shows as the program's window, with the tray menu behind a button; one that
// comes up during the wait leaves the program in the tray; one that comes up
// later takes the window when it is closed; Settings from the window runs the
// dialog as designed and brings the window back.

#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "modal.h"
#include "programfixture.h"
#include "questionbox.h"
#include "screen.h"
#include "trayicon.h"

#include <QtTest>
#include <memory>

namespace {
// Everything of the Settings dialog that the window does not show.
QList<QWidget*> DialogControls() {
    return {FormMain->Bevel1,
            FormMain->edHusenSpace,
            FormMain->edHusenSpace->EditLabel(),
            FormMain->edBorderWidth,
            FormMain->edBorderWidth->EditLabel(),
            FormMain->chkEnableGrid,
            FormMain->edGridSize,
            FormMain->edGridSize->EditLabel(),
            FormMain->btnOk,
            FormMain->Button2,
            FormMain->chkStartAtLogin,
            FormMain->chkAllWorkspaces,
            FormMain->chkAlwaysOnTop};
}

QStringList VisibleDialogControls() {
    QStringList shown;
    for (QWidget* control : DialogControls())
        if (control->isVisible())
            shown << control->objectName();
    return shown;
}
} // namespace

class TestWithoutTray : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    void StartWithoutTray() {
        program = std::make_unique<ProgramFixture>(QList<QPair<QString, QByteArray>>{},
                                                   ProgramFixture::WithoutTray);
    }
    // The wait is over with no notification area.
    void StartAsWindow() {
        StartWithoutTray();
        FormMain->TimerTrayTimer();
        QVERIFY(FormMain->ShownAsWindow);
    }

private slots:
    void cleanup() {
        program.reset();
        Screen::SetAreasForTesting(std::nullopt);
    }

    void withATrayTheProgramStaysThere() {
        program = std::make_unique<ProgramFixture>();
        QVERIFY(!FormMain->TimerTray->Enabled());
        QVERIFY(!FormMain->Visible());
        QVERIFY(!FormMain->ShownAsWindow);
    }

    void withoutATrayTheWindowComesAfterTheWait() {
        StartWithoutTray();
        QVERIFY(FormMain->TimerTray->Enabled());
        QCOMPARE(FormMain->TimerTray->Interval(), 3000);
        QVERIFY(!FormMain->Visible());
        QTRY_VERIFY_WITH_TIMEOUT(FormMain->Visible(), 10000);
        QVERIFY(FormMain->ShownAsWindow);
        QVERIFY(!FormMain->TimerTray->Enabled());
        QVERIFY(program->errors.isEmpty());
    }

    void theWindowsDesign() {
        StartAsWindow();
        QCOMPARE(FormMain->Caption(), QString("Wrenpad"));
        QCOMPARE(FormMain->windowType(), Qt::Window);
        QVERIFY(FormMain->CreateParams().OnTaskbar);
        // The way in: on every workspace.
        QCOMPARE(FormMain->Workspaces(), TWorkspaces::Every);
        QCOMPARE(FormMain->size(), QSize(280, 107));
        QVERIFY(FormMain->Image1->isVisible());
        QVERIFY(FormMain->txtVer->isVisible());
        QCOMPARE(FormMain->txtVer->Caption(), QString("Wrenpad Ver0.08"));
        // One line says why the window is there; it wraps to fit.
        QVERIFY(FormMain->txtNoTray->Visible());
        QCOMPARE(FormMain->txtNoTray->Caption(),
                 QString("No notification area was found; this window stands in for the tray "
                         "icon"));
        QCOMPARE(FormMain->txtNoTray->geometry(), QRect(8, 38, 264, 30));
        QVERIFY(FormMain->txtNoTray->heightForWidth(264) <= 30);
        QVERIFY(FormMain->btnMenu->Visible());
        QCOMPARE(FormMain->btnMenu->geometry(), QRect(8, 74, 75, 25));
        QCOMPARE(FormMain->btnMenu->Caption(), QString("&Menu"));
        QCOMPARE(VisibleDialogControls(), QStringList());
    }

    // The window opens in a corner of the usable area, the first of top
    // right, bottom right, bottom left and top left that no note is in.
    void theWindowOpensInACornerClearOfTheNotes_data() {
        QTest::addColumn<QList<QRect>>("notes");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("bottom");
        QTest::newRow("no notes: top right") << QList<QRect>{} << true << false;
        QTest::newRow("a note at the top right: bottom right")
            << QList<QRect>{{800, 40, 178, 33}} << true << true;
        QTest::newRow("notes at both right corners: bottom left")
            << QList<QRect>{{800, 40, 178, 33}, {846, 700, 178, 33}} << false << true;
    }
    void theWindowOpensInACornerClearOfTheNotes() {
        QFETCH(QList<QRect>, notes);
        QFETCH(bool, right);
        QFETCH(bool, bottom);
        Screen::SetAreasForTesting(QList<QRect>{{0, 24, 1024, 744}},
                                   QList<QRect>{{0, 0, 1024, 768}});
        StartWithoutTray();
        for (const QRect& bounds : notes) {
            THusen* note = HusenList->Add();
            note->Form->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
            note->ShowNote();
        }
        // A hidden note does not count.
        THusen* hidden = HusenList->Add();
        hidden->Form->SetBounds(720, 32, 280, 107);
        FormMain->TimerTrayTimer();
        Screen::SetAreasForTesting(std::nullopt);
        // Inside the usable area, near that corner (8 pixels and the frame
        // away from its edges), over no note.
        const QRect window(FormMain->pos(), FormMain->size());
        QVERIFY(QRect(0, 24, 1024, 744).contains(window));
        const int fromSide = right ? 1024 - (window.right() + 1) : window.left();
        const int fromEnd = bottom ? 768 - (window.bottom() + 1) : window.top() - 24;
        QVERIFY2(fromSide >= 8 && fromSide <= 24, qPrintable(QString::number(fromSide)));
        QVERIFY2(fromEnd >= 8 && fromEnd <= 48, qPrintable(QString::number(fromEnd)));
        for (const QRect& note : notes)
            QVERIFY(!window.intersects(note));
    }

    // Closing the window while there is no tray would leave the program out
    // of reach: it asks first, and Cancel keeps it running.
    void closingTheWindowAsksFirst() {
        StartAsWindow();
        QString asked;
        ModalSeam::AnswerNext([&](TForm* form) {
            asked = form->findChild<TStaticText*>()->Caption();
            QCOMPARE(form->Name(), QString(QuestionFormName));
            QVERIFY(form->IsModal());
            form->SetModalResult(mrCancel);
        });
        FormMain->close();
        QVERIFY2(asked.startsWith("Closing this window ends Wrenpad"), qPrintable(asked));
        QVERIFY(!Application->Terminated());
        QVERIFY(FormMain->Visible());
        QVERIFY(FormMain->ShownAsWindow);
        QVERIFY(program->errors.isEmpty());
    }

    void theMenuButtonOpensTheTrayMenu() {
        StartAsWindow();
        QCOMPARE(FormMain->btnMenu->DropDownMenu(), static_cast<QMenu*>(FormMain->PopupMenu1));
        // The button runs the menu in a loop of its own: look from inside it.
        QWidget* opened = nullptr;
        QTimer::singleShot(0, [&] {
            opened = QApplication::activePopupWidget();
            if (opened)
                opened->close();
        });
        QTest::mouseClick(FormMain->btnMenu, Qt::LeftButton);
        QCOMPARE(opened, static_cast<QWidget*>(FormMain->PopupMenu1));
    }

    void aTrayDuringTheWaitEndsIt() {
        StartWithoutTray();
        // As a notification area announces itself.
        TraySeam::SetAvailable(true);
        QVERIFY(!FormMain->TimerTray->Enabled());
        QVERIFY(!FormMain->Visible());
        QVERIFY(!FormMain->ShownAsWindow);
    }

    void aTrayJustBeforeTheEndOfTheWaitIsFoundToo() {
        StartWithoutTray();
        TraySeam::SetAvailable(true);
        FormMain->TimerTrayTimer();
        QVERIFY(!FormMain->Visible());
        QVERIFY(!FormMain->ShownAsWindow);
    }

    void closingWithATrayHidesTheWindowThere() {
        StartAsWindow();
        TraySeam::SetAvailable(true);
        FormMain->close();
        QVERIFY(!FormMain->Visible());
        QVERIFY(!FormMain->ShownAsWindow);
        QVERIFY(!Application->Terminated());
        // The form is the plain Settings dialog again.
        QRect bounds;
        QString caption;
        ModalSeam::AnswerNext([&](TForm* form) {
            bounds = QRect(form->pos(), form->size());
            caption = form->Caption();
            form->SetModalResult(mrCancel);
        });
        FormMain->ActionSettings->Execute();
        QCOMPARE(caption, QString("Settings"));
        QCOMPARE(bounds, QRect(0, 0, 168, 344));
        QVERIFY(!FormMain->Visible());
    }

    void settingsFromTheWindow_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("husenSpace");
        QTest::newRow("ok applies") << int(mrOk) << 9;
        QTest::newRow("cancel applies nothing") << int(mrCancel) << 5;
    }
    void settingsFromTheWindow() {
        QFETCH(int, answer);
        QFETCH(int, husenSpace);
        StartAsWindow();
        FormMain->SetBounds(300, 200, 280, 107);
        bool windowShown = true;
        QString caption;
        QRect bounds;
        QStringList controls;
        bool menuButton = true;
        bool reasonShown = true;
        Qt::WindowType type = Qt::Window;
        TWorkspaces dialogWorkspaces = TWorkspaces::Every;
        ModalSeam::AnswerNext([&](TForm* form) {
            windowShown = FormMain->ShownAsWindow && FormMain->Visible() && !form->IsModal();
            dialogWorkspaces = form->Workspaces();
            caption = form->Caption();
            bounds = QRect(form->pos(), form->size());
            controls = VisibleDialogControls();
            menuButton = FormMain->btnMenu->Visible();
            reasonShown = FormMain->txtNoTray->Visible();
            type = form->windowType();
            FormMain->edHusenSpace->SetText("9");
            form->SetModalResult(answer);
        });
        FormMain->ActionSettings->Execute();
        // The dialog as designed...
        QVERIFY(!windowShown);
        QCOMPARE(caption, QString("Settings"));
        QCOMPARE(bounds, QRect(0, 0, 168, 344));
        QCOMPARE(type, Qt::Dialog);
        QCOMPARE(dialogWorkspaces, TWorkspaces::InView);
        QCOMPARE(controls.size(), DialogControls().size());
        QVERIFY(!menuButton);
        QVERIFY(!reasonShown);
        // ...then the window again, where it was.
        QVERIFY(FormMain->Visible());
        QVERIFY(FormMain->ShownAsWindow);
        QCOMPARE(FormMain->Caption(), QString("Wrenpad"));
        QCOMPARE(FormMain->Workspaces(), TWorkspaces::Every);
        QCOMPARE(QRect(FormMain->pos(), FormMain->size()), QRect(300, 200, 280, 107));
        QVERIFY(FormMain->btnMenu->Visible());
        QCOMPARE(VisibleDialogControls(), QStringList());
        QCOMPARE(HusenList->HusenSpace, husenSpace);
    }

    void settingsWhileItsDialogIsOpenFromTheWindowIsRefused() {
        StartAsWindow();
        QStringList errorsInside;
        ModalSeam::AnswerNext([&](TForm* form) {
            FormMain->ActionSettings->Execute();
            errorsInside = program->errors;
            form->SetModalResult(mrCancel);
        });
        FormMain->ActionSettings->Execute();
        QCOMPARE(errorsInside.size(), 1);
        QVERIFY(FormMain->Visible());
        QCOMPARE(FormMain->Caption(), QString("Wrenpad"));
    }
};

QTEST_MAIN(TestWithoutTray)
#include "test_withouttray.moc"

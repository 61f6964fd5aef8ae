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
            FormMain->chkStartAtLogin};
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
    void cleanup() { program.reset(); }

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
        QCOMPARE(FormMain->size(), QSize(168, 73));
        QVERIFY(FormMain->Image1->isVisible());
        QVERIFY(FormMain->txtVer->isVisible());
        QCOMPARE(FormMain->txtVer->Caption(), QString("Wrenpad Ver0.08"));
        QVERIFY(FormMain->btnMenu->Visible());
        QCOMPARE(FormMain->btnMenu->geometry(), QRect(8, 40, 75, 25));
        QCOMPARE(FormMain->btnMenu->Caption(), QString("&Menu"));
        QCOMPARE(VisibleDialogControls(), QStringList());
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
        QCOMPARE(bounds, QRect(0, 0, 168, 274));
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
        FormMain->SetBounds(300, 200, 168, 73);
        bool windowShown = true;
        QString caption;
        QRect bounds;
        QStringList controls;
        bool menuButton = true;
        Qt::WindowType type = Qt::Window;
        ModalSeam::AnswerNext([&](TForm* form) {
            windowShown = FormMain->ShownAsWindow && FormMain->Visible() && !form->IsModal();
            caption = form->Caption();
            bounds = QRect(form->pos(), form->size());
            controls = VisibleDialogControls();
            menuButton = FormMain->btnMenu->Visible();
            type = form->windowType();
            FormMain->edHusenSpace->SetText("9");
            form->SetModalResult(answer);
        });
        FormMain->ActionSettings->Execute();
        // The dialog as designed...
        QVERIFY(!windowShown);
        QCOMPARE(caption, QString("Settings"));
        QCOMPARE(bounds, QRect(0, 0, 168, 274));
        QCOMPARE(type, Qt::Dialog);
        QCOMPARE(controls.size(), DialogControls().size());
        QVERIFY(!menuButton);
        // ...then the window again, where it was.
        QVERIFY(FormMain->Visible());
        QVERIFY(FormMain->ShownAsWindow);
        QCOMPARE(FormMain->Caption(), QString("Wrenpad"));
        QCOMPARE(QRect(FormMain->pos(), FormMain->size()), QRect(300, 200, 168, 73));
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

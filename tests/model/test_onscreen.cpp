// Notes brought back within reach: at start, when the screens change, and when
// hidden or deleted notes come back. The screens are stand-ins given through
// the platform's seam (the offscreen platform has one fixed screen).

#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "inifile.h"
#include "programfixture.h"
#include "screen.h"

#include <QtTest>
#include <memory>

namespace {
const QRect Wide(0, 0, 1600, 1200);
const QRect Narrow(0, 0, 1024, 768);

// A data file section for a plain note at (x, y), 178 by 33.
QByteArray Section(int n, int x, int y) {
    return QStringLiteral("[%1]\nx=%2\ny=%3\nw=178\nh=33\ntext=note %1\n")
        .arg(n)
        .arg(x)
        .arg(y)
        .toUtf8();
}

void ScreensBecome(const QList<QRect>& areas) {
    Screen::SetAreasForTesting(areas);
    // The change is handled once the event loop is reached.
    QCoreApplication::processEvents();
}
} // namespace

class TestOnScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;
    int changes = 0;

    void Start(const QList<QRect>& areas, const QByteArray& data) {
        Screen::SetAreasForTesting(areas);
        program =
            std::make_unique<ProgramFixture>(QList<QPair<QString, QByteArray>>{{"data.txt", data}});
        changes = 0;
        HusenList->OnChanged = [this] { ++changes; };
    }
    QPoint At(int i) const { return HusenList->GetNote(i)->Form->pos(); }

private slots:
    void cleanup() {
        program.reset();
        Screen::SetAreasForTesting(std::nullopt);
    }

    // A note stored on a monitor that is gone comes up wholly on the screen,
    // and that place is saved; a note the screen shows 16 pixels of stays put.
    void atStart() {
        Start({Narrow}, Section(0, 2500, 300) + Section(1, 1008, 100) + Section(2, 1009, 200));
        QCOMPARE(At(0), QPoint(846, 300));
        QCOMPARE(At(1), QPoint(1008, 100));
        QCOMPARE(At(2), QPoint(846, 200));
        program->Exit();
        TIniFile ini(program->Path("data.txt"));
        QCOMPARE(ini.ReadInteger("0", "x", -1), 846);
        QCOMPARE(ini.ReadInteger("0", "y", -1), 300);
        QCOMPARE(ini.ReadInteger("1", "x", -1), 1008);
    }

    void whenTheScreensChange() {
        Start({Wide}, Section(0, 1400, 1000) + Section(1, 300, 300));
        QCOMPARE(At(0), QPoint(1400, 1000));

        // Smaller: the note out of sight comes back, once reported as a change.
        ScreensBecome({Narrow});
        QCOMPARE(At(0), QPoint(846, 735));
        QCOMPARE(At(1), QPoint(300, 300));
        QCOMPARE(changes, 1);

        // A second monitor: every note is in sight already.
        ScreensBecome({Narrow, QRect(1024, 0, 1280, 1024)});
        QCOMPARE(At(0), QPoint(846, 735));
        QCOMPARE(changes, 1);
    }

    // Notes away while the screens changed come back within reach.
    void hiddenAndDeletedNotesWhenTheyComeBack_data() {
        QTest::addColumn<QString>("away");
        QTest::newRow("hidden by HideAll, back by ShowAll") << "hidden";
        QTest::newRow("deleted, back by Undelete") << "deleted";
    }
    void hiddenAndDeletedNotesWhenTheyComeBack() {
        QFETCH(QString, away);
        Start({Wide}, Section(0, 1400, 1000) + Section(1, 300, 300));
        if (away == "hidden")
            FormMain->ActionHideAll->Execute();
        else
            HusenList->DeleteById(0);
        ScreensBecome({Narrow});
        if (away == "hidden")
            FormMain->ActionShowAll->Execute();
        else
            FormMain->ActionUndo->Execute();
        QVERIFY(HusenList->GetNote(0)->Form->Visible());
        QCOMPARE(At(0), QPoint(846, 735));
        QCOMPARE(At(1), QPoint(300, 300));
        QVERIFY(changes > 0);
    }
};

QTEST_MAIN(TestOnScreen)
#include "test_onscreen.moc"

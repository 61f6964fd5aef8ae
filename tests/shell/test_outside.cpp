// Another program changes the files while the program runs (the test plays
// it: a sync service replacing a file, an editor rewriting it in place): the
// whole program, with its file watch, saving thread and note windows, shows
// the change, keeps what was made here, and never overwrites either.

#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "inifile.h"
#include "memoouter.h"
#include "modal.h"
#include "permissionoverride.h"
#include "programfixture.h"
#include "windowstack.h"

#include <QDir>
#include <QMenu>
#include <QtTest>
#include <functional>
#include <memory>

using Files = QList<QPair<QString, QByteArray>>;

namespace {

QByteArray Section(int n, const QString& id, const QString& text, int x, int color = 0xFFFFFF) {
    QString section = QString("[%1]\r\nx=%2\r\ny=100\r\nw=178\r\nh=33\r\ncolor=%3\r\nalpha=255\r\n"
                              "fontsize=8\r\nfontname=Tahoma\r\ntext=%4\r\naa=0\r\n")
                          .arg(n)
                          .arg(x)
                          .arg(color)
                          .arg(text);
    if (!id.isEmpty())
        section += QString("id=%1\r\n").arg(id);
    return section.toUtf8();
}

const QByteArray ThreeNotes =
    Section(0, "aaaa", "A", 100) + Section(1, "bbbb", "B", 300) + Section(2, "cccc", "C", 500);

} // namespace

class TestOutside : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;
    int stored = 0;

    void Start(const Files& files) {
        program.reset();
        program = std::make_unique<ProgramFixture>(files);
        stored = 0;
        FormMain->AutoSave->OnStored = [this](const QStringList&) { ++stored; };
    }
    bool WaitForStore() {
        const int before = stored;
        return QTest::qWaitFor([&] { return stored > before; }, 20000);
    }
    // Writes a file as another program would: whole into a temporary file
    // that then replaces it, or over the old content in place.
    enum class How { Replace, InPlace };
    void WriteOutside(const QString& name, const QByteArray& bytes, How how = How::Replace) {
        const QString target = program->Path(name);
        QFile file(how == How::Replace ? target + ".sync-tmp" : target);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        if (how == How::Replace)
            QVERIFY(::rename(QFile::encodeName(file.fileName()), QFile::encodeName(target)) == 0);
    }
    THusen* ById(const QString& id) {
        for (int i = 0; i < HusenList->Count(); ++i)
            if (HusenList->GetNote(i)->NoteId == id)
                return HusenList->GetNote(i);
        return nullptr;
    }
    QString Text(const QString& id) {
        THusen* note = ById(id);
        return note ? note->Form->Lines.join('|') : QString("<none>");
    }
    TIniFile Data() { return TIniFile(program->Path("data.txt")); }
    // Waits until `shown` holds and the windows that the change touched are
    // drawn: many are drawn over several turns of the event loop.
    bool WaitShown(const std::function<bool()>& shown) {
        return QTest::qWaitFor([&] { return shown() && FormMain->MergedNotesToDraw() == 0; },
                               20000);
    }

private slots:
    void cleanup() { program.reset(); }

    // Changed notes change in their own windows, without restacking; a new
    // note appears; a removed one goes onto the undelete stack. The file is
    // not written back: it already says what the notes say.
    void anOutsideChangeIsShown_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("file replaced") << false;
        QTest::newRow("file rewritten in place") << true;
    }
    void anOutsideChangeIsShown() {
        QFETCH(bool, inPlace);
        Start({{"data.txt", ThreeNotes}});
        QCOMPARE(HusenList->Count(), 3);
        TFormHusen* a = ById("aaaa")->Form;
        TFormHusen* b = ById("bbbb")->Form;
        const QList<TForm*> stackBefore = WindowStack::Order();

        QByteArray changed = Section(0, "aaaa", "A", 100) +
                             Section(1, "bbbb", "B<br>edited there", 340, 0x00FF00) +
                             Section(2, "dddd", "D, new there", 700);
        // B's size changed there with its text: that size stays (a text
        // changed alone would fit the note here, and the fit be saved).
        changed.replace("[1]\r\nx=340\r\ny=100\r\nw=178\r\nh=33\r\ncolor=65280\r\nalpha=255\r\n"
                        "fontsize=8",
                        "[1]\r\nx=340\r\ny=100\r\nw=200\r\nh=45\r\ncolor=65280\r\nalpha=128\r\n"
                        "fontsize=12");
        WriteOutside("data.txt", changed, inPlace ? How::InPlace : How::Replace);

        QVERIFY(WaitShown([&] { return Text("dddd") == "D, new there"; }));
        QCOMPARE(ById("aaaa")->Form, a);
        QCOMPARE(ById("bbbb")->Form, b);
        QCOMPARE(b->Lines, QStringList({"B", "edited there"}));
        QCOMPARE(b->Left(), 340);
        QCOMPARE(b->size(), QSize(200, 45));
        QCOMPARE(b->Color(), 0x00FF00);
        QCOMPARE(b->AlphaBlendValue(), 128);
        QCOMPARE(b->Font().Size(), 12);
        QVERIFY(a->Visible() && b->Visible() && ById("dddd")->Form->Visible());
        // A and B keep their places in the stack; the new note comes up at
        // the bottom, below every window the user may be working in.
        QList<TForm*> stackAfter = WindowStack::Order();
        QList<TForm*> kept;
        for (TForm* form : stackAfter)
            if (form == a || form == b)
                kept << form;
        QList<TForm*> keptBefore;
        for (TForm* form : stackBefore)
            if (form == a || form == b)
                keptBefore << form;
        QCOMPARE(kept, keptBefore);
        QVERIFY(stackAfter.indexOf(ById("dddd")->Form) < stackAfter.indexOf(a));
        QVERIFY(stackAfter.indexOf(ById("dddd")->Form) < stackAfter.indexOf(b));

        // C is deleted, as if here, and comes back with Undelete.
        THusen* c = ById("cccc");
        QVERIFY(c && c->Deleted && !c->Form->Visible());
        QCOMPARE(HusenList->Trash.size(), size_t(1));
        QCOMPARE(program->Read("data.txt"), changed);
        FormMain->ActionUndo->Execute();
        QVERIFY(c->Form->Visible());
        // The store of the trash that the merge asked for may land first.
        QTRY_COMPARE_WITH_TIMEOUT(NoteSections(Data()), QStringList({"0", "1", "2", "3"}), 20000);
        QCOMPARE(Data().ReadString("1", "text", ""), QString("B<br>edited there"));
        QVERIFY(program->errors.isEmpty());
    }

    // A note whose text another program changed and whose size it left is
    // fitted to the new text here, and that size is saved; a size changed
    // there stays (the stored size is the user's), and so does the size of a
    // note only moved there. A new margin from there fits every note.
    void anOutsideChangeFitsTheNoteToItsText_data() {
        QTest::addColumn<QByteArray>("theirs");
        QTest::addColumn<QString>("fitted"); // the ids of the notes fitted here
        QTest::newRow("a longer text, the size left")
            << QByteArray(Section(0, "aaaa", "CHANGED-on-laptop-while-this-one-was-asleep", 100) +
                          Section(1, "bbbb", "B", 300) + Section(2, "cccc", "C", 500))
            << "aaaa";
        QTest::newRow("a text and a size changed there: that size")
            << QByteArray(Section(0, "aaaa", "A", 100) +
                          QByteArray(Section(1, "bbbb", "B, edited there", 300))
                              .replace("w=178\r\nh=33", "w=250\r\nh=60") +
                          Section(2, "cccc", "C", 500))
            << "";
        QTest::newRow("moved there, the text as it was: the size as it was")
            << QByteArray(Section(0, "aaaa", "A", 150) + Section(1, "bbbb", "B", 300) +
                          Section(2, "cccc", "C", 500))
            << "";
    }
    void anOutsideChangeFitsTheNoteToItsText() {
        QFETCH(QByteArray, theirs);
        QFETCH(QString, fitted);
        Start({{"data.txt", ThreeNotes}});
        const TIniFile mine(QString(), theirs);
        WriteOutside("data.txt", theirs);
        QVERIFY(WaitShown([&] {
            for (int n = 0; n < 3; ++n) {
                const QString id = mine.ReadString(QString::number(n), "id", "");
                if (Text(id) != mine.ReadString(QString::number(n), "text", "") ||
                    ById(id)->Form->Left() != mine.ReadInteger(QString::number(n), "x", -1))
                    return false;
            }
            return true;
        }));
        for (int n = 0; n < 3; ++n) {
            const QString section = QString::number(n);
            const QString id = mine.ReadString(section, "id", "");
            TFormHusen* form = ById(id)->Form;
            const QSize shown = form->size();
            if (id == fitted) {
                form->FitToText();
                QCOMPARE(shown, form->size());
                QVERIFY(shown.width() > 178);
                QVERIFY(QTest::qWaitFor(
                    [&] { return Data().ReadInteger(section, "w", -1) == shown.width(); }, 20000));
                QCOMPARE(Data().ReadInteger(section, "h", -1), shown.height());
            } else {
                QCOMPARE(shown, QSize(mine.ReadInteger(section, "w", -1),
                                      mine.ReadInteger(section, "h", -1)));
            }
        }
        QVERIFY(program->errors.isEmpty());
    }

    void aMarginFromOutsideFitsEveryNote() {
        Start({{"data.txt", ThreeNotes}});
        HusenList->GetNote(2)->Form->Hide();
        WriteOutside("wrenpad.ini", "[Settings]\r\nHusenSpace=30\r\n");
        QVERIFY(QTest::qWaitFor([] { return HusenList->HusenSpace == 30; }, 20000));
        for (int i = 0; i < 3; ++i) {
            TFormHusen* form = HusenList->GetNote(i)->Form;
            // The text and 30 on every side: taller than the stored 33.
            QVERIFY2(form->Height() > 13 + 2 * 30 - 1, qPrintable(QString::number(form->Height())));
            const QSize shown = form->size();
            form->FitToText();
            QCOMPARE(shown, form->size());
        }
        // Saved so.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return Data().ReadInteger("0", "h", -1) == HusenList->GetNote(0)->Form->Height();
            },
            20000));
    }

    // The program's own saves wake the watch too, and are recognised: no
    // look at the files follows them.
    void ownSavesAreNotOutsideChanges() {
        Start({{"data.txt", ThreeNotes}});
        HusenList->SelectById(ById("aaaa")->Form->Id);
        HusenList->SetCurrentColor(0x123456);
        QVERIFY(WaitForStore());
        QTest::qWait(1000);
        QCOMPARE(stored, 1);
        QCOMPARE(Text("aaaa"), QString("A"));
    }

    // Settings key by key, the lock, and the palette, read again.
    void settingsAndPaletteFromOutside() {
        Start({{"data.txt", ThreeNotes}});
        WriteOutside("wrenpad.ini",
                     "[Settings]\r\nHusenSpace=9\r\nBorderWidth=5\r\nEnableGrid=0\r\n"
                     "GridSize=25\r\nLock=1\r\nTheirs=kept\r\n");
        WriteOutside("wrenpad.colors", "$0000FF\r\n$00FF00\r\n$FF0000\r\n");
        QVERIFY(QTest::qWaitFor([] { return HusenList->GridSize == 25; }, 20000));
        QCOMPARE(HusenList->HusenSpace, 9);
        QCOMPARE(HusenList->EnableGrid, false);
        QVERIFY(FormMain->IsLocked());
        QVERIFY(QTest::qWaitFor([] { return FormOuterTop->Colors.size() == 3; }, 20000));
        QCOMPARE(FormOuterTop->Colors[0], 0x0000FF);
        QCOMPARE(FormOuterTop->Width(), 3 * 24);

        // A change here keeps theirs.
        FormMain->ActionLock->Item()->trigger();
        QVERIFY(WaitForStore());
        TIniFile settings(program->Path("wrenpad.ini"));
        QCOMPARE(settings.ReadBool("Settings", "Lock", true), false);
        QCOMPARE(settings.ReadInteger("Settings", "GridSize", -1), 25);
        QCOMPARE(settings.ReadString("Settings", "Theirs", ""), QString("kept"));
        QVERIFY(program->errors.isEmpty());
    }

    // The editor's note and a change from outside meet only once it closes:
    // the change waits, then both are kept.
    void theEditorHoldsAnOutsideChangeUntilItCloses() {
        Start({{"data.txt", ThreeNotes}});
        QString textOfBWhileOpen;
        ModalSeam::AnswerNext([&](TForm*) {
            QByteArray changed = ThreeNotes;
            changed.replace("text=B", "text=B, edited there");
            WriteOutside("data.txt", changed);
            QTest::qWait(1500);
            textOfBWhileOpen = Text("bbbb");
            FormEdit->Memo1->SetText("A, edited here");
            FormEdit->SetModalResult(mrOk);
        });
        ById("aaaa")->Edit();
        QCOMPARE(textOfBWhileOpen, QString("B"));
        QVERIFY(WaitShown([&] { return Text("bbbb") == "B, edited there"; }));
        QCOMPARE(Text("aaaa"), QString("A, edited here"));
        QVERIFY(QTest::qWaitFor(
            [&] { return Data().ReadString("0", "text", "") == "A, edited here"; }, 20000));
        QCOMPARE(Data().ReadString("1", "text", ""), QString("B, edited there"));
        QVERIFY(program->errors.isEmpty());
    }

    // An older copy of the program rewrote the file without the ids: the
    // notes are found by their content, and move in their own windows.
    void aFileWithoutIdsIsMatchedByContent() {
        Start({{"data.txt", ThreeNotes}});
        TFormHusen* b = ById("bbbb")->Form;
        WriteOutside("data.txt", Section(0, "", "A", 100) + Section(1, "", "B", 360) +
                                     Section(2, "", "C", 500));
        QVERIFY(WaitShown([&] { return b->Left() == 360; }));
        QCOMPARE(HusenList->Count(), 3);
        QCOMPARE(ById("bbbb")->Form, b);
        QVERIFY(HusenList->Trash.empty());
    }

    // A data file that goes away is not "no notes": they stay, and the next
    // save writes the file again.
    void aVanishedFileKeepsTheNotes() {
        Start({{"data.txt", ThreeNotes}});
        QVERIFY(QFile::remove(program->Path("data.txt")));
        QTest::qWait(1000);
        QCOMPARE(HusenList->Count(), 3);
        QVERIFY(ById("cccc")->Form->Visible());
        QVERIFY(!QFile::exists(program->Path("data.txt")));
        HusenList->SelectById(ById("cccc")->Form->Id);
        HusenList->SetCurrentColor(0x00FF00);
        QVERIFY(WaitForStore());
        QCOMPARE(NoteSections(Data()), QStringList({"0", "1", "2"}));
        QCOMPARE(Data().ReadInteger("2", "color", -1), 0x00FF00);
    }

    // A data file that is there but cannot be read: one box names it and the
    // reason; the saves leave it as it is; once it can be read, its notes
    // and those made meanwhile are merged.
    void anUnreadableFileIsReportedAndKept() {
        WithoutPermissionOverride asAUser; // for the saving thread too
        program = std::make_unique<ProgramFixture>(
            Files{{"data.txt", ThreeNotes}}, ProgramFixture::WithTray, [](const QString& folder) {
                QFile::setPermissions(folder + "/data.txt", QFileDevice::WriteOwner);
            });
        if (HusenList->Count() == 3)
            QSKIP("permission bits do not stop this user here");
        FormMain->AutoSave->OnStored = [this](const QStringList&) { ++stored; };
        QCOMPARE(program->errors.size(), 1);
        QVERIFY2(program->errors[0].contains(program->Path("data.txt")) &&
                     program->errors[0].contains("Permission denied"),
                 qPrintable(program->errors[0]));
        QCOMPARE(HusenList->Count(), 0);

        FormMain->ActionNew->Execute(); // written and taken with Ok: the note stays
        QVERIFY(WaitForStore());
        QCOMPARE(program->errors.size(), 2);
        QVERIFY2(program->errors[1].contains("cannot be read"), qPrintable(program->errors[1]));

        QVERIFY(QFile::setPermissions(program->Path("data.txt"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(program->Read("data.txt"), ThreeNotes);
        QVERIFY(WaitShown([] { return HusenList->Count() == 4; }));
        QVERIFY(QTest::qWaitFor([&] { return NoteSections(Data()).size() == 4; }, 20000));
        QCOMPARE(program->errors.size(), 2);
    }

    // A sync service's conflict copy (here Syncthing's, also one that was
    // there before the start): its notes come in at once, without deleting
    // any; a note it holds differently is shown in both versions; once read,
    // the copy may go without anything being lost.
    void aSyncServicesConflictCopyIsTakenIn_data() {
        QTest::addColumn<bool>("beforeStart");
        QTest::newRow("while running") << false;
        QTest::newRow("there at the start") << true;
    }
    void aSyncServicesConflictCopyIsTakenIn() {
        QFETCH(bool, beforeStart);
        const QString copyName = "data.sync-conflict-20261231-170000-ABCDEF7.txt";
        QByteArray copy =
            Section(0, "aaaa", "A, there", 100) + Section(1, "dddd", "D, only there", 700);
        Files files{{"data.txt", ThreeNotes}};
        if (beforeStart)
            files.append({copyName, copy});
        Start(files);
        if (!beforeStart)
            WriteOutside(copyName, copy);
        QVERIFY(WaitShown([&] { return HusenList->Count() == 5; }));
        QCOMPARE(Text("bbbb"), QString("B"));
        QCOMPARE(Text("cccc"), QString("C"));
        QCOMPARE(Text("dddd"), QString("D, only there"));
        QStringList texts;
        for (int i = 0; i < HusenList->Count(); ++i)
            texts << HusenList->GetNote(i)->Form->Lines.join('|');
        QVERIFY2(texts.contains("A") && texts.contains("A, there"), qPrintable(texts.join(", ")));
        QVERIFY(QTest::qWaitFor([&] { return NoteSections(Data()).size() == 5; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return !program->errors.isEmpty(); }, 20000));
        QCOMPARE(program->errors.size(), 1);
        QVERIFY2(program->errors[0].contains("both versions are now shown"),
                 qPrintable(program->errors[0]));
        // The service deletes its copy: nothing goes with it, and it is not read again.
        QVERIFY(QFile::remove(program->Path(copyName)));
        WriteOutside("data.txt", program->Read("data.txt") + "; touched\r\n");
        QVERIFY(WaitForStore());
        QCOMPARE(HusenList->Count(), 5);
        QCOMPARE(NoteSections(Data()).size(), 5);
    }

    // Another program writes something that is no notes file over data.txt
    // (binary garbage, or text without a section): the notes stay on
    // screen, what the file held is kept beside it before the notes are
    // written back, and one message names both files.
    void aDamagedFileNeverEmptiesTheScreen_data() {
        QTest::addColumn<QByteArray>("damage");
        QByteArray garbage(1 << 20, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((quint32(i) * 7919u) % 251u);
        QTest::newRow("binary garbage") << garbage;
        QTest::newRow("text without a section") << QByteArray("just some words\nand more\n");
    }
    void aDamagedFileNeverEmptiesTheScreen() {
        QFETCH(QByteArray, damage);
        Start({{"data.txt", ThreeNotes}});
        WriteOutside("data.txt", damage);
        QVERIFY(QTest::qWaitFor([&] { return !program->errors.isEmpty(); }, 20000));
        QCOMPARE(HusenList->Count(), 3);
        QCOMPARE(Text("aaaa"), QString("A"));
        const QStringList kept = QDir(program->Path("")).entryList({"data.txt.damaged-*"});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(program->Read(kept[0]), damage);
        QCOMPARE(program->errors.size(), 1);
        QVERIFY2(program->errors[0].contains(program->Path("data.txt")) &&
                     program->errors[0].contains(program->Path(kept[0])),
                 qPrintable(program->errors[0]));
        QVERIFY(QTest::qWaitFor([&] { return NoteSections(Data()).size() == 3; }, 20000));
        QCOMPARE(Data().ReadString("0", "text", ""), QString("A"));
    }

    // The exit merges too: a change there just before it is kept with the
    // changes here; the same note changed on both sides is kept twice, the
    // version changed last (here) in the note and the other right after it,
    // and one message names it.
    void theExitMergesAnOutsideChange() {
        Start({{"data.txt", ThreeNotes}});
        QByteArray theirs = ThreeNotes + Section(3, "dddd", "D, new there", 700);
        theirs.replace("text=A", "text=A, there");
        WriteOutside("data.txt", theirs);
        // Here, before the watch has looked: A edited, C recoloured.
        ModalSeam::AnswerNext([](TForm*) {
            FormEdit->Memo1->SetText("A, here");
            FormEdit->SetModalResult(mrOk);
        });
        ById("aaaa")->Edit();
        HusenList->SelectById(ById("cccc")->Form->Id);
        HusenList->SetCurrentColor(0x0000FF);
        program->Exit();

        TIniFile data = Data();
        QCOMPARE(NoteSections(data), QStringList({"0", "1", "2", "3", "4"}));
        QCOMPARE(data.ReadString("0", "text", ""), QString("A, here"));
        QCOMPARE(data.ReadString("1", "text", ""), QString("A, there"));
        QCOMPARE(data.ReadString("1", "versionof", ""), QString("aaaa"));
        QCOMPARE(data.ReadInteger("3", "color", -1), 0x0000FF);
        QCOMPARE(data.ReadString("4", "text", ""), QString("D, new there"));
        QCOMPARE(QDir(program->Path("")).entryList({"data.txt.*-*"}), QStringList());
        QCOMPARE(program->errors.size(), 1);
        QVERIFY2(program->errors[0].contains("both versions are now shown") &&
                     program->errors[0].contains("\"A, there\""),
                 qPrintable(program->errors[0]));
    }

    // A notice of what another program's change did (here a note recoloured
    // on both sides) waits while a menu is open: a box would close it and
    // take its keys. It comes once the menu has closed, and the menu stays
    // open until then.
    void aNoticeWaitsWhileAMenuIsOpen() {
        Start({{"data.txt", ThreeNotes}});
        bool noticeMerged = false;
        auto merged = FormMain->AutoSave->OnMerged;
        FormMain->AutoSave->OnMerged = [&, merged](const std::shared_ptr<const TMergedState>& m) {
            noticeMerged = noticeMerged || !m->Notice.isEmpty();
            merged(m);
        };
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitFor([&] { return menu.isVisible(); }));
        WriteOutside("data.txt", Section(0, "aaaa", "A", 100, 0x0000FF) +
                                     Section(1, "bbbb", "B", 300) + Section(2, "cccc", "C", 500));
        HusenList->SelectById(ById("aaaa")->Form->Id);
        HusenList->SetCurrentColor(0x00FF00);
        QVERIFY(QTest::qWaitFor([&] { return noticeMerged; }, 20000));
        // The notice is handed on by a posted call: it has had its turn.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(menu.isVisible());
        QCOMPARE(program->errors.size(), 0);
        menu.hide();
        QVERIFY(QTest::qWaitFor([&] { return program->errors.size() == 1; }, 20000));
    }
};

QTEST_MAIN(TestOutside)
#include "test_outside.moc"

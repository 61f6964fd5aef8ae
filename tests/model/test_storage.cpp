// Keeping notes: the data file and the settings file, loaded at start and
// written at exit.

#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "inifile.h"
#include "programfixture.h"
#include "windowstack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using Files = QList<QPair<QString, QByteArray>>;

// Tests pass file contents to Start, check what the program made of them through the globals
// HusenList and FormMain, and then, where saving matters, let Exit or an autosave write and read
// the files back. Functions ending in _data fill the table of rows for the test of the same name,
// which runs once per row with a program of its own.
class TestStorage : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    // Takes pairs of file name and content. An empty list starts the program with neither a data
    // file nor a settings file.
    void Start(const Files& files) {
        // The old program has to be gone before the new one is built. The assignment below would
        // destroy it only after the new fixture was constructed, so two would exist at once,
        // sharing the globals.
        program.reset();
        program = std::make_unique<ProgramFixture>(files);
    }
    // Exits and starts again with the files the exit wrote.
    void Restart() {
        // Exit comes first because it writes both files. Their bytes are then copied out before
        // Start destroys the fixture they are read through.
        program->Exit();
        QByteArray data = program->Read("data.txt");
        QByteArray ini = program->Read("wrenpad.ini");
        Start({{"data.txt", data}, {"wrenpad.ini", ini}});
    }
    // Looks the form up by its place in the list at the time of the call. After Start or Restart
    // call it again: a form pointer kept from before belongs to the earlier run.
    TFormHusen* Note(int i) { return HusenList->GetNote(i)->Form; }
    // A change (the lock), then the save that follows it a moment later.
    bool ChangeAndWaitForTheSave() {
        bool stored = false;
        // Set before the trigger, so that the report cannot come unheard. The handler holds a
        // reference to a local variable and so must be taken off again before this function
        // returns, after a timeout too.
        FormMain->AutoSave->OnStored = [&stored](const QStringList&) { stored = true; };
        // The action toggles the lock, so a second call in the same run is again a change: from 0
        // to 1, then back to 0.
        FormMain->ActionLock->Item()->trigger();
        // Runs the event loop while it waits, which the delayed save needs, and ends as soon as
        // the flag is set.
        const bool done = QTest::qWaitFor([&stored] { return stored; }, 20000);
        FormMain->AutoSave->OnStored = nullptr;
        return done;
    }

private slots:
    // QtTest calls this after every test function and every data row, also after a failed one, so
    // no program is left over for the next.
    void cleanup() { program.reset(); }

    void noDataFileNoNotes() {
        Start({});
        QCOMPARE(HusenList->Count(), 0);
        program->Exit();
        // No section header may be written for an empty list, or the next start could take it for
        // a note.
        QVERIFY(!program->Read("data.txt").contains('['));
        Start({{"data.txt", program->Read("data.txt")}});
        QCOMPARE(HusenList->Count(), 0);
    }

    void loadingStopsAtTheFirstMissingSection() {
        // Sections are read from 0 upwards until a number is missing. Here 0 and 1 load, 2 is
        // absent, and so 3 is not reached although it has a key. The exit then writes just the two
        // notes it knows.
        Start({{"data.txt", "[0]\nx=10\n[1]\nx=20\n[3]\nx=30\n"}});
        QCOMPARE(HusenList->Count(), 2);
        program->Exit();
        QByteArray saved = program->Read("data.txt");
        QVERIFY(!saved.contains("[2]"));
        QVERIFY(!saved.contains("[3]"));
        QVERIFY(!saved.contains("x=30"));
    }

    // An outside tool put a second byte-order mark in front of the file: every
    // note still loads, and the first save keeps them all, without a mark.
    void dataFileWithTwoMarksLoadsWhole() {
        QFile fixture(WRENPAD_TEST_DATA "/model/data_two_marks.txt");
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        Start({{"data.txt", fixture.readAll()}});
        QCOMPARE(HusenList->Count(), 2);
        QCOMPARE(Note(0)->Lines, QStringList({"first", "note"}));
        QCOMPARE(Note(0)->Left(), 40);
        QCOMPARE(Note(1)->Lines, QStringList{"second"});
        QVERIFY(program->errors.isEmpty());

        QVERIFY(ChangeAndWaitForTheSave());
        // The section header must be the very first bytes, which shows that neither mark was
        // written back. x=40 is the Left checked above.
        QVERIFY(program->Read("data.txt").startsWith("[0]\r\nx=40\r\n"));
        TIniFile saved(program->Path("data.txt"));
        QCOMPARE(NoteSections(saved), QStringList({"0", "1"}));
        QCOMPARE(saved.ReadString("0", "text", ""), QString("first<br>note"));
        QCOMPARE(saved.ReadString("1", "text", ""), QString("second"));
        QVERIFY(!QFileInfo::exists(program->Path("data.txt.bak"))); // nothing was dropped
    }

    // Before the first save of a run replaces a data file holding note
    // sections that did not load, the file is kept beside it, once.
    void backupBeforeTheFirstSave_data() {
        QTest::addColumn<QByteArray>("data");
        // Null and empty differ here: a null value means that no backup file is created before the
        // start.
        QTest::addColumn<QByteArray>("olderBackup"); // null: none
        QTest::addColumn<bool>("atExit");            // the first save is the exit's
        QTest::addColumn<bool>("backup");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("named"); // in the box: the section it is about
        // Loading stops at the missing [2], so the text in [3] would be lost when the file is
        // replaced. That is what calls for the backup.
        const QByteArray gap = "[0]\r\ntext=a\r\n[1]\r\ntext=b\r\n[3]\r\ntext=after the gap\r\n";
        QTest::newRow("gap in the numbering") << gap << QByteArray() << false << true << 1 << "[3]";
        QTest::newRow("gap, first save at exit")
            << gap << QByteArray() << true << true << 1 << "[3]";
        QTest::newRow("gap, an older backup")
            << gap << QByteArray("older") << false << true << 1 << "[3]";
        // Section names are compared as text: [01] is not [1]. Loading ends after [0], and [01] is
        // left over like a section after a gap.
        QTest::newRow("a number with a leading zero")
            << QByteArray("[0]\r\ntext=a\r\n[01]\r\ntext=b\r\n") << QByteArray() << false << true
            << 1 << "[01]";
        // A note of 40000 by 40000 is loaded but cannot be shown. It stays in the list and is
        // written again, so the save does not drop it.
        const QByteArray huge = "[0]\r\nw=40000\r\nh=40000\r\ntext=huge\r\n";
        QTest::newRow("a note that cannot be shown")
            << huge << QByteArray() << false << true << 1 << "[0]";
        // Saved again as stored, it needs no copy where one exists; that copy
        // may hold what an earlier run could not load, and stays.
        QTest::newRow("a note that cannot be shown, an older backup")
            << huge << QByteArray("older") << false << false << 1 << "[0]";
        // One box for both, naming the section after the gap and the copy once.
        QTest::newRow("a note that cannot be shown, and a gap")
            << QByteArray(huge + "[5]\r\ntext=after the gap\r\n") << QByteArray() << false << true
            << 1 << "[5]";
        // With nothing left unread there is no box, and the older backup must come through the
        // save unchanged.
        QTest::newRow("every section loads") << QByteArray("[0]\r\ntext=a\r\n[1]\r\ntext=b\r\n")
                                             << QByteArray("older") << false << false << 0 << "";
        // [2] lies after the gap but has no keys, so replacing the file loses nothing: neither a
        // box nor a backup is expected.
        QTest::newRow("an empty section after a gap")
            << QByteArray("[0]\r\ntext=a\r\n[2]\r\n") << QByteArray() << false << false << 0 << "";
    }
    // Checks three moments in order: after the start (the box, nothing written yet), after the
    // first save (data replaced, backup made or left alone), and after later saves of the same run
    // (no further backup).
    void backupBeforeTheFirstSave() {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, olderBackup);
        QFETCH(bool, atExit);
        QFETCH(bool, backup);
        QFETCH(int, boxes);
        QFETCH(QString, named);
        const QString backupFile = "data.txt.bak";
        Files files{{"data.txt", data}};
        if (!olderBackup.isNull())
            files.append({backupFile, olderBackup});
        Start(files);
        // The box about sections after a gap, or notes that cannot be shown,
        // names them, and the backup when one is made, once.
        QCOMPARE(program->errors.size(), boxes);
        if (boxes > 0) {
            const QString& box = program->errors[0];
            // The path may stand in the box just when a backup will be made. A box that promised a
            // copy without one being stored would fail here, and so would a copy the user is not
            // told of.
            QVERIFY2(box.contains(program->Path(backupFile)) == backup, qPrintable(box));
            QCOMPARE(box.count(program->Path(backupFile)), backup ? 1 : 0);
            QVERIFY2(box.contains(named), qPrintable(box));
        }
        // Nothing is written before the first save.
        QCOMPARE(QFileInfo::exists(program->Path(backupFile)), !olderBackup.isNull());

        if (atExit)
            program->Exit();
        else
            QVERIFY(ChangeAndWaitForTheSave());
        // Differs even where no section is dropped, because a save also writes keys the test data
        // leaves out, such as aa=0.
        QVERIFY(program->Read("data.txt") != data); // replaced
        // The backup is the old file byte for byte. In the row with a gap and an older backup, the
        // content "older" has been replaced by it.
        if (backup)
            QCOMPARE(program->Read(backupFile), data);
        else
            QCOMPARE(program->Read(backupFile), olderBackup.isNull() ? QByteArray() : olderBackup);
        // The run is over after the exit, so the check of later saves applies to the autosave rows
        // alone.
        if (atExit)
            return;

        // Once: a later save of the same run (and the exit) makes no backup again.
        QFile::remove(program->Path(backupFile));
        // The second trigger puts the lock back to where it began. Going from the default 5 to 6
        // here leaves the settings different from those at the start.
        HusenList->HusenSpace = 6;
        QVERIFY(ChangeAndWaitForTheSave());
        program->Exit();
        QVERIFY(!QFileInfo::exists(program->Path(backupFile)));
    }

    // A backup that cannot be stored stops the save: the data file stays as it was.
    void dataFileStaysWhenItsBackupCannotBeStored() {
        const QByteArray gap = "[0]\r\ntext=a\r\n[2]\r\ntext=after the gap\r\n";
        // The name ends in a slash and has no content: a folder takes the place of the backup
        // file, so the copy cannot be written.
        Start({{"data.txt", gap}, {"data.txt.bak/", {}}});
        // The box at start about the section after the gap, then the save's.
        QCOMPARE(program->errors.size(), 1);
        // The save still reports that it is done, although it left the data file alone and added a
        // message.
        QVERIFY(ChangeAndWaitForTheSave());
        QCOMPARE(program->errors.size(), 2);
        QVERIFY2(program->errors[1].contains(program->Path("data.txt.bak")),
                 qPrintable(program->errors[1]));
        QCOMPARE(program->Read("data.txt"), gap);
        program->Exit();
        // The exit tries again, fails on the same backup and adds the third message. The data file
        // keeps its old bytes.
        QCOMPARE(program->errors.size(), 3);
        QCOMPARE(program->Read("data.txt"), gap);
        // The settings file does not depend on the backup: the lock set by the trigger is stored
        // although the notes are not.
        QVERIFY(program->Read("wrenpad.ini").contains("Lock=1"));
    }

    void loadedNotesLieBelowInFileOrderAndAreShown() {
        Start({{"data.txt", "[0]\nx=10\n[1]\nx=20\n[2]\nx=30\n"}});
        // Bottom first: the last section lowest, section 0 highest of the notes.
        QList<TForm*> notes;
        for (TForm* form : WindowStack::Order())
            if (qobject_cast<TFormHusen*>(form))
                notes << form;
        QCOMPARE(notes, QList<TForm*>({Note(2), Note(1), Note(0)}));
        // The order begins with the lowest window. Finding the notes in its first three places
        // shows that no other form of the program lies beneath them.
        QCOMPARE(WindowStack::Order().mid(0, 3), notes);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(Note(i)->isVisible()); // shown by now, not only due to be
            QVERIFY(!Note(i)->ShowPending());
        }
    }

    void sectionWithoutKeysCountsAsMissing() {
        // [1] has a header but no keys, which ends the loading just as a missing number does, so
        // [2] is not read either.
        Start({{"data.txt", "[0]\nx=10\n[1]\n[2]\nx=30\n"}});
        QCOMPARE(HusenList->Count(), 1);
    }

    void deletedNotesAreNotSavedAndNumbersCloseUp() {
        Start({});
        for (int i = 0; i < 4; ++i) {
            THusen* note = HusenList->Add();
            note->Form->SetLeft(10 * (i + 1));
            note->ShowNote();
        }
        // Ids start at 0, so this removes the note at x=20. Those at 10, 30 and 40 remain and are
        // saved as sections 0, 1 and 2 without a hole, at which the next start would stop reading.
        HusenList->DeleteById(1);
        program->Exit();
        TIniFile ini(program->Path("data.txt"));
        QCOMPARE(NoteSections(ini), QStringList({"0", "1", "2"}));
        // The default -1 is not a position used here, so a missing key cannot pass for a stored
        // one.
        QCOMPARE(ini.ReadInteger("0", "x", -1), 10);
        QCOMPARE(ini.ReadInteger("1", "x", -1), 30);
        QCOMPARE(ini.ReadInteger("2", "x", -1), 40);
    }

    void storedValuesApplied_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("translucent");
        // 65280 is 0x00FF00. An alpha below 255 also turns blending on.
        QTest::newRow("all values")
            << QByteArray("x=30\ny=40\nw=100\nh=50\ncolor=65280\nalpha=200\n")
            << QRect(30, 40, 100, 50) << 0x00FF00 << 200 << true;
        QTest::newRow("keys in other letter case")
            << QByteArray("X=30\nY=40\nW=100\nH=50\nCOLOR=65280\nAlpha=200\n")
            << QRect(30, 40, 100, 50) << 0x00FF00 << 200 << true;
        // The first spelling wins: x is 30 and not 99, the colour 65280 and not 255. Width 178 and
        // height 33 are what a note gets when w and h are not stored.
        QTest::newRow("the first of a key repeated in other letter case")
            << QByteArray("x=30\nX=99\ncolor=65280\nColor=255\n") << QRect(30, 0, 178, 33)
            << 0x00FF00 << 255 << false;
        QTest::newRow("no x and y")
            << QByteArray("w=100\n") << QRect(0, 0, 100, 33) << int(clBtnFace) << 255 << false;
        // A negative position is moved to 0, on that axis alone: y keeps its 7.
        QTest::newRow("negative x")
            << QByteArray("x=-40\ny=7\n") << QRect(0, 7, 178, 33) << int(clBtnFace) << 255 << false;
        // As 32 bits, -16777201 is 0xFF00000F, the value of clBtnFace. System colours are stored
        // as negative numbers and must come back as such.
        QTest::newRow("system colour") << QByteArray("color=-16777201\n") << QRect(0, 0, 178, 33)
                                       << int(clBtnFace) << 255 << false;
        QTest::newRow("alpha 128")
            << QByteArray("alpha=128\n") << QRect(0, 0, 178, 33) << int(clBtnFace) << 128 << true;
        // 255 is fully opaque, so blending stays off, the same as with no alpha key.
        QTest::newRow("alpha 255")
            << QByteArray("alpha=255\n") << QRect(0, 0, 178, 33) << int(clBtnFace) << 255 << false;
        // Alpha keeps its lowest 8 bits and is not limited to 255: 300 - 256 = 44, which is
        // translucent.
        QTest::newRow("alpha 300")
            << QByteArray("alpha=300\n") << QRect(0, 0, 178, 33) << int(clBtnFace) << 44 << true;
        // Text that is not wholly a number counts as no value: "1 2" does not give a width of 1
        // but the default 178.
        QTest::newRow("not a number") << QByteArray("x=abc\nw=1 2\n") << QRect(0, 0, 178, 33)
                                      << int(clBtnFace) << 255 << false;
        // Width and height are raised to at least 8, each by itself. The next row shows that 8 is
        // still accepted as it is.
        QTest::newRow("smaller than a note can be")
            << QByteArray("w=1\nh=0\n") << QRect(0, 0, 8, 8) << int(clBtnFace) << 255 << false;
        QTest::newRow("just large enough")
            << QByteArray("w=8\nh=9\n") << QRect(0, 0, 8, 9) << int(clBtnFace) << 255 << false;
    }
    void storedValuesApplied() {
        QFETCH(QByteArray, section);
        QFETCH(QRect, geometry);
        QFETCH(int, color);
        QFETCH(int, alpha);
        QFETCH(bool, translucent);
        Start({{"data.txt", "[0]\n" + section}});
        QCOMPARE(HusenList->Count(), 1);
        TFormHusen* note = Note(0);
        QCOMPARE(QRect(note->Left(), note->Top(), note->Width(), note->Height()), geometry);
        QCOMPARE(note->Color(), color);
        QCOMPARE(note->AlphaBlendValue(), alpha);
        QCOMPARE(note->AlphaBlend(), translucent);
        QVERIFY(note->Visible());
    }

    // When a note last changed is kept, so that the notes worked on last still
    // come first after a restart. A file written before the times were kept
    // loads as it always did, and saves without them.
    void changeTimeKept_data() {
        QTest::addColumn<QByteArray>("stored");
        // Milliseconds since 1970 in UTC. 0 stands for no known time, and the key is then left out
        // of the saved file.
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QByteArray>("saved"); // the key's line as saved; empty: no key
        QTest::newRow("no time") << QByteArray() << qint64(0) << QByteArray();
        QTest::newRow("a time") << QByteArray("changed=2026-12-16T09:30:00.250Z\n")
                                << qint64(1797413400250)
                                << QByteArray("changed=2026-12-16T09:30:00.250Z");
        // 10:30 at +01:00 is the same instant as 09:30 UTC, so the number matches the row above,
        // and the save writes it in UTC.
        QTest::newRow("another zone")
            << QByteArray("changed=2026-12-16T10:30:00.250+01:00\n") << qint64(1797413400250)
            << QByteArray("changed=2026-12-16T09:30:00.250Z");
        // An unreadable time is treated like a missing one and is gone after the save. The rest of
        // the section still loads, which the check of x=30 shows.
        QTest::newRow("not a time")
            << QByteArray("changed=yesterday\n") << qint64(0) << QByteArray();
    }
    void changeTimeKept() {
        QFETCH(QByteArray, stored);
        QFETCH(qint64, at);
        QFETCH(QByteArray, saved);
        Start({{"data.txt", "[0]\nx=30\ntext=a\n" + stored}});
        QCOMPARE(HusenList->GetNote(0)->Change.At, at);
        QCOMPARE(Note(0)->Left(), 30);
        program->Exit();
        const QByteArray file = program->Read("data.txt");
        QCOMPARE(file.contains("changed="), !saved.isEmpty());
        // Includes the line before and both line ends, so the key has to stand right after aa, on
        // a line of its own with nothing added.
        if (!saved.isEmpty())
            QVERIFY2(file.contains("aa=0\r\n" + saved + "\r\n"), file.constData());
    }

    void textDecoding_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two lines") << QByteArray("a<br>b") << QStringList{"a", "b"};
        QTest::newRow("capitals") << QByteArray("a<BR>b") << QStringList{"a", "b"};
        QTest::newRow("mixed case") << QByteArray("a<bR>b") << QStringList{"a", "b"};
        QTest::newRow("empty middle line") << QByteArray("a<br><br>b") << QStringList{"a", "", "b"};
        // A separator ends a line and does not open a new one: "a<br>" is one line, and "<br>"
        // alone is one empty line. At the start or in the middle it does leave an empty line
        // before it.
        QTest::newRow("separator at the end") << QByteArray("a<br>") << QStringList{"a"};
        QTest::newRow("separator alone") << QByteArray("<br>") << QStringList{""};
        QTest::newRow("separator at the start") << QByteArray("<br>a") << QStringList{"", "a"};
    }
    void textDecoding() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        Start({{"data.txt", "[0]\ntext=" + text + "\n"}});
        QCOMPARE(Note(0)->Lines, lines);
    }

    void linesSurviveASaveUnlessTheLastIsEmpty_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("loaded");
        QTest::newRow("two lines") << QStringList{"a", "b"} << QStringList{"a", "b"};
        // Joined with separators this is "a<br>", which loads as the single line "a". One empty
        // line gives an empty text, which loads as no lines.
        QTest::newRow("last line empty") << QStringList{"a", ""} << QStringList{"a"};
        QTest::newRow("one empty line") << QStringList{""} << QStringList{};
        // A separator typed by the user is not escaped, so it cannot be told from a real line
        // break and splits the line on loading.
        QTest::newRow("typed separator") << QStringList{"x<br>y"} << QStringList{"x", "y"};
    }
    void linesSurviveASaveUnlessTheLastIsEmpty() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, loaded);
        Start({});
        THusen* note = HusenList->Add();
        note->Form->Lines = lines;
        note->ShowNote();
        Restart();
        QCOMPARE(Note(0)->Lines, loaded);
    }

    void hostileTextsRoundTrip_data() {
        QTest::addColumn<QString>("line");
        // These rows hold what an ini reader might trim, unquote or take for syntax: blanks,
        // quotes, an equals sign, a section header. The text must come back unchanged.
        QTest::newRow("blanks around") << QString("  padded  ");
        QTest::newRow("tab at the end") << QString("tab\t");
        QTest::newRow("enclosing quotes") << QString("\"quoted\"");
        QTest::newRow("lone quote") << QString("\"");
        QTest::newRow("equals and semicolon") << QString("a=b;c=d");
        QTest::newRow("section-like") << QString("[0]");
        QTest::newRow("non-ASCII") << QString::fromUtf8("caf\u00e9 \u65e5\u672c \U0001F600");
        // 1 << 20 is 1048576 characters in a single value, so neither writing nor reading may cut
        // off a long line.
        QTest::newRow("a megabyte") << QString(1 << 20, QLatin1Char('m'));
    }
    void hostileTextsRoundTrip() {
        QFETCH(QString, line);
        Start({});
        THusen* note = HusenList->Add();
        note->Form->Lines = QStringList{line, "second"};
        note->ShowNote();
        Restart();
        QCOMPARE(Note(0)->Lines, QStringList({line, "second"}));
    }

    void manyNotesRoundTrip() {
        Start({});
        for (int i = 0; i < 200; ++i) {
            THusen* note = HusenList->Add();
            // Geometry, colour and text all depend on i, so notes that change places or share a
            // value would be noticed. ShowNote is not called: a note is saved whether or not it
            // was shown.
            note->Form->SetBounds(i, 2 * i, 100 + i, 30 + i);
            note->Form->SetColor(i * 1000);
            note->Form->Lines = QStringList{QString::number(i), "x"};
        }
        Restart();
        QCOMPARE(HusenList->Count(), 200);
        for (int i = 0; i < 200; ++i) {
            TFormHusen* n = Note(i);
            QCOMPARE(QRect(n->Left(), n->Top(), n->Width(), n->Height()),
                     QRect(i, 2 * i, 100 + i, 30 + i));
            QCOMPARE(n->Color(), i * 1000);
            QCOMPARE(n->Lines, QStringList({QString::number(i), "x"}));
        }
    }

    void fontNameSizeAndStyleSurviveColourDoesNot() {
        Start({});
        THusen* note = HusenList->Add();
        TFont font;
        font.Name = "DejaVu Serif";
        font.SetSize(14);
        font.Style = fsBold | fsItalic;
        font.Color = 0x0000FF;
        note->Form->SetFont(font);
        note->Form->AntiAlias = true;
        Restart();
        TFont loaded = Note(0)->Font();
        QCOMPARE(loaded.Name, QString("DejaVu Serif"));
        QCOMPARE(loaded.Size(), 14);
        QCOMPARE(loaded.Style, TFontStyles(fsBold | fsItalic));
        // The colour set above is not stored, so the loaded font has the default window text
        // colour.
        QCOMPARE(loaded.Color, clWindowText);
        QVERIFY(Note(0)->AntiAlias);
    }

    void settingsRead_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("enableGrid");
        QTest::addColumn<int>("gridSize");
        QTest::addColumn<bool>("locked");
        QTest::newRow("no file") << QByteArray() << true << 10 << false;
        // A value that is not a number leaves the default, which is on. In the rows below, 0 turns
        // the grid off and 2, like other non-zero numbers, turns it on.
        QTest::newRow("grid abc") << QByteArray("[Settings]\nEnableGrid=abc\n") << true << 10
                                  << false;
        QTest::newRow("grid 0") << QByteArray("[Settings]\nEnableGrid=0\nGridSize=7\n") << false
                                << 7 << false;
        // Section and key names are found in any letter case. GridSize is not given, so it stays
        // 10.
        QTest::newRow("grid 2") << QByteArray("[settings]\nenablegrid=2\nLock=1\n") << true << 10
                                << true;
    }
    void settingsRead() {
        QFETCH(QByteArray, ini);
        QFETCH(bool, enableGrid);
        QFETCH(int, gridSize);
        QFETCH(bool, locked);
        // A null value means no settings file at all, which is not the same as an empty one.
        Start(ini.isNull() ? Files{} : Files{{"wrenpad.ini", ini}});
        QCOMPARE(HusenList->EnableGrid, enableGrid);
        QCOMPARE(HusenList->GridSize, gridSize);
        QCOMPARE(FormMain->IsLocked(), locked);
    }

    // Something that is not a file where one of the program's files should be
    // (another user's named pipe, a folder): the start does not wait on it,
    // one message names the file and what it is, the notes of the other files
    // are shown, and the exit stores them in a real data file.
    void notAFileAtStart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // "pipe" or "folder"
        QTest::addColumn<QString>("said");
        QTest::newRow("data.txt as a pipe") << "data.txt"
                                            << "pipe"
                                            << "named pipe (FIFO)";
        QTest::newRow("data.txt as a folder") << "data.txt"
                                              << "folder"
                                              << "is a folder";
        QTest::newRow("wrenpad.ini as a pipe") << "wrenpad.ini"
                                               << "pipe"
                                               << "named pipe (FIFO)";
        QTest::newRow("wrenpad.ini as a folder") << "wrenpad.ini"
                                                 << "folder"
                                                 << "is a folder";
        QTest::newRow("wrenpad.colors as a pipe") << "wrenpad.colors"
                                                  << "pipe"
                                                  << "named pipe (FIFO)";
    }
    void notAFileAtStart() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, said);
        const QByteArray note = "[0]\r\nx=100\r\ny=100\r\ntext=kept\r\n";
        program.reset();
        // Built here and not through Start, because the pipe or folder has to be put in the
        // program's folder by the function passed in, before the files are read.
        program = std::make_unique<ProgramFixture>(
            name == "data.txt" ? Files{} : Files{{"data.txt", note}}, ProgramFixture::WithTray,
            [&](const QString& folder) {
                const QString path = folder + QLatin1Char('/') + name;
                if (kind == "pipe")
                    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                else
                    QVERIFY(QDir().mkpath(path));
            });
        // Waits for the message, since it may appear a little after the start.
        QTRY_COMPARE(program->errors.size(), 1);
        QVERIFY2(program->errors[0].contains(program->Path(name)), qPrintable(program->errors[0]));
        QVERIFY2(program->errors[0].contains(said), qPrintable(program->errors[0]));
        QCOMPARE(HusenList->Count(), name == "data.txt" ? 0 : 1);
        if (name != "data.txt") {
            program->Exit();
            QVERIFY(program->Read("data.txt").contains("text=kept"));
        }
    }

    // A hand-edited value outside its range is read as the nearest bound, and
    // the next save writes that.
    void settingsOutsideTheirRange_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<int>>("read"); // HusenSpace, BorderWidth, GridSize
        // The ranges are 0 to 100 for HusenSpace and 0 to 1000 for BorderWidth and GridSize.
        QTest::newRow("negative") << QByteArray("HusenSpace=-30\nBorderWidth=-5\nGridSize=-7\n")
                                  << QList<int>{0, 0, 0};
        QTest::newRow("too large")
            << QByteArray("HusenSpace=101\nBorderWidth=5000\nGridSize=1001\n")
            << QList<int>{100, 1000, 1000};
        QTest::newRow("at the bounds")
            << QByteArray("HusenSpace=100\nBorderWidth=1000\nGridSize=0\n")
            << QList<int>{100, 1000, 0};
        // $ marks a hex number. $FFFFFFFF is read as the 32-bit value -1, so it ends at the lower
        // bound 0 and not at 100.
        QTest::newRow("far out, in hex and decimal")
            << QByteArray("HusenSpace=$FFFFFFFF\nBorderWidth=2147483647\nGridSize=-2147483648\n")
            << QList<int>{0, 1000, 0};
        QTest::newRow("beyond 32 bits")
            << QByteArray("HusenSpace=99999999999\nBorderWidth=-99999999999\n"
                          "GridSize=99999999999999999999999\n")
            << QList<int>{100, 0, 1000};
        // One past either end of the 32-bit range. If 2147483648 wrapped round it would turn
        // negative and give 0; the expected 1000 shows that the sign is kept.
        QTest::newRow("just beyond 32 bits")
            << QByteArray("HusenSpace=-2147483649\nBorderWidth=2147483648\nGridSize=-0\n")
            << QList<int>{0, 1000, 0};
        // A trailing letter, an exponent and a hex number of nine digits are not accepted as
        // numbers. The defaults 5, 5 and 10 apply, not the nearest bound.
        QTest::newRow("not numbers keep the defaults")
            << QByteArray("HusenSpace=99999999999x\nBorderWidth=1e12\nGridSize=$123456789\n")
            << QList<int>{5, 5, 10};
    }
    void settingsOutsideTheirRange() {
        QFETCH(QByteArray, stored);
        QFETCH(QList<int>, read);
        Start({{"wrenpad.ini", "[Settings]\n" + stored}});
        // The extra parentheses are needed: QCOMPARE is a macro and would take the commas inside
        // the braces as separators of its own arguments.
        QCOMPARE((QList<int>{HusenList->HusenSpace, HusenList->BorderWidth, HusenList->GridSize}),
                 read);
        program->Exit();
        TIniFile ini(program->Path("wrenpad.ini"));
        // -1 lies outside all three ranges, so a key missing from the saved file fails the
        // comparison.
        QCOMPARE((QList<int>{ini.ReadInteger("Settings", "HusenSpace", -1),
                             ini.ReadInteger("Settings", "BorderWidth", -1),
                             ini.ReadInteger("Settings", "GridSize", -1)}),
                 read);
    }

    void aaValueTwoReadsAsTrue() {
        // Any number but 0 counts as true, as with EnableGrid.
        Start({{"data.txt", "[0]\naa=2\n[1]\naa=0\n"}});
        QVERIFY(Note(0)->AntiAlias);
        QVERIFY(!Note(1)->AntiAlias);
    }

    void settingsFileKeepsWhatTheProgramDoesNotUse() {
        // The save changes the file in place: the comment, the foreign section and the unknown key
        // Mine stay, while a key the file lacked, such as Lock, is added.
        QByteArray ini =
            "; my notes\r\n[Other]\r\nkey=value\r\n[Settings]\r\nHusenSpace=8\r\nMine=1\r\n";
        Start({{"wrenpad.ini", ini}});
        QCOMPARE(HusenList->HusenSpace, 8);
        program->Exit();
        QByteArray saved = program->Read("wrenpad.ini");
        for (const char* kept :
             {"; my notes", "[Other]", "key=value", "Mine=1", "HusenSpace=8", "Lock=0"})
            QVERIFY2(saved.contains(kept), kept);
    }

    void aNoteThatCannotBeShownIsKeptAndTheRestLoad() {
        // Unlike a missing number, a note that cannot be shown does not end the loading: [2] after
        // it is read and shown.
        Start({{"data.txt",
                "[0]\nx=1\ntext=first\n[1]\nw=40000\nh=40000\ntext=huge\n[2]\nx=3\ntext=third\n"}});
        QCOMPARE(HusenList->Count(), 3);
        QCOMPARE(program->errors.size(), 1);
        QVERIFY2(program->errors[0].contains("[1]"), qPrintable(program->errors[0]));
        QVERIFY(Note(0)->Visible());
        QVERIFY(!Note(1)->Visible());
        QVERIFY(Note(2)->Visible());
        program->Exit();
        TIniFile saved(program->Path("data.txt"));
        // The hidden note keeps its number and its stored size, so "third" stays in section 2 and
        // nothing closes up over it.
        QCOMPARE(NoteSections(saved).size(), 3);
        QCOMPARE(saved.ReadInteger("1", "w", -1), 40000);
        QCOMPARE(saved.ReadString("1", "text", ""), QString("huge"));
        QCOMPARE(saved.ReadString("2", "text", ""), QString("third"));
    }

    void loadedNotesStackLowerSectionsAbove() {
        Start({{"data.txt", "[0]\nx=1\n[1]\nx=2\n[2]\nx=3\n"}});
        QList<TForm*> order = WindowStackOrderOfNotes();
        QCOMPARE(order, QList<TForm*>({Note(2), Note(1), Note(0)}));
    }

private:
    QList<TForm*> WindowStackOrderOfNotes();
};

#include "windowstack.h"

// Picks the notes by form name, without a cast, and keeps the order of the window stack, lowest
// first.
QList<TForm*> TestStorage::WindowStackOrderOfNotes() {
    QList<TForm*> notes;
    for (TForm* form : WindowStack::Order())
        if (form->Name() == "FormHusen")
            notes << form;
    return notes;
}

// Supplies main(), which creates the Qt application and runs the private slots as tests. The moc
// file has to be included after it because a class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestStorage)
#include "test_storage.moc"

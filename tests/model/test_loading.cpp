// Loading the data file in steps: the file read off the interface thread,
// the notes made a slice at a time, the saves taking the notes not made yet
// as read; and the data file written straight out.

#include "fontstyle.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "inifile.h"
#include "notesfile.h"
#include "programfixture.h"
#include "savestate.h"
#include "windowstack.h"

#include <QtTest>
#include <memory>

using Notes = std::vector<TNoteRecord>;
Q_DECLARE_METATYPE(Notes)
Q_DECLARE_METATYPE(std::optional<TRevision>)

namespace {
TNoteRecord Note(const QString& id, const QString& text) {
    TNoteRecord note =
        ReadNoteRecord(TIniFile(QString(), QByteArray("[0]\r\nx=1\r\n")), QStringLiteral("0"));
    note.Id = id;
    note.Lines = QStringList{text};
    return note;
}

// The data file as an ini document built key by key gives it.
QByteArray ByTheIni(const Notes& notes, const std::optional<TRevision>& seen) {
    TIniFile ini(QString(), TIniFile::Mode::Fresh);
    for (size_t n = 0; n < notes.size(); ++n)
        WriteNoteRecord(ini, QString::number(n), notes[n]);
    if (seen && !seen->Empty())
        ini.WriteString(QStringLiteral("Sync"), QStringLiteral("Seen"), RevisionText(*seen));
    return ini.Content();
}

QByteArray FileOf(int count) {
    QByteArray bytes;
    for (int n = 0; n < count; ++n)
        bytes +=
            QStringLiteral("[%1]\r\nx=%2\r\ny=40\r\ntext=note %1\r\n").arg(n).arg(n * 3).toUtf8();
    return bytes;
}
} // namespace

class TestLoading : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    // Starts the program with a file beside it (not its data file), to be
    // read and taken by the test: its path.
    QString StartBeside(const QByteArray& bytes) {
        program = std::make_unique<ProgramFixture>(
            QList<QPair<QString, QByteArray>>{{QStringLiteral("big.txt"), bytes}});
        return program->Path(QStringLiteral("big.txt"));
    }

private slots:
    void cleanup() { program.reset(); }

    void dataFileContentIsWhatTheIniWrites_data() {
        QTest::addColumn<Notes>("notes");
        QTest::addColumn<std::optional<TRevision>>("seen");
        TNoteRecord plain = Note(QStringLiteral("00000000000000a1"), QStringLiteral("hello"));
        plain.ChangedAt = 1767225600000;
        plain.Rev = RevisionFromText(QStringLiteral("c1:5"));
        QTest::newRow("none") << Notes{} << std::optional<TRevision>{};
        QTest::newRow("none, seen")
            << Notes{} << std::optional(RevisionFromText(QStringLiteral("c1:5")));
        QTest::newRow("plain, with change time and revision")
            << Notes{plain, Note(QStringLiteral("b2"), QStringLiteral("second"))}
            << std::optional(RevisionFromText(QStringLiteral("c1:5,c2:7")));
        TNoteRecord blanks = plain;
        blanks.Lines = QStringList{QStringLiteral("  leading"), QStringLiteral("trailing  ")};
        blanks.FontName = QStringLiteral("\"quoted\"");
        QTest::newRow("values that need quotes") << Notes{blanks} << std::optional<TRevision>{};
        TNoteRecord breaks = plain;
        breaks.Extra = {{QStringLiteral("later"), QStringLiteral("one\rtwo\nthree")},
                        {QStringLiteral(" padded key "), QStringLiteral("=;[x]")},
                        {QStringLiteral("ünï"), QStringLiteral("日本")}};
        QTest::newRow("line breaks, padded keys, other scripts")
            << Notes{breaks} << std::optional<TRevision>{};
        TNoteRecord twice = plain;
        twice.Extra = {{QStringLiteral("Later"), QStringLiteral("a")},
                       {QStringLiteral("later"), QStringLiteral("b")},
                       {QStringLiteral("TEXT"), QStringLiteral("c")}};
        QTest::newRow("keys given twice") << Notes{plain, twice} << std::optional<TRevision>{};
        TNoteRecord styled = plain;
        styled.FontStyle = FontStyleBold | FontStyleItalic;
        styled.Extra = {{QStringLiteral("later"), QStringLiteral("kept")}};
        QTest::newRow("a styled font") << Notes{styled, plain} << std::optional<TRevision>{};
        // The text is put together line by line: the quotes, blanks and
        // breaks at its ends as the document would see the joined value.
        const QList<std::pair<const char*, QStringList>> texts{
            {"text of no lines", {}},
            {"text of one empty line", {""}},
            {"text of two empty lines", {"", ""}},
            {"text in quotes", {"\"quoted\""}},
            {"quotes across lines", {"\"first", "last\""}},
            {"a quote at one end only", {"\"first", "last"}},
            {"one quote alone", {"\""}},
            {"blanks at the ends", {"\tfirst", "", "last "}},
            {"breaks inside lines", {"a\rb", "c\nd", "\r\n"}},
            {"a break at the end", {"first", "last\n"}},
            {"a break at the start", {"\rfirst", "last"}},
            {"an empty first line, a quote at the end", {"", "x\""}},
            {"other scripts", {QStringLiteral("\u65e5\u672c"), QStringLiteral("\U0001F600")}},
            {"a surrogate cut at a line's end",
             {QString(QChar(0xD83D)), QString(QChar(0xDE00)) + u'x'}},
        };
        for (const auto& [name, lines] : texts) {
            TNoteRecord note = plain;
            note.Lines = lines;
            QTest::newRow(name) << Notes{note} << std::optional<TRevision>{};
        }
    }
    void dataFileContentIsWhatTheIniWrites() {
        QFETCH(Notes, notes);
        QFETCH(std::optional<TRevision>, seen);
        QCOMPARE(DataFileContent(notes, seen), ByTheIni(notes, seen));
    }

    // While the notes are made, a save takes every note of the file in its
    // order, the ones made as their windows give them (equal to what was
    // read, so that no revision moves), and a note made meanwhile after them;
    // so does the list once all are made, also when they were made from the
    // last up.
    void savesTakeTheNotesNotMadeYetAsRead_data() {
        QTest::addColumn<bool>("bottomFirst");
        QTest::newRow("from the first note") << false;
        QTest::newRow("from the last note up") << true;
    }
    void savesTakeTheNotesNotMadeYetAsRead() {
        QFETCH(bool, bottomFirst);
        const QString path = StartBeside(FileOf(60));
        const auto read = ReadNotesFile(path);
        QVERIFY(read);
        QCOMPARE(read->Stored->Notes.size(), size_t(60));
        const Notes asRead = read->Base.Notes;
        HusenList->TakeNotesFile(read);
        if (bottomFirst)
            HusenList->MakeBottomFirst();
        QCOMPARE(HusenList->Records(), asRead);
        QVERIFY(!HusenList->MakeLoadedNotes(60000, 7));
        QCOMPARE(HusenList->NotesLeftToMake(), size_t(53));
        QCOMPARE(HusenList->Records(), asRead);
        THusen* made = HusenList->Add();
        made->Form->SetLines({QStringLiteral("made meanwhile")});
        QVERIFY(!HusenList->MakeLoadedNotes(60000, 20));
        Notes expected = asRead;
        expected.push_back(made->Record());
        QCOMPARE(HusenList->Records(), expected);
        while (!HusenList->MakeLoadedNotes(60000, 25))
            ;
        QCOMPARE(HusenList->NotesLeftToMake(), size_t(0));
        QCOMPARE(HusenList->Records(), expected);
        QCOMPARE(HusenList->Notes.back().get(), made);
        // The windows stand in the file's order, the first one on top.
        for (int n = 0; n < 60; ++n)
            QCOMPARE(HusenList->Notes[size_t(n)]->Form->Lines,
                     QStringList{QStringLiteral("note %1").arg(n)});
        const QList<TForm*> stack = WindowStack::Order();
        QVERIFY(stack.indexOf(HusenList->Notes[0]->Form) >
                stack.indexOf(HusenList->Notes[59]->Form));
    }

    // HideAll while notes of the file wait to be made: those made after it
    // are made hidden too, until ShowAll, which shows the rest as well.
    void notesMadeAfterHideAllStayHiddenUntilShowAll() {
        const QString path = StartBeside(FileOf(30));
        HusenList->TakeNotesFile(ReadNotesFile(path));
        auto shown = [] {
            int n = 0;
            for (const auto& note : HusenList->Notes)
                n += note->Form->Visible() ? 1 : 0;
            return n;
        };
        QVERIFY(!HusenList->MakeLoadedNotes(60000, 10));
        QCOMPARE(shown(), 10);
        FormMain->ActionHideAll->Execute();
        QVERIFY(!HusenList->MakeLoadedNotes(60000, 10));
        QCOMPARE(HusenList->Count(), 20);
        QCOMPARE(shown(), 0);
        FormMain->ActionShowAll->Execute();
        QCOMPARE(shown(), 20);
        while (!HusenList->MakeLoadedNotes(60000, 10))
            ;
        QCOMPARE(shown(), 30);
        // Once every note is made, HideAll hides what stands, and nothing is left to come.
        FormMain->ActionHideAll->Execute();
        QVERIFY(!HusenList->HideLoadedNotes);
    }

    // A read cancelled (the program ends) gives nothing to take.
    void aCancelledReadGivesNothing() {
        const QString path = StartBeside(FileOf(10));
        const std::atomic<bool> cancel{true};
        QVERIFY(!ReadNotesFile(path, &cancel));
    }
};

QTEST_MAIN(TestLoading)
#include "test_loading.moc"

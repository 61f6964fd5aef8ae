// Where the user picks a note from a list: what stands for each note, in which
// order the notes come, which of them a search finds, how the time of a
// note's last change is kept, and the words for a swatch's colour.

#include "colorname.h"
#include "notemenu.h"

#include <QTest>

using Order = std::vector<int>;
using Changes = std::vector<TNoteChange>;
// QTest keeps the values of a table column in QVariant, so a vector used as a column type must be
// declared to Qt's meta-type system. The rows of order_data() need both types.
Q_DECLARE_METATYPE(Order)
Q_DECLARE_METATYPE(Changes)

class TestNoteMenu : public QObject {
    Q_OBJECT

private slots:
    // A caption is the first line that isn't blank, trimmed, and at most 40 UTF-16 units long. A
    // cut line keeps up to 39 units and spends the last one on the ellipsis (0x2026).
    void caption_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("caption");
        const QString forty(40, u'a');
        QTest::newRow("a short line") << QStringList{"Shopping", "milk"} << "Shopping";
        QTest::newRow("blanks around it") << QStringList{"  milk  "} << "milk";
        QTest::newRow("blank lines first")
            << QStringList{"", "   ", "Call Anna", "today"} << "Call Anna";
        QTest::newRow("no lines") << QStringList{} << "(empty)";
        QTest::newRow("blanks alone") << QStringList{" ", "\t", ""} << "(empty)";
        // Exactly 40 units still fit whole; the next row adds one unit and drops to 39 plus the
        // ellipsis.
        QTest::newRow("exactly the length") << QStringList{forty} << forty;
        QTest::newRow("one more, no word to cut after")
            << QStringList{forty + "b"} << QString(39, u'a') + QChar(0x2026);
        // "The quick brown fox jumps over the lazy" is exactly 39 units, so the cut falls right
        // behind a word and the caption fills all 40.
        QTest::newRow("cut after a word")
            << QStringList{"The quick brown fox jumps over the lazy dog and more"}
            << QString("The quick brown fox jumps over the lazy") + QChar(0x2026);
        // The only blank stands at index 5. Cutting there would leave just "Short", so the word is
        // broken instead: 6 + 33 = 39 units, then the ellipsis.
        QTest::newRow("a word too far back to cut after")
            << QStringList{"Short " + QString(50, u'x')}
            << "Short " + QString(33, u'x') + QChar(0x2026);
        // The literal is split because "\x01c" would be read as one hex escape, 0x1c. The tab and
        // the control character each come out as a blank.
        QTest::newRow("tab and control characters") << QStringList{"a\tb\x01"
                                                                   "c"}
                                                    << "a b c";
        // The emoji is a surrogate pair at units 38 and 39, and a cut after 39 units would leave
        // half of it. The whole character goes, which makes this caption 39 units long instead of
        // 40.
        QTest::newRow("a character of two units at the cut")
            << QStringList{QString(38, u'a') + QString::fromUtf8("\U0001F600") + "bbb"}
            << QString(38, u'a') + QChar(0x2026);
    }
    void caption() {
        QFETCH(QStringList, lines);
        QFETCH(QString, caption);
        QCOMPARE(NoteCaption(lines), caption);
    }

    // In a menu an "&" would mark an access key and vanish.
    void menuCaptionKeepsAmpersands() {
        // Each "&" is doubled on its own, so a pair already in the text becomes four.
        QCOMPARE(NoteMenuCaption({"Tom & Jerry &&"}), QStringLiteral("Tom && Jerry &&&&"));
        QCOMPARE(NoteMenuCaption({}), QStringLiteral("(empty)"));
    }

    // The title is the first line that isn't blank, trimmed; the rest is what follows it, joined
    // with line breaks, trimmed and limited to NoteTextAfterTitleLength. Unlike a caption, a title
    // of blanks alone is an empty string and not "(empty)", and the 100 units of the huge note's
    // title are not shortened.
    void titleAndTheRest_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("rest");
        QTest::newRow("one line") << QStringList{"milk"} << "milk"
                                  << "";
        QTest::newRow("three lines") << QStringList{"Shopping", "milk", "eggs"} << "Shopping"
                                     << "milk\neggs";
        QTest::newRow("blank first line") << QStringList{"", "Call", "Anna "} << "Call"
                                          << "Anna";
        QTest::newRow("blanks alone") << QStringList{"  "} << ""
                                      << "";
        // A huge note: only the first part, and never the whole text joined.
        const QStringList huge(100000, QString(100, u'x'));
        // The expected text is cut but not trimmed. With 101 units to a line, break included, a
        // limit that is a multiple of 101 would end it in a line break, which the row on blanks at
        // the cut expects to be dropped.
        QTest::newRow("huge text cut")
            << huge << huge[0] << huge.mid(1).join(u'\n').left(NoteTextAfterTitleLength);
        const QStringList longLine{"title", QString(NoteTextAfterTitleLength + 50, u'y')};
        QTest::newRow("one long line cut")
            << longLine << "title" << QString(NoteTextAfterTitleLength, u'y');
        // With N for the limit, the z's take N - 2 units, the line break is unit N - 1 and the
        // first blank is unit N. The cut falls there, and the trailing break and blank are
        // trimmed, leaving the z's alone.
        const QStringList endsInBlanks{"title", QString(NoteTextAfterTitleLength - 2, u'z'), "   ",
                                       "w"};
        QTest::newRow("blanks at the cut")
            << endsInBlanks << "title" << QString(NoteTextAfterTitleLength - 2, u'z');
        // Twice the limit in blanks stands before the text. If leading blanks counted towards the
        // limit, nothing would be left of "text".
        const QStringList blanksFirst{"title", QString(NoteTextAfterTitleLength * 2, u' '), "",
                                      "  text "};
        QTest::newRow("many blanks before the text") << blanksFirst << "title"
                                                     << "text";
    }
    void titleAndTheRest() {
        QFETCH(QStringList, lines);
        QFETCH(QString, title);
        QFETCH(QString, rest);
        QCOMPARE(NoteTitle(lines), title);
        QCOMPARE(NoteTextAfterTitle(lines), rest);
    }

    // A change is a pair: the stored time in milliseconds (0 for unknown), then a counter for
    // changes made in this run (0 for none). The expected order lists indices into the input, so
    // {1, 2, 0} means the second note comes first.
    void order_data() {
        QTest::addColumn<Changes>("changes");
        QTest::addColumn<Order>("order");
        QTest::newRow("this run's changes, latest first")
            << Changes{{100, 1}, {100, 3}, {100, 2}} << Order{1, 2, 0};
        // The counter outranks the time: index 1 has the older time, 1000 against 5000, but was
        // changed in this run.
        QTest::newRow("this run before stored times, whatever the clock says")
            << Changes{{5000, 0}, {1000, 1}} << Order{1, 0};
        QTest::newRow("stored times, latest first")
            << Changes{{1000, 0}, {3000, 0}, {2000, 0}} << Order{1, 2, 0};
        // All three groups in one row: index 3 has a counter, index 1 has only a time, and indices
        // 0 and 2 have neither and keep their list order.
        QTest::newRow("unknown times last, in list order")
            << Changes{{0, 0}, {1000, 0}, {0, 0}, {500, 2}} << Order{3, 1, 0, 2};
        // Equal notes must not swap places, so the sort has to be stable.
        QTest::newRow("equal times keep list order")
            << Changes{{1000, 0}, {1000, 0}} << Order{0, 1};
        QTest::newRow("no notes") << Changes{} << Order{};
    }
    void order() {
        QFETCH(Changes, changes);
        QFETCH(Order, order);
        QCOMPARE(NotesByRecentChange(changes), order);
    }

    // The search text is split at blanks, and the note matches when every word occurs somewhere in
    // it, as part of a word too and in any line. With no words there is nothing to miss, so an
    // empty search finds the note.
    void search_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("found");
        const QStringList shopping{"Shopping", "Buy MILK and eggs"};
        QTest::newRow("nothing typed") << shopping << "" << true;
        QTest::newRow("blanks typed") << shopping << "  " << true;
        QTest::newRow("a word in any case") << shopping << "milk" << true;
        QTest::newRow("part of a word") << shopping << "hop" << true;
        QTest::newRow("a word of a later line") << shopping << "eggs" << true;
        QTest::newRow("words in another order") << shopping << "eggs  shopping" << true;
        // One hit is not enough: "milk" is there, "bread" isn't.
        QTest::newRow("one word missing") << shopping << "milk bread" << false;
        QTest::newRow("not there") << shopping << "cheese" << false;
        // Capital and small A with diaeresis must match, so an ASCII-only comparison of case would
        // fail here.
        QTest::newRow("letters beyond ASCII") << QStringList{"\u00c4pfel"} << "\u00e4PFEL" << true;
        QTest::newRow("an empty note") << QStringList{} << "a" << false;
    }
    void search() {
        QFETCH(QStringList, lines);
        QFETCH(QString, search);
        QFETCH(bool, found);
        QCOMPARE(NoteMatchesSearch(lines, search), found);
    }

    // The line a search finds a note by, and how the list shows it: the title
    // alone when that is the line, else the title, a dash and the line, with
    // the word found in sight however far into a long line it stands.
    void matchLine_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("caption");
        const QString dash = QStringLiteral(" \u2014 ");
        const QStringList shopping{"Shopping", "Buy milk", "", "  eggs and BREAD  "};
        QTest::newRow("nothing typed: the title") << shopping << "" << 0 << "Shopping";
        QTest::newRow("a word of the title") << shopping << "shop" << 0 << "Shopping";
        QTest::newRow("a word of the fourth line, in another case")
            << shopping << "bread" << 3 << "Shopping" + dash + "eggs and BREAD";
        // "Buy milk" holds one of the three words and the last line holds two, so index 3 wins
        // over the earlier line.
        QTest::newRow("words of two lines: the line with more of them")
            << shopping << "eggs milk bread" << 3 << "Shopping" + dash + "eggs and BREAD";
        QTest::newRow("as many in two lines: the earlier")
            << shopping << "milk eggs" << 1 << "Shopping" + dash + "Buy milk";
        QTest::newRow("as many in the title as later: the title")
            << QStringList{"milk", "milk"} << "milk" << 0 << "milk";
        // The line number counts the blank lines too: the title is at index 1 and the line found
        // at index 2.
        QTest::newRow("blank lines before the title")
            << QStringList{"", "  Title", "a word"} << "word" << 2 << "Title" + dash + "a word";
        // The line is -1 when nothing matches, yet the caption still falls back to the title.
        QTest::newRow("not found") << shopping << "cheese" << -1 << "Shopping";
        const QString far = QStringLiteral("Lorem ipsum dolor sit amet consectetur adipiscing "
                                           "elit sed do eiusmod tempor incididunt ut labore "
                                           "magna needle aliqua");
        // Of the room of 40, the title and dash take 8. The line is entered at a word start
        // shortly before the match, with an ellipsis for what was left out: 27 more units, 35 in
        // all.
        QTest::newRow("a word far into a long line: shown from near it")
            << QStringList{"Title", far} << "needle" << 1
            << "Title" + dash + QChar(0x2026) + "labore magna needle aliqua";
        // The title gets about a third of the room: "A title much" and its ellipsis are 13 units,
        // and the dash makes 16. Of the 24 left, "Lorem ipsum dolor sit" and an ellipsis use 22,
        // as "amet" would no longer fit.
        QTest::newRow("a long title and a long line: both cut")
            << QStringList{"A title much longer than a third of the room", far} << "lorem" << 1
            << "A title much" + QString(QChar(0x2026)) + dash + "Lorem ipsum dolor sit" +
                   QChar(0x2026);
        QTest::newRow("a tab in the line shows as a blank")
            << QStringList{"T", "a\tb"} << "b" << 1 << "T" + dash + "a b";
    }
    // The room of 40 is fixed here, so the captions expected in the table hold for that width
    // only.
    void matchLine() {
        QFETCH(QStringList, lines);
        QFETCH(QString, search);
        QFETCH(int, line);
        QFETCH(QString, caption);
        QCOMPARE(NoteMatchLine(lines, search), line);
        QCOMPARE(NoteFoundCaption(lines, search, 40), caption);
    }

    void nothingFound() {
        // The words are quoted trimmed, with the run of blanks between them reduced to one.
        QCOMPARE(NoNoteFoundText("  blue   cheese "),
                 QStringLiteral("No note holds \u201Cblue cheese\u201D"));
        // The whole sentence must stay short however much was typed; the limit of 70 covers the
        // fixed words as well as the quoted part.
        const QString said = NoNoteFoundText(QString(200, u'x'));
        QVERIFY2(said.size() < 70, qPrintable(said));
    }

    // Times are milliseconds since 1970 in UTC, and 0 means no usable time. Text that can't be
    // read, or that lies before 1970, gives 0 and leaves the third column empty.
    void changeTimeText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QString>("written"); // what is written for that time
        const QString december = QStringLiteral("2026-12-16T09:30:00.250Z");
        QTest::newRow("as written") << december << qint64(1797413400250) << december;
        // 10:30 at +01:00 is the same instant as 09:30 in UTC, and it is written back in UTC.
        QTest::newRow("another zone")
            << "2026-12-16T10:30:00.250+01:00" << qint64(1797413400250) << december;
        QTest::newRow("no milliseconds")
            << "2026-12-16T09:30:00Z" << qint64(1797413400000) << "2026-12-16T09:30:00.000Z";
        QTest::newRow("blanks around") << " " + december + " " << qint64(1797413400250) << december;
        QTest::newRow("a leap day")
            << "2024-02-29T23:59:59.999Z" << qint64(1709251199999) << "2024-02-29T23:59:59.999Z";
        // 1 is the smallest time that can be kept, since 0 already stands for none.
        QTest::newRow("the first millisecond")
            << "1970-01-01T00:00:00.001Z" << qint64(1) << "1970-01-01T00:00:00.001Z";
        QTest::newRow("no such day") << "2026-02-30T09:30:00.250Z" << qint64(0) << "";
        QTest::newRow("no such minute") << "2026-12-16T09:60:00.250Z" << qint64(0) << "";
        QTest::newRow("a letter for a digit") << "2026-12-1xT09:30:00.250Z" << qint64(0) << "";
        QTest::newRow("empty") << "" << qint64(0) << "";
        QTest::newRow("no time") << "yesterday" << qint64(0) << "";
        QTest::newRow("a number") << "1797413400250" << qint64(0) << "";
        QTest::newRow("before 1970") << "1969-12-31T23:59:59.000Z" << qint64(0) << "";
    }
    void changeTimeText() {
        QFETCH(QString, text);
        QFETCH(qint64, at);
        QFETCH(QString, written);
        QCOMPARE(ChangeTimeFromText(text), at);
        // Only real times are written back. Reading the written text again must give the same
        // number, so saving and loading a note doesn't shift its time.
        if (at > 0) {
            QCOMPARE(ChangeTimeText(at), written);
            QCOMPARE(ChangeTimeFromText(written), at);
        }
    }

    // The default palette's colours first, named as people name them.
    void colorName_data() {
        // Colours are 0xBBGGRR, with red in the lowest byte, while the hex text is #RRGGBB:
        // 0x8080FF reads as "#FF8080".
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hex");
        QTest::newRow("$8080FF") << 0x8080FF << "Light red"
                                 << "#FF8080";
        QTest::newRow("$80ffff") << 0x80FFFF << "Light yellow"
                                 << "#FFFF80";
        QTest::newRow("$80ff80") << 0x80FF80 << "Light green"
                                 << "#80FF80";
        QTest::newRow("$ff8080") << 0xFF8080 << "Light blue"
                                 << "#8080FF";
        QTest::newRow("$ff80ff") << 0xFF80FF << "Light magenta"
                                 << "#FF80FF";
        QTest::newRow("$ffffff") << 0xFFFFFF << "White"
                                 << "#FFFFFF";
        QTest::newRow("button face") << int(clBtnFace) << "Button face of the desktop"
                                     << "";
        // A system colour has no fixed red, green and blue, so its hex text is empty. The cast is
        // needed because 0xFF000001 doesn't fit a signed int, the type of the column.
        QTest::newRow("another system colour") << int(0xFF000001) << "System colour 1"
                                               << "";
        QTest::newRow("black") << 0x000000 << "Black"
                               << "#000000";
        QTest::newRow("grey") << 0x808080 << "Grey"
                              << "#808080";
        // The channels are 0x90, 0x85 and 0x7A, only 22 apart, which is too little to be called a
        // colour.
        QTest::newRow("nearly grey") << 0x7A8590 << "Grey"
                                     << "#90857A";
        QTest::newRow("red") << 0x0000FF << "Red"
                             << "#FF0000";
        QTest::newRow("dark red") << 0x000080 << "Dark red"
                                  << "#800000";
        QTest::newRow("orange") << 0x00A5FF << "Orange"
                                << "#FFA500";
        QTest::newRow("navy") << 0x800000 << "Dark blue"
                              << "#000080";
        QTest::newRow("teal") << 0x808000 << "Dark cyan"
                              << "#008080";
        QTest::newRow("violet") << 0xFF0080 << "Purple"
                                << "#8000FF";
        // Red sits at both ends of the hue circle. This one has a hue of about 345 degrees, so a
        // test for small hues alone would miss it.
        QTest::newRow("a red past magenta") << 0x4000FF << "Red"
                                            << "#FF0040";
    }
    void colorName() {
        QFETCH(int, color);
        QFETCH(QString, name);
        QFETCH(QString, hex);
        QCOMPARE(ColorName(color), name);
        QCOMPARE(ColorHexText(color), hex);
    }
};

// Runs the tests without creating an application object, so the functions tested here must not
// need one. The moc output is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_APPLESS_MAIN(TestNoteMenu)
#include "test_notemenu.moc"

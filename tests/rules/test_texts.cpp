/*
 * Tables of inputs and expected results drive the text functions, with Qt Test running a test once
 * for every row that its _data slot adds. The central path is a list of lines joined with "<br>"
 * by EncodeLines and split again by DecodeLines, tested in each direction and then as a round
 * trip. Case-insensitive replacing and line splitting, the two operations that decoding amounts
 * to, have tables of their own. The rest pins down message texts, font style letters and the title
 * made from a path. The tests share no state, so they can run in any order or alone.
 */
#include "encodedtext.h"
#include "errortext.h"
#include "fontstyle.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>

// Qt Test finds the tests through the meta-object, so a new test has to be declared under private
// slots, and its table must carry the same name with _data added.
class TestTexts : public QObject {
    Q_OBJECT

private slots:
    void encodeLines_data();
    void encodeLines();
    void splitTextToLines_data();
    void splitTextToLines();
    void replaceAllIgnoreCase_data();
    void replaceAllIgnoreCase();
    void decodeLines_data();
    void decodeLines();
    void decodeUndoesEncode_data();
    void decodeUndoesEncode();
    void decodeLosesTrailingEmptyLine_data();
    void decodeLosesTrailingEmptyLine();
    void decodeMegabyteInLinearTime();
    void errorBoxText_data();
    void errorBoxText();
    void fontStyleText_data();
    void fontStyleText();
    void unloadedSectionsText_data();
    void unloadedSectionsText();
    void applicationTitleFromPath_data();
    void applicationTitleFromPath();
};

void TestTexts::encodeLines_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");

    // No lines and one empty line both encode to the empty string. The encoded form cannot tell
    // them apart, which is why decoding has to settle on one of them.
    QTest::newRow("no lines") << QStringList{} << "";
    QTest::newRow("one empty line") << QStringList{""} << "";
    QTest::newRow("one line") << QStringList{"a"} << "a";
    QTest::newRow("two lines") << QStringList{"a", "b"} << "a<br>b";
    QTest::newRow("empty last line") << QStringList{"a", ""} << "a<br>";
    // The break stands between lines, so n lines give n - 1 breaks: two empty lines become a
    // single "<br>" with nothing around it.
    QTest::newRow("two empty lines") << QStringList{"", ""} << "<br>";
}

void TestTexts::encodeLines() {
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    QCOMPARE(EncodeLines(lines), expected);
}

void TestTexts::splitTextToLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Empty text has no line at all, while a break alone, further down, has one empty line. The
    // break is what makes the difference.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("no break") << "a" << QStringList{"a"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("CR alone") << "a\rb" << QStringList{"a", "b"};
    // A break ends a line rather than separating two, so nothing after the final break counts as a
    // line. The next two rows hold CR LF and CR to the same rule.
    QTest::newRow("final LF adds no line") << "a\n" << QStringList{"a"};
    QTest::newRow("final CR LF adds no line") << "a\r\n" << QStringList{"a"};
    QTest::newRow("final CR adds no line") << "a\r" << QStringList{"a"};
    QTest::newRow("break alone") << "\n" << QStringList{""};
    // CR LF has to be taken as one break. Counting its two characters singly would give four empty
    // lines here instead of two.
    QTest::newRow("two breaks alone") << "\r\n\r\n" << QStringList{"", ""};
    QTest::newRow("empty middle line") << "a\n\nb" << QStringList{"a", "", "b"};
    // Only CR followed by LF forms a pair. Here LF ends "a", CR ends an empty line, and "b" is
    // what remains.
    QTest::newRow("LF then CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    // The first CR is followed by another CR, so it is a break by itself; the second pairs with
    // the LF. That makes two breaks, not three.
    QTest::newRow("CR then CR LF is two breaks") << "a\r\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("leading break") << "\na" << QStringList{"", "a"};
    QTest::newRow("blanks are kept") << " a \n\t" << QStringList{" a ", "\t"};
}

void TestTexts::splitTextToLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(SplitTextToLines(text), expected);
}

void TestTexts::replaceAllIgnoreCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no match") << "abc"
                              << "x"
                              << "y"
                              << "abc";
    // The text between the matches keeps its own letter case; only the comparison ignores case.
    QTest::newRow("every letter case") << "a<br>b<BR>c<Br>d"
                                       << "<br>"
                                       << "|"
                                       << "a|b|c|d";
    QTest::newRow("adjacent matches") << "<br><bR>"
                                      << "<br>"
                                      << "-"
                                      << "--";
    // The search goes on behind the match it has just replaced: "aa" at position 0 becomes "b",
    // and the single "a" left over is too short to match, giving "ba".
    QTest::newRow("left to right, no overlap") << "aaa"
                                               << "aa"
                                               << "b"
                                               << "ba";
    // The replacement contains the pattern, so a search that looked at its own output would find
    // "x" again without end.
    QTest::newRow("replacement is not searched again") << "axb"
                                                       << "x"
                                                       << "xx"
                                                       << "axxb";
    // The pattern is in upper case and the text in lower case, so the case of the pattern must not
    // matter either.
    QTest::newRow("replace by nothing") << "a<br>b"
                                        << "<BR>"
                                        << ""
                                        << "ab";
    // An empty pattern matches at every position, so it needs a rule of its own: the text comes
    // back unchanged.
    QTest::newRow("empty pattern changes nothing") << "abc"
                                                   << ""
                                                   << "x"
                                                   << "abc";
    QTest::newRow("empty text") << ""
                                << "a"
                                << "b"
                                << "";
}

void TestTexts::replaceAllIgnoreCase() {
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAllIgnoreCase(text, from, to), expected);
}

void TestTexts::decodeLines_data() {
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QStringList>("expected");

    // The empty string could have come from no lines or from one empty line; it is read as no
    // lines.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one line") << "a" << QStringList{"a"};
    QTest::newRow("two lines") << "a<br>b" << QStringList{"a", "b"};
    QTest::newRow("upper case") << "a<BR>b" << QStringList{"a", "b"};
    QTest::newRow("mixed case") << "a<bR>b" << QStringList{"a", "b"};
    QTest::newRow("empty middle line") << "a<br><br>b" << QStringList{"a", "", "b"};
    // A tag at the end behaves like a final line feed in SplitTextToLines: it ends "a" and adds no
    // empty line.
    QTest::newRow("break at the end") << "a<br>" << QStringList{"a"};
    QTest::newRow("break alone") << "<br>" << QStringList{""};
    QTest::newRow("incomplete tag stays text") << "a<br" << QStringList{"a<br"};
    QTest::newRow("other tag stays text") << "a<br/>b" << QStringList{"a<br/>b"};
    // Breaks already in the stored text count as well; a lone CR before a decoded
    // break remains a break of its own.
    QTest::newRow("raw LF") << "a\nb<br>c" << QStringList{"a", "b", "c"};
    // Turning the tag into a plain LF would leave "a\r\nb", where CR and LF merge into one break
    // and the empty line is lost. The two breaks have to stay separate.
    QTest::newRow("raw CR before tag") << "a\r<br>b" << QStringList{"a", "", "b"};
    QTest::newRow("raw CR LF") << "a\r\nb" << QStringList{"a", "b"};
    // The same text with the raw break behind the tag: the tag ends "a" and the LF ends an empty
    // line. Decoding the tag to a CR would merge the two.
    QTest::newRow("raw LF after tag") << "a<br>\nb" << QStringList{"a", "", "b"};
    QTest::newRow("raw CR LF after tag") << "a<br>\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("two raw CRs") << "a\r\rb" << QStringList{"a", "", "b"};
    QTest::newRow("raw LF CR") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("raw CR at the end") << "a\r" << QStringList{"a"};
    QTest::newRow("tag cut by a break") << "a<b\nr>b" << QStringList{"a<b", "r>b"};
    // Tags are looked for in the stored text only. Taking out the inner "<br>" leaves "<" and
    // "br>" on two lines, and they are not joined into a new tag.
    QTest::newRow("tag within a tag") << "<<br>br>" << QStringList{"<", "br>"};
}

void TestTexts::decodeLines() {
    QFETCH(QString, encoded);
    QFETCH(QStringList, expected);
    QCOMPARE(DecodeLines(encoded), expected);
}

// No list here ends in an empty line, because such a list does not come back whole;
// decodeLosesTrailingEmptyLine holds those cases.
void TestTexts::decodeUndoesEncode_data() {
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("one line") << QStringList{"hello"};
    QTest::newRow("several lines") << QStringList{"a", "b", "c"};
    QTest::newRow("empty first line") << QStringList{"", "a"};
    QTest::newRow("empty middle lines") << QStringList{"a", "", "", "b"};
    QTest::newRow("blanks and markup-like text") << QStringList{"  ", "<b>x</b>", "1 < 2 > 0"};
    QTest::newRow("non-Latin text")
        << QStringList{QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\u65e5\u672c")};
}

void TestTexts::decodeUndoesEncode() {
    QFETCH(QStringList, lines);
    QCOMPARE(DecodeLines(EncodeLines(lines)), lines);
}

// Exactly one empty line is lost at the end. {"", ""} is encoded as "<br>", which decodes to {""};
// {"a", ""} is encoded as "a<br>", which decodes to {"a"}.
void TestTexts::decodeLosesTrailingEmptyLine_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("decoded");

    QTest::newRow("empty last line") << QStringList{"a", ""} << QStringList{"a"};
    QTest::newRow("single empty line") << QStringList{""} << QStringList{};
    QTest::newRow("two empty lines") << QStringList{"", ""} << QStringList{""};
}

void TestTexts::decodeLosesTrailingEmptyLine() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, decoded);
    QCOMPARE(DecodeLines(EncodeLines(lines)), decoded);
}

void TestTexts::decodeMegabyteInLinearTime() {
    // 200,000 breaks in a 1 MB text: replacing them one by one in place would move
    // the rest of the text each time and take minutes.
    const QStringList lines(200000, QStringLiteral("abcd"));
    // The mixed-case tag makes decoding take the case-insensitive path. The text has 200,000 * 4 +
    // 199,999 * 4 = 1,599,996 characters, well over the size checked below.
    const QString encoded =
        EncodeLines(lines).replace(QStringLiteral("<br>"), QStringLiteral("<Br>"));
    QVERIFY(encoded.size() > 1000000);
    QElapsedTimer timer;
    timer.start();
    const QStringList decoded = DecodeLines(encoded);
    // The time is taken before the comparison, so comparing 200,000 strings does not count towards
    // the limit.
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(decoded, lines);
    // Five seconds leaves room for a slow machine and is still far below the minutes that
    // quadratic work would need.
    QVERIFY2(elapsed < 5000, qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
}

// The rows follow one rule: a full stop is added when the last character has a higher code than
// "." (0x2E). Characters with a lower code, and the full stop itself, leave the message as it is.
void TestTexts::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    // An empty message has no last character to compare, so it must be handled before the rule
    // applies.
    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("letter") << "abc"
                            << "abc.";
    QTest::newRow("full stop already") << "abc."
                                       << "abc.";
    QTest::newRow("exclamation mark sorts before") << "abc!"
                                                   << "abc!";
    QTest::newRow("parenthesis sorts before") << "abc)"
                                              << "abc)";
    QTest::newRow("hyphen sorts before") << "abc-"
                                         << "abc-";
    QTest::newRow("trailing space sorts before") << "abc "
                                                 << "abc ";
    QTest::newRow("digit sorts after") << "x 1"
                                       << "x 1.";
    // "/" (0x2F) is the code right after the full stop and "-" (0x2D) the one right before it, so
    // these two rows mark the exact border.
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("quote sorts before") << "'x' is not valid'"
                                        << "'x' is not valid'";
    QTest::newRow("non-ASCII letter")
        << QStringLiteral("caf\u00e9") << QStringLiteral("caf\u00e9.");
}

void TestTexts::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(ErrorBoxText(message), expected);
}

// The font's style as the data file writes it, and read back.
void TestTexts::fontStyleText_data() {
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain: nothing") << 0u << "";
    QTest::newRow("bold") << 1u << "b";
    QTest::newRow("italic") << 2u << "i";
    QTest::newRow("underline") << 4u << "u";
    QTest::newRow("strike-out") << 8u << "s";
    QTest::newRow("bold italic") << 3u << "bi";
    // The bits add up, 1 + 2 + 4 + 8 = 15, and the letters come in the order of the bits.
    QTest::newRow("all four, in their order") << 15u << "bius";
    // Bit 16 has no letter, so 18 is written as "i" and read back as 2. That is why the reading
    // checks mask the style with FontStyleAll.
    QTest::newRow("bits no style has are not kept") << (16u | 2u) << "i";
}

// Writing has one fixed form, but reading accepts the letters in either case and in another order:
// "bius", "BIUS" and "suib" all give 15.
void TestTexts::fontStyleText() {
    QFETCH(unsigned, style);
    QFETCH(QString, text);
    QCOMPARE(FontStyleText(style), text);
    QCOMPARE(FontStyleFromText(text), style & FontStyleAll);
    QCOMPARE(FontStyleFromText(text.toUpper()), style & FontStyleAll);
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(FontStyleFromText(reversed), style & FontStyleAll);
}

// The box about sections after a gap names each section, the file and its copy.
void TestTexts::unloadedSectionsText_data() {
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << QStringList{"99"}
                         << "The section [99] of \"/d/data.txt\" is not loaded: the notes are read "
                            "from [0] up to the first gap in their numbering, and the next save "
                            "leaves it out. The file with it is kept in \"/d/data.txt.bak\".";
    QTest::newRow("two, in the file's order")
        << QStringList{"99", "Notes"}
        << "The sections [99], [Notes] of \"/d/data.txt\" are not loaded: the notes are read "
           "from [0] up to the first gap in their numbering, and the next save leaves them out. "
           "The file with them is kept in \"/d/data.txt.bak\".";
    // Twelve names, 50 to 61, are two more than the message spells out.
    QStringList many;
    for (int n = 50; n < 62; ++n)
        many << QString::number(n);
    QTest::newRow("twelve: ten named, the rest counted")
        << many
        << "The sections [50], [51], [52], [53], [54], [55], [56], [57], [58], [59] and 2 more "
           "of \"/d/data.txt\" are not loaded: the notes are read from [0] up to the first gap "
           "in their numbering, and the next save leaves them out. The file with them is kept "
           "in \"/d/data.txt.bak\".";
}

void TestTexts::unloadedSectionsText() {
    QFETCH(QStringList, sections);
    QFETCH(QString, expected);
    QCOMPARE(UnloadedSectionsText("/d/data.txt", sections, "/d/data.txt.bak"), expected);
}

// The title is the part after the last slash, cut at its first dot. Its first letter keeps its
// case and the rest becomes lower case, so "NOTES" gives "Notes" while "wrenpad" stays as it is.
void TestTexts::applicationTitleFromPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain name") << "/usr/bin/wrenpad"
                                << "wrenpad";
    QTest::newRow("mixed case with extension") << "/a/WrenPad.Exe"
                                               << "Wrenpad";
    QTest::newRow("several dots") << "/a/my.tool.x"
                                  << "my";
    QTest::newRow("no folder") << "NOTES"
                               << "Notes";
    // The dot must be looked for behind the last slash. Cutting the whole path at its first dot
    // would leave "/opt/v1".
    QTest::newRow("dot in a folder name") << "/opt/v1.2/Pad"
                                          << "Pad";
    // Nothing stands before the first dot, so the title is empty.
    QTest::newRow("name starting with a dot") << "/a/.hidden"
                                              << "";
}

void TestTexts::applicationTitleFromPath() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ApplicationTitleFromPath(path), expected);
}

QTEST_GUILESS_MAIN(TestTexts)
#include "test_texts.moc"

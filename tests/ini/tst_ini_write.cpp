// Writing INI files: values of any content read back unchanged, a rewrite
// keeps everything it did not change, and a fresh file starts empty.

#include "errors.h"
#include "inifile.h"
#include "initestfiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A megabyte of one line, with every printable ASCII character and some
// non-ASCII ones, starting and ending with the characters most likely to be
// mistaken for syntax.
QString MegabyteLine() {
    QString text;
    text.reserve(1 << 20);
    // The fixed seed gives the same text on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    const QString alphabet =
        QString::fromUtf8(" \t\"=;[]#é日😀") +
        QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789!$%&'()*+,-./:<>?@\\^_`{|}~");
    text += u'"';
    // Stops one short to leave room for the closing quote. The result has 1048576 UTF-16 units, or
    // one more if the last draw was a surrogate pair that overshot the limit by one.
    while (text.size() < (1 << 20) - 1) {
        const qsizetype at = random.bounded(int(alphabet.size()));
        const QChar c = alphabet[at];
        // The emoji takes two UTF-16 units in the alphabet. Drawing its first half adds both,
        // drawing its second half adds nothing and the loop draws again. A half on its own has no
        // UTF-8 form and could not read back unchanged.
        if (c.isHighSurrogate()) {
            text += alphabet.mid(at, 2);
        } else if (!c.isLowSurrogate()) {
            text += c;
        }
    }
    text += u'"';
    return text;
}

} // namespace

class IniWriteTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void lineBreaksBecomeSpaces_data();
    void lineBreaksBecomeSpaces();
    void numbersAndBooleansAsText_data();
    void numbersAndBooleansAsText();
    void rewriteKeepsEverythingElse();
    void noChangeLeavesFileAlone_data();
    void noChangeLeavesFileAlone();
    void windows1252FileRewrittenAsUtf8();
    void rewriteWritesNoByteOrderMark();
    void freshDropsOldSections();
    void freshWithoutKeysWritesEmptyFile();
    void repeatedHeaderGetsNewKeysAtItsLastPlace();
    void sectionGrowsToManyKeys();
    void emptyKeyRefused_data();
    void emptyKeyRefused();
};

void IniWriteTest::roundTrip_data() {
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "plain text";
    QTest::newRow("empty") << "";
    // Reading trims blanks at the ends of a bare value, so this row and the next ones pass only if
    // the writer protects such blanks.
    QTest::newRow("leading blanks") << "  two before";
    QTest::newRow("trailing blanks") << "two after  ";
    QTest::newRow("only a blank") << " ";
    QTest::newRow("tabs around") << "\tin tabs\t";
    QTest::newRow("vertical tab and form feed") << "\v\f";
    // Reading also removes a pair of enclosing quotes. Stored as it is, this value would come back
    // as quoted without them, and the two quotes of the next row as an empty string.
    QTest::newRow("enclosing quotes") << "\"quoted\"";
    QTest::newRow("two quotes") << "\"\"";
    QTest::newRow("three quotes") << "\"\"\"";
    QTest::newRow("quotes with blanks inside") << "\" a \"";
    QTest::newRow("quotes with blanks outside") << " \"a\" ";
    // One character that is both first and last must not be taken for a pair of quotes.
    QTest::newRow("lone quote") << "\"";
    QTest::newRow("quote at the start") << "\"abc";
    QTest::newRow("quote at the end") << "abc\"";
    QTest::newRow("equals sign") << "=";
    QTest::newRow("several equals signs") << "a=b=c";
    QTest::newRow("semicolon first") << "; not a comment";
    QTest::newRow("looks like a header") << "[x]";
    QTest::newRow("html line breaks") << "first<br>second<br>";
    QTest::newRow("backslashes") << "C:\\notes\\n";
    QTest::newRow("control characters") << QString::fromUtf16(u"\u0001\u001F\u007F");
    QTest::newRow("non-ASCII") << QString::fromUtf8("é 日本 😀");
    // Unicode spaces are content, not blanks to trim, on either end of the value.
    QTest::newRow("non-ASCII spaces around") << QString::fromUtf8("\u3000ideographic\u00a0");
    // U+FEFF is a byte-order mark only at the start of the file. Here it follows "text=" and must
    // be kept.
    QTest::newRow("byte-order mark character first") << QString::fromUtf16(u"\uFEFFmark");
    QTest::newRow("one megabyte") << MegabyteLine();
}

// Each value goes both into a new key (appended) and over an existing one
// (replaced in place), with neighbours on either side that must stay intact.
void IniWriteTest::roundTrip() {
    QFETCH(QString, value);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("data.txt");

    {
        // The block ends the life of this object before the file is read again, so the checks
        // below see only what was stored.
        TIniFile ini(path, TIniFile::Mode::Fresh);
        ini.WriteString("0", "x", "before");
        ini.WriteString("0", "text", value);
        ini.WriteString("1", "text", "old");
        ini.WriteString("1", "y", "after");
        ini.UpdateFile();
    }
    {
        const TIniFile ini(path);
        QCOMPARE(ini.ReadString("0", "text", "<default>"), value);
        // Opened without Fresh, so the existing keys are loaded. Only 1/text changes, but 0/text
        // is loaded and stored a second time as well, and the check after this block shows that it
        // survives that too.
        TIniFile update(path);
        update.WriteString("1", "text", value);
        update.UpdateFile();
    }
    const TIniFile ini(path);
    QCOMPARE(ini.ReadString("0", "x", "<default>"), QStringLiteral("before"));
    QCOMPARE(ini.ReadString("0", "text", "<default>"), value);
    QCOMPARE(ini.ReadString("1", "text", "<default>"), value);
    QCOMPARE(ini.ReadString("1", "y", "<default>"), QStringLiteral("after"));
    // Two sections and no more: no value may have been taken for a header.
    QCOMPARE(ini.ReadSections(), QStringList({"0", "1"}));
}

void IniWriteTest::lineBreaksBecomeSpaces_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Each CR and each LF turns into one space, so CR LF leaves two: "a\r\nb" becomes "a  b".
    QTest::newRow("CR LF, CR and LF inside") << "a\r\nb\rc\nd"
                                             << "a  b c d";
    QTest::newRow("line break alone") << "\n"
                                      << " ";
    // Stored with its line break, the second half would be a header line, and the key written
    // after it would land in section Settings.
    QTest::newRow("line break that would open a section") << "x\n[Settings]"
                                                          << "x [Settings]";
}

void IniWriteTest::lineBreaksBecomeSpaces() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");

    TIniFile ini(path, TIniFile::Mode::Fresh);
    ini.WriteString("0", "text", value);
    // Written after the value under test, so that a value that broke its line would carry this key
    // off into another section.
    ini.WriteString("0", "next", "kept");
    ini.UpdateFile();

    const TIniFile reread(path);
    QCOMPARE(reread.ReadString("0", "text", "<default>"), expected);
    QCOMPARE(reread.ReadString("0", "next", "<default>"), QStringLiteral("kept"));
    QCOMPARE(reread.ReadSections(), QStringList({"0"}));
}

void IniWriteTest::numbersAndBooleansAsText_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("zero, false") << 0 << false << QByteArray("[S]\r\nn=0\r\nb=0\r\n");
    QTest::newRow("negative, true") << -42 << true << QByteArray("[S]\r\nn=-42\r\nb=1\r\n");
    // The lowest int has no positive counterpart, so code that negates first and then prints the
    // digits would overflow here. The cast matches the int column, as QtTest requires the types to
    // agree.
    QTest::newRow("lowest") << int(INT32_MIN) << true
                            << QByteArray("[S]\r\nn=-2147483648\r\nb=1\r\n");
    QTest::newRow("highest") << int(INT32_MAX) << false
                             << QByteArray("[S]\r\nn=2147483647\r\nb=0\r\n");
}

// The files are read by people and by other programs: decimal, "1"/"0",
// UTF-8 without a byte-order mark, CR LF.
void IniWriteTest::numbersAndBooleansAsText() {
    QFETCH(int, number);
    QFETCH(bool, flag);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");

    // The file does not exist yet. It loads as empty and UpdateFile() creates it.
    TIniFile ini(path);
    ini.WriteInteger("S", "n", number);
    ini.WriteBool("S", "b", flag);
    ini.UpdateFile();

    QCOMPARE(ReadBytes(path), expected);
    const TIniFile reread(path);
    // The defaults differ from what was stored (7 is in no row, and !flag is the opposite), so a
    // lost key cannot pass for a match.
    QCOMPARE(reread.ReadInteger("S", "n", 7), number);
    QCOMPARE(reread.ReadBool("S", "b", !flag), flag);
}

// What the settings dialog does: change one key, add one, add a section.
void IniWriteTest::rewriteKeepsEverythingElse() {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // Works on a copy, because UpdateFile() would otherwise change the fixture that other tests
    // use.
    QVERIFY(QFile::copy(IniFixture("settings_before.ini"), path));

    TIniFile ini(path);
    // The names are in another letter case on purpose: they must find the existing section and key
    // instead of adding second ones.
    ini.WriteInteger("settings", "husenspace", 7);
    ini.WriteInteger("Settings", "GridSize", 8);
    ini.WriteBool("SETTINGS", "Lock", true);
    ini.WriteString("Other", "Keep", "new");
    // The blanks at both ends have to survive, so this also fixes how a value that needs
    // protection looks in the file.
    ini.WriteString("Fresh", "Name", " two words ");
    ini.UpdateFile();

    QCOMPARE(ReadBytes(path), ReadBytes(IniFixture("settings_after.ini")));
}

void IniWriteTest::noChangeLeavesFileAlone_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // An empty key tells the test below to skip the write, since WriteString() refuses such a key.
    QTest::newRow("nothing written") << QString() << QString() << QString();
    QTest::newRow("same value") << "OTHER"
                                << "keep"
                                << "this  value";
    // This row and the next show that the new value is compared with the value as it reads, after
    // blanks and quotes are taken off, not with the raw text of the line.
    QTest::newRow("same value after blanks") << "Settings"
                                             << "HusenSpace"
                                             << "5";
    QTest::newRow("same value in quotes") << "Other"
                                          << "Title"
                                          << "Wrenpad";
}

// The fixture has LF line ends, so any rewrite would show as CR LF.
void IniWriteTest::noChangeLeavesFileAlone() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    QVERIFY(QFile::copy(IniFixture("settings_before.ini"), path));
    const QByteArray before = ReadBytes(path);

    TIniFile ini(path);
    if (!key.isEmpty()) {
        ini.WriteString(section, key, value);
    }
    ini.UpdateFile();

    QCOMPARE(ReadBytes(path), before);
}

void IniWriteTest::windows1252FileRewrittenAsUtf8() {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // E9 followed by CR is not valid UTF-8, so the file is read as Windows-1252, where E9 is é.
    WriteBytes(path, "[S]\r\nText=caf\xE9\r\n");

    TIniFile ini(path);
    ini.WriteString("S", "Euro", QString::fromUtf8("€"));
    ini.UpdateFile();

    // The untouched line is converted too, E9 becoming C3 A9. Had it stayed E9 beside the UTF-8
    // euro sign, the whole file would be read as Windows-1252 next time and the euro sign would
    // come back as three characters.
    QCOMPARE(ReadBytes(path), QByteArray("[S]\r\nText=caf\xC3\xA9\r\nEuro=\xE2\x82\xAC\r\n"));
}

// A file that an outside tool gave two marks keeps its first section and
// comes back as plain UTF-8.
void IniWriteTest::rewriteWritesNoByteOrderMark() {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    WriteBytes(path, "\xEF\xBB\xBF\xEF\xBB\xBF[0]\r\ntext=one\r\n");

    TIniFile ini(path);
    // Some change is needed here, because UpdateFile() leaves the file alone when nothing differs.
    ini.WriteString("0", "x", "1");
    ini.UpdateFile();

    QCOMPARE(ReadBytes(path), QByteArray("[0]\r\ntext=one\r\nx=1\r\n"));
}

void IniWriteTest::freshDropsOldSections() {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    WriteBytes(path, "[0]\r\ntext=one\r\n[1]\r\ntext=two\r\n[2]\r\ntext=three\r\n");

    TIniFile ini(path, TIniFile::Mode::Fresh);
    // In Fresh mode the old content is invisible from the start, although the file on disk still
    // holds it until UpdateFile().
    QCOMPARE(ini.ReadString("1", "text", "<default>"), QStringLiteral("<default>"));
    ini.WriteString("0", "text", "new");
    ini.UpdateFile();

    const TIniFile reread(path);
    QCOMPARE(reread.ReadSections(), QStringList({"0"}));
    QCOMPARE(reread.ReadString("0", "text", "<default>"), QStringLiteral("new"));
    QVERIFY(!reread.SectionExists("1"));
    QVERIFY(!reread.SectionExists("2"));
}

// The user deleted the last note: the data file must not keep the old ones.
void IniWriteTest::freshWithoutKeysWritesEmptyFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    WriteBytes(path, "[0]\r\ntext=one\r\n");

    TIniFile ini(path, TIniFile::Mode::Fresh);
    // Nothing was written, yet the file must be replaced. A Fresh object counts as changed from
    // the start, unlike one that loaded the file, where such a call leaves it alone.
    ini.UpdateFile();

    QCOMPARE(ReadBytes(path), QByteArray());
}

void IniWriteTest::repeatedHeaderGetsNewKeysAtItsLastPlace() {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // [A] and [a] are one section in two places, with [B] between them.
    WriteBytes(path, "[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n[a]\r\nj=3\r\n; end\r\n");

    TIniFile ini(path);
    ini.WriteString("A", "new", "4");
    ini.WriteString("A", "k", "5");
    ini.UpdateFile();

    // k is replaced where it stands, in the first block. The new key goes into the last block,
    // after its last key j=3 and before the comment that ends the file.
    QCOMPARE(ReadBytes(path),
             QByteArray("[A]\r\nk=5\r\n\r\n[B]\r\nk=2\r\n[a]\r\nj=3\r\nnew=4\r\n; end\r\n"));
}

// A section that writes make one of many keys (found through a hash of them
// from then on): every key is still found, in any letter case, a key written
// again changes its first line only, and the file comes out in the order the
// keys were written, after the key read and before the comment.
void IniWriteTest::sectionGrowsToManyKeys() {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    WriteBytes(path, "[A]\r\nk0=read\r\nK0=repeated\r\n; end\r\n");

    TIniFile ini(path);
    QByteArray expected("[A]\r\nk0=read\r\nK0=repeated\r\n");
    for (int n = 1; n <= 100; ++n) {
        ini.WriteInteger("A", QStringLiteral("Key%1").arg(n), n);
        expected += "Key" + QByteArray::number(n) + '=' + QByteArray::number(n) + "\r\n";
    }
    expected += "; end\r\n";
    for (int n = 1; n <= 100; ++n)
        QCOMPARE(ini.ReadInteger("a", QStringLiteral("KEY%1").arg(n), -1), n);
    QCOMPARE(ini.ReadString("A", "K0", ""), QStringLiteral("read"));
    ini.WriteString("A", "k0", "written");
    expected.replace("k0=read", "k0=written");
    ini.UpdateFile();
    QCOMPARE(ReadBytes(path), expected);
    QCOMPARE(TIniFile(path).ReadString("A", "KEY100", ""), QStringLiteral("100"));
}

// A key that trims to nothing would be written as "=value", which reads back as
// no key at all: the write is refused with an error naming file and section,
// and the file keeps what it had.
void IniWriteTest::emptyKeyRefused_data() {
    QTest::addColumn<QString>("key");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << " \t ";
    QTest::newRow("line break") << "\r\n";
}

void IniWriteTest::emptyKeyRefused() {
    QFETCH(QString, key);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    WriteBytes(path, "[Settings]\r\nk=1\r\n");

    TIniFile ini(path);
    try {
        // The refusal comes from this call, not from UpdateFile(), so the caller learns of it at
        // the key that caused it.
        ini.WriteString("Settings", key, "v");
        QFAIL("an empty key was accepted");
    } catch (const EFCreateError& e) {
        QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains("\"Settings\""), qPrintable(e.Message()));
    }
    // The object stays usable after the refusal. The next change is stored, and the exact bytes
    // below show that the refused value "v" left no trace.
    ini.WriteString("Settings", "k", "2");
    ini.UpdateFile();

    QCOMPARE(ReadBytes(path), QByteArray("[Settings]\r\nk=2\r\n"));
}

// A main() without a GUI is enough, since only files and strings are tested.
QTEST_GUILESS_MAIN(IniWriteTest)
#include "tst_ini_write.moc"

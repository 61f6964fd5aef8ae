// Reading INI files: how sections, keys and values are found, integers and
// Booleans with their defaults, and how the bytes are decoded.

#include "inifile.h"
#include "initestfiles.h"

#include <QtTest>

// Checks what TIniFile returns for fixture files whose contents are fixed, and stores nothing
// itself. Qt Test runs a slot ending in _data first, then calls the slot of the same name once for
// each row it added. The two halves are tied only by column names and types, which QFETCH looks up
// at run time, so a change to one has to be made in the other as well. Each call loads its fixture
// into a new TIniFile, so no row depends on another or on their order.
class IniReadTest : public QObject {
    Q_OBJECT

private slots:
    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void sectionExists_data();
    void sectionExists();
    // Has no _data partner, so it runs once.
    void readSections();
    void decoding_data();
    void decoding();
};

void IniReadTest::readString_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The name is a plain char pointer because addRow() formats it through %s, which cannot take a
    // QString.
    struct Row {
        const char* name;
        QString section;
        QString key;
        QString expected;
    };
    // Must be the same text as the default that readString() passes. A row expecting it says that
    // no value was found, which is different from the row for "Empty", where the key exists and
    // the result is an empty string.
    const QString def = QStringLiteral("<default>");
    const Row rows[] = {
        {"exact spelling", "Settings", "HusenSpace", "12"},
        {"section in other letter case", "SETTINGS", "HusenSpace", "12"},
        {"key in other letter case", "Settings", "enableGrid", "1"},
        {"blanks around key and value", "Settings", "BorderWidth", "3"},
        {"tabs around key and value", "Settings", "Tabbed", "v"},
        {"blanks around the asked key", "Settings", " Lock ", "0"},
        {"first of a repeated key", "Settings", "Lock", "0"},
        {"value is everything after the first =", "Settings", "Name", "first=second"},
        {"enclosing quotes removed, blanks inside kept", "Settings", "Quoted", "  padded  "},
        {"lone quote kept", "Settings", "Lone", "\"abc"},
        {"empty value is a value", "Settings", "Empty", ""},
        {"blanks inside a value kept", "Settings", "Spaced", "a b"},
        {"comment line has no key", "Settings", "; Note", def},
        {"indented comment line has no key", "Settings", ";Indented", def},
        {"header with blanks around it", "Second", "key", "value"},
        {"section name is what the brackets enclose", " Padded ", "key", "padded name"},
        {"repeated header adds keys", "Settings", "Extra", "from the repeated header"},
        {"repeated header does not override", "Settings", "HusenSpace", "12"},
        {"last line without line end", "Last", "Final", "no line end"},
        {"key before any section", "", "Orphan", def},
        {"missing key", "Settings", "Missing", def},
        {"missing section", "Missing", "HusenSpace", def},
    };
    // Both files must give the same answer to each question, so a key added for a new row has to
    // go into both.
    for (const char* file : {"keys_crlf.ini", "keys_lf.ini"}) {
        for (const Row& row : rows) {
            // The file name in front keeps the row names distinct, as in "keys_lf.ini: exact
            // spelling"; the 22 questions become 44 rows.
            QTest::addRow("%s: %s", file, row.name)
                << IniFixture(file) << row.section << row.key << row.expected;
        }
    }
    // A section of many keys is looked up through a hash of them, a few keys
    // one by one; a key outside ASCII is matched once lower-cased.
    const Row manyKeys[] = {
        {"a key among many", "Many", "k39", "v39"},
        {"a key among many, in other letter case", "MANY", "K12", "v12"},
        {"the first of a repeated key among many", "Many", "k7", "v7"},
        {"the first of a repeated key among many, blanks around", "Many", "k40", "v40"},
        {"a repeated header of a section of many keys adds keys", "Many", "k41",
         "from the repeated header"},
        {"a repeated header of a section of many keys does not override", "Many", "k1", "v1"},
        {"a key outside ASCII among many", "Many", "STRASSE", def},
        {"a key outside ASCII among many, in other letter case", "Many", "STRAßE", "street"},
        {"a key outside ASCII among few, in other letter case", "Few", "ärger", "umlaut"},
        {"the kelvin sign lower-cases to k", "Few", "k", "kelvin sign"},
        {"an ASCII key after one outside ASCII", "Few", "X", "1"},
    };
    // The STRASSE and STRAßE rows belong together: lower-casing leaves ß as it is, while full case
    // folding would turn it into ss and let STRASSE find the key too. The kelvin sign, U+212A, is
    // a character outside ASCII whose lower case is the ASCII letter k, so a plain k has to find
    // it.
    for (const Row& row : manyKeys) {
        QTest::newRow(row.name) << IniFixture("many_keys.ini") << row.section << row.key
                                << row.expected;
    }
    // A file that cannot be read acts like an empty one: the default comes back, and an exception
    // from the constructor would fail the row.
    QTest::newRow("missing file") << IniFixture("no_such_file.ini") << "Settings"
                                  << "HusenSpace" << def;
    // The macro has to expand to a string literal, since it is joined to "/ini" at compile time.
    QTest::newRow("folder instead of a file")
        << QStringLiteral(WRENPAD_TEST_DATA "/ini") << "Settings"
        << "HusenSpace" << def;
}

void IniReadTest::readString() {
    QFETCH(QString, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const TIniFile ini(file);
    QCOMPARE(ini.ReadString(section, key, QStringLiteral("<default>")), expected);
}

void IniReadTest::readInteger_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");

    // The rows expecting -99 expect the default that readInteger() passes; no number read
    // successfully here may equal it, or the two outcomes would look alike.
    QTest::newRow("decimal") << "Decimal" << 42;
    QTest::newRow("negative decimal") << "Negative" << -17;
    QTest::newRow("hex with $") << "Dollar" << 0x1F;
    QTest::newRow("hex with 0x") << "ZeroX" << 0x1F;
    // The quotes keep the blank from being trimmed with the rest of the line, so the number
    // conversion itself meets it: it accepts a blank in front but, as a later row shows, not one
    // behind.
    QTest::newRow("leading blank inside quotes") << "LeadingBlank" << 12;
    QTest::newRow("letters give the default") << "Letters" << -99;
    QTest::newRow("trailing blank inside quotes gives the default") << "TrailingBlank" << -99;
    // Unlike ReadString(), which returns an empty value as it is, ReadInteger() treats it as no
    // number.
    QTest::newRow("empty value gives the default") << "Empty" << -99;
    QTest::newRow("missing key gives the default") << "Missing" << -99;
}

void IniReadTest::readInteger() {
    QFETCH(QString, key);
    QFETCH(int, expected);

    const TIniFile ini(IniFixture("numbers.ini"));
    QCOMPARE(ini.ReadInteger("Numbers", key, -99), expected);
}

void IniReadTest::readBool_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");

    // Each key is asked with both defaults, because with one alone a result equal to the default
    // would not show whether the value was read. "Zero" must give false even when the default is
    // true, while "Letters" must follow the default both times.
    for (const bool def : {false, true}) {
        const char* d = def ? "default true" : "default false";
        QTest::addRow("0 is false, %s", d) << "Zero" << def << false;
        QTest::addRow("1 is true, %s", d) << "One" << def << true;
        QTest::addRow("2 is true, %s", d) << "Two" << def << true;
        QTest::addRow("-1 is true, %s", d) << "MinusOne" << def << true;
        QTest::addRow("letters, %s", d) << "Letters" << def << def;
        QTest::addRow("empty, %s", d) << "Empty" << def << def;
        QTest::addRow("missing, %s", d) << "Missing" << def << def;
    }
}

void IniReadTest::readBool() {
    QFETCH(QString, key);
    QFETCH(bool, def);
    QFETCH(bool, expected);

    const TIniFile ini(IniFixture("numbers.ini"));
    QCOMPARE(ini.ReadBool("Flags", key, def), expected);
}

void IniReadTest::sectionExists_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("expected");

    // A section counts as existing only when it holds a key. A header alone, a comment or a line
    // with an empty key is not enough, but a key with an empty value is.
    QTest::newRow("header only") << "Empty" << false;
    QTest::newRow("only a comment") << "CommentOnly" << false;
    QTest::newRow("one key") << "Full" << true;
    QTest::newRow("other letter case") << "FULL" << true;
    QTest::newRow("key with empty value") << "EmptyValue" << true;
    QTest::newRow("line with an empty key") << "NoKey" << false;
    QTest::newRow("no such header") << "Missing" << false;
}

void IniReadTest::sectionExists() {
    QFETCH(QString, section);
    QFETCH(bool, expected);

    const TIniFile ini(IniFixture("sections.ini"));
    QCOMPARE(ini.SectionExists(section), expected);
}

void IniReadTest::readSections() {
    // Order of first appearance; a repeated header (in other letter case) once.
    const TIniFile ini(IniFixture("keys_crlf.ini"));
    // The list comparison also checks order and spelling: the blanks in " Padded " stay, and the
    // key standing before the first header adds no unnamed section.
    QCOMPARE(ini.ReadSections(), QStringList({"Settings", "Second", " Padded ", "Last"}));
}

void IniReadTest::decoding_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("UTF-8") << "utf8.ini"
                           << "Text" << QString::fromUtf8("café 日本 😀");
    // Trimming must be limited to ASCII blanks here: QString::trimmed() would also strip U+00A0,
    // which counts as a space in Qt.
    QTest::newRow("non-ASCII spaces are content")
        << "utf8.ini"
        << "Lead" << QString::fromUtf8("\u00a0nbsp\u00a0");
    // If the mark stayed, the first line would not begin with a bracket and section S would not be
    // found.
    QTest::newRow("byte-order mark skipped before the first header")
        << "utf8_bom.ini"
        << "Text" << QString::fromUtf8("café 日本");
    QTest::newRow("Windows-1252 letter") << "windows1252.ini"
                                         << "Text" << QString::fromUtf8("café");
    QTest::newRow("Windows-1252 euro sign") << "windows1252.ini"
                                            << "Euro" << QString::fromUtf8("€");
    QTest::newRow("Windows-1252 curly quotes") << "windows1252.ini"
                                               << "Quotes" << QString::fromUtf8("“x”");
    // Bytes 81, 8D, 8F, 90 and 9D have no character in Windows-1252; each becomes the code point
    // of the same number.
    QTest::newRow("Windows-1252 undefined bytes keep their values")
        << "windows1252.ini"
        << "Undefined" << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D");
    QTest::newRow("Windows-1252 upper half") << "windows1252.ini"
                                             << "High" << QString::fromUtf8("ÿ\u00a0");
    // The é of this value is stored as the valid UTF-8 bytes C3 A9. Since a bad byte elsewhere
    // switches the whole file, they are read one by one as Ã and ©.
    QTest::newRow("one invalid byte makes the whole file Windows-1252")
        << "mixed.ini"
        << "Utf8" << QString::fromUtf8("cafÃ©");
    // The mark does not commit the file to UTF-8: it is skipped, and the bytes after it still
    // decide the encoding.
    QTest::newRow("byte-order mark then Windows-1252") << "bom_then_windows1252.ini"
                                                       << "Text" << QString::fromUtf8("café");
    QTest::newRow("two byte-order marks skipped") << "two_boms.ini"
                                                  << "Text" << QString::fromUtf8("café");
    QTest::newRow("two byte-order marks then Windows-1252") << "two_boms_then_windows1252.ini"
                                                            << "Text" << QString::fromUtf8("café");
}

void IniReadTest::decoding() {
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const TIniFile ini(IniFixture(file));
    // All decoding fixtures keep their keys in section S, so a header spoiled by wrong decoding
    // shows up as the default.
    QCOMPARE(ini.ReadString("S", key, "<default>"), expected);
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(IniReadTest)
#include "tst_ini_read.moc"

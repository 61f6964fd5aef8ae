// The desktop's scale: the XSETTINGS property's bytes as managers write them,
// the Xft.dpi resource, KDE's files, and which of them wins.

#include "desktopscale.h"
#include "xsettings.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

// Builds an XSETTINGS property in the given byte order.
class Settings {
public:
    // The byte order is fixed here because each setter encodes its numbers into the body at once;
    // it could not be changed after the first setting.
    explicit Settings(bool msbFirst = false) : msb_(msbFirst) {}
    // A record is the head (type, padding byte, name length, padded name, last change) followed by
    // the value. For "Xft/DPI" that is 4 + 8 + 4 + 4 = 20 bytes. The setters return the object
    // itself, so calls can be chained.
    Settings& Integer(const QByteArray& name, qint32 value) {
        Head(0, name);
        Put32(static_cast<quint32>(value));
        ++count_;
        return *this;
    }
    // The length written is that of the text without its padding. "Adwaita" is stored as length 7,
    // then 7 bytes and one zero, so that the next record starts at a multiple of four.
    Settings& String(const QByteArray& name, const QByteArray& text) {
        Head(1, name);
        Put32(static_cast<quint32>(text.size()));
        body_ += text + QByteArray((4 - text.size() % 4) % 4, '\0');
        ++count_;
        return *this;
    }
    // The value is four 16-bit channels. Eight equal bytes read the same in either byte order, so
    // they need no swapping.
    Settings& Color(const QByteArray& name) {
        Head(2, name);
        body_ += QByteArray(8, '\x7f');
        ++count_;
        return *this;
    }
    // Puts the 12-byte header before the records: byte order, three padding bytes, serial, count.
    // A negative claimedCount means the true number of settings; any other value is written as it
    // is, so that a row can make the header lie. The parameter is 64 bits wide so that -1 stays
    // apart from the whole range of an unsigned 32-bit count.
    QByteArray Bytes(qint64 claimedCount = -1) const {
        QByteArray out(1, msb_ ? '\1' : '\0');
        out += QByteArray(3, '\0');
        // The two numbers are built apart from the body, which this const method leaves alone.
        QByteArray numbers;
        Append32(numbers, 7); // serial
        Append32(numbers, static_cast<quint32>(claimedCount < 0 ? count_ : claimedCount));
        return out + numbers + body_;
    }

private:
    // Writes into the given array rather than the body, so that the header and the records share
    // one way of encoding numbers.
    void Append32(QByteArray& to, quint32 v) const {
        char b[4];
        if (msb_)
            qToBigEndian(v, b);
        else
            qToLittleEndian(v, b);
        // The length is given because the four bytes may hold zeros and have no terminator.
        to.append(b, 4);
    }
    void Put32(quint32 v) { Append32(body_, v); }
    // Writes what the three types have in common, up to the value, which the caller must add right
    // after. The name's length takes two bytes, so a name may have at most 65535.
    void Head(char type, const QByteArray& name) {
        body_ += type;
        body_ += '\0';
        char n[2];
        if (msb_)
            qToBigEndian(static_cast<quint16>(name.size()), n);
        else
            qToLittleEndian(static_cast<quint16>(name.size()), n);
        body_.append(n, 2);
        body_ += name + QByteArray((4 - name.size() % 4) % 4, '\0');
        Put32(3); // last change
    }
    bool msb_;
    // Goes up once for each record added to the body, so that the default count in the header
    // matches it.
    int count_ = 0;
    QByteArray body_;
};

// GNOME at 200 % on X11 (gsd-xsettings), as its property holds them.
QByteArray Gnome200(bool msb) {
    // DPI values are in 1024ths: 192 * 1024 = 196608. Xft/DPI already contains the window factor
    // (2 * 96), while Gdk/UnscaledDPI holds the text's DPI without it.
    return Settings(msb)
        .String("Net/ThemeName", "Adwaita")
        .Integer("Gdk/WindowScalingFactor", 2)
        .Color("Gtk/ColorScheme")
        .Integer("Gdk/UnscaledDPI", 96 * 1024)
        .Integer("Xft/DPI", 192 * 1024)
        .Bytes();
}

} // namespace

// Each slot named with _data fills the table for the slot of the same name, which then runs once
// per row. The tests work on bytes and on DesktopScaleInputs alone, so they read nothing of the
// desktop they run on.
class TestDesktopScale : public QObject {
    Q_OBJECT

private slots:
    // Rows come from the Settings builder, some with bytes overwritten at fixed offsets. Those
    // offsets follow from the layout: the header takes bytes 0 to 11, the first record has its
    // type at 12, its name length at 14 and its name from 16.
    void xsettingsRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("scaling"); // Gdk/WindowScalingFactor, "-" when none
        QTest::addColumn<QString>("dpi");     // Xft/DPI
        // Counts the entries kept in the parse, two of the same name included, and also those read
        // before an error.
        QTest::addColumn<int>("count");       // settings read
        QTest::addColumn<QString>("error");   // part of the error; empty: none
        QTest::newRow("GNOME at 200 %, least significant byte first") << Gnome200(false) << "2"
                                                                      << "196608" << 5 << "";
        QTest::newRow("GNOME at 200 %, most significant byte first") << Gnome200(true) << "2"
                                                                     << "196608" << 5 << "";
        QTest::newRow("Xfce's window scaling alone")
            << Settings()
                   .Integer("Gdk/WindowScalingFactor", 2)
                   .String("Net/IconThemeName", "elementary")
                   .Bytes()
            << "2"
            << "-" << 2 << "";
        QTest::newRow("a manager with no settings") << Settings().Bytes() << "-"
                                                    << "-" << 0 << "";
        // Both entries stay in the list, hence a count of 2; only the lookup by name prefers the
        // later one, 98304 = 96 * 1024.
        QTest::newRow("the last of two settings of one name counts")
            << Settings().Integer("Xft/DPI", 1).Integer("Xft/DPI", 98304).Bytes() << "-"
            << "98304" << 2 << "";
        // The later string hides the integer before it: the lookup does not go back to an earlier
        // entry of a fitting type.
        QTest::newRow("a string of the name is no integer")
            << Settings().Integer("Xft/DPI", 98304).String("Xft/DPI", "96").Bytes() << "-"
            << "-" << 2 << "";
        // "Abcd" fills its four bytes exactly. A reader that added four bytes of padding here
        // would miss the start of the second setting.
        QTest::newRow("name of a length that needs no padding")
            << Settings().Integer("Abcd", 1).Integer("Xft/DPI", 5).Bytes() << "-"
            << "5" << 2 << "";
        QTest::newRow("empty") << QByteArray() << "-"
                               << "-" << 0 << "shorter than their 12-byte header";
        // The length 12 must be given, since the literal would otherwise end at its first zero
        // byte. The header is complete, so the byte order is the only thing to object to.
        QTest::newRow("unknown byte order") << QByteArray("\x02\0\0\0\0\0\0\0\0\0\0\0", 12) << "-"
                                            << "-" << 0 << "byte order is 2";
        // The one record takes 4 + 24 + 4 + 4 = 36 bytes, the 23-character name being padded to
        // 24. With the header, the bytes end at 48, where the second setting would start.
        QTest::newRow("more settings claimed than there are: those before are kept")
            << Settings().Integer("Gdk/WindowScalingFactor", 2).Bytes(3) << "2"
            << "-" << 1 << "setting 2 of 3 is cut off at byte 48";
        // The count is near the top of the unsigned 32-bit range and would be negative as a signed
        // number. The message must show it unsigned, and the reading must stop where the bytes do
        // rather than follow the count.
        QTest::newRow("a count of four thousand million ends at the bytes' end")
            << Settings().Bytes(4294967294LL) << "-"
            << "-" << 0 << "setting 1 of 4294967294 is cut off";
        // Byte 12 is the type of the first record. The size of an unknown type's value can't be
        // known, so nothing after it could be found either.
        QTest::newRow("unknown type")
            << QByteArray(Settings().Integer("Xft/DPI", 5).Bytes()).replace(12, 1, "\x05") << "-"
            << "-" << 0 << "setting 1 has the unknown type 5 at byte 12";
        // The property has 32 bytes, with the value at 28 to 31; two are taken away. The error
        // names byte 12, where the setting starts, and not the place where the bytes run out.
        QTest::newRow("a value cut off")
            << Settings().Integer("Xft/DPI", 98304).Bytes().chopped(2) << "-"
            << "-" << 0 << "setting 1 of 1 is cut off at byte 12";
        // The string's length stands at 12 + 4 + 16 + 4 = 36. The new bytes make it 2147483647,
        // least significant byte first, the largest signed 32-bit number, so adding padding or an
        // offset to it in 32 bits would overflow.
        QTest::newRow("a string longer than the bytes")
            << QByteArray(Settings().String("Net/ThemeName", "Adwaita").Bytes())
                   .replace(36, 4, "\xff\xff\xff\x7f")
            << "-"
            << "-" << 0 << "setting 1 of 1 is cut off";
        // Bytes 14 and 15 are the name's length, which becomes 65535.
        QTest::newRow("a name longer than the bytes")
            << QByteArray(Settings().Integer("Xft/DPI", 1).Bytes()).replace(14, 2, "\xff\xff")
            << "-"
            << "-" << 0 << "cut off";
    }
    void xsettingsRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, scaling);
        QFETCH(QString, dpi);
        QFETCH(int, count);
        QFETCH(QString, error);
        const XSettingsParse parse = ParseXSettings(bytes);
        // Turns a missing value into "-", so that one text column can say both a number and none.
        const auto text = [](std::optional<qint32> v) {
            return v ? QString::number(*v) : QStringLiteral("-");
        };
        QCOMPARE(text(XSettingsInteger(parse, "Gdk/WindowScalingFactor")), scaling);
        QCOMPARE(text(XSettingsInteger(parse, "Xft/DPI")), dpi);
        QCOMPARE(parse.settings.size(), count);
        // An expected error is compared in part, so its wording may grow around that part; no
        // error expected means exactly none.
        if (error.isEmpty())
            QCOMPARE(parse.error, QString());
        else
            QVERIFY2(parse.error.contains(error), qPrintable(parse.error));
    }

    // The bytes xfsettingsd 4.18 published with "Window Scaling 2x" and a custom
    // DPI of 120 (Xfce leaves Xft/DPI unscaled and sets no Gdk/UnscaledDPI).
    void xfsettingsdProperty() {
        // WRENPAD_TEST_DATA must be defined by the build as a string literal, since it is joined
        // to the path at compile time.
        QFile file(QStringLiteral(WRENPAD_TEST_DATA
                                  "/xsettings/xfsettingsd-4.18-window-scaling-2-dpi-120.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const XSettingsParse parse = ParseXSettings(file.readAll());
        QCOMPARE(parse.error, QString());
        QCOMPARE(parse.settings.size(), 32);
        // These three together are what sets this desktop apart from GNOME: a window factor and a
        // DPI, but no unscaled DPI to show that the factor is already in the DPI.
        QCOMPARE(XSettingsInteger(parse, "Gdk/WindowScalingFactor"), std::optional<qint32>(2));
        QCOMPARE(XSettingsInteger(parse, "Xft/DPI"), std::optional<qint32>(120 * 1024));
        QCOMPARE(XSettingsInteger(parse, "Gdk/UnscaledDPI"), std::nullopt);
        DesktopScaleInputs in;
        in.resourceDpi = 120;
        in.xsettings = true;
        in.windowScalingFactor = XSettingsInteger(parse, "Gdk/WindowScalingFactor");
        in.xftDpi = XSettingsInteger(parse, "Xft/DPI");
        // The window factor multiplies the text's DPI: 2 * 120 / 96 = 2.5.
        QCOMPARE(ChooseDesktopScale(in).scale, 2.5);
    }

    // The parse keeps the order of the property, so index 2 is the colour that Gnome200() adds
    // third. Reading most significant byte first also covers the lengths of name and text.
    void strings() {
        const XSettingsParse parse = ParseXSettings(Gnome200(true));
        QCOMPARE(parse.settings[0].name, QByteArray("Net/ThemeName"));
        QCOMPARE(parse.settings[0].text, QByteArray("Adwaita"));
        QCOMPARE(parse.settings[2].type, XSetting::Type::Color);
    }

    void resources_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("dpi"); // 0: none
        QTest::newRow("as xrdb writes it")
            << QByteArray("Xft.antialias:\t1\nXft.dpi:\t192\nXft.rgba:\trgb\n") << 192;
        QTest::newRow("none") << QByteArray("Xft.hintstyle:\thintnone\n") << 0;
        QTest::newRow("the last counts") << QByteArray("Xft.dpi: 96\nXft.dpi: 144\n") << 144;
        // A fraction makes the entry count as none; it is not cut down to 144.
        QTest::newRow("not a whole number") << QByteArray("Xft.dpi: 144.5\n") << 0;
        QTest::newRow("zero") << QByteArray("Xft.dpi: 0\n") << 0;
        // The name must match whole: neither a longer name that begins with it nor the form with a
        // leading asterisk counts.
        QTest::newRow("another resource's name")
            << QByteArray("Xft.dpix: 192\n*Xft.dpi: 192\n") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void resources() {
        QFETCH(QByteArray, text);
        QFETCH(int, dpi);
        QCOMPARE(XftDpiResource(text).value_or(0), dpi);
    }

    void kdeEntries_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("value");
        // The same key stands first in another group, and a similar key stands before it in the
        // right one. The value holds equals signs itself, so only the first one on the line
        // divides key from value.
        const QByteArray kdeglobals =
            "[General]\nScreenScaleFactors=wrong\n\n[KScreen]\n"
            "ScaleFactor=2\nScreenScaleFactors=eDP-1=2;HDMI-1=2;\n[WM]\nx=1\n";
        QTest::newRow("in its group") << kdeglobals << QByteArray("eDP-1=2;HDMI-1=2;");
        // The comment line is passed over, the flag in brackets is not part of the key, and the
        // blanks around key and value are dropped.
        QTest::newRow("with a flag and blanks")
            << QByteArray("# saved\n[KScreen]\n  ScreenScaleFactors[$e] = eDP-1=1.5;\n")
            << QByteArray("eDP-1=1.5;");
        QTest::newRow("only in another group")
            << QByteArray("[General]\nScreenScaleFactors=x\n") << QByteArray();
        // A group inside KScreen is a group of its own, so a header that merely begins with the
        // name must not match.
        QTest::newRow("a longer group name")
            << QByteArray("[KScreen][Other]\nScreenScaleFactors=x\n") << QByteArray();
        QTest::newRow("CR LF lines")
            << QByteArray("[KScreen]\r\nScreenScaleFactors=a=2;\r\n") << QByteArray("a=2;");
    }
    void kdeEntries() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, value);
        QCOMPARE(KdeConfigEntry(text, "KScreen", "ScreenScaleFactors"), value);
    }

    // Which says the scale, and what the program sets for Qt.
    void choice_data() {
        // In the words, R and F are whole DPI while D and U are 1024ths of one, so R192 and
        // D196608 say the same.
        QTest::addColumn<QByteArray>("inputs");        // words: see Inputs()
        QTest::addColumn<QByteArray>("scaleFactor");   // QT_SCALE_FACTOR set; "-": none; "*": any
        QTest::addColumn<QByteArray>("screenFactors"); // QT_SCREEN_SCALE_FACTORS set; "-": none
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("problem"); // part of a problem; empty: none
        QTest::newRow("nothing set")
            << QByteArray("") << QByteArray("-") << QByteArray("-") << 1.0 << "no scale"
            << "";
        QTest::newRow("Xft.dpi alone: Qt does it")
            << QByteArray("R192") << QByteArray("-") << QByteArray("-") << 2.0 << "Xft.dpi 192"
            << "";
        // 196608 / 1024 / 96 = 2, which Qt reads by itself, so no factor is set. Multiplying by
        // the window factor again would give 4.
        QTest::newRow("GNOME at 200 %: Xft.dpi says it already")
            << QByteArray("R192 X W2 U98304 D196608") << QByteArray("-") << QByteArray("-") << 2.0
            << "XSETTINGS"
            << "";
        QTest::newRow("GNOME at 200 % without the resource: Qt takes Xft/DPI")
            << QByteArray("X W2 U98304 D196608") << QByteArray("-") << QByteArray("-") << 2.0
            << "XSETTINGS"
            << "";
        // Qt sees 96 DPI, a scale of 1, and does not read the window factor, so the program has to
        // set the 2.
        QTest::newRow("Xfce 2x: the window scale beside Xft.dpi 96")
            << QByteArray("R96 X W2") << QByteArray("2") << QByteArray("-") << 2.0 << "XSETTINGS"
            << "";
        QTest::newRow("Xfce 2x without Xft.dpi")
            << QByteArray("X W2 D98304") << QByteArray("2") << QByteArray("-") << 2.0 << "XSETTINGS"
            << "";
        // The whole scale is 2 * 120 / 96 = 2.5. Qt already makes 1.25 of the DPI, so the factor
        // to set is 2.5 / 1.25 = 2.
        QTest::newRow("Xfce 2x and 120 dpi text: as GTK draws it")
            << QByteArray("R120 X W2 D122880") << QByteArray("2") << QByteArray("-") << 2.5
            << "XSETTINGS"
            << "";
        QTest::newRow("Xfce's DPI alone: Qt takes it")
            << QByteArray("X D196608") << QByteArray("-") << QByteArray("-") << 2.0 << "XSETTINGS"
            << "";
        QTest::newRow("Xfce's DPI and the same Xft.dpi")
            << QByteArray("R192 X D196608") << QByteArray("-") << QByteArray("-") << 2.0
            << "XSETTINGS"
            << "";
        // The manager's 96 DPI wins over the resource's 192, for the scale as for Qt, so nothing
        // needs setting.
        QTest::newRow("XSETTINGS over a stale Xft.dpi, as in Qt")
            << QByteArray("R192 X D98304") << QByteArray("-") << QByteArray("-") << 1.0
            << "XSETTINGS"
            << "";
        QTest::newRow("a default DPI of -1 is 96")
            << QByteArray("X W2 D-1") << QByteArray("2") << QByteArray("-") << 2.0 << "XSETTINGS"
            << "";
        QTest::newRow("a manager that says no scale leaves Xft.dpi")
            << QByteArray("R144 X") << QByteArray("-") << QByteArray("-") << 1.5 << "Xft.dpi 144"
            << "";
        // The refused value is named as a problem, and the choice goes on to the next source: 144
        // / 96 = 1.5.
        QTest::newRow("a window scale of 0 is refused")
            << QByteArray("R144 X W0") << QByteArray("-") << QByteArray("-") << 1.5 << "Xft.dpi 144"
            << "Gdk/WindowScalingFactor = 0";
        // Only the DPI is refused; the window factor of 2 still counts. The factor to set is not
        // pinned to a text here, but choice() still checks that it leads to the scale.
        QTest::newRow("a huge DPI is refused") << QByteArray("X W2 D999999999") << QByteArray("*")
                                               << QByteArray("-") << 2.0 << "XSETTINGS"
                                               << "Xft/DPI = 999999999";
        // 8 * 192 / 96 = 16 is refused as a whole. What remains is what Qt does by itself with 192
        // DPI, a scale of 2, and no factor is set.
        QTest::newRow("a product too large is refused: Qt's own reading stays")
            << QByteArray("X W8 D196608") << QByteArray("-") << QByteArray("-") << 2.0 << "Xft/DPI"
            << "a scale of 16";
        // The value is reported as a problem, yet the scale stays 10000 / 96, because that is what
        // Qt will draw with when nothing is set.
        QTest::newRow("an Xft.dpi of 10000 is named")
            << QByteArray("R10000") << QByteArray("-") << QByteArray("-") << 10000 / 96.0
            << "Xft.dpi 10000, as Qt reads it"
            << "Xft.dpi: 10000";
        // The scale wanted is 192 / 96 = 2, but Qt takes the manager's default as 96 DPI and gets
        // 1. The factor of 2 makes up the difference.
        QTest::newRow("Xft.dpi where the manager's Xft/DPI is the default (-1), 96 to Qt")
            << QByteArray("R192 X D-1") << QByteArray("2") << QByteArray("-") << 2.0
            << "Xft.dpi 192"
            << "";
        // 1.5 * 192 / 96 = 3. The "-" says that the program sets nothing of its own; the user's
        // variable stays in force.
        QTest::newRow("the user's QT_SCALE_FACTOR multiplies Qt's reading of Xft/DPI")
            << QByteArray("Q1.5 R96 X D196608") << QByteArray("-") << QByteArray("-") << 3.0
            << "user"
            << "";
        // The window factor is left out: Qt does not read it, and the program does not add it to a
        // factor the user chose.
        QTest::newRow("the user's QT_SCALE_FACTOR over XSETTINGS")
            << QByteArray("Q1.5 X W2") << QByteArray("-") << QByteArray("-") << 1.5 << "user"
            << "";
        QTest::newRow("the user's QT_SCALE_FACTOR multiplies Xft.dpi, as Qt does")
            << QByteArray("Q1.5 R192") << QByteArray("-") << QByteArray("-") << 3.0 << "user"
            << "";
        // The user's factor per screen is not part of the scale reported, which stays 1.0, and
        // neither variable is set by the program.
        QTest::newRow("the user's QT_SCREEN_SCALE_FACTORS over XSETTINGS and KDE")
            << QByteArray("S1.25 X W2 K KeDP-1=2;") << QByteArray("-") << QByteArray("-") << 1.0
            << "user"
            << "";
        QTest::newRow("QT_ENABLE_HIGHDPI_SCALING=0 turns the desktop's scale off")
            << QByteArray("E0 R192 X W2") << QByteArray("-") << QByteArray("-") << 1.0 << "user"
            << "";
        QTest::newRow("QT_ENABLE_HIGHDPI_SCALING=1 leaves it on")
            << QByteArray("E1 X W2") << QByteArray("2") << QByteArray("-") << 2.0 << "XSETTINGS"
            << "";
        // The list is handed to Qt as it stands, since the screens differ; the single scale
        // reported beside it is 2.0.
        QTest::newRow("Plasma's screens, when its start did not set them")
            << QByteArray("R192 K KeDP-1=2;HDMI-1=1.5;") << QByteArray("-")
            << QByteArray("eDP-1=2;HDMI-1=1.5;") << 2.0 << "kdeglobals"
            << "";
        // The lone K is missing, so plasmaX11 stays unset and neither the list nor the font DPI
        // counts.
        QTest::newRow("Plasma's files mean nothing outside Plasma on X11")
            << QByteArray("KeDP-1=2; F192") << QByteArray("-") << QByteArray("-") << 1.0
            << "no scale"
            << "";
        // 144384 / 1024 = 141, and 141 / 96 = 1.46875. The list of screens is not passed on when
        // XSETTINGS decides.
        QTest::newRow("XSETTINGS over Plasma's files")
            << QByteArray("X D144384 K KeDP-1=2;") << QByteArray("-") << QByteArray("-") << 1.46875
            << "XSETTINGS"
            << "";
        // An entry without a screen's name and factor spoils the list, and the choice falls back
        // to 144 / 96 = 1.5.
        QTest::newRow("a bad list of Plasma's is refused")
            << QByteArray("R144 K Kfoo;") << QByteArray("-") << QByteArray("-") << 1.5 << "Xft.dpi"
            << "ScreenScaleFactors=foo;";
        QTest::newRow("a scale of 0 in Plasma's list is refused")
            << QByteArray("K KeDP-1=0;") << QByteArray("-") << QByteArray("-") << 1.0 << "no scale"
            << "ScreenScaleFactors=eDP-1=0;";
        // Qt does not read this DPI, so the scale of 192 / 96 = 2 has to be set as a factor. With
        // an Xft.dpi, as in the next row, Qt's own reading is enough.
        QTest::newRow("Plasma's font DPI where no Xft.dpi is set")
            << QByteArray("K F192") << QByteArray("2") << QByteArray("-") << 2.0 << "kcmfonts"
            << "";
        QTest::newRow("Xft.dpi over Plasma's font DPI")
            << QByteArray("R144 K F192") << QByteArray("-") << QByteArray("-") << 1.5 << "Xft.dpi"
            << "";
        // Zero is taken as "not forced" and is no problem to report, unlike the value in the next
        // row.
        QTest::newRow("Plasma's font DPI 0 is not forced")
            << QByteArray("K F0") << QByteArray("-") << QByteArray("-") << 1.0 << "no scale"
            << "";
        QTest::newRow("a font DPI of a million is refused")
            << QByteArray("K F1000000") << QByteArray("-") << QByteArray("-") << 1.0 << "no scale"
            << "forceFontDPI=1000000";
    }
    // Compares the choice with the row, and also checks it against QtOwnScale(), so that a row
    // whose expected factor and scale do not fit together fails too.
    void choice() {
        QFETCH(QByteArray, inputs);
        QFETCH(QByteArray, scaleFactor);
        QFETCH(QByteArray, screenFactors);
        QFETCH(double, scale);
        QFETCH(QString, source);
        QFETCH(QString, problem);
        const DesktopScaleChoice c = ChooseDesktopScale(Inputs(inputs));
        if (scaleFactor != "*")
            QCOMPARE(c.qtScaleFactor.isNull() ? QByteArray("-") : c.qtScaleFactor, scaleFactor);
        // What Qt makes of the DPI by itself, times QT_SCALE_FACTOR, is the scale.
        const double factor = c.qtScaleFactor.isNull() ? 1.0 : c.qtScaleFactor.toDouble();
        // The product only holds where the DPI and the program's own factor make the scale.
        // Factors per screen come on top of it, and a user's variable is not in qtScaleFactor, so
        // both cases are left out. The tolerance is relative, as the scales here range from 1 to
        // above 100.
        if (c.qtScreenScaleFactors.isNull() && !c.source.contains(u"user"))
            QVERIFY2(std::abs(QtOwnScale(Inputs(inputs)) * factor - c.scale) < 1e-6 * c.scale,
                     qPrintable(QString::number(factor)));
        QCOMPARE(c.qtScreenScaleFactors.isNull() ? QByteArray("-") : c.qtScreenScaleFactors,
                 screenFactors);
        // For doubles this comparison allows for rounding, which 10000 / 96 needs.
        QCOMPARE(c.scale, scale);
        QVERIFY2(c.source.contains(source), qPrintable(c.source));
        if (problem.isEmpty())
            QCOMPARE(c.problems, QStringList());
        else
            QVERIFY2(c.problems.join(u'\n').contains(problem), qPrintable(c.problems.join(u'\n')));
    }

    // Qt's own reading of the DPI (the manager's Xft/DPI over the resource),
    // times QT_SCALE_FACTOR, is the scale chosen, whatever the two say.
    void factorTimesQtsOwn_data() {
        QTest::addColumn<int>("resource"); // 0: none
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("dpi"); // Xft/DPI; 0: none
        // The condition keeps the scale at 8 or below, as larger products may be refused. The
        // largest here is 3 * 192 = 576 against 768, so the 4 * 3 * 5 = 60 combinations are run.
        for (int r : {0, 96, 120, 192})
            for (int w : {1, 2, 3})
                for (int d : {0, 96, 120, 144, 192})
                    if (w * std::max(d, 96) <= 96 * 8)
                        QTest::addRow("Xft.dpi %d, window scale %d, Xft/DPI %d", r, w, d)
                            << r << w << d;
    }
    void factorTimesQtsOwn() {
        QFETCH(int, resource);
        QFETCH(int, window);
        QFETCH(int, dpi);
        DesktopScaleInputs in;
        // Zero stands for none, so the field must stay unset; a 0 written into it would be a value
        // to refuse.
        if (resource)
            in.resourceDpi = resource;
        in.xsettings = true;
        in.windowScalingFactor = window;
        if (dpi)
            in.xftDpi = dpi * 1024;
        const DesktopScaleChoice c = ChooseDesktopScale(in);
        // The order in which Qt looks: the manager's DPI, then the resource, then 96.
        const double qt = (dpi ? dpi : resource ? resource : 96) / 96.0;
        QCOMPARE(QtOwnScale(in), qt);
        const double factor = c.qtScaleFactor.isNull() ? 1.0 : c.qtScaleFactor.toDouble();
        // The resource has no part in this, only the window factor and the manager's DPI. With
        // resource 192, window 1 and no Xft/DPI, Qt alone would give 2 while 1 is expected, so the
        // factor must be 0.5: it can shrink as well as enlarge.
        const double expected = window * (dpi ? dpi : 96) / 96.0;
        // The factor has been through text, so the product may be off by its rounding.
        QVERIFY2(std::abs(qt * factor - expected) < 1e-5, qPrintable(QString::number(qt * factor)));
        QCOMPARE(c.scale, expected);
    }

private:
    // Words: Q<QT_SCALE_FACTOR> S<QT_SCREEN_SCALE_FACTORS> E<QT_ENABLE_HIGHDPI_SCALING>
    // R<Xft.dpi> X (a manager runs) W<window scale> D<Xft/DPI> U<unscaled DPI>
    // K (Plasma on X11) K<ScreenScaleFactors> F<forceFontDPI>.
    static DesktopScaleInputs Inputs(const QByteArray& words) {
        DesktopScaleInputs in;
        // Words are divided by single spaces, so a value can't contain one. The order doesn't
        // matter, except that a repeated word replaces the one before it.
        for (const QByteArray& word : words.split(' ')) {
            // Needed before the first letter is looked at: splitting an empty text still gives one
            // empty word.
            if (word.isEmpty())
                continue;
            const QByteArray v = word.mid(1);
            switch (word[0]) {
            case 'Q':
                in.qtScaleFactor = v;
                break;
            case 'S':
                in.qtScreenScaleFactors = v;
                break;
            case 'E':
                in.qtEnableHighDpiScaling = v;
                break;
            case 'R':
                in.resourceDpi = v.toInt();
                break;
            case 'X':
                in.xsettings = true;
                break;
            case 'W':
                in.windowScalingFactor = v.toInt();
                break;
            case 'D':
                in.xftDpi = v.toInt();
                break;
            case 'U':
                in.unscaledDpi = v.toInt();
                break;
            case 'K':
                // One letter has two uses: alone it says that Plasma runs on X11, with text it
                // gives the list. A row that wants the list to count needs both words, as in "K
                // KeDP-1=2;".
                if (v.isEmpty())
                    in.plasmaX11 = true;
                else
                    in.kdeScreenScaleFactors = v;
                break;
            case 'F':
                in.kdeForceFontDpi = v.toInt();
                break;
            }
        }
        return in;
    }
};

// Runs without an application object, so these tests need no display.
QTEST_APPLESS_MAIN(TestDesktopScale)
#include "test_desktopscale.moc"

/*
 * Fixes which texts count as a 32-bit integer, what value they give, and how a value is written
 * back. Most rows are run through both StrToInt, which throws on bad text, and TryStrToInt, which
 * returns an empty optional, so the two cannot drift apart. Decimal text has to lie within the
 * range of int, while prefixed hex text is read as a 32-bit pattern and may come out negative.
 * TryStrToIntNearest differs only for decimal amounts out of range, which it moves to the nearest
 * bound.
 */
#include "color.h"
#include "errors.h"
#include "strtoint.h"

#include <QTest>
#include <climits>

class TestStrToInt : public QObject {
    Q_OBJECT

private slots:
    void acceptsNumbers_data();
    void acceptsNumbers();
    void rejectsWithQuotedText_data();
    void rejectsWithQuotedText();
    void intToStrRoundTrips_data();
    void intToStrRoundTrips();
    void nearestBeyondTheRange_data();
    void nearestBeyondTheRange();
};

void TestStrToInt::acceptsNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("leading spaces") << "  12" << 12;
    QTest::newRow("leading zeros") << "0012" << 12;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("spaces then sign") << "  -7" << -7;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("int max") << "2147483647" << INT_MAX;
    QTest::newRow("int max with plus") << "+2147483647" << INT_MAX;
    QTest::newRow("int min") << "-2147483648" << INT_MIN;
    QTest::newRow("int max after many zeros") << "0000000000002147483647" << INT_MAX;

    QTest::newRow("0x prefix") << "0x1F" << 31;
    QTest::newRow("0X prefix") << "0X1f" << 31;
    QTest::newRow("x prefix") << "x1F" << 31;
    QTest::newRow("X prefix") << "X1f" << 31;
    QTest::newRow("dollar, lower-case digits") << "$1f" << 31;
    QTest::newRow("plus before prefix") << "+$1F" << 31;
    QTest::newRow("minus before prefix") << "-$10" << -16;
    // The pattern is taken as two's complement: $FFFFFFFF is 4294967295 unsigned, and less
    // 4294967296 that is -1.
    QTest::newRow("hex all bits set") << "$FFFFFFFF" << -1;
    QTest::newRow("hex sign bit only") << "$80000000" << INT_MIN;
    // The positive value 2147483648 does not fit in an int, so the negation wraps back to INT_MIN.
    // Negating a signed int here would be undefined behaviour in C++.
    QTest::newRow("negated hex int min wraps") << "-$80000000" << INT_MIN;
    QTest::newRow("negated all bits set") << "-$FFFFFFFF" << 1;
    // The limit of eight hex digits counts from the first digit that is not zero, so nine digits
    // are fine here, while $123456789 is refused below.
    QTest::newRow("leading hex zeros are not significant") << "$000000001" << 1;
    QTest::newRow("only hex zeros") << "$0000000000000" << 0;
    QTest::newRow("system colour, decimal") << "-16777201" << clBtnFace;
    // $FF00000F is 4278190095 unsigned; less 4294967296 that is -16777201, the same colour as in
    // the decimal row above.
    QTest::newRow("system colour, hex") << "$FF00000F" << clBtnFace;
}

void TestStrToInt::acceptsNumbers() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(StrToInt(text), expected);
    const std::optional<int32_t> tried = TryStrToInt(text);
    QVERIFY(tried.has_value());
    QCOMPARE(*tried, expected);
}

void TestStrToInt::rejectsWithQuotedText_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("spaces only") << "   ";
    QTest::newRow("sign only") << "-";
    QTest::newRow("dollar alone") << "$";
    QTest::newRow("0x alone") << "0x";
    QTest::newRow("x alone") << "x";
    QTest::newRow("two signs") << "+-1";
    QTest::newRow("repeated minus") << "--1";
    QTest::newRow("hex digits without prefix") << "1F";
    QTest::newRow("trailing space") << "12 ";
    // Only spaces are skipped at the front, not white space in general.
    QTest::newRow("leading tab") << "\t12";
    QTest::newRow("space after sign") << "- 1";
    QTest::newRow("space after prefix") << "$ 1";
    QTest::newRow("sign after prefix") << "$-1";
    QTest::newRow("prefix twice") << "0x0x1";
    QTest::newRow("not a hex digit") << "$1G";
    QTest::newRow("decimal point") << "1.0";
    // The same amount written as $80000000 is accepted, because only decimal text is held to the
    // signed range.
    QTest::newRow("above int max") << "2147483648";
    QTest::newRow("below int min") << "-2147483649";
    QTest::newRow("far too large") << "99999999999999999999";
    QTest::newRow("nine significant hex digits") << "$123456789";
    // QChar::isDigit is true for these characters and for the full-width ones below, so the parser
    // has to compare with '0' to '9' itself.
    QTest::newRow("digits of another script") << QStringLiteral("\u0661\u0662");
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12");
}

void TestStrToInt::rejectsWithQuotedText() {
    QFETCH(QString, text);
    QVERIFY(!TryStrToInt(text).has_value());
    try {
        StrToInt(text);
        QFAIL("no EConvertError");
    } catch (const EConvertError& e) {
        // The message quotes the text unchanged, with its spaces or tab; empty text gives two
        // quotes with nothing between them.
        QCOMPARE(e.Message(), "'" + text + "' is not a valid integer value");
    }
}

// What a settings file holds beyond 32 bits reads as the nearest bound; only
// decimal amounts: hex patterns and what is no number stay no number.
void TestStrToInt::nearestBeyondTheRange_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int32_t>>("expected");
    using V = std::optional<int32_t>;
    QTest::newRow("within") << "1000" << V(1000);
    QTest::newRow("int max") << "2147483647" << V(INT_MAX);
    QTest::newRow("one above int max") << "2147483648" << V(INT_MAX);
    QTest::newRow("one below int min") << "-2147483649" << V(INT_MIN);
    QTest::newRow("eleven digits") << "99999999999" << V(INT_MAX);
    // Too long for a 64-bit integer as well, so parsing into a wider type and clamping afterwards
    // is not enough.
    QTest::newRow("beyond 64 bits") << "99999999999999999999999999" << V(INT_MAX);
    QTest::newRow("very negative") << "-99999999999999999999999999" << V(INT_MIN);
    // The number of digits says nothing about size: 24 characters, but the value is 12 and must
    // not be clamped.
    QTest::newRow("many leading zeros") << "000000000000000000000012" << V(12);
    // The amount is out of range before the x is reached, yet the result is empty: the whole text
    // has to be checked before a bound is returned.
    QTest::newRow("garbage after many digits") << "99999999999x" << V();
    QTest::newRow("nine significant hex digits") << "$123456789" << V();
    QTest::newRow("sign only") << "-" << V();
}

void TestStrToInt::nearestBeyondTheRange() {
    QFETCH(QString, text);
    QFETCH(std::optional<int32_t>, expected);
    QCOMPARE(TryStrToIntNearest(text), expected);
}

void TestStrToInt::intToStrRoundTrips_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("negative") << -16777201 << "-16777201";
    // The digits without their sign are 2147483648, one more than INT_MAX, so neither direction
    // can handle the amount as a positive int.
    QTest::newRow("int min") << INT_MIN << "-2147483648";
    QTest::newRow("int max") << INT_MAX << "2147483647";
}

void TestStrToInt::intToStrRoundTrips() {
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(IntToStr(value), text);
    QCOMPARE(StrToInt(IntToStr(value)), value);
}

QTEST_GUILESS_MAIN(TestStrToInt)
#include "test_strtoint.moc"

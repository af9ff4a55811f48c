// The sensor form's input rules as an edit sees them: which texts a validator
// over each pattern accepts whole, lets grow, or refuses.

#include "pages/sensor/core/sensorinputrules.h"

#include <QRegExpValidator>
#include <QtTest>

using namespace SensorInputRules;

// QTest::addColumn and QFETCH look a column's type up in Qt's meta-type system, so the enum has to
// be declared here, as has QValidator::State below it. Without these lines the table in
// states_data() would not compile.
Q_DECLARE_METATYPE(SensorInputRules::Rule)
Q_DECLARE_METATYPE(QValidator::State)

class SensorRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the two slots by name: it calls states_data() once to fill the table, then
    // states() once for each row.
    void states_data();
    void states();
};

void SensorRulesTest::states_data()
{
    // The names and types must match the QFETCH lines in states(), and the order of the columns is
    // the order in which a row streams its values.
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QValidator::State>("state");

    // Intermediate means that the text is not a match yet but more typing can make it one; Invalid
    // means that nothing added at the end can.
    const auto A = QValidator::Acceptable;
    const auto I = QValidator::Intermediate;
    const auto X = QValidator::Invalid;
    struct Case
    {
        const char *name;
        Rule rule;
        const char16_t *input;
        QValidator::State state;
    };
    // Rows with like inputs tell the rules apart. "12" is only Intermediate for OneDecimal, which
    // demands its decimal, while "-3276" is already Acceptable for Decimal1. Decimal2 wants both
    // places once there is a point: "5.2" grows, "5.125" is refused. Empty text is Acceptable as a
    // password but only Intermediate as an unsigned integer.
    const Case cases[] = {
        {"password: letters, digits, signs", PasswordText, u"Ab3$%_", A},
        {"password: empty", PasswordText, u"", A},
        {"password: blank", PasswordText, u"ab c", X},
        {"password: hyphen", PasswordText, u"ab-c", X},
        {"password: first ideograph", PasswordText, u"ab\u4e00", X},
        {"password: last ideograph", PasswordText, u"\u9fa5", X},
        {"password: beside the ideographs", PasswordText, u"\u4dff\u9fa6", X},
        {"password: full-width letter", PasswordText, u"\uff21", X},
        {"password: 8-bit letter, non-breaking space", PasswordText, u"\u00e9\u00a0", A},
        {"password: tab", PasswordText, u"a\tb", X},

        {"one decimal: whole", OneDecimal, u"-12.5", A},
        {"one decimal: positive", OneDecimal, u"3.0", A},
        {"one decimal: minus alone grows", OneDecimal, u"-", I},
        {"one decimal: no decimal yet", OneDecimal, u"12", I},
        {"one decimal: point without digit", OneDecimal, u"12.", I},
        {"one decimal: double minus", OneDecimal, u"--5.0", X},
        {"one decimal: inner minus", OneDecimal, u"5-3.0", X},
        {"one decimal: two decimals", OneDecimal, u"1.25", X},
        {"one decimal: comma", OneDecimal, u"1,5", X},
        {"one decimal: letter", OneDecimal, u"1e5", X},

        {"signed: negative", SignedInteger, u"-120", A},
        {"signed: positive", SignedInteger, u"35", A},
        {"signed: minus alone grows", SignedInteger, u"-", I},
        {"signed: inner minus", SignedInteger, u"5-3", X},
        {"signed: double minus", SignedInteger, u"--5", X},
        {"signed: point", SignedInteger, u"1.5", X},

        {"unsigned: digits", UnsignedInteger, u"30", A},
        {"unsigned: empty grows", UnsignedInteger, u"", I},
        {"unsigned: minus", UnsignedInteger, u"-1", X},
        {"unsigned: point", UnsignedInteger, u"1.0", X},

        {"1 place: integer", Decimal1, u"-3276", A},
        {"1 place: one decimal", Decimal1, u"-17.8", A},
        {"1 place: point grows", Decimal1, u"17.", I},
        {"1 place: two decimals", Decimal1, u"17.78", X},
        {"1 place: second point", Decimal1, u"1.2.", X},
        {"1 place: comma is no separator", Decimal1, u"17,8", X},
        {"1 place: any character is no separator", Decimal1, u"17x8", X},

        {"2 places: two decimals", Decimal2, u"-16000.25", A},
        {"2 places: one decimal grows", Decimal2, u"5.2", I},
        {"2 places: three decimals", Decimal2, u"5.125", X},
        {"2 places: comma is no separator", Decimal2, u"5,25", X},

        {"3 places: three decimals", Decimal3, u"-0.299", A},
        {"3 places: two decimals grow", Decimal3, u"0.29", I},
        {"3 places: four decimals", Decimal3, u"0.2999", X},
        {"3 places: minus after digits", Decimal3, u"0-3", X},
        {"unsigned decimal: digits", UnsignedDecimal, u"30", A},
        {"unsigned decimal: many decimals", UnsignedDecimal, u"280.78333333333336", A},
        {"unsigned decimal: a point grows", UnsignedDecimal, u"1.", I},
        {"unsigned decimal: minus", UnsignedDecimal, u"-1.5", X},
        {"unsigned decimal: two points", UnsignedDecimal, u"1.5.", X},
    };
    for (const Case &c : cases)
        QTest::newRow(c.name) << c.rule << QString::fromUtf16(c.input) << c.state;
}

void SensorRulesTest::states()
{
    QFETCH(Rule, rule);
    QFETCH(QString, input);
    QFETCH(QValidator::State, state);

    // The validator matches the pattern against the whole input, so the pattern needs no anchors.
    // A partial match that reaches the end of the input gives Intermediate.
    QRegExpValidator validator(QRegExp(pattern(rule)));
    // validate() takes the cursor position by reference and needs a variable; the end of the text
    // is where it stands after typing.
    int pos = input.size();
    QCOMPARE(validator.validate(input, pos), state);
}

// The validator needs no window, so a plain core application is enough. The .moc include after it
// is required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(SensorRulesTest)
#include "tst_sensorrules.moc"

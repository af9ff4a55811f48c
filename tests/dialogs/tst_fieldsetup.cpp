// The field values and input rules the main window gives its form at
// construction: combo item data and validators, applied block by block.

#include "core/fieldrules.h"
#include "app/fieldsetup.h"
#include "pages/formindex.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QValidator>

// Checks that FieldSetup::apply puts the combo values and validators listed by FieldRules onto a
// form. The slot initTestCase builds one form from those same lists and applies each block once;
// the slots after it only read that shared form, apart from the last, which makes an incomplete
// form of its own. The expected values are written out in the data tables instead of being taken
// from FieldRules, so a changed rule shows up as a failure.
class TestFieldSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void comboValues_data();
    void comboValues();
    void levelCombosShowTheirFirstItem();
    void validators_data();
    void validators();
    void secretsOfferNoContextMenu();
    void missingFieldsAreReported();

private:
    // Parent and owner of every combo and line edit that buildForm makes. It keeps what
    // initTestCase applied for all the slots that follow.
    QWidget form;
};

namespace {

// Used both to build the form and to apply the rules. A block left out here would get neither
// fields nor rules, and data rows naming its fields would fail.
const FieldRules::Block kBlocks[] = {FieldRules::CommandAndSmsCodes, FieldRules::SerialLineCodes, FieldRules::TimeUnitsAndInputRules,
                                     FieldRules::SecretsAndPhoneNumbers};

// A stand-in for the main form: every combo and line edit the rules name,
// each combo with as many items as it has values.
void buildForm(QWidget *form)
{
    for (FieldRules::Block block : kBlocks) {
        for (const FieldRules::ComboValues &row : FieldRules::comboValues(block)) {
            auto *combo = new QComboBox(form);
            combo->setObjectName(row.combo);
            // The items get a text but no data, so any item data found later was put there by
            // FieldSetup::apply.
            for (int i = 0; i < row.values.size(); ++i)
                combo->addItem(QString("item %1").arg(i));
        }
        for (const FieldRules::ValidatorRule &rule : FieldRules::validatorRules(block)) {
            for (const QString &name : rule.fields) {
                // Several rules may name the same field. A second widget of that name would leave
                // findChild and the rules free to pick different ones.
                if (form->findChild<QLineEdit *>(name))
                    continue;
                auto *field = new QLineEdit(form);
                field->setObjectName(name);
            }
        }
    }
}

} // namespace

void TestFieldSetup::initTestCase()
{
    buildForm(&form);
    // Moves the combos off their first item before the rules are applied. A filled combo already
    // shows item 0, so without this levelCombosShowTheirFirstItem would pass even if apply never
    // reset them.
    for (const char *level : {"level1_cbx", "level2_cbx", "level3_cbx"})
        form.findChild<QComboBox *>(level)->setCurrentIndex(2);
    // Made after buildForm, when the fields are there to be found.
    const FormIndex index(&form);
    for (FieldRules::Block block : kBlocks)
        QCOMPARE(FieldSetup::apply(index, block), QStringList());
}

void TestFieldSetup::comboValues_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("index");
    // A QVariant column carries the type along with the value, and comboValues compares both.
    QTest::addColumn<QVariant>("value");

    QTest::newRow("input level, falling edge") << "inputLevel_cbx" << 1 << QVariant(1);
    QTest::newRow("input level, low level") << "inputLevel_cbx" << 4 << QVariant(4);
    // The blank at the end belongs to the value; trimming it would make the comparison fail.
    QTest::newRow("level2, activate (trailing blank)") << "level2_cbx" << 0 << QVariant("will be activate ");
    QTest::newRow("level1, de-activate (trailing blank)") << "level1_cbx" << 1 << QVariant("will be de-activate ");
    QTest::newRow("level3, change state") << "level3_cbx" << 2 << QVariant("will change state");
    QTest::newRow("level3, follow") << "level3_cbx" << 3 << QVariant("will follow the input to change");
    QTest::newRow("if, empty first item") << "if_cbx" << 0 << QVariant(0);
    QTest::newRow("if, Channel") << "if_cbx" << 11 << QVariant(11);
    QTest::newRow("then2, restart") << "then2_cbx" << 6 << QVariant(6);
    QTest::newRow("SMS 7 BIT") << "smsCodeType_cbx" << 0 << QVariant(0);
    // The value is not always the item's index: here items 0, 1 and 2 stand for 0, 4 and 8.
    QTest::newRow("SMS 8 BIT") << "smsCodeType_cbx" << 1 << QVariant(4);
    QTest::newRow("SMS UCS2") << "smsCodeType_cbx" << 2 << QVariant(8);
    // The values run against the item order: item 0 holds 1 and the empty item 1 holds 0.
    QTest::newRow("application mode USSD") << "applicationMode_cbx" << 0 << QVariant(1);
    QTest::newRow("application mode empty") << "applicationMode_cbx" << 1 << QVariant(0);
    QTest::newRow("content format RKP") << "contentFormat_cbx" << 1 << QVariant(1);
    QTest::newRow("modbus status within") << "mudbusStatus_cbx" << 4 << QVariant(4);
    // The serial line settings are stored as strings, so a numeric 8 would fail the type check.
    QTest::newRow("rs485 data bits 8") << "rs485Databit_cbx" << 1 << QVariant("8");
    QTest::newRow("rs485 stop bits 1") << "rs485Stopbit_cbx" << 0 << QVariant("1");
    QTest::newRow("rs485 parity Odd") << "rs485Parity_cbx" << 1 << QVariant("1");
    QTest::newRow("rs485 parity Even") << "rs485Parity_cbx" << 2 << QVariant("2");
    QTest::newRow("rs232 data bits 7") << "rs232Databit_cbx" << 0 << QVariant("7");
    QTest::newRow("rs232 stop bits 2") << "rs232Stopbit_cbx" << 1 << QVariant("2");
    QTest::newRow("rs232 parity None") << "rs232Parity_cbx" << 0 << QVariant("0");
    QTest::newRow("rs232 UDP Server") << "rs232Protocol_cbx" << 3 << QVariant(3);
    // Time units hold their length in milliseconds: 1000 for s, 1 for ms and 60000 for min.
    QTest::newRow("continue time s") << "continueTime_cbx" << 0 << QVariant(1000);
    QTest::newRow("lockout time ms") << "setLockoutTime_cbx" << 1 << QVariant(1);
    QTest::newRow("modbus lockout min") << "setLockoutTimeMudbus_cbx" << 2 << QVariant(60000);
    QTest::newRow("low level 3 min") << "lowLevelSec3_cbx" << 2 << QVariant(60000);
    QTest::newRow("delay 1 ms") << "delayTimeSec1_cbx" << 1 << QVariant(1);
    QTest::newRow("duration 2 s") << "durationSec2_cbx" << 0 << QVariant(1000);
}

void TestFieldSetup::comboValues()
{
    QFETCH(QString, combo);
    QFETCH(int, index);
    QFETCH(QVariant, value);
    auto *box = form.findChild<QComboBox *>(combo);
    QVERIFY(box);
    // An index past the last item gives an invalid QVariant, which fails the type comparison
    // below.
    const QVariant stored = box->itemData(index, Qt::UserRole);
    // The page reads the string-valued combos as strings and the others as numbers.
    QCOMPARE(stored.userType(), value.userType());
    // Equality alone would not be enough, as QVariant may convert between types when comparing;
    // that is why the types are compared first.
    QCOMPARE(stored, value);
}

void TestFieldSetup::levelCombosShowTheirFirstItem()
{
    // All three stood at item 2 when the rules were applied, so 0 here is the work of apply.
    for (const char *level : {"level1_cbx", "level2_cbx", "level3_cbx"})
        QCOMPARE(form.findChild<QComboBox *>(level)->currentIndex(), 0);
}

void TestFieldSetup::validators_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QValidator::State>("state");

    // Short names so that each case below fits on one line. Acceptable is finished input,
    // Intermediate may still become valid by typing on, as "12." does on the way to "12.5", and
    // Invalid is refused at once.
    const auto A = QValidator::Acceptable;
    const auto I = QValidator::Intermediate;
    const auto X = QValidator::Invalid;
    struct Case {
        const char *field;
        QString input;
        QValidator::State state;
    };
    // Empty input is judged field by field: a broker port or an application key left empty is only
    // Intermediate, while an empty client ID or new password is Acceptable.
    const Case cases[] = {
        {"brokerPort_lineEdit", "1883", A},
        {"brokerPort_lineEdit", "", I},
        {"brokerPort_lineEdit", "-1", X},
        {"brokerPort_lineEdit", "18.5", X},
        {"rs232KeepAliveInterval_lineeedit", "60", A},
        {"clientID_lineEdit", "client-01_a", A},
        {"clientID_lineEdit", "", A},
        {"clientID_lineEdit", "a\"b", X},
        {"clientID_lineEdit", "a#b", X},
        {"clientID_lineEdit", "a!", X},
        {"mudbusResponseContent_lineEdit", "{x}", X},
        {"mudbusResponseContent_lineEdit", "50% off", X},
        {"deviceEUI_lineedit", "001Aff9C", A},
        // A blank is no hex digit: the save would refuse it.
        {"deviceEUI_lineedit", "00 1A ff 9C", X},
        {"networkID_lineEdit", "00 1A", X},
        {"deviceEUI_lineedit", "00 1g", X},
        {"appKey_lineEdit", "", I},
        {"deviceName_lineEdit", "Pump 3", A},
        {"deviceName_lineEdit", "pump-3", X},
        {"deviceName_lineEdit", QString::fromUtf8("caf\xc3\xa9"), X},
        {"apn_lineEdit", "internet.m2m-1 x", A},
        {"mudbusApn_lineEdit", "apn_1", X},
        {"newPwd_lineEdit", "abc#12", A},
        {"newPwd_lineEdit", "", A},
        {"newPwd_lineEdit", "ab 12", X},
        {"newPwd_lineEdit", "ab-12", X},
        {"mudbusReNewPwd_lineedit", QString::fromUtf8("ab\xe4\xb8\xad"), X},
        {"mudbusReNewPwd_lineedit", QString::fromUtf8("ab\xe3\x81\x82"), X},  // kana: no Latin-1
        {"p4NewPwd_lineedit", QString::fromUtf8("ab\xc2\xa0\xc3\xa9"), A},  // a non-breaking space, an 8-bit letter
        {"p4NewPwd_lineedit", "ab\tcd", X},
        {"dutyCycle_lineedit", "0.5", A},
        {"dutyCycle_lineedit", "12", A},
        {"dutyCycle_lineedit", "12.", I},
        {"dutyCycle_lineedit", ".5", A},  // a leading point is the decimal point
        {"pinNum_lineEdit", "1234", A},
        {"pinNum_lineEdit", "12a", X},
        {"frequency0_lineedit", "868.1", A},
        {"frequency7_lineedit", "868.1.2", X},
        {"frequency4_lineedit", "868.", I},
        {"reportNumber1", "+8613800138000", A},
        {"reportNumber1", "+86 138", X},
        {"controlCenterNum2", "10086", A},
        {"cloudReportInterval_lineedit", "300", A},
        {"cloudKeepAliveInterval_lineedit", "3 00", X},
        // A command time takes the figure it shows, decimals and all.
        {"continuedSec_lineedit", "0.005", A},
        {"delayTimeSec2_lineedit", "1.", I},
        {"lockouttimeMudbus_lineedit", "86400", A},
        {"durationSec3_lineedit", "1.5.", X},
        {"lowLevelSec1_lineedit", "-1", X},
        {"durationWaveform1_lineedit", "1.5", X},
    };
    // Each row is named after its field and input, such as pinNum_lineEdit "12a", so a failure
    // names the case by itself.
    for (const Case &c : cases)
        QTest::newRow(qPrintable(QString("%1 \"%2\"").arg(c.field, c.input))) << QString(c.field) << c.input
                                                                             << c.state;
}

void TestFieldSetup::validators()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(QValidator::State, state);
    auto *edit = form.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    // Checked first, because a field that was given no rule has a null validator and the call
    // below would crash.
    QVERIFY(edit->validator());
    // Puts the cursor behind the last character, where it stands after typing.
    int pos = input.size();
    // A copy, since validate takes the text by non-const reference and may alter it.
    QString text = input;
    QCOMPARE(edit->validator()->validate(text, pos), state);
}

void TestFieldSetup::secretsOfferNoContextMenu()
{
    // buildForm leaves every line edit with the default policy, so the changed one on these fields
    // comes from applying the rules.
    for (const char *secret : {"pinNum_lineEdit", "oldPwd_lineEdit", "newPwd_lineEdit", "reNewPwd_lineEdit",
                               "mudbusOldPwd_lineedit", "mudbusNewPwd_lineedit", "mudbusReNewPwd_lineedit"})
        QCOMPARE(form.findChild<QLineEdit *>(secret)->contextMenuPolicy(), Qt::NoContextMenu);
    // The counter-check: an ordinary field keeps its menu, so the policy is not simply set on
    // every line edit.
    QCOMPARE(form.findChild<QLineEdit *>("apn_lineEdit")->contextMenuPolicy(), Qt::DefaultContextMenu);
}

void TestFieldSetup::missingFieldsAreReported()
{
    // A form holding a single combo, kept apart from the shared one so that the other slots still
    // see a complete form.
    QWidget partial;
    auto *sms = new QComboBox(&partial);
    sms->setObjectName("smsCodeType_cbx");
    sms->addItems({"7 BIT", "8 BIT"});  // one item short
    // The result names what could not be set: a field that is absent by its name, a missing item
    // by the combo's name and the index in brackets. The rules have a value for index 2, but this
    // combo ends at index 1.
    const QStringList missing = FieldSetup::apply(FormIndex(&partial), FieldRules::CommandAndSmsCodes);
    QVERIFY(missing.contains("smsCodeType_cbx[2]"));
    QVERIFY(missing.contains("if_cbx"));
    // QStringList::contains matches whole entries, so "smsCodeType_cbx[2]" does not count as the
    // bare name; the combo itself was found.
    QVERIFY(!missing.contains("smsCodeType_cbx"));
    // A missing item does not hold back the others: item 1 still receives its value 4.
    QCOMPARE(sms->itemData(1).toInt(), 4);
}

QTEST_MAIN(TestFieldSetup)
#include "tst_fieldsetup.moc"

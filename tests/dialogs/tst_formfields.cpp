// The field values and input rules applied to the main window's real form.
// Every field a row names must be in the form and take its rule; fields of
// pages still to come may only be missing from the rules' own report.

#include "core/fieldrules.h"
#include "app/fieldsetup.h"
#include "pages/formindex.h"
#include "mainform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QValidator>

// Checks that the combo values and validators which FieldSetup::apply puts on the form really work
// there. initTestCase builds the form once and applies the four rule blocks to it; the tests then
// share that form, so an item selected by one row stays selected for the next. What apply reports
// is collected in `missing`, which presentFieldsTakeTheirRules holds against the form itself. The
// two data-driven tests find their widgets by object name and check one item or one input per row.
class TestFormFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void presentFieldsTakeTheirRules();
    void comboValues_data();
    void comboValues();
    void validators_data();
    void validators();

private:
    std::unique_ptr<QMainWindow> form;
    // Filled once in initTestCase and only read after that. An entry starts with an object name
    // and may go on with a '[' part.
    QStringList missing;
};

namespace {

// Cuts an entry at its first '[' so that the rest can serve as an object name: "abc[3]" gives
// "abc", and an entry without a bracket comes back whole.
QString baseName(const QString &reported)
{
    const int bracket = reported.indexOf(QLatin1Char('['));
    return bracket < 0 ? reported : reported.left(bracket);
}

} // namespace

void TestFormFields::initTestCase()
{
    form = createMainForm();
    // The index is needed only while the rules are applied. The tests search the form itself,
    // which is why the form is a member and the index is not.
    const FormIndex index(form.get());
    for (auto block : {FieldRules::CommandAndSmsCodes, FieldRules::SerialLineCodes, FieldRules::TimeUnitsAndInputRules,
                       FieldRules::SecretsAndPhoneNumbers})
        missing += FieldSetup::apply(index, block);
}

// An entry fails the test only if a widget of that name exists: the form then had the field, yet
// its rule was reported as not applied.
void TestFormFields::presentFieldsTakeTheirRules()
{
    // Whatever the form holds under a rule's name is of the right kind and
    // has enough items; only fields of pages still to come may be missing.
    for (const QString &reported : missing)
        QVERIFY2(!form->findChild<QWidget *>(baseName(reported)), qPrintable(reported));
    if (!missing.isEmpty())
        qInfo("not in the form yet: %s", qPrintable(missing.join(QLatin1Char(' '))));
}

void TestFormFields::comboValues_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("text");
    // A QVariant column makes the type part of the expectation: some combos hold the number 8,
    // others the string "8".
    QTest::addColumn<QVariant>("value");
    QTest::newRow("SMS UCS2") << "smsCodeType_cbx" << "UCS2" << QVariant(8);
    QTest::newRow("SMS 8 BIT") << "smsCodeType_cbx" << "8 BIT" << QVariant(4);
    QTest::newRow("SMS 7 BIT") << "smsCodeType_cbx" << "7 BIT" << QVariant(0);
    QTest::newRow("USSD") << "applicationMode_cbx" << "USSD" << QVariant(1);
    QTest::newRow("content RKP") << "contentFormat_cbx" << "RKP" << QVariant(1);
    QTest::newRow("input level falling") << "inputLevel_cbx" << "goes inactive (falling edge-triggered)"
                                         << QVariant(1);
    // The stored value ends in a blank that the visible text lacks; both are compared exactly.
    QTest::newRow("level2 activate") << "level2_cbx" << "will be activate" << QVariant("will be activate ");
    QTest::newRow("if weak signal") << "if_cbx" << "The signal is weak" << QVariant(2);
    QTest::newRow("then1 restart") << "then1_cbx" << "Restart the device" << QVariant(6);
    QTest::newRow("modbus status within") << "mudbusStatus_cbx" << "within" << QVariant(4);
    QTest::newRow("rs485 parity Odd") << "rs485Parity_cbx" << "Odd" << QVariant("1");
    QTest::newRow("rs485 parity Even") << "rs485Parity_cbx" << "Even" << QVariant("2");
    QTest::newRow("rs232 8 bits") << "rs232Databit_cbx" << "8 bits" << QVariant("8");
    QTest::newRow("rs232 TCP Server") << "rs232Protocol_cbx" << "TCP Server" << QVariant(2);
    // The time combos hold the milliseconds in one unit: ms 1, s 1000, min 60000.
    QTest::newRow("continue time min") << "continueTime_cbx" << "min" << QVariant(60000);
    QTest::newRow("lockout ms") << "setLockoutTime_cbx" << "ms" << QVariant(1);
    QTest::newRow("duration 3 s") << "durationSec3_cbx" << "s" << QVariant(1000);
}

void TestFormFields::comboValues()
{
    QFETCH(QString, combo);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    auto *box = form->findChild<QComboBox *>(combo);
    QVERIFY2(box, qPrintable(combo + " is not in the form"));
    // findText matches the whole text and its case by default, and gives -1 if no item has it.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    QCOMPARE(box->currentData(), value);
    // Comparing two variants may convert between types, so that 1 equals 1.0; only the type check
    // tells such values apart.
    QCOMPARE(box->currentData().userType(), value.userType());
}

void TestFormFields::validators_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("refused");
    QTest::newRow("EUI refuses g") << "deviceEUI_lineedit" << "00g" << true;
    QTest::newRow("EUI hex digits") << "deviceEUI_lineedit" << "001Aff" << false;
    // A blank is no hex digit, which the save would refuse.
    QTest::newRow("EUI refuses blanks") << "deviceEUI_lineedit" << "00 1A ff" << true;
    QTest::newRow("port refuses minus") << "brokerPort_lineEdit" << "-1" << true;
    QTest::newRow("port refuses point") << "brokerPort_lineEdit" << "1.5" << true;
    QTest::newRow("frequency one point") << "frequency2_lineedit" << "868.1" << false;
    QTest::newRow("frequency two points") << "frequency2_lineedit" << "868.1.1" << true;
    QTest::newRow("report number plus") << "reportNumber1" << "+8613800" << false;
    QTest::newRow("report number blank") << "reportNumber1" << "+86 138" << true;
    QTest::newRow("client id quote") << "clientID_lineEdit" << "a\"b" << true;
    QTest::newRow("client id number sign") << "clientID_lineEdit" << "a#b" << true;
    QTest::newRow("client id empty") << "clientID_lineEdit" << "" << false;
    QTest::newRow("new password blank") << "newPwd_lineEdit" << "ab 12" << true;
    QTest::newRow("new password hyphen") << "newPwd_lineEdit" << "ab-12" << true;
    QTest::newRow("apn") << "apn_lineEdit" << "m2m.apn-1" << false;
    QTest::newRow("pin letters") << "pinNum_lineEdit" << "12a4" << true;
}

void TestFormFields::validators()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(bool, refused);
    auto *edit = form->findChild<QLineEdit *>(field);
    QVERIFY2(edit, qPrintable(field + " is not in the form"));
    QVERIFY(edit->validator());
    // validate() takes the text and the cursor position by reference and may change both, so it
    // needs variables. The position is the end, as after typing.
    int pos = input.size();
    // Only Invalid counts as refused. Intermediate passes as not refused, so a row with false does
    // not prove that the input is complete.
    QCOMPARE(edit->validator()->validate(input, pos) == QValidator::Invalid, refused);
    // These two fields must also have their context menu turned off; the other fields are not
    // checked for it.
    if (field == QLatin1String("newPwd_lineEdit") || field == QLatin1String("pinNum_lineEdit"))
        QCOMPARE(edit->contextMenuPolicy(), Qt::NoContextMenu);
}

QTEST_MAIN(TestFormFields)
#include "tst_formfields.moc"

// The LoRaWAN saves without a window: the check tables with their messages in
// order, the section maps, the export copy, the enabled-index parser and the
// write and apply maps.

#include "pages/lorawan/core/lorawansave.h"

#include <QtTest>

using namespace LorawanSave;

namespace {

// Each row completes this with its own limits and, for whole numbers, a closing period: "0 - 20."
// for TX power, but "863 - 870" without one for a frequency. The missing space after "range."
// belongs to the expected text, because the messages are compared letter for letter.
const QString kRange = QStringLiteral("The value you entered is out of the valid range.Valid Range: ");
const QString kDecimals = QStringLiteral("Please enter a frequency with no more than 4 decimal places.");
// Ends in a period, as each message expected from the index parser must: fixedPlanParser tells a
// message from a row of hex words by that character.
const QString kHints = QStringLiteral("Enabled Channels: Please enter the enabled channel index according to the hints.");

// A Basic tab that passes every check, under OTAA.
BasicInput validBasic()
{
    BasicInput in;
    // The blanks around the name are there on purpose; basicSectionMap expects them gone in the
    // section.
    in.deviceName = QStringLiteral(" HB400 ");
    // A Field is its text and whether it is shown. Rows that hide a field expect its check to be
    // skipped, whatever the text holds.
    in.devEui = {QStringLiteral("24E124C0002A0001"), true};
    in.appEui = {QStringLiteral("70B3D57ED0000ABC"), true};
    in.appPort = {QStringLiteral("85"), true};
    in.rs232Port = {QStringLiteral("10"), true};
    in.appKey = {QStringLiteral("0123456789abcdef0123456789abcdef"), true};
    // Filled but hidden, as under OTAA. chooseAbp only has to show it, so an ABP row starts with a
    // network ID that passes.
    in.networkId = {QStringLiteral("123456"), false};
    in.devAddr = {QString(), false};
    in.networkSessionKey = {QString(), false};
    in.appSessionKey = {QString(), false};
    in.workingModeText = QStringLiteral("Class A");
    in.joinTypeIndex = 0;
    in.loraVersion = 2;
    in.datarate = 3;
    // Goes with sameFrequencyText on the next line. With this text the section test expects
    // linkwanFreMode 2, and 1 once the mode text contains the same-frequency words.
    in.cn470ModeText = QStringLiteral("CN470异频");
    in.sameFrequencyText = QStringLiteral("同频");
    return in;
}

// The ABP fields shown, as the join type combo on ABP leaves them.
void chooseAbp(BasicInput &in)
{
    // The index and the visible flags change together so that the input stays one the tab can
    // show. The application key keeps its text and is only hidden.
    in.joinTypeIndex = 1;
    in.appKey.visible = false;
    in.networkId.visible = true;
    in.devAddr = {QStringLiteral("260b1234"), true};
    // The two session keys are made of different digits, so a section that swapped them would fail
    // the comparison with 32 ones in exportCopyMasksTheKeys.
    in.networkSessionKey = {QString(32, '1'), true};
    in.appSessionKey = {QString(32, '2'), true};
}

// "field=text" or "field:hidden" changes to a Basic input.
void change(BasicInput &in, const QString &item)
{
    // Short row names mapped to pointers into the caller's input, so a change lands directly in
    // it. A name that is not in the table gives a null pointer.
    const QMap<QString, Field *> fields = {
        {"devEui", &in.devEui},   {"appEui", &in.appEui},   {"appPort", &in.appPort},
        {"rs232Port", &in.rs232Port}, {"appKey", &in.appKey}, {"devAddr", &in.devAddr},
        {"nwkSKey", &in.networkSessionKey}, {"appSKey", &in.appSessionKey}, {"netId", &in.networkId},
    };
    // Writes the address and both session keys, so "abp" has to stand first in a row; after
    // "devAddr=" it would put the valid address back.
    if (item == QLatin1String("abp")) {
        chooseAbp(in);
        return;
    }
    // Only the flag changes and the text stays. A row that wants a bad hidden field therefore
    // gives two items, such as "devEui=" and "devEui:hidden".
    if (item.endsWith(QLatin1String(":hidden"))) {
        fields.value(item.section(':', 0, 0))->visible = false;
        return;
    }
    Field *f = fields.value(item.section('=', 0, 0));
    // Stops a mistyped row name before the null pointer is used. The macro returns from this
    // helper only, but the failure it records still fails the row.
    QVERIFY2(f, qPrintable(item));
    // Everything after the first equals sign is the value, so "devEui=" sets an empty text.
    f->text = item.section('=', 1);
}

// The starting point of the Advanced rows: each text passes its check, so a refusal in a row comes
// from that row's own changes.
AdvancedInput validAdvanced()
{
    AdvancedInput in;
    in.txPower = QStringLiteral("14");
    in.joinDelay = QStringLiteral("5000");
    in.receiveDelay1 = QStringLiteral("1000");
    in.receiveDelay2 = QStringLiteral("2000");
    in.joinTrials = QStringLiteral("3");
    in.retx = QStringLiteral("1");
    in.rx2Frequency = QStringLiteral("869.525");
    in.ackTimeout = QStringLiteral("60");
    in.dutyCycle = QStringLiteral("15");
    in.uplinkFrameCounter = QStringLiteral("4660");
    in.downlinkFrameCounter = QStringLiteral("22");
    in.rx2Datarate = 0;
    // Fills both limits through the pointers. The out-of-band rows count on them being 863 and
    // 870.
    regionBand(4, &in.bandLow, &in.bandHigh);  // EU868
    return in;
}

// Flattens each refusal to "message [field,field]" and keeps the order, so one string list
// comparison covers the wording, the marked edits, their order and the number of refusals. A
// refusal that marks no edit ends in " []".
QStringList messages(const QList<Refusal> &refusals)
{
    QStringList texts;
    for (const Refusal &r : refusals)
        texts.append(r.message + QLatin1String(" [") + r.fields.join(QLatin1Char(',')) + QLatin1Char(']'));
    return texts;
}

// Builds the channel list from short codes: the first character is the check box, "x" for checked
// and anything else for unchecked, and the rest is the edit's text as it stands. "x868.1" becomes
// checked with "868.1", "-0" unchecked with "0", and a lone "-" unchecked with an empty text.
ListInput eu868List(const QStringList &channels)
{
    ListInput in;
    // The position in the list is the channel number, which the refusals show again in names such
    // as frequency1_lineedit.
    for (const QString &c : channels)
        in.channels.append({c.startsWith(QLatin1Char('x')), c.mid(1)});
    // Defaults for the section test; listChecks replaces both limits with those of its row.
    in.minFrequency = 863.0f;
    in.maxFrequency = 870.0f;
    in.regionName = QStringLiteral("EU868");
    in.regionIndex = 0;
    return in;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without it. There is no shared fixture: each test builds its input anew,
// so no test depends on the order or on what another one left behind.
class TestLorawanSave : public QObject
{
    Q_OBJECT

private slots:
    void basicChecks_data();
    void basicChecks();
    void basicSectionMap();
    void exportCopyMasksTheKeys();
    void advancedChecks_data();
    void advancedChecks();
    void advancedSectionMap();
    void rx2InPlainDigits_data();
    void rx2InPlainDigits();
    void listChecks_data();
    void listChecks();
    void listSectionMap();
    void fixedPlanParser_data();
    void fixedPlanParser();
    void fixedPlanSectionMap();
    void regionQuestion_data();
    void regionQuestion();
    void writeAndApplyMaps();
};

void TestLorawanSave::basicChecks_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("refusal");   // "" when the tab passes

    // The edit's name goes into %1, so the two port edits share one expected text.
    const QString ports = kRange + "1 - 223. [%1]";
    QTest::newRow("valid OTAA") << QStringList() << "";
    QTest::newRow("valid ABP") << QStringList{"abp"} << "";
    // Fifteen digits, one short.
    QTest::newRow("short device EUI") << QStringList{"devEui=24E124C0002A000"}
                                      << "Please enter a 16 character device EUI. [deviceEUI_lineedit]";
    // An empty EUI gets the length message, unlike the ports and keys, which have a message of
    // their own for an empty text.
    QTest::newRow("empty device EUI") << QStringList{"devEui="}
                                      << "Please enter a 16 character device EUI. [deviceEUI_lineedit]";
    QTest::newRow("hidden device EUI passes") << QStringList{"devEui=", "devEui:hidden"} << "";
    // Both fields are wrong, but only the device EUI is reported: the Basic tab stops at its first
    // refusal.
    QTest::newRow("EUI before port") << QStringList{"devEui=1", "appPort="}
                                     << "Please enter a 16 character device EUI. [deviceEUI_lineedit]";
    QTest::newRow("short App EUI") << QStringList{"appEui=70B3"}
                                   << "Please enter a 16 character App EUI. [appEUI_lineedit]";
    QTest::newRow("empty port") << QStringList{"appPort="} << "Invalid value: Application Port is empty. [ApplicationPort_lineedit]";
    // With the rows for 224, 223 and 1 this pins both ends of the range: 0 and 224 are refused, 1
    // and 223 accepted.
    QTest::newRow("port 0") << QStringList{"appPort=0"} << ports.arg("ApplicationPort_lineedit");
    QTest::newRow("port 224") << QStringList{"appPort=224"} << ports.arg("ApplicationPort_lineedit");
    QTest::newRow("port 223") << QStringList{"appPort=223"} << "";
    QTest::newRow("port 1") << QStringList{"appPort=1"} << "";
    // Text that is no number gets the range message, not one of its own.
    QTest::newRow("port not a number") << QStringList{"appPort=x"} << ports.arg("ApplicationPort_lineedit");
    QTest::newRow("hidden port") << QStringList{"appPort=0", "appPort:hidden"} << "";
    QTest::newRow("empty RS232 port") << QStringList{"rs232Port="} << "Invalid value: RS232 Port is empty. [loraRs232Port_lineedit]";
    QTest::newRow("RS232 port 224") << QStringList{"rs232Port=224"} << ports.arg("loraRs232Port_lineedit");
    // The empty ABP fields are gathered into one refusal that marks all three edits and reads "are
    // empty"; with a single field, as in the next row, it reads "is empty".
    QTest::newRow("ABP all empty") << QStringList{"abp", "devAddr=", "nwkSKey=", "appSKey="}
                                   << "Invalid value: Device Address, Network Session Key and Application Session Key are empty. "
                                      "[devAddr_lineEdit,networkSessionKey_lineEdit,appSessionKey_lineEdit]";
    QTest::newRow("ABP one empty") << QStringList{"abp", "nwkSKey="}
                                   << "Invalid value: Network Session Key is empty. [networkSessionKey_lineEdit]";
    QTest::newRow("ABP short address") << QStringList{"abp", "devAddr=260b123"}
                                       << "Please enter a 8 character device address. [devAddr_lineEdit]";
    // Asterisks stand for a value that is masked on the page. They are no hex digits, yet must
    // pass, or a masked address could not be saved unedited.
    QTest::newRow("ABP masked address") << QStringList{"abp", "devAddr=********"} << "";
    // The odd spelling in the message is part of what is compared, so text and row have to change
    // together.
    QTest::newRow("ABP short network key")
        << QStringList{"abp", "nwkSKey=" + QString(31, '1')}
        << "Please enter a 32 character netnwork session key. [networkSessionKey_lineEdit]";
    QTest::newRow("ABP short application session key")
        << QStringList{"abp", "appSKey=" + QString(33, '2')}
        << "Please enter a 32 character application session key. [appSessionKey_lineEdit]";
    // Four characters, neither 32 long nor all hex, still pass: an asterisk in the text exempts it
    // from both checks.
    QTest::newRow("ABP text with mask passes") << QStringList{"abp", "nwkSKey=***1"} << "";
    // The empty brackets say that this refusal marks no edit, unlike the length refusal in the
    // next row.
    QTest::newRow("OTAA empty key, no border") << QStringList{"appKey="} << "Invalid value: Application Key is empty. []";
    QTest::newRow("OTAA 31 digits") << QStringList{"appKey=" + QString(31, 'a')}
                                    << "Please enter a 32 character application key. [appKey_lineEdit]";
    QTest::newRow("OTAA masked key") << QStringList{"appKey=" + QString(32, '*')} << "";
    // Under OTAA the hidden ABP fields may be empty.
    QTest::newRow("OTAA ignores ABP fields") << QStringList{"devAddr=", "nwkSKey="} << "";
    // The edits let blanks through; a blank among the digits would reach the
    // device as a zero nibble.
    QTest::newRow("ABP address with a blank") << QStringList{"abp", "devAddr=1234 678"}
                                              << "Invalid value: Device Address takes hexadecimal digits (0-9, A-F) only, not the blank. [devAddr_lineEdit]";
    // Seven digits and a blank make eight characters, so the length is right and the blank itself
    // must be refused. Trimming first would give the length message instead.
    QTest::newRow("ABP address, trailing blank") << QStringList{"abp", "devAddr=1234567 "}
                                                 << "Invalid value: Device Address takes hexadecimal digits (0-9, A-F) only, not the blank. [devAddr_lineEdit]";
    // 29 ones and "e 0" make exactly 32 characters, so the row gets past the length check to the
    // one for blanks.
    QTest::newRow("ABP network key with a blank")
        << QStringList{"abp", "nwkSKey=" + QString(29, '1') + "e 0"}
        << "Invalid value: Network Session Key takes hexadecimal digits (0-9, A-F) only, not the blank. [networkSessionKey_lineEdit]";
    // 16 characters with the blank among them, plus 16 eights, again make the full 32.
    QTest::newRow("ABP application key with a blank")
        << QStringList{"abp", "appSKey=00112233 4556677" + QString(16, '8')}
        << "Invalid value: Application Session Key takes hexadecimal digits (0-9, A-F) only, not the blank. [appSessionKey_lineEdit]";
    QTest::newRow("ABP upper-case hex passes") << QStringList{"abp", "devAddr=260B12AF"} << "";
    QTest::newRow("ABP empty network ID") << QStringList{"abp", "netId="}
                                          << "Invalid value: Network ID is empty. [networkID_lineEdit]";
    // Nothing but blanks counts as empty, while the next row's blank between digits is refused as
    // a wrong character.
    QTest::newRow("ABP blank network ID") << QStringList{"abp", "netId=   "}
                                          << "Invalid value: Network ID is empty. [networkID_lineEdit]";
    QTest::newRow("ABP network ID with a blank") << QStringList{"abp", "netId=12 456"}
                                                 << "Invalid value: Network ID takes hexadecimal digits (0-9, A-F) only, not the blank. [networkID_lineEdit]";
    // The network ID has no fixed length; two hex digits are enough.
    QTest::newRow("ABP short network ID passes") << QStringList{"abp", "netId=1f"} << "";
    QTest::newRow("ABP hidden network ID passes") << QStringList{"abp", "netId=", "netId:hidden"} << "";
    QTest::newRow("OTAA empty network ID passes") << QStringList{"netId="} << "";
    QTest::newRow("App EUI with a blank") << QStringList{"appEui=70B3D57E D0000AB"}
                                          << "Invalid value: App EUI takes hexadecimal digits (0-9, A-F) only, not the blank. [appEUI_lineedit]";
    // One of the 31 letters is replaced by a blank and a "b" is added, which keeps the length at
    // 32.
    QTest::newRow("OTAA key with a blank") << QStringList{"appKey=" + QString(31, 'a').replace(4, 1, ' ') + "b"}
                                           << "Invalid value: Application Key takes hexadecimal digits (0-9, A-F) only, not the blank. [appKey_lineEdit]";
}

void TestLorawanSave::basicChecks()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, refusal);
    BasicInput in = validBasic();
    // The changes apply in the order of the row, on top of a tab that passes.
    for (const QString &c : changes)
        change(in, c);
    // An empty column means no refusal at all. Otherwise the list must hold exactly this one, so a
    // second refusal fails the row too.
    QCOMPARE(messages(checkBasic(in)), refusal.isEmpty() ? QStringList() : QStringList{refusal});
}

void TestLorawanSave::basicSectionMap()
{
    BasicInput in = validBasic();
    // The blanks show which texts the section trims: the App EUI and the network ID are, while the
    // application key on the next line is expected back with its blanks.
    in.appEui.text = QStringLiteral(" 70B3D57ED0000ABC ");
    in.appKey.text = QStringLiteral(" 0123456789abcdef0123456789abcde ");
    in.networkId.text = QStringLiteral(" 123456");
    in.alarmConfirmed = true;
    in.adr = true;
    QVariantMap m = basicSection(in);
    QCOMPARE(m.value("deviceName").toString(), QString("HB400"));
    QCOMPARE(m.value("appEui").toString(), QString("70B3D57ED0000ABC"));
    QCOMPARE(m.value("appKey").toString(), in.appKey.text);
    QCOMPARE(m.value("networkId").toString(), QString("123456"));
    // The mode's text becomes a digit given as text: "Class A" is "0" here and "Class C" is "2"
    // further down.
    QCOMPARE(m.value("workingMode").toString(), QString("0"));
    QCOMPARE(m.value("joinType").toString(), QString("0"));
    // The type is checked apart from the value because toInt() would also turn the string "2" into
    // 2.
    QCOMPARE(m.value("loraVersion").type(), QVariant::Int);
    QCOMPARE(m.value("loraVersion").toInt(), 2);
    QCOMPARE(m.value("datarate").toInt(), 3);
    // The two confirm switches add up: alarm counts 1 and regular 2. Alarm alone gives "1" here,
    // and below both give "3", regular alone "2" and neither "0". The key is spelled this way in
    // the map.
    QCOMPARE(m.value("comfirmMode").toString(), QString("1"));
    QCOMPARE(m.value("adrMode").toString(), QString("01"));
    QCOMPARE(m.value("linkwanFreMode").toInt(), 2);
    // Pins the number of keys, so that one added or dropped is noticed even where no line above
    // reads it.
    QCOMPARE(m.size(), 17);

    // The second half turns the choices round on the same input, so each of these values is seen
    // in two states.
    in.workingModeText = QStringLiteral("Class C");
    in.regularConfirmed = true;
    in.adr = false;
    in.cn470ModeText = QStringLiteral("CN470同频");
    chooseAbp(in);
    m = basicSection(in);
    QCOMPARE(m.value("workingMode").toString(), QString("2"));
    QCOMPARE(m.value("comfirmMode").toString(), QString("3"));
    QCOMPARE(m.value("adrMode").toString(), QString("00"));
    QCOMPARE(m.value("linkwanFreMode").toInt(), 1);
    QCOMPARE(m.value("joinType").toString(), QString("1"));
    in.alarmConfirmed = false;
    QCOMPARE(basicSection(in).value("comfirmMode").toString(), QString("2"));
    in.regularConfirmed = false;
    QCOMPARE(basicSection(in).value("comfirmMode").toString(), QString("0"));
}

void TestLorawanSave::exportCopyMasksTheKeys()
{
    BasicInput in = validBasic();
    // Under ABP the address and session keys are filled, and the application key still has its
    // text, so each value to be masked starts out non-empty.
    chooseAbp(in);
    const QVariantMap section = basicSection(in);
    const QVariantMap copy = exportCopy(section);
    // The mask is ten asterisks whatever it covers, eight characters of an address or 32 of a key,
    // so the copy does not give away the length.
    for (const char *key : {"devEui", "appKey", "devAddr", "networkSessionkey", "appSessionKey"})
        QCOMPARE(copy.value(key).toString(), QString("**********"));
    // The App EUI and the network ID are not masked and go into the copy unchanged.
    QCOMPARE(copy.value("appEui"), section.value("appEui"));
    QCOMPARE(copy.value("networkId"), section.value("networkId"));
    QCOMPARE(copy.size(), section.size());
    // The section still holds the real key afterwards: the masking must stay in the copy.
    QCOMPARE(section.value("networkSessionkey").toString(), QString(32, '1'));
}

void TestLorawanSave::advancedChecks_data()
{
    QTest::addColumn<QStringList>("changes");   // field=text, in the order of kAdvancedEdits names
    QTest::addColumn<QStringList>("refusals");

    QTest::newRow("valid") << QStringList() << QStringList();
    // Unlike the Basic tab, each empty edit gets a refusal of its own, all returned in one list.
    QTest::newRow("three empty, three boxes")
        << QStringList{"txPower=", "retx=", "dutyCycle="}
        << QStringList{"Invalid value: TXPower is empty. [txPower_lineedit]", "Invalid value: ReTx is empty. [retx_lineedit]",
                       "Invalid value: Duty Cycle is empty. [dutyCycle_lineedit]"};
    // The search for empty edits covers the whole tab before any range is looked at, so the TX
    // power of 21 goes unmentioned here.
    QTest::newRow("empty before range") << QStringList{"txPower=21", "rx2=" }
                                        << QStringList{"Invalid value: RX2 Channel Frequency is empty. [rx2ChannelFreq_lineedit]"};
    QTest::newRow("TX power 21") << QStringList{"txPower=21"}
                                 << QStringList{kRange + "0 - 20. [txPower_lineedit]"};
    QTest::newRow("TX power 20") << QStringList{"txPower=20"} << QStringList();
    // Twenty digits exceed 64 bits. A failed conversion commonly leaves 0, which lies within 0 -
    // 20, so the row makes sure that such a number is refused and not read as 0.
    QTest::newRow("TX power too long to convert") << QStringList{"txPower=99999999999999999999"}
                                                   << QStringList{kRange + "0 - 20. [txPower_lineedit]"};
    QTest::newRow("RX1 delay 3600001") << QStringList{"receiveDelay1=3600001"}
                                       << QStringList{kRange + "0 - 3600000. [receDelay1_lineedit]"};
    QTest::newRow("RX2 delay 3600001") << QStringList{"receiveDelay2=3600001"}
                                       << QStringList{kRange + "0 - 3600000. [receDelay2_lineedit]"};
    QTest::newRow("join trials 256") << QStringList{"joinTrials=256"}
                                     << QStringList{kRange + "0 - 255. [joinTrials_lineedit]"};
    QTest::newRow("join trials 255") << QStringList{"joinTrials=255"} << QStringList();
    // Range failures stop at the first one, in contrast to empty edits, which are all listed.
    QTest::newRow("first range failure only") << QStringList{"txPower=21", "joinTrials=256"}
                                              << QStringList{kRange + "0 - 20. [txPower_lineedit]"};
    // With a band set, text that is no number gets the band's range. Without a band there is no
    // range to quote, and the row for letters expects the character message instead.
    QTest::newRow("RX2 not a number") << QStringList{"rx2=abc"}
                                      << QStringList{kRange + "863 - 870 [rx2ChannelFreq_lineedit]"};
    // Four decimals of a megahertz are steps of 100 Hz; a fifth would be lost in those units.
    QTest::newRow("RX2 five decimals") << QStringList{"rx2=869.52501"}
                                       << QStringList{kDecimals + " [rx2ChannelFreq_lineedit]"};
    QTest::newRow("RX2 four decimals") << QStringList{"rx2=869.5251"} << QStringList();
    // Six decimals are written but only three count, since zeros at the end do not change the
    // value.
    QTest::newRow("RX2 trailing zeros") << QStringList{"rx2=869.525000"} << QStringList();
    // Wrong in both ways; the band is checked before the decimals.
    QTest::newRow("RX2 five decimals outside the band") << QStringList{"rx2=923.30001"}
                                                        << QStringList{kRange + "863 - 870 [rx2ChannelFreq_lineedit]"};
    QTest::newRow("RX2 zero") << QStringList{"rx2=0"} << QStringList{kRange + "863 - 870 [rx2ChannelFreq_lineedit]"};
    QTest::newRow("RX2 outside the band") << QStringList{"rx2=923.3"}
                                          << QStringList{kRange + "863 - 870 [rx2ChannelFreq_lineedit]"};
    // The limits belong to the band.
    QTest::newRow("RX2 at the band edge") << QStringList{"rx2=870"} << QStringList();
    // The same 923.3 that EU868 refuses passes once the band is changed, so the limits come from
    // the input and are not fixed in the check.
    QTest::newRow("RX2 US915") << QStringList{"band=7", "rx2=923.3"} << QStringList();
    // Index 11 leaves the lower limit above the upper, which stands for "no band", and any number
    // may pass.
    QTest::newRow("RX2 without a band") << QStringList{"band=11", "rx2=1.5"} << QStringList();
    // A leading point is a decimal point: half a MHz, outside the band.
    QTest::newRow("RX2 .5") << QStringList{"rx2=.5"} << QStringList{kRange + "863 - 870 [rx2ChannelFreq_lineedit]"};
    QTest::newRow("RX2 without a band, .5") << QStringList{"band=11", "rx2=.5"} << QStringList();
    QTest::newRow("RX2 without a band, letters") << QStringList{"band=11", "rx2=x"}
                                                 << QStringList{"Invalid value: RX2 Channel Frequency does not take the character \"x\". "
                                                                "[rx2ChannelFreq_lineedit]"};
    // The message names the character that is not taken, here the "s" after a valid digit.
    QTest::newRow("join delay letters") << QStringList{"joinDelay=5s"}
                                        << QStringList{"Invalid value: Join Delay1 does not take the character \"s\". [joinDelay_lineedit]"};
    QTest::newRow("empty uplink counter") << QStringList{"up="}
                                          << QStringList{"Invalid value: Uplink Frame Counter is empty. [uplinkFrameCounter_lineEdit]"};
    QTest::newRow("downlink counter letters") << QStringList{"down=12x"}
                                              << QStringList{"Invalid value: Downlink Frame Counter does not take the character \"x\". "
                                                             "[downlinkFrameCounter_lineEdit]"};
    // A number with a point: the register's range, which the page explains.
    QTest::newRow("join delay 5000.5") << QStringList{"joinDelay=5000.5"}
                                       << QStringList{kRange + "0 - 4294967295. [joinDelay_lineedit]"};
    QTest::newRow("uplink counter 12.5") << QStringList{"up=12.5"}
                                        << QStringList{kRange + "0 - 4294967295. [uplinkFrameCounter_lineEdit]"};
    QTest::newRow("uplink counter .5") << QStringList{"up=.5"}
                                      << QStringList{kRange + "0 - 4294967295. [uplinkFrameCounter_lineEdit]"};
    // A point is an accepted character, but alone it makes no number, so neither the character
    // message nor the range message fits.
    QTest::newRow("duty cycle dot") << QStringList{"dutyCycle=."}
                                    << QStringList{"Invalid value: \".\" is not a number of Duty Cycle. [dutyCycle_lineedit]"};
    // What the registers hold: ReTx is one byte, the duty cycle a whole
    // 32-bit number; nothing is wrapped or rounded to fit.
    QTest::newRow("ReTx 300") << QStringList{"retx=300"} << QStringList{kRange + "0 - 255. [retx_lineedit]"};
    QTest::newRow("ReTx 255") << QStringList{"retx=255"} << QStringList();
    QTest::newRow("duty cycle 1.5") << QStringList{"dutyCycle=1.5"}
                                    << QStringList{kRange + "0 - 4294967295. [dutyCycle_lineedit]"};
    // 4294967296 is one more than 32 bits hold and would wrap to 0; 4294967295 in the next row is
    // the largest value that passes.
    QTest::newRow("duty cycle 2^32") << QStringList{"dutyCycle=4294967296"}
                                     << QStringList{kRange + "0 - 4294967295. [dutyCycle_lineedit]"};
    QTest::newRow("uplink counter 2^32 - 1") << QStringList{"up=4294967295"} << QStringList();
}

void TestLorawanSave::advancedChecks()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, refusals);
    AdvancedInput in = validAdvanced();
    for (const QString &c : changes) {
        const QString name = c.section('=', 0, 0);
        const QString value = c.section('=', 1);
        if (name == "band") {
            // Sets an empty range, low above high, before asking. Otherwise a region index for
            // which regionBand writes nothing would keep the EU868 limits of validAdvanced.
            in.bandLow = 1;
            in.bandHigh = 0;
            regionBand(value.toInt(), &in.bandLow, &in.bandHigh);
            continue;
        }
        // Row names mapped to the texts of the input, as in change(), but without a visible flag.
        const QMap<QString, QString *> texts = {
            {"txPower", &in.txPower},       {"joinDelay", &in.joinDelay},   {"receiveDelay1", &in.receiveDelay1},
            {"receiveDelay2", &in.receiveDelay2}, {"joinTrials", &in.joinTrials}, {"retx", &in.retx},
            {"rx2", &in.rx2Frequency},      {"ackTimeout", &in.ackTimeout}, {"dutyCycle", &in.dutyCycle},
            {"up", &in.uplinkFrameCounter}, {"down", &in.downlinkFrameCounter},
        };
        // Guards the assignment below, which would write through a null pointer for an unknown
        // name. Here the macro leaves the test itself.
        QVERIFY2(texts.contains(name), qPrintable(name));
        *texts.value(name) = value;
    }
    QCOMPARE(messages(checkAdvanced(in)), refusals);
}

void TestLorawanSave::advancedSectionMap()
{
    AdvancedInput in = validAdvanced();
    // The blanks must be gone in the section, which expects "4660".
    in.uplinkFrameCounter = QStringLiteral(" 4660 ");
    in.txPower = QStringLiteral("14");
    in.rx2Datarate = 8;
    in.dutyCycleSwitch = true;
    const QVariantMap m = advancedSection(in);
    QCOMPARE(m.value("uplinkFrameCounter").toString(), QString("4660"));
    QCOMPARE(m.value("downlinkFrameCounter").toString(), QString("22"));
    QCOMPARE(m.value("txPower").toString(), QString("14"));
    QCOMPARE(m.value("joinDelay1").toString(), QString("5000"));
    QCOMPARE(m.value("receiveDelay1").toString(), QString("1000"));
    QCOMPARE(m.value("receiveDelay2").toString(), QString("2000"));
    QCOMPARE(m.value("joinTrials").toString(), QString("3"));
    QCOMPARE(m.value("retx").toString(), QString("1"));
    QCOMPARE(m.value("rx2Datarate").toInt(), 8);
    // The edit is in MHz and the map in units of 100 Hz: 869.525 x 10000 = 8695250.
    QCOMPARE(m.value("rx2Fre").toDouble(), 8695250.0);
    QCOMPARE(m.value("actTimeout").toString(), QString("60"));
    QCOMPARE(m.value("dutyCycleSwitch").toString(), QString("01"));
    QCOMPARE(m.value("dutyCycle").toString(), QString("15"));
    // The thirteen keys read above are the whole map.
    QCOMPARE(m.size(), 13);
}

void TestLorawanSave::rx2InPlainDigits_data()
{
    QTest::addColumn<QString>("megahertz");
    // The same frequency in units of 100 Hz, written out as digits; this text is also compared as
    // it stands.
    QTest::addColumn<QString>("units");

    QTest::newRow("869.525") << "869.525" << "8695250";
    QTest::newRow("923.2") << "923.2" << "9232000";
    QTest::newRow("505.3") << "505.3" << "5053000";
    QTest::newRow("434.665") << "434.665" << "4346650";
    QTest::newRow("921.9") << "921.9" << "9219000";
    // Read exactly, where single precision was a step off.
    QTest::newRow("869.5251") << "869.5251" << "8695251";
    QTest::newRow("923.3999") << "923.3999" << "9233999";
}

void TestLorawanSave::rx2InPlainDigits()
{
    QFETCH(QString, megahertz);
    QFETCH(QString, units);
    const double value = rx2Units(megahertz);
    QCOMPARE(value, units.toDouble());
    // Format 'f' with no decimals gives all the digits. The default format keeps six significant
    // ones and would turn 8695250 into 8.69525e+06.
    QCOMPARE(QString::number(value, 'f', 0), units);
    AdvancedInput in = validAdvanced();
    in.rx2Frequency = megahertz;
    // The section must go through the same conversion as rx2Units.
    QCOMPARE(advancedSection(in).value("rx2Fre").toDouble(), value);
    // The frequency the device holds goes back exactly while the text shown
    // for it is unedited, also between two 100 Hz steps.
    in.deviceRx2Hz = QStringLiteral("869525050");
    // Makes the edit's text equal to the text shown for the device's value, which counts as
    // unedited. The device's 869525050 Hz then go back as 8695250.5 units, even in rows whose text
    // is another frequency: the texts decide, not how close the values are.
    in.shownRx2Frequency = megahertz;
    QCOMPARE(advancedSection(in).value("rx2Fre").toDouble(), 8695250.5);
    // Now the text differs from the one shown, so the edit counts: 869.5 MHz is 8695000 units and
    // the device's value is dropped.
    in.rx2Frequency = QStringLiteral("869.5");
    QCOMPARE(advancedSection(in).value("rx2Fre").toDouble(), 8695000.0);
}

void TestLorawanSave::listChecks_data()
{
    QTest::addColumn<QStringList>("channels");   // "x868.1" checked, "-0" unchecked
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("refusal");

    // Fills the three channels a row names up to eight.
    const QStringList rest{"-0", "-0", "-0", "-0", "-0"};
    QTest::newRow("valid") << QStringList{"x868.1", "x868.3", "x868.5"} + rest << 863.0 << 870.0 << "";
    // This refusal is about the list as a whole and marks no edit.
    QTest::newRow("none enabled") << QStringList{"-868.1", "-868.3", "-868.5"} + rest << 863.0 << 870.0
                                  << "Please enable at least one channel. []";
    QTest::newRow("below the range") << QStringList{"x868.1", "x862.9", "-868.5"} + rest << 863.0 << 870.0
                                     << kRange + "863 - 870 [frequency1_lineedit]";
    // Both limits are part of the range.
    QTest::newRow("edges pass") << QStringList{"x863", "x870", "-0"} + rest << 863.0 << 870.0 << "";
    // A checked channel with an empty text is refused with the range message, not as empty.
    QTest::newRow("empty checked reads as nothing") << QStringList{"x868.1", "x", "-0"} + rest << 863.0 << 870.0
                                                    << kRange + "863 - 870 [frequency1_lineedit]";
    // The limit is a float and 433.175 has no exact float value; the message must still show it as
    // 433.175.
    QTest::newRow("EU433 message") << QStringList{"x433.1", "-0", "-0"} + rest << 433.175 << 434.665
                                   << kRange + "433.175 - 434.665 [frequency0_lineedit]";
    // As a float 920.9 is about 920.900024, just above the number typed. Comparing the typed value
    // in double precision with that limit would refuse the edge, so this row guards against it.
    QTest::newRow("KR920 low edge") << QStringList{"x920.9", "-0", "-0"} + rest << 920.9 << 923.3 << "";
    // The same at the top: 923.3 as a float is about 923.299988, just below the number typed.
    QTest::newRow("KR920 high edge") << QStringList{"x923.3", "-0", "-0"} + rest << 920.9 << 923.3 << "";
    // Channels 0 and 1 repeat each other, but the range failure on channel 2 is reported first.
    QTest::newRow("range before repeats") << QStringList{"x868.1", "x868.1", "x880"} + rest << 863.0 << 870.0
                                          << kRange + "863 - 870 [frequency2_lineedit]";
    QTest::newRow("repeated") << QStringList{"x868.1", "x868.1", "-0"} + rest << 863.0 << 870.0
                              << "The values you entered cannot be repeated. [frequency0_lineedit,frequency1_lineedit]";
    // Only checked channels are compared for repeats.
    QTest::newRow("repeat off") << QStringList{"x868.1", "-868.1", "-0"} + rest << 863.0 << 870.0 << "";
    // One frequency however it is written: the device's 100 Hz units decide.
    // The refusals mark the channels they are about.
    const QString repeated = QStringLiteral("The values you entered cannot be repeated. [frequency0_lineedit,%1]");
    // Each form is another way to write 8681000 units of 100 Hz, with extra zeros or a blank in
    // front. It sits on channel 3, so the refusal has to mark 0 and 3 and not simply neighbours.
    for (const char *form : {"868.10", "0868.1", "868.1000", "868.100", " 868.1"})
        QTest::newRow(qPrintable(QStringLiteral("868.1 and %1").arg(QLatin1String(form))))
            << QStringList{"x868.1", "-868.3", "-868.5", QStringLiteral("x") + QLatin1String(form), "-0", "-0", "-0", "-0"}
            << 863.0 << 870.0 << repeated.arg("frequency3_lineedit");
    // The repeated pair is on channels 1 and 2; channel 0 is checked as well but must not be
    // marked.
    QTest::newRow("867.5 and 867.50") << QStringList{"x868.1", "x867.5", "x867.50", "-0"} + QStringList{"-0", "-0", "-0", "-0"}
                                      << 863.0 << 870.0
                                      << QStringLiteral("The values you entered cannot be repeated. "
                                                        "[frequency1_lineedit,frequency2_lineedit]");
    // 8681000 and 8681001 units are different frequencies, so one step apart is enough.
    QTest::newRow("100 Hz apart") << QStringList{"x868.1", "x868.1001", "-0"} + rest << 863.0 << 870.0 << "";
    QTest::newRow("same value, other text, one off") << QStringList{"x868.1", "-868.10", "-0"} + rest << 863.0 << 870.0
                                                     << "";
    // The range applies to checked channels only. The rows below show what holds for unchecked
    // ones too: at most four decimals, and a text that is a number.
    QTest::newRow("unchecked out of range passes") << QStringList{"x868.1", "-999", "-0"} + rest << 863.0 << 870.0
                                                   << "";
    QTest::newRow("four decimals") << QStringList{"x867.1234", "-0", "-0"} + rest << 863.0 << 870.0 << "";
    QTest::newRow("six decimals") << QStringList{"x868.1", "x867.123456", "-0"} + rest << 863.0 << 870.0
                                  << kDecimals + " [frequency1_lineedit]";
    QTest::newRow("unchecked, five decimals") << QStringList{"x868.1", "-867.12345", "-0"} + rest << 863.0 << 870.0
                                              << kDecimals + " [frequency1_lineedit]";
    // The text after the dash is empty. Even an unchecked channel needs a number, and the range
    // message is used for it.
    QTest::newRow("unchecked not a number") << QStringList{"x868.1", "-", "-0"} + rest << 863.0 << 870.0
                                            << kRange + "863 - 870 [frequency1_lineedit]";
}

void TestLorawanSave::listChecks()
{
    QFETCH(QStringList, channels);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, refusal);
    ListInput in = eu868List(channels);
    // The columns are double and the input takes float, so the limits reach the check with the
    // rounding that the edge rows are about.
    in.minFrequency = float(low);
    in.maxFrequency = float(high);
    QCOMPARE(messages(checkList(in)), refusal.isEmpty() ? QStringList() : QStringList{refusal});
}

void TestLorawanSave::listSectionMap()
{
    // Some frequencies here lie outside the region: the section map converts what it is given and
    // leaves refusing to checkList.
    ListInput in = eu868List({"x868.1", "x868.3", "x868.5", "-923.3", "-865.0625", "-0", "-433.175", "-870"});
    in.regionName = QStringLiteral(" IN865 ");
    in.regionIndex = 1;
    QVariantMap m = listSection(in);
    // The values are text in Hz, so 865.0625 MHz becomes 865062500. An unused channel with 0 is
    // written as "000".
    const QStringList expected{"868100000", "868300000", "868500000", "923300000",
                               "865062500", "000",       "433175000", "870000000"};
    for (int n = 0; n < 8; ++n)
        QCOMPARE(m.value(QStringLiteral("fre%1").arg(n)).toString(), expected.at(n));
    // Channel n is bit n, and the hex digits follow a fixed "00". Channels 0 to 2 give 1 + 2 + 4 =
    // 7 and so "007", all eight give "00ff", and channel 4 alone gives "0010". The length varies
    // with the digits; it is not padded to four.
    QCOMPARE(m.value("channemMask").toString(), QString("007"));
    QCOMPARE(m.value("frequenceName").toString(), QString("IN865"));
    QCOMPARE(m.value("frequenceIndex").toInt(), 1);
    QCOMPARE(m.value("fixedFre").toBool(), false);
    // The type matters as well as the value, because toBool() on a missing key would also give
    // false.
    QCOMPARE(m.value("fixedFre").type(), QVariant::Bool);

    for (ListChannel &c : in.channels)
        c.checked = true;
    QCOMPARE(listSection(in).value("channemMask").toString(), QString("00ff"));
    for (int n = 0; n < 8; ++n)
        in.channels[n].checked = n == 4;
    QCOMPARE(listSection(in).value("channemMask").toString(), QString("0010"));
}

void TestLorawanSave::fixedPlanParser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("result");   // six words joined with " ", or the message

    // Channels 0-71 fill four words of 16, that is 64 channels, and the low eight bits of the
    // fifth.
    const QString us71 = "ffff ffff ffff ffff 00ff 0000";
    // Six words of 16 channels, lowest channels first, with the lowest channel of a word in its
    // lowest bit: 0-7 is 00ff in the first word.
    QTest::newRow("0-7") << "0-7" << "US915" << "00ff 0000 0000 0000 0000 0000";
    QTest::newRow("0-71") << "0-71" << "US915" << us71;
    // 8-15 is the upper half of the first word. 65 is 4 x 16 + 1, so bit 1 of the fifth word:
    // 0002.
    QTest::newRow("8-15,65") << "8-15,65" << "US915" << "ff00 0000 0000 0000 0002 0000";
    QTest::newRow("0-72 fails by index") << "0-72" << "US915" << "Only allows values in the range 0-71.";
    QTest::newRow("AU915 72") << "72" << "AU915" << "Only allows values in the range 0-71.";
    // The last 16 of 96 channels fill the sixth word, which stays empty for US915 and AU915.
    QTest::newRow("CN470 80-95") << "80-95" << "CN470" << "0000 0000 0000 0000 0000 ffff";
    QTest::newRow("CN470 96") << "96" << "CN470" << "Only allows values in the range 0-95.";
    QTest::newRow("all") << "all" << "CN470" << "ffff ffff ffff ffff ffff ffff";
    QTest::newRow("ALL") << "ALL" << "CN470" << "ffff ffff ffff ffff ffff ffff";
    QTest::newRow("All") << "All" << "CN470" << "ffff ffff ffff ffff ffff ffff";
    // The word stands for the channels the region has, so here it stops at 71 and does not fill
    // all six words.
    QTest::newRow("ALL on US915 is 72 channels") << "ALL" << "US915" << us71;
    // A channel already covered by "all" adds nothing.
    QTest::newRow("ALL on AU915 is 72 channels") << "all,3" << "AU915" << us71;
    // "ALL" does not end the reading: the entries after it are still checked against the region's
    // limit.
    QTest::newRow("ALL,100") << "ALL,100" << "US915" << "Only allows values in the range 0-71.";
    QTest::newRow("empty part") << "3,,5" << "US915" << kHints;
    QTest::newRow("trailing comma") << "3,5," << "US915" << kHints;
    // A range that runs down selects nothing, and with nothing else in the text the hint is shown.
    QTest::newRow("descending range") << "5-3" << "US915" << kHints;
    // Beside a valid entry the descending range is passed over without a refusal, and only channel
    // 1 remains: 0002.
    QTest::newRow("descending and more") << "5-3,1" << "US915" << "0002 0000 0000 0000 0000 0000";
    QTest::newRow("1-2-3") << "1-2-3" << "US915" << kHints;
    QTest::newRow("-5") << "-5" << "US915" << kHints;
    QTest::newRow("5-") << "5-" << "US915" << kHints;
    QTest::newRow("letters") << "a" << "US915" << kHints;
    QTest::newRow("letters in a range") << "1-a" << "US915" << kHints;
    // The parser has no 72-channel limit for this region, so the 96 channels that six words hold
    // set the limit.
    QTest::newRow("above 95 anywhere") << "100" << "EU868" << "Only allows values in the range 0-95.";
    // 4294967296 is 2^32 and would be 0 if cut to 32 bits, which would let the range pass as 0-0.
    QTest::newRow("huge range") << "0-4294967296" << "AU915" << "Only allows values in the range 0-71.";
    // This end does not fit even 64 bits and must still count as too high, not as unreadable.
    QTest::newRow("huge range, no limit") << "5-99999999999999999999" << "KR920" << "Only allows values in the range 0-95.";
    // The range runs down, but the limit is checked first, so the refusal is about the range and
    // not the hint.
    QTest::newRow("huge descending range") << "4000000000-1" << "CN470" << "Only allows values in the range 0-95.";
    // The full-width comma of Chinese input separates entries like the plain one. Channels 1 and 3
    // are 2 + 8 = 10, hex a.
    QTest::newRow("full-width comma") << "1，3" << "US915" << "000a 0000 0000 0000 0000 0000";
    // A repeated index sets the same bit again: 2 + 4 = 6, without a refusal.
    QTest::newRow("repeats") << "2,1,2" << "US915" << "0006 0000 0000 0000 0000 0000";
    QTest::newRow("empty") << "" << "US915" << "Please enable at least one channel.";
    // 95 is 5 x 16 + 15, the top bit of the last word.
    QTest::newRow("95 on CN470") << "95" << "CN470" << "0000 0000 0000 0000 0000 8000";
}

void TestLorawanSave::fixedPlanParser()
{
    QFETCH(QString, text);
    QFETCH(QString, region);
    QFETCH(QString, result);
    FixedPlan plan;
    const QList<Refusal> refusals = parseFixedPlan(text, region, &plan);
    // A period marks the expected result as a message, since the hex words have none. An expected
    // message without a period would be compared as words.
    if (result.contains(QLatin1Char('.'))) {
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals.first().message, result);
        // After a refusal the plan must hold no words, so a half-read text cannot be taken for a
        // result.
        QVERIFY(plan.words.isEmpty());
        return;
    }
    QVERIFY2(refusals.isEmpty(), qPrintable(messages(refusals).join(' ')));
    QCOMPARE(plan.words.join(' '), result);
}

void TestLorawanSave::fixedPlanSectionMap()
{
    FixedPlan plan;
    QVERIFY(parseFixedPlan(QStringLiteral("0-7"), QStringLiteral("US915"), &plan).isEmpty());
    const QVariantMap m = fixedPlanSection(plan, QStringLiteral(" US915 "), 0);
    // The six words go to cm1 to cm6 in order; the first and the last are enough to show that the
    // numbering starts at 1.
    QCOMPARE(m.value("cm1").toString(), QString("00ff"));
    QCOMPARE(m.value("cm6").toString(), QString("0000"));
    QCOMPARE(m.value("frequenceName").toString(), QString("US915"));
    QCOMPARE(m.value("frequenceIndex").toInt(), 0);
    // The flag that tells the two kinds of channel section apart: listSection gives false here.
    QCOMPARE(m.value("fixedFre").toBool(), true);
    // Six words, the region's name and index, and the flag.
    QCOMPARE(m.size(), 9);
    // Compared as text "10" would come before "9", so these lines fail if the order is not
    // numeric. Text that is no number sorts below 1, as it would if read as 0.
    QVERIFY(lessThanByInt("9", "10"));
    QVERIFY(!lessThanByInt("10", "9"));
    QVERIFY(lessThanByInt("x", "1"));
}

void TestLorawanSave::regionQuestion_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("asks");

    // The sensors are not asked about although their firmware is below 02.00; the name decides
    // before the version does.
    QTest::newRow("SV sensor") << "SV500-VF8" << "1.05" << false;
    QTest::newRow("HB sensor") << "HB400" << "1.10" << false;
    // The name contains letters of another kind of product, but its start makes it a sensor.
    QTest::newRow("sensor named KD400") << "SVKD400" << "1.05" << false;
    // For the D4 and P4 names the firmware decides: 01.05 and 1.44 ask, with or without the
    // leading zero, and 02.00 does not.
    QTest::newRow("D4 01.05") << "RK44-D4" << "01.05" << true;
    QTest::newRow("D4 02.00") << "RK44-D4" << "02.00" << false;
    QTest::newRow("P4 02.00") << "RK44-P4" << "02.00" << false;
    QTest::newRow("P4 1.44") << "RK44-P4" << "1.44" << true;
    // The same 02.00 that spares a D4 does not spare this product.
    QTest::newRow("controller 02.00") << "RK4442" << "02.00" << true;
    // Without a known version the question is asked, as for an old one.
    QTest::newRow("no firmware") << "RK44-D4" << "" << true;
}

void TestLorawanSave::regionQuestion()
{
    QFETCH(QString, product);
    QFETCH(QString, firmware);
    QFETCH(bool, asks);
    QCOMPARE(asksBeforeRegionChange(product, firmware), asks);
}

void TestLorawanSave::writeAndApplyMaps()
{
    const QVariantMap section{{"txPower", "14"}};
    // One tab is written at a time: all three flags are present, only that of the tab is true, and
    // its section goes in under its own key, which makes four entries.
    QVariantMap w = writeMap(Advanced, section);
    QCOMPARE(w.value("basicModify").toBool(), false);
    QCOMPARE(w.value("channelModify").toBool(), false);
    QCOMPARE(w.value("advancedModify").toBool(), true);
    QCOMPARE(w.value("loraAdvanced").toMap(), section);
    QCOMPARE(w.size(), 4);
    w = writeMap(Channel, section);
    QCOMPARE(w.value("channelModify").toBool(), true);
    QCOMPARE(w.value("loraChannel").toMap(), section);
    // The map for the Channel tab must not carry the section of another tab, not even as an empty
    // entry.
    QVERIFY(!w.contains("loraAdvanced"));

    Pending p;
    // The flags say what is still to be applied and the maps hold the content; only a map whose
    // flag is set may go out.
    p.advanced = true;
    p.advancedMap = section;
    p.basicMap = QVariantMap{{"appPort", "9"}};   // kept from an earlier save, not pending
    QVariantMap a = applyMap(p, QStringLiteral(" HB400 "), QStringLiteral("EU868 "), 0);
    QCOMPARE(a.value("basicModify").toBool(), false);
    QCOMPARE(a.value("channelModify").toBool(), false);
    QCOMPARE(a.value("advancedModify").toBool(), true);
    QCOMPARE(a.value("loraAdvanced").toMap(), section);
    // Absence is checked and not just emptiness, so the basicMap left over above must not show up
    // in any form.
    QVERIFY(!a.contains("loraBasic") && !a.contains("loraChannel"));
    QCOMPARE(a.value("deviceName").toString(), QString("HB400"));
    QCOMPARE(a.value("frequenceName").toString(), QString("EU868"));
    QCOMPARE(a.value("frequenceIndex").toInt(), 0);
    // Three flags, one section, the device name, and the region's name and index.
    QCOMPARE(a.size(), 7);

    // With nothing pending the flags, names and index are still there, only the section is
    // missing. Null strings and an index of -1 must go through as they are.
    a = applyMap(Pending(), QString(), QString(), -1);
    QCOMPARE(a.value("deviceName").toString(), QString());
    QCOMPARE(a.size(), 6);
}

// Starts the tests without creating an application object, which is enough because no window or
// event loop is used. The include below it brings in the meta-object code that Q_OBJECT needs when
// a class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestLorawanSave)
#include "tst_lorawansave.moc"

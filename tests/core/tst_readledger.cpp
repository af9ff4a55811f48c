// Which parts of the settings pages show what the device holds: the parts a
// read fills by its kind and tab, unfilled while it runs and after it failed,
// and a new connection that forgets them all.

#include "core/readledger.h"
#include "worker/records.h"

#include <QTest>

using Part = ReadLedger::Part;

// Checks the record of which settings parts currently show what the device holds. The first table
// maps a request's kind and tab index to a bit mask of parts through a static function. The second
// replays short scripts of started, done and forget calls on a fresh ledger and then asks about a
// mask. Order matters in the scripts, because starting a read already clears the parts it is going
// to fill.
class TestReadLedger : public QObject
{
    Q_OBJECT

private slots:
    void partsOfARead_data();
    void partsOfARead();
    void sequences_data();
    void sequences();
};

void TestReadLedger::partsOfARead_data()
{
    // readIndex is a variant so that a request without a tab can be told apart from tab 0.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("readIndex");
    QTest::addColumn<unsigned>("parts");

    // The parts are single bits, so a read of all tabs is expressed as the OR of a page's parts.
    const unsigned gateway = ReadLedger::GatewayBasic | ReadLedger::GatewayRs485 | ReadLedger::GatewayRs232;
    const unsigned p4 = ReadLedger::P4Basic | ReadLedger::P4Serial | ReadLedger::P4Gpio | ReadLedger::P4Ai;
    const unsigned lora = ReadLedger::LoraBasic | ReadLedger::LoraChannel | ReadLedger::LoraAdvanced;
    QTest::newRow("general") << int(ACCESS_READ_GENERAL) << QVariant() << unsigned(ReadLedger::General);
    QTest::newRow("SMS application") << int(ACCESS_READ_APPLICATION) << QVariant() << unsigned(ReadLedger::Application);
    // Index -1 stands for all tabs of a page; from 0 upwards the index picks a single tab.
    QTest::newRow("gateway, every tab") << int(ACCESS_READ_SERIAL) << QVariant(-1) << gateway;
    QTest::newRow("gateway RS485") << int(ACCESS_READ_SERIAL) << QVariant(1) << unsigned(ReadLedger::GatewayRs485);
    QTest::newRow("gateway RS232") << int(ACCESS_READ_SERIAL) << QVariant(2) << unsigned(ReadLedger::GatewayRs232);
    // The range of valid tabs depends on the kind: index 3 is past the gateway's three parts, yet
    // it is the AI tab of the RK44-P4.
    QTest::newRow("gateway, a fourth tab") << int(ACCESS_READ_SERIAL) << QVariant(3) << unsigned(ReadLedger::NoPart);
    QTest::newRow("RK44-P4, every tab") << int(ACCESS_READ_P4_PAGE) << QVariant(-1) << p4;
    QTest::newRow("RK44-P4 AI") << int(ACCESS_READ_P4_PAGE) << QVariant(3) << unsigned(ReadLedger::P4Ai);
    QTest::newRow("Modbus channels") << int(ACCESS_READ_CHANNELS) << QVariant() << unsigned(ReadLedger::ModbusChannels);
    QTest::newRow("LoRaWAN, every tab") << int(ACCESS_READ_LORAWAN) << QVariant(-1) << lora;
    QTest::newRow("LoRaWAN channel") << int(ACCESS_READ_LORAWAN) << QVariant(1) << unsigned(ReadLedger::LoraChannel);
    // A missing index means no part for a kind that has tabs, unlike the general or application
    // read, which fills its one part without an index.
    QTest::newRow("LoRaWAN without a tab") << int(ACCESS_READ_LORAWAN) << QVariant() << unsigned(ReadLedger::NoPart);
    // toInt() on this text returns 0, which could pass for a tab number, so a failed conversion
    // has to be noticed and not just its result used.
    QTest::newRow("LoRaWAN, a tab that is no number") << int(ACCESS_READ_LORAWAN) << QVariant("basic")
                                                      << unsigned(ReadLedger::NoPart);
    QTest::newRow("sensor settings") << int(ACCESS_READ_SENSOR_SETTINGS) << QVariant()
                                     << unsigned(ReadLedger::SensorSettings);
    QTest::newRow("status read") << int(ACCESS_READ_STATUS) << QVariant() << unsigned(ReadLedger::NoPart);
    // The index is the one that selects RS485 for a read; a write fills nothing, whatever tab it
    // names.
    QTest::newRow("a write") << int(ACCESS_WRITE_SERIAL) << QVariant(1) << unsigned(ReadLedger::NoPart);
}

void TestReadLedger::partsOfARead()
{
    QFETCH(int, kind);
    QFETCH(QVariant, readIndex);
    QFETCH(unsigned, parts);
    QCOMPARE(ReadLedger::partsRead(kind, readIndex), parts);
}

void TestReadLedger::sequences_data()
{
    // Each step: "start <kind> <readIndex or ->", "done <kind> ok|failed",
    // "forget"; then the part asked about and whether it is filled.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<unsigned>("part");
    QTest::addColumn<bool>("filled");

    const unsigned rs485 = ReadLedger::GatewayRs485;
    QTest::newRow("never read") << QStringList{} << rs485 << false;
    QTest::newRow("read that ended well") << QStringList{"start 18 1", "done 18 ok"} << rs485 << true;
    QTest::newRow("read still running") << QStringList{"start 18 1"} << rs485 << false;
    QTest::newRow("read that failed") << QStringList{"start 18 1", "done 18 failed"} << rs485 << false;
    // A failed read does not bring back the state from before it: the part was cleared at the
    // start and stays unfilled.
    QTest::newRow("a good read, then one that failed")
        << QStringList{"start 18 1", "done 18 ok", "start 18 1", "done 18 failed"} << rs485 << false;
    // The start alone takes the part away, before the outcome is known.
    QTest::newRow("a good read, then a running one") << QStringList{"start 18 1", "done 18 ok", "start 18 1"}
                                                     << rs485 << false;
    // Tab 2 is RS232, so its start and its failure touch that bit alone and RS485 stays filled.
    QTest::newRow("another tab's failed read leaves it")
        << QStringList{"start 18 1", "done 18 ok", "start 18 2", "done 18 failed"} << rs485 << true;
    QTest::newRow("a failed write leaves it")
        << QStringList{"start 18 1", "done 18 ok", "start 17 1", "done 17 failed"} << rs485 << true;
    QTest::newRow("every tab read, one asked") << QStringList{"start 18 -1", "done 18 ok"} << rs485 << true;
    QTest::newRow("every tab, all asked")
        << QStringList{"start 18 -1", "done 18 ok"}
        << unsigned(ReadLedger::GatewayBasic | ReadLedger::GatewayRs485 | ReadLedger::GatewayRs232) << true;
    // A mask counts as filled when all of its bits are, so one filled tab of the two asked about
    // is not enough.
    QTest::newRow("one tab read, two asked") << QStringList{"start 18 1", "done 18 ok"}
                                             << unsigned(ReadLedger::GatewayRs485 | ReadLedger::GatewayRs232)
                                             << false;
    QTest::newRow("a new connection") << QStringList{"start 18 1", "done 18 ok", "forget"} << rs485 << false;
    // A plain mask test would answer true here, since no bit is missing from an empty mask; asking
    // about nothing has to be answered with false.
    QTest::newRow("nothing asked") << QStringList{"start 18 -1", "done 18 ok"} << unsigned(ReadLedger::NoPart)
                                   << false;
}

void TestReadLedger::sequences()
{
    QFETCH(QStringList, steps);
    QFETCH(unsigned, part);
    QFETCH(bool, filled);
    ReadLedger ledger;
    // done() is given the kind and the outcome but no tab, so the ledger has to remember from
    // started() which parts the running read covers. A "start" or "done" step must have three
    // words because they are taken by position, and any other first word is treated as "forget".
    for (const QString &step : steps) {
        const QStringList w = step.split(' ');
        if (w.at(0) == "start")
            ledger.started(w.at(1).toInt(), w.at(2) == "-" ? QVariant() : QVariant(w.at(2).toInt()));
        else if (w.at(0) == "done")
            ledger.done(w.at(1).toInt(), w.at(2) == "ok");
        else
            ledger.forget();
    }
    QCOMPARE(ledger.filled(part), filled);
}

// Runs without an application object, which suffices as long as the ledger needs no event loop.
QTEST_APPLESS_MAIN(TestReadLedger)
#include "tst_readledger.moc"

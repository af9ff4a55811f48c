// What the program knows of the device comes from whole reads and the
// writes it took, and a save's check covers every byte it replaces, through
// the real window and the real worker against the simulator:
//
// - A protocol version answered empty or refused is no version: the
//   connection names it, and the serial-port blocks go back in the form
//   their own read found them, never in another layout.
// - A new connection starts with nothing of the device before it.
// - The LoRaWAN channel plan's one SET spans two of the page's reads: a
//   register changed behind the page in either stops the save.
// - A second save with no read between is checked against what the first
//   wrote, where no read-back compares with it (the serial-port block, the
//   threshold rule): another program's change in between stops it.

#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "worker/dvpthread.h"
#include "worker/records.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

const char kPassword[] = "123456";

QString heldAnother(const QString &name)
{
    return QStringLiteral("Attention: The device holds another %1 than this page read: it was changed since, on the "
                          "device or by another program. Nothing was written. Read the page again to see what the "
                          "device holds.")
        .arg(name);
}

} // namespace

class TestWholePicture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void protocolVersionUnknownKeepsTheBlocksForm_data();
    void protocolVersionUnknownKeepsTheBlocksForm();
    void newConnectionKnowsNothingOfTheLast();
    void channelPlanCheckedAcrossReads_data();
    void channelPlanCheckedAcrossReads();
    void secondSaveCheckedAgainstTheFirst_data();
    void secondSaveCheckedAgainstTheFirst();

private:
    CabledDevice *connect(const QString &model, const QString &fault = QString());
    void open(const QString &entry, int tab);
    void type(const QString &edit, const QString &text);
    QStringList save();

    std::unique_ptr<WindowFixture> f;
    PageWalker walk;
};

void TestWholePicture::init()
{
    f.reset(new WindowFixture);
    walk = PageWalker(f.get(), PageWalker::SaveScope::CurrentPage);
}

void TestWholePicture::cleanup()
{
    f.reset();
}

CabledDevice *TestWholePicture::connect(const QString &model, const QString &fault)
{
    CabledDevice *d = f->sim->addCabledDevice(model);
    if (!d)
        return nullptr;
    d->setPassword(kPassword);
    if (!fault.isEmpty() && !d->addFault(fault))
        return nullptr;
    return f->connectCabled(d, QLatin1String(kPassword)) ? d : nullptr;
}

void TestWholePicture::open(const QString &entry, int tab)
{
    QVERIFY(walk.open(qPrintable(entry)));
    if (tab < 0)
        return;
    QTabWidget *tabs = walk.shownTabs();
    QVERIFY2(tabs, qPrintable(entry + ": no tabs shown"));
    walk.clickTab(tabs, tab);
    QCOMPARE(tabs->currentIndex(), tab);
}

void TestWholePicture::type(const QString &edit, const QString &text)
{
    auto *field = f->child<QLineEdit>(edit.toLatin1().constData());
    QVERIFY2(field->isVisible(), qPrintable(edit));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
}

QStringList TestWholePicture::save()
{
    f->boxes.seen.clear();
    f->child<QLabel>("actionStatus")->clear();
    QPushButton *button = walk.shownSaveButton();
    if (!button)
        return {QStringLiteral("no Save shown")};
    QTest::mouseClick(button, Qt::LeftButton);
    if (!f->waitIdle())
        return {QStringLiteral("the save did not end")};
    return std::exchange(f->boxes.seen, QStringList());
}

// -- The protocol version ----------------------------------------------------

void TestWholePicture::protocolVersionUnknownKeepsTheBlocksForm_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fault");
    for (const char *model : {"RK5587", "RK4487", "RK5287"}) {
        QTest::addRow("%s, answered empty", model) << model << "reply-length=0@get:0x70";
        QTest::addRow("%s, refused", model) << model << "refuse-get@0x70";
    }
}

// The device answers its protocol version empty or refuses it, at every
// read: the connection names it, and the RS485 and RS232 tabs, saved
// unedited, write their blocks back in the form the device holds them in
// (the text form on these controllers' firmware): the device's blocks stay
// as they were, server addresses as texts.
void TestWholePicture::protocolVersionUnknownKeepsTheBlocksForm()
{
    QFETCH(QString, model);
    QFETCH(QString, fault);
    CabledDevice *d = connect(model, fault);
    QVERIFY(d);
    QVERIFY(f->waitIdle());
    const QString atConnection = f->boxes.seen.join(" / ");
    QVERIFY2(atConnection.contains(QLatin1String("Protocol Version")), qPrintable(atConnection));
    f->boxes.seen.clear();
    // The device's blocks, in the form its firmware holds them.
    QVERIFY(d->param(0x03, QByteArray(1, 1)).size() == 187 || model == QLatin1String("RK5287"));
    const QMap<QString, QByteArray> before = d->storedValues();

    for (int tab : {1, 2}) {
        open(QStringLiteral("general_btn"), tab);
        d->clearLog();
        const QStringList boxes = save();
        QVERIFY2(boxes.isEmpty(), qPrintable(QStringLiteral("tab %1: ").arg(tab) + boxes.join(" / ")));
        QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
        QVERIFY(d->requestCount(0x05, 0x03) > 0);
    }
    QCOMPARE(d->storedValues().value("0301").toHex(), before.value("0301").toHex());
    QCOMPARE(d->storedValues().value("0302").toHex(), before.value("0302").toHex());
}

// -- A new connection ---------------------------------------------------------

// A device connected, its status read whole; then another device whose
// status read stops at its product name (refused): the worker knows nothing
// of the first one any more (its name, model flags, mode and protocol
// version are unknown, not the first device's).
void TestWholePicture::newConnectionKnowsNothingOfTheLast()
{
    CabledDevice *first = connect(QStringLiteral("RK5777"));
    QVERIFY(first);
    QVERIFY(f->waitIdle());
    dvpThread *worker = f->worker();
    QCOMPARE(worker->protocolVersion, 20);
    QVERIFY(worker->isSeries5);

    f->boxes.seen.clear();
    CabledDevice *second = f->sim->addCabledDevice(QStringLiteral("RK4442"));
    QVERIFY(second);
    second->setPassword(kPassword);
    QVERIFY(second->addFault(QStringLiteral("refuse-get@0x71")));
    f->connectCabled(second, QLatin1String(kPassword));
    QVERIFY(f->waitIdle());
    QVERIFY(f->workerThread()->isRunning());
    bool known = true;
    QMetaObject::invokeMethod(
        worker,
        [&] {
            known = !worker->productName.isEmpty() || worker->isSeries5 || worker->hasAnalogInput
                    || worker->protocolVersion != dvpThread::kUnknown || worker->applicationMode != dvpThread::kUnknown;
        },
        Qt::BlockingQueuedConnection);
    QVERIFY2(!known, "the worker kept facts of the device before");
}

// -- The LoRaWAN channel plan -------------------------------------------------

void TestWholePicture::channelPlanCheckedAcrossReads_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("changedAt");   // a register of the list plan's SET; -1: a factory reset behind the page
    QTest::addColumn<QString>("name");
    // The plan's SET from register 94 spans the read of 0-95 (0-105 on the
    // nodes) and the read of the channel table after it.
    for (const char *model : {"RK4442", "RK4477", "RK44-P4", "RK44-D4"}) {
        const bool node = QByteArray(model).startsWith("RK44-");
        QTest::addRow("%s, a channel's frequency", model) << model << (node ? 106 + 5 * 2 : 96 + 5 * 2) << "Channel";
        QTest::addRow("%s, a free slot", model) << model << (node ? 106 + 5 * 12 : 96 + 5 * 12) << "Channel";
        QTest::addRow("%s, the mask word", model) << model << 94 << "Channel Mask";
    }
}

// The LoRaWAN Channel tab read; another program changes a register its save
// writes back unedited (a channel's frequency, a free slot, the mask): the
// save is refused by the value that moved, and nothing is written.
void TestWholePicture::channelPlanCheckedAcrossReads()
{
    QFETCH(QString, model);
    QFETCH(int, changedAt);
    QFETCH(QString, name);
    CabledDevice *d = connect(model);
    QVERIFY(d);
    open(QStringLiteral("lorawan_btn"), 1);
    QByteArray lora = d->loraRegisters();
    d->setParam(0x50, QByteArray(1, char(lora.at(changedAt) ^ 0x21)), QByteArray(1, char(changedAt)) + QByteArray(1, 1));
    QVERIFY(d->loraRegisters() != lora);
    lora = d->loraRegisters();
    d->clearLog();
    const QStringList boxes = save();
    QCOMPARE(boxes, QStringList{heldAnother(name)});
    QVERIFY(f->sendMarker());
    QCOMPARE(d->requestCount(0x05), 0);
    QCOMPARE(d->loraRegisters(), lora);
}

// -- A second save ------------------------------------------------------------

void TestWholePicture::secondSaveCheckedAgainstTheFirst_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("firstEdit");    // edit:text, or empty: none
    QTest::addColumn<QString>("secondEdit");
    QTest::addColumn<int>("id");               // the value another program changes between
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("name");
    // The serial tabs write their whole block at every save.
    QTest::newRow("RK5587 RS232") << "RK5587" << "general_btn" << 2 << "" << "" << 0x03 << QByteArray(1, 2) << 11
                                  << "Serial Port Settings";
    QTest::newRow("RK5587 RS485") << "RK5587" << "general_btn" << 1 << "" << "" << 0x03 << QByteArray(1, 1) << 11
                                  << "Serial Port Settings";
    QTest::newRow("RK4487 RS485") << "RK4487" << "general_btn" << 1 << "" << "" << 0x03 << QByteArray(1, 1) << 11
                                  << "Serial Port Settings";
    QTest::newRow("RK44-D4 Device Settings") << "RK44-D4" << "deviceSetting_btn" << -1
                                             << "loraReportingInterval_lineedit:16"
                                             << "loraReportingInterval_lineedit:17" << 0x52 << QByteArray(1, 1)
                                             << 9 << "Threshold Settings";
}

// A save that writes a value no read-back compares with, then another
// program changes that value, then a second save of the same page with no
// read between: refused by the value, nothing written; the other program's
// change stays.
void TestWholePicture::secondSaveCheckedAgainstTheFirst()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, tab);
    QFETCH(QString, firstEdit);
    QFETCH(QString, secondEdit);
    QFETCH(int, id);
    QFETCH(QByteArray, index);
    QFETCH(int, byte);
    QFETCH(QString, name);
    CabledDevice *d = connect(model);
    QVERIFY(d);
    open(entry, tab);
    if (!firstEdit.isEmpty())
        type(firstEdit.section(':', 0, 0), firstEdit.section(':', 1));
    d->clearLog();
    const QStringList first = save();
    QVERIFY2(first.isEmpty(), qPrintable(first.join(" / ")));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QVERIFY(d->requestCount(0x05, id) > 0);

    QByteArray record = d->param(quint8(id), index);
    QVERIFY(byte < record.size());
    record[byte] = char(record.at(byte) ^ 0x01);
    d->setParam(quint8(id), record, index);
    const QByteArray changed = d->param(quint8(id), index);
    if (!secondEdit.isEmpty())
        type(secondEdit.section(':', 0, 0), secondEdit.section(':', 1));
    d->clearLog();
    const QStringList second = save();
    QCOMPARE(second, QStringList{heldAnother(name)});
    QVERIFY(f->sendMarker());
    QCOMPARE(d->requestCount(0x05), 0);
    QCOMPARE(d->param(quint8(id), index), changed);
}

QTEST_MAIN(TestWholePicture)
#include "tst_wholepicture.moc"

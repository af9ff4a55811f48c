// Saves against the device as it is, through the real window and the real
// worker against the simulator's default device:
//
// - A new application mode makes the device restart and drop the login:
//   the save waits, logs in again, and reads the mode back only then; the
//   device answers nothing (or its old mode) until it is back.
// - A SET the device took whose read-back it left unanswered: the box says
//   it was taken and cannot be told, never that nothing was written; saved
//   again at once, the program's own write is no change behind the page.
//   An import cut there says the same.
// - Values the LoRaWAN module moves by itself (its frame counters at each
//   uplink, its data rate under ADR, its address and session keys at a
//   join) between the page's read and its save: the save goes through and
//   leaves them as the module holds them; one the user typed goes.
// - An answer padded with zeros past its value, and a value the device
//   keeps in its own form (a text without its trailing blanks): the same
//   value to the check before a save and to its read-back.

#include "tests/support/configfiles.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "link/timingpolicy.h"
#include "worker/records.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char kPassword[] = "123456";
const char kTakenUnread[] = "the device took it but did not answer when it was read back";

// The requests the device heard, in order: "set 15", "get 15", "login".
QStringList heard(const CabledDevice *device)
{
    QStringList out;
    for (const SimLogEntry &e : device->log()) {
        if (e.direction != SimLogEntry::In)
            continue;
        if (e.type == 0x01)
            out << QStringLiteral("login");
        else if (e.type == 0x04 || e.type == 0x05)
            out << QStringLiteral("%1 %2").arg(e.type == 0x04 ? "get" : "set").arg(e.id, 2, 16, QLatin1Char('0'));
    }
    return out;
}

// Whether the LoRaWAN registers of ranges (address, count, address,
// count, ...) are the same in a and b.
bool sameRanges(const QByteArray &a, const QByteArray &b, const QList<int> &ranges)
{
    for (int i = 0; i + 1 < ranges.size(); i += 2) {
        if (a.mid(ranges.at(i), ranges.at(i + 1)) != b.mid(ranges.at(i), ranges.at(i + 1)))
            return false;
    }
    return true;
}

} // namespace

class TestDeviceMoves : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newModeIsReadBackAfterTheRestart_data();
    void newModeIsReadBackAfterTheRestart();
    void takenButNotReadBackIsSaidSo_data();
    void takenButNotReadBackIsSaidSo();
    void importCutAfterATakenSetSaysSo();
    void movedByTheModuleIsNotRolledBack_data();
    void movedByTheModuleIsNotRolledBack();
    void answerPaddedIsTheSameValue_data();
    void answerPaddedIsTheSameValue();
    void keptInItsOwnFormHolds_data();
    void keptInItsOwnFormHolds();

private:
    CabledDevice *connect(const QString &model);
    void open(const QString &entry, int tab);
    QStringList save();

    std::unique_ptr<WindowFixture> f;
    PageWalker walk;
};

void TestDeviceMoves::init()
{
    f.reset(new WindowFixture);
    walk = PageWalker(f.get(), PageWalker::SaveScope::CurrentPage);
}

void TestDeviceMoves::cleanup()
{
    f.reset();
}

CabledDevice *TestDeviceMoves::connect(const QString &model)
{
    CabledDevice *d = f->sim->addCabledDevice(model);
    if (!d)
        return nullptr;
    d->setPassword(kPassword);
    return f->connectCabled(d, QLatin1String(kPassword)) ? d : nullptr;
}

void TestDeviceMoves::open(const QString &entry, int tab)
{
    QVERIFY(walk.open(qPrintable(entry)));
    if (tab < 0)
        return;
    QTabWidget *tabs = walk.shownTabs();
    QVERIFY2(tabs, qPrintable(entry + ": no tabs shown"));
    walk.clickTab(tabs, tab);
    QCOMPARE(tabs->currentIndex(), tab);
}

QStringList TestDeviceMoves::save()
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

// -- A new application mode ------------------------------------------------

void TestDeviceMoves::newModeIsReadBackAfterTheRestart_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("modes");     // the mode list of the page
    QTest::addColumn<int>("restartDelay");  // ms the device answers its old mode before it restarts
    const struct {
        const char *name, *model, *entry;
        int tab;
        const char *modes;
    } places[] = {
        {"General page", "RK5777", "general_btn", -1, "cloudApplicationMode_cbx"},
        {"gateway Basic tab", "RK5587", "general_btn", 0, "mudbusApplicationMode_cbx"},
        {"SMS page", "RK5777", "application_btn", -1, "applicationMode_cbx"},
    };
    for (const auto &p : places) {
        for (int delay : {0, 15}) {
            QTest::addRow("%s, %s", p.name, delay ? "answering its old mode a while" : "restarting at once")
                << p.model << p.entry << p.tab << p.modes << delay;
        }
    }
}

// The device takes the new mode, then restarts: deaf for a good part of the
// save's wait, its login lost. The save reads the mode back after the wait
// and the login, and ends well; a read-back before the restart would meet
// a deaf device (or its old mode).
void TestDeviceMoves::newModeIsReadBackAfterTheRestart()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, tab);
    QFETCH(QString, modes);
    QFETCH(int, restartDelay);
    CabledDevice *d = connect(model);
    QVERIFY(d);
    // Half the program's wait for the restart, as the device's own restart
    // takes a good part of it; the login it drops is needed again.
    d->setRestartTime(Timing::ms(Timing::ModeChangePause) / 2);
    d->setRestartDelay(restartDelay);
    d->setLoginRequired(true);
    open(entry, tab);

    auto *combo = f->child<QComboBox>(modes.toLatin1().constData());
    const int held = combo->currentData().toInt();
    // Another mode of the list that needs nothing typed: TCP and UDP share
    // their servers; the SMS page's modes need nothing more.
    int index = combo->findData(held == CLOUD_MODE_TCP ? CLOUD_MODE_UDP : CLOUD_MODE_TCP);
    for (int i = 0; index < 0 && i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() != held)
            index = i;
    }
    QVERIFY2(index >= 0, "no other mode offered");
    const int wanted = combo->itemData(index).toInt();
    combo->setCurrentIndex(index);
    emit combo->activated(index);

    d->clearLog();
    const QStringList boxes = save();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(" / ")));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QCOMPARE(d->param(0x15), QByteArray(1, char(wanted)));
    // The mode's read-back comes after the login the restart needed.
    const QStringList requests = heard(d);
    const int set = requests.indexOf(QStringLiteral("set 15"));
    QVERIFY2(set >= 0, qPrintable(requests.join(", ")));
    const int login = requests.indexOf(QStringLiteral("login"), set);
    const int readBack = requests.indexOf(QStringLiteral("get 15"), set);
    QVERIFY2(login > set && readBack > login, qPrintable(requests.join(", ")));
}

// -- A SET taken whose read-back went unanswered ----------------------------

void TestDeviceMoves::takenButNotReadBackIsSaidSo_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("id");         // the SET whose read-back goes unanswered
    QTest::addColumn<QString>("setting");
    QTest::newRow("RK44-D4 Device Settings, reporting interval")
        << "RK44-D4" << "deviceSetting_btn" << -1 << "loraReportingInterval_lineedit" << "16" << 0x28
        << "Reporting Interval";
    QTest::newRow("RK5277 General, reporting interval")
        << "RK5277" << "general_btn" << -1 << "cloudReportInterval_lineedit" << "900" << 0x28
        << "Reporting Interval";
}

// The device answers the SET "taken" and then leaves its read-back
// unanswered, once: the box names the setting, says it was taken and that
// what the device holds cannot be told, and not that nothing was written.
// The same save again at once goes through: the program's own write is no
// change behind the page.
void TestDeviceMoves::takenButNotReadBackIsSaidSo()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(int, id);
    QFETCH(QString, setting);
    CabledDevice *d = connect(model);
    QVERIFY(d);
    open(entry, tab);
    const QByteArray before = d->param(quint8(id));
    auto *field = f->child<QLineEdit>(edit.toLatin1().constData());
    QVERIFY(field->isVisible());
    QVERIFY2(field->text() != typed, qPrintable(field->text()));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), typed);

    // The read-back of the setting's SET goes unanswered, once.
    QObject::connect(d, &CabledDevice::requestHandled, d, [d, id](int type, int handled) {
        if (type == 0x05 && handled == id && d->requestCount(0x05, id) == 1)
            d->addFault(QStringLiteral("silent@get:0x%1*1").arg(id, 2, 16, QLatin1Char('0')));
    }, Qt::DirectConnection);
    const QStringList boxes = save();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(setting + QStringLiteral(": ") + QLatin1String(kTakenUnread)),
             qPrintable(boxes.first()));
    QVERIFY2(!boxes.first().contains(QLatin1String("Nothing was written")), qPrintable(boxes.first()));
    // It took the typed value.
    const QStringList requests = heard(d);
    const QByteArray held = d->param(quint8(id));
    QVERIFY(requests.contains(QStringLiteral("set %1").arg(id, 2, 16, QLatin1Char('0'))));
    QVERIFY(held != before);

    // Saved again: the device holds what the program wrote.
    const QStringList again = save();
    QVERIFY2(again.isEmpty(), qPrintable(again.join(" / ")));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QCOMPARE(d->param(quint8(id)), held);
}

// An import whose first SET the device takes and whose read-back it leaves
// unanswered: the box says the setting was taken and where the import
// stopped, never that nothing was written to the device.
void TestDeviceMoves::importCutAfterATakenSetSaysSo()
{
    CabledDevice *d = connect(QStringLiteral("RK44-D4"));
    QVERIFY(d);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d4.json"));
    QVERIFY(exportThroughWindow(*f, path));

    int firstSet = -1;
    QObject::connect(d, &CabledDevice::requestHandled, d, [d, &firstSet](int type, int id) {
        if (type != 0x05 || firstSet >= 0)
            return;
        firstSet = id;
        d->addFault(QStringLiteral("silent@get:0x%1*1").arg(id, 2, 16, QLatin1Char('0')));
    }, Qt::DirectConnection);
    const QStringList boxes = importThroughWindow(*f, path, BoxAnswerer::PressOk);
    QVERIFY(firstSet >= 0);
    const QString said = boxes.join(QStringLiteral(" / "));
    QVERIFY2(said.contains(QLatin1String("The device took a setting but did not answer when it was read back.")),
             qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("Import stopped:")), qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("Nothing was written")), qPrintable(said));
}

// -- What the LoRaWAN module moves by itself ---------------------------------

void TestDeviceMoves::movedByTheModuleIsNotRolledBack_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("tab");         // the LoRaWAN page's tab
    QTest::addColumn<QString>("edit");    // the field the user edits
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("join");       // a join behind the page (else three uplinks)
    QTest::addColumn<QList<int>>("moved");   // the registers the module moved: address, count, ...
    using R = QList<int>;
    const R counters{248, 4, 252, 4};
    QTest::newRow("RK4442 Advanced, uplinks") << "RK4442" << 2 << "txPower_lineedit" << "11" << false << counters;
    // The counter the user types goes, over what the module moved it to;
    // the one left stays the module's.
    QTest::newRow("RK4442 Advanced, the uplink counter typed")
        << "RK4442" << 2 << "uplinkFrameCounter_lineEdit" << "5" << false << R{252, 4};
    QTest::newRow("RK4442 Basic, uplinks with ADR") << "RK4442" << 0 << "ApplicationPort_lineedit" << "42" << false
                                                    << (R{176, 1} + counters);
    QTest::newRow("RK44-D4 Basic, uplinks with ADR") << "RK44-D4" << 0 << "appEUI_lineedit" << "0011223344556677" << false
                                                     << (R{186, 1} + counters);
    QTest::newRow("RK4442 Basic, a join") << "RK4442" << 0 << "ApplicationPort_lineedit" << "42" << true
                                          << (R{7, 4, 27, 16, 43, 16} + counters);
}

// The page read, then the module sends uplinks (its counters count up, its
// data rate moves under ADR) or joins (a new address and session keys)
// behind the page; the user edits another field and saves: no box, the
// edit written, and what the module moved stays as it moved it.
void TestDeviceMoves::movedByTheModuleIsNotRolledBack()
{
    QFETCH(QString, model);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(bool, join);
    QFETCH(QList<int>, moved);
    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword(kPassword);
    // ADR on: the network moves the data rate.
    d->setParam(0x50, QByteArray(1, 1), QByteArray::fromHex("0201"));
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    open(QStringLiteral("lorawan_btn"), tab);
    const QByteArray asRead = d->loraRegisters();

    if (join)
        QVERIFY(d->join());
    for (int i = 0; i < 3; ++i)
        QVERIFY(d->uplink());
    const QByteArray movedTo = d->loraRegisters();
    QVERIFY2(!sameRanges(asRead, movedTo, moved), "the module moved nothing");

    auto *field = f->child<QLineEdit>(edit.toLatin1().constData());
    QVERIFY(field->isVisible());
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    const QStringList boxes = save();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(" / ")));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    const QByteArray after = d->loraRegisters();
    QVERIFY2(sameRanges(after, movedTo, moved), qPrintable(after.toHex()));
    QVERIFY(after != movedTo);  // the edit went
    if (edit == QLatin1String("uplinkFrameCounter_lineEdit"))
        QCOMPARE(after.mid(248, 4).toHex(), QByteArray("05000000"));
}

// -- One value, however the device sends it ---------------------------------

void TestDeviceMoves::answerPaddedIsTheSameValue_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("value");   // the stored value it is about (storedValues' key)
    QTest::newRow("description") << "RK5777" << "general_btn" << -1 << "reply-length=33@get:0x36" << "36";
    QTest::newRow("serial block") << "RK5587" << "general_btn" << 1 << "reply-length=188@get:0x03" << "0301";
    QTest::newRow("channel record") << "RK5587" << "channel_btn" << -1 << "reply-length=25@get:0x2f" << "2f01";
    QTest::newRow("Modbus settings with the P4 fields") << "RK44-P4" << "general_btn" << 1
                                                        << "reply-length=13@get:0x30" << "30";
    QTest::newRow("GPIO") << "RK44-P4" << "general_btn" << 2 << "reply-length=5@get:0x53" << "5302";
}

// A firmware that answers a value padded with one zero byte past its size,
// at the page's read only (a value the check before the save then reads at
// its size) and at every read: the page shows the value, and its unedited
// save goes through.
void TestDeviceMoves::answerPaddedIsTheSameValue()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, tab);
    QFETCH(QString, fault);
    QFETCH(QString, value);
    for (const QString &faulted : {fault + QStringLiteral("*1"), fault}) {
        CabledDevice *d = connect(model);
        QVERIFY(d);
        QVERIFY(d->addFault(faulted));
        open(entry, tab);
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(faulted + ": " + f->boxes.seen.join(" / ")));
        const QByteArray before = d->storedValues().value(value);
        QVERIFY(!before.isEmpty());
        d->clearLog();
        const QStringList boxes = save();
        QVERIFY2(boxes.isEmpty(), qPrintable(faulted + ": " + boxes.join(" / ")));
        QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
        // Written back as it was.
        QVERIFY2(heard(d).contains(QStringLiteral("set %1").arg(value.left(2))), qPrintable(heard(d).join(", ")));
        QCOMPARE(d->storedValues().value(value).toHex(), before.toHex());
        f.reset(new WindowFixture);
        walk = PageWalker(f.get(), PageWalker::SaveScope::CurrentPage);
    }
}

// A firmware that keeps what it is set in its own form: a text without its
// trailing blanks (the text typed with one goes), a float's NaN in one form
// and -0.0 as 0.0 (a value the device held so goes back unedited, beside an
// edit of another field). The read-back holds: no box, "Success".
void TestDeviceMoves::keptInItsOwnFormHolds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QByteArray>("held");    // planted before the read; empty: as the device holds it
    QTest::addColumn<QString>("edit");       // the field typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("kept");    // what the device holds after
    QTest::newRow("a text typed with a trailing blank")
        << 0x36 << QByteArray() << QByteArray() << "description_lineEdit" << "Pump house "
        << QByteArray("Pump house").leftJustified(32, '\0');
    QTest::newRow("a NaN held in another form") << 0x2a << QByteArray(1, 1) << QByteArray::fromHex("0100c0ff")
                                                << "description_lineEdit" << "Pump house"
                                                << QByteArray::fromHex("0000c07f");
    QTest::newRow("-0.0 held") << 0x2b << QByteArray(1, 2) << QByteArray::fromHex("00000080")
                               << "description_lineEdit" << "Pump house" << QByteArray(4, '\0');
}

void TestDeviceMoves::keptInItsOwnFormHolds()
{
    QFETCH(int, id);
    QFETCH(QByteArray, index);
    QFETCH(QByteArray, held);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QByteArray, kept);
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK5777"));
    QVERIFY(d);
    d->setPassword(kPassword);
    if (!held.isEmpty()) {
        d->setParam(quint8(id), held, index);
        QCOMPARE(d->param(quint8(id), index), held);
    }
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(d->addFault(QStringLiteral("own-form@%1").arg(id)));
    open(QStringLiteral("general_btn"), -1);
    auto *field = f->child<QLineEdit>(edit.toLatin1().constData());
    QVERIFY(field->isVisible());
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), typed);
    d->clearLog();
    const QStringList boxes = save();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(" / ")));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QVERIFY2(heard(d).contains(QStringLiteral("set %1").arg(id, 2, 16, QLatin1Char('0'))), qPrintable(heard(d).join(", ")));
    QCOMPARE(d->param(quint8(id), index).toHex(), kept.toHex());
}

QTEST_MAIN(TestDeviceMoves)
#include "tst_devicemoves.moc"

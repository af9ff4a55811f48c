// The serial port dialog: its port list, the connection record it emits and
// the choices it stores.

#include "dialogs/korvenaresources.h"
#include "dialogs/refusalnotice.h"
#include "dialogs/serialportsetting.h"
#include "link/portdirectory.h"
#include "link/settingsfile.h"
#include "nfcsimport.h"
#include "simulator.h"
#include "worker/records.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Drives the serial port dialog with port lists built here, and with ports announced by files or
// by a simulator in a temporary folder, then checks what its widgets show, the SerialInfo it emits
// and the settings file it writes. init() points the settings and the port folder at fresh
// temporary directories before a test builds its dialog, and cleanup() undoes that, so a saved
// choice does not reach the next test or data row. The helpers find widgets by object name, click
// Save for the one record it emits, and read the stored group back from disk. The table tests pair
// a _data function with a body that fetches the columns by name, so the two must change together.
Q_DECLARE_METATYPE(PortEntry)

class TestSerialPortSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void portsComeFromTheDirectory();
    void simulatorReaderIsRecognised();
    void portList_data();
    void portList();
    void saveGeneral();
    void saveNfc_data();
    void saveNfc();
    void saveWithoutPort();
    void missingPortSaysSo_data();
    void missingPortSaysSo();
    void closeButtonIsCancel();
    void passwordField_data();
    void passwordField();
    void pastedPasswordIsTakenWhole_data();
    void pastedPasswordIsTakenWhole();
    void titleDrag_data();
    void titleDrag();

private:
    QTemporaryDir *settingsDir = nullptr;
    QTemporaryDir *portsDir = nullptr;
};

namespace {

// The entry is filled by position, so the values must keep the order of PortEntry's fields.
// port("COM1", "cable") gives the name COM1 at /dev/COM1; the description is what marks a likely
// reader in these tests.
PortEntry port(const QString &name, const QString &description)
{
    return PortEntry{name, "/dev/" + name, "Maker", description};
}

// COM3 is the reader (its USB bridge says USB-SERIAL); the others are cables.
const QList<PortEntry> readerInTheMiddle = {port("COM1", "Communications Port"),
                                            port("COM3", "CH340 USB-SERIAL bridge"),
                                            port("COM5", "FTDI cable")};
// Two readers, the saved one second.
const QList<PortEntry> twoReaders = {port("COM2", "USB-SERIAL CH340"), port("COM4", "Communications Port"),
                                     port("COM6", "USB-SERIAL CH340"), port("COM8", "FTDI cable")};

// Searches the whole widget tree below w for an object with both this name and type T. A miss ends
// the test program through qFatal, so callers use the result without a null check; renaming a
// widget in the dialog stops the run here.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// The names in the order the combo box shows them, so a comparison with the result checks the
// sorting as well as the contents.
QStringList listed(SerialPortSetting &dlg)
{
    QStringList names;
    auto *combo = child<QComboBox>(&dlg, "serialPort_cbx");
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    return names;
}

void writeDefaultPassword(const QString &password)
{
    SettingsFile().setDefaultPassword(password);
}

// Clicks Save and returns the record. The click is delivered before mouseClick returns, so the spy
// can be read at once, without waiting. Since Save also writes the settings file, storedChoices()
// is read after this call.
SerialInfo savedRecord(SerialPortSetting &dlg)
{
    QSignalSpy spy(&dlg, &SerialPortSetting::sendSerialInfo);
    QTest::mouseClick(child<QPushButton>(&dlg, "save_btn"), Qt::LeftButton);
    // QVERIFY cannot be used here: on failure it does a plain return, which a function with a
    // return value does not allow. No record, or two of them, therefore ends the program.
    if (spy.count() != 1)
        qFatal("Save emitted %d records", int(spy.count()));
    return spy.at(0).at(0).value<SerialInfo>();
}

// Reads the SerialPortInfo group straight from the ini file, by its stored key names and without
// the dialog. With no file the map is empty. Values may come back from an ini file as text, so the
// tests convert them with toInt() or toString().
QVariantMap storedChoices()
{
    QSettings settings(SettingsFile::defaultPath(), QSettings::IniFormat);
    settings.beginGroup("SerialPortInfo");
    QVariantMap map;
    for (const QString &key : settings.childKeys())
        map.insert(key, settings.value(key));
    return map;
}

} // namespace

void TestSerialPortSetting::initTestCase()
{
    initKorvenaResources();
    // QSignalSpy keeps the emitted SerialInfo as a QVariant, so savedRecord() depends on the type
    // being known to Qt's meta-type system before the first spy is made.
    registerRecordTypes();
}

// Qt Test runs this before each test function and each data row. Both redirections must be in
// place before a dialog or a Simulator is built.
void TestSerialPortSetting::init()
{
    settingsDir = new QTemporaryDir;
    portsDir = new QTemporaryDir;
    SettingsFile::setDirectory(settingsDir->path());
    qputenv(PortDirectory::kDirectoryVariable, portsDir->path().toLocal8Bit());
}

// Runs after a failed check too. The redirections are taken back before the folders are deleted,
// so neither is left naming a removed folder.
void TestSerialPortSetting::cleanup()
{
    qunsetenv(PortDirectory::kDirectoryVariable);
    SettingsFile::setDirectory(QString());
    delete settingsDir;
    delete portsDir;
}

void TestSerialPortSetting::portsComeFromTheDirectory()
{
    // Announced the way the device simulator announces its ports.
    const QList<QPair<QString, QString>> announced = {
        {"simcable", "name=/dev/pts/91\npath=/dev/pts/91\nmanufacturer=Korvena simulator\ndescription=RK controller\n"},
        {"simreader", "name=/dev/pts/92\npath=/dev/pts/92\nmanufacturer=Korvena simulator\n"
                      "description=PN532 USB-SERIAL reader\n"},
    };
    for (const auto &a : announced) {
        // The file object lives for one turn of the loop: its destructor flushes and closes it, so
        // the text is on disk by the time PortDirectory::ports() reads the folder.
        QFile file(portsDir->path() + "/" + a.first + ".port");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(a.second.toUtf8());
    }
    const QList<PortEntry> ports = PortDirectory::ports();
    QStringList names;
    for (const PortEntry &p : ports)
        names << p.name;
    // Presence is checked, not the count, so further ports in the list do not fail the test.
    QVERIFY(names.contains("/dev/pts/91"));
    QVERIFY(names.contains("/dev/pts/92"));

    // Either type lists both ports; "NFC" puts the reader first and takes it.
    SerialPortSetting dlg;
    // An empty saved name stands for a first run, with no port used before.
    dlg.setPorts(ports, QString());
    QVERIFY(listed(dlg).contains("/dev/pts/91"));
    QVERIFY(listed(dlg).contains("/dev/pts/92"));
    // The connection type doubles as the index in the type combo box. Changing the index signals
    // the dialog directly, so the list can be read on the next line.
    child<QComboBox>(&dlg, "type_cbx")->setCurrentIndex(CONN_NFC);
    QCOMPARE(child<QComboBox>(&dlg, "serialPort_cbx")->currentText(), QString("/dev/pts/92"));
    // value(0) gives an empty string for an empty list, so a missing port fails as a comparison
    // instead of an out-of-range access.
    QCOMPARE(listed(dlg).value(0), QString("/dev/pts/92"));
    QVERIFY(listed(dlg).contains("/dev/pts/91"));

    // The saved reader port with its type brings the type back; without a
    // saved type it opens under "General", where every port is listed too.
    SerialPortSetting again;
    again.setPorts(ports, "/dev/pts/92", CONN_NFC);
    QCOMPARE(child<QComboBox>(&again, "type_cbx")->currentIndex(), int(CONN_NFC));
    SerialPortSetting untyped;
    untyped.setPorts(ports, "/dev/pts/92");
    QCOMPARE(child<QComboBox>(&untyped, "type_cbx")->currentIndex(), int(CONN_SERIAL));
    QCOMPARE(child<QComboBox>(&untyped, "serialPort_cbx")->currentText(), QString("/dev/pts/92"));
}

// Follows simulated ports the whole way: announced by the simulator, listed by PortDirectory,
// offered by the dialog, emitted by Save and stored.
void TestSerialPortSetting::simulatorReaderIsRecognised()
{
    // The simulator announces its ports in KORVENA_PORTS_DIR, set by init().
    Simulator sim;
    CabledDevice *controller = sim.addCabledDevice("RK4442");
    NfcSimPort *reader = sim.addNfcReader();
    QVERIFY(controller);
    QVERIFY(reader);

    // Listed under short names a user can tell apart; each opens its own line.
    QList<PortEntry> simulated;
    // Keeps the simulator's own entries, so that ports from elsewhere cannot upset the count and
    // the positions checked below.
    for (const PortEntry &p : PortDirectory::ports()) {
        if (p.manufacturer == QLatin1String("Korvena Sim"))
            simulated << p;
    }
    // Checked first because at(0) and at(1) below need two entries. The reader is expected at 0
    // although the controller was added before it, so the order is not that of adding.
    QCOMPARE(simulated.size(), 2);
    QCOMPARE(simulated.at(0).name, QString("NFC-SV500"));
    QCOMPARE(simulated.at(0).systemLocation, reader->path());
    QCOMPARE(simulated.at(1).name, QString("RK4442"));
    QCOMPARE(simulated.at(1).systemLocation, controller->path());
    // The way back from a listed name to its device path. The dialog's record carries the short
    // name, so the name alone has to lead to the right line.
    QCOMPARE(PortDirectory::locationOf("RK4442"), controller->path());
    QCOMPARE(PortDirectory::locationOf("NFC-SV500"), reader->path());

    SerialPortSetting dlg;
    dlg.setPorts(simulated, "RK4442");
    QCOMPARE(listed(dlg), (QStringList{"NFC-SV500", "RK4442"}));
    QCOMPARE(child<QComboBox>(&dlg, "serialPort_cbx")->currentText(), QString("RK4442"));
    QCOMPARE(child<QComboBox>(&dlg, "type_cbx")->currentIndex(), int(CONN_SERIAL));
    // The reader already sorts first, so the list stays as it was and just the selected port
    // changes, from RK4442 to NFC-SV500.
    child<QComboBox>(&dlg, "type_cbx")->setCurrentIndex(CONN_NFC);
    QCOMPARE(listed(dlg), (QStringList{"NFC-SV500", "RK4442"}));
    QCOMPARE(child<QComboBox>(&dlg, "serialPort_cbx")->currentText(), QString("NFC-SV500"));
    const SerialInfo s = savedRecord(dlg);
    QCOMPARE(s.portName, QString("NFC-SV500"));
    QCOMPARE(s.type, int(CONN_NFC));
    QCOMPARE(storedChoices().value("portName").toString(), QString("NFC-SV500"));
}

// Each row runs in time order: a type chosen, the ports set with what was saved, then further
// types chosen. The last three columns are the list, the port and the type at the end.
void TestSerialPortSetting::portList_data()
{
    // A list of PortEntry can be a column because PortEntry is declared as a meta-type at the top;
    // Qt then handles the QList of it by itself.
    QTest::addColumn<QList<PortEntry>>("ports");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("savedType");  // the type the settings file holds, -1 none
    QTest::addColumn<int>("typeBefore");  // chosen before setPorts
    QTest::addColumn<QList<int>>("typeAfter");  // chosen in turn after setPorts
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("type");

    const QList<int> none;
    // Every port under either type; under "NFC" the likely reader first.
    const QStringList all = {"COM1", "COM3", "COM5"};
    // The likely reader moves to the front and the others keep their order: COM1, COM3, COM5
    // becomes COM3, COM1, COM5.
    const QStringList readerFirst = {"COM3", "COM1", "COM5"};
    QTest::newRow("general, saved cable port") << readerInTheMiddle << "COM5" << -1 << 0 << none << all << "COM5"
                                               << 0;
    QTest::newRow("choosing NFC takes the reader") << readerInTheMiddle << "COM5" << -1 << 0 << QList<int>{1}
                                                   << readerFirst << "COM3" << 1;
    // COM5 gives way to COM3 under "NFC" and returns under "General", so the earlier choice has to
    // outlive the change of type.
    QTest::newRow("NFC then General: the one chosen before")
        << readerInTheMiddle << "COM5" << -1 << 0 << QList<int>{1, 0} << all << "COM5" << 0;
    QTest::newRow("NFC then General, nothing chosen before: the first port")
        << readerInTheMiddle << "COM9" << -1 << 1 << QList<int>{0} << all << "COM1" << 0;
    // The type starts at 1 and no later choice follows, so it is setPorts() itself that has to
    // turn the type back to 0.
    QTest::newRow("NFC before the ports, a saved cable port wins") << readerInTheMiddle << "COM5" << -1 << 1 << none
                                                                   << all << "COM5" << 0;
    // Without a saved type the description is no guide: a controller's
    // cable on the reader's bridge says "USB-SERIAL" too, and was opened under
    // "NFC", whose Save then waited for a reader that was not there. Such a
    // port opens under "General", where every port is listed.
    QTest::newRow("a saved likely reader without its type: General")
        << readerInTheMiddle << "COM3" << -1 << 0 << none << all << "COM3" << 0;
    QTest::newRow("a saved likely reader after another, without its type: General")
        << twoReaders << "COM6" << -1 << 1 << none << QStringList{"COM2", "COM4", "COM6", "COM8"} << "COM6" << 0;
    QTest::newRow("a USB-SERIAL cable saved without its type: General")
        << QList<PortEntry>{port("COM1", "Communications Port"), port("COM3", "USB-SERIAL CH340")} << "COM3" << -1
        << 1 << none << QStringList{"COM1", "COM3"} << "COM3" << 0;
    QTest::newRow("saved cable port beside readers") << twoReaders << "COM8" << -1 << 1 << none
                                                     << QStringList{"COM2", "COM4", "COM6", "COM8"} << "COM8" << 0;
    // The port used last is gone: a listed port of its type is offered (the
    // type's first choice), and the dialog says so (missingPortSaysSo).
    QTest::newRow("saved port not listed: General's first cable port")
        << readerInTheMiddle << "COM9" << -1 << 0 << none << all << "COM1" << 0;
    // A first run: "General" starts on a port, and not on the reader's,
    // which sorts first here as the simulator's "NFC-SV500" does.
    QTest::newRow("nothing saved: General's first cable port") << twoReaders << "" << -1 << 0 << none
                                   << QStringList{"COM2", "COM4", "COM6", "COM8"} << "COM4" << 0;
    QTest::newRow("nothing saved, NFC then General: the cable port, never the reader")
        << twoReaders << "" << -1 << 0 << QList<int>{1, 0} << QStringList{"COM2", "COM4", "COM6", "COM8"} << "COM4"
        << 0;
    // With two likely readers both move ahead and keep their order: COM2 and COM6, then COM4 and
    // COM8.
    QTest::newRow("nothing saved, NFC: the first reader")
        << twoReaders << "" << -1 << 0 << QList<int>{1} << QStringList{"COM2", "COM6", "COM4", "COM8"} << "COM2" << 1;
    // The reader taken under "NFC" does not carry over: COM6 is still listed under "General", but
    // COM4 is selected.
    QTest::newRow("a saved reader, then General: the first cable port")
        << twoReaders << "COM6" << int(CONN_NFC) << 0 << QList<int>{0} << QStringList{"COM2", "COM4", "COM6", "COM8"}
        << "COM4" << 0;
    // With no likely reader "NFC" still offers the port there is, instead of an empty selection.
    QTest::newRow("NFC without a reader") << QList<PortEntry>{port("COM1", "cable")} << "COM1" << -1 << 0
                                          << QList<int>{1} << QStringList{"COM1"} << "COM1" << 1;
    // The type is already 0 when 0 is chosen, and a combo box does not signal an unchanged index,
    // so this row checks that the state after setPorts() stands. A likely reader is still selected
    // when there is no cable port to prefer.
    QTest::newRow("General with readers only") << QList<PortEntry>{port("COM2", "USB-SERIAL CH340")} << "COM2" << -1
                                               << 0 << QList<int>{0} << QStringList{"COM2"} << "COM2" << 0;
    // The type saved with the port wins over its description: a controller's
    // cable on the reader's bridge comes back under "General", and a port
    // the user took for "NFC" under "NFC".
    const QList<PortEntry> ch340Cable = {port("COM1", "Communications Port"), port("COM3", "USB-SERIAL CH340")};
    // The type before the ports is the opposite of the saved one, here and in the rows below, so a
    // pass shows that setPorts() applied the saved type.
    QTest::newRow("a USB-SERIAL cable saved under General")
        << ch340Cable << "COM3" << int(CONN_SERIAL) << 1 << none << QStringList{"COM1", "COM3"} << "COM3" << 0;
    QTest::newRow("a reader saved under NFC") << readerInTheMiddle << "COM3" << int(CONN_NFC) << 0 << none
                                              << readerFirst << "COM3" << 1;
    // The selected port need not be the first: COM3 leads the list as the likely reader, while the
    // saved COM5 stays selected.
    QTest::newRow("another port saved under NFC") << readerInTheMiddle << "COM5" << int(CONN_NFC) << 0 << none
                                                  << readerFirst << "COM5" << 1;
    QTest::newRow("a reader saved under NFC, gone: the other reader")
        << readerInTheMiddle << "COM9" << int(CONN_NFC) << 0 << none << readerFirst << "COM3" << 1;
    // COM2 leads the list but looks like a reader, so the replacement under "General" is COM4.
    QTest::newRow("a cable saved under General, gone: another cable port")
        << twoReaders << "COM9" << int(CONN_SERIAL) << 1 << none << QStringList{"COM2", "COM4", "COM6", "COM8"}
        << "COM4" << 0;
}

void TestSerialPortSetting::missingPortSaysSo_data()
{
    QTest::addColumn<QList<PortEntry>>("ports");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("savedType");
    QTest::addColumn<QString>("note");  // empty: none shown

    QTest::newRow("listed: no note") << readerInTheMiddle << "COM5" << int(CONN_SERIAL) << QString();
    QTest::newRow("nothing saved: no note") << readerInTheMiddle << "" << -1 << QString();
    // An empty saved name is a first run, not a lost port, so the dialog has nothing to report.
    QTest::newRow("gone, another cable port offered")
        << readerInTheMiddle << "COM9" << int(CONN_SERIAL)
        << "COM9, the port used last time, is not listed: COM1 is offered in its place.";
    // The replacement follows the saved type: under "NFC" it is COM2, the first likely reader,
    // where "General" would offer COM4.
    QTest::newRow("a reader gone, the other reader offered")
        << twoReaders << "COM9" << int(CONN_NFC) << "COM9, the port used last time, is not listed: COM2 is offered in "
                                                    "its place.";
    QTest::newRow("gone, no port at all") << QList<PortEntry>() << "COM9" << int(CONN_SERIAL)
                                          << "COM9, the port used last time, is not listed, nor any other port.";
}

// The port used last time is gone: the dialog says so under its buttons,
// and nothing is said where it is listed.
void TestSerialPortSetting::missingPortSaysSo()
{
    QFETCH(QList<PortEntry>, ports);
    QFETCH(QString, saved);
    QFETCH(int, savedType);
    QFETCH(QString, note);

    SerialPortSetting dlg;
    dlg.setPorts(ports, saved, savedType);
    // The dialog has to be shown before isVisible() means anything for the label: a child of a
    // hidden window counts as not visible.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *label = child<QLabel>(&dlg, "lastPortGone_label");
    QCOMPARE(label->isVisible(), !note.isEmpty());
    // missingPort() gives the saved name when that port is gone and an empty string otherwise, in
    // step with the label.
    QCOMPARE(dlg.missingPort(), note.isEmpty() ? QString() : saved);
    if (note.isEmpty())
        return;
    QCOMPARE(label->text(), note);
    // Whole, inside the dialog and under its buttons.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
    // geometry() is relative to the parent widget, so this check and the next hold while the label
    // and the Save button are direct children of the dialog. Moved into a container, they would
    // need mapping first.
    QVERIFY(dlg.rect().contains(label->geometry()));
    QVERIFY(!label->geometry().intersects(child<QWidget>(&dlg, "save_btn")->geometry()));
}

void TestSerialPortSetting::portList()
{
    QFETCH(QList<PortEntry>, ports);
    QFETCH(QString, saved);
    QFETCH(int, savedType);
    QFETCH(int, typeBefore);
    QFETCH(QList<int>, typeAfter);
    QFETCH(QStringList, shown);
    QFETCH(QString, current);
    QFETCH(int, type);

    SerialPortSetting dlg;
    // Shown for the last check: the frame's isVisible() would be false under both types in a
    // hidden dialog.
    dlg.show();
    auto *typeCombo = child<QComboBox>(&dlg, "type_cbx");
    typeCombo->setCurrentIndex(typeBefore);
    dlg.setPorts(ports, saved, savedType);
    // Choosing types after setPorts() stands for the user switching between them, and makes the
    // dialog list and select anew.
    for (int t : typeAfter)
        typeCombo->setCurrentIndex(t);

    QCOMPARE(listed(dlg), shown);
    QCOMPARE(child<QComboBox>(&dlg, "serialPort_cbx")->currentText(), current);
    QCOMPARE(typeCombo->currentIndex(), type);
    // The frame with the line settings belongs to "General" and has to disappear under "NFC".
    QCOMPARE(child<QFrame>(&dlg, "serial_frame")->isVisible(), type == CONN_SERIAL);
}

void TestSerialPortSetting::saveGeneral()
{
    // Differs from the password typed below, so a record that took the default would fail the
    // comparison.
    writeDefaultPassword("135791");  // not used for a cabled device
    SerialPortSetting dlg;
    dlg.setPorts(readerInTheMiddle, "COM5");
    dlg.show();
    child<QComboBox>(&dlg, "baudRate_cbx")->setCurrentIndex(1);   // 57600
    child<QComboBox>(&dlg, "dataBit_cbx")->setCurrentIndex(1);    // 7
    child<QComboBox>(&dlg, "parityBit_cbx")->setCurrentIndex(2);  // Odd
    child<QComboBox>(&dlg, "stopBit_cbx")->setCurrentIndex(1);    // 2
    child<QLineEdit>(&dlg, "loginPwd_lineedit")->setText("abc123");

    const SerialInfo s = savedRecord(dlg);
    QVERIFY(!dlg.isVisible());  // Save closes the dialog
    QCOMPARE(s.portName, QString("COM5"));
    QCOMPARE(s.baudrate, 57600);
    QCOMPARE(s.databits, 7);
    // The record holds a parity code, not the row's index: index 2, Odd, gives 3, and in saveNfc()
    // index 1, Even, gives 2. These are the values of QSerialPort's Parity enum.
    QCOMPARE(s.parity, 3);
    QCOMPARE(s.stopbits, 2);
    QCOMPARE(s.password, QString("abc123"));
    QCOMPARE(s.type, int(CONN_SERIAL));

    const QVariantMap stored = storedChoices();
    QCOMPARE(stored.value("baudrate").toInt(), 57600);
    QCOMPARE(stored.value("databits").toInt(), 7);
    QCOMPARE(stored.value("parity").toInt(), 3);
    QCOMPARE(stored.value("stopbits").toInt(), 2);
    QCOMPARE(stored.value("portName").toString(), QString("COM5"));
    QCOMPARE(stored.value("type").toInt(), int(CONN_SERIAL));
    QVERIFY(!stored.contains("password"));  // the login password is never stored
}

void TestSerialPortSetting::saveNfc_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("password");
    QTest::newRow("default password set") << "246810" << "246810";
    // An empty value means the default is never written, so the record's password has to come out
    // empty rather than be taken from the hidden field.
    QTest::newRow("no default password") << "" << "";
}

void TestSerialPortSetting::saveNfc()
{
    QFETCH(QString, configured);
    QFETCH(QString, password);
    if (!configured.isEmpty())
        writeDefaultPassword(configured);

    SerialPortSetting dlg;
    // The saved type is needed here: COM3 without it opens under "General", as portList() checks.
    dlg.setPorts(readerInTheMiddle, "COM3", CONN_NFC);
    dlg.show();
    // Whatever the hidden rows hold, the reader gets 115200 8N1.
    child<QComboBox>(&dlg, "baudRate_cbx")->setCurrentIndex(2);   // 9600
    child<QComboBox>(&dlg, "dataBit_cbx")->setCurrentIndex(2);    // 5
    child<QComboBox>(&dlg, "parityBit_cbx")->setCurrentIndex(1);  // Even
    child<QComboBox>(&dlg, "stopBit_cbx")->setCurrentIndex(1);    // 2
    // Matches neither row's expected password, so text taken from the hidden field would show up
    // in the record.
    child<QLineEdit>(&dlg, "loginPwd_lineedit")->setText("999999");

    const SerialInfo s = savedRecord(dlg);
    QCOMPARE(s.portName, QString("COM3"));
    QCOMPARE(s.baudrate, 115200);
    QCOMPARE(s.databits, 8);
    QCOMPARE(s.parity, 0);
    QCOMPARE(s.stopbits, 1);
    QCOMPARE(s.password, password);
    QCOMPARE(s.type, int(CONN_NFC));

    // The hidden rows' values are stored all the same.
    const QVariantMap stored = storedChoices();
    // The record and the file differ on purpose: the same Save emits 115200, 8, 0 and 1, and
    // stores 9600, 5, 2 and 2, the values chosen in the rows.
    QCOMPARE(stored.value("baudrate").toInt(), 9600);
    QCOMPARE(stored.value("databits").toInt(), 5);
    QCOMPARE(stored.value("parity").toInt(), 2);
    QCOMPARE(stored.value("stopbits").toInt(), 2);
    QCOMPARE(stored.value("type").toInt(), int(CONN_NFC));
}

void TestSerialPortSetting::saveWithoutPort()
{
    SerialPortSetting dlg;
    // No port listed at all: nothing to offer in place of the saved one.
    dlg.setPorts(QList<PortEntry>(), "COM9");
    // Save still emits its one record when there is no port, with an empty name; savedRecord()
    // would end the program if it did not.
    const SerialInfo s = savedRecord(dlg);
    QCOMPARE(s.portName, QString());
    QCOMPARE(s.baudrate, 115200);
    // Passes for a name stored empty and for a missing key alike; what it rules out is the
    // unlisted COM9 being stored.
    QCOMPARE(storedChoices().value("portName").toString(), QString());
}

void TestSerialPortSetting::closeButtonIsCancel()
{
    SerialPortSetting dlg;
    dlg.setPorts(readerInTheMiddle, "COM1");
    // One dialog serves both buttons, so the second turn also checks that it can be shown again
    // after being closed.
    for (const char *button : {"close_btn", "cancel_btn"}) {
        dlg.show();
        QSignalSpy spy(&dlg, &SerialPortSetting::sendSerialInfo);
        QTest::mouseClick(child<QPushButton>(&dlg, button), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(spy.count(), 0);
        // The settings folder is new for this test, so the absence of the file shows that neither
        // opening the dialog, setting its ports nor cancelling writes anything.
        QVERIFY(!QFile::exists(SettingsFile::defaultPath()));
    }
}

void TestSerialPortSetting::passwordField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("six digits") << "123456" << "123456";
    QTest::newRow("letters and signs") << "a#B!9_" << "a#B!9_";
    // The password a device holds, whatever set it: a blank, a hyphen, a
    // soft hyphen, a tab, a character Latin-1 lacks (sent as '?').
    QTest::newRow("blank") << "12 34" << "12 34";
    QTest::newRow("hyphen") << "12-34" << "12-34";
    // The literal is split before 34 because a hexadecimal escape takes as many hex digits as
    // follow it; joined up, \xad would swallow the 34.
    QTest::newRow("ideograph") << QString::fromUtf8("12\xe4\xb8\xad" "34") << QString::fromUtf8("12\xe4\xb8\xad" "34");
    QTest::newRow("soft hyphen") << QString::fromUtf8("ab\u00adcd") << QString::fromUtf8("ab\u00adcd");
    QTest::newRow("tab") << "ab\tcd" << "ab\tcd";
    // Eight characters typed one at a time: the first six are kept and the 7 and the 8 are
    // dropped. A paste that is too long is treated differently, as the next test checks.
    QTest::newRow("at most six") << "12345678" << "123456";
}

void TestSerialPortSetting::passwordField()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    SerialPortSetting dlg;
    dlg.show();
    auto *field = child<QLineEdit>(&dlg, "loginPwd_lineedit");
    QCOMPARE(field->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    for (const QChar c : typed) {
        // The key code is 0 and the character travels as the event's text, so characters without a
        // key of their own can be sent too. The tab in particular does not arrive as Qt::Key_Tab,
        // which would move the focus.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    QCOMPARE(field->text(), kept);
}

// A pasted password is the device's as pasted, a line break in it too (a
// device may hold one, and no key types it): taken whole, or refused whole
// in view when the field cannot hold it, never cut.
void TestSerialPortSetting::pastedPasswordIsTakenWhole_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("notice");   // empty: none
    const QString tooLong = QStringLiteral("The text is too long: the field takes at most 6 characters.");
    // The line feed counts as a character: five letters and it make six, which just fits.
    QTest::newRow("five and a line feed") << "abc12\n" << "abc12\n" << "";
    QTest::newRow("a line break inside") << "ab\nc12" << "ab\nc12" << "";
    QTest::newRow("a carriage return inside") << "ab\rc12" << "ab\rc12" << "";
    // Seven characters with the line feed, so the paste is refused and the field keeps 123456, the
    // text it held before. Dropping the line feed to make it fit would give abc123 and fail.
    QTest::newRow("six and a line feed") << "abc123\n" << "123456" << tooLong;
    QTest::newRow("carriage return and line feed") << "abc123\r\n" << "123456" << tooLong;
    QTest::newRow("a longer line") << "abcdefgh\n" << "123456" << tooLong;
    // Seven plain characters are refused in the same way, so it is the length that decides and not
    // the line break.
    QTest::newRow("seven, no line end") << "abc1234" << "123456" << tooLong;
}

void TestSerialPortSetting::pastedPasswordIsTakenWhole()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(QString, notice);
    SerialPortSetting dlg;
    dlg.show();
    auto *field = child<QLineEdit>(&dlg, "loginPwd_lineedit");
    // The old text fills the field and is then selected, so a paste replaces all of it and the
    // limit applies to the pasted text alone. Being unlike the pasted texts, it also shows whether
    // a refused paste left the field alone.
    field->setText("123456");
    field->setFocus();
    field->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(field, QKeySequence::Paste);
    QCOMPARE(field->text(), kept);
    const QLabel *shown = RefusalNotice::noticeOf(&dlg);
    // No notice at all and a hidden one both read as an empty string, which is what the rows
    // without a refusal expect.
    QCOMPARE(shown && shown->isVisible() ? shown->text() : QString(), notice);
}

// The rows sit on both sides of each limit: presses at y 1 to 50 take hold of the window, while 0
// and 51 do not.
void TestSerialPortSetting::titleDrag_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("follows");
    QTest::newRow("in the title") << 25 << true;
    QTest::newRow("title's first row") << 1 << true;
    QTest::newRow("title's last row") << 50 << true;
    QTest::newRow("the top edge") << 0 << false;
    QTest::newRow("below the title") << 51 << false;
}

void TestSerialPortSetting::titleDrag()
{
    QFETCH(int, y);
    QFETCH(bool, follows);
    SerialPortSetting dlg;
    dlg.move(300, 200);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Read back once the window is up, since a window manager may place it elsewhere than asked;
    // the expected position is counted from here.
    const QPoint start = dlg.pos();
    const QPoint at(100, y);
    QMouseEvent down(QEvent::MouseButtonPress, at, dlg.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    // Sent straight to the dialog, so a child widget lying at that point does not receive the
    // press in its place.
    QApplication::sendEvent(&dlg, &down);
    // The target is fixed in screen coordinates before the window moves; coordinates relative to
    // the dialog would shift along with it.
    const QPoint to = dlg.mapToGlobal(at) + QPoint(-20, 35);
    // A move names no button of its own and reports the left one as held. For a press at y 25 it
    // arrives at y 60 in the dialog, below the title, so the drag has to depend on where the press
    // was and not on where the pointer is now.
    QMouseEvent move(QEvent::MouseMove, dlg.mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &move);
    // The window shifts by exactly the pointer's path: from 300, 200 it goes to 280, 235. A press
    // outside the title leaves it in place.
    QCOMPARE(dlg.pos(), follows ? start + QPoint(-20, 35) : start);
}

QTEST_MAIN(TestSerialPortSetting)
#include "tst_serialportsetting.moc"

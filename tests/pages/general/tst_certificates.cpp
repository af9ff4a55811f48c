// The TLS file rows through the real window, offscreen, against a simulated
// controller: Select, Import and Delete of each file kind from each of the
// four sets of rows, what reaches the device, and that only a file the user
// chose is ever read.

#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "tests/support/devicelog.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"
#include "worker/records.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

namespace {

const char *const kSets[] = {"aws", "mqttTls", "mudbusAws", "mudbusMqttTls"};

struct KindRow {
    const char *part;
    const char *fileType;
    const char *pathKey;
    quint8 param;
    SettingsFile::Folder folder;
    const char *caption;
    const char *filter;
};
const KindRow kKinds[] = {
    {"CA", "CA", "caFilePath", 0x25, SettingsFile::CaFolder, "choise CA file", "File (*.pem *.crt);; File(*.*)"},
    {"CliCer", "Client Certificate", "cliCerFilePath", 0x26, SettingsFile::ClientCertFolder, "Choise CA File",
     "File (*.crt);; File(*.*)"},
    {"CliKey", "Client Key", "cliKeyFilePath", 0x27, SettingsFile::ClientKeyFolder, "Choise Key File",
     "File (*.key);; File(*.*)"},
};

QByteArray fileOf(int size, char first)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(first + i % 23));
    return bytes;
}

// The file as the device's blocks carried it (each behind its block number).
QByteArray joined(const QList<QByteArray> &blocks)
{
    QByteArray all;
    for (const QByteArray &b : blocks)
        all += b.mid(1);
    return all;
}

} // namespace

class TestCertificates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsOfEverySet_data();
    void rowsOfEverySet();
    void importWithoutChoiceSendsNothing();
    void onlyTheChosenFileIsRead();
    void selectKeepsTheDeleteButtons();
    void refusedFileLeavesTheRowsAsTheyWere_data();
    void refusedFileLeavesTheRowsAsTheyWere();

private:
    QWidget *w(const char *set, const KindRow &kind, const char *suffix);
    QLineEdit *edit(const char *set, const KindRow &kind);
    QString file(const QString &name, const QByteArray &bytes);

    WindowFixture *f = nullptr;
    CabledDevice *device = nullptr;
    QTemporaryDir dir;
};

void TestCertificates::init()
{
    f = new WindowFixture;
    device = f->connectCabled("RK5777");
    QVERIFY(device);
    f->requests.clear();
    device->clearLog();
}

void TestCertificates::cleanup()
{
    delete f;
    f = nullptr;
}

QWidget *TestCertificates::w(const char *set, const KindRow &kind, const char *suffix)
{
    const QByteArray name = QByteArray(set) + kind.part + suffix;
    return f->child<QWidget>(name.constData());
}

QLineEdit *TestCertificates::edit(const char *set, const KindRow &kind)
{
    return qobject_cast<QLineEdit *>(w(set, kind, "File_lineEdit"));
}

QString TestCertificates::file(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(dir.filePath("certs"));
    const QString path = dir.filePath("certs/" + name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestCertificates::rowsOfEverySet_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("kind");
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < 3; ++k)
            QTest::newRow(qPrintable(QString("%1 %2").arg(kSets[s], kKinds[k].part))) << s << k;
    }
}

// The buttons of one set drive one kind's rows in all four sets: Select
// fills every line edit and enables every Import, Import sends the file whole
// and moves every set to Delete, Delete erases the device's file and clears
// every row.
void TestCertificates::rowsOfEverySet()
{
    QFETCH(int, set);
    QFETCH(int, kind);
    const char *clicked = kSets[set];
    const KindRow &k = kKinds[kind];
    const QByteArray bytes = fileOf(300, 'A' + kind);
    const QString path = file("device.pem", bytes);
    QVERIFY(!path.isEmpty());
    const QString before = KorvenaMainProbe::caFilePath(f->window);

    f->files.next << path;
    qobject_cast<QAbstractButton *>(w(clicked, k, "SelectFile_btn"))->click();
    QCOMPARE(f->files.asked.size(), 1);
    QCOMPARE(f->files.asked.at(0).caption, QString(k.caption));
    QCOMPARE(f->files.asked.at(0).filter, QString(k.filter));
    QCOMPARE(SettingsFile().folder(k.folder), dir.filePath("certs"));
    // The window's remembered folder changes only when the settings are read again.
    QCOMPARE(KorvenaMainProbe::caFilePath(f->window), before);
    for (const char *s : kSets) {
        QCOMPARE(edit(s, k)->text(), path);
        QVERIFY(w(s, k, "ImportFile_btn")->isEnabled());
        QVERIFY(!w(s, k, "DelFile_btn")->isEnabled());
    }
    // The other kinds' rows are untouched.
    const KindRow &other = kKinds[(kind + 1) % 3];
    QVERIFY(edit("aws", other)->text().isEmpty());
    QVERIFY(!w("aws", other, "ImportFile_btn")->isEnabled());
    QCOMPARE(f->requests.size(), 0);

    qobject_cast<QAbstractButton *>(w(clicked, k, "ImportFile_btn"))->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_CERT_FILE});
    QCOMPARE(f->requests.map(0),
             (QVariantMap{{"fileType", QString(k.fileType)}, {"delete", false}, {QString(k.pathKey), path}}));
    QCOMPARE(joined(setPayloads(device, k.param)), bytes);
    QCOMPARE(f->boxes.seen, QStringList());
    for (const char *s : kSets) {
        QVERIFY(!w(s, k, "ImportFile_btn")->isEnabled());
        QVERIFY(w(s, k, "DelFile_btn")->isEnabled());
    }

    device->clearLog();
    f->requests.clear();
    qobject_cast<QAbstractButton *>(w(clicked, k, "DelFile_btn"))->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_CERT_FILE});
    QCOMPARE(f->requests.map(0), (QVariantMap{{"fileType", QString(k.fileType)}, {"delete", true}}));
    QCOMPARE(setPayloads(device, k.param), QList<QByteArray>{QByteArray(129, '\0')});
    for (const char *s : kSets) {
        QVERIFY(edit(s, k)->text().isEmpty());
        QVERIFY(!w(s, k, "ImportFile_btn")->isEnabled());
        QVERIFY(!w(s, k, "DelFile_btn")->isEnabled());
    }
}

// Select, Select again and cancel, Import: nothing is sent, the buttons stay
// as they were and a notice says why.
void TestCertificates::importWithoutChoiceSendsNothing()
{
    const KindRow &k = kKinds[1];
    const QString path = file("client.crt", fileOf(40, 'c'));
    f->files.next << path << QString();
    auto *select = qobject_cast<QAbstractButton *>(w("mqttTls", k, "SelectFile_btn"));
    select->click();
    select->click();
    QCOMPARE(f->files.asked.size(), 2);
    QCOMPARE(edit("aws", k)->text(), path);
    // The folder stored by the first choice is used once the settings are
    // read again; until then the dialog opens where it did.
    QCOMPARE(SettingsFile().folder(k.folder), dir.filePath("certs"));
    QCOMPARE(f->files.asked.at(1).start, f->files.asked.at(0).start);
    QVERIFY(f->files.asked.at(1).start != dir.filePath("certs"));

    qobject_cast<QAbstractButton *>(w("mudbusMqttTls", k, "ImportFile_btn"))->click();
    QTRY_COMPARE(f->boxes.seen, QStringList{"Attention: Please select a file first."});
    for (const char *s : kSets) {
        QVERIFY(w(s, k, "ImportFile_btn")->isEnabled());
        QVERIFY(!w(s, k, "DelFile_btn")->isEnabled());
    }
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(device->requestCount(5, k.param), 0);
}

// A name in the line edits that the user did not choose (a device's file
// name, or one typed over the chosen path) is never read: Import sends the
// chosen file, and a second Import sends nothing.
void TestCertificates::onlyTheChosenFileIsRead()
{
    const KindRow &k = kKinds[0];
    const QByteArray chosenBytes = fileOf(300, 'a');
    const QString chosen = file("chosen.pem", chosenBytes);
    const QString other = file("secret.key", QByteArray(200, 's'));
    QVERIFY(!chosen.isEmpty() && !other.isEmpty());

    f->files.next << chosen;
    qobject_cast<QAbstractButton *>(w("aws", k, "SelectFile_btn"))->click();
    for (const char *s : kSets)
        edit(s, k)->setText("  " + other + " ");
    qobject_cast<QAbstractButton *>(w("mqttTls", k, "ImportFile_btn"))->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.size(), 1);
    QCOMPARE(f->requests.map(0).value("caFilePath").toString(), chosen);
    QCOMPARE(joined(setPayloads(device, k.param)), chosenBytes);

    // Import is off now; even a click that reaches it finds nothing chosen.
    f->requests.clear();
    w("aws", k, "ImportFile_btn")->setEnabled(true);
    qobject_cast<QAbstractButton *>(w("aws", k, "ImportFile_btn"))->click();
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
}

// A device's file shown with its Delete buttons on (as a save leaves them),
// the AWS rows disabled by the mode: choosing a new file enables Import and
// leaves every Delete button as it was.
void TestCertificates::selectKeepsTheDeleteButtons()
{
    const KindRow &k = kKinds[2];
    for (const char *s : kSets)
        w(s, k, "DelFile_btn")->setEnabled(true);
    w("aws", k, "File_frame")->setEnabled(false);
    const QString path = file("client.key", fileOf(64, 'k'));
    f->files.next << path;
    qobject_cast<QAbstractButton *>(w("mqttTls", k, "SelectFile_btn"))->click();
    for (const char *s : kSets) {
        QWidget *del = w(s, k, "DelFile_btn");
        QWidget *import = w(s, k, "ImportFile_btn");
        QVERIFY(del->isEnabledTo(del->parentWidget()));
        QVERIFY(import->isEnabledTo(import->parentWidget()));
    }
}

void TestCertificates::refusedFileLeavesTheRowsAsTheyWere_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("refused") << "refuse-set*1";
    QTest::newRow("unanswered") << "silent@set*1";
}

// The device does not take an imported file, or a deletion: the box says so,
// and the rows do not look as if it had: the chosen file is ready for Import
// again; the deleted file's name and its Delete are back.
void TestCertificates::refusedFileLeavesTheRowsAsTheyWere()
{
    QFETCH(QString, fault);
    const KindRow &k = kKinds[0];
    const QString path = file("device.pem", fileOf(100, 'p'));
    f->files.next << path;
    qobject_cast<QAbstractButton *>(w("aws", k, "SelectFile_btn"))->click();
    QVERIFY(device->addFault(fault));
    qobject_cast<QAbstractButton *>(w("aws", k, "ImportFile_btn"))->click();
    QVERIFY(f->waitIdle());
    device->clearFaults();
    QCOMPARE(f->boxes.seen, QStringList{"Attention: CA Update failed."});
    for (const char *s : kSets) {
        QCOMPARE(edit(s, k)->text(), path);
        QVERIFY(w(s, k, "ImportFile_btn")->isEnabled());
        QVERIFY(!w(s, k, "DelFile_btn")->isEnabled());
    }
    // Import again, and it goes.
    f->boxes.seen.clear();
    qobject_cast<QAbstractButton *>(w("aws", k, "ImportFile_btn"))->click();
    QVERIFY(f->waitIdle());
    QVERIFY(f->boxes.seen.isEmpty());
    QVERIFY(w("aws", k, "DelFile_btn")->isEnabled());

    // A deletion the device does not take.
    for (const char *s : kSets)
        edit(s, k)->setText("ca");
    QVERIFY(device->addFault(fault));
    qobject_cast<QAbstractButton *>(w("aws", k, "DelFile_btn"))->click();
    QVERIFY(f->waitIdle());
    device->clearFaults();
    QCOMPARE(f->boxes.seen, QStringList{"Attention: CA Update failed."});
    for (const char *s : kSets) {
        QCOMPARE(edit(s, k)->text(), QString("ca"));
        QVERIFY(w(s, k, "DelFile_btn")->isEnabled());
    }
}

QTEST_MAIN(TestCertificates)
#include "tst_certificates.moc"

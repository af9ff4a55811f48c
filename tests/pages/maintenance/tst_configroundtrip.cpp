// A configuration travels from one simulated device to a fresh one through
// the real window: exported from the first (with values of its own typed on
// the pages), imported into the second, read back there and exported again,
// the two files hold equal device objects and no password. The text and the
// binary form of one export read back equal, and the binary one is the one
// imported. One device of each family: an RK44-P4, an RK44-D4 whose
// part-number code is "0001", and an SV sensor through the NFC reader.

#include "tests/support/importwrites.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/waitingwnd.h"
#include "pages/maintenance/core/configfile.h"
#include "simidentity.h"
#include "worker/records.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "123456";
const char kMasked[] = "**********";

enum Family { P4, D4, Sv };

} // namespace

Q_DECLARE_METATYPE(Family)

class TestConfigRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();

private:
    // Connects a device of the family: the first one (the source) or a
    // fresh one of the same identity.
    bool connectDevice(Family family);
    // Reads the pages the family's file is collected from.
    void readPages(Family family);
    // Types values of the source's own on the pages: these fields, these texts.
    void edit(Family family);
    QList<QLineEdit *> editedFields(Family family);
    QStringList editedValues(Family family);
    QStringList editedTexts(Family family);
    QString exportTo(const QString &name);
    QVariantMap readBack(const QString &path);
    void openPage(const char *menuButton);
    QLineEdit *lineEdit(const char *name);

    WindowFixture *f = nullptr;
    QTemporaryDir dir;
};

void TestConfigRoundTrip::init()
{
    f = new WindowFixture;
    f->open();
}

void TestConfigRoundTrip::cleanup()
{
    delete f;
    f = nullptr;
}

bool TestConfigRoundTrip::connectDevice(Family family)
{
    if (family == Sv) {
        NfcReaderOptions options;
        options.model = QStringLiteral("SV500-CO2");
        options.password = kPassword;
        return f->connectNfc(options) != nullptr;
    }
    SimIdentity identity;
    if (family == D4)
        identity.set(QStringLiteral("oem"), QStringLiteral("0001"));
    CabledDevice *device =
        f->sim->addCabledDevice(family == P4 ? QStringLiteral("RK44-P4") : QStringLiteral("RK44-D4"), identity);
    if (!device)
        return false;
    device->setPassword(kPassword);
    return f->connectCabled(device, QLatin1String(kPassword));
}

void TestConfigRoundTrip::openPage(const char *menuButton)
{
    f->child<QPushButton>(menuButton)->click();
    QVERIFY(f->waitIdle());
    KorvenaMainProbe::waitingWnd(f->window)->hide();
}

QLineEdit *TestConfigRoundTrip::lineEdit(const char *name)
{
    return f->child<QLineEdit>(name);
}

void TestConfigRoundTrip::readPages(Family family)
{
    switch (family) {
    case P4:
        openPage("general_btn");
        openPage("lorawan_btn");
        break;
    case D4:
        openPage("lorawan_btn");
        openPage("deviceSetting_btn");
        break;
    case Sv:
        // The tag read again: what the sensor holds now.
        openPage("status_btn");
        f->child<QPushButton>("nfcReadStatus_btn")->click();
        QVERIFY(f->waitIdle());
        openPage("lorawan_btn");
        break;
    }
}

QList<QLineEdit *> TestConfigRoundTrip::editedFields(Family family)
{
    switch (family) {
    case P4:
        return {lineEdit("appEUI_lineedit"), lineEdit("p4ReportInterval_lineedit"), lineEdit("p4Description_lineEdit"),
                lineEdit("p4MaxRespTime_lineedit"), lineEdit("frequency3_lineedit")};
    case D4:
        return {lineEdit("appEUI_lineedit"), lineEdit("loraReportingInterval_lineedit"),
                lineEdit("thresholdTempLockTime_lineedit")};
    case Sv:
        break;
    }
    return {lineEdit("appEUI_lineedit"), lineEdit("loraReportingInterval_lineedit"), lineEdit("frequency4_lineedit")};
}

QStringList TestConfigRoundTrip::editedValues(Family family)
{
    switch (family) {
    case P4:
        return {"70B3D57ED00000AB", "1500", "Backed up node", "650", "867.1"};
    case D4:
        return {"70B3D57ED00000AB", "25", "20"};
    case Sv:
        break;
    }
    return {"70B3D57ED00000AB", "45", "867.3"};
}

QStringList TestConfigRoundTrip::editedTexts(Family family)
{
    QStringList texts;
    for (QLineEdit *edit : editedFields(family))
        texts << edit->text();
    return texts;
}

void TestConfigRoundTrip::edit(Family family)
{
    const QList<QLineEdit *> fields = editedFields(family);
    const QStringList values = editedValues(family);
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setText(values.at(i));
}

QString TestConfigRoundTrip::exportTo(const QString &name)
{
    const QString path = dir.filePath(name);
    f->files.next << path;
    f->child<QPushButton>("exportConfig_btn")->click();
    if (!f->waitIdle())
        return QString();
    return path;
}

QVariantMap TestConfigRoundTrip::readBack(const QString &path)
{
    QVariantMap device;
    if (!ConfigFile::readFile(path, &device))
        qWarning("%s does not read back", qPrintable(path));
    return device;
}

void TestConfigRoundTrip::roundTrip_data()
{
    QTest::addColumn<Family>("family");
    QTest::newRow("RK44-P4") << P4;
    QTest::newRow("RK44-D4 code 0001") << D4;
    QTest::newRow("SV over NFC") << Sv;
}

void TestConfigRoundTrip::roundTrip()
{
    QFETCH(Family, family);
    QVERIFY(connectDevice(family));
    readPages(family);
    edit(family);
    const QString text = exportTo(QStringLiteral("source.json"));
    const QString binary = exportTo(QStringLiteral("source.dat"));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    const QVariantMap exported = readBack(text);
    QVERIFY(!exported.isEmpty());
    QCOMPARE(readBack(binary), exported);

    // No password and no LoRaWAN key in the file.
    for (const QString &map : {QStringLiteral("44P4_basic"), QStringLiteral("deviceSetting")}) {
        if (!exported.contains(map))
            continue;
        for (const char *key : {"oldPwd", "newPwd", "reNewPwd"})
            QCOMPARE(exported.value(map).toMap().value(key).toString(), QString());
    }
    const QVariantMap loraBasic = exported.value("lorawan_apply").toMap().value("loraBasic").toMap();
    for (const char *key : {"devEui", "appKey", "devAddr", "networkSessionkey", "appSessionKey"})
        QCOMPARE(loraBasic.value(key).toString(), QString(kMasked));
    QCOMPARE(loraBasic.value("appEui").toString(), QString("70B3D57ED00000AB"));

    // Into a fresh device of the same kind.
    QVERIFY(connectDevice(family));
    // It holds values of its own where the source's were typed.
    readPages(family);
    const QStringList before = editedTexts(family);
    const QStringList typed = editedValues(family);
    for (int i = 0; i < typed.size(); ++i)
        QVERIFY2(before.at(i) != typed.at(i), qPrintable(typed.at(i)));
    f->requests.clear();
    if (family == Sv)
        f->password.enter(kPassword);
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(binary);
    f->child<QPushButton>("importConfig_btn")->click();
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QCOMPARE(writeKinds(f->requests).size(), family == P4 ? 5 : 2);

    readPages(family);
    const QVariantMap again = readBack(exportTo(QStringLiteral("fresh.json")));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QCOMPARE(editedTexts(family), typed);
    QCOMPARE(again, exported);
}

QTEST_MAIN(TestConfigRoundTrip)
#include "tst_configroundtrip.moc"

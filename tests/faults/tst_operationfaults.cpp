// A user's operation is one unit, through the real window and the real
// worker: an import, an export or a save whose first attempt a silent device
// failed, tried again at once once the device answers, ends in one report,
// the second attempt's; what the first attempt left with the worker never
// speaks, and the device's log agrees with what the window said.

#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"
#include "pages/maintenance/configexport.h"
#include "pages/maintenance/maintenancepage.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const int kSettle = TestTime::ms(30000);

// What a step does: "click:<button>", "set:<edit>=<text>".
using Steps = QStringList;

} // namespace

class TestOperationFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedImportThenAgain_data();
    void failedImportThenAgain();
    void failedExportThenAgain_data();
    void failedExportThenAgain();
    void failedSaveThenAgain_data();
    void failedSaveThenAgain();
    void pulledCableSaysTheOutcomeOnce_data();
    void pulledCableSaysTheOutcomeOnce();

private:
    void run(const Steps &steps);
    // The device's own export, written to a new file; empty on failure.
    QString exportFile();
    void clickImport(const QString &path);
    // The window takes input again after a failure box: the box was
    // answered and no busy window covers the window.
    bool failureSaid(int boxes);
    QString footer() { return f->labelText("actionStatus"); }

    std::unique_ptr<WindowFixture> f;
    QTemporaryDir dir;
    int files = 0;
};

void TestOperationFaults::init()
{
    // An unanswered request is given up after the fixture's reply wait, a
    // bound that a busy machine's answers stay within.
    f.reset(new WindowFixture);
}

void TestOperationFaults::cleanup()
{
    f.reset();
}

void TestOperationFaults::run(const Steps &steps)
{
    for (const QString &step : steps) {
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        const QString rest = step.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("click")) {
            QTest::mouseClick(f->child<QPushButton>(qPrintable(rest)), Qt::LeftButton);
            QVERIFY(f->waitIdle());
        } else if (kind == QLatin1String("set")) {
            auto *edit = f->child<QLineEdit>(qPrintable(rest.section(QLatin1Char('='), 0, 0)));
            edit->setText(rest.section(QLatin1Char('='), 1));
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

QString TestOperationFaults::exportFile()
{
    const QString path = dir.filePath(QStringLiteral("own%1.json").arg(++files));
    f->files.next << path;
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    f->child<QPushButton>("exportConfig_btn")->click();
    if (!f->waitIdle() || !QFile::exists(path))
        return QString();
    return path;
}

void TestOperationFaults::clickImport(const QString &path)
{
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    f->child<QPushButton>("importConfig_btn")->click();
}

bool TestOperationFaults::failureSaid(int boxes)
{
    QDeadlineTimer bound(kSettle);
    while (!bound.hasExpired()) {
        if (f->boxes.seen.size() >= boxes && QApplication::activeModalWidget() == nullptr
            && KorvenaMainProbe::waitingWnd(f->window)->isHidden())
            return true;
        QTest::qWait(5);
    }
    qWarning("boxes: %s; busy window %s; footer %s; serial page %s", qPrintable(f->boxes.seen.join(" / ")),
             KorvenaMainProbe::waitingWnd(f->window)->isHidden() ? "hidden" : "shown", qPrintable(footer()),
             qPrintable(f->labelText("serialStatus_label")));
    return false;
}

void TestOperationFaults::failedImportThenAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("firstBox");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("again");   // the import pressed again at once, or not at all

    // The RK44-D4's import reads its LoRaWAN and device settings first.
    QTest::newRow("RK44-D4, again at once") << "RK44-D4"
                                            << "Attention: Read Lora Information failed. Nothing was imported."
                                            << "silent@get" << true;
    QTest::newRow("RK44-D4, not again") << "RK44-D4"
                                        << "Attention: Read Lora Information failed. Nothing was imported."
                                        << "silent@get" << false;
    // The RK44-P4's connection read its tabs: its import writes at once.
    QTest::newRow("RK44-P4, again at once") << "RK44-P4" << QString() << "silent@set" << true;
}

// The device stops answering during the import's first reads: one box says
// which read failed and that nothing was imported. The device answers
// again and the same file is imported at once: the import writes the file
// and says so, and the first attempt's reads say nothing more.
void TestOperationFaults::failedImportThenAgain()
{
    QFETCH(QString, model);
    QFETCH(QString, firstBox);
    QFETCH(QString, fault);
    QFETCH(bool, again);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    const QString path = exportFile();
    QVERIFY(!path.isEmpty());
    const QMap<QString, QByteArray> exported = d->settingsSnapshot();
    // A new connection has read nothing yet: the import reads first. The
    // device's settings then differ from the file's.
    QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    QVERIFY(d->settingsSnapshot() == exported);
    f->boxes.seen.clear();
    QVERIFY(d->addFault(fault));
    const int setsBefore = d->requestCount(SimFrame::Set);

    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    clickImport(path);
    QVERIFY(failureSaid(1));
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(" / ")));
    if (!firstBox.isEmpty())
        QCOMPARE(f->boxes.seen.first(), firstBox);
    QVERIFY2(f->boxes.seen.first().endsWith("Nothing was imported.")
                 || f->boxes.seen.first().contains("Nothing was written to the device"),
             qPrintable(f->boxes.seen.first()));
    QVERIFY(footer() != "Success");

    d->clearFaults();
    if (!again) {
        // What the first attempt left with the worker ends without a word.
        QVERIFY(f->waitIdle(kSettle));
        QVERIFY(f->sendMarker());
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY(footer() != "Success");
        QCOMPARE(d->requestCount(SimFrame::Set), setsBefore);
        return;
    }
    clickImport(path);
    QVERIFY(f->waitIdle(kSettle));
    QVERIFY(f->sendMarker());
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(footer(), QStringLiteral("Success"));
    QVERIFY(d->requestCount(SimFrame::Set) > setsBefore);
}

void TestOperationFaults::failedExportThenAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("again");

    QTest::newRow("RK44-D4, again at once") << "RK44-D4" << true;
    QTest::newRow("RK44-D4, not again") << "RK44-D4" << false;
}

// The same for the export: one box for the failed first attempt, nothing
// but the file and "Success" for the second.
void TestOperationFaults::failedExportThenAgain()
{
    QFETCH(QString, model);
    QFETCH(bool, again);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    QVERIFY(d->addFault(QStringLiteral("silent@get")));
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    const QString first = dir.filePath(QStringLiteral("first.json"));
    f->files.next << first;
    f->child<QPushButton>("exportConfig_btn")->click();
    QVERIFY(failureSaid(1));
    QCOMPARE(f->boxes.seen.size(), 1);
    QVERIFY2(f->boxes.seen.first().startsWith("Attention: Read ")
                 && f->boxes.seen.first().endsWith(" failed. Nothing was exported."),
             qPrintable(f->boxes.seen.first()));
    QVERIFY(footer() != "Success");
    QVERIFY(!QFile::exists(first));

    d->clearFaults();
    if (!again) {
        QVERIFY(f->waitIdle(kSettle));
        QVERIFY(f->sendMarker());
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY(footer() != "Success");
        QVERIFY(!QFile::exists(first));
        return;
    }
    const QString second = dir.filePath(QStringLiteral("second.json"));
    f->files.next << second;
    f->child<QPushButton>("exportConfig_btn")->click();
    QVERIFY(f->waitIdle(kSettle));
    QVERIFY(f->sendMarker());
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(footer(), QStringLiteral("Success"));
    QVERIFY(QFile::exists(second));
    QVERIFY(!QFile::exists(first));
}

void TestOperationFaults::failedSaveThenAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("open");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");   // the device setting the save writes

    QTest::newRow("RK5277 General") << "RK5277" << Steps{"click:general_btn", "set:dataPollInterval_lineEdit=61"}
                                    << "generalSave_btn" << "Attention: Set Data Polling Interval failed." << "";
    QTest::newRow("RK44-D4 settings") << "RK44-D4"
                                      << Steps{"click:deviceSetting_btn", "set:loraReportingInterval_lineedit=20"}
                                      << "deviceSettingSave_btn" << "Attention: Set Reporting Interval failed." << "";
    QTest::newRow("RK4442 LoRaWAN Basic") << "RK4442"
                                          << Steps{"click:lorawan_btn", "set:ApplicationPort_lineedit=42"}
                                          << "generalBasicSave_btn" << "Attention: Set Device EUI failed." << "";
}

// A save that a silent device failed, saved again at once once it answers:
// the first box stays the only one, and the footer says the second save's
// good end.
void TestOperationFaults::failedSaveThenAgain()
{
    QFETCH(QString, model);
    QFETCH(Steps, open);
    QFETCH(QString, save);
    QFETCH(QString, box);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    run(open);
    if (QTest::currentTestFailed())
        return;
    f->boxes.seen.clear();
    const QMap<QString, QByteArray> before = d->settingsSnapshot();
    QVERIFY(d->addFault(QStringLiteral("silent@set")));
    QTest::mouseClick(f->child<QPushButton>(qPrintable(save)), Qt::LeftButton);
    QVERIFY(failureSaid(1));
    QCOMPARE(f->boxes.seen, QStringList{box});
    QVERIFY(footer() != "Success");

    d->clearFaults();
    QTest::mouseClick(f->child<QPushButton>(qPrintable(save)), Qt::LeftButton);
    QVERIFY(f->waitIdle(kSettle));
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(footer(), QStringLiteral("Success"));
    QVERIFY(d->settingsSnapshot() != before);
}

void TestOperationFaults::pulledCableSaysTheOutcomeOnce_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("action");   // "import" or "export"
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");      // how the one box begins

    // The read's own failure says it, with the outcome.
    QTest::newRow("RK44-D4 import, at its first read")
        << "RK44-D4" << "import" << "vanish@get*1" << "Attention: Read Lora Information failed. Nothing was imported.";
    QTest::newRow("RK44-P4 import, at its first write")
        << "RK44-P4" << "import" << "vanish@set*1" << "Attention: Set Digital Output failed. Import stopped: ";
    // Cut between the requests of the import's reads.
    QTest::newRow("RK44-D4 import, at its second read")
        << "RK44-D4" << "import" << "vanish@get+8*1"
        << "Attention: The connection to the device was lost. Nothing was imported.";
    QTest::newRow("RK44-D4 export, at its first read")
        << "RK44-D4" << "export" << "vanish@get*1" << "Attention: Read Lora Information failed. Nothing was exported.";
}

// The cable pulled during an import or an export: the serial page says the
// device went away, and one box says what that meant for the operation.
void TestOperationFaults::pulledCableSaysTheOutcomeOnce()
{
    QFETCH(QString, model);
    QFETCH(QString, action);
    QFETCH(QString, fault);
    QFETCH(QString, box);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    QString path;
    if (action == "import") {
        path = exportFile();
        QVERIFY(!path.isEmpty());
        QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    }
    f->boxes.seen.clear();
    QVERIFY(d->addFault(fault));
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    if (action == "import") {
        clickImport(path);
    } else {
        f->files.next << dir.filePath(QStringLiteral("pulled.json"));
        f->child<QPushButton>("exportConfig_btn")->click();
    }
    QVERIFY(failureSaid(1));
    QVERIFY(f->waitIdle(kSettle));
    QTRY_COMPARE_WITH_TIMEOUT(f->labelText("serialStatus_label"),
                              QStringLiteral("The device is disconnected from the computer. Please reconnect."), kSettle);
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(" / ")));
    QVERIFY2(f->boxes.seen.first().startsWith(box), qPrintable(f->boxes.seen.first()));
    QVERIFY2(f->boxes.seen.first().contains(action == "import" ? "Nothing was imported" : "Nothing was exported")
                 || f->boxes.seen.first().contains("Import stopped"),
             qPrintable(f->boxes.seen.first()));
    QVERIFY(footer() != "Success");
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pulled.json"))));
}

QTEST_MAIN(TestOperationFaults)
#include "tst_operationfaults.moc"

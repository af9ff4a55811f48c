// Every described edit of the sensor Device Settings page, tried through the
// real window against the simulated sensors (over the NFC reader) and the
// cabled RK44-D4, its limits taken from the same descriptions the page's
// checks and the worker's encoders use (pages/sensor/core/sensorlimits.h):
// a number one step past the range the save takes is refused at Save with
// the edit marked and nothing written (the tag's parameters unchanged, or no
// request before a marker); every edit at its limit is saved, written and
// read back exactly from the device.

#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "pages/sensor/core/sensorlimits.h"
#include "pages/sensor/core/sensorsave.h"
#include "pages/sensor/sensorpage.h"
#include "link/nfcimage.h"
#include "link/timingpolicy.h"
#include "sim/nfcreaderdevice.h"
#include "sim/nfcsimport.h"
#include "sim/sensorimage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {

// The threshold rows in the order the save writes the one rule: the last
// shown row's bounds are the ones the sensor keeps.
const char *const kRuleOrder[] = {"Temp", "Soil", "Liquid", "Distance", "PAR", "Co2", "Conductivity", "Pressure",
                                  "Illumination"};

bool isBound(const QString &edit)
{
    return edit.endsWith(QLatin1String("Grater_lineedit")) || edit.endsWith(QLatin1String("Less_lineedit"));
}

} // namespace

class TestSensorLimitSweep : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyDescribedSensorEditAtAndPastItsLimit_data();
    void everyDescribedSensorEditAtAndPastItsLimit();

private:
    template <typename T>
    T *form(const QString &name) { return f->window->findChild<T *>(name); }
    bool shown(QWidget *w) { return w && w->isVisibleTo(f->window); }
    // Every calibration and threshold row the model offers, switched on as a
    // user would, so that their edits show.
    void showEveryRow();
    // What a save takes for the edits as they stand.
    SensorSave::PageState pageState();
    QList<QLineEdit *> shownNumberEdits();
    // The stem of the threshold row whose bounds the save writes.
    QString winningRow();

    WindowFixture *f = nullptr;
};

void TestSensorLimitSweep::init()
{
    f = new WindowFixture;
}

void TestSensorLimitSweep::cleanup()
{
    delete f;
    f = nullptr;
}

void TestSensorLimitSweep::showEveryRow()
{
    // The collection first: a calibration or threshold of a quantity not
    // collected is refused.
    const QList<QCheckBox *> boxes = f->window->findChildren<QCheckBox *>();
    for (const bool collection : {true, false}) {
        for (QCheckBox *box : boxes) {
            const QString name = box->objectName();
            const bool row = collection ? name.startsWith(QLatin1String("dataCollection"))
                                        : (name.startsWith(QLatin1String("calibrationSetting"))
                                           && !name.contains(QLatin1String("Abnormal")))
                                              || name.startsWith(QLatin1String("thresholdSetting"))
                                              || name == QLatin1String("loraAllowCalibration_cb");
            if (row && shown(box) && box->isEnabled() && !box->isChecked()) {
                box->click();
                QVERIFY(f->waitIdle());
            }
        }
    }
}

SensorSave::PageState TestSensorLimitSweep::pageState()
{
    return KorvenaMainProbe::sensorPage(f->window)->pageState();
}

QList<QLineEdit *> TestSensorLimitSweep::shownNumberEdits()
{
    QList<QLineEdit *> edits;
    for (const SensorLimits::Edit &e : SensorLimits::edits()) {
        auto *edit = form<QLineEdit>(QLatin1String(e.edit));
        if (shown(edit) && edit->isEnabled() && !SensorLimits::field(e).isText())
            edits.append(edit);
    }
    return edits;
}

QString TestSensorLimitSweep::winningRow()
{
    QString winner;
    for (const char *stem : kRuleOrder) {
        if (shown(form<QWidget>(QStringLiteral("thresholdSetting%1_frame").arg(QLatin1String(stem)))))
            winner = QLatin1String(stem);
    }
    return winner;
}

void TestSensorLimitSweep::everyDescribedSensorEditAtAndPastItsLimit_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nfc");
    // A soil sensor, the HB display sensor's calibration rows (its
    // temperature held by the Fahrenheit twin), the sensors whose threshold
    // and calibration the device holds narrower than the page, and the
    // RK44-D4.
    QTest::newRow("SV500-VF8") << "SV500-VF8" << true;
    QTest::newRow("HB400") << "HB400" << true;
    QTest::newRow("SV500-PAR") << "SV500-PAR" << true;
    QTest::newRow("SV500-WQN") << "SV500-WQN" << true;
    QTest::newRow("RK44-D4") << "RK44-D4" << false;
}

void TestSensorLimitSweep::everyDescribedSensorEditAtAndPastItsLimit()
{
    QFETCH(QString, model);
    QFETCH(bool, nfc);
    NfcSimPort *reader = nullptr;
    if (nfc) {
        reader = f->connectNfc(model);
        QVERIFY(reader);
    } else {
        QVERIFY(f->connectCabled(model));
    }
    auto *save = form<QPushButton>(QStringLiteral("deviceSettingSave_btn"));
    auto *write = form<QPushButton>(QStringLiteral("nfcWriteDevSetting_btn"));
    auto readAgain = [&] {
        QTest::mouseClick(form<QPushButton>(nfc ? QStringLiteral("nfcReadDevSetting_btn") : QStringLiteral("deviceSetting_btn")),
                          Qt::LeftButton);
        return f->waitIdle();
    };
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    if (nfc)
        QVERIFY(readAgain());
    showEveryRow();

    // Every edit at its limit first: the page then passes its checks, so a
    // refusal below is the one edit's.
    const SensorSave::PageState start = pageState();
    QMap<QLineEdit *, QString> atLimit;
    for (QLineEdit *edit : shownNumberEdits()) {
        const std::optional<SensorLimits::Range> range = SensorSave::limitOf(start, edit->objectName());
        QVERIFY2(range, qPrintable(edit->objectName()));
        const QString text = edit->objectName().endsWith(QLatin1String("Less_lineedit")) ? range->lowText : range->highText;
        edit->setText(text);
        QCOMPARE(edit->text(), text);   // the edit's length shows it whole
        atLimit.insert(edit, text);
    }
    QVERIFY2(!atLimit.isEmpty(), "no described edit shown");
    const SensorSave::Failure baseline = SensorSave::check(pageState());
    QVERIFY2(baseline.passed(), qPrintable(baseline.message));

    // One step past: refused, the edit marked, nothing written.
    QStringList problems;
    // What the program can write: the parameter block (the information
    // block ahead of it holds the sensor's clock and readings, which the
    // simulated sensor moves on by itself).
    const QByteArray paramsBefore = reader ? reader->device()->image().paramBlock() : QByteArray();
    for (auto it = atLimit.begin(); it != atLimit.end(); ++it) {
        QLineEdit *edit = it.key();
        const SensorLimits::Edit *e = SensorLimits::find(edit->objectName());
        const bool low = edit->objectName().endsWith(QLatin1String("Less_lineedit"));
        const std::optional<qint64> limit = SensorLimits::field(*e).units(it.value());
        QVERIFY(limit);
        const QString past = SensorLimits::text(*e, *limit + (low ? -1 : 1));
        edit->setText(past);
        f->requests.clear();
        f->boxes.seen.clear();
        QTest::mouseClick(save, Qt::LeftButton);
        if (nfc && shown(write)) {
            f->password.enter(QStringLiteral("123456"));
            QTest::mouseClick(write, Qt::LeftButton);
        }
        QVERIFY(f->sendMarker());
        const QString where = edit->objectName() + QStringLiteral(" \"") + past + QLatin1Char('"');
        if (f->requests.kinds() != QList<int>{ACCESS_NONE})
            problems << where + QStringLiteral(": sent");
        if (f->boxes.seen.isEmpty())
            problems << where + QStringLiteral(": no notice");
        if (!edit->styleSheet().contains(QLatin1String("225,0,0")))
            problems << where + QStringLiteral(": not marked (") + f->boxes.seen.join(QStringLiteral(" / ")) + QLatin1Char(')');
        if (reader && reader->device()->image().paramBlock() != paramsBefore)
            problems << where + QStringLiteral(": the tag's parameters changed");
        edit->setText(it.value());
    }

    // At the limits: saved, written, read back exactly. Of the threshold
    // bounds only the row that writes the rule is the sensor's.
    f->boxes.seen.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(f->waitIdle());
    if (nfc) {
        QVERIFY2(shown(write), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
        f->password.enter(QStringLiteral("123456"));
        QTest::mouseClick(write, Qt::LeftButton);
        QVERIFY(f->waitIdle());
    }
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    const QString winner = winningRow();
    for (QLineEdit *edit : atLimit.keys())
        edit->setText(QStringLiteral("-"));
    QVERIFY(readAgain());
    int compared = 0;
    for (auto it = atLimit.begin(); it != atLimit.end(); ++it) {
        const QString name = it.key()->objectName();
        if (isBound(name) && !name.startsWith(QStringLiteral("threshold") + winner))
            continue;
        ++compared;
        if (it.key()->text() != it.value())
            problems << name + QStringLiteral(": saved \"") + it.value() + QStringLiteral("\", reads back \"")
                            + it.key()->text() + QLatin1Char('"');
    }
    QStringList names;
    for (QLineEdit *edit : atLimit.keys())
        names << edit->objectName();
    qInfo("%s: %d edits past their limits, %d read back: %s", qPrintable(model), int(atLimit.size()), compared,
          qPrintable(names.join(QLatin1Char(' '))));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestSensorLimitSweep)
#include "tst_sensorlimitsweep.moc"

// Every described edit of the sensor Device Settings page, tried through the
// real window against the simulated sensors (over the NFC reader) and the
// cabled RK44-D4, its limits taken from the same descriptions the page's
// checks and the worker's encoders use (pages/sensor/core/sensorlimits.h):
// a number one step past the range the save takes is refused at Save with
// the edit marked and nothing written (the tag's parameters unchanged, or no
// request before a marker); every edit at its limit is saved, written and
// read back exactly from the device.
//
// Every number edit the sensor models show also takes a value in the form it
// shows, typed key by key and pasted: a whole number inside the save's
// range, and the same with ".5" and with ".0". Each entry either reads back
// from the tag (or the RK44-D4) as the value the edit showed after it, or is
// refused where the user sees it, naming what is actually wrong, with
// nothing written; typed and pasted come to the same. A last function names
// every editable edit of the page that no model's row reached.

#include "tests/support/shownforms.h"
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
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

namespace {

// The threshold rows in the order the save writes the one rule: the last
// shown row's bounds are the ones the sensor keeps.
const char *const kRuleOrder[] = {"Temp", "Soil", "Liquid", "Distance", "PAR", "Co2", "Conductivity", "Pressure",
                                  "Illumination"};

// A threshold row's collecting interval (0), continue time (1) or lock
// time (2); -1 for any other edit.
int timeOfRow(const QString &edit)
{
    const char *const suffixes[] = {"CollectInterval_lineedit", "ContinueTime_lineedit", "LockTime_lineedit"};
    for (int i = 0; i < 3; ++i) {
        if (edit.startsWith(QLatin1String("threshold")) && edit.endsWith(QLatin1String(suffixes[i])))
            return i;
    }
    return -1;
}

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
    void everySensorNumberInItsShownForm_data();
    void everySensorNumberInItsShownForm();
    void sensorPasswordChangeEntered_data();
    void sensorPasswordChangeEntered();
    // Last: the edits of the page no row above reached.
    void everyEditableSensorEditReached();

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

    // For a refusal naming a rule between a threshold row's times (the
    // continue time a multiple of the collecting interval; interval <=
    // continue <= lock), whether the row's texts break it; nothing for any
    // other refusal.
    std::optional<bool> rowTimesBroken(const QString &refusal, const QString &edit);
    // Connects the model and opens its settings, every row shown.
    bool openSettings(const QString &model, bool nfc, NfcSimPort **reader);
    bool readAgain(bool nfc);
    // Saves the page as the user does: Save, and over the reader the write
    // with the sensor's password. False when a step did not end.
    bool saveAndWrite(bool nfc);
    // The line edits of the settings form the user can type into now.
    QList<QLineEdit *> editableEdits();

    WindowFixture *f = nullptr;
    // Across the models: every edit the user could type into, and those the
    // shown forms reached.
    static QSet<QString> offered;
    static QSet<QString> reached;
};

QSet<QString> TestSensorLimitSweep::offered;
QSet<QString> TestSensorLimitSweep::reached;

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

// ---- Numbers in the form their edit shows ----

bool TestSensorLimitSweep::openSettings(const QString &model, bool nfc, NfcSimPort **reader)
{
    if (nfc) {
        *reader = f->connectNfc(model);
        if (!*reader)
            return false;
    } else if (!f->connectCabled(model)) {
        return false;
    }
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    if (!f->waitIdle() || (nfc && !readAgain(nfc)))
        return false;
    showEveryRow();
    return true;
}

bool TestSensorLimitSweep::readAgain(bool nfc)
{
    QTest::mouseClick(form<QPushButton>(nfc ? QStringLiteral("nfcReadDevSetting_btn") : QStringLiteral("deviceSetting_btn")),
                      Qt::LeftButton);
    return f->waitIdle();
}

bool TestSensorLimitSweep::saveAndWrite(bool nfc)
{
    QTest::mouseClick(form<QPushButton>(QStringLiteral("deviceSettingSave_btn")), Qt::LeftButton);
    if (!f->waitIdle())
        return false;
    auto *write = form<QPushButton>(QStringLiteral("nfcWriteDevSetting_btn"));
    if (nfc && f->boxes.seen.isEmpty() && shown(write)) {
        f->password.enter(QStringLiteral("123456"));
        QTest::mouseClick(write, Qt::LeftButton);
        if (!f->waitIdle())
            return false;
    }
    return true;
}

QList<QLineEdit *> TestSensorLimitSweep::editableEdits()
{
    QList<QLineEdit *> edits;
    const QList<QLineEdit *> all = f->child<QWidget>("deviceSetting_stackedWidgetPage")->findChildren<QLineEdit *>();
    for (QLineEdit *edit : all) {
        // The editor a combo box or a spin box keeps inside is its box's:
        // the abnormal values' spin boxes change with the mouse only.
        if (qobject_cast<QAbstractSpinBox *>(edit->parent()) || qobject_cast<QComboBox *>(edit->parent()))
            continue;
        if (shown(edit) && edit->isEnabled() && !edit->isReadOnly())
            edits.append(edit);
    }
    return edits;
}

std::optional<bool> TestSensorLimitSweep::rowTimesBroken(const QString &refusal, const QString &edit)
{
    const bool multiple = refusal.contains(QLatin1String("integer multiple of collecting interval"));
    const bool order = refusal.contains(QLatin1String("continue time <= lock time"));
    if ((!multiple && !order) || timeOfRow(edit) < 0)
        return std::nullopt;
    static const QRegularExpression suffix(QStringLiteral("(CollectInterval|ContinueTime|LockTime)_lineedit$"));
    const QString stem = QString(edit).remove(suffix);
    // The seconds each shows: its minutes exactly.
    auto seconds = [&](const char *part, bool *isShown) {
        QLineEdit *e = form<QLineEdit>(stem + QLatin1String(part));
        *isShown = shown(e);
        return e ? qRound64(e->text().toDouble() * 60) : 0;
    };
    bool intervalShown = false;
    bool other = false;
    const qint64 step = seconds("CollectInterval_lineedit", &intervalShown);
    const qint64 cont = seconds("ContinueTime_lineedit", &other);
    const qint64 lock = seconds("LockTime_lineedit", &other);
    if (multiple)
        return intervalShown && cont != 0 && (step <= 0 || cont % step != 0);
    return cont != 0 && lock != 0 && (cont > lock || (intervalShown && (step > cont || step > lock)));
}

void TestSensorLimitSweep::everySensorNumberInItsShownForm_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nfc");
    // Between them every row the sensor models show: each probe's
    // calibration and threshold, the CO2 probe's four calibrations and its
    // threshold, the HB sensors' (the HB407's TVOC and barometric among
    // them), the SV800 temperature probe, and the RK44-D4's own pair.
    for (const char *model : {"SV500-VF8", "SV500-WQN", "SV500-FJR", "SV500-PAR", "SV500-CO2", "SV500-TYW70",
                              "SV800-KD400", "SV500-BXH", "SV500-JJ", "HB400", "HB407"})
        QTest::newRow(model) << model << true;
    QTest::newRow("RK44-D4") << "RK44-D4" << false;
}

void TestSensorLimitSweep::everySensorNumberInItsShownForm()
{
    using namespace ShownForms;
    QFETCH(QString, model);
    QFETCH(bool, nfc);
    NfcSimPort *reader = nullptr;
    QVERIFY2(openSettings(model, nfc, &reader), qPrintable(model));
    for (QLineEdit *edit : editableEdits())
        offered.insert(edit->objectName());

    struct Trial {
        QLineEdit *edit;
        const SensorLimits::Edit *described;
        qint64 base[2];          // the whole number typed, and the one pasted
        Outcome outcome[2][3];   // by entry and form
    };
    // A whole number inside the save's range, with room for ".5" either
    // side, next to what the edit shows so that each save changes the
    // sensor (typed one off it, pasted the number shown); a threshold's
    // bounds a quarter in from their ends, the upper above the lower.
    const SensorSave::PageState start = pageState();
    QVector<Trial> trials;
    for (QLineEdit *edit : editableEdits()) {
        const SensorLimits::Edit *e = SensorLimits::find(edit->objectName());
        if (!e || SensorLimits::field(*e).isText())
            continue;
        const std::optional<SensorLimits::Range> range = SensorSave::limitOf(start, edit->objectName());
        QVERIFY2(range, qPrintable(edit->objectName()));
        const qint64 low = qint64(std::ceil(range->low)) + 1;
        const qint64 high = qint64(std::floor(range->high)) - 1;
        QVERIFY2(high - low >= 2, qPrintable(edit->objectName() + QStringLiteral(": no room inside its range")));
        auto inside = [&](qint64 v) { return qBound(low, v, high); };
        qint64 typed = 0;
        qint64 pasted = 0;
        if (edit->objectName().endsWith(QLatin1String("Less_lineedit"))) {
            typed = low + (high - low) / 4;
            pasted = typed + 1;
        } else if (edit->objectName().endsWith(QLatin1String("Grater_lineedit"))) {
            typed = high - (high - low) / 4;
            pasted = typed - 1;
        } else if (const int time = timeOfRow(edit->objectName()); time >= 0) {
            // A threshold row's times that hold between them as whole
            // numbers: the continue time a multiple of the collecting
            // interval, the lock time no shorter.
            static const qint64 kTimes[3][2] = {{2, 3}, {10, 21}, {20, 28}};
            typed = kTimes[time][0];
            pasted = kTimes[time][1];
            QVERIFY2(typed >= qint64(std::ceil(range->low)) && pasted + 1 <= range->high,
                     qPrintable(edit->objectName()));
        } else {
            bool ok = false;
            const qint64 shownValue = inside(qint64(std::floor(edit->text().toDouble(&ok))));
            pasted = ok ? shownValue : low;
            typed = pasted - 1 >= low ? pasted - 1 : pasted + 1;
        }
        trials.append({edit, e, {typed, pasted}, {}});
    }
    QVERIFY2(!trials.isEmpty(), qPrintable(model + QStringLiteral(": no number edit shown")));

    QStringList problems;
    auto named = [&model](const Trial &t) { return model + QLatin1Char(' ') + t.edit->objectName(); };
    auto sameValue = [](const SensorLimits::Edit &e, const QString &a, const QString &b) {
        const std::optional<qint64> x = SensorLimits::field(e).units(a);
        const std::optional<qint64> y = SensorLimits::field(e).units(b);
        return x && y && *x == *y;
    };
    const QString where = model;
    int saves = 0;
    for (int entry : {Typed, Pasted}) {
        for (int shape : {Whole, Half, Zero}) {
            QVector<int> pending;
            for (int i = 0; i < trials.size(); ++i)
                pending.append(i);
            QMap<int, QString> before;
            for (int attempt = 0; !pending.isEmpty() && attempt <= trials.size(); ++attempt) {
                QVector<int> entered;
                for (int i : pending) {
                    Trial &t = trials[i];
                    const QString text = withForm(t.base[entry], shape);
                    if (!before.contains(i))
                        before.insert(i, t.edit->text());
                    const QString refusal = ShownForms::enter(f->window, t.edit, Entry(entry), text, where, &problems);
                    if (refusal.isEmpty()) {
                        entered.append(i);
                        continue;
                    }
                    t.outcome[entry][shape] = {Outcome::RefusedAtEntry, refusal};
                    if (!ShownForms::namesTheField(refusal, t.edit))
                        problems << named(t) + QStringLiteral(": %1 \"%2\" refused at the edit without naming it: \"%3\"")
                                                   .arg(entryName(entry), text, refusal);
                    if (!namesTheFault(refusal, text, t.edit->maxLength()))
                        problems << named(t) + QStringLiteral(": %1 \"%2\" refused at the edit with \"%3\"")
                                                   .arg(entryName(entry), text, refusal);
                    t.edit->setText(before.value(i));
                }
                pending.clear();
                if (entered.isEmpty())
                    break;
                const QByteArray paramsBefore = reader ? reader->device()->image().paramBlock() : QByteArray();
                f->requests.clear();
                f->boxes.seen.clear();
                QVERIFY2(saveAndWrite(nfc), qPrintable(where + QStringLiteral(": the save did not end")));
                ++saves;
                if (!f->boxes.seen.isEmpty()) {
                    // Refused at Save: the edit the page marks, and nothing
                    // written.
                    const QString box = f->boxes.seen.join(QStringLiteral(" / "));
                    QVERIFY(f->sendMarker());
                    if (f->requests.kinds() != QList<int>{ACCESS_NONE})
                        problems << where + QStringLiteral(": refused at Save (%1), and sent").arg(box);
                    if (reader && reader->device()->image().paramBlock() != paramsBefore)
                        problems << where + QStringLiteral(": refused at Save (%1), the tag's parameters changed").arg(box);
                    // A rule between a row's times marks the times and the
                    // interval: the time is the one refused.
                    int refused = -1;
                    for (int i : entered) {
                        if (trials[i].edit->styleSheet().contains(QLatin1String("225,0,0"))
                            && (refused < 0 || timeOfRow(trials[i].edit->objectName()) > 0))
                            refused = i;
                    }
                    if (refused < 0) {
                        problems << where + QStringLiteral(": %1 entries refused at Save with no edit marked: %2")
                                                .arg(entryName(entry), box);
                        for (int i : entered)
                            trials[i].edit->setText(before.value(i));
                        break;
                    }
                    Trial &t = trials[refused];
                    const QString text = withForm(t.base[entry], shape);
                    t.outcome[entry][shape] = {Outcome::RefusedAtSave, box};
                    // Whichever edit of a rule between several the refusal is
                    // about, it names one of those it marks.
                    bool namesOne = false;
                    for (const Trial &o : trials) {
                        if (o.edit->styleSheet().contains(QLatin1String("225,0,0")))
                            namesOne = namesOne || ShownForms::namesTheField(box, o.edit);
                    }
                    if (!namesOne)
                        problems << named(t) + QStringLiteral(": %1 \"%2\" refused at Save naming no field: \"%3\"")
                                                   .arg(entryName(entry), text, box);
                    const std::optional<bool> rowRule = rowTimesBroken(box, t.edit->objectName());
                    if (rowRule ? !*rowRule : !namesTheFault(box, text, t.edit->maxLength()))
                        problems << named(t) + QStringLiteral(": %1 \"%2\" refused at Save with \"%3\"")
                                                   .arg(entryName(entry), text, box);
                    entered.removeOne(refused);
                    // A refused time goes to 0, which every interval and lock
                    // time takes, so that the row's other entries are judged
                    // on their own.
                    t.edit->setText(timeOfRow(t.edit->objectName()) > 0 ? QStringLiteral("0") : before.value(refused));
                    pending = entered;
                    continue;
                }
                // Saved: what each edit showed is what the sensor holds.
                if (f->requests.kinds().isEmpty())
                    problems << where + QStringLiteral(": %1 entries saved without a write").arg(entryName(entry));
                QMap<int, QString> showed;
                for (int i : entered) {
                    showed.insert(i, trials[i].edit->text());
                    trials[i].edit->setText(QStringLiteral("-"));
                }
                QVERIFY2(readAgain(nfc), qPrintable(where + QStringLiteral(": the read after the save did not end")));
                for (int i : entered) {
                    Trial &t = trials[i];
                    t.outcome[entry][shape] = {Outcome::Stored, showed.value(i)};
                    reached.insert(t.edit->objectName());
                    if (!sameValue(*t.described, showed.value(i), t.edit->text()))
                        problems << named(t) + QStringLiteral(": %1 \"%2\", the edit showed \"%3\", the sensor reads "
                                                              "back \"%4\"")
                                                   .arg(entryName(entry), withForm(t.base[entry], shape),
                                                        showed.value(i), t.edit->text());
                }
                // The read shows the rows the sensor holds: every row again.
                showEveryRow();
            }
        }
    }
    // Typed and pasted come to the same.
    for (const Trial &t : trials) {
        for (int shape : {Whole, Half, Zero}) {
            const Outcome &a = t.outcome[Typed][shape];
            const Outcome &b = t.outcome[Pasted][shape];
            if (a.kind == Outcome::None || b.kind == Outcome::None)
                problems << named(t) + QStringLiteral(": \"%1\" not tried").arg(withForm(t.base[Typed], shape));
            else if (a.kind == Outcome::RefusedAtEntry || a.kind == Outcome::RefusedAtSave
                     || b.kind == Outcome::RefusedAtEntry || b.kind == Outcome::RefusedAtSave)
                reached.insert(t.edit->objectName());
            if (!alike(a, b))
                problems << named(t) + QStringLiteral(": typed \"%1\" %2, pasted \"%3\" %4")
                                           .arg(withForm(t.base[Typed], shape), describe(a),
                                                withForm(t.base[Pasted], shape), describe(b));
        }
    }
    QStringList names;
    for (const Trial &t : trials)
        names << t.edit->objectName();
    qInfo("%s: %d number edits in their shown forms, %d saves: %s", qPrintable(model), int(trials.size()), saves,
          qPrintable(names.join(QLatin1Char(' '))));
    for (const QString &problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestSensorLimitSweep::sensorPasswordChangeEntered_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    // Six characters, the password's limit, and one more. Over the reader
    // the write asks for the old password in its own dialog; the RK44-D4's
    // page takes it in the old password's edit.
    for (const char *model : {"SV500-VF8", "RK44-D4"}) {
        const bool nfc = QByteArray(model) != "RK44-D4";
        for (int entry : {ShownForms::Typed, ShownForms::Pasted}) {
            const char *how = ShownForms::entryName(entry);
            QTest::addRow("%s, %s, at the limit", model, how) << model << nfc << entry << "a!B#c9" << true;
            QTest::addRow("%s, %s, one past it", model, how) << model << nfc << entry << "a!B#c97" << false;
        }
    }
}

void TestSensorLimitSweep::sensorPasswordChangeEntered()
{
    QFETCH(QString, model);
    QFETCH(bool, nfc);
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    NfcSimPort *reader = nullptr;
    CabledDevice *cabled = nullptr;
    if (nfc) {
        reader = f->connectNfc(model);
        QVERIFY(reader);
    } else {
        cabled = f->connectCabled(model);
        QVERIFY(cabled);
    }
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    if (nfc)
        QVERIFY(readAgain(nfc));
    form<QCheckBox>(QStringLiteral("channelChangePwd_cb"))->click();
    QStringList problems;
    QList<QLineEdit *> entered;
    for (const char *name : {"channelOldPwd_lineedit", "channelNewPwd_lineedit", "channelReNewPwd_lineedit"}) {
        auto *edit = form<QLineEdit>(QLatin1String(name));
        if (shown(edit) && edit->isEnabled() && !edit->isReadOnly()) {
            entered << edit;
            offered.insert(edit->objectName());
        }
    }
    QCOMPARE(entered.size(), nfc ? 2 : 3);
    for (QLineEdit *edit : entered) {
        const bool old = edit->objectName() == QLatin1String("channelOldPwd_lineedit");
        const QString value = old ? QStringLiteral("123456") : text;
        edit->setFocus();
        const QString refusal = ShownForms::enter(f->window, edit, ShownForms::Entry(entry), value, model, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        if (old || taken) {
            QVERIFY2(refusal.isEmpty(), qPrintable(edit->objectName() + QStringLiteral(": ") + refusal));
            QCOMPARE(edit->text(), value);
            continue;
        }
        // Refused where the user sees it, naming the length; the edit
        // holds no password the user did not mean.
        QVERIFY2(!refusal.isEmpty(), qPrintable(edit->objectName() + QStringLiteral(" holds ") + edit->text()));
        QVERIFY2(ShownForms::namesTheFault(refusal, value, edit->maxLength()), qPrintable(refusal));
        QVERIFY(edit->text() != value);
        reached.insert(edit->objectName());
    }
    if (!taken)
        return;
    f->boxes.seen.clear();
    QVERIFY(saveAndWrite(nfc));
    QVERIFY2(f->boxes.seen.filter(QStringLiteral("fail"), Qt::CaseInsensitive).isEmpty(),
             qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    // The sensor keeps the characters entered as its password, and the
    // window takes them for its next write.
    const QByteArray held = nfc ? reader->device()->image().password() : cabled->password();
    QCOMPARE(QString::fromLatin1(held), text);
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), text);
    for (QLineEdit *edit : entered)
        reached.insert(edit->objectName());
}

void TestSensorLimitSweep::everyEditableSensorEditReached()
{
    // Edits no model's row types numbers into, each with its reason.
    static const QHash<QString, const char *> excluded = {
        // The CO2, conductivity, pressure and illumination probes' threshold
        // rows show a collecting interval and no continue or lock time.
        {QStringLiteral("thresholdCo2ContinueTime_lineedit"), "its row shows no continue time"},
        {QStringLiteral("thresholdCo2LockTime_lineedit"), "its row shows no lock time"},
        {QStringLiteral("thresholdConductivityContinueTime_lineedit"), "its row shows no continue time"},
        {QStringLiteral("thresholdConductivityLockTime_lineedit"), "its row shows no lock time"},
        {QStringLiteral("thresholdIlluminationContinueTime_lineedit"), "its row shows no continue time"},
        {QStringLiteral("thresholdIlluminationLockTime_lineedit"), "its row shows no lock time"},
        {QStringLiteral("thresholdPressureContinueTime_lineedit"), "its row shows no continue time"},
        {QStringLiteral("thresholdPressureLockTime_lineedit"), "its row shows no lock time"},
    };
    QVERIFY2(!offered.isEmpty(), "the shown forms ran on no model");
    QStringList missed;
    for (const QString &name : std::as_const(offered)) {
        if (!reached.contains(name) && !excluded.contains(name))
            missed << name;
        // An exclusion for a row that no model shows holds only while none does.
        if (excluded.contains(name) && !reached.contains(name)
            && QByteArray(excluded.value(name)).startsWith("its row shows no"))
            missed << name + QStringLiteral(" (excluded as never shown, and shown)");
    }
    // Every described number edit is shown by some model: a row that no
    // model shows any more is named too.
    for (const SensorLimits::Edit &e : SensorLimits::edits()) {
        const QString name = QLatin1String(e.edit);
        if (!SensorLimits::field(e).isText() && !reached.contains(name) && !excluded.contains(name)
            && !missed.contains(name))
            missed << name + QStringLiteral(" (shown by no model)");
    }
    missed.sort();
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("no shown form reached: ") + missed.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestSensorLimitSweep)
#include "tst_sensorlimitsweep.moc"

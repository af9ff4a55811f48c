// Every typed field of the command editor, tried through the real window
// against the simulated controller, its limits taken from the table the
// editor and the command codec share (pages/commandeditor/core/editorfields.h):
// for each field the editor shows, a value one past its limit is refused at
// Save with a notice and nothing sent (shown by a marker request), and the
// fields at their limits are saved, written to the controller and read back
// exactly. Every number field the editor shows then takes its shown forms
// (a whole figure, the same with ".5" and with ".0", typed key by key and
// pasted, times in each of their units): the controller's command, read
// back through the window, holds what the field showed, or the save is
// refused naming the figure the device cannot hold, and nothing is sent.

#include "tests/support/shownforms.h"
#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "link/timingpolicy.h"
#include "pages/commandeditor/core/editorfields.h"
#include "pages/commandeditor/core/editorlists.h"
#include "pages/commandeditor/core/editorsave.h"
#include "pages/commands/commandspage.h"
#include "pages/commands/core/commandmap.h"
#include "ui_korvenaMain.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QtTest>
#include <QJsonDocument>

#include <cmath>
#include <optional>

using namespace EditorLists;
using EditorFields::Field;
using EditorFields::Form;

namespace {

// A condition page as the sweep sets it up: the condition, and the
// comparison (analog index, or Modbus code) where it has one.
struct Condition {
    int code;
    int comparison;
};

// The actions of a pass, in row order.
using Actions = QVector<int>;

// The high and low level times and the pulse counter: no output level shows
// their frames, so nothing can be typed there.
bool neverShown(const Field &field)
{
    return field.widget.startsWith(QLatin1String("highLevel")) || field.widget.startsWith(QLatin1String("lowLevel"))
           || field.form == Form::Counter;
}

// The milliseconds of a unit as its combo shows it.
qint64 unitFactor(const QString &unit)
{
    return unit == QLatin1String("ms") ? 1 : unit == QLatin1String("min") ? 60000 : 1000;
}

// The milliseconds a plain decimal figure in a unit of factor milliseconds
// stands for, counted exactly; nothing where they are not whole (or the text
// is no such figure).
std::optional<qint64> exactMilliseconds(const QString &figure, qint64 factor)
{
    static const QRegularExpression plain(QStringLiteral("^([0-9]+)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = plain.match(figure.trimmed());
    if (!m.hasMatch() || m.captured(1).size() + m.captured(2).size() > 12)
        return std::nullopt;
    const qint64 scaled = (m.captured(1) + m.captured(2)).toLongLong() * factor;
    qint64 power = 1;
    for (int i = 0; i < m.captured(2).size(); ++i)
        power *= 10;
    if (scaled % power != 0)
        return std::nullopt;
    return scaled / power;
}

} // namespace

class TestCommandSweep : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyEditorFieldAtAndPastItsLimit_data();
    void everyEditorFieldAtAndPastItsLimit();
    void everyFieldSwept();
    void everyNumberFieldInItsShownForms_data();
    void everyNumberFieldInItsShownForms();
    void everyNumberFieldTakesItsShownForms();

private:
    Ui_korvenaMain *ui() { return KorvenaMainProbe::ui(f->window); }
    CommandsPage *commands() { return KorvenaMainProbe::commandsPage(f->window); }
    void openRow(int row);
    bool setUp(const Condition &condition, const Actions &actions);
    // The typed fields the editor shows now.
    QVector<const Field *> shownFields();
    QString atLimit(const Field &field);
    QString pastLimit(const Field &field);
    QString textOf(const Field &field);
    void put(const Field &field, const QString &text);
    void sweep(const QString &where, QStringList *problems, int *tried);
    bool connectModel(const QString &model);
    // One pass of the shown forms over the fields a condition and its
    // actions show; the fields that took every form go into reached. False
    // where the device does not offer the condition.
    bool shownForms(const Condition &condition, const Actions &actions, const QString &where, QStringList *problems,
                    int *tried);

    WindowFixture *f = nullptr;
    QSet<QString> swept;  // over the models
    QSet<QString> reached;  // the fields every shown form reached, over the models
    float scaleLow = 4;
    float scaleHigh = 20;
};

void TestCommandSweep::init()
{
    f = new WindowFixture;
}

void TestCommandSweep::cleanup()
{
    delete f;
    f = nullptr;
}

void TestCommandSweep::openRow(int row)
{
    emit ui()->tableView->clicked(commands()->model()->index(row, 2));
}

bool TestCommandSweep::setUp(const Condition &condition, const Actions &actions)
{
    Ui_korvenaMain *u = ui();
    const int at = u->if_cbx->findData(condition.code);
    if (at < 0)
        return false;
    u->if_cbx->setCurrentIndex(at);
    if (condition.code == CONDITION_ANALOG1 || condition.code == CONDITION_ANALOG2)
        u->analogStatus_cbx->setCurrentIndex(condition.comparison);
    if (condition.code == CONDITION_MODBUS_CHANNEL) {
        if (u->mudbusChannelStatus_cbx->count() == 0)
            return false;
        // The first register channel: the one that offers thresholds.
        for (int i = 0; i < u->mudbusChannelStatus_cbx->count(); ++i) {
            u->mudbusChannelStatus_cbx->setCurrentIndex(i);
            if (u->mudbusStatus_cbx->findData(condition.comparison) >= 0)
                break;
        }
        const int comparison = u->mudbusStatus_cbx->findData(condition.comparison);
        if (comparison < 0)
            return false;
        u->mudbusStatus_cbx->setCurrentIndex(comparison);
    }
    for (QCheckBox *box : {u->setLockouTime_cb, u->setLockouTimeAnalog_cb, u->setLockouTimeMudbus_cb}) {
        if (box->isVisibleTo(f->window) && !box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    }
    QComboBox *rows[] = {u->then1_cbx, u->then2_cbx, u->then3_cbx};
    QToolButton *adds[] = {u->thenAdd1_btn, u->thenAdd2_btn};
    // Each action the device offers takes the next row; one it does not
    // offer is left out.
    int r = 0;
    for (int action : actions) {
        if (r > 0)
            adds[r - 1]->click();
        const int item = rows[r]->findData(action);
        if (item < 0) {
            // Drop the row again: an empty action row is no command part.
            if (r > 0)
                (r == 1 ? u->thenDel2_btn : u->thenDel3_btn)->click();
            continue;
        }
        rows[r]->setCurrentIndex(item);
        ++r;
    }
    return true;
}

QVector<const Field *> TestCommandSweep::shownFields()
{
    QVector<const Field *> shown;
    for (const Field &field : EditorFields::fields()) {
        auto *w = f->window->findChild<QWidget *>(field.widget);
        if (w && w->isVisibleTo(f->window) && w->isEnabled())
            shown.append(&field);
    }
    return shown;
}

// The largest value a user may give the field: a time the editor's day (in
// seconds), an analog threshold the scale's ends, a Modbus threshold the
// most its edit takes, a text the editor's length of characters the device
// carries.
QString TestCommandSweep::atLimit(const Field &field)
{
    switch (field.form) {
    case Form::Time:
        return QString::number(qint64(EditorFields::timeLimit(field, QStringLiteral("s"), 1000)));
    case Form::Counter:
        return QString(EditorFields::typedLength(field), QLatin1Char('9'));
    case Form::Threshold:
        if (field.widget.startsWith(QLatin1String("mudbus")))
            return field.widget.contains(QLatin1String("With1")) || field.widget.contains(QLatin1String("WithMa1"))
                       ? QStringLiteral("-9999")
                       : QStringLiteral("99999");
        return QString::number(double(field.widget == QLatin1String("withMa1_lineedit") ? scaleLow : scaleHigh));
    case Form::Text:
        return QString(EditorFields::typedLength(field) - 1, QLatin1Char('a')) + QLatin1Char('#');
    }
    return QString();
}

// One past it: a second past the day, a threshold past the scale or past
// what a float holds.
QString TestCommandSweep::pastLimit(const Field &field)
{
    switch (field.form) {
    case Form::Time:
        return QString::number(qint64(EditorFields::timeLimit(field, QStringLiteral("s"), 1000)) + 1);
    case Form::Counter:
        return QStringLiteral("4294967296");
    case Form::Threshold:
        if (field.widget.startsWith(QLatin1String("mudbus")))
            return QStringLiteral("1e39");
        return field.widget == QLatin1String("withMa1_lineedit") ? QString::number(double(scaleLow) - 0.5)
                                                                 : QString::number(double(scaleHigh) + 0.5);
    case Form::Text:
        return atLimit(field) + QLatin1Char('x');
    }
    return QString();
}

QString TestCommandSweep::textOf(const Field &field)
{
    QWidget *w = f->window->findChild<QWidget *>(field.widget);
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return text->toPlainText();
    return static_cast<QLineEdit *>(w)->text();
}

// Typed as a user types, into an emptied field, the time in seconds.
void TestCommandSweep::put(const Field &field, const QString &text)
{
    QWidget *w = f->window->findChild<QWidget *>(field.widget);
    if (!field.unit.isEmpty())
        f->window->findChild<QComboBox *>(field.unit)->setCurrentIndex(0);
    if (auto *edit = qobject_cast<QTextEdit *>(w)) {
        edit->clear();
        edit->setFocus();
    } else {
        static_cast<QLineEdit *>(w)->clear();
    }
    typeText(w, text);
}

void TestCommandSweep::sweep(const QString &where, QStringList *problems, int *tried)
{
    Ui_korvenaMain *u = ui();
    const QVector<const Field *> shown = shownFields();
    if (shown.isEmpty())
        return;
    QMap<const Field *, QString> set;
    for (const Field *field : shown) {
        const QString at = atLimit(*field);
        put(*field, at);
        if (textOf(*field) != at)
            problems->append(where + QStringLiteral(" ") + field->widget + QStringLiteral(": typed \"") + at
                             + QStringLiteral("\", shows \"") + textOf(*field) + QLatin1Char('"'));
        set.insert(field, at);
    }
    // One past the limit, each field alone.
    for (const Field *field : shown) {
        const QString past = pastLimit(*field);
        put(*field, past);
        ++*tried;
        if (textOf(*field) != past) {
            // The edit took no more than the limit, as it does for a paste:
            // that is the refusal.
            if (textOf(*field) != set.value(field))
                problems->append(where + QStringLiteral(" ") + field->widget + QStringLiteral(" holds \"")
                                 + textOf(*field) + QStringLiteral("\" after \"") + past + QLatin1Char('"'));
            put(*field, set.value(field));
            continue;
        }
        const QVariantList before = commands()->commands();
        f->requests.clear();
        f->boxes.seen.clear();
        QTest::mouseClick(u->settingEditSave_btn, Qt::LeftButton);
        if (!f->sendMarker()) {
            problems->append(where + QStringLiteral(" ") + field->widget + QStringLiteral(": the save did not end"));
            return;
        }
        if (f->requests.kinds() != QList<int>{ACCESS_NONE} || commands()->commands() != before
            || u->stackedWidget->currentIndex() != 7)
            problems->append(where + QStringLiteral(" ") + field->widget + QStringLiteral(" \"") + past
                             + QStringLiteral("\": taken"));
        else if (f->boxes.seen.isEmpty())
            problems->append(where + QStringLiteral(" ") + field->widget + QStringLiteral(": no notice"));
        put(*field, set.value(field));
    }
    // At the limits: saved, written and read back.
    f->boxes.seen.clear();
    QTest::mouseClick(u->settingEditSave_btn, Qt::LeftButton);
    if (!f->boxes.seen.isEmpty() || u->stackedWidget->currentIndex() != 6) {
        problems->append(where + QStringLiteral(": the save at the limits: ") + f->boxes.seen.join(QStringLiteral(" / ")));
        return;
    }
    f->requests.clear();
    QTest::mouseClick(u->saveToDevice_btn, Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QTest::mouseClick(u->readFromDevice_btn, Qt::LeftButton);
    QVERIFY(f->waitIdle());
    const bool failed = std::any_of(f->boxes.seen.cbegin(), f->boxes.seen.cend(),
                                    [](const QString &box) { return !box.contains(QLatin1String("Success")); });
    if (f->requests.kinds() != QList<int>{ACCESS_WRITE_COMMANDS, ACCESS_READ_COMMANDS} || failed) {
        problems->append(where + QStringLiteral(": the write at the limits: ") + f->boxes.seen.join(QStringLiteral(" / ")));
        return;
    }
    openRow(0);
    const QVariantMap read = commands()->commands().value(0).toMap();
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        ++*tried;
        const Field &field = *it.key();
        if (!f->window->findChild<QWidget *>(field.widget)->isVisibleTo(f->window)) {
            // The controller keeps the actions as a mask: read back, they
            // fill the rows in its own order (outputs first), and a value
            // typed in one row may stand in another. The command as read
            // holds it.
            const QString stored = field.form == Form::Time ? QString::number(it.value().toLongLong() * 1000) : it.value();
            bool held = false;
            for (const QVariant &part : read)
                held = held || Commands::timeText(part.toMap().value(QLatin1String(field.key))) == stored
                       || part.toMap().value(QLatin1String(field.key)).toString() == stored;
            if (!held)
                problems->append(where + QStringLiteral(" ") + field.widget + QStringLiteral(": saved \"") + it.value()
                                 + QStringLiteral("\", not read back"));
            continue;
        }
        const QString shownUnit =
            field.unit.isEmpty() ? QString() : f->window->findChild<QComboBox *>(field.unit)->currentText();
        // A threshold reads back as the device's float, with its decimals.
        const bool same = field.form == Form::Threshold ? textOf(field).toDouble() == it.value().toDouble()
                                                        : textOf(field) == it.value();
        if (!same || (!field.unit.isEmpty() && shownUnit != QLatin1String("s")))
            problems->append(where + QStringLiteral(" ") + field.widget + QStringLiteral(": saved \"") + it.value()
                             + QStringLiteral(" s\", reads back \"") + textOf(field) + QLatin1Char(' ') + shownUnit
                             + QLatin1Char('"') + QString::fromUtf8(QJsonDocument::fromVariant(read).toJson(QJsonDocument::Compact)));
    }
}

void TestCommandSweep::everyEditorFieldAtAndPastItsLimit_data()
{
    QTest::addColumn<QString>("model");
    // The three condition families: digital inputs with two outputs and
    // messages, analog inputs, Modbus channels.
    for (const char *model : {"RK4742", "RK5777", "RK5587"})
        QTest::newRow(model) << model;
}

void TestCommandSweep::everyEditorFieldAtAndPastItsLimit()
{
    QFETCH(QString, model);
    SimIdentity id;
    id.partNumber = "EU868-E000-0000";  // SMS, USSD and data: both message actions
    CabledDevice *device = f->sim->addCabledDevice(model, id);
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, QStringLiteral("123456")));
    ui()->setting_btn->click();
    QVERIFY(f->waitIdle());
    const DeviceProfile &profile = KorvenaMainProbe::profile(f->window);
    scaleLow = profile.analogLow1.toFloat();
    scaleHigh = profile.analogHigh1.toFloat();
    if (scaleLow == 0 && scaleHigh == 0) {
        scaleLow = 4;
        scaleHigh = 20;
    }

    // Every condition page with typed fields, and the action rows turned so
    // that each row shows each kind of action once.
    const QVector<Condition> conditions{
        {CONDITION_DIGITAL_INPUT1, 0}, {CONDITION_MESSAGE_RECEIVED, 0}, {CONDITION_ANALOG1, ANALOG_ABOVE},
        {CONDITION_ANALOG1, ANALOG_WITHIN}, {CONDITION_MODBUS_CHANNEL, CHANNEL_ABOVE},
        {CONDITION_MODBUS_CHANNEL, CHANNEL_WITHIN},
    };
    const QVector<Actions> turns{
        {ACTION_OUTPUT1, ACTION_OUTPUT2, ACTION_SEND_CUSTOM_MESSAGE},
        {ACTION_SEND_CUSTOM_MESSAGE, ACTION_OUTPUT1, ACTION_OUTPUT2},
        {ACTION_OUTPUT2, ACTION_SEND_CUSTOM_MESSAGE, ACTION_OUTPUT1},
        {ACTION_OUTPUT1, ACTION_SEND_CUSTOM_MESSAGE},
    };
    QStringList problems;
    QSet<QString> covered;
    int tried = 0;
    for (const Condition &condition : conditions) {
        for (int turn = 0; turn < turns.size(); ++turn) {
            // An empty row each time, as Delete leaves it.
            commands()->replaceCommand(0, QVariantMap{{QStringLiteral("saveToDev"), true}});
            openRow(0);
            QCOMPARE(ui()->stackedWidget->currentIndex(), 7);
            if (!setUp(condition, turns.at(turn)))
                break;
            for (const Field *field : shownFields())
                covered.insert(field->widget);
            sweep(QStringLiteral("%1 condition %2/%3 actions %4")
                      .arg(model)
                      .arg(condition.code)
                      .arg(condition.comparison)
                      .arg(turn),
                  &problems, &tried);
        }
    }
    swept += covered;
    QVERIFY2(tried > 0, "no typed field shown");
    qInfo("%s: %d limits tried over %d fields: %s", qPrintable(model), tried, covered.size(),
          qPrintable(QStringList(covered.values()).join(QLatin1Char(' '))));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestCommandSweep::everyFieldSwept()
{
    // The editor never shows the high and low level times and the counter
    // (no output level shows their frames): nothing can be typed there.
    QStringList missed;
    for (const Field &field : EditorFields::fields()) {
        if (!neverShown(field) && !swept.contains(field.widget))
            missed << field.widget;
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QLatin1Char(' '))));
}

bool TestCommandSweep::connectModel(const QString &model)
{
    SimIdentity id;
    id.partNumber = "EU868-E000-0000";  // SMS, USSD and data: both message actions
    CabledDevice *device = f->sim->addCabledDevice(model, id);
    if (!device || !f->connectCabled(device, QStringLiteral("123456")))
        return false;
    ui()->setting_btn->click();
    if (!f->waitIdle())
        return false;
    const DeviceProfile &profile = KorvenaMainProbe::profile(f->window);
    scaleLow = profile.analogLow1.toFloat();
    scaleHigh = profile.analogHigh1.toFloat();
    if (scaleLow == 0 && scaleHigh == 0) {
        scaleLow = 4;
        scaleHigh = 20;
    }
    return true;
}

bool TestCommandSweep::shownForms(const Condition &condition, const Actions &actions, const QString &where,
                                  QStringList *problems, int *tried)
{
    using ShownForms::Entry;
    using ShownForms::Outcome;
    using ShownForms::Typed;
    using ShownForms::Pasted;
    using ShownForms::Whole;
    using ShownForms::Half;
    using ShownForms::Zero;
    using ShownForms::alike;
    using ShownForms::describe;
    using ShownForms::enter;
    using ShownForms::entryName;
    using ShownForms::namesTheFault;
    using ShownForms::withForm;
    Ui_korvenaMain *u = ui();
    QComboBox *rows[] = {u->then1_cbx, u->then2_cbx, u->then3_cbx};
    auto lineEdit = [this](const Field &field) { return f->window->findChild<QLineEdit *>(field.widget); };
    auto unitCombo = [this](const Field &field) {
        return field.unit.isEmpty() ? nullptr : f->window->findChild<QComboBox *>(field.unit);
    };
    // The action row a field belongs to (1 to 3), or 0 for the condition's.
    auto actionRow = [](const Field &field) {
        static const QRegularExpression row(QStringLiteral("^(?:delayTimeSec|highLevelSec|durationSec|lowLevelSec|"
                                                           "durationWaveform)([1-3])_"));
        const QRegularExpressionMatch m = row.match(field.widget);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    // From an empty row each time, as Delete leaves it, so that every entry
    // is the user's and the action rows stand where they were set.
    auto setUpAgain = [&] {
        commands()->replaceCommand(0, QVariantMap{{QStringLiteral("saveToDev"), true}});
        openRow(0);
        return u->stackedWidget->currentIndex() == 7 && setUp(condition, actions);
    };
    if (!setUpAgain())
        return false;

    struct Trial {
        const Field *field;
        qint64 base[2];           // the whole figure typed, and the one pasted
        int firstUnit;            // a time's unit (its combo's index) in the first form of the first pass
        Outcome outcome[3][2][3]; // by pass, entry and form
    };
    // Each field its own figures, so that a refusal names one entry only,
    // and typed and pasted apart, so that every save changes the device.
    // A time takes each of its units once over the three forms of a pass,
    // and each form in every unit over three passes. A threshold lies
    // inside the analog scale (a range's lower end below its upper).
    QVector<Trial> trials;
    const qint64 low = qint64(std::ceil(double(scaleLow)));
    const qint64 high = qint64(std::floor(double(scaleHigh)));
    int times = 0;
    bool analog = false;
    for (const Field *field : shownFields()) {
        Trial t{field, {0, 0}, 0, {}};
        const QString &w = field->widget;
        switch (field->form) {
        case Form::Text:
            continue;
        case Form::Time:
            t.base[Typed] = 2 + times;
            t.base[Pasted] = 12 + times;
            t.firstUnit = times % 3;
            ++times;
            break;
        case Form::Counter:
            t.base[Typed] = 3;
            t.base[Pasted] = 13;
            break;
        case Form::Threshold:
            if (w.startsWith(QLatin1String("mudbus"))) {
                // Within the edit's five characters, decimals and all.
                const qint64 b = w.contains(QLatin1String("WithMa1"))   ? 10
                                 : w.contains(QLatin1String("WithMa2")) ? 500
                                                                        : 100;
                t.base[Typed] = b;
                t.base[Pasted] = b + 10;
            } else if (w == QLatin1String("withMa2_lineedit")) {
                analog = true;
                t.base[Typed] = high - 3;
                t.base[Pasted] = high - 2;
            } else {
                analog = true;
                t.base[Typed] = low + 1;
                t.base[Pasted] = low + 2;
            }
            break;
        }
        trials.append(t);
    }
    if (trials.isEmpty())
        return true;
    if (analog && high - low < 6) {
        problems->append(where + QStringLiteral(": an analog scale of %1 to %2 leaves no room for the thresholds")
                                     .arg(double(scaleLow))
                                     .arg(double(scaleHigh)));
        return true;
    }
    auto named = [&where](const Trial &t) { return where + QLatin1Char(' ') + t.field->widget; };
    const char *const formNames[] = {"whole", "with .5", "with .0"};
    int pass = 0;
    const int passes = times > 0 ? 3 : 1;
    auto unitIndex = [&pass](const Trial &t, int form) { return (t.firstUnit + form + pass) % 3; };
    auto unitOf = [&](const Trial &t, int form) {
        QComboBox *combo = unitCombo(*t.field);
        return combo ? combo->itemText(unitIndex(t, form)) : QString();
    };

    // Forms outside, entries inside: each save stores other figures than
    // the one before.
    for (pass = 0; pass < passes; ++pass) {
        for (int form : {Whole, Half, Zero}) {
            for (int e : {Typed, Pasted}) {
                const QString group = where
                    + QStringLiteral(" pass %1 %2 %3").arg(pass).arg(entryName(e), QLatin1String(formNames[form]));
                if (!setUpAgain()) {
                    problems->append(group + QStringLiteral(": the condition is no longer offered"));
                    return true;
                }
                // The message texts the actions hold: not what this sweep tries.
                for (const Field *field : shownFields()) {
                    if (field->form == Form::Text)
                        put(*field, QStringLiteral("Alarm"));
                }
                // What each edit showed after its entry, and the action each
                // action row held then.
                QMap<int, QString> shown;
                QMap<int, QString> unitShown;
                QSet<int> entered;
                int rowAction[4] = {0, rows[0]->currentData().toInt(), rows[1]->currentData().toInt(),
                                    rows[2]->currentData().toInt()};
                for (int i = 0; i < trials.size(); ++i) {
                    Trial &t = trials[i];
                    QLineEdit *edit = lineEdit(*t.field);
                    if (!edit || !edit->isVisibleTo(f->window) || !edit->isEnabled()) {
                        problems->append(named(t) + QStringLiteral(": not shown again"));
                        continue;
                    }
                    if (QComboBox *combo = unitCombo(*t.field))
                        combo->setCurrentIndex(unitIndex(t, form));
                    const QString text = withForm(t.base[e], form);
                    const QString refusal = enter(f->window, edit, Entry(e), text, group, problems);
                    if (refusal.isEmpty()) {
                        entered.insert(i);
                    } else {
                        ++*tried;
                        t.outcome[pass][e][form] = {Outcome::RefusedAtEntry, refusal};
                        if (!ShownForms::namesTheField(refusal, edit))
                            problems->append(named(t) + QStringLiteral(": %1 \"%2\" refused at the edit without naming it: \"%3\"")
                                                            .arg(entryName(e), text, refusal));
                        if (!namesTheFault(refusal, text, edit->maxLength()))
                            problems->append(named(t) + QStringLiteral(": %1 \"%2\" refused at the edit with \"%3\"")
                                                            .arg(entryName(e), text, refusal));
                        // The user corrects it to the whole figure.
                        edit->setText(withForm(t.base[e], Whole));
                    }
                    shown.insert(i, edit->text());
                    unitShown.insert(i, unitOf(t, form));
                }
                // Save, until the editor takes what is left: each refusal names
                // the entry it refuses, and nothing reaches the list or the
                // controller; the user then corrects that entry.
                bool saved = false;
                for (int attempt = 0; attempt <= trials.size(); ++attempt) {
                    const QVariantList before = commands()->commands();
                    f->requests.clear();
                    f->boxes.seen.clear();
                    QTest::mouseClick(u->settingEditSave_btn, Qt::LeftButton);
                    if (!f->sendMarker()) {
                        problems->append(group + QStringLiteral(": the save did not end"));
                        return true;
                    }
                    if (f->boxes.seen.isEmpty()) {
                        saved = u->stackedWidget->currentIndex() == 6;
                        if (!saved)
                            problems->append(group + QStringLiteral(": Save said nothing and left the editor open"));
                        break;
                    }
                    const QString box = f->boxes.seen.join(QStringLiteral(" / "));
                    if (f->requests.kinds() != QList<int>{ACCESS_NONE} || commands()->commands() != before
                        || u->stackedWidget->currentIndex() != 7)
                        problems->append(group + QStringLiteral(": refused (%1), and taken").arg(box));
                    int refused = -1;
                    for (int i : entered) {
                        const Trial &t = trials.at(i);
                        const QString text = withForm(t.base[e], form);
                        QLineEdit *edit = lineEdit(*t.field);
                        const bool names = t.field->form == Form::Time
                            ? box.contains(QLatin1Char(' ') + text + QLatin1Char(' ') + unitOf(t, form))
                            : edit->styleSheet().contains(QLatin1String("225,0,0"))
                                  && namesTheFault(box, text, edit->maxLength());
                        if (names) {
                            refused = i;
                            break;
                        }
                    }
                    if (refused < 0) {
                        problems->append(group + QStringLiteral(": Save refused with \"%1\", naming none of the entries")
                                                     .arg(box));
                        QTest::mouseClick(u->settingEditCancel_btn, Qt::LeftButton);
                        break;
                    }
                    Trial &t = trials[refused];
                    QLineEdit *edit = lineEdit(*t.field);
                    ++*tried;
                    t.outcome[pass][e][form] = {Outcome::RefusedAtSave, box};
                    if (t.field->form == Form::Time && !box.contains(QLatin1String("whole milliseconds")))
                        problems->append(named(t) + QStringLiteral(": %1 \"%2\" %3 refused at Save with \"%4\"")
                                                        .arg(entryName(e), withForm(t.base[e], form), unitOf(t, form),
                                                             box));
                    if (!edit->styleSheet().contains(QLatin1String("225,0,0")))
                        problems->append(named(t) + QStringLiteral(": refused at Save, the field not marked"));
                    if (!ShownForms::namesTheField(box, edit))
                        problems->append(named(t) + QStringLiteral(": refused at Save naming no field: \"%1\"").arg(box));
                    entered.remove(refused);
                    edit->setText(withForm(t.base[e], Whole));
                    shown.insert(refused, edit->text());
                }
                if (!saved)
                    continue;
                // What a save took is what the field showed, in its unit: a
                // figure the device keeps (whole milliseconds) was to be taken,
                // one it cannot was to be refused.
                for (int i = 0; i < trials.size(); ++i) {
                    const Trial &t = trials.at(i);
                    // The device holds a threshold as a float: each of these
                    // figures exactly.
                    if (t.field->form == Form::Threshold && t.outcome[pass][e][form].kind != Outcome::None)
                        problems->append(named(t) + QStringLiteral(": %1 \"%2\" %3")
                                                        .arg(entryName(e), withForm(t.base[e], form),
                                                             describe(t.outcome[pass][e][form])));
                    if (t.field->form != Form::Time)
                        continue;
                    const QString text = withForm(t.base[e], form);
                    const bool whole = bool(exactMilliseconds(text, unitFactor(unitOf(t, form))));
                    const Outcome::Kind kind = t.outcome[pass][e][form].kind;
                    if (whole && kind != Outcome::None)
                        problems->append(named(t) + QStringLiteral(": %1 \"%2\" %3, whole milliseconds, %4")
                                                        .arg(entryName(e), text, unitOf(t, form),
                                                             describe(t.outcome[pass][e][form])));
                    if (!whole && kind == Outcome::None)
                        problems->append(named(t) + QStringLiteral(": %1 \"%2\" %3 taken, not whole milliseconds")
                                                        .arg(entryName(e), text, unitOf(t, form)));
                }
                // Written to the controller and read back through the window.
                f->requests.clear();
                f->boxes.seen.clear();
                QTest::mouseClick(u->saveToDevice_btn, Qt::LeftButton);
                if (!f->waitIdle())
                    problems->append(group + QStringLiteral(": the write did not end"));
                QTest::mouseClick(u->readFromDevice_btn, Qt::LeftButton);
                if (!f->waitIdle())
                    problems->append(group + QStringLiteral(": the read did not end"));
                const bool failed = std::any_of(f->boxes.seen.cbegin(), f->boxes.seen.cend(), [](const QString &box) {
                    return !box.contains(QLatin1String("Success"));
                });
                if (f->requests.kinds() != QList<int>{ACCESS_WRITE_COMMANDS, ACCESS_READ_COMMANDS} || failed) {
                    problems->append(group + QStringLiteral(": the write: ")
                                     + f->boxes.seen.join(QStringLiteral(" / ")));
                    continue;
                }
                openRow(0);
                for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
                    Trial &t = trials[it.key()];
                    // The controller keeps the actions as a mask and fills the
                    // rows in its own order: a row's figure is read back in the
                    // row that holds its action now.
                    const Field *back = t.field;
                    if (const int row = actionRow(*t.field)) {
                        back = nullptr;
                        for (int r = 1; r <= 3 && !back; ++r) {
                            if (rows[r - 1]->isVisibleTo(f->window)
                                && rows[r - 1]->currentData().toInt() == rowAction[row])
                                back = EditorFields::find(
                                    QString(t.field->widget).replace(QString::number(row), QString::number(r)));
                        }
                    }
                    QLineEdit *edit = back ? lineEdit(*back) : nullptr;
                    if (!edit || !edit->isVisibleTo(f->window)) {
                        problems->append(named(t) + QStringLiteral(": its action is not read back"));
                        continue;
                    }
                    const QString read = edit->text();
                    bool same = false;
                    QString readUnit;
                    if (t.field->form == Form::Time) {
                        readUnit = unitCombo(*back)->currentText();
                        const std::optional<qint64> was =
                            exactMilliseconds(it.value(), unitFactor(unitShown.value(it.key())));
                        const std::optional<qint64> is = exactMilliseconds(read, unitFactor(readUnit));
                        same = was && is && *was == *is;
                    } else if (t.field->form == Form::Threshold) {
                        bool ok = false;
                        same = float(read.toDouble(&ok)) == float(it.value().toDouble()) && ok;
                    } else {
                        same = read.toLongLong() == it.value().toLongLong();
                    }
                    if (!same)
                        problems->append(named(t) + QStringLiteral(": %1 \"%2\", the field showed \"%3 %4\", the "
                                                                   "controller reads back \"%5 %6\"")
                                                        .arg(entryName(e), withForm(t.base[e], form), it.value(),
                                                             unitShown.value(it.key()), read, readUnit));
                    if (entered.contains(it.key())) {
                        ++*tried;
                        t.outcome[pass][e][form] = {Outcome::Stored, it.value()};
                    }
                }
            }
        }
    }
    // Typed and pasted come to the same: both stored, or refused alike
    // (the refusal naming each its own figure).
    for (const Trial &t : trials) {
        bool everyForm = true;
        for (pass = 0; pass < passes; ++pass) {
            for (int form : {Whole, Half, Zero}) {
                Outcome a = t.outcome[pass][Typed][form];
                Outcome b = t.outcome[pass][Pasted][form];
                everyForm = everyForm && a.kind != Outcome::None && b.kind != Outcome::None;
                const QString figure = QStringLiteral(" # ");
                a.text.replace(QLatin1Char(' ') + withForm(t.base[Typed], form) + QLatin1Char(' '), figure);
                b.text.replace(QLatin1Char(' ') + withForm(t.base[Pasted], form) + QLatin1Char(' '), figure);
                if (!alike(a, b))
                    problems->append(named(t) + QStringLiteral(": %1 typed \"%2\" %3, pasted \"%4\" %5")
                                                    .arg(unitOf(t, form), withForm(t.base[Typed], form),
                                                         describe(t.outcome[pass][Typed][form]),
                                                         withForm(t.base[Pasted], form),
                                                         describe(t.outcome[pass][Pasted][form])));
            }
        }
        if (everyForm)
            reached.insert(t.field->widget);
    }
    return true;
}

void TestCommandSweep::everyNumberFieldInItsShownForms_data()
{
    QTest::addColumn<QString>("model");
    // The three condition families, as above.
    for (const char *model : {"RK4742", "RK5777", "RK5587"})
        QTest::newRow(model) << model;
}

void TestCommandSweep::everyNumberFieldInItsShownForms()
{
    QFETCH(QString, model);
    QVERIFY(connectModel(model));
    // Each condition page with its number fields, its actions' outputs in
    // the first two rows; once, the outputs in the last two rows.
    const QVector<Condition> conditions{
        {CONDITION_DIGITAL_INPUT1, 0},          {CONDITION_ANALOG1, ANALOG_ABOVE},
        {CONDITION_ANALOG1, ANALOG_WITHIN},     {CONDITION_MODBUS_CHANNEL, CHANNEL_ABOVE},
        {CONDITION_MODBUS_CHANNEL, CHANNEL_WITHIN},
    };
    const Actions turns[] = {{ACTION_OUTPUT1, ACTION_OUTPUT2, ACTION_SEND_CUSTOM_MESSAGE},
                             {ACTION_SEND_CUSTOM_MESSAGE, ACTION_OUTPUT1, ACTION_OUTPUT2}};
    QStringList problems;
    int tried = 0;
    bool lastRows = false;
    for (const Condition &condition : conditions) {
        for (int turn = 0; turn < 2; ++turn) {
            if (turn == 1 && lastRows)
                continue;
            const QString where = QStringLiteral("%1 condition %2/%3 outputs %4")
                                      .arg(model)
                                      .arg(condition.code)
                                      .arg(condition.comparison)
                                      .arg(turn == 0 ? QStringLiteral("first") : QStringLiteral("last"));
            if (!shownForms(condition, turns[turn], where, &problems, &tried))
                break;
            lastRows = lastRows || turn == 1;
        }
    }
    QVERIFY2(tried > 0, "no number field shown");
    qInfo("%s: %d shown forms tried", qPrintable(model), tried);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestCommandSweep::everyNumberFieldTakesItsShownForms()
{
    // Left out, each for its reason:
    // - the high and low level times and the pulse counter: the editor never
    //   shows them (no output level shows their frames);
    // - the message texts: no figure, their limits are swept above;
    // - the "time is" clock (a time edit of hours and minutes): its own
    //   sections, no figure with decimals.
    // The command list itself holds nothing to type in: its rows are opened
    // and deleted by their pictures.
    QStringList missed;
    for (const Field &field : EditorFields::fields()) {
        if (!neverShown(field) && field.form != Form::Text && !reached.contains(field.widget))
            missed << field.widget;
    }
    // A line edit of the editor outside the fields table is no field the
    // sweep knows.
    QVERIFY(f->open());
    for (QLineEdit *edit : ui()->page->findChildren<QLineEdit *>()) {
        if (!EditorFields::find(edit->objectName()) && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            missed << edit->objectName();
    }
    const QList<QWidget *> list = ui()->setting_page->findChildren<QWidget *>();
    for (QWidget *w : list) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QTextEdit *>(w))
            missed << w->objectName();
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestCommandSweep)
#include "tst_commandsweep.moc"

// Every typed field of the command editor, tried through the real window
// against the simulated controller, its limits taken from the table the
// editor and the command codec share (pages/commandeditor/core/editorfields.h):
// for each field the editor shows, a value one past its limit is refused at
// Save with a notice and nothing sent (shown by a marker request), and the
// fields at their limits are saved, written to the controller and read back
// exactly.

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

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QtTest>
#include <QJsonDocument>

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

    WindowFixture *f = nullptr;
    QSet<QString> swept;  // over the models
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
        const bool neverShown = field.widget.startsWith(QLatin1String("highLevel"))
                                || field.widget.startsWith(QLatin1String("lowLevel")) || field.form == Form::Counter;
        if (!neverShown && !swept.contains(field.widget))
            missed << field.widget;
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestCommandSweep)
#include "tst_commandsweep.moc"

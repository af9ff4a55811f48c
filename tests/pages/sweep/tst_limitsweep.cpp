// Every described edit of every settings page, tried through the real
// window against the simulator, its limits taken from the same descriptions
// the worker encodes with (core/editfields.h): a value one past what the
// device holds is refused at Save with a notice and nothing sent (shown by
// a marker request), and a text at its byte limit (in characters of several
// bytes where the encoding allows) is saved and reads back exactly from the
// device.
//
// Every number edit (integers and floats) also takes a value in the form it
// shows, typed key by key and pasted: a whole number, and the same with ".5"
// and with ".0". Each entry either reads back from the device as the value
// the edit showed after it, or is refused where the user sees it (the
// notice at the edit, or the save's box) naming what is actually wrong,
// with nothing sent; typed and pasted come to the same. One Save covers all
// the numbers of a tab that take their entry. The numbers outside the edit
// table take the same entries: the channel rows' quantities (described by
// the channel table) and the LoRaWAN frequencies in MHz (compared in the
// device's 100 Hz).
//
// Each tab is tried as read and in every item of its mode lists (cloud mode,
// application mode, RS232 protocol, join type, serial type), with every
// switch ticked, on models and device states that between them show every
// row (the Aliyun models, a full channel table, a node firmware that polls
// its analog inputs on the page's interval); in each, the texts the tab
// offers are saved at their limits and read back first. The last slot names
// every line edit a settings page offered that no entry reached.

#include "tests/support/pagewalker.h"
#include "tests/support/shownforms.h"
#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"

#include "core/editfields.h"
#include "link/parameterids.h"
#include "link/timingpolicy.h"
#include "worker/describedvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QValidator>
#include <QtTest>

#include <cmath>

namespace {

const char *const kEntries[] = {"general_btn", "application_btn", "lorawan_btn", "channel_btn"};

// A text one past what the device holds: a number one past the field's
// range, a text a byte past its bytes, an address that is not complete,
// hex with one digit too many.
QString pastLimit(const DeviceField &field)
{
    switch (field.kind()) {
    case DeviceField::Kind::Integer:
        return QString::number(field.requestMaximum() + 1);
    case DeviceField::Kind::Float:
        return QStringLiteral("1e39");
    case DeviceField::Kind::Text:
        return QString(field.bytes() + 1, QLatin1Char('1'));
    case DeviceField::Kind::AddressText:
        return QStringLiteral("192.168.1.");
    case DeviceField::Kind::Address4:
        return QStringLiteral("1.2.3");
    case DeviceField::Kind::HexNumber:
    case DeviceField::Kind::HexBytes:
        return QString(2 * field.bytes() + 1, QLatin1Char('a'));
    }
    return QString();
}

// A text at the field's byte limit that the edit's own validator takes,
// with a character of several bytes last where the encoding carries one;
// empty when none is found.
QString atLimit(QLineEdit *edit, const DeviceField &field)
{
    const QValidator *v = edit->validator();
    auto takes = [v, edit](QString text) {
        int pos = 0;
        return (!v || v->validate(text, pos) == QValidator::Acceptable) && text.size() <= edit->maxLength();
    };
    QStringList candidates;
    if (field.kind() == DeviceField::Kind::HexBytes || field.kind() == DeviceField::Kind::HexNumber) {
        const QString hex = QString(2 * field.bytes(), QLatin1Char('0')).replace(0, 6, QStringLiteral("a1b2c3"));
        candidates << hex.left(2 * field.bytes()) << hex.left(2 * field.bytes()).toUpper();
    }
    if (field.kind() == DeviceField::Kind::Address4)
        candidates << QStringLiteral("10.20.30.40");
    if (field.kind() == DeviceField::Kind::Text && edit->maxLength() < field.bytes())
        candidates << QString(edit->maxLength(), QLatin1Char('1'));
    for (const QString &c : qAsConst(candidates)) {
        if (takes(c) && field.accepts(c))
            return c;
    }
    if (!field.isText())
        return QString();
    const int n = field.bytes();
    if (field.kind() == DeviceField::Kind::AddressText)
        candidates << QString(n - 12, QLatin1Char('h')) + QStringLiteral(".example.net");
    if (field.encoding() == DeviceField::Encoding::Utf8 && n >= 3)
        candidates << QString(n - 3, QLatin1Char('a')) + QString::fromUtf8("\u6cf5");
    if (field.encoding() == DeviceField::Encoding::Latin1)
        candidates << QString(n - 1, QLatin1Char('a')) + QChar(0xe9);
    candidates << QString(n, QLatin1Char('a')) << QString(n, QLatin1Char('1'));
    for (const QString &c : candidates) {
        if (takes(c) && field.accepts(c))
            return c;
    }
    return QString();
}


// ---- Numbers in the form their edit shows ----

using namespace ShownForms;

bool isNumber(const DeviceField &field)
{
    return field.kind() == DeviceField::Kind::Integer || field.kind() == DeviceField::Kind::Float;
}

// The frequencies in MHz, which the device keeps in Hz (the RX2 channel)
// or 100 Hz (the list plan's channels).
const QRegularExpression kMegahertz(QStringLiteral("^(frequency[0-7]|rx2ChannelFreq)_lineedit$"));

// Whether two texts of the field are the same device value (null: a
// frequency, the same in units of 100 Hz).
bool sameValue(const DeviceField *described, const QString &a, const QString &b)
{
    if (!described) {
        bool okA = false;
        bool okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        return okA && okB && std::llround(x * 10000) == std::llround(y * 10000);
    }
    const DeviceField &field = *described;
    if (field.kind() == DeviceField::Kind::Float) {
        const std::optional<float> x = field.floatValue(a);
        const std::optional<float> y = field.floatValue(b);
        return x && y && *x == *y;
    }
    const std::optional<qint64> x = field.units(a);
    const std::optional<qint64> y = field.units(b);
    return x && y && *x == *y;
}

// The description of a number edit's value: the edit table's, and the
// channel rows' quantities, which the channel table describes.
const DeviceField *numberFieldOf(const QString &name, bool textForm)
{
    const DeviceField *field = EditFields::fieldOf(name, textForm);
    if (!field && (name.startsWith(QLatin1String("modbusChannelNum")) || name.startsWith(QLatin1String("p4ChannelNum")))) {
        const DescribedValue *v = DescribedValues::find(QStringLiteral("channel"), QStringLiteral("quantity"));
        field = v ? &v->field : nullptr;
    }
    return field && isNumber(*field) ? field : nullptr;
}

// The analog inputs' units: kept by the program for the device's serial
// number, shown again when the page is read.
const QStringList kUnits{QStringLiteral("unit_lineEdit"), QStringLiteral("unit2_lineEdit")};

} // namespace

class TestLimitSweep : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyDescribedEditAtAndPastItsLimit_data();
    void everyDescribedEditAtAndPastItsLimit();
    void everyEditSwept();

private:
    // The described edits the shown tab offers: visible and enabled.
    QList<QLineEdit *> shownEdits();
    void sweepTab(const QString &where, const std::function<void()> &readAgain, QStringList *problems, int *tried);
    // The texts the tab offers at their limits, saved and read back.
    void textsAtLimit(const QString &where, const std::function<void()> &readAgain, QStringList *problems, int *tried);
    // Each number edit of the tab in its shown form, typed and pasted.
    // otherMode: a cloud mode the test picked, whose save may want texts
    // no number entry gives (a refusal that marks none of the numbers ends
    // the mode's try, noted).
    void shownForms(const QString &where, const std::function<void()> &readAgain, QStringList *problems,
                    int *tried, bool otherMode = false);
    QString enter(QLineEdit *edit, Entry how, const QString &text, const QString &where, QStringList *problems)
    {
        return ShownForms::enter(f->window, edit, how, text, where, problems);
    }

    WindowFixture *f = nullptr;
    PageWalker walk;
    bool textForm = false;  // the connected device takes addresses as text
    // Over every row: the line edits a settings page offered (shown,
    // enabled, not read-only), and those an entry reached.
    QSet<QString> offered;
    QSet<QString> swept;
    void noteOffered();
};

void TestLimitSweep::init()
{
    f = new WindowFixture;
    walk = PageWalker(f);
}

void TestLimitSweep::cleanup()
{
    delete f;
    f = nullptr;
}

QList<QLineEdit *> TestLimitSweep::shownEdits()
{
    QList<QLineEdit *> edits;
    for (const EditFields::Edit &e : EditFields::edits()) {
        auto *edit = f->window->findChild<QLineEdit *>(QLatin1String(e.edit));
        if (edit && walk.currentPage()->isAncestorOf(edit) && edit->isVisibleTo(f->window) && edit->isEnabled())
            edits.append(edit);
    }
    return edits;
}

void TestLimitSweep::noteOffered()
{
    for (QLineEdit *edit : walk.currentPage()->findChildren<QLineEdit *>()) {
        if (edit->isVisibleTo(f->window) && edit->isEnabled() && !edit->isReadOnly()
            && !edit->objectName().startsWith(QLatin1String("qt_")) && !edit->objectName().isEmpty())
            offered.insert(edit->objectName());
    }
}

void TestLimitSweep::sweepTab(const QString &where, const std::function<void()> &readAgain, QStringList *problems,
                              int *tried)
{
    QPushButton *save = walk.shownSaveButton();
    if (!save)
        return;
    const QList<QLineEdit *> edits = shownEdits();
    // Past the limit: refused at Save with a notice, nothing sent.
    for (QLineEdit *edit : edits) {
        const DeviceField *field = EditFields::fieldOf(edit->objectName(), textForm);
        if (!field)
            continue;
        const QString original = edit->text();
        const QString past = pastLimit(*field);
        edit->setText(past);
        if (edit->text() != past) {
            // The edit's own length took no more than the device holds, as
            // it does for a paste: that is the refusal.
            ++*tried;
            if (!field->accepts(edit->text()))
                problems->append(where + QStringLiteral(" ") + edit->objectName() + QStringLiteral(" holds \"")
                                 + edit->text() + QStringLiteral("\", past the device's limit"));
            edit->setText(original);
            continue;
        }
        f->requests.clear();
        f->boxes.seen.clear();
        QTest::mouseClick(save, Qt::LeftButton);
        if (!f->sendMarker()) {
            problems->append(where + QStringLiteral(" ") + edit->objectName() + QStringLiteral(": the save did not end"));
            return;
        }
        ++*tried;
        if (f->requests.kinds() != QList<int>{ACCESS_NONE})
            problems->append(where + QStringLiteral(" ") + edit->objectName() + QStringLiteral(" \"") + edit->text()
                             + QStringLiteral("\": sent"));
        else if (f->boxes.seen.isEmpty())
            problems->append(where + QStringLiteral(" ") + edit->objectName() + QStringLiteral(": no notice"));
        edit->setText(original);
    }
    textsAtLimit(where, readAgain, problems, tried);
}

void TestLimitSweep::textsAtLimit(const QString &where, const std::function<void()> &readAgain,
                                  QStringList *problems, int *tried)
{
    QPushButton *save = walk.shownSaveButton();
    if (!save)
        return;
    // The texts saved and read back exactly: every described text, address
    // and hex edit the tab offers, passwords too (but the login password's
    // change, which the sweep leaves alone), and the analog units the
    // program keeps for the device.
    QMap<QLineEdit *, QString> set;
    for (QLineEdit *edit : walk.currentPage()->findChildren<QLineEdit *>()) {
        if (!edit->isVisibleTo(f->window) || !edit->isEnabled() || edit->isReadOnly())
            continue;
        const QString name = edit->objectName();
        if (name.contains(QLatin1String("oldPwd"), Qt::CaseInsensitive)
            || name.contains(QLatin1String("newPwd"), Qt::CaseInsensitive))
            continue;
        const DeviceField *field = EditFields::fieldOf(name, textForm);
        QString text;
        if (kUnits.contains(name))
            text = QStringLiteral("kPa");
        else if (name == QLatin1String("fixedLoraChannelEnableIndex_lineedit"))
            // The fixed plan's channels in the form the edit shows them.
            text = edit->text() == QLatin1String("8-15,65") ? QStringLiteral("0-7,64") : QStringLiteral("8-15,65");
        else if (field && !isNumber(*field))
            text = atLimit(edit, *field);
        if (text.isEmpty() || text == edit->text())
            continue;
        // Typed as a user types: the edit takes it whole, and a character
        // more is not taken.
        edit->clear();
        typeText(edit, text);
        if (edit->text() != text) {
            problems->append(where + QStringLiteral(" ") + name + QStringLiteral(": typed \"") + text
                             + QStringLiteral("\", shows \"") + edit->text() + QLatin1Char('"'));
            continue;
        }
        if (field && field->isText()) {
            typeText(edit, QStringLiteral("x"));
            if (edit->text() != text)
                problems->append(where + QStringLiteral(" ") + name + QStringLiteral(": took a byte past ")
                                 + QString::number(field->bytes()));
            edit->setText(text);
        }
        set.insert(edit, text);
    }
    if (set.isEmpty())
        return;
    f->boxes.seen.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    if (!f->waitIdle() || !f->boxes.seen.isEmpty()) {
        problems->append(where + QStringLiteral(": the save at the limits: ") + f->boxes.seen.join(QStringLiteral(" / ")));
        return;
    }
    for (auto it = set.begin(); it != set.end(); ++it)
        it.key()->setText(QStringLiteral("-"));
    readAgain();
    QVERIFY(f->waitIdle());
    for (auto it = set.begin(); it != set.end(); ++it) {
        ++*tried;
        swept.insert(it.key()->objectName());
        // Hex reads back in the device's own case.
        const Qt::CaseSensitivity cs =
            it.value().contains(QRegularExpression(QStringLiteral("^[0-9a-fA-F]+$"))) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (it.key()->text().compare(it.value(), cs) != 0)
            problems->append(where + QStringLiteral(" ") + it.key()->objectName() + QStringLiteral(": saved \"")
                             + it.value() + QStringLiteral("\", reads back \"") + it.key()->text() + QLatin1Char('"'));
    }
}

void TestLimitSweep::shownForms(const QString &where, const std::function<void()> &readAgain, QStringList *problems,
                                int *tried, bool otherMode)
{
    QPushButton *save = walk.shownSaveButton();
    if (!save)
        return;
    struct Trial {
        QLineEdit *edit;
        const DeviceField *field;
        qint64 shown;            // the whole part of what the edit showed first
        qint64 base[2];          // the whole number typed, and the one pasted
        Outcome outcome[2][3];   // by entry and form
    };
    // The rows the tab's switches show, shown: every switch ticked but the
    // password change's, whose new password is a text.
    for (int pass = 0; pass < 3; ++pass) {
        bool ticked = false;
        const QList<QCheckBox *> boxes = walk.currentPage()->findChildren<QCheckBox *>();
        for (QCheckBox *box : boxes) {
            if (box->objectName().contains(QLatin1String("ChangePwd"), Qt::CaseInsensitive))
                continue;
            if (box->isVisibleTo(f->window) && box->isEnabled() && !box->isChecked()) {
                box->click();
                ticked = true;
            }
        }
        if (!ticked)
            break;
    }
    noteOffered();
    // The texts the switches and the mode show, and those a mode's save
    // wants, in place first.
    textsAtLimit(where, readAgain, problems, tried);
    QVector<Trial> trials;
    QVector<int> listChannels;  // the trials of the list plan's frequencies
    for (QLineEdit *edit : walk.currentPage()->findChildren<QLineEdit *>()) {
        if (!edit->isVisibleTo(f->window) || !edit->isEnabled() || edit->isReadOnly()
            || edit->echoMode() != QLineEdit::Normal)
            continue;
        const DeviceField *field = numberFieldOf(edit->objectName(), textForm);
        const bool mhz = kMegahertz.match(edit->objectName()).hasMatch();
        if (!field && !mhz)
            continue;
        if (mhz) {
            // In MHz with the decimals of the device's 100 Hz. The list
            // plan's channels each a frequency of their own, one MHz apart
            // below the lowest shown, as two enabled channels never share one.
            const qint64 shown = qint64(std::floor(edit->text().toDouble()));
            if (edit->objectName().startsWith(QLatin1String("frequency")))
                listChannels.append(trials.size());
            trials.append({edit, nullptr, shown, {shown - 1, shown}, {}});
            continue;
        }
        // Next to what the edit shows, so that each save changes the device:
        // typed one down (or up, at the bottom or where one down has a
        // digit less, so that both entries are as long), pasted the number
        // shown.
        const qint64 shown = qint64(std::floor(edit->text().toDouble()));
        const qint64 low = field->isInteger() ? field->requestMinimum() : -1000000;
        const bool down = shown - 1 >= qMax<qint64>(low, 1)
            && QString::number(shown - 1).size() == QString::number(shown).size();
        trials.append({edit, field, shown, {down ? shown - 1 : shown + 1, shown}, {}});
    }
    if (!listChannels.isEmpty()) {
        // The list plan's channels each on a frequency of its own: whole MHz
        // going down from the lowest shown, none of whose forms is the
        // frequency of a channel left as it is; pasted, each the next
        // channel's (the first's for the last).
        QSet<qint64> held;  // in 100 Hz
        qint64 lowest = trials.at(listChannels.first()).shown;
        for (int n = 0; n < 8; ++n) {
            auto *edit = f->child<QLineEdit>(qPrintable(QStringLiteral("frequency%1_lineedit").arg(n)));
            const bool tried = std::any_of(listChannels.cbegin(), listChannels.cend(),
                                           [&](int i) { return trials.at(i).edit == edit; });
            if (tried)
                lowest = qMin(lowest, qint64(std::floor(edit->text().toDouble())));
            else
                held.insert(std::llround(edit->text().toDouble() * 10000));
        }
        QVector<qint64> bases;
        for (qint64 b = lowest; bases.size() < qMax(listChannels.size(), 2) && b > 0; --b) {
            if (!held.contains(b * 10000) && !held.contains(b * 10000 + 5000))
                bases.append(b);
        }
        for (int k = 0; k < listChannels.size(); ++k) {
            Trial &t = trials[listChannels.at(k)];
            t.base[Typed] = bases.value(k);
            t.base[Pasted] = bases.value((k + 1) % bases.size());
        }
    }
    auto named = [&where](const Trial &t) { return where + QLatin1Char(' ') + t.edit->objectName(); };
    // Whether the save marked an edit of the page that took no entry.
    auto markedOutside = [this](const QVector<int> &entered, const QVector<Trial> &all) {
        for (QLineEdit *edit : walk.currentPage()->findChildren<QLineEdit *>()) {
            if (!edit->styleSheet().contains(QLatin1String("225,0,0")))
                continue;
            if (std::none_of(entered.cbegin(), entered.cend(), [&](int i) { return all.at(i).edit == edit; }))
                return true;
        }
        return false;
    };
    for (int e : {Typed, Pasted}) {
        for (int form : {Whole, Half, Zero}) {
            QVector<int> pending;
            for (int i = 0; i < trials.size(); ++i)
                pending.append(i);
            QSet<int> moved;  // whole numbers moved inside the page's own range
            QMap<int, QString> before;
            for (int attempt = 0; !pending.isEmpty() && attempt <= trials.size() + 2; ++attempt) {
                QVector<int> entered;
                for (int i : pending) {
                    Trial &t = trials[i];
                    const QString text = withForm(t.base[e], form);
                    if (!before.contains(i))
                        before.insert(i, t.edit->text());
                    const QString refusal = enter(t.edit, Entry(e), text, where, problems);
                    if (refusal.isEmpty()) {
                        entered.append(i);
                        continue;
                    }
                    ++*tried;
                    t.outcome[e][form] = {Outcome::RefusedAtEntry, refusal};
                    if (!ShownForms::namesTheField(refusal, t.edit))
                        problems->append(named(t) + QStringLiteral(": %1 \"%2\" refused at the edit without naming it: \"%3\"")
                                                        .arg(entryName(e), text, refusal));
                    if (!namesTheFault(refusal, text, t.edit->maxLength()))
                        problems->append(named(t) + QStringLiteral(": %1 \"%2\" refused at the edit with \"%3\"")
                                                        .arg(entryName(e), text, refusal));
                    t.edit->setText(before.value(i));
                }
                pending.clear();
                if (entered.isEmpty())
                    break;
                f->requests.clear();
                f->boxes.seen.clear();
                QTest::mouseClick(save, Qt::LeftButton);
                if (!f->sendMarker()) {
                    problems->append(where + QStringLiteral(": the save did not end"));
                    return;
                }
                if (!f->boxes.seen.isEmpty()) {
                    // Refused at Save: the edit the page marks, and nothing sent.
                    const QString box = f->boxes.seen.join(QStringLiteral(" / "));
                    int refused = -1;
                    for (int i : entered) {
                        if (trials[i].edit->styleSheet().contains(QLatin1String("225,0,0"))) {
                            refused = i;
                            break;
                        }
                    }
                    if (f->requests.kinds() != QList<int>{ACCESS_NONE})
                        problems->append(where + QStringLiteral(": refused at Save (%1), and sent").arg(box));
                    if (refused < 0 && otherMode && f->requests.kinds() == QList<int>{ACCESS_NONE}) {
                        qInfo("%s: the mode's save wants more than numbers: %s", qPrintable(where), qPrintable(box));
                        return;
                    }
                    // A rule between two fields (a reporting interval at
                    // most five polling intervals) that marks one the entry
                    // left alone, or one moved already: each other entry
                    // not yet moved on the other side of the number shown.
                    auto flipOthers = [&](int except) {
                        bool flipped = false;
                        for (int i : entered) {
                            Trial &o = trials[i];
                            if (i == except || moved.contains(i) || o.base[e] == o.shown)
                                continue;
                            moved.insert(i);
                            o.base[e] = 2 * o.shown - o.base[e];
                            flipped = true;
                        }
                        if (flipped)
                            pending = entered;
                        return flipped;
                    };
                    if (refused < 0 && form == Whole && markedOutside(entered, trials) && flipOthers(-1))
                        continue;
                    if (refused < 0) {
                        problems->append(where + QStringLiteral(": %1 entries refused at Save with no edit marked: %2")
                                                     .arg(entryName(e), box));
                        break;
                    }
                    Trial &t = trials[refused];
                    const QString text = withForm(t.base[e], form);
                    double low = 0;
                    double high = 0;
                    const bool ranged = namedRange(box, &low, &high);
                    if (form == Whole && !moved.contains(refused) && ranged
                        && namesTheFault(box, text, t.edit->maxLength())) {
                        // A whole number past the page's own range: one inside
                        // it, other than what the device holds.
                        moved.insert(refused);
                        qint64 v = qint64(std::ceil(low));
                        if (QString::number(v) == before.value(refused) && v + 1 <= high)
                            ++v;
                        t.base[e] = v;
                    } else if (form == Whole && !moved.contains(refused) && !ranged && t.base[e] != t.shown) {
                        // A rule between two fields (a reporting interval
                        // at most five polling intervals): the other side of
                        // the number shown.
                        moved.insert(refused);
                        t.base[e] = 2 * t.shown - t.base[e];
                    } else if (form == Whole && !ranged && flipOthers(refused)) {
                        continue;
                    } else {
                        ++*tried;
                        t.outcome[e][form] = {Outcome::RefusedAtSave, box};
                        if (!ShownForms::namesTheField(box, t.edit))
                            problems->append(named(t) + QStringLiteral(": %1 \"%2\" refused at Save naming no field: \"%3\"")
                                                            .arg(entryName(e), text, box));
                        if (!namesTheFault(box, text, t.edit->maxLength()))
                            problems->append(named(t) + QStringLiteral(": %1 \"%2\" refused at Save with \"%3\"")
                                                            .arg(entryName(e), text, box));
                        entered.removeOne(refused);
                        t.edit->setText(before.value(refused));
                    }
                    pending = entered;
                    continue;
                }
                // Saved: what each edit showed is what the device holds.
                if (f->requests.kinds().size() < 2)
                    problems->append(where + QStringLiteral(": %1 entries saved without a write").arg(entryName(e)));
                QMap<int, QString> shown;
                for (int i : entered) {
                    shown.insert(i, trials[i].edit->text());
                    trials[i].edit->setText(QStringLiteral("-"));
                }
                readAgain();
                if (!f->waitIdle()) {
                    problems->append(where + QStringLiteral(": the read after the save did not end"));
                    return;
                }
                for (int i : entered) {
                    Trial &t = trials[i];
                    ++*tried;
                    t.outcome[e][form] = {Outcome::Stored, shown.value(i)};
                    if (!sameValue(t.field, shown.value(i), t.edit->text()))
                        problems->append(named(t) + QStringLiteral(": %1 \"%2\", the edit showed \"%3\", the device "
                                                                   "reads back \"%4\"")
                                                        .arg(entryName(e), withForm(t.base[e], form), shown.value(i),
                                                             t.edit->text()));
                }
            }
        }
    }
    // Typed and pasted come to the same.
    for (const Trial &t : trials) {
        bool all = true;
        for (int e : {Typed, Pasted})
            for (int form : {Whole, Half, Zero})
                all = all && t.outcome[e][form].kind != Outcome::None;
        if (all)
            swept.insert(t.edit->objectName());
        for (int form : {Whole, Half, Zero}) {
            const Outcome &a = t.outcome[Typed][form];
            const Outcome &b = t.outcome[Pasted][form];
            if (!alike(a, b))
                problems->append(named(t) + QStringLiteral(": typed \"%1\" %2, pasted \"%3\" %4")
                                                .arg(withForm(t.base[Typed], form), describe(a),
                                                     withForm(t.base[Pasted], form), describe(b)));
        }
    }
}

void TestLimitSweep::everyDescribedEditAtAndPastItsLimit_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("firmware");    // empty: the model's
    QTest::addColumn<QByteArray>("partNumber");  // empty: the model's
    QTest::addColumn<bool>("everyChannel");       // the device holds all eight channels the pages show
    // Both address forms of the controllers and the serial gateways, a
    // LoRaWAN controller, the RK44-P4, an SMS controller and a data one.
    for (const char *model : {"RK5777", "RK5277", "RK5587", "RK5787", "RK4442", "RK44-P4", "RK4742", "RK5542"})
        QTest::newRow(model) << model << QByteArray() << QByteArray() << false;
    // A LoRaWAN serial gateway, on a fixed channel plan, and a LoRaWAN
    // controller whose General page offers the data polling interval.
    QTest::newRow("RK4487") << "RK4487" << QByteArray() << QByteArray() << false;
    QTest::newRow("RK4477") << "RK4477" << QByteArray() << QByteArray() << false;
    // The Aliyun cloud: a controller and a serial gateway.
    QTest::newRow("RK5842") << "RK5842" << QByteArray() << QByteArray() << false;
    QTest::newRow("RK5887") << "RK5887" << QByteArray() << QByteArray() << false;
    // Every channel row shown: a serial gateway and an RK44-P4 holding eight
    // channels, the RK44-P4's firmware one that polls the analog inputs on
    // the page's interval.
    QTest::newRow("RK5787 eight channels") << "RK5787" << QByteArray() << QByteArray() << true;
    QTest::newRow("RK44-P4 1.44 eight channels") << "RK44-P4" << QByteArray("0144") << QByteArray() << true;
}

void TestLimitSweep::everyDescribedEditAtAndPastItsLimit()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, firmware);
    QFETCH(QByteArray, partNumber);
    QFETCH(bool, everyChannel);
    SimIdentity id;
    id.firmware = firmware;
    id.partNumber = partNumber;
    CabledDevice *d = f->sim->addCabledDevice(model, id);
    QVERIFY(d);
    if (everyChannel) {
        for (int n = 1; n <= 8; ++n) {
            ModbusChannel c;
            c.inUse = 1;
            c.slaveId = uint8_t(n);
            c.quantity = 1;
            c.dataType = 3;
            c.address = uint16_t(100 * n);
            qstrcpy(c.name, qPrintable(QStringLiteral("line%1").arg(n)));
            d->setParam(0x2f, ParamCodec::encodeModbusChannel(c), QByteArray(1, char(n)));
        }
    }
    QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    textForm = d->model().protocolVersion > 18;
    QStringList problems;
    int tried = 0;
    for (const char *entry : kEntries) {
        auto *button = f->child<QPushButton>(entry);
        if (!button->isVisibleTo(f->window))
            continue;
        QVERIFY(walk.open(entry));
        walk.eachTab([&](QTabWidget *tabs, int t) {
            const QString where = PageWalker::place(entry, tabs, t);
            sweepTab(where, walk.readAgain(entry, tabs, t), &problems, &tried);
            shownForms(where, walk.readAgain(entry, tabs, t), &problems, &tried);
            // The rows each other cloud mode shows.
            for (const char *name : {"cloudApplicationMode_cbx", "mudbusApplicationMode_cbx", "applicationMode_cbx",
                                     "rs232Protocol_cbx", "joinType_cbx", "p4SerialType_cbx"}) {
                auto *modes = f->child<QComboBox>(name);
                if (!walk.currentPage()->isAncestorOf(modes) || !modes->isVisibleTo(f->window) || !modes->isEnabled())
                    continue;
                const int read = modes->currentIndex();
                for (int i = 0; i < modes->count(); ++i) {
                    if (i == read)
                        continue;
                    // Picked as a user picks it.
                    modes->setCurrentIndex(i);
                    emit modes->activated(i);
                    shownForms(where + QStringLiteral(" mode ") + modes->itemText(i), walk.readAgain(entry, tabs, t),
                               &problems, &tried, true);
                }
            }
        });
    }
    QVERIFY2(tried > 0, "no described edit shown");
    qInfo("%s: %d limits tried", qPrintable(model), tried);
    for (const QString &problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestLimitSweep::everyEditSwept()
{
    // Every line edit a settings page offered (shown, enabled, not read-only)
    // in some model, mode or state above was reached: a number in its shown
    // forms, a text saved and read back. Edits that hold no value of the
    // device's are left out:
    const QStringList noDeviceValue{
        // The TLS certificate and key files: a path the file dialog picks,
        // whose file goes to the device by its own upload.
        QStringLiteral("mqttTlsCAFile_lineEdit"),
        QStringLiteral("mqttTlsCliCerFile_lineEdit"),
        QStringLiteral("mqttTlsCliKeyFile_lineEdit"),
        QStringLiteral("mudbusMqttTlsCAFile_lineEdit"),
        QStringLiteral("mudbusMqttTlsCliCerFile_lineEdit"),
        QStringLiteral("mudbusMqttTlsCliKeyFile_lineEdit"),
    };
    QVERIFY2(!offered.isEmpty(), "no edit offered");
    QStringList missed;
    for (const QString &name : qAsConst(offered)) {
        if (!swept.contains(name) && !noDeviceValue.contains(name))
            missed << name;
    }
    missed.sort();
    QStringList reached(swept.values());
    reached.sort();
    qInfo("%d edits reached: %s", int(reached.size()), qPrintable(reached.join(QLatin1Char(' '))));
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("offered, never reached: ") + missed.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestLimitSweep)
#include "tst_limitsweep.moc"

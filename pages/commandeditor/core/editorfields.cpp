#include "pages/commandeditor/core/editorfields.h"

#include "core/editfields.h"
#include "pages/commandeditor/core/editorlists.h"
#include "pages/commandeditor/core/editorsave.h"
#include "worker/commandcodec.h"

#include <cmath>
#include <limits>

namespace EditorFields {

namespace {

QVector<Field> makeFields()
{
    QVector<Field> list{
        {QStringLiteral("continuedSec_lineedit"), QStringLiteral("continueTime_cbx"), "continueForSec", Form::Time},
        {QStringLiteral("lockouttime_lineedit"), QStringLiteral("setLockoutTime_cbx"), "setLockTime", Form::Time},
        {QStringLiteral("ifContain_textedit"), QString(), "ussd", Form::Text},
        // The analog thresholds: a single one is the upper for "above", the
        // lower for "below"; a range is lower, then upper.
        {QStringLiteral("aboveMa_lineedit"), QString(), "aboveValue", Form::Threshold},
        {QStringLiteral("withMa1_lineedit"), QString(), "belowValue", Form::Threshold},
        {QStringLiteral("withMa2_lineedit"), QString(), "aboveValue", Form::Threshold},
        {QStringLiteral("continuedSecAnalog_lineedit"), QStringLiteral("continueTimeAnalog_cbx"),
         "continueForSecAnalog", Form::Time},
        {QStringLiteral("lockouttimeAnalog_lineedit"), QStringLiteral("setLockoutTimeAnalog_cbx"), "setLockTime",
         Form::Time},
        {QStringLiteral("mudbusAboveMa_lineedit"), QString(), "aboveValue", Form::Threshold},
        {QStringLiteral("mudbusWithMa1_lineedit"), QString(), "belowValue", Form::Threshold},
        {QStringLiteral("mudbusWithMa2_lineedit"), QString(), "aboveValue", Form::Threshold},
        {QStringLiteral("continuedSecMudbus_lineedit"), QStringLiteral("continueTimeMudbus_cbx"),
         "continueForSecMudbus", Form::Time},
        {QStringLiteral("lockouttimeMudbus_lineedit"), QStringLiteral("setLockoutTimeMudbus_cbx"), "setLockTime",
         Form::Time},
    };
    for (int row = 1; row <= 3; ++row) {
        auto name = [row](const char *stem) { return QString::fromLatin1(stem).arg(row); };
        list.append({name("thenContent%1_textedit"), QString(), "ussd", Form::Text});
        list.append({name("delayTimeSec%1_lineedit"), name("delayTimeSec%1_cbx"), "delay", Form::Time});
        list.append({name("highLevelSec%1_lineedit"), name("highLevelSec%1_cbx"), "high", Form::Time});
        list.append({name("durationSec%1_lineedit"), name("durationSec%1_cbx"), "duration", Form::Time});
        list.append({name("lowLevelSec%1_lineedit"), name("lowLevelSec%1_cbx"), "low", Form::Time});
        list.append({name("durationWaveform%1_lineedit"), QString(), "durationWF", Form::Counter});
    }
    return list;
}

int digits(qint64 v)
{
    return QString::number(v).size();
}

// The unit combos' items: their texts and their lengths in milliseconds.
struct Unit {
    const char *text;
    qint64 factor;
};
const Unit kUnits[] = {{"s", 1000}, {"ms", 1}, {"min", 60000}};

QString unitText(qint64 factor)
{
    for (const Unit &u : kUnits)
        if (u.factor == factor)
            return QLatin1String(u.text);
    return QString();
}

// A plain decimal figure's milliseconds written exactly ("1000.4" of
// "1.0004" s), or nothing where the figure has more digits than a number
// of 64 bits keeps with the unit's factor.
std::optional<QString> exactMilliseconds(const QString &figure, qint64 factor)
{
    const int point = figure.indexOf(QLatin1Char('.'));
    const QString digitsOnly = QString(figure).remove(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : figure.size() - point - 1;
    if (digitsOnly.size() > 13 || decimals > 13)
        return std::nullopt;
    const qint64 scaled = digitsOnly.toLongLong() * factor;
    qint64 power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10;
    QString fraction = QString::number(scaled % power).rightJustified(decimals, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString whole = QString::number(scaled / power);
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

} // namespace

const QVector<Field> &fields()
{
    static const QVector<Field> list = makeFields();
    return list;
}

const Field *find(const QString &widget)
{
    for (const Field &f : fields())
        if (f.widget == widget)
            return &f;
    return nullptr;
}

const DeviceField &deviceField(const Field &field)
{
    const RequestField *described = CommandCodec::commandField(QLatin1String(field.key));
    Q_ASSERT(described);
    return described->field;
}

double timeLimit(const Field &field, const QString &unitText, qint64 factor)
{
    const double device = double(deviceField(field).requestMaximum()) / double(qMax<qint64>(1, factor));
    const double day = EditorSave::unitLimit(unitText);
    return day > 0 ? qMin(day, device) : device;
}

int typedLength(const Field &field)
{
    switch (field.form) {
    case Form::Time: {
        int longest = 0;
        for (const Unit &u : kUnits) {
            const int places = unitDecimals(u.factor);
            const int figure = digits(qint64(timeLimit(field, QLatin1String(u.text), u.factor)));
            longest = qMax(longest, figure + (places > 0 ? 1 + places : 0));
        }
        return longest;
    }
    case Form::Counter:
        return digits(deviceField(field).requestMaximum());
    case Form::Text:
        // Every character the filter takes is one byte of the device's text.
        return qMin(EditorLists::MessageLimit, deviceField(field).bytes());
    case Form::Threshold: {
        // Every float the page can show, as it shows it ("1000.50", the
        // largest with its 39 digits, the smallest in exponent form), can
        // be typed back.
        int longest = 0;
        for (const float v : {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::min(),
                              -std::numeric_limits<float>::denorm_min()})
            longest = qMax(longest, DeviceField::floatText(v).size());
        return longest;
    }
    }
    return 0;
}

bool messageCharAllowed(QChar c)
{
    static const Field *text = find(QStringLiteral("ifContain_textedit"));
    return EditorLists::messageCharAllowed(c) && deviceField(*text).accepts(QString(c));
}

std::optional<QString> textRefusal(const Field &field, const QString &text)
{
    // An empty text is the editor's own question (a missing text).
    if (text.isEmpty())
        return std::nullopt;
    return EditFields::refusal(deviceField(field), text);
}

int unitDecimals(qint64 factor)
{
    // A figure of whole milliseconds is ms / factor; its decimals end where
    // the factor's twos and fives do.
    int twos = 0;
    int fives = 0;
    for (qint64 f = qMax<qint64>(1, factor); f % 2 == 0; f /= 2)
        ++twos;
    for (qint64 f = qMax<qint64>(1, factor); f % 5 == 0; f /= 5)
        ++fives;
    return qMax(twos, fives);
}

DeviceField inUnit(const Field &field, qint64 factor)
{
    const DeviceField &held = deviceField(field);
    return DeviceField::bounded(held.bytes(), held.minimum(), held.maximum(), held.scale() * qMax<qint64>(1, factor));
}

std::optional<qint64> milliseconds(const Field &field, const QString &text, qint64 factor, bool typed, QString *why)
{
    double figure = 0;
    if (!EditorSave::readFigure(text, &figure))
        return std::nullopt;
    const QString trimmed = text.trimmed();
    if (typed) {
        const std::optional<qint64> ms = inUnit(field, factor).units(trimmed);
        if (!ms && why) {
            const std::optional<QString> exact = exactMilliseconds(trimmed, factor);
            if (exact && !exact->contains(QLatin1Char('.')))
                *why = QString();  // whole, but past what the device holds
            else if (factor == 1 || !exact)
                *why = QStringLiteral("%1 %2 is not whole").arg(trimmed, unitText(factor));
            else
                *why = QStringLiteral("%1 %2 is %3 ms").arg(trimmed, unitText(factor), *exact);
        }
        return ms;
    }
    // In milliseconds, the device's own unit, a figure is whole: no
    // rounding makes another time of it. A coarser unit's figure stands
    // for its milliseconds rounded once, as the editor shows them.
    if (factor == 1 && figure != std::floor(figure))
        return std::nullopt;
    const qint64 ms = EditorSave::toMilliseconds(figure, factor);
    if (!deviceField(field).units(QVariant(ms)))
        return std::nullopt;
    return ms;
}

} // namespace EditorFields

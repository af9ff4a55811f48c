#include "fieldsetup.h"

#include "core/editfields.h"
#include "dialogs/bytelimitvalidator.h"
#include "dialogs/hexdigitsvalidator.h"
#include "dialogs/numberformvalidator.h"
#include "dialogs/refusalnotice.h"
#include "pages/formindex.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>
#include <QRegularExpressionValidator>

namespace FieldSetup {

namespace {

void applyComboValues(const FormIndex &index, const FieldRules::ComboValues &row, QStringList *missing)
{
    auto *combo = index.find<QComboBox>(row.combo);
    if (!combo) {
        missing->append(row.combo);
        return;
    }
    if (row.showFirstItem)
        combo->setCurrentIndex(0);
    for (int i = 0; i < row.values.size(); ++i) {
        if (i >= combo->count()) {
            missing->append(QStringLiteral("%1[%2]").arg(row.combo).arg(i));
            continue;
        }
        QVariant value = row.values.at(i);
        if (row.translated)
            value = QCoreApplication::translate(FieldRules::kTranslationContext, value.toString().toUtf8().constData());
        combo->setItemData(i, value, Qt::UserRole);
    }
}

} // namespace

QStringList apply(const FormIndex &index, FieldRules::Block block)
{
    QStringList missing;
    for (const FieldRules::ComboValues &row : FieldRules::comboValues(block))
        applyComboValues(index, row, &missing);

    for (const QString &name : FieldRules::noContextMenuFields(block)) {
        if (auto *field = index.find<QLineEdit>(name))
            field->setContextMenuPolicy(Qt::NoContextMenu);
        else
            missing.append(name);
    }

    for (const FieldRules::ValidatorRule &rule : FieldRules::validatorRules(block)) {
        for (const QString &name : rule.fields) {
            auto *field = index.find<QLineEdit>(name);
            if (!field) {
                missing.append(name);
                continue;
            }
            // Each field owns its own validator.
            if (const int limit = FieldRules::byteLimit(name))
                ByteLimitValidator::install(field, new ByteLimitValidator(QRegularExpression(rule.pattern), limit, field));
            else
                field->setValidator(new QRegExpValidator(QRegExp(rule.pattern, Qt::CaseSensitive), field));
        }
    }
    missing.removeDuplicates();
    return missing;
}

QStringList applyDeviceLimits(const FormIndex &index)
{
    QStringList missing;
    for (const EditFields::Edit &e : EditFields::edits()) {
        auto *edit = index.find<QLineEdit>(QLatin1String(e.edit));
        // The address edits take either form's text: the form is the
        // connected device's.
        const DeviceField *field = EditFields::fieldOf(QLatin1String(e.edit), true);
        if (!edit || !field) {
            missing.append(QLatin1String(e.edit));
            continue;
        }
        const int shown = EditFields::displayLength(*field);
        if (shown > 0 && edit->maxLength() < shown)
            edit->setMaxLength(shown);
        // A number edit without a rule of its own takes the pages' one form
        // of a number, with a minus and a point where its value has them:
        // it takes a key only where its save can take the text.
        const bool number = field->isInteger() || field->kind() == DeviceField::Kind::Float;
        if (number && !edit->validator()) {
            const bool negative = field->kind() == DeviceField::Kind::Float || field->requestMinimum() < 0;
            const bool decimals = field->kind() == DeviceField::Kind::Float || field->scale() > 1;
            edit->setValidator(new NumberFormValidator(negative, decimals, edit));
        }
        // A hexadecimal value takes hex digits alone, and says which
        // character it refused; the value shown (a stored key's mask) is
        // taken as shown.
        const bool hex = field->kind() == DeviceField::Kind::HexBytes || field->kind() == DeviceField::Kind::HexNumber;
        if (hex) {
            const QValidator *own = edit->validator();
            edit->setValidator(new HexDigitsValidator(edit));
            delete own;
            continue;
        }
        if (!field->isText())
            continue;
        QRegularExpression pattern(QStringLiteral("^.*$"));
        if (auto *v = qobject_cast<const QRegularExpressionValidator *>(edit->validator()))
            pattern = v->regularExpression();
        else if (auto *v = qobject_cast<const QRegExpValidator *>(edit->validator()))
            pattern = QRegularExpression(v->regExp().pattern());
        ByteLimitValidator::install(edit, new ByteLimitValidator(pattern, *field, edit));
    }
    return missing;
}

void watchRefusals(const FormIndex &index, QWidget *window)
{
    QList<QLineEdit *> edits;
    for (QLineEdit *edit : index.all<QLineEdit>()) {
        // Qt's own parts (a spin box's edit) have their own ways.
        if (!edit->objectName().startsWith(QLatin1String("qt_")))
            edits.append(edit);
    }
    (new RefusalNotice(window))->watchFromFirstEntry(edits);
}

} // namespace FieldSetup

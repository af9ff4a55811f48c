#include "page.h"

#include "core/editfields.h"
#include "core/fieldcaptions.h"
#include "core/rangenotice.h"
#include "dialogs/bytelimitvalidator.h"
#include "dialogs/message.h"
#include "pages/formindex.h"
#include "pages/general/core/saverules.h"
#include "pages/pagehost.h"
#include "pages/useredits.h"
#include "ui_korvenaMain.h"
#include "worker/cloudsettings.h"
#include "worker/records.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QStackedWidget>

Page::Page(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : QObject(parent), ui(ui), host(host)
{
}

void Page::setUp(SetUpStep)
{
}

void Page::addWorkerRows(WorkerRows &)
{
}

void Page::addReentryOperations(ReentryTable &)
{
}

void Page::applyProfile(const DeviceProfile &)
{
}

void Page::forgetDevice()
{
}

void Page::windowClosing()
{
}

bool Page::refusedByDevice()
{
    // Resolved once, at the first save: the described edits of the whole form.
    if (!describedResolved) {
        for (const EditFields::Edit &e : EditFields::edits()) {
            if (auto *edit = host.formIndex().find<QLineEdit>(QLatin1String(e.edit)))
                describedEdits.append(edit);
        }
        describedResolved = true;
    }
    QWidget *window = host.hostWindow();
    QWidget *page = ui.stackedWidget->currentWidget();
    const bool textForm = CloudSettings::textAddressForm(host.shared().lastDeviceInfo.int28);
    for (QLineEdit *edit : qAsConst(describedEdits)) {
        if (!page || !page->isAncestorOf(edit) || !edit->isVisibleTo(window) || !edit->isEnabled())
            continue;
        // A value the user did not change goes back as the device holds it,
        // and so does a text typed back to what the page showed of it (a
        // name that fills its field, wider than a typed one may be).
        if (UserEdits::watching(edit) && !UserEdits::changed(edit))
            continue;
        if (UserEdits::showsWhatWasShown(edit))
            continue;
        const DeviceField *field = EditFields::fieldOf(edit->objectName(), textForm);
        if (!field)
            continue;
        // Texts go as typed; numbers and addresses without the blanks around.
        const QString text = field->kind() == DeviceField::Kind::Text ? edit->text() : edit->text().trimmed();
        const std::optional<QString> notice = EditFields::refusal(*field, text, heldValueOf(edit));
        if (!notice)
            continue;
        edit->setStyleSheet(QLatin1String(SaveRules::kErrorLineEditStyle));
        edit->setFocus(Qt::OtherFocusReason);
        const QByteArray message = notice->toUtf8();
        auto *box = new Message(window, QCoreApplication::translate("korvenaMain", "Attention"),
                                FieldCaptions::named(edit->objectName(),
                                                     QCoreApplication::translate("korvenaMain", message.constData())),
                                MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
        return true;
    }
    return false;
}

QString Page::explainedNotice(const QString &notice, const QString &edit, qint64 stepsPerUnit) const
{
    const auto *field = edit.isEmpty() ? nullptr : host.formIndex().find<QLineEdit>(edit);
    if (!field)
        return notice;
    if (stepsPerUnit <= 0) {
        const DeviceField *value = EditFields::fieldOf(edit);
        stepsPerUnit = value && value->isInteger() ? value->scale() : 1;
    }
    return FieldCaptions::named(edit, RangeNotice::explained(notice, field->text(), stepsPerUnit));
}

bool Page::unread(unsigned parts)
{
    if (host.shared().readLedger.filled(parts))
        return false;
    auto *box = new Message(host.hostWindow(), QCoreApplication::translate("korvenaMain", "Attention"),
                            QCoreApplication::translate("korvenaMain", ReadLedger::unreadText()), MESSAGE_NOTICE,
                            MESSAGE_BUTTONS_OK);
    box->show();
    return true;
}

void Page::watchPart(unsigned part, const QVector<ReadBaseline::Source> &sources)
{
    UserEdits::setPageStack(ui.stackedWidget);
    QVector<WatchedKey> &keys = watchedParts[part];
    for (const ReadBaseline::Source &source : sources) {
        WatchedKey key{QLatin1String(source.key), {}};
        for (const QString &name : source.widgets) {
            QWidget *w = host.formIndex().find<QWidget>(name);
            if (!w) {
                qWarning("%s: no widget %s", source.key, qPrintable(name));
                continue;
            }
            UserEdits::watch(w);
            key.widgets.append(w);
        }
        keys.append(key);
    }
}

void Page::partRead(unsigned part, const QVariantMap &values)
{
    host.shared().readBaseline.keep(part, values);
    for (const WatchedKey &key : watchedParts.value(part)) {
        UserEdits::forget(key.widgets);
        // An edit of a text the device holds takes what its save takes: a
        // text in the held text's own 8-bit encoding where it keeps it.
        // A table's value (a list of rows) is no edit's text: a row's name
        // is told its own (ByteLimitValidator::noteShown).
        const QVariant value = values.value(key.key);
        if (value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QVariantMap)
            continue;
        for (QWidget *w : key.widgets) {
            auto *edit = qobject_cast<QLineEdit *>(w);
            auto *validator = edit ? qobject_cast<const ByteLimitValidator *>(edit->validator()) : nullptr;
            if (validator)
                const_cast<ByteLimitValidator *>(validator)->setHeld(value);
        }
    }
}

QVariant Page::heldValueOf(const QWidget *edit) const
{
    // The edit's own text as the device holds it, where its byte limit was
    // told (a table row's name, whose part's value is the whole table): a
    // held Latin-1 name is counted in Latin-1, as its write sends it.
    const auto *line = qobject_cast<const QLineEdit *>(edit);
    const auto *limit = line ? qobject_cast<const ByteLimitValidator *>(line->validator()) : nullptr;
    if (limit && limit->heldValue().isValid())
        return limit->heldValue();
    for (auto part = watchedParts.begin(); part != watchedParts.end(); ++part) {
        for (const WatchedKey &key : part.value()) {
            if (key.widgets.contains(const_cast<QWidget *>(edit)))
                return host.shared().readBaseline.values(part.key()).value(key.key);
        }
    }
    return QVariant();
}

QSet<QString> Page::changedKeys(unsigned part) const
{
    QSet<QString> out;
    for (const WatchedKey &key : watchedParts.value(part)) {
        for (const QWidget *w : key.widgets) {
            if (UserEdits::changedInView(w, ui.stackedWidget)) {
                out.insert(key.key);
                break;
            }
        }
    }
    return out;
}

QSet<QString> Page::describedKeys(unsigned part) const
{
    QSet<QString> out;
    for (const WatchedKey &key : watchedParts.value(part))
        out.insert(key.key);
    return out;
}

bool Page::userChanged(const QString &widget) const
{
    return userChanged(host.formIndex().find<QWidget>(widget));
}

bool Page::userChanged(const QWidget *widget) const
{
    return !widget || !UserEdits::watching(widget) || UserEdits::changedInView(widget, ui.stackedWidget);
}

bool Page::offered(const QWidget *widget) const
{
    return UserEdits::offered(widget, ui.stackedWidget);
}

void Page::offerOnlyWritten(const QVector<ReadBaseline::Source> &sources, GeneralWrites::Write write, int mode)
{
    QVector<WrittenWidget> &widgets = writtenWidgets[&sources];
    if (widgets.isEmpty()) {
        // A widget may set several keys (a mode box also decides where a
        // connection string goes): it stays offered while the mode writes any.
        QHash<QWidget *, int> at;
        for (const ReadBaseline::Source &source : sources) {
            const QString key = QLatin1String(source.key);
            for (const QString &name : source.widgets) {
                QWidget *w = host.formIndex().find<QWidget>(name);
                if (!w)
                    continue;
                if (!at.contains(w)) {
                    at.insert(w, widgets.size());
                    widgets.append(WrittenWidget{w, QStringList()});
                }
                widgets[at.value(w)].keys.append(key);
            }
        }
    }
    const GeneralWrites::Device device =
        GeneralWrites::deviceOf(host.shared().lastDeviceInfo.productName, host.profile().smsSupported);
    for (const WrittenWidget &entry : qAsConst(widgets)) {
        bool ruled = false;
        bool written = false;
        for (const QString &key : entry.keys) {
            if (!GeneralWrites::rules(key, write))
                continue;
            ruled = true;
            written = written || GeneralWrites::writes(key, device, mode, write);
        }
        if (!ruled)
            continue;
        QWidget *w = entry.widget;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setReadOnly(!written);
        } else if (!written && w->isEnabled()) {
            unwrittenDisabled.insert(w);
            w->setEnabled(false);
        } else if (written && unwrittenDisabled.remove(w)) {
            w->setEnabled(true);
        }
    }
}

QVariantMap Page::withUserChanges(unsigned part, int writeKind, const QVariantMap &collected) const
{
    // The writes that leave the device's own value for every setting the
    // request does not hold: there a device value no read brought is not
    // taken from a widget the user left alone. The other writes send whole
    // records (and their maps feed the configuration file, which holds
    // every key).
    const bool keepsUnheld = writeKind == ACCESS_WRITE_GENERAL || writeKind == ACCESS_WRITE_APPLICATION
                             || writeKind == ACCESS_WRITE_SERIAL;
    return host.shared().readBaseline.merged(part, writeKind, collected, changedKeys(part),
                                             keepsUnheld ? describedKeys(part) : QSet<QString>());
}

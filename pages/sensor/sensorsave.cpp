// The Device Settings page's Save and the NFC Write: the page's fields are
// checked, the settings map is sent (cable) or kept for the Write button
// (NFC reader). A new device password reaches the window from the worker,
// once the device took the write that carried it.

#include "pages/sensor/sensorpage.h"

#include "core/errorreports.h"
#include "core/rangenotice.h"
#include "dialogs/message.h"
#include "dialogs/scrollintoview.h"
#include "pages/formindex.h"
#include "pages/pagehost.h"
#include "pages/sensor/core/sensorlimits.h"
#include "pages/sensor/core/sensorsave.h"
#include "pages/useredits.h"
#include "ui_DeviceSettingModel.h"
#include "ui_korvenaMain.h"

#include <QCoreApplication>
#include <QSpinBox>

namespace {

const char kNormalEditStyle[] =
    "QLineEdit\n{\n\tbackground-color:#ffffff;\n\tborder: 1px solid #a1a1a1;font-size:13px;font-family:'Arial'\n}\n\n"
    "QLineEdit:hover\n{\n\tborder: 1px solid rgb(58, 65, 70);\n}\nQLineEdit:focus\n{\n\t border: 1px solid rgb(94, "
    "154, 234);\n}";
const char kErrorEditStyle[] = "border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";

SensorSave::WidgetState stateOf(const QWidget *w)
{
    SensorSave::WidgetState s;
    s.shown = w->isVisible();
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) {
        s.text = edit->text();
    } else if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        s.checked = button->isChecked();
        s.text = button->text();
    } else if (auto *combo = qobject_cast<const QComboBox *>(w)) {
        s.text = combo->currentText();
        s.value = combo->currentIndex();
    } else if (auto *label = qobject_cast<const QLabel *>(w)) {
        s.text = label->text();
    } else if (auto *spin = qobject_cast<const QSpinBox *>(w)) {
        s.value = spin->value();
    }
    return s;
}

} // namespace

SensorSave::PageState SensorPage::pageState() const
{
    SensorSave::PageState page;
    for (const auto &entry : saveWidgets) {
        if (!entry.second)
            continue;
        SensorSave::WidgetState state = stateOf(entry.second);
        state.changed = userChanged(entry.second);
        page.widgets.insert(entry.first, state);
    }
    page.widgets.insert(QLatin1String(SensorSave::regionCombo), stateOf(ui.supportFre_cbx));
    const GET_DEVICE_INFO &last = host.shared().lastDeviceInfo;
    page.productName = last.productName;
    page.modelName = last.modelName;
    page.pn = last.pn;
    page.nfcMode = host.connectionState().nfcMode();
    page.read = readTimes;
    return page;
}

bool SensorPage::save() { return save(Delivery::Send); }
bool SensorPage::collectForExport() { return save(Delivery::Collect); }

bool SensorPage::save(Delivery delivery)
{
    if (delivery == Delivery::Send && unread(ReadLedger::SensorSettings))
        return false;
    for (QLineEdit *edit : checkedEdits)
        edit->setStyleSheet(QLatin1String(kNormalEditStyle));

    const SensorSave::PageState page = pageState();
    const SensorSave::Failure failure = SensorSave::check(page);
    if (!failure.passed()) {
        for (const QString &name : failure.marked) {
            if (QWidget *edit = host.formIndex().find<QWidget>(name))
                edit->setStyleSheet(QLatin1String(kErrorEditStyle));
        }
        // The notice is about the edit at fault where the check knows it
        // (a pair's bound), else the first marked number that lies inside
        // the range (not whole, or between the sensor's steps), else the
        // first marked; it names that edit.
        auto steps = [](const QString &name) {
            const SensorLimits::Edit *e = SensorLimits::find(name);
            return e ? SensorLimits::typedSteps(*e) : 1;
        };
        QString about = failure.field;
        for (const QString &name : failure.marked) {
            if (!about.isEmpty())
                break;
            const auto *edit = host.formIndex().find<QLineEdit>(name);
            if (edit && RangeNotice::explained(failure.message, edit->text(), steps(name)) != failure.message)
                about = name;
        }
        if (about.isEmpty())
            about = failure.marked.value(0);
        const QString notice = about.isEmpty() ? failure.message : explainedNotice(failure.message, about, steps(about));
        // The refused Save is an end of its own: the footer no longer says
        // how the Write before it went.
        if (delivery == Delivery::Send)
            host.showActionStatus(QCoreApplication::translate("korvenaMain", ErrorReports::kFailedStatus));
        auto *box = new Message(host.hostWindow(), QCoreApplication::translate("korvenaMain", "Attention"), notice,
                                MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
        return false;
    }

    // Every value the user did not change goes back as the sensor holds it.
    const QVariantMap settings =
        withUserChanges(ReadLedger::SensorSettings, ACCESS_WRITE_SENSOR_SETTINGS, SensorSave::settingsMap(page));
    if (delivery == Delivery::Collect) {
        // Kept for the export alone.
    } else if (page.nfcMode) {
        nfcWriteMap = settings;
        ui.nfcWriteDevSetting_btn->show();
        // Write is what the user presses next: where the page scrolls, it
        // comes into view.
        ScrollIntoView::soon(ui.nfcWriteDevSetting_btn);
    } else {
        host.showBusy(true);
        host.sendRequest(ACCESS_WRITE_SENSOR_SETTINGS, QVariantList{settings});
    }
    // The export keeps the settings, not the passwords.
    host.shared().exportCache.insert(QStringLiteral("deviceSetting"), SensorSave::exportCopy(settings));
    return true;
}

void SensorPage::writeSensorSettings(PasswordAsk ask)
{
    QString password;
    if (!host.askNfcPassword(QStringLiteral("nfcWriteDevSetting_btn"), password)) {
        // The reader went away while the dialog showed: the serial page says
        // so, and there is no Write to press any more.
        if (!host.connectionState().live)
            return;
        // Closed at first or after a rejected password: the sensor still
        // holds its old settings, and Write stays for them. Closed at first,
        // the footer no longer says how an earlier operation went: this one
        // tried nothing. Closed when asked again, the rejected Write's
        // "Failed" stays, whenever its end came.
        ui.nfcWriteDevSetting_btn->show();
        if (ask == PasswordAsk::First)
            host.showActionStatus(QString());
        auto *box = new Message(host.hostWindow(), QCoreApplication::translate("korvenaMain", "Attention"),
                                tr("The settings were not written to the sensor. Press Write to write them."),
                                MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
        return;
    }
    // As the dialog took it: a password may end in a non-breaking space.
    nfcWriteMap.insert(QStringLiteral("password"), password);
    nfcWriteMap.insert(QStringLiteral("writeToFlash"), true);
    host.showBusy(true);
    // Write goes only once the sensor has taken the settings. A refused,
    // unanswered or interrupted write has told the user why; the button
    // stays until a write ends well.
    host.sendRequest(ACCESS_WRITE_SENSOR_SETTINGS, QVariantList{nfcWriteMap}, [this](RequestEnd end) {
        if (end == RequestEnd::Done)
            ui.nfcWriteDevSetting_btn->hide();
    });
}

void SensorPage::forgetDevice()
{
    nfcWriteMap.clear();
    readTimes.clear();
}

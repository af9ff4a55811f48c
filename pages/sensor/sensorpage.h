#pragma once

// The Device Settings page of the NFC sensors and the RK44-D4 (stacked page
// page_13), and the sensor view of the Status page. Its widgets are those of
// the sensor settings form, which the page builds on page 0 of
// deviceSetting_stackedWidget and keeps for the window's life.
//
// A sensor's status record (handed over by the Status page) sets the window
// up for the sensor's model and shows its readings, then asks for the
// sensor's settings; the settings record fills the form. The form's switches,
// calibration rows and unit combo react at once (sensorrules.cpp).

#include "forms/sensorform.h"
#include "pages/page.h"
#include "pages/sensor/core/sensorsave.h"
#include "worker/records.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QVariantMap>
#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace SensorSettingsView {
struct Shown;
}
namespace SensorSave {
struct PageState;
}

class SensorPage : public Page
{
    Q_OBJECT

public:
    SensorPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);
    ~SensorPage() override;

    // SensorFormStep builds the form; LoraAndSensorPagesStep runs its set-up.
    void setUp(SetUpStep step) override;
    void addWorkerRows(WorkerRows &rows) override;
    void addReentryOperations(ReentryTable &operations) override;
    void applyProfile(const DeviceProfile &profile) override;
    // The settings kept for the Write button belong to the device that goes.
    void forgetDevice() override;

    // The sensor status view: one status record of an SV or HB sensor (its
    // part number as the Status page shows it). Ends by asking for the
    // sensor's settings.
    void receiveNfcStatus(GET_DEVICE_INFO record);

    // on_deviceSetting_btn_clicked: shows the page; with a cabled device whose
    // status has been read, reads again.
    void openPage();
    // Reads the settings without showing the page (the configuration
    // export); the read ends with ended.
    void readSettings(RequestEnded ended);
    // onRecvDeviceSettingStatus.
    void receiveSettings(const GET_DEVICE_SETTING_INFO &record);

    // The form's reactions.
    void changePasswordClicked(bool checked);
    void collectionClicked();
    void calibrationClicked(int row);
    void thresholdClicked();
    void calibrationEdited(int row);
    void calibrateClicked(int row);
    void allowCalibrationClicked(bool checked);
    void d4TemperatureEdited(const QString &text);
    void d4HumidityEdited(const QString &text);
    void unitChanged();

    // The Save button (and the configuration export): checks the page and
    // builds its settings map; with a cable it sends the map, over the NFC
    // reader it keeps it for the Write button. Either way the export keeps a
    // copy without the passwords. False when a check failed (nothing is kept
    // or sent then).
    bool save();
    // The configuration export: the same checks and the same copy in the
    // export cache, and nothing else: nothing sent, no busy window, the
    // Write button and the map it writes left as they are.
    bool collectForExport();
    // on_nfcWriteDevSetting_btn_clicked, and the operation a rejected NFC
    // password runs again (PasswordAsk::Again): asks for the sensor's
    // password and writes the kept settings to the sensor.
    void writeSensorSettings(PasswordAsk ask = PasswordAsk::First);

    // What the page holds for the checks and the map.
    SensorSave::PageState pageState() const;

    // The sensor settings form, on deviceSetting_stackedWidgetPage.
    SensorFormRecord sensorForm;

    // The twelve calibration rows that the page's handlers reach by index, in
    // one quantity order, so that one index names one quantity in all five
    // lists: Temperature, Humidity, Illumination, CO2, Conductivity, TVOC,
    // Barometric Pressure, Soil Moisture, Liquid Level, Distance / Level, PAR,
    // Pressure. A handler finds the widget that fired in its list and uses the
    // index in the others.
    QList<QCheckBox *> calibrationCbList;
    QList<QLineEdit *> calibrationLineeditList;
    QList<QPushButton *> calibrationBtnList;
    QList<QLabel *> calibrationCrvLabelList;
    QList<QLabel *> calibrationFvLabelList;

    // The temperature calibration of the last settings record in both units
    // ("calibrationC", "calibrationF"), for the unit switch.
    QVariantMap tempCalibrationMap;
    // The temperature threshold's bounds (over, below) as the last settings
    // record holds them in each unit (0 Celsius, 1 Fahrenheit): the sensor
    // keeps both, and they need not agree.
    QVector<QStringList> heldTempBounds;

    // The settings map of the last save over the NFC reader, with the
    // password and write flag of the last write.
    QVariantMap nfcWriteMap;

    // The times the last settings record showed (SensorSave::PageState::read).
    QHash<QString, SensorSave::PageState::ReadValue> readTimes;

private:
    enum class Delivery { Send, Collect };
    bool save(Delivery delivery);

    // The form's one-time set-up: input rules, focus and context menus, the
    // hidden NFC Write button, the data frames that follow their switches,
    // the calibration lists and the page's reactions.
    void setupDeviceSettingPage();

    // A widget of the sensor settings form, or of the main window, named by
    // a row of one of the page's static tables. The tables are resolved once,
    // at set-up, into pointers kept under the row's own name pointer (or the
    // list's address), so that a record walks pointers and never searches
    // the window by name.
    QWidget *formWidget(const char *name) const;
    QWidget *windowWidget(const char *name) const;
    template <typename T>
    T *form(const char *name) const { return qobject_cast<T *>(formWidget(name)); }
    void setFormVisible(const QStringList &names, bool visible);
    void setWindowVisible(const QStringList &names, bool visible);
    void resolveTables();

    // The calibration previews, off while code fills the edits.
    void connectPreview(int row);
    void disconnectPreview(int row);
    void connectUnitSwitch();
    void disconnectUnitSwitch();
    // The six temperature unit labels and the Status page's temperature.
    void showUnit(const QString &unit);
    void mirrorTemperature();
    // Unchecks a calibration row or a threshold box and hides its data frame.
    void uncheckCalibration(int row);
    void uncheckBox(const char *box, const char *frame);
    void refuseCollectionOff();

    // Settings record parts.
    void showD4Settings(const SensorSettingsView::Shown &shown);
    void showSensorSettings(const SensorSettingsView::Shown &shown);
    void showTemperatureThreshold(const SensorSettingsView::Shown &shown);

    // The calibration rows' data frames, in the lists' order.
    QList<QWidget *> calibrationDataFrames;
    QVector<QMetaObject::Connection> previewConnections;
    // See formWidget(): the resolved tables.
    mutable QHash<const char *, QWidget *> formWidgets;
    mutable QHash<const char *, QWidget *> windowWidgets;
    mutable QHash<const QStringList *, QVector<QWidget *>> formLists;
    mutable QHash<const QStringList *, QVector<QWidget *>> windowLists;
    // SensorSave::formWidgetNames() and SensorSave::checkedEdits(), resolved.
    QVector<QPair<QString, QWidget *>> saveWidgets;
    QVector<QLineEdit *> checkedEdits;
    QMetaObject::Connection unitSwitchConnection;
};

#pragma once

// The operations that a rejected NFC password re-runs, found by the object
// name of the button that asked for the password (PasswordVerify::operation).
// The names are tested in table order; any other name re-runs nothing.

#include <QString>
#include <QVariantList>
#include <QVector>

namespace ReentryTable {

enum Operation {
    NoOperation,
    PowerSwitch,          // nfcStatusPower_btn
    LoraApply,            // loraApply_btn
    UpgradeFirmware,      // upgradeFirmware_btn (also the cloud update check)
    FactoryReset,         // reset_btn, re-run without its confirmation question
    TimeSync,             // nfcDeviceTimeSync_btn
    WriteSensorSettings,  // nfcWriteDevSetting_btn
    ImportConfig,         // importConfig_btn
};

struct Row {
    const char *objectName;
    Operation operation;
};

const QVector<Row> &table();

Operation operationFor(const QString &objectName);

// The object name of an operation's button (empty for NoOperation).
QString objectNameOf(Operation operation);

// The factory reset's request list: one map {"password": password}.
QVariantList factoryResetRequest(const QString &password);

} // namespace ReentryTable

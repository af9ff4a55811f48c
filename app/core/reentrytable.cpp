/*
 * Maps button names to operations and back through one fixed table, searched from the top; the two
 * directions agree while each name and each operation stands in a single row.
 */
#include "reentrytable.h"

#include <QVariantMap>

namespace ReentryTable {

const QVector<Row> &table()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QVector<Row> rows = {
        {"nfcStatusPower_btn", PowerSwitch},
        {"loraApply_btn", LoraApply},
        {"upgradeFirmware_btn", UpgradeFirmware},
        {"reset_btn", FactoryReset},
        {"nfcDeviceTimeSync_btn", TimeSync},
        {"nfcWriteDevSetting_btn", WriteSensorSettings},
        {"importConfig_btn", ImportConfig},
    };
    return rows;
}

Operation operationFor(const QString &objectName)
{
    for (const Row &row : table()) {
        if (objectName == QLatin1String(row.objectName))
            return row.operation;
    }
    return NoOperation;
}

QString objectNameOf(Operation operation)
{
    for (const Row &row : table()) {
        if (row.operation == operation)
            return QString::fromLatin1(row.objectName);
    }
    return QString();
}

QVariantList factoryResetRequest(const QString &password)
{
    QVariantMap request;
    request.insert(QStringLiteral("password"), password);
    // The map becomes one QVariant, the list's only element.
    return QVariantList{request};
}

} // namespace ReentryTable

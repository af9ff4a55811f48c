/*
 * Works out an export's file name, its collection steps and its LoRaWAN map from plain values,
 * keeping no state. The flags set by steps also drive partsCollected, so what is read beforehand
 * follows from what will be collected.
 */
#include "exportplan.h"

#include "core/readledger.h"

namespace ExportPlan {

QString defaultName(const QString &productName, const QString &partNumber, const QDate &date)
{
    QString name = productName;
    // An empty part number gets the dash too, giving a name like "X-_2026-03-05".
    if (!partNumber.startsWith(QLatin1Char('-')))
        name += QLatin1Char('-');
    name += partNumber + QLatin1Char('_') + date.toString(QStringLiteral("yyyy-MM-dd"));
    // Done last, on the whole name, so separators in the product name go as well; one left in
    // would be taken as a folder.
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    return name;
}

Steps steps(const QString &productName, const QString &oemCode)
{
    Steps s;
    s.family = ConfigFile::familyOf(productName);
    switch (s.family) {
    case ConfigFile::P4:
        s.p4Tabs = true;
        s.lorawan = true;
        s.lorawanChannel = true;
        break;
    case ConfigFile::D4:
        s.lorawan = true;
        // Any other code, the empty text included, keeps the channel step.
        s.lorawanChannel = oemCode != QLatin1String("0001");
        s.deviceSettings = true;
        break;
    case ConfigFile::Sensor:
        s.lorawan = true;
        s.lorawanChannel = true;
        s.deviceSettings = true;
        break;
    case ConfigFile::NoFamily:
        break;
    }
    return s;
}

// The channel part has its own flag, so it is not requested where the channel step is skipped. No
// family means no flags, and so NoPart.
unsigned partsCollected(const Steps &s)
{
    unsigned parts = ReadLedger::NoPart;
    if (s.p4Tabs)
        parts |= ReadLedger::P4Basic | ReadLedger::P4Serial | ReadLedger::P4Gpio | ReadLedger::P4Ai;
    if (s.lorawan)
        parts |= ReadLedger::LoraBasic;
    if (s.lorawanChannel)
        parts |= ReadLedger::LoraChannel;
    if (s.deviceSettings)
        parts |= ReadLedger::SensorSettings;
    return parts;
}

QVariantMap applyMap(const QVariantMap &basic, const QVariantMap &channel, const QString &deviceName,
                     const QString &regionName, int regionIndex)
{
    QVariantMap m;
    m.insert(QStringLiteral("basicModify"), true);
    m.insert(QStringLiteral("loraBasic"), basic);
    // An empty plan written back would clear the device's channels.
    m.insert(QStringLiteral("channelModify"), !channel.isEmpty());
    m.insert(QStringLiteral("loraChannel"), channel);
    // Paired with the empty map below, so the file marks the advanced settings as unchanged.
    m.insert(QStringLiteral("advancedModify"), false);
    m.insert(QStringLiteral("loraAdvanced"), QVariantMap());
    m.insert(QStringLiteral("deviceName"), deviceName.trimmed());
    m.insert(QStringLiteral("frequenceName"), regionName.trimmed());
    m.insert(QStringLiteral("frequenceIndex"), regionIndex);
    m.insert(QStringLiteral("isBackup"), QStringLiteral("toRecoveryBackup"));
    return m;
}

} // namespace ExportPlan

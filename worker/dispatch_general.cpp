// General and cloud settings of the controllers: write (9), read (10), the
// server link states (16) and the TLS files (25).
//
// Secrets (APN password, MQTT password, Aliyun device secret, client key)
// pass through here on their way between the page and the device; they are
// never logged, and the buffers that held them are wiped after use.

#include "worker/dvpthread.h"

#include "link/qdvp.h"
#include "link/regularfile.h"
#include "link/timingpolicy.h"
#include "worker/cloudsettings.h"
#include "worker/generalwrites.h"
#include "worker/settingfields.h"

#include <QFile>

#include <cstring>

using namespace CloudSettings;

namespace {

// Block numbers of a TLS file are one byte and its length travels in 16
// bits: 255 full blocks and a rest are the most the device can be sent.
constexpr qint64 kMaxCertFile = 255 * CERT_BLOCK + CERT_BLOCK - 1;
// The longest file path the program takes for a TLS file.
constexpr int kMaxCertPath = 511;

QString mapText(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

} // namespace

void dvpThread::kindWriteGeneral(const QVariantList &list)
{
    const QVariantMap request = requestMap(list);
    // A refused SET ends the kind with the setting's name; nothing after it is sent.
    auto refused = [this](int result, const QString &desc) {
        if (result == 0)
            return false;
        report(-1, CMDERR_SET_FIELD, desc);
        return true;
    };
    const bool textForm = textAddressForm(protocolVersion);
    const bool modeRequested = request.contains(QStringLiteral("applicationMode"));
    const std::optional<qint64> requestedMode = SettingFields::integer(request, "applicationMode");
    const int mode = modeRequested ? int(requestedMode.value_or(CLOUD_MODE_NONE)) : int(applicationMode);
    // Only what this model writes in this mode; the General page offers no
    // other value for editing (worker/generalwrites.h).
    const QVariantMap map = GeneralWrites::written(request, writesDevice(), mode);
    const QString oldPwd = mapText(map, "oldPwd");
    const QString newPwd = mapText(map, "newPwd");
    // A setting the request does not hold is not written: the device keeps
    // its own (a page sends only what a read brought or the user changed).
    auto has = [&map](const char *key) { return map.contains(QLatin1String(key)); };

    // Every value this write sends is checked before the first byte goes:
    // one that the device cannot hold as given fails the whole write.
    {
        if (!oldPwd.isEmpty() && (!SettingFields::HeldPasswordField.accepts(oldPwd) || !SettingFields::PasswordField.accepts(newPwd))) {
            report(-1, CMDERR_PASSWORD, QString());
            return;
        }
        QVector<const RequestField *> rows;
        if (has("dataCollectInterval"))
            rows += SettingFields::rows({"dataCollectInterval"});
        if (hasReportInterval || isSeries5)
            rows += SettingFields::rows({"reportingInterval"});
        if (!hasReportInterval)
            rows += SettingFields::rows({"pinCode", "networkType"});
        if (isSeries5) {
            rows += SettingFields::rows({"applicationMode", "apn", "apnUser", "apnPwd"});
            if (mode == CLOUD_MODE_AWS) {
                rows += SettingFields::rows({"keepAliveInterval"});
                if (!mapText(map, "awsServerAddr").isEmpty())
                    rows += SettingFields::rows({"awsServerAddr"});
            }
        }
        if (supportSms) {
            rows += SettingFields::rows({"smsCodeType"});
            if (!mapText(map, "msgCenterNum").isEmpty())
                rows += SettingFields::rows({"msgCenterNum"});
        }
        if (hasAnalogInput)
            rows += SettingFields::rows({"osh", "osl", "osh2", "osl2"});
        if (const RequestField *bad = RequestFields::firstMisfit(map, rows)) {
            report(-1, CMDERR_SET_FIELD, tr(bad->setting));
            return;
        }
        if (isSeries5 && mode != CLOUD_MODE_AWS) {
            if (const char *setting = cloudBlockMisfit(mode, map, textForm)) {
                report(-1, CMDERR_SET_FIELD, tr(setting));
                return;
            }
        }
    }
    auto number = [&map](const char *key) { return SettingFields::integer(map, key).value_or(0); };
    auto bytes = [&map](const char *key) { return SettingFields::text(map, key).value_or(QByteArray()); };

    const QString deviceName = mapText(map, "deviceName");
    // The device keeps its own name: the request is the id alone.
    if (!deviceName.isEmpty() && refused(qdvp->dvp_set_device_name(QByteArray()), tr("device name")))
        return;

    if (!oldPwd.isEmpty()) {
        if (setPasswordFromHeld(oldPwd, *SettingFields::PasswordField.textBytes(newPwd)) != 0) {
            report(-1, CMDERR_PASSWORD, QString());
            return;
        }
        if (!planning)
            loginPassword = newPwd;
        emit passwordChanged(newPwd);
    }

    const qint64 collect = has("dataCollectInterval") ? number("dataCollectInterval") : 0;
    if (collect != 0 && refused(qdvp->dvp_set_collect_interval(uint32_t(collect)), tr("Data Polling Interval")))
        return;

    const uint32_t reporting = uint32_t(number("reportingInterval"));
    if (hasReportInterval) {
        if (has("reportingInterval") && refused(qdvp->dvp_set_report_interval(reporting), tr("Reporting Interval")))
            return;
    } else {
        if (has("pinCode") && refused(qdvp->dvp_set_pin_code(bytes("pinCode")), tr("PIN Code")))
            return;
        if (has("networkType") && refused(qdvp->dvp_set_network_type(uint8_t(number("networkType"))), tr("Network Type")))
            return;
    }

    if (isSeries5) {
        if (has("reportingInterval") && refused(qdvp->dvp_set_report_interval(reporting), tr("Reporting Interval")))
            return;
        switch (mode) {
        case CLOUD_MODE_AWS: {
            if (has("keepAliveInterval")
                && refused(qdvp->dvp_set_keepalive_interval(uint32_t(number("keepAliveInterval"))),
                           tr("Keep Alive Interval")))
                return;
            const QString aws = mapText(map, "awsServerAddr");
            if (!aws.isEmpty() && refused(qdvp->dvp_set_server_address(bytes("awsServerAddr")), tr("Server Address")))
                return;
            break;
        }
        default:
            // None and Azure IoT Hub have no block of their own.
            if (writeCloudBlockRefused(mode, map, textForm))
                return;
            break;
        }
        if (writeApnRefused(map))
            return;
    }

    if (supportSms) {
        const QString centre = mapText(map, "msgCenterNum");
        if (!centre.isEmpty() && refused(qdvp->dvp_set_sms_center_number(bytes("msgCenterNum")), tr("SMS Center Number")))
            return;
        if (has("smsCodeType") && refused(qdvp->dvp_set_sms_encoding(uint8_t(number("smsCodeType"))), tr("SMS Encoding Method")))
            return;
    }

    if (hasAnalogInput) {
        struct Scale {
            const char *key;
            bool high;
            uint8_t input;
        };
        static const Scale kScales[] = {
            {"osh", true, 1},
            {"osl", false, 1},
            {"osh2", true, 2},
            {"osl2", false, 2},
        };
        for (const Scale &s : kScales) {
            if (!has(s.key))
                continue;
            // Through the description: the device's own four bytes go back
            // as they were (NaN, the infinities and -0.0 included).
            const RequestField &row = SettingFields::row(s.key);
            QByteArray raw;
            float v = 0.0f;
            if (row.field.encode(map.value(QLatin1String(s.key)), &raw) && raw.size() == 4)
                std::memcpy(&v, raw.constData(), sizeof v);
            const int r = s.high ? qdvp->dvp_set_analog_scale_high(s.input, v)
                                 : qdvp->dvp_set_analog_scale_low(s.input, v);
            if (refused(r, tr(row.setting)))
                return;
        }
    }

    if (isSeries5 && mode != applicationMode && refused(writeApplicationMode(mode), tr("Application Mode")))
        return;

    if (hasReportInterval) {
        qdvp->dvp_set_lora_reload_config();
        pauseFor(WorkerPauses::Reload);
    }
    emit waitingVisible(false);
}

int dvpThread::writeApplicationMode(int mode)
{
    const bool restarts = mode != applicationMode;
    if (restarts)
        qdvp->holdReadBackForRestart();
    const int result = qdvp->dvp_set_application_mode(uint8_t(mode));
    if (result != 0 || !restarts)
        return result;
    // The device restarts with the new mode and drops the login meanwhile:
    // what it took is read back once it is there again. A failed login is
    // left to the read-back, and to the next request's own login, to tell.
    pauseFor(WorkerPauses::ModeChange);
    if (loginAgain() != 0)
        emit waitingVisible(false);
    const int readBack = qdvp->readBackAfterRestart();
    // What the device holds now; the next write compares with it.
    if (readBack == 0 && !planning)
        applicationMode = mode;
    return readBack;
}

const char *dvpThread::cloudBlockMisfit(int mode, const QVariantMap &map, bool textForm)
{
    const QVector<const RequestField *> description = SettingFields::rows({"description"});
    const BlockField *bad = nullptr;
    switch (mode) {
    case CLOUD_MODE_TCP:
    case CLOUD_MODE_UDP:
        bad = misfit(map, serverFields(textForm));
        break;
    case CLOUD_MODE_MQTT:
        bad = misfit(map, mqttFields());
        break;
    case CLOUD_MODE_IOT_CLOUD: {
        const RequestField *r = RequestFields::firstMisfit(map, SettingFields::rows({"keepAliveInterval"}));
        return r ? r->setting : nullptr;
    }
    case CLOUD_MODE_ALIYUN:
        bad = misfit(map, aliyunFields());
        break;
    default:
        return nullptr;
    }
    if (bad)
        return bad->value.setting;
    if (mode == CLOUD_MODE_TCP || mode == CLOUD_MODE_UDP || mode == CLOUD_MODE_MQTT) {
        if (const RequestField *r = RequestFields::firstMisfit(map, description))
            return r->setting;
    }
    return nullptr;
}

bool dvpThread::writeApnRefused(const QVariantMap &map)
{
    const char *const keys[] = {"apn", "apnUser", "apnPwd"};
    QByteArray held[3];
    bool complete = true;
    bool any = false;
    for (const char *key : keys) {
        const bool holds = map.contains(QLatin1String(key));
        complete = complete && holds;
        any = any || holds;
    }
    if (!any)
        return false;
    if (!complete) {
        // What the device holds of the three, for those the request lacks.
        if (qdvp->dvp_get_apn(&held[0], &held[1], &held[2]) != 0) {
            report(-1, CMDERR_SET_FIELD, tr("APN"));
            return true;
        }
    }
    QByteArray sent[3];
    for (int i = 0; i < 3; ++i) {
        if (map.contains(QLatin1String(keys[i])))
            sent[i] = SettingFields::text(map, keys[i]).value_or(QByteArray());
        else
            sent[i] = SettingFields::row(keys[i]).field.heldValue(held[i]).toByteArray();
    }
    const int result = qdvp->dvp_set_apn(sent[0], sent[1], sent[2]);
    wipe(sent[2]);
    wipe(held[2]);
    if (result == 0)
        return false;
    report(-1, CMDERR_SET_FIELD, tr("APN"));
    return true;
}

bool dvpThread::writeCloudBlockRefused(int mode, const QVariantMap &map, bool textForm)
{
    auto refused = [this](int result, const QString &desc) {
        if (result == 0)
            return false;
        report(-1, CMDERR_SET_FIELD, desc);
        return true;
    };
    // The blocks come out empty for a value that does not fit; the write
    // checked them all before its first request, so an empty one is refused
    // here without being sent.
    const QByteArray description = SettingFields::text(map, "description").value_or(QByteArray());
    // A description the request does not hold stays the device's.
    auto describe = [&]() {
        return map.contains(QStringLiteral("description")) ? qdvp->dvp_set_description(description) : 0;
    };
    // A block none of whose values the request holds (one the read did not
    // bring: a mode the model's page does not offer) is not written at all.
    auto holdsAny = [&map](const QVector<BlockField> &fields) {
        for (const BlockField &f : fields) {
            if (map.contains(QLatin1String(f.value.key)))
                return true;
        }
        return false;
    };
    switch (mode) {
    case CLOUD_MODE_TCP:
    case CLOUD_MODE_UDP: {
        if (!holdsAny(serverFields(textForm)))
            return refused(describe(), tr("Description"));
        // What the keys do not cover stays the device's own.
        QByteArray held;
        if (refused(qdvp->dvp_get_server_settings(&held), tr("Server Settings")))
            return true;
        const QByteArray block = serverBlock(map, textForm, held);
        if (block.isEmpty())
            return refused(1, tr("Server Settings"));
        // The description is judged like every other setting: a refused one
        // would otherwise stay as it was behind a save that looked good.
        if (refused(describe(), tr("Description")))
            return true;
        return refused(qdvp->dvp_set_server_settings(block), tr("Server Settings"));
    }
    case CLOUD_MODE_MQTT: {
        if (!holdsAny(mqttFields()))
            return refused(describe(), tr("Description"));
        QByteArray held;
        if (refused(qdvp->dvp_get_mqtt_settings(&held), tr("MQTT Settings")))
            return true;
        QByteArray block = mqttBlock(map, held);
        wipe(held);
        if (block.isEmpty())
            return refused(1, tr("MQTT Settings"));
        const int result = qdvp->dvp_set_mqtt_settings(block);
        wipe(block);
        if (refused(result, tr("MQTT Settings")))
            return true;
        return refused(describe(), tr("Description"));
    }
    case CLOUD_MODE_IOT_CLOUD:
        if (!map.contains(QStringLiteral("keepAliveInterval")))
            return false;
        return refused(qdvp->dvp_set_keepalive_interval(
                           uint32_t(SettingFields::integer(map, "keepAliveInterval").value_or(0))),
                       tr("Keep Alive Interval"));
    case CLOUD_MODE_ALIYUN: {
        if (!holdsAny(aliyunFields()))
            return false;
        QByteArray held;
        if (refused(qdvp->dvp_get_aliyun_settings(&held), tr("Aliyun Settings")))
            return true;
        QByteArray block = aliyunBlock(map, held);
        wipe(held);
        if (block.isEmpty())
            return refused(1, tr("Aliyun Settings"));
        const int result = qdvp->dvp_set_aliyun_settings(block);
        wipe(block);
        return refused(result, tr("Aliyun Settings"));
    }
    default:
        return false;
    }
}

void dvpThread::kindReadGeneral(const QVariantList &)
{
    GET_GENGERAL_INFO gdi;
    // A value the device does not have is said, and the rest read.
    auto failed = [this](int result, const QString &desc) { return readFails(result, CMDERR_READ_FIELD, desc); };

    if (isSeries5) {
        uint8_t mode = 0;
        if (failed(qdvp->dvp_get_application_mode(&mode), tr("Application Mode")))
            return;
        gdi.applicationMode = mode;

        uint32_t keepAlive = 0;
        if (failed(qdvp->dvp_get_keepalive_interval(&keepAlive), tr("Keep Alive Interval")))
            return;
        gdi.keepAliveInterval = SettingFields::row("keepAliveInterval").field.requestText(keepAlive);

        uint32_t reporting = 0;
        if (failed(qdvp->dvp_get_report_interval(&reporting), tr("Reporting Interval")))
            return;
        gdi.reportingInterval = SettingFields::row("reportingInterval").field.requestText(reporting);

        QByteArray apn, apnUser, apnPwd;
        // Not reported on its own; a failure leaves the page unfilled.
        const int apnResult = qdvp->dvp_get_apn(&apn, &apnUser, &apnPwd);
        noteRead(apnResult);
        gdi.apn = deviceText(apn, 0, APN_FIELD);
        gdi.apnUser = deviceText(apnUser, 0, APN_FIELD);
        gdi.apnPwd = deviceText(apnPwd, 0, APN_FIELD);
        if (apnResult == 0) {
            keepSetting(gdi.held, "apn", apn);
            keepSetting(gdi.held, "apnUser", apnUser);
            keepSetting(gdi.held, "apnPwd", apnPwd);
        }
        wipe(apnPwd);

        if (supportAws || supportData) {
            QByteArray ca, client, key;
            qdvp->dvp_get_ca_cert(&ca, 2 * CERT_BLOCK);
            qdvp->dvp_get_client_cert(&client, 2 * CERT_BLOCK);
            // Whether a key is stored shows in its first block; the key
            // itself is never wanted here.
            qdvp->dvp_get_client_key(&key, CERT_BLOCK);
            gdi.caFilePath = byteAt(ca, 0) != 0 ? QStringLiteral("ca") : QString();
            gdi.cliCerFilePath = byteAt(client, 0) != 0 ? QStringLiteral("client") : QString();
            gdi.cliKeyFilePath = byteAt(key, 0) != 0 ? QStringLiteral("key") : QString();
            wipe(key);
        }
        if (supportAws) {
            QByteArray aws;
            if (failed(qdvp->dvp_get_server_address(&aws), tr("Server Address")))
                return;
            gdi.awsServerAddr = deviceText(aws, 0, aws.size());
            keepSetting(gdi.held, "awsServerAddr", aws);
        }
        noteRead(readCloudSettings(qdvp, gdi, textAddressForm(protocolVersion), supportData, hasAliyun) ? 0 : 1);
    }

    if (hasReportInterval) {
        uint32_t reporting = 0;
        if (failed(qdvp->dvp_get_report_interval(&reporting), tr("Reporting Interval")))
            return;
        gdi.reportingInterval = SettingFields::row("reportingInterval").field.requestText(reporting);
    } else {
        QByteArray pin;
        const int pinResult = qdvp->dvp_get_pin_code(&pin);
        noteRead(pinResult);
        gdi.pinCode = deviceText(pin, 0, 8);
        if (pinResult == 0)
            keepSetting(gdi.held, "pinCode", pin);
        uint8_t network = 0;
        if (failed(qdvp->dvp_get_network_type(&network), tr("Network Type")))
            return;
        gdi.networkType = network;
    }

    uint32_t collect = 0;
    if (failed(qdvp->dvp_get_collect_interval(&collect), tr("Data Polling Interval")))
        return;
    gdi.dataCollectInterval = collect;

    // Read whenever the write sends them, so that the page has the device's own.
    if (supportSms) {
        QByteArray centre;
        if (failed(qdvp->dvp_get_sms_center_number(&centre), tr("SMS Center Number")))
            return;
        gdi.msgCenterNum = deviceText(centre, 0, 32);
        keepSetting(gdi.held, "msgCenterNum", centre);
        uint8_t encoding = 0;
        if (failed(qdvp->dvp_get_sms_encoding(&encoding), tr("SMS Encoding Method")))
            return;
        gdi.smsCodeType = encoding;
    }

    if (hasAnalogInput) {
        // Named by the captions the page shows them under.
        struct Scale {
            const char *key;
            bool high;
            uint8_t input;
            QString GET_GENGERAL_INFO::*member;
        };
        static const Scale kScales[] = {
            {"osl", false, 1, &GET_GENGERAL_INFO::osl},
            {"osl2", false, 2, &GET_GENGERAL_INFO::osl2},
            {"osh", true, 1, &GET_GENGERAL_INFO::osh},
            {"osh2", true, 2, &GET_GENGERAL_INFO::osh2},
        };
        for (const Scale &s : kScales) {
            float v = 0;
            const int r = s.high ? qdvp->dvp_get_analog_scale_high(s.input, &v)
                                 : qdvp->dvp_get_analog_scale_low(s.input, &v);
            const RequestField &row = SettingFields::row(s.key);
            if (failed(r, tr(row.setting)))
                return;
            QByteArray raw(4, '\0');
            std::memcpy(raw.data(), &v, sizeof v);
            gdi.held.insert(QLatin1String(s.key), row.field.heldValue(raw));
            gdi.*s.member = row.field.shown(raw);
        }
    }

    // The mode a later save compares with comes only from a certain read.
    if (!operationCertain())
        return;
    if (isSeries5)
        applicationMode = gdi.applicationMode;
    emit getGengeralStatus(gdi);
}

void dvpThread::kindReadServerStatus(const QVariantList &)
{
    if (!supportData)
        return;
    GET_GENGERAL_INFO gdi;
    uint8_t links = 0;
    qdvp->dvp_get_connection_status(&links);
    const auto states = serverLinkStates(links);
    gdi.serverStatus1 = states.first;
    gdi.serverStatus2 = states.second;
    if (!operationCertain())
        return;
    emit getGengeralStatus(gdi);
}

void dvpThread::kindCertFile(const QVariantList &list)
{
    const QVariantMap map = requestMap(list);
    const QString fileType = mapText(map, "fileType");
    struct FileKind {
        const char *type;
        const char *pathKey;
        int (::qdvp::*send)(const QByteArray &);
    };
    static const FileKind kKinds[] = {
        {"CA", "caFilePath", &::qdvp::dvp_set_ca_cert},
        {"Client Certificate", "cliCerFilePath", &::qdvp::dvp_set_client_cert},
        {"Client Key", "cliKeyFilePath", &::qdvp::dvp_set_client_key},
    };
    const FileKind *kind = nullptr;
    for (const FileKind &k : kKinds)
        if (fileType == QLatin1String(k.type))
            kind = &k;

    emit waitingVisible(true);

    QByteArray content;
    if (map.value(QStringLiteral("delete")).toBool()) {
        // An erase is one block of zeros.
        content = QByteArray(CERT_BLOCK, '\0');
    } else {
        const QString path = kind ? mapText(map, kind->pathKey) : QString();
        QFile file;
        // A longer path is refused rather than cut, which would name another
        // file; a file the device cannot be sent whole is refused rather than
        // sent truncated; a named pipe or a device is no certificate file.
        const bool readable = !path.isEmpty() && path.toLocal8Bit().size() <= kMaxCertPath
            && RegularFile::openForReading(file, path) && file.size() <= kMaxCertFile;
        if (readable)
            content = file.readAll();
        if (!readable || content.size() != file.size() || file.error() != QFileDevice::NoError) {
            wipe(content);
            report(-1, CMDERR_FILE, tr("%1 File Open").arg(fileType));
            return;
        }
    }

    if (kind && (qdvp->*kind->send)(content) != 0)
        report(-1, CMDERR_FILE, tr("%1 Update").arg(fileType));
    // A client key is a secret; certificates are not, but they go the same way.
    wipe(content);
    emit waitingVisible(false);
}

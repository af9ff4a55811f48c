// The cellular serial gateways: write (17) and read (18) of the Basic, RS485
// and RS232 tabs, and the RS232 link-state poll (19).
//
// Secrets pass through here as in the General page's kinds: never logged,
// and the buffers that held them are wiped after use.

#include "worker/dvpthread.h"

#include "link/qdvp.h"
#include "worker/cloudsettings.h"
#include "worker/generalwrites.h"
#include "worker/settingfields.h"

#include <algorithm>

using namespace CloudSettings;

namespace {

// The tabs of the settings page, the map's "readIndex".
enum SerialTab {
    SERIAL_TAB_ALL = -1,  // read only
    SERIAL_TAB_BASIC = 0,
    SERIAL_TAB_RS485 = 1,
    SERIAL_TAB_RS232 = 2,
};

constexpr uint8_t kRs485Port = 1;
constexpr uint8_t kRs232Port = 2;
// Only whether a TLS file is stored is wanted; certificates are read up to
// this, the client key only in its first block.
constexpr uint16_t kCertReadLimit = 2048;

QString mapText(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

int mapInt(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toInt();
}

QString addressText(const UartConfig &cfg, int server, bool textForm)
{
    if (textForm)
        return DeviceField::shownText(QByteArray(server == 1 ? cfg.server1Text : cfg.server2Text));
    const uint8_t *b = server == 1 ? cfg.server1Bytes : cfg.server2Bytes;
    return QString::asprintf("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

} // namespace

void dvpThread::kindWriteSerial(const QVariantList &list)
{
    const QVariantMap request = requestMap(list);
    // The Basic tab sends only what this model writes in the mode; the page
    // offers no other value for editing (worker/generalwrites.h).
    const QVariantMap map = [&] {
        if (mapInt(request, "readIndex") != SERIAL_TAB_BASIC)
            return request;
        const int mode = request.contains(QStringLiteral("applicationMode"))
            ? int(SettingFields::integer(request, "applicationMode").value_or(CLOUD_MODE_NONE))
            : int(applicationMode);
        return GeneralWrites::written(request, writesDevice(), mode, GeneralWrites::Write::SerialBasic);
    }();
    const bool textForm = textAddressForm(protocolVersion);
    auto refused = [this](int result, const QString &desc) {
        if (result == 0)
            return false;
        report(-1, CMDERR_SET_FIELD, desc);
        return true;
    };
    // A value the device cannot hold as given fails the tab's whole write
    // before its first byte is sent.
    auto misfitReported = [this](const char *setting) {
        if (!setting)
            return false;
        report(-1, CMDERR_SET_FIELD, tr(setting));
        return true;
    };
    auto blockMisfit = [](const QVariantMap &m, const QVector<BlockField> &fields) -> const char * {
        const BlockField *bad = misfit(m, fields);
        return bad ? bad->value.setting : nullptr;
    };
    auto number = [&map](const char *key) { return SettingFields::integer(map, key).value_or(0); };
    auto bytes = [&map](const char *key) { return SettingFields::text(map, key).value_or(QByteArray()); };

    // The serial-port block holds more than a tab shows: the tab's values
    // go into the block the device holds, so the rest stays as it was. A
    // block that cannot be read is not written from zeros.
    auto deviceBlock = [this](uint8_t port, UartConfig *base) { return qdvp->dvp_get_uartcfg(port, base) == 0; };

    switch (mapInt(map, "readIndex")) {
    case SERIAL_TAB_RS485: {
        if (misfitReported(blockMisfit(map, rs485Fields())))
            return;
        UartConfig base;
        if (!deviceBlock(kRs485Port, &base) && refused(1, tr("RS485 Settings")))
            return;
        // The block goes back in the form the device holds it in, as its
        // own read found it, whatever the protocol version said.
        const std::optional<UartConfig> cfg = rs485Config(map, base.textForm, base);
        if (refused(cfg ? qdvp->dvp_set_uartcfg(*cfg, kRs485Port, base.textForm) : 1, tr("RS485 Settings")))
            return;
        break;
    }
    case SERIAL_TAB_RS232: {
        // The tab's values in the block's form: its server addresses are
        // four bytes or a text by that form.
        auto tabMisfit = [&](bool blockText) {
            // As a TCP or UDP server the listening port stands for server 1's.
            QVector<BlockField> fields = rs232Fields(blockText);
            const int protocol = mapInt(map, "protocol");
            const char *unused = protocol == 2 || protocol == 3 ? "serverPort1" : "linstenPort";
            fields.erase(std::remove_if(fields.begin(), fields.end(),
                                        [unused](const BlockField &f) { return qstrcmp(f.value.key, unused) == 0; }),
                         fields.end());
            return blockMisfit(map, fields);
        };
        // Judged before anything is asked in the form the protocol version
        // gives, where the device told it...
        if (protocolVersion != kUnknown && misfitReported(tabMisfit(textForm)))
            return;
        // ... and the block goes back in the form the device holds it in, as
        // its own read found it, whatever the protocol version said.
        UartConfig base;
        if (!deviceBlock(kRs232Port, &base) && refused(1, tr("RS232 Settings")))
            return;
        if ((protocolVersion == kUnknown || base.textForm != textForm) && misfitReported(tabMisfit(base.textForm)))
            return;
        const std::optional<UartConfig> cfg = rs232Config(map, base.textForm, base);
        if (refused(cfg ? qdvp->dvp_set_uartcfg(*cfg, kRs232Port, base.textForm) : 1, tr("RS232 Settings")))
            return;
        break;
    }
    case SERIAL_TAB_BASIC: {
        // A setting the request does not hold is not written: the device
        // keeps its own.
        auto has = [&map](const char *key) { return map.contains(QLatin1String(key)); };
        const std::optional<qint64> requestedMode = SettingFields::integer(map, "applicationMode");
        const int mode = has("applicationMode") ? int(requestedMode.value_or(CLOUD_MODE_NONE)) : int(applicationMode);
        const QString oldPwd = mapText(map, "oldPwd");
        const QString newPwd = mapText(map, "newPwd");
        {
            if (!oldPwd.isEmpty()
                && (!SettingFields::HeldPasswordField.accepts(oldPwd) || !SettingFields::PasswordField.accepts(newPwd))) {
                report(-1, CMDERR_PASSWORD, QString());
                return;
            }
            QVector<const RequestField *> rows = SettingFields::rows({"reportingInterval"});
            if (isSeries5) {
                rows += SettingFields::rows({"applicationMode"});
                if (mode == CLOUD_MODE_AWS)
                    rows += SettingFields::rows({"keepAliveInterval", "awsServerAddr"});
            }
            if (GeneralWrites::pollingInterval(productName))
                rows += SettingFields::rows({"dataCollectInterval"});
            if (supportSms && !mapText(map, "msgCenterNum").isEmpty())
                rows += SettingFields::rows({"msgCenterNum"});
            if (supportSms && map.contains(QStringLiteral("regularlyReportTime")))
                rows += SettingFields::rows({"regularlyReportTime"});
            if (!hasReportInterval)
                rows += SettingFields::rows({"pinCode", "networkType", "apn", "apnUser", "apnPwd"});
            const RequestField *bad = RequestFields::firstMisfit(map, rows);
            if (misfitReported(bad ? bad->setting : nullptr))
                return;
            if (isSeries5 && mode != CLOUD_MODE_AWS && misfitReported(cloudBlockMisfit(mode, map, textForm)))
                return;
        }
        const uint32_t reporting = uint32_t(number("reportingInterval"));
        if (isSeries5) {
            switch (mode) {
            case CLOUD_MODE_AWS:
                if ((has("keepAliveInterval")
                     && refused(qdvp->dvp_set_keepalive_interval(uint32_t(number("keepAliveInterval"))),
                                tr("Keep Alive Interval")))
                    || (has("reportingInterval")
                        && refused(qdvp->dvp_set_report_interval(reporting), tr("Reporting Interval")))
                    || (has("awsServerAddr")
                        && refused(qdvp->dvp_set_server_address(bytes("awsServerAddr")), tr("Server Address"))))
                    return;
                break;
            default:
                if (writeCloudBlockRefused(mode, map, textForm))
                    return;
                break;
            }
        }

        if (GeneralWrites::pollingInterval(productName) && has("dataCollectInterval")
            && refused(qdvp->dvp_set_collect_interval(uint32_t(number("dataCollectInterval"))),
                       tr("Data Polling Interval")))
            return;

        if (supportSms) {
            const QString centre = mapText(map, "msgCenterNum");
            if (!centre.isEmpty()
                && refused(qdvp->dvp_set_sms_center_number(bytes("msgCenterNum")), tr("SMS Center Number")))
                return;
            // The regular report time follows the reporting interval the user
            // set; a map without one writes the reporting interval.
            const uint32_t regular = map.contains(QStringLiteral("regularlyReportTime"))
                ? uint32_t(number("regularlyReportTime"))
                : reporting;
            if ((has("regularlyReportTime") || has("reportingInterval"))
                && refused(qdvp->dvp_set_regular_report_time(regular), tr("Reporting Interval")))
                return;
        }

        if (!oldPwd.isEmpty()) {
            if (setPasswordFromHeld(oldPwd, *SettingFields::PasswordField.textBytes(newPwd)) != 0) {
                report(-1, CMDERR_PASSWORD, QString());
                return;
            }
            if (!planning)
                loginPassword = newPwd;
            emit passwordChanged(newPwd);
        }

        if (!hasReportInterval) {
            if ((has("pinCode") && refused(qdvp->dvp_set_pin_code(bytes("pinCode")), tr("PIN Code")))
                || (has("networkType")
                    && refused(qdvp->dvp_set_network_type(uint8_t(number("networkType"))), tr("Network Type"))))
                return;
            if (writeApnRefused(map))
                return;
        }

        if (has("reportingInterval") && refused(qdvp->dvp_set_report_interval(reporting), tr("Reporting Interval")))
            return;

        // The device restarts with a new mode: the write waits for it
        // before it logs in again.
        if (isSeries5 && mode != applicationMode && refused(writeApplicationMode(mode), tr("Application Mode")))
            return;
        break;
    }
    default:
        break;
    }
    emit waitingVisible(false);
}

void dvpThread::kindReadSerial(const QVariantList &list)
{
    const int tab = mapInt(requestMap(list), "readIndex");
    const bool textForm = textAddressForm(protocolVersion);
    GET_MUDBUS_GENGERAL_INFO gmi;
    // A value the device does not have is said, and the rest read.
    auto failed = [this](int result, const QString &desc) { return readFails(result, CMDERR_READ_FIELD, desc); };

    // The mode a later save compares with comes only from a certain read.
    bool modeRead = false;
    if (tab == SERIAL_TAB_BASIC || tab == SERIAL_TAB_ALL) {
        if (isSeries5) {
            uint8_t mode = 0;
            if (failed(qdvp->dvp_get_application_mode(&mode), QString()))
                return;
            gmi.applicationMode = mode;
            modeRead = true;
            uint32_t keepAlive = 0;
            if (failed(qdvp->dvp_get_keepalive_interval(&keepAlive), QString()))
                return;
            gmi.keepAliveInterval = SettingFields::row("keepAliveInterval").field.requestText(keepAlive);
            uint32_t reporting = 0;
            if (failed(qdvp->dvp_get_report_interval(&reporting), QString()))
                return;
            gmi.reportingInterval = SettingFields::row("reportingInterval").field.requestText(reporting);

            if (supportAws || supportData) {
                QByteArray ca, client, key;
                qdvp->dvp_get_ca_cert(&ca, kCertReadLimit);
                qdvp->dvp_get_client_cert(&client, kCertReadLimit);
                // Whether a key is stored shows in its first block; the key
                // itself is never wanted here.
                qdvp->dvp_get_client_key(&key, CERT_BLOCK);
                gmi.caFilePath = ca.isEmpty() ? QString() : QStringLiteral("ca");
                gmi.cliCerFilePath = client.isEmpty() ? QString() : QStringLiteral("client");
                gmi.cliKeyFilePath = key.isEmpty() ? QString() : QStringLiteral("key");
                wipe(key);
                if (supportAws) {
                    QByteArray aws;
                    if (failed(qdvp->dvp_get_server_address(&aws), tr("Server Address")))
                        return;
                    gmi.awsServerAddr = deviceText(aws, 0, aws.size());
                    keepSetting(gmi.held, "awsServerAddr", aws);
                }
            }
            noteRead(readCloudSettings(qdvp, gmi, textForm, supportData, hasAliyun) ? 0 : 1);
        }

        uint8_t network = 0;
        if (failed(qdvp->dvp_get_network_type(&network), tr("Network Type")))
            return;
        gmi.networkType = network;

        if (!hasReportInterval) {
            QByteArray pin;
            const int pinResult = qdvp->dvp_get_pin_code(&pin);
            noteRead(pinResult);
            gmi.pinCode = deviceText(pin, 0, 8);
            if (pinResult == 0)
                keepSetting(gmi.held, "pinCode", pin);
        } else {
            uint32_t reporting = 0;
            if (failed(qdvp->dvp_get_report_interval(&reporting), QString()))
                return;
            gmi.reportingInterval = SettingFields::row("reportingInterval").field.requestText(reporting);
        }

        QByteArray apn, apnUser, apnPwd;
        const int apnResult = qdvp->dvp_get_apn(&apn, &apnUser, &apnPwd);
        noteRead(apnResult);
        gmi.apn = deviceText(apn, 0, APN_FIELD);
        gmi.apnUser = deviceText(apnUser, 0, APN_FIELD);
        gmi.apnPwd = deviceText(apnPwd, 0, APN_FIELD);
        if (apnResult == 0) {
            keepSetting(gmi.held, "apn", apn);
            keepSetting(gmi.held, "apnUser", apnUser);
            keepSetting(gmi.held, "apnPwd", apnPwd);
        }
        wipe(apnPwd);

        uint32_t collect = 0;
        if (failed(qdvp->dvp_get_collect_interval(&collect), tr("Data Polling Interval")))
            return;
        gmi.dataCollectInterval = collect;

        if (supportSms) {
            // Not reported on its own: a failure leaves the tab unfilled.
            uint32_t reportTime = 0;
            const int result = qdvp->dvp_get_regular_report_time(&reportTime);
            noteRead(result);
            if (result == 0)
                gmi.regularlyReportTime = SettingFields::row("regularlyReportTime").field.requestText(reportTime);
        }
    }

    if (tab == SERIAL_TAB_RS485 || tab == SERIAL_TAB_ALL) {
        UartConfig cfg;
        // Not reported on its own; a failure leaves the tab unfilled, so
        // its zeros are never saved as the device's settings.
        const int cfgResult = readUartConfig(kRs485Port, &cfg);
        noteRead(cfgResult);
        if (cfgResult == 0)
            keepBlock(gmi.heldRs485, ParamCodec::encodeUartConfig(cfg, cfg.textForm), rs485Fields());
        gmi.rs485Enable = cfg.enable;
        gmi.rs485BaudRate = cfg.baudrate;
        gmi.rs485Databit = cfg.databits;
        gmi.rs485Stopbit = cfg.stopbits;
        gmi.rs485Parity = cfg.parity;
        if (textForm) {
            gmi.bridgeLoraWanEnable = cfg.bridgeEnable;
            gmi.bridgeLoraWanPort = QString::number(cfg.bridgePort);
        }
    }

    if (tab == SERIAL_TAB_RS232 || tab == SERIAL_TAB_ALL) {
        UartConfig cfg;
        // The reply's length tells its layout; a failed read leaves a zeroed
        // block in the device's own form.
        const int cfgResult = readUartConfig(kRs232Port, &cfg);
        noteRead(cfgResult);
        const bool asText = cfgResult == 0 ? cfg.textForm : textForm;
        gmi.rs232Enable = cfg.enable;
        gmi.rs232BaudRate = cfg.baudrate;
        gmi.rs232Databit = cfg.databits;
        gmi.rs232Stopbit = cfg.stopbits;
        gmi.rs232Parity = cfg.parity;
        gmi.rs232Protocol = cfg.dtuProtocol;
        gmi.rs232KeepAliveInterval = cfg.keepAliveInterval;
        gmi.rs232KeppAliveRetryTimes = cfg.keepAliveRetry;
        gmi.rs232PacketLength = cfg.packetLength;
        gmi.rs232SerialFrameInterval = cfg.frameInterval;
        gmi.rs232ReconnectInterval = cfg.reconnectInterval;
        gmi.rs232RegisterString = DeviceField::shownText(QByteArray(cfg.registerString));
        if (cfgResult == 0)
            keepBlock(gmi.heldRs232, ParamCodec::encodeUartConfig(cfg, asText), rs232Fields(asText));
        gmi.rs232ServerAddr1 = addressText(cfg, 1, asText);
        gmi.rs232ServerPort1 = QString::number(cfg.server1Port);
        gmi.rs232ServerAddr2 = addressText(cfg, 2, asText);
        gmi.rs232ServerPort2 = QString::number(cfg.server2Port);

        QByteArray status;
        uint8_t length = 0;
        qdvp->dvp_get_status_data(&status, &length);
        const DtuStatePositions at = dtuPositionsForSettings(textForm);
        gmi.rs232ServerStatus1 = dtuLinkState(byteAt(status, at.link1));
        gmi.rs232ServerStatus2 = dtuLinkState(byteAt(status, at.link2));
    }

    if (!operationCertain())
        return;
    if (modeRead)
        applicationMode = gmi.applicationMode;
    emit getMudbusGengeralStatus(gmi);
    emit waitingVisible(false);
}

void dvpThread::kindReadDtuStatus(const QVariantList &)
{
    GET_MUDBUS_GENGERAL_INFO gmi;
    QByteArray status;
    uint8_t length = 0;
    qdvp->dvp_get_status_data(&status, &length);
    const DtuStatePositions at = dtuPositionsForPoll();
    gmi.rs232ServerStatus1 = dtuLinkState(byteAt(status, at.link1));
    gmi.rs232ServerStatus2 = dtuLinkState(byteAt(status, at.link2));
    gmi.rs232StatusOnly = true;
    if (!operationCertain())
        return;
    emit getMudbusGengeralStatus(gmi);
}

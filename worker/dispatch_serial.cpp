// The cellular serial gateways: write (17) and read (18) of the Basic, RS485
// and RS232 tabs, and the RS232 link-state poll (19).
//
// Secrets pass through here as in the General page's kinds: never logged,
// and the buffers that held them are wiped after use.

#include "worker/dvpthread.h"

#include "link/qdvp.h"
#include "worker/cloudsettings.h"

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

bool charAtIs(const QString &text, int i, char c)
{
    return i < text.size() && text.at(i) == QLatin1Char(c);
}

QString addressText(const UartConfig &cfg, int server, bool textForm)
{
    if (textForm)
        return QString::fromUtf8(server == 1 ? cfg.server1Text : cfg.server2Text);
    const uint8_t *b = server == 1 ? cfg.server1Bytes : cfg.server2Bytes;
    return QString::asprintf("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

} // namespace

void dvpThread::kindWriteSerial(const QVariantList &list)
{
    const QVariantMap map = requestMap(list);
    const bool textForm = textAddressForm(protocolVersion);
    auto refused = [this](int result, const QString &desc) {
        if (result == 0)
            return false;
        emit commandError(-1, CMDERR_SET_FIELD, desc);
        return true;
    };

    switch (mapInt(map, "readIndex")) {
    case SERIAL_TAB_RS485:
        if (refused(qdvp->dvp_set_uartcfg(rs485Config(map), kRs485Port, textForm), tr("RS485 Settings")))
            return;
        break;
    case SERIAL_TAB_RS232:
        if (refused(qdvp->dvp_set_uartcfg(rs232Config(map, textForm), kRs232Port, textForm), tr("RS232 Settings")))
            return;
        break;
    case SERIAL_TAB_BASIC: {
        const int mode = mapInt(map, "applicationMode");
        const int reporting = mapInt(map, "reportingInterval");
        if (isSeries5) {
            switch (mode) {
            case CLOUD_MODE_AWS:
                if (refused(qdvp->dvp_set_keepalive_interval(uint32_t(mapInt(map, "keepAliveInterval"))),
                            tr("Keep Alive Interval"))
                    || refused(qdvp->dvp_set_report_interval(uint32_t(reporting)), tr("Reporting Interval"))
                    || refused(qdvp->dvp_set_server_address(mapText(map, "awsServerAddr").toLatin1()),
                               tr("Server Address")))
                    return;
                break;
            default:
                if (writeCloudBlockRefused(mode, map, textForm))
                    return;
                break;
            }
        }

        if (!charAtIs(productName, 4, '4')
            && refused(qdvp->dvp_set_collect_interval(uint32_t(mapInt(map, "dataCollectInterval"))),
                       tr("Data Polling Interval")))
            return;

        if (supportSms) {
            const QString centre = mapText(map, "msgCenterNum");
            if (!centre.isEmpty()
                && refused(qdvp->dvp_set_sms_center_number(centre.toLatin1()), tr("SMS center number")))
                return;
            if (refused(qdvp->dvp_set_regular_report_time(uint32_t(reporting)), tr("Reporting Interval")))
                return;
        }

        const QString oldPwd = mapText(map, "oldPwd");
        if (!oldPwd.isEmpty()) {
            const QString newPwd = mapText(map, "newPwd");
            if (qdvp->dvp_set_password(oldPwd.toLatin1(), newPwd.toLatin1()) != 0) {
                emit commandError(-1, CMDERR_PASSWORD, QString());
                return;
            }
            loginPassword = newPwd;
            emit passwordChanged(newPwd);
        }

        if (!hasReportInterval) {
            if (refused(qdvp->dvp_set_pin_code(mapText(map, "pinCode").toLatin1()), tr("PIN code"))
                || refused(qdvp->dvp_set_network_type(uint8_t(mapInt(map, "networkType"))), tr("network type")))
                return;
            QByteArray apnPwd = mapText(map, "apnPwd").toLatin1();
            const int apnResult =
                qdvp->dvp_set_apn(mapText(map, "apn").toLatin1(), mapText(map, "apnUser").toLatin1(), apnPwd);
            wipe(apnPwd);
            if (refused(apnResult, tr("APN")))
                return;
        }

        if (refused(qdvp->dvp_set_report_interval(uint32_t(reporting)), tr("Reporting Interval")))
            return;

        if (isSeries5 && mode != applicationMode) {
            if (refused(qdvp->dvp_set_application_mode(uint8_t(mode)), tr("Application Mode")))
                return;
            // A failed login is left to the next request's own login to report.
            if (loginAgain() != 0)
                emit waitingVisible(false);
        }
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
    auto failed = [this](int result, const QString &desc) {
        if (result == 0)
            return false;
        emit commandError(-1, CMDERR_READ_FIELD, desc);
        return true;
    };

    if (tab == SERIAL_TAB_BASIC || tab == SERIAL_TAB_ALL) {
        if (isSeries5) {
            uint8_t mode = 0;
            if (failed(qdvp->dvp_get_application_mode(&mode), QString()))
                return;
            gmi.applicationMode = mode;
            applicationMode = mode;
            uint32_t keepAlive = 0;
            if (failed(qdvp->dvp_get_keepalive_interval(&keepAlive), QString()))
                return;
            gmi.keepAliveInterval = QString::number(qint32(keepAlive));
            uint32_t reporting = 0;
            if (failed(qdvp->dvp_get_report_interval(&reporting), QString()))
                return;
            gmi.reportingInterval = QString::number(qint32(reporting));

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
                }
            }
            noteRead(readCloudSettings(qdvp, gmi, textForm, supportData, hasAliyun) ? 0 : 1);
        }

        uint8_t network = 0;
        if (failed(qdvp->dvp_get_network_type(&network), tr("network type")))
            return;
        gmi.networkType = network;

        if (!hasReportInterval) {
            QByteArray pin;
            noteRead(qdvp->dvp_get_pin_code(&pin));
            gmi.pinCode = deviceText(pin, 0, 8);
        } else {
            uint32_t reporting = 0;
            if (failed(qdvp->dvp_get_report_interval(&reporting), QString()))
                return;
            gmi.reportingInterval = QString::number(qint32(reporting));
        }

        QByteArray apn, apnUser, apnPwd;
        noteRead(qdvp->dvp_get_apn(&apn, &apnUser, &apnPwd));
        gmi.apn = deviceText(apn, 0, APN_FIELD);
        gmi.apnUser = deviceText(apnUser, 0, APN_FIELD);
        gmi.apnPwd = deviceText(apnPwd, 0, APN_FIELD);
        wipe(apnPwd);

        uint32_t collect = 0;
        if (failed(qdvp->dvp_get_collect_interval(&collect), tr("Data Polling Interval")))
            return;
        gmi.dataCollectInterval = int(collect);
    }

    if (tab == SERIAL_TAB_RS485 || tab == SERIAL_TAB_ALL) {
        UartConfig cfg;
        // Not reported on its own; a failure leaves the tab unfilled, so
        // its zeros are never saved as the device's settings.
        noteRead(qdvp->dvp_get_uartcfg(kRs485Port, &cfg));
        gmi.rs485Enable = cfg.enable;
        gmi.rs485BaudRate = int(cfg.baudrate);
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
        const int cfgResult = qdvp->dvp_get_uartcfg(kRs232Port, &cfg);
        noteRead(cfgResult);
        const bool asText = cfgResult == 0 ? cfg.textForm : textForm;
        gmi.rs232Enable = cfg.enable;
        gmi.rs232BaudRate = int(cfg.baudrate);
        gmi.rs232Databit = cfg.databits;
        gmi.rs232Stopbit = cfg.stopbits;
        gmi.rs232Parity = cfg.parity;
        gmi.rs232Protocol = cfg.dtuProtocol;
        gmi.rs232KeepAliveInterval = cfg.keepAliveInterval;
        gmi.rs232KeppAliveRetryTimes = cfg.keepAliveRetry;
        gmi.rs232PacketLength = cfg.packetLength;
        gmi.rs232SerialFrameInterval = cfg.frameInterval;
        gmi.rs232ReconnectInterval = cfg.reconnectInterval;
        gmi.rs232RegisterString = QString::fromUtf8(cfg.registerString);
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
    emit getMudbusGengeralStatus(gmi);
}

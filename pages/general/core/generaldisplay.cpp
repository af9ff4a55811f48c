/*
 * Maps a cloud mode to the frames it shows and to the state of the certificate rows, and formats
 * record values for display. On a mode change the frames of modeFrames are hidden first and those
 * of shownForMode shown after. The functions keep no state between calls.
 */
#include "generaldisplay.h"

#include "worker/records.h"

namespace GeneralDisplay {

// Must contain every frame that shownForMode can return, or a frame would stay on screen after a
// change to a mode without it.
const QStringList &modeFrames()
{
    static const QStringList names{
        "description_lineEdit_frame", "awsServerAddr_frame",      "generalKeepAliveInterval_frame",
        "generalReportingIntl_frame", "dataPollInterval_frame",   "awsCAFile_frame",
        "awsCliCerFile_frame",        "awsCliKeyFile_frame",      "tcpkeepAlive_frame",
        "mqtt_frame",                 "customHeartbeatCb_frame",  "customHeartbeat_frame",
        "requireResponseCb_frame",    "responseContent_frame",    "tcpDestIpAddr_frame",
        "mqttUserCre_gb",             "mqttTls_gb",               "aliyun_frame",
        "azureMode_frame",
    };
    return names;
}

QStringList shownForMode(int mode)
{
    switch (mode) {
    case CLOUD_MODE_TCP:
        return {"description_lineEdit_frame", "tcpkeepAlive_frame", "customHeartbeatCb_frame", "tcpDestIpAddr_frame",
                "generalReportingIntl_frame"};
    case CLOUD_MODE_UDP:
        return {"description_lineEdit_frame", "customHeartbeatCb_frame", "tcpDestIpAddr_frame",
                "generalReportingIntl_frame"};
    case CLOUD_MODE_AWS:
        return {"description_lineEdit_frame", "generalKeepAliveInterval_frame", "generalReportingIntl_frame",
                "awsServerAddr_frame", "awsCAFile_frame", "awsCliCerFile_frame", "awsCliKeyFile_frame"};
    case CLOUD_MODE_IOT_CLOUD:
        return {"generalKeepAliveInterval_frame"};
    case CLOUD_MODE_MQTT:
        return {"description_lineEdit_frame", "mqtt_frame", "mqttUserCre_gb", "mqttTls_gb", "generalReportingIntl_frame"};
    case CLOUD_MODE_ALIYUN:
        return {"description_lineEdit_frame", "generalReportingIntl_frame", "dataPollInterval_frame", "aliyun_frame"};
    default:
        return {};
    }
}

bool shownMode(int mode)
{
    // The two ends leave a gap: USSD lies between none and TCP and is not shown, nor is a mode
    // above Aliyun.
    return mode == CLOUD_MODE_NONE || (mode >= CLOUD_MODE_TCP && mode <= CLOUD_MODE_ALIYUN);
}

CertificateFrames certificateFramesForRecord(int mode)
{
    switch (mode) {
    case CLOUD_MODE_TCP:
    case CLOUD_MODE_UDP:
    case CLOUD_MODE_IOT_CLOUD:
    case CLOUD_MODE_ALIYUN:
        return BothDisabled;
    case CLOUD_MODE_AWS:
        return AwsEnabled;
    case CLOUD_MODE_MQTT:
        return TlsEnabled;
    default:
        // Differs from BothDisabled: the frames keep whatever state they had.
        return FramesUnchanged;
    }
}

QString unlistedModeText(int mode)
{
    // The position is the mode number, so a new name goes at the end.
    static const char *const kNames[] = {"None", "USSD", "TCP", "UDP", "AWS", "Elvarona Cloud", "MQTT", "Aliyun",
                                         "Azure IoT Hub"};
    // Guards both ends of the table: 6 gives "MQTT (6)", while 9 and -1 give just the number.
    if (mode >= 0 && mode < int(sizeof kNames / sizeof kNames[0]))
        return QStringLiteral("%1 (%2)").arg(QLatin1String(kNames[mode])).arg(mode);
    return QString::number(mode);
}

QString numberText(const QString &text)
{
    // Normalises as well as checks: " 042 " becomes "42", while "12a", an empty text or a number
    // too big for 64 bits becomes "0".
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    return QString::number(ok ? v : 0);
}

QString linkStatusStyle(const QString &text)
{
    // The comparison is exact, so "connected" or a trailing blank gives red.
    return text == QLatin1String("Connected") ? QStringLiteral("color: green;font-size:13px;font-family:'Arial'")
                                              : QStringLiteral("color: red;font-size:13px;font-family:'Arial'");
}

} // namespace GeneralDisplay

#pragma once

// The cloud settings' texts as a read brings them, by the keys the saves and
// the configuration file use: the same fields in the controllers' General
// record and the serial gateways' one.

#include <QString>
#include <QVariantMap>

namespace CloudTexts {

// Inserts each text the record holds; an empty text is a field the read did
// not bring (or an empty one, which the page shows as it is) and is left out.
template <typename Record>
void insertRead(QVariantMap &m, const Record &r)
{
    const struct {
        const char *key;
        const QString &value;
    } texts[] = {
        {"pinCode", r.pinCode}, {"apn", r.apn}, {"apnUser", r.apnUser}, {"apnPwd", r.apnPwd},
        {"awsServerAddr", r.awsServerAddr}, {"description", r.description},
        {"keepAliveInterval", r.keepAliveInterval}, {"reportingInterval", r.reportingInterval},
        {"tcpKeepAlive", r.tcpKeepAlive}, {"customHeartbeatMode", r.customHeartbeatMode},
        {"brokerAddr", r.brokerAddr}, {"brokerPort", r.brokerPort}, {"clientID", r.clientID},
        {"connectTimeout", r.connectTimeout}, {"mqttKeepAliveInterval", r.mqttKeepAliveInterval},
        {"customContent", r.customContent}, {"heartbeatInterval", r.heartbeatInterval},
        {"requireResponse", r.requireResponse}, {"responseContent", r.responseContent},
        {"mqttTlsEnable", r.mqttTlsEnable}, {"mqttUserCre", r.mqttUserCre}, {"mqttUsername", r.mqttUsername},
        {"mqttPwd", r.mqttPwd}, {"aliyunClientID", r.aliyunClientID}, {"aliyunProductKey", r.aliyunProductKey},
        {"aliyunDeviceSecret", r.aliyunDeviceSecret}, {"aliyunKeepAliveInterval", r.aliyunKeepAliveInterval},
        {"aliyunQoS", r.aliyunQoS}, {"serverAddr1", r.serverAddr1}, {"serverAddr2", r.serverAddr2},
        {"serverPort1", r.serverPort1}, {"serverPort2", r.serverPort2},
    };
    for (const auto &t : texts) {
        if (!t.value.isEmpty())
            m.insert(QLatin1String(t.key), t.value);
    }
}

} // namespace CloudTexts

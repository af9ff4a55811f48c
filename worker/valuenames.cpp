/*
 * Turns device parameter ids and byte offsets of a sensor's parameter block into translated names
 * for messages. Two constant tables hold untranslated source texts, and two lookups scan them from
 * the top on each call. ofRead takes the first row with the id and may add an index; ofImage takes
 * the smallest field covering the offset. Both translate only at the moment of the call, keep no
 * state between calls, and fall back to a general text when no row fits, so a caller still has
 * something to show.
 */
#include "worker/valuenames.h"

#include "link/nfcimage.h"
#include "link/parameterids.h"

#include <QCoreApplication>

namespace ValueNames {

namespace {

// One parameter id and its source text. The text stays untranslated here because the table is
// built once, while the lookup translates it anew at each call and so follows the translators
// installed by then.
struct Row {
    uint8_t id;
    const char *name;
    bool indexed;  // the index is part of the name
};

// QT_TRANSLATE_NOOP only marks a text for extraction and leaves the plain literal in the row, so
// its context must be the one ofRead passes to translate(). The ids of a command's parts share the
// word "Command" and are indexed, so a box names the command and not which part of it was read. An
// id should stand here once: the search stops at its first row, and a second would never be
// reached.
const Row kRows[] = {
    {PARAM_UART_CONFIG, QT_TRANSLATE_NOOP("dvpThread", "Serial Port Settings"), false},
    {PARAM_COMMAND, QT_TRANSLATE_NOOP("dvpThread", "Command"), true},
    {PARAM_SENSOR_SETTINGS, QT_TRANSLATE_NOOP("dvpThread", "Sensor Settings"), false},
    {PARAM_COMMAND_INPUT_CONDITION, QT_TRANSLATE_NOOP("dvpThread", "Command"), true},
    {PARAM_COMMAND_OUTPUT_ACTION, QT_TRANSLATE_NOOP("dvpThread", "Command"), true},
    {PARAM_COMMAND_TRIGGER_TEXT, QT_TRANSLATE_NOOP("dvpThread", "Command"), true},
    {PARAM_COMMAND_MESSAGE_TEXT, QT_TRANSLATE_NOOP("dvpThread", "Command"), true},
    {PARAM_DEVICE_TIME, QT_TRANSLATE_NOOP("dvpThread", "Device Time"), false},
    {PARAM_COMMAND_TIME_CONDITION, QT_TRANSLATE_NOOP("dvpThread", "Command"), true},
    {PARAM_GSM_STATUS, QT_TRANSLATE_NOOP("dvpThread", "GSM Status"), false},
    {PARAM_SIGNAL_STRENGTH, QT_TRANSLATE_NOOP("dvpThread", "Signal Strength"), false},
    {PARAM_INPUT_STATUS, QT_TRANSLATE_NOOP("dvpThread", "Input Status"), true},
    {PARAM_OUTPUT_STATUS, QT_TRANSLATE_NOOP("dvpThread", "Output Status"), true},
    {PARAM_NETWORK_TYPE, QT_TRANSLATE_NOOP("dvpThread", "Network Type"), false},
    {PARAM_SMS_CENTER_NUMBER, QT_TRANSLATE_NOOP("dvpThread", "SMS Center Number"), false},
    {PARAM_PIN_CODE, QT_TRANSLATE_NOOP("dvpThread", "PIN Code"), false},
    {PARAM_APPLICATION_MODE, QT_TRANSLATE_NOOP("dvpThread", "Application Mode"), false},
    {PARAM_USSD_PREFIX, QT_TRANSLATE_NOOP("dvpThread", "USSD Prefix"), false},
    {PARAM_REGULAR_REPORT_TIME, QT_TRANSLATE_NOOP("dvpThread", "Regular Report Interval"), false},
    {PARAM_REPLY_CONTROL_SUCCESS, QT_TRANSLATE_NOOP("dvpThread", "Reply Control Success"), false},
    {PARAM_REPLY_CONTROL_FAIL, QT_TRANSLATE_NOOP("dvpThread", "Reply Control Fail"), false},
    {PARAM_ANY_CHANGE_REPORT, QT_TRANSLATE_NOOP("dvpThread", "Any Change Report"), false},
    {PARAM_SMS_ENCODING, QT_TRANSLATE_NOOP("dvpThread", "SMS Encoding Method"), false},
    {PARAM_REPORT_BY_SMS, QT_TRANSLATE_NOOP("dvpThread", "Report By SMS"), false},
    {PARAM_CONTROLLED_BY_SMS, QT_TRANSLATE_NOOP("dvpThread", "Controlled By SMS"), false},
    {PARAM_CONTENT_FORMAT, QT_TRANSLATE_NOOP("dvpThread", "Content Format"), false},
    {PARAM_REPORT_NUMBER, QT_TRANSLATE_NOOP("dvpThread", "Report Number"), true},
    {PARAM_CONTROL_CENTER_NUMBER, QT_TRANSLATE_NOOP("dvpThread", "Control Center Number"), true},
    {PARAM_STATUS_DATA, QT_TRANSLATE_NOOP("dvpThread", "Status"), false},
    {PARAM_SERVER_ADDRESS, QT_TRANSLATE_NOOP("dvpThread", "Server Address"), false},
    {PARAM_CA_CERT, QT_TRANSLATE_NOOP("dvpThread", "CA"), false},
    {PARAM_CLIENT_CERT, QT_TRANSLATE_NOOP("dvpThread", "Client Certificate"), false},
    {PARAM_CLIENT_KEY, QT_TRANSLATE_NOOP("dvpThread", "Client Key"), false},
    {PARAM_REPORT_INTERVAL, QT_TRANSLATE_NOOP("dvpThread", "Reporting Interval"), false},
    {PARAM_COLLECT_INTERVAL, QT_TRANSLATE_NOOP("dvpThread", "Data Collecting Interval"), false},
    {PARAM_ANALOG_SCALE_HIGH, QT_TRANSLATE_NOOP("dvpThread", "Analog Scale High"), true},
    {PARAM_ANALOG_SCALE_LOW, QT_TRANSLATE_NOOP("dvpThread", "Analog Scale Low"), true},
    {PARAM_COMMAND_ANALOG_CONDITION, QT_TRANSLATE_NOOP("dvpThread", "Command"), true},
    {PARAM_AI_VALUE, QT_TRANSLATE_NOOP("dvpThread", "Analog Input Value"), true},
    {PARAM_KEEPALIVE_INTERVAL, QT_TRANSLATE_NOOP("dvpThread", "Keep Alive Interval"), false},
    {PARAM_MODBUS_CHANNEL, QT_TRANSLATE_NOOP("dvpThread", "Channel"), true},
    {PARAM_MODBUS_SETTINGS, QT_TRANSLATE_NOOP("dvpThread", "Modbus Settings"), false},
    {PARAM_COMMAND_MODBUS_CONDITION, QT_TRANSLATE_NOOP("dvpThread", "Command"), true},
    {PARAM_APN, QT_TRANSLATE_NOOP("dvpThread", "APN"), false},
    {PARAM_MQTT_SETTINGS, QT_TRANSLATE_NOOP("dvpThread", "MQTT"), false},
    {PARAM_DESCRIPTION, QT_TRANSLATE_NOOP("dvpThread", "Description"), false},
    {PARAM_SERVER_SETTINGS, QT_TRANSLATE_NOOP("dvpThread", "Server Settings"), false},
    {PARAM_CONNECTION_STATUS, QT_TRANSLATE_NOOP("dvpThread", "Connection Status"), false},
    {PARAM_ALIYUN_SETTINGS, QT_TRANSLATE_NOOP("dvpThread", "Aliyun"), false},
    {PARAM_LORA_REGISTERS, QT_TRANSLATE_NOOP("dvpThread", "LoRaWAN Settings"), false},
    {PARAM_SENSOR_DATA, QT_TRANSLATE_NOOP("dvpThread", "Sensor Data"), false},
    {PARAM_THRESHOLD_RULE, QT_TRANSLATE_NOOP("dvpThread", "Threshold Settings"), false},
    {PARAM_GPIO_CONFIG, QT_TRANSLATE_NOOP("dvpThread", "GPIO"), true},
    {PARAM_AI_CONFIG, QT_TRANSLATE_NOOP("dvpThread", "Analog Input"), true},
    {PARAM_AI_SETTINGS, QT_TRANSLATE_NOOP("dvpThread", "Analog Input Settings"), false},
    {PARAM_AUTO_REPORT, QT_TRANSLATE_NOOP("dvpThread", "Auto Report"), false},
    {PARAM_MODBUS_VALUE, QT_TRANSLATE_NOOP("dvpThread", "Channel Value"), true},
    {PARAM_OUTPUT_ENABLE, QT_TRANSLATE_NOOP("dvpThread", "Output Enable"), false},
    {PARAM_POWER, QT_TRANSLATE_NOOP("dvpThread", "Power"), false},
    {PARAM_KEEP_POWER, QT_TRANSLATE_NOOP("dvpThread", "The device returns to the power supply state"), false},
    {PARAM_GPIO_COUNTER, QT_TRANSLATE_NOOP("dvpThread", "Counter"), true},
    {PARAM_TEMP_HUMI_CALIBRATION, QT_TRANSLATE_NOOP("dvpThread", "Calibration"), false},
    {PARAM_SCREEN_AUTO_SLEEP, QT_TRANSLATE_NOOP("dvpThread", "Screen Smart Mode"), false},
    {PARAM_ABNORMAL_FILTER, QT_TRANSLATE_NOOP("dvpThread", "Abnormal Value Prevention"), false},
    {PARAM_PROTOCOL_VERSION, QT_TRANSLATE_NOOP("dvpThread", "Protocol Version"), false},
    {PARAM_PRODUCT_NAME, QT_TRANSLATE_NOOP("dvpThread", "Product Name"), false},
    {PARAM_SERIAL_NUMBER, QT_TRANSLATE_NOOP("dvpThread", "Serial Number"), false},
    {PARAM_HARDWARE_VERSION, QT_TRANSLATE_NOOP("dvpThread", "Hardware Version"), false},
    {PARAM_SOFTWARE_VERSION, QT_TRANSLATE_NOOP("dvpThread", "Firmware Version"), false},
    {PARAM_PART_NUMBER, QT_TRANSLATE_NOOP("dvpThread", "Part Number"), false},
};

} // namespace

// The args are the bytes that follow the id in a GET, as the write check passes them with
// get.mid(1). An id missing from the table still gets a text, its number in hex padded to two
// digits: id 5 gives "Parameter 0x05".
QString ofRead(uint8_t id, const QByteArray &args)
{
    for (const Row &r : kRows) {
        if (r.id != id)
            continue;
        const QString name = QCoreApplication::translate("dvpThread", r.name);
        // An indexed value asked for without argument bytes gets its bare name; this test also
        // keeps at(0) below from reading an empty array. A row that is not indexed ignores its
        // arguments, so the start and count of a LoRaWAN register range never show up as an index.
        if (!r.indexed || args.isEmpty())
            return name;
        // Only the first argument byte counts, shown as it was sent with nothing added: 3 gives
        // "Report Number 3". The cast makes it print as a number from 0 to 255; a plain char would
        // be put in as a character.
        return QStringLiteral("%1 %2").arg(name).arg(uint8_t(args.at(0)));
    }
    // An id without a name of its own: its number.
    return QCoreApplication::translate("dvpThread", "Parameter 0x%1").arg(id, 2, 16, QLatin1Char('0'));
}

namespace {

// Ties a field of the image to its source text. The offset and size are not repeated here but
// asked of NfcImage::field, so the layout is kept in one place. Several fields may carry one text,
// as the three filter fields do, when the user sees them as one setting.
struct ImageName {
    NfcImage::Field field;
    const char *name;
};

// The image's fields a sensor's pages set, in the pages' words.
const ImageName kImageNames[] = {
    {NfcImage::Password, QT_TRANSLATE_NOOP("dvpThread", "Password")},
    {NfcImage::ThresholdRule1, QT_TRANSLATE_NOOP("dvpThread", "Threshold Settings")},
    {NfcImage::CollectInterval, QT_TRANSLATE_NOOP("dvpThread", "Data Collecting Interval")},
    {NfcImage::ReportInterval, QT_TRANSLATE_NOOP("dvpThread", "Reporting Interval")},
    {NfcImage::ScreenAutoSleep, QT_TRANSLATE_NOOP("dvpThread", "Screen Smart Mode")},
    {NfcImage::FilterFirst, QT_TRANSLATE_NOOP("dvpThread", "Abnormal Value Filter")},
    {NfcImage::FilterValue, QT_TRANSLATE_NOOP("dvpThread", "Abnormal Value Filter")},
    {NfcImage::FilterLast, QT_TRANSLATE_NOOP("dvpThread", "Abnormal Value Filter")},
    {NfcImage::SensorSettings, QT_TRANSLATE_NOOP("dvpThread", "Sensor Settings")},
    {NfcImage::LoraRegisters, QT_TRANSLATE_NOOP("dvpThread", "LoRaWAN Settings")},
};

} // namespace

// Scans the whole table and does not stop at the first hit, since fields may overlap and a
// narrower one may come later.
QString ofImage(int blockOffset)
{
    const ImageName *best = nullptr;
    int bestSize = 0;
    // The loop variable must stay a reference: best keeps its address after the loop, which is
    // valid only because it points into the constant table and not at a copy.
    for (const ImageName &n : kImageNames) {
        const NfcImage::FieldInfo &f = NfcImage::field(n.field);
        // The range is half open: a field at offset 10 with size 4 holds bytes 10 to 13, and 14 is
        // already outside it. A field of size 0 matches nothing.
        if (blockOffset < f.offset || blockOffset >= f.offset + f.size)
            continue;
        // The smaller field wins whatever the order of the rows: a byte lying in both a 40-byte
        // field and a 2-byte one is named after the latter. Of two equal sizes the earlier row
        // stays, as the comparison is strict.
        if (!best || f.size < bestSize) {
            best = &n;
            bestSize = f.size;
        }
    }
    // An offset that no listed field covers leaves best null and gets the general name.
    return QCoreApplication::translate("dvpThread", best ? best->name : "Device Settings");
}

} // namespace ValueNames

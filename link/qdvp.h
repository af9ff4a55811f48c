#pragma once

// The device link: owns the serial port, frames requests, reads and judges
// replies, and offers the GET/SET request primitives and the parameter
// operations built on them. Lives on the worker thread; every operation
// blocks that thread until it completes.
//
// Three transports: serial mode writes frames to the port; loopback mode
// hands request frames to the local responder inside the process (the NFC
// reader connection answers from the sensor's parameter image); capture-only
// mode records frames as hexadecimal text without sending them.
//
// Results: GET and SET operations return 0 for success and 1 for failure;
// login and the image begin, info and end frames return the wait's result
// (0, the device's result byte, or DVP_ERR_TIMEOUT). In loopback mode the
// local responder's result byte counts as a device's does: a SET it refuses
// fails.
//
// The member functions are spread over several files: frames and primitives
// (qdvp.cpp), parameter operations (qdvp_params.cpp), the firmware image
// stream (qdvp_image.cpp), the port and its monitor (qdvp_port.cpp), the
// PN532 reader driver (qdvp_pn532.cpp), the NFC tag messages (qdvp_nfc.cpp)
// and the local responder (qdvp_responder.cpp).

#include "link/dvpframe.h"
#include "link/linejudge.h"
#include "link/parameterids.h"
#include "link/portdirectory.h"
#include "link/serialinfo.h"
#include "link/timingpolicy.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <cstdint>
#include <functional>

class MonitorSerialPort;
class QThread;
struct NfcRequest;

// One pause an NFC routine took: which wait of the timing policy, and how long.
struct LinkWait {
    Timing::Wait wait;
    int ms;
};

class qdvp : public QObject {
    Q_OBJECT
public:
    explicit qdvp(QObject *parent = nullptr);
    ~qdvp() override;

    // ---- Frames and request primitives ----
    uint16_t dvp_build_frame(const uint8_t *payload, uint16_t len, uint8_t *out, uint8_t type);
    // Judges one received (or locally produced) frame and updates the reply
    // state; returns DVP_PARSE_OK or a DVP_PARSE_ code.
    int dvp_dispatch_frame(const uint8_t *buf, int len);
    void dvp_send_pkt(const uint8_t *buf, uint16_t len);
    void dvp_read_reply();
    int dvp_wait_reply();   // replyResult, or DVP_ERR_TIMEOUT

    // payload = [parameter id, arguments]; the reply's bytes go to dst, cut to capacity.
    int dvp_get_param(uint8_t *dst, int capacity, const uint8_t *payload, uint16_t len);
    int dvp_set_param(const uint8_t *payload, uint16_t len);   // payload = [id, data]
    int dvp_login(const uint8_t *password, uint16_t len);
    int dvp_send_reboot_request();
    int dvp_set_lora_reload_config();
    int dvp_send_keepalive();
    int dvp_send_factory_reset();
    int dvp_get_status_block(uint8_t offset, uint8_t count, uint8_t *dst, int capacity);
    int dvp_get_lora_registers(uint8_t addr, uint8_t count, uint8_t *dst, int capacity);

    void dvp_set_mode(int mode);       // DVP_MODE_SERIAL or DVP_MODE_LOOPBACK
    void dvp_set_hex_log(bool on);     // on also empties the log
    void dvp_set_no_send(bool on);     // capture-only
    QString dvp_take_hex_log();        // turns the log off; the text stays

    // ---- Parameter operations ----
    // Every GET returns 0 and fills its outputs, or returns 1 and leaves them
    // as they were (the product name, part number and software version say
    // otherwise). Texts from the device come as the bytes up to their first
    // zero byte, never past their field; blocks come zero-padded to their size.
    // Every SET returns 0 or 1; a text or block that cannot be sent as given
    // (too long for its field or frame) is refused with 1 and nothing is sent.

    // Identity, clock, live status
    int dvp_set_device_name(const QByteArray &name);   // the name is not transmitted
    int dvp_get_device_datetime(DeviceDateTime *v);
    int dvp_set_device_datetime(const DeviceDateTime &v);
    int dvp_get_device_time(DeviceTime *v);
    int dvp_set_device_time(const DeviceTime &v);
    int dvp_get_gsm_status(uint8_t *v);
    int dvp_get_signal_strength(uint8_t *v);
    int dvp_get_input_status(uint8_t input, uint8_t *level);
    int dvp_get_output_status(uint8_t output, uint8_t *level);
    // The whole status block (at most 256 bytes); *length = its length modulo 256.
    int dvp_get_status_data(QByteArray *data, uint8_t *length);
    int dvp_get_status_data32(QByteArray *data);   // its first 32 bytes
    int dvp_get_protocol_version(uint8_t *v);
    // "RK" + the raw name, or the raw name when it holds "SV" or "HB"; at most 7 characters.
    int dvp_get_product_name(QByteArray *name);
    int dvp_get_serial_number(QByteArray *raw);      // the reply, at most 320 bytes
    int dvp_get_hardware_version(QByteArray *raw);   // 4 bytes
    int dvp_get_product_swver(QByteArray *raw);      // 4 bytes
    int dvp_get_part_number(QByteArray *text);       // at most 25 characters
    int dvp_set_lora_region(const QByteArray &region);   // at most 30 characters
    int dvp_get_connection_status(uint8_t *v);

    // Cellular, SMS application, cloud
    int dvp_set_password(const QByteArray &oldPassword, const QByteArray &newPassword);
    int dvp_get_network_type(uint8_t *v);
    int dvp_set_network_type(uint8_t v);
    int dvp_get_sms_center_number(QByteArray *text);
    int dvp_set_sms_center_number(const QByteArray &text);
    int dvp_get_pin_code(QByteArray *text);
    int dvp_set_pin_code(const QByteArray &text);
    int dvp_get_application_mode(uint8_t *v);
    int dvp_set_application_mode(uint8_t v);
    int dvp_get_ussd_prefix(QByteArray *text);
    int dvp_set_ussd_prefix(const QByteArray &text);
    int dvp_get_regular_report_time(uint32_t *v);
    int dvp_set_regular_report_time(uint32_t v);
    int dvp_get_reply_control_success(uint8_t *v);
    int dvp_set_reply_control_success(uint8_t v);
    int dvp_get_reply_control_fail(uint8_t *v);
    int dvp_set_reply_control_fail(uint8_t v);
    int dvp_get_any_change_report(uint8_t *v);
    int dvp_set_any_change_report(uint8_t v);
    int dvp_get_sms_encoding(uint8_t *v);
    int dvp_set_sms_encoding(uint8_t v);
    int dvp_get_report_by_sms(uint8_t *v);
    int dvp_set_report_by_sms(uint8_t v);
    int dvp_get_controlled_by_sms(uint8_t *v);
    int dvp_set_controlled_by_sms(uint8_t v);
    int dvp_get_content_format(uint8_t *v);
    int dvp_set_content_format(uint8_t v);
    int dvp_get_report_number(uint8_t number, QByteArray *text);
    int dvp_set_report_number(uint8_t number, const QByteArray &text);
    int dvp_get_control_center_number(uint8_t number, QByteArray *text);
    int dvp_set_control_center_number(uint8_t number, const QByteArray &text);
    int dvp_get_server_address(QByteArray *text);
    int dvp_set_server_address(const QByteArray &text);
    // Certificates travel in 128-byte blocks; a read stops at limit bytes.
    int dvp_get_ca_cert(QByteArray *data, uint16_t limit);
    int dvp_set_ca_cert(const QByteArray &data);
    int dvp_get_client_cert(QByteArray *data, uint16_t limit);
    int dvp_set_client_cert(const QByteArray &data);
    int dvp_get_client_key(QByteArray *data, uint16_t limit);
    int dvp_set_client_key(const QByteArray &data);
    int dvp_get_report_interval(uint32_t *v);
    int dvp_set_report_interval(uint32_t v);
    int dvp_get_collect_interval(uint32_t *v);
    int dvp_set_collect_interval(uint32_t v);
    int dvp_get_analog_scale_high(uint8_t input, float *v);
    int dvp_set_analog_scale_high(uint8_t input, float v);
    int dvp_get_analog_scale_low(uint8_t input, float *v);
    int dvp_set_analog_scale_low(uint8_t input, float v);
    int dvp_get_keepalive_interval(uint32_t *v);
    int dvp_set_keepalive_interval(uint32_t v);
    int dvp_get_apn(QByteArray *apn, QByteArray *user, QByteArray *password);
    int dvp_set_apn(const QByteArray &apn, const QByteArray &user, const QByteArray &password);
    int dvp_get_mqtt_settings(QByteArray *block);     // MqttBlock, 176 bytes
    int dvp_set_mqtt_settings(const QByteArray &block);
    int dvp_get_description(QByteArray *text);
    int dvp_set_description(const QByteArray &text);  // at most 32 bytes
    int dvp_get_server_settings(QByteArray *block);   // ServerBlock, 274 bytes
    int dvp_set_server_settings(const QByteArray &block);
    int dvp_get_aliyun_settings(QByteArray *block);   // AliyunBlock, 134 bytes
    int dvp_set_aliyun_settings(const QByteArray &block);

    // Commands, serial ports, Modbus, LoRaWAN, sensors, node
    int dvp_get_uartcfg(uint8_t port, UartConfig *cfg);
    int dvp_set_uartcfg(const UartConfig &cfg, uint8_t port, bool textForm);
    int dvp_get_command(uint8_t command, CommandHead *head);
    int dvp_set_command(uint8_t command, const CommandHead &head);
    int dvp_get_sensor_settings(QByteArray *block);   // SensorSettingsBlock, 112 bytes
    int dvp_set_sensor_settings(const QByteArray &block);
    int dvp_get_command_input_condition(uint8_t command, uint8_t input, InputCondition *v);
    int dvp_set_command_input_condition(uint8_t command, uint8_t input, const InputCondition &v);
    int dvp_get_command_output_action(uint8_t command, uint8_t output, OutputAction *v);
    int dvp_set_command_output_action(uint8_t command, uint8_t output, const OutputAction &v);
    int dvp_get_command_trigger_text(uint8_t command, QByteArray *text);
    int dvp_set_command_trigger_text(uint8_t command, const QByteArray &text);   // at most 253 bytes
    int dvp_get_command_message_text(uint8_t command, QByteArray *text);
    int dvp_set_command_message_text(uint8_t command, const QByteArray &text);   // at most 253 bytes
    int dvp_get_command_time_condition(uint8_t command, TimeCondition *v);
    int dvp_set_command_time_condition(uint8_t command, const TimeCondition &v);
    int dvp_get_command_analog_condition(uint8_t command, uint8_t analog, AnalogCondition *v);
    int dvp_set_command_analog_condition(uint8_t command, uint8_t analog, const AnalogCondition &v);
    int dvp_get_command_modbus_condition(uint8_t command, uint8_t channel, ModbusCondition *v);
    int dvp_set_command_modbus_condition(uint8_t command, uint8_t channel, const ModbusCondition &v);
    int dvp_get_ai_value(uint8_t input, float *value);
    int dvp_get_ai_value_current(uint8_t input, float *current, float *value);
    int dvp_get_modbus_channel(ModbusChannel *def, uint8_t channel);
    int dvp_set_modbus_channel(const ModbusChannel &def, uint8_t channel);
    int dvp_get_modbus_settings(ModbusSettings *v);   // the "P4" fields only for "P4" models
    int dvp_set_modbus_settings(const ModbusSettings &v);
    int dvp_set_lora_register_u8(uint8_t value, uint8_t addr);
    int dvp_set_lora_registers(const uint8_t *bytes, uint8_t addr, uint16_t count);
    int dvp_set_lora_register_u32(uint32_t value, uint8_t addr);
    int dvp_get_sensor_data(QByteArray *data);     // 14 bytes
    int dvp_get_sensor_data16(QByteArray *data);   // 16 bytes
    int dvp_get_sensor_data8(QByteArray *data);    // 8 bytes
    int dvp_get_threshold_rule(uint8_t rule, ThresholdRule *v);
    int dvp_set_threshold_rule(uint8_t rule, const ThresholdRule &v);
    int dvp_get_gpio_config(uint8_t gpio, GpioConfig *v);
    int dvp_set_gpio_config(uint8_t gpio, const GpioConfig &v);
    int dvp_get_ai_config(uint8_t input, AiConfig *v);
    int dvp_set_ai_config(uint8_t input, const AiConfig &v);
    int dvp_get_ai_settings(AiSettings *v);
    int dvp_set_ai_settings(const AiSettings &v);
    int dvp_get_auto_report(bool *on);
    int dvp_set_auto_report(bool on);
    // The whole reply, at most capacity bytes (data->size() is the reply's length, cut).
    int dvp_get_modbus_value(uint8_t channel, QByteArray *data, int capacity);
    int dvp_get_modbus_channel_value(uint8_t channel, const ModbusChannel &def, QByteArray *data, int capacity);
    int dvp_get_output_enable(uint8_t *output1, uint8_t *output2);
    int dvp_set_output_enable(uint8_t output1, uint8_t output2);
    int dvp_get_power_state(uint8_t *v);
    int dvp_set_power(uint8_t v);   // 0 (off) is sent without waiting and returns 0
    int dvp_get_keep_power(uint8_t *v);
    int dvp_set_keep_power(uint8_t v);
    int dvp_get_gpio_counter(uint8_t gpio, uint32_t *count, uint8_t *state);
    int dvp_set_gpio_counter(uint8_t gpio, uint32_t action);   // a CounterAction
    int dvp_get_temp_humi_calibration(TempHumiCalibration *v);
    int dvp_set_temp_humi_calibration(const TempHumiCalibration &v);
    int dvp_get_screen_auto_sleep(uint8_t *v);
    int dvp_set_screen_auto_sleep(uint8_t v);
    int dvp_get_abnormal_filter(AbnormalFilter *v);
    int dvp_set_abnormal_filter(const AbnormalFilter &v);

    // ---- Firmware image on the link ----
    int dvp_send_image_begin();
    int dvp_send_image_info(uint32_t first, const uint8_t *tag, const uint32_t *a, const uint32_t *b);
    int dvp_send_upgrade_image(const uchar *data, uint32_t size);   // 0 all sent, 1 keep-alive failed
    int dvp_send_image_end();
    // Bytes of one data frame for the current product name and software version.
    int imageChunkSize() const;
    // The pause after each data frame: "upgradeWait" of config.ini, or the policy's default.
    static int upgradeWaitMs();
    // Waits for bytes on a line that ran to their bound, in this process
    // (every link): what a silent device cost, for the tests to count.
    static quint64 waitsRunOut();

    // ---- Serial port and monitor ----
    bool initSerialPort(const SerialInfo &settings);
    void dvp_set_auto_monitor(bool on);
    void auto_close_serialport();
    void auto_reopen_serialport();
    void monitor_enable();

    // ---- PN532 reader (qdvp_pn532.cpp); 0 success unless stated ----
    // False when nothing was handed to the port (it is closed or gone, or
    // the thread was asked to stop).
    bool pn532_write(const uint8_t *data, uint16_t len);
    int pn532_read(uint8_t *dst, int capacity);   // bytes read, also those that did not fit
    // Collects one answer by the byte-count rule: 0, or 2 after five reads
    // without a stop count. *stored gets the bytes kept in buf.
    int pn532_recv_frame(uint8_t *buf, int capacity, int *stored = nullptr);
    void pn532_parse_response(const uint8_t *buf, int len);
    void pn532_parse_comm_thru(const uint8_t *data, int len);
    // One status-register read: true when the tag is ready either way, or
    // when no answer came (*answered tells which).
    bool ntag_poll_status(bool *answered = nullptr);
    int pn532_sam_configuration();        // 0 reader configured, 1
    int pn532_in_list_passive_target();   // 0 tag found, 1 (the reader is released)
    int pn532_deinit();                   // 0 release confirmed, 1
    int ntag_write_sram(const uint8_t *msg, uint16_t len);   // one 64-byte block
    int pn532_recv_data(uint8_t *dst, uint16_t len);         // one 64-byte block, min(len, 64) copied

    // ---- NFC tag messages (qdvp_nfc.cpp) ----
    // Reads: 0 or 1. Writes: 0 done, 1 failed, 3 refused by the sensor.
    // An image is NFC_IMAGE_SIZE bytes.
    // A refused or empty reply gives 0 and copies nothing; announced, when
    // given, tells how many data bytes the sensor announced (0 then).
    int nfc_read_message(const uint8_t *header, uint8_t *dst, int capacity, qint64 *announced = nullptr);
    // 0 when data arrived and the stored CRC matches.
    int nfc_read_image(uint8_t *image);
    int nfc_read_params(uint8_t *image);   // into the parameter block, likewise
    int deal_with_nfc_ack(const uint8_t *header);   // length, -2 refused, -1 invalid or failed
    int send_write_param_request_nfc(const uint8_t *header, const uint8_t *data);
    int nfc_write_params(uint8_t *image, int len, const uint8_t *password, int passwordLength);
    int nfc_power_on(const uint8_t *password, int len);
    int nfc_power_off(const uint8_t *password, int len);
    int nfc_write_firmware(const uint8_t *image, uint32_t size, const uint8_t *password, int len);
    int nfc_upgrade_start(const uint8_t *first, int firstLength, const uint8_t *second, int secondLength);
    int nfc_factory_reset(const uint8_t *password, int len);
    int nfc_set_time(const uint8_t *password, int len, uint32_t unixTime, int16_t zone);
    // The wait before a write's final reply: "recvLastAck" of "config.ini", or the policy's default.
    static int finalReplyWaitMs();

    // ---- Local responder (qdvp_responder.cpp) ----
    void nfc_map_param_image(uint8_t *block);   // the 1024-byte parameter block
    void nfc_set_image_base(uint8_t *image);    // the image, information block first
    int read_device_params(const uint8_t *payload, int len, uint8_t *reply /*320*/);
    int write_device_params(const uint8_t *payload, int len);
    void build_part_number_sv(char *out /*26*/);
    void build_part_number(char *out /*26*/);

    // The reader state, and the pauses the NFC routines took (recorded while
    // the trace is on; setWaitTrace also empties it).
    bool isSamConfigured() const { return samConfigured; }
    bool isTargetPresent() const { return targetPresent; }
    // The identifier of the tag the last detection found; empty when it found none.
    const QByteArray &targetUid() const { return tagUid; }
    bool isCommThruOk() const { return commThruOk; }
    bool isWriteReady() const { return writeReady; }
    bool isReadReady() const { return readReady; }
    // The last write message to the tag went out whole (its data part, or
    // its header when it has none) and its answer never came: the sensor
    // may have acted on it. Cleared as the next message starts and by
    // clearUnansweredWrite(); an image whose header went unanswered leaves
    // it clear (no image went).
    bool isWriteUnanswered() const { return writeUnanswered; }
    // The block that makes a write message whole (its header when it has no
    // data, else its last chunk) went to the reader, and the reader's answer
    // of that transfer never came: whether the tag took it, and the sensor
    // acted on it, cannot be told. Cleared as the next message starts and by
    // clearUnansweredWrite().
    bool isWriteUntold() const { return writeUntold; }
    void clearUnansweredWrite()
    {
        writeUnanswered = false;
        writeUntold = false;
    }
    void setWaitTrace(bool on);
    QVector<LinkWait> takeWaitTrace();

    // ---- Accessors ----
    QSerialPort *serialPort() const { return port; }
    MonitorSerialPort *portMonitor() const { return monitor; }
    const PortEntry &openedPortInfo() const { return portInfo; }
    int dvpMode() const { return mode; }
    bool isCaptureOnly() const { return captureOnly; }
    bool isAutoMonitor() const { return autoMonitor; }
    bool isLoggedIn() const { return loggedIn; }
    // The raw product name and the "%c%c.%c%c" software version the device reported.
    const QString &productNameText() const { return productName; }
    // A name the worker did not take (it names no model) leaves the one the
    // link's model tests followed before the read.
    void restoreProductNameText(const QString &text) { productName = text; }
    const QString &softwareVersionText() const { return softwareVersion; }
    // The reply state of the last request.
    uint32_t lastReplyType() const { return replyType; }
    uint32_t lastReplyResult() const { return replyResult; }
    bool replyHasArrived() const { return replyArrived; }
    // The last exchange was a SET that went out whole on a port that stayed
    // open, and no answer of it came: the device may hold its value.
    // Cleared as the next exchange starts.
    bool isSetUnanswered() const { return setUnanswered; }
    // A GET of the operation went out whole on a port that stayed open, and
    // nothing at all came back while it waited: a silent device. No GET of the operation goes
    // out after it (each fails at once), so a read ends at its first
    // unanswered value, within one reply wait; the read reads on past a
    // value the device answered, empty or of no form, never past silence.
    bool isGetUnanswered() const { return getUnanswered; }
    uint16_t lastReplyLength() const { return replyLength; }
    const uint8_t *lastReplyData() const { return replyData; }
    // The last exchange was a GET that the device answered with a reply of
    // its kind whose length no form of the value has (the exchange gave
    // DVP_ERR_MISFIT): a field cut short, a value of another layout, or an
    // empty reply, which is the device's word that it has no such value.
    // Cleared as the next exchange starts.
    struct AnswerMisfit {
        bool valid = false;
        uint8_t id = 0;        // the GET's parameter id
        QByteArray args;       // and its arguments
        int length = 0;        // of the reply's payload
        bool empty() const { return valid && length == 0; }
    };
    const AnswerMisfit &answerMisfit() const { return misfit; }
    // The GETs of the operation answered so, each once: those not taken
    // yet, which are then told.
    bool hasAnswerMisfits() const { return !untoldMisfits.isEmpty(); }
    QVector<AnswerMisfit> takeAnswerMisfits();
    // The last exchange was a GET that the device refused (a result answer
    // in place of the value's): it answered, and holds no value there for
    // the program. Cleared as the next exchange starts.
    bool isGetRefused() const { return getRefused; }
    // The GETs of the operation the device refused, each once ([id,
    // arguments]): those not taken yet, which a read then names.
    bool hasRefusedGets() const { return !untoldRefusals.isEmpty(); }
    QVector<QByteArray> takeRefusedGets();
    // The GET ([id, arguments]) was asked again and answered whole: its
    // earlier answers of no value (empty, at no form, refused) are no
    // longer the operation's to tell, nor to check again; the whole one is
    // what it took.
    void forgetOddAnswers(const QByteArray &get);
    // How often the port reported a read or resource error (a hang-up shows as one).
    int portErrorCount() const { return portErrors; }
    // The port was closed because its device went away (portLost), and has
    // not been opened again since.
    bool isPortLost() const { return portGone; }

    // ---- One operation of the user's (a read, a save, an export's reads) ----
    // A reply carries no request number: all it says of its request is its
    // kind and its length (LineJudge). On a line that never carried a reply
    // no request took, an answer of its request's kind and length is its
    // answer, and nothing is asked twice. Once the line has carried such a
    // stray, it repeats answers, and the device is asked again instead:
    //   - each value is asked until two answers in a row are alike (a GET
    //     changes nothing on the device);
    //   - before the operation writes and before it shows what it read, a
    //     keep-alive, a login and a keep-alive go out, which the device
    //     answers after every answer it owes a request before them: an
    //     answer a request took in place of its own leaves that own answer
    //     over, and it comes as a stray before them. Two asks in a row that agree are
    //     the value's own as long as no more than one answer was left over;
    //     more strays of a GET's kind, or a refusal no request took, and the
    //     operation cannot tell (settleOperation());
    //   - what the operation took once, before the line showed it repeats,
    //     is asked again that way and must come back the same.
    // Every SET whose value has a GET is read back after it, on every line,
    // and must hold what it wrote (ParameterIds::readBackHolds): one that
    // does not is failed as a refusal is.
    // Starts an operation: what waits on the line is judged and dropped.
    void beginOperation();
    // Whether what the operation took can be trusted, settled as above; a
    // line that never repeated needs nothing, but for a write about to end
    // well (endingWell) and for a value answered with none, before it is
    // named: one keep-alive after it. False when it is uncertain
    // (operationFinding() says why).
    bool settleOperation(bool endingWell = false);
    // What the line carried so far judged, as before a SET: a line that
    // never repeated takes nothing. For a read going on past a refusal it
    // names as it ends (settleOperation() checks the line then).
    bool settleWhatCame() { return settle(Settling::WhatCame); }
    // Whether the operation is uncertain by what the line carried so far.
    // Once it is, no SET of it goes out (the exchange fails at once).
    bool operationUncertain() const { return finding.kind != Finding::None; }
    struct Finding {
        enum Kind {
            None,
            // A value asked again came back otherwise: its GET (key).
            Differs,
            // A SET read back as another value than it wrote, on a line that
            // repeats (a refusal the line may have hidden): the read-back GET.
            NotWritten,
            // The line could not tell: no two answers alike, strays that
            // leave more than one answer unaccounted for, or a refusal no
            // request took.
            CannotTell,
        };
        Kind kind = None;
        QByteArray key;
    };
    const Finding &operationFinding() const { return finding; }
    // SET requests the operation made or would have made.
    int operationWrites() const { return opWrites; }
    // SET requests the device answered as taken, since the link was made.
    // Over the NFC reader the SETs only edit the held image: none counts.
    int writesTaken() const { return takenWrites; }
    // The values the operation's GETs took, in turn: [id, arguments] and the
    // answer's payload (no reply of no form, no refusal).
    const QVector<QPair<QByteArray, QByteArray>> &operationAnswers() const { return opAnswers; }
    // What the operation's SETs left on the device: each read back as
    // written ([id, indexes] and the read-back's payload).
    const QVector<QPair<QByteArray, QByteArray>> &writtenAnswers() const { return opWritten; }
    // ... and the SETs taken whose value no read-back compares with (the
    // serial-port block, the threshold rule): the GET of the value they
    // replaced ([id, indexes]) and the data written.
    const QVector<QPair<QByteArray, QByteArray>> &writtenUnread() const { return opWrittenUnread; }
    // SETs the device answered as taken whose read-back did not come (or
    // did not go: the operation stopped, or the read-back is still held for
    // a restart): the read-back GET and the data written. The device holds
    // that value, or what it held before.
    const QVector<QPair<QByteArray, QByteArray>> &writtenUnconfirmed() const { return opWrittenUnconfirmed; }
    // The next SET makes the device restart once it takes it (a new
    // application mode): its read-back is held until the caller has waited
    // for the restart and logged in again, then asked for with
    // readBackAfterRestart(). Whatever the next SET's outcome, it is asked
    // once.
    void holdReadBackForRestart() { readBackHeldForRestart = true; }
    // The read-back held for the restart, as a SET's own result: 0 when the
    // device holds what was written (or nothing was held), 1 otherwise.
    int readBackAfterRestart();
    // The last SET of the operation was answered as taken, and its
    // read-back went unanswered on a port that stayed: the device said it
    // took the value, and whether it holds it cannot be told. The SET
    // failed (the write stops there) but counts among writesTaken().
    bool isTakenUnread() const { return takenUnread; }
    // The device's answer to a GET now, asked as every GET of the operation
    // is (twice on a line that repeats, and again when the line's first
    // stray came while it was asked once): 0 with its payload, or the link's
    // failure (a refusal, a reply of no form or none: no payload). A check
    // before a write; what it took is what the write's own reads of the same
    // value take until a SET of it.
    int readCurrent(const QByteArray &get, QByteArray *payload);
    // What the line carried, as judged.
    const LineJudge &lineJudge() const { return judge; }
    // Why the operation's first exchange that took no answer took none,
    // where the line told: noise, or a reply of another kind in its place.
    LineJudge::Cause operationCause() const { return opCause; }

    // ---- A write's plan ----
    // While planning, nothing goes to the line: a SET is noted and taken, a
    // GET answered with held(its payload) (what a page read of it, or
    // nothing: zeros), every other request taken. endPlan() gives the SETs'
    // payloads in turn.
    void beginPlan(std::function<QByteArray(const QByteArray &)> held);
    QVector<QByteArray> endPlan();
    bool planning() const { return planOn; }

signals:
    void getImageSize(uint32_t pktsize);
    void sendDataToMonitorSerial(QVariantList list);
    void cmdExecFailed(int type);
    // The port was closed because its device went away: once per disconnection,
    // whether the monitor or a hang-up noticed it first.
    void portLost();
    // The device answered a SET as taken (see writesTaken()).
    void writeTaken();

private slots:
    void onSerialStatusChangeFromMonitor(bool isDisappear);
    void onPortError(QSerialPort::SerialPortError error);

private:
    // The threshold rule in the RK44-D4's own layout (the connected product).
    bool rk44D4Layout() const;
    void clearReplyState();
    // Drops whatever waits on the line before a request goes out: a reply
    // that came after its own request gave up, the rest of a garbled answer,
    // or noise. Taken as the next answer, it would make every exchange after
    // it read its predecessor's reply.
    void discardInput();
    // Before a request goes out on the port: what waits on the line is
    // judged as unasked, and a frame under way is let finish (within
    // LinkLineQuiet); the request then goes at once.
    void prepareLine();
    // A GET asked as the line asks for (once, or until two answers agree);
    // the reply state holds the answer taken. metRefusal, when given, hears
    // whether an ask took a refusal on the way to another answer.
    int askGet(const QByteArray &get, bool *metRefusal = nullptr);
    // The asking itself, on the line: no answer taken before, none noted.
    int askOnLine(const QByteArray &get, bool *metRefusal);
    // The answer the last exchange took as a value (a GET reply of a form
    // its value has), or nothing.
    QByteArray takenValue() const;
    // A SET's result, checked on the device: read back where its value has
    // a GET that compares (ParameterIds::readBackOf); 0 taken, 1 failed.
    int checkWritten(const QByteArray &set, int result);
    // The read-back of a SET the device answered as taken.
    int readBackTaken(const QByteArray &set, const QByteArray &get, bool repeating);
    void noteTakenUnread(const QByteArray &set, const QByteArray &get);
    // settleOperation(), and before each SET: what the operation is about
    // to do decides whether a line that never repeated takes one keep-alive.
    enum class Settling { WhatCame, Failure, EndingWell };
    bool settle(Settling why);
    // The keep-alives and the login that put a line that repeats in step;
    // true when each was answered.
    bool putInStep();
    // Before a write's first SET on a line that never repeated: one
    // keep-alive after what the write read and goes by. False when it went
    // unanswered.
    bool readsInStep();
    // What the operation's last exchange left in the reply state, kept over
    // the checks that are exchanges of their own.
    struct KeptReply {
        uint32_t type;
        uint32_t result;
        bool arrived;
        uint16_t length;
        bool unanswered;
        AnswerMisfit misfit;
        QByteArray data;
    };
    KeptReply keepReply() const;
    // Puts the kept state back, and wipes the kept copy of the data.
    void restoreReply(KeptReply &kept);
    void becomeUncertain(Finding::Kind kind, const QByteArray &key);
    // Hands everything the port holds to the judge, which judges its whole
    // frames as unasked; noise is dropped. The number of bytes read.
    int takeInput();
    // Takes the frame as the waiting GET's own answer of no form of its
    // value (LineJudge::Phase::Misfit).
    void takeMisfit(const QByteArray &frame);
    // Request frame types 1 to 7 reaching the dispatcher in loopback mode.
    void dvp_local_request(uint8_t type, const uint8_t *payload, int len);
    // Reader and tag routines.
    void nfcPause(Timing::Wait wait);
    void nfcPauseMs(Timing::Wait wait, int ms);
    int readImageWith(uint8_t command, uint8_t *image, int offset);
    int sendWriteCommand(const NfcRequest &request, const uint8_t *data);
    int switchPower(bool on, const uint8_t *password, int len);
    // Responder handlers, one per request type.
    bool requestOpen() const;
    void sendLocalReply(uint8_t type, const uint8_t *payload, uint16_t len);
    void handle_login_request(const uint8_t *payload, int len);
    void handle_reboot_request(const uint8_t *payload, int len);
    void handle_image_request(const uint8_t *payload, int len);
    void handle_get_request(const uint8_t *payload, int len);
    void handle_set_request(const uint8_t *payload, int len);
    void handle_keepalive_request(const uint8_t *payload, int len);
    void handle_factory_reset_request(const uint8_t *payload, int len);
    // Builds, clears the reply state, sends and (serial mode, not capturing)
    // waits. In loopback mode the result is the responder's result byte (a
    // refused SET or login is 1), 0 when it sent no result reply.
    int exchange(uint8_t type, const uint8_t *payload, uint16_t len, int bufferSize);
    bool waits() const { return mode == DVP_MODE_SERIAL && !captureOnly; }
    bool reopenPort();
    // Closes a port whose line hung up and tells portLost; true when the
    // port is gone (now or before), false when the line is still there.
    bool handlePortHangUp();
    bool lineHungUp() const;
    // The port's waits, taken in steps that end at a stop request: writing
    // the queued bytes (at most ms), and new bytes to read until the deadline
    // (false on time-out, stop, or a hang-up, which is handled).
    void waitBytesWritten(int ms);
    bool waitReadable(const QDeadlineTimer &until);
    // Until bytes written since `sent` have left the port: their time on the
    // line at the port's settings, and whatever the driver still holds (at
    // most LinkWriteWait). False when the thread was asked to stop.
    bool waitLineIdle(int bytes, const QElapsedTimer &sent);
    // Start, data, parity and stop bits of a byte at the port's settings.
    int lineBitsPerByte() const;

    // Table-driven parameter helpers (qdvp_params.cpp). A GET's reply
    // arrives in a zeroed buffer of the id's capacity (or the given one).
    int getById(uint8_t id, const QByteArray &args, QByteArray *reply, int *replyLen = nullptr,
                int capacity = 0);
    int setById(uint8_t id, const QByteArray &indexes, const QByteArray &data);
    int getByte(uint8_t id, const QByteArray &args, uint8_t *v);
    int getU32(uint8_t id, const QByteArray &args, uint32_t *v);
    int getFloat(uint8_t id, const QByteArray &args, float *v);
    int getText(uint8_t id, const QByteArray &args, QByteArray *text);
    int getCert(uint8_t id, QByteArray *data, uint16_t limit, bool anyCopiedIsSuccess);
    int setCert(uint8_t id, const QByteArray &data);

    QSerialPort *port = nullptr;
    PortEntry portInfo;
    QThread *monitorThread = nullptr;
    MonitorSerialPort *monitor = nullptr;
    bool autoMonitor = true;
    bool loggedIn = false;
    uint32_t replyType = 0;
    uint32_t replyResult = 0;
    bool replyArrived = false;
    uint8_t replyData[DVP_REQUEST_BUFFER] = {};
    uint16_t replyLength = 0;
    // The request type whose reply an exchange waits for; 0 between
    // exchanges, when the dispatcher takes any reply (a test feeding it).
    uint8_t awaitedRequest = 0;
    // The lengths its reply may have (a GET's parameter).
    DvpFrame::ReplyLengths awaitedLengths;
    // A GET's payload [id, arguments], while it waits.
    QByteArray awaitedGet;
    AnswerMisfit misfit;
    QVector<AnswerMisfit> untoldMisfits;
    bool getRefused = false;
    QVector<QByteArray> untoldRefusals;
    // Since the line last carried bytes to the link; invalid before any.
    QElapsedTimer lineHeard;
    // The reads that brought bytes, counted: a request's wait that adds
    // none heard nothing at all.
    quint64 readsHeard = 0;
    // The link's own clock, for the judge's times.
    QElapsedTimer linkClock;
    // The frames the line carried, judged against the requests: the answer
    // an exchange takes, replies no request took, answers still owed.
    LineJudge judge;
    // How often a value is asked at most, on a line that repeats, for two
    // answers in a row alike.
    static constexpr int kMostAsks = 4;
    // The operation: what it found, its SETs, and those taken since the link
    // was made.
    Finding finding;
    // A request of the operation went unanswered, the line still there.
    bool opUnanswered = false;
    LineJudge::Cause opCause = LineJudge::Cause::None;
    int opWrites = 0;
    int takenWrites = 0;
    // The strays the line had carried when what the operation took was last
    // put in step (its login, or its last settling).
    LineJudge::Strays inStepAt;
    // Requests of the operation since then, and whether one of them was a
    // SET the device refused.
    int sinceInStep = 0;
    bool refusedSinceInStep = false;
    // GETs of the operation asked once (the line had not repeated yet): their
    // payload and the answer's whole frame, to ask again once it has.
    QVector<QPair<QByteArray, QByteArray>> askedOnce;
    QVector<QPair<QByteArray, QByteArray>> opAnswers;
    QVector<QPair<QByteArray, QByteArray>> opWritten;
    QVector<QPair<QByteArray, QByteArray>> opWrittenUnread;
    QVector<QPair<QByteArray, QByteArray>> opWrittenUnconfirmed;
    bool takenUnread = false;
    // holdReadBackForRestart(), and the SET whose read-back waits for it.
    bool readBackHeldForRestart = false;
    QByteArray heldForRestart;
    // What readCurrent() took in the operation, by GET, until a SET of it.
    QHash<QByteArray, QByteArray> readBeforeWrite;
    // The last login's password bytes: the login that puts the line in step.
    QByteArray lastLogin;
    // The line is being put in step (settleOperation()).
    bool settling = false;
    // The link asks on its own (a value again, a read-back, a check, the line
    // put in step): what it sends is none of the caller's frames.
    int linkAsking = 0;
    struct LinkAsking {
        explicit LinkAsking(qdvp *l) : link(l) { ++link->linkAsking; }
        ~LinkAsking() { --link->linkAsking; }
        LinkAsking(const LinkAsking &) = delete;
        LinkAsking &operator=(const LinkAsking &) = delete;
        qdvp *link;
    };
    // A write's plan (beginPlan).
    bool planOn = false;
    std::function<QByteArray(const QByteArray &)> planHeld;
    QVector<QByteArray> planned;
    int mode = DVP_MODE_SERIAL;
    bool hexLogOn = false;
    bool captureOnly = false;
    QString hexLog;
    QString softwareVersion;
    QString productName;

    // Hang-up handling: one disconnection per vanished port.
    int portErrors = 0;
    bool portGone = false;

    // PN532 reader state. commThruOk and the ready flags are cleared before
    // each exchange that judges them, so no earlier answer can stand in.
    bool samConfigured = false;
    bool targetPresent = false;
    QByteArray tagUid;
    uint8_t sramData[64] = {};
    uint8_t sramLength = 0;
    bool commThruOk = false;
    bool writeReady = false;
    bool readReady = false;
    bool progressEnabled = false;
    bool writeUnanswered = false;
    bool writeUntold = false;
    // The last SRAM transfer's block went to the reader (its answer aside).
    bool sramBlockSent = false;
    bool setUnanswered = false;
    bool getUnanswered = false;
    // An operation has begun: silence ends its reads. A link used without
    // one (a bare exchange) takes each GET on its own.
    bool inOperation = false;

    // The image attached to the local responder (either may be null).
    uint8_t *imageBase = nullptr;
    uint8_t *paramBlock = nullptr;

    bool waitTraceOn = false;
    QVector<LinkWait> waitTrace;
};

// The main window's form (Ui_korvenaMain) built on a bare QMainWindow, offscreen:
// its widget tree, initial states, texts, item lists, focus chain and the
// silence of its set-up.

#include "formtable.h"
#include "mainform.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QHeaderView>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

namespace {

// Warnings and worse raised while the form is built. It sits at namespace scope because Qt's
// message handler is a plain function pointer and brings no object to write to. initTestCase fills
// it through recordMessage, and setupIsSilent reads it afterwards.
QStringList setupMessages;

// Stands in as Qt's message handler during the build. It stores the text and passes nothing on to
// the handler it replaced, so a warning raised in that time is seen only through the failure text
// of setupIsSilent.
void recordMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info output is no sign of trouble and is dropped; warning, critical and fatal
    // messages are kept.
    if (type != QtDebugMsg && type != QtInfoMsg)
        setupMessages << message;
}

// Turns a blank-separated list into single names. Empty parts are skipped, so a doubled or
// trailing blank does no harm, but a missing one does: adjacent string literals are joined without
// a gap, and the last name of one source line would fuse with the first name of the next.
QStringList splitNames(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One named widget of the structure tables, family rows expanded.
struct NamedWidget
{
    // Name of a widget that must be somewhere above this one, not necessarily its direct parent.
    // The value "korvenaMain" asks only that the widget belongs to the window.
    QString page;
    // Exact class name as the meta-object gives it, so a subclass does not pass for its base
    // class.
    QString cls;
    // Bits combined with "or"; widgets() tests Disabled, ReadOnly, PasswordEcho and EchoOnEdit.
    // The last three may be set only on line edits.
    int flags;
    // Longest input a line edit accepts; 0 means that the table states no limit, and widgets()
    // then expects QLineEdit's default of 32767.
    int maxLength;
    QString name;
};

// Makes one name from a family pattern. %n becomes the row number in every row, while %m becomes
// nothing in row 1 and the number from row 2 on. So "modbusChannelId%m_cbx" gives
// modbusChannelId_cbx for row 1 and modbusChannelId2_cbx for row 2, but "level%n_cbx" gives
// level1_cbx for row 1. A pattern without a placeholder comes back unchanged.
QString familyMember(const QString &pattern, int row)
{
    QString name = pattern;
    name.replace(QLatin1String("%n"), QString::number(row));
    name.replace(QLatin1String("%m"), row == 1 ? QString() : QString::number(row));
    return name;
}

// Flattens the two structure tables into one entry per widget. The list is built anew on each
// call; widgets_data turns it into test rows and pageHoldsOnlyListedWidgets into a set of known
// names.
QVector<NamedWidget> namedWidgets()
{
    QVector<NamedWidget> all;
    // All names of one table row share its page, class, flags and maximum length, so a widget that
    // differs in one of these needs a row of its own.
    for (const WidgetRow &row : widgetTable) {
        for (const QString &name : splitNames(row.names))
            all.push_back({QString::fromLatin1(row.page), QString::fromLatin1(row.cls), row.flags,
                           row.maxLength, name});
    }
    for (const FamilyRow &row : familyTable) {
        // Both ends of the range are included: first 1 and last 16 give sixteen members for each
        // pattern.
        for (int n = row.first; n <= row.last; ++n) {
            for (const QString &pattern : splitNames(row.patterns))
                all.push_back({QString::fromLatin1(row.page), QString::fromLatin1(row.cls), row.flags,
                               row.maxLength, familyMember(pattern, n)});
        }
    }
    return all;
}

// Tells whether a widget of that name lies above the given one at any depth. The search starts at
// the parent, so a widget does not count as its own ancestor, and it ends with false at the
// top-level window, which has no parent.
bool hasAncestor(const QWidget *widget, const QString &name)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w->objectName() == name)
            return true;
    }
    return false;
}

// Texts the program shows or compares, as the form must install them.
struct TextRow
{
    // Object name, which must be unique in the window: widget() returns null for a name found
    // twice.
    const char *name;
    // Apart from "tab", this is read as a Qt property of the widget, so other names such as
    // "statusTip", "inputMask", "styleSheet" or "displayFormat" work as well. "tab" is no
    // property; texts() looks the title up in the tab widget that holds the page.
    const char *property;   // "text", "title", "toolTip", "placeholderText", "windowTitle", "tab"
    const char *text;       // UTF-8
};

// Blanks and line breaks are part of the expected text, as in "Support Frequency : " or "0 ". A
// row with an empty text still checks something: the property must exist and be empty. One widget
// may have several rows with different properties, as thenDel2_btn has, because the test row is
// named after both.
static const TextRow textTable[] = {
    {"korvenaMain", "windowTitle", "korvenaMain"},
    {"serialInfobtn", "text", "Serial Port Settings"},
    {"serialStatus_label", "text", "Connecting to device, please wait..."},
    {"label_16", "text", "Serial information  >"},
    {"serialInfobtn2", "text", ""},
    {"reconnectSerial_btn", "text", "Connect.."},
    {"label_14", "text", "   Elvarona Korvena "},
    {"close_btn", "text", ""},
    {"actionStatus", "text", ""},
    {"label_47", "text", "Firmware Version:"},
    {"label_50", "text", "Hardware Version"},
    {"swver", "text", ""},
    {"hwver", "text", ""},
    {"status_label", "text", "Status"},
    {"general_label", "text", "General"},
    {"general_btn", "text", ""},
    {"lorawan_label", "text", "LoRaWAN Settings"},
    {"deviceSetting_label", "text", "Device Settings"},
    {"channel_label_2", "text", "Channel"},
    {"command_label", "text", "Command"},
    {"application_label", "text", "Application"},
    {"upgrade_label", "text", "Maintenance"},
    {"logo_btn", "text", ""},
    // Status page
    {"label_31", "text", "Status >"},
    {"nfcReadStatus_btn", "text", "Read"},
    {"nfcStatusPower_btn", "text", "Power On"},
    {"label_4", "text", "Model:"},
    {"label_20", "text", "Partnumber:"},
    {"channelName_label", "text", "Channel Name:"},
    {"channelName_label_2", "text", "Channel Name"},
    {"label_411", "text", "Counter Value"},
    {"label_435", "text", "Distance / Level:"},
    {"label_81", "text", "RSSI/SNR:"},
    {"label_366", "text", "Activity Level (PIR):"},
    {"label_99", "text", "Uplink Frame-counter:"},
    {"label_101", "text", "Downlink Frame-counter:"},
    {"label_216", "text", "Device Time:"},
    {"nfcDeviceTimeSync_btn", "text", "Sync"},
    {"modelValue_label", "text", ""},
    {"temperature_label", "text", ""},
    {"nfcDeviceTime_label", "text", ""},
    // General page
    {"label_34", "text", "General >"},
    {"label_376", "text", "Basic Settings"},
    {"basicSetting_gb", "title", ""},
    {"adcSetting_gb", "title", ""},
    {"cellularSetting_gb", "title", ""},
    {"deviceName_label", "text", "Device ID"},
    {"description_lineEdit", "placeholderText", "This is a RK for ... "},
    {"label_177", "text", "Application Mode"},
    {"cellularTip_10", "toolTip",
     "<html><head/><body><p>To make the changes of application mode take effect, the module will "
     "automatically restart.</p></body></html>"},
    {"cellularTip_10", "text", ""},
    {"label_77", "text", "Authenticate Mode"},
    {"label_224", "text", "Client Certificate "},
    {"label_225", "text", "Client Key "},
    {"label_266", "text", "Client Certificate "},
    {"label_267", "text", "Client Key "},
    {"awsCASelectFile_btn", "text", "Browse"},
    {"awsCAImportFile_btn", "text", "Import"},
    {"awsCADelFile_btn", "text", "Delete"},
    {"label_232", "text", "TCP Keep Alive Interval"},
    {"label_233", "text", "min"},
    {"label_246", "text", "Response Content "},
    {"cellularTip_15", "toolTip",
     "<html><head/><body><p>If you want to enter a domain name, the Korvena version needs to be above "
     "4.26 and the device software version is above 2.9.</p></body></html>"},
    {"serverStatus1_label", "text", ""},
    {"serverStatus2_label", "text", ""},
    {"label_72", "text", "Old Password"},
    {"pinNum_label", "text", "PIN Code              "},
    {"pinPwd_label", "text", "APN Password"},
    {"cellularTip", "toolTip",
     "<html><head/><body><p>Network Type:</p><p>Choose the types of cellular network for Internet "
     "access priority.</p><p>SMS Center Number:</p><p>An SMS center is responsible for forwarding the "
     "SMS message towards the destination, different regions may have different numbers.</p><p>PIN "
     "Code:</p><p>Please enter a PIN code for locking your SIM card, the length is 4 - 8.</p></body>"
     "</html>"},
    {"adcTip_2", "toolTip",
     "<html><head/><body><p>Osh = High limit of the scale for the scaled output value</p><p>Osl = Low "
     "limit of the scale for the scaled output value</p></body></html>"},
    {"label_278", "text", "Analog Input 2"},
    {"deviceName_label_3", "text", "Username"},
    {"deviceName_lineEdit_2", "text", "TLSv1.2"},
    {"generalSave_btn", "text", "Save"},
    {"label_80", "text", "Counter values"},
    {"inputSettingCounterCheck_btn", "statusTip", ""},
    {"label_79", "text", "keep last value when power off"},
    {"customHeartbeat_cb", "text", ""},    // LoRaWAN settings page
    {"label_66", "text", "LoRaWAN >"},
    {"loraApply_btn", "text", "Write"},
    {"nfcReadLora_btn", "text", "Read"},
    {"templateModelHint_label_2", "text", ""},
    {"tab_4", "tab", "Basic"},
    {"tab_5", "tab", "Channel"},
    {"lorawanAdvanced_tab", "tab", "Advanced"},
    {"label_152", "text", "RS232 Port             "},
    {"label_95", "text", "Application Port             "},
    {"label_247", "text", "Working Mode:"},
    {"label_103", "text", "Support Frequency : "},
    {"loraFixedChannelTitle_label", "text", "Support Frequency : "},
    {"loraFixedChannelTitle_label_2", "text", "Support Frequency : "},
    {"channelIndex0", "text", "0 "},
    {"channelIndex7", "text", "7 "},
    {"channel_gb", "title", ""},
    {"channel3_gb", "title", ""},
    {"freFre_gb_6", "title", ""},
    {"groupBox", "title", ""},
    {"adrMode_cb", "text", ""},
    {"channel5_cb", "text", ""},
    {"label_100", "text", "Datarate"},
    {"maxDatarate_label_2", "text", "Datarate:"},
    {"label_127", "text", "db"},
    {"label_121", "text", "%"},
    {"label_126", "text", "Join Delay1"},
    {"label_299", "text", "64 - 79"},
    {"fixedFrequency_lineedit_5", "text", "903.3 - 914.2"},
    {"fixedBW_lineedit_5", "text", "500"},
    {"label_300", "text", "80 - 95"},
    {"fixedFrequency_lineedit_6", "text", "902.3 - 905.3"},
    {"loraFixedChannelNote_label", "text",
     "Note: \n64 channels numbered 0 to 63 utilizing LoRa 125 kHz BW starting at 902.3 MHz and "
     "incrementing linearly by 0.2 MHz to 914.9\n8 channels numbered 64 to 71 utilizing LoRa 500 kHz BW "
     "starting at 903.0 MHz and incrementing linearly by 1.6 MHz to 914.2"},
    {"cellularTip_11", "toolTip",
     "<html><head/><body><p>Please enter the index of the channel to be enabled in the input box, "
     "separated by commas.<br/>For example:<br/>1, 40: Enabling Channel1  and Channel40<br/>1-40: "
     "Enabling Channel1 to Channel40<br/>1-40, 60: Enabling Channel1 to Channel40 and Channel60<br/>"
     "All: Enabling all channels.</p></body></html>"},
    {"cellularTip_13", "toolTip",
     "<html><head/><body><p>The device will send the regular report packet to the network server and "
     "receives ACK from it.</p><p>If the device fails to receive ACK, it will resend the packet.</p>"
     "</body></html>"},
    // Sensor host and Modbus channel page
    {"label_98", "text", "Settings >"},
    {"nfcWriteDevSetting_btn", "text", "Write"},
    {"nfcReadDevSetting_btn", "text", "Read"},
    {"templateModelHint_label", "text", ""},
    {"label_144", "text", "Channel >"},
    {"label_147", "text", "Max Retry Times"},
    {"modbuschannelDpTitle_label", "text", "Decimal\nPlace"},
    {"label_186", "text", "Channel ID"},
    {"upTo8Channels_label_3", "text", "Up to 8 channels"},
    {"label_145", "text", "Execution Interval"},
    {"label_148", "text", "ms"},
    {"label_149", "text", "ms"},
    {"modbusChannelFetch1_btn", "text", "Fetch"},
    {"modbusChannelFetch16_btn", "text", "Fetch"},
    {"modbusChannelDel9_btn", "statusTip", ""},
    {"modbusChannelFetchFlag1_btn", "statusTip", ""},
    // Command table and editor
    {"label_32", "text", "Settings >"},
    {"label_15", "text", "Operation"},
    {"readFromDevice_btn", "text", "Read command From Device"},
    {"saveToFile_btn", "text", "Save the command as File"},
    {"label_46", "text", "Setting > Setting-Edit"},
    {"settingEditTitle_label", "text", "Configuration for command NO."},
    {"timeisTime_tde", "displayFormat", "hh:mm"},
    {"timeToLocalTip_label", "text", ""},
    {"label_19", "text", "is continued  for     "},
    {"label_25", "text", "is continued  for     "},
    {"label_164", "text", "is continued  for     "},
    {"setLockouTime_cb", "text", "Set lockout time"},
    {"setLockouTimeMudbus_cb", "toolTip",
     "It will not be allowed to trigger again until the locktime has elapsed."},
    {"locktimeAnalog_frame", "toolTip",
     "<html><head/><body><p><span style=\" font-size:10pt;\">It will not be allowed to trigger again "
     "until the locktime has elapsed.</span></p></body></html>"},
    {"thenDel3_btn", "toolTip", "Click to delete action setup"},
    {"thenDel2_btn", "toolTip", "<html><head/><body><p>Click to delete action setup</p></body></html>"},
    {"thenDel2_btn", "statusTip", ""},
    {"thenAdd1_btn", "toolTip", "<html><head/><body><p>Click to add action setup</p></body></html>"},
    {"thenContent2_textedit", "placeholderText",
     "Only letter, number, comma, period, separator,blank and  exclamation mark are allowed, and the "
     "maximum character length is 60."},
    {"ifContain_textedit", "placeholderText",
     "Only letter, number, comma, period, separator and  exclamation mark are allowed, and the maximum "
     "character length is 60."},
    {"aboveUint_label", "text", "Ma"},
    {"label_220", "text", "to"},
    {"label_56", "text", "content is"},
    {"label_67", "text", "Counter"},
    {"highLevelSec3_lineedit", "styleSheet", "background-color:#edf2f6;border: 1px solid #e9e9e9;"},
    {"continueTimeAnalog_cbx", "styleSheet", "font-size:15px;font-family:\"Arial\""},
    {"setLockoutTimeAnalog_cbx", "styleSheet", "font-size:15px;font-family:\"Arial\""},
    {"settingEditCancel_btn", "text", "Cancel"},
    // Application page
    {"label_55", "text", "Application >"},
    {"basicSettingApp_gb", "title", "Basic Settings"},
    {"controlDevice_gb", "title", "Device Control Settings "},
    {"reportStatus_gb", "title", "Device Report Settings"},
    {"ussdPrefix_lineedit", "placeholderText", "#469*"},
    {"ussdPrefix_lineedit", "inputMask", ""},
    {"keepAliveInterval_lineedit", "inputMask", ""},
    {"label_69", "text", "Control Center Number1"},
    {"label_41", "text", "Number 1"},
    {"label_62", "text", "min"},
    {"label_206", "text", "s"},
    {"label_211", "text", ""},
    {"ReportBySMS_cb", "text", ""},
    {"applicationSave_btn", "text", "Save"},
    // Maintenance page
    {"label_30", "text", "Upgrade >"},
    {"tab_2", "tab", "Upgrade"},
    {"templateReset_tab", "tab", "Backup and Reset"},
    {"label_221", "text", "FOTA:"},
    {"checkForUpdate_btn", "text", "Up to date"},
    {"checkUpdateTip_label", "text", ""},
    {"updateStatus_label", "text", ""},
    {"modelNameNow_label", "text", ""},
    {"label_13", "text", "Update Locally"},
    {"label_102", "text", "Restore Factory Defaults"},
    {"label_22", "text", "Restore Factory Defaults"},
    {"reset_btn_2", "text", "Reset"},
    {"reboot_btn", "text", "Reboot"},
    {"label_84", "text", "Reboot"},
    {"importConfig_btn", "text", "Import"},
    // Modbus controller pages
    {"modbusBasicTab", "tab", "Basic"},
    {"modbus485Tab", "tab", "RS485"},
    {"modbus232Tab", "tab", "RS232"},
    {"mudbusMqttUserCre_gb", "title", "User Credentials"},
    {"mudbusMqttTls_gb", "title", "TLS"},
    {"mudbusBasicSetting_gb", "title", "Basic Settings"},
    {"mudbusCellularSetting_gb", "title", "Cellular Settings"},
    {"mudbusDescription_lineEdit", "placeholderText", "This is a RK for ... "},
    {"label_271", "text", "Client Certificate "},
    {"label_272", "text", "Client Key "},
    {"label_229", "text", "Client Key File"},
    {"label_227", "text", "Client Certificate File"},
    {"label_257", "text", "Response Content "},
    {"mudbusChangePwd_label", "text", "Change Password       "},
    {"label_132", "text", "New Password               "},
    {"label_133", "text", "Confirm Password     "},
    {"label_150", "text", "Pin Code"},
    {"deviceName_lineEdit_3", "text", "TLSv1.2"},
    {"label_226", "text", ""},
    {"rs485Enabel_cb", "styleSheet", ""},
    {"rs485Enabel_cb", "text", ""},
    {"toolButton_2", "toolTip",
     "<html><head/><body><p>Enable this mode to collect data from slave devices and then send it to "
     "Network Server via LoRaWAN. This mode  also has the capability to change the behaviour of the "
     "ModBus device by writing into its registres.</p></body></html>"},
    {"toolButton", "toolTip",
     "<html><head/><body><p>Eenter the LoRaWAN frame port for transparent transmission between device "
     "and Network Server.</p></body></html>"},
    {"cellularTip_12", "toolTip",
     "<html><head/><body><p>If you want to enter a domain name, the Korvena version needs to be above "
     "4.26 and the device software version is above 2.9.</p></body></html>"},
    {"label_280", "text", "Destination IP Address"},
    {"label_175", "text", "Listening Port"},
    {"label_167", "text", "Keep Alive Retry Times"},
    {"label_193", "text", "byte"},
    {"label_194", "text", "ms"},
    {"rs232Save_btn", "text", "Save"},
    {"rs232ServerStatus1_label", "text", ""},
    // RK44-P4 pages
    {"tab_10", "tab", "Basic"},
    {"tab_11", "tab", "Serial"},
    {"tab_12", "tab", "GPIO"},
    {"tab", "tab", "AI"},
    {"label_317", "text", "New Password               "},
    {"label_319", "text", "Confirm Password     "},
    {"p4ChangePwd_label", "text", "Change Password       "},
    {"p4ChangePwd_label_2", "text", "Interface 1 (Pin2)\n   3V3 Output"},
    {"p4ChangePwd_label_4", "text", "Interface 2 (Pin2)\n   3V3 Output"},
    {"p4Description_lineEdit", "placeholderText", "This is a device for ... "},
    {"label_306", "text", "The device returns to \nthe power supply state"},
    {"label_412", "text", "Interface 1 (Pin1)\n5/9/12V Output"},
    {"label_374", "text", "Power Output Time Before Collect"},
    {"label_360", "text", "Execution Interval"},
    {"toolButton_6", "toolTip",
     "<html><head/><body><p>Enable this mode to collect data from slave devices and then send it to "
     "Network Server via LoRaWAN. </p><p>This mode also has the capability to change the behaviour of "
     "the ModBus device by writing into its registres.</p></body></html>"},
    {"toolButton_5", "toolTip",
     "<html><head/><body><p>Eenter the LoRaWAN frame port for transparent transmission between RK44-P4 "
     "and Network Server.</p></body></html>"},
    {"p4ChannelSet_gb", "title", "    Channel Settings"},
    {"label_375", "text", "Channel ID"},
    {"label_362", "text", "Sign"},
    {"upTo8Channels_label_4", "text", "Up to 8 channels"},
    {"p4GPIOCounterStart2_btn", "text", "Start"},
    {"label_355", "text", ""},
    {"label_403", "text", "keep last value when power off"},
    {"label_327", "text", "Interface 2 (Pin1)\n 5/9/12V Output"},
    {"deviceName_label_15", "text", "Analog Input Signal Type"},
    {"p4AIFetch2_btn", "text", "Fetch"},
};

// Item lists installed by the form, in index order ("|" between items; "" for none).
struct ItemsRow
{
    // Object name of a QComboBox or of a class derived from it.
    const char *name;
    // A separator at either end makes an empty item: "USSD|" stands for two items, the second one
    // empty, and a leading "|" puts an empty item at index 0. The wholly empty string is the one
    // exception and stands for no items at all.
    const char *items;
};

// itemLists() compares the whole list, so number, order, spelling and blanks must equal the
// form's, down to the trailing blank in "The device restarts ". A text changed in the form has to
// be changed here in the same way.
static const ItemsRow itemsTable[] = {
    {"azureMode_cbx", "SAS|Certificates(X.509)"},
    {"aliyunQoS_cbx", "0|1|2"},
    {"smsCodeType_cbx", "7 BIT|8 BIT|UCS2"},
    {"inputSettingType_cbx", "Digital Input|Pulse Counte"},
    // Filled by the status display at run time.
    {"cloudApplicationMode_cbx", ""},
    {"networkType_cbx", ""},    // LoRaWAN settings page; the two region lists are matched by text
    {"joinType_cbx", "OTAA|ABP"},
    {"loraWorkingMode_cbx", "Class A|Class C"},
    {"datarate_cbx", "0-SF12|1-SF11|2-SF10|3-SF9|4-SF8|5-SF7"},
    {"rx2Datarate_cbx", "0-SF12|1-SF11|2-SF10|3-SF9|4-SF8|5-SF7"},
    {"supportFre_cbx", "EU868|IN865|RU864|US915|AU915|AS923|KR920|EU433|CN470"},
    {"supportFre2_cbx", "EU868|IN865|RU864|US915|AU915|AS923|KR920|EU433|CN470"},
    {"fixedLoraChannelDatarate_cbx", "0-SF12BW125|1-SF11BW125|2-SF10BW125|3-SF9BW125|4-SF8BW125|5-SF7BW125"},
    {"loraVersion_cbx", ""},
    // Command editor; item 0 of the condition and action lists is empty
    {"if_cbx",
     "|Time(0 time zone)|The signal is weak|Digital Input1|Digital Input2|Digital Input1 or Digital Input2|"
     "Digital Input1 and Digital Input2|Received an message|The device restarts |Analog1|Analog2|Channel"},
    {"timeisDay_cbx", "Every Day|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday"},
    {"inputLevel_cbx",
     "goes active (rising edge-triggered)|goes inactive (falling edge-triggered)|changes state(trigger on "
     "rising or falling edge)|is active (high level triggered)|is inactive (low level triggered)"},
    {"analogStatus_cbx", "above|below|within"},
    {"mudbusStatus_cbx", "false|true|above|below|within"},
    {"mudbusChannelStatus_cbx", ""},
    // Application page; the second mode is an empty, selectable item
    {"applicationMode_cbx", "USSD|"},
    {"contentFormat_cbx", "Normal|RKP"},
    {"mudbusApplicationMode_cbx", ""},
    {"mudbusNetworkType_cbx", ""},
    // Modbus controller pages
    {"mudbusAzureMode_cbx", "SAS|Certificates(X.509)"},
    {"modbusAliyunQoS_cbx", "0|1|2"},
    {"rs485BaudRate_cbx", "2400|4800|9600|19200|38400|57600|115200"},
    {"rs485Databit_cbx", "7 bits|8 bits"},
    {"rs485Stopbit_cbx", "1 bits|2 bits"},
    {"rs485Parity_cbx", "None|Odd|Even"},
    {"rs232BaudRate_cbx", "4800|9600|19200|38400|57600|115200"},
    {"rs232Databit_cbx", "7 bits|8 bits"},
    {"rs232Stopbit_cbx", "1 bits|2 bits"},
    {"rs232Parity_cbx", "None|Odd|Even"},
    {"rs232Protocol_cbx", "TCP|UDP|TCP Server|UDP Server"},
    // RK44-P4 pages
    {"p4keepPower_cbx", "Power off|Power on|Last working status"},
    {"p4SerialType_cbx", "RS485 (Modbus Master)|RS232"},
    {"p4SerialBaudRate_cbx", "1200|2400|4800|9600|19200|38400|57600|115200"},
    {"p4SerialDatabit_cbx", "7 bits|8 bits"},
    {"p4SerialStopbit_cbx", "1 bits|2 bits"},
    {"p4SerialParity_cbx", "None|Odd|Even"},
    {"p4GPIOType1_cbx", "Digital Input1|Digital Output1"},
    {"p4GPIOType2_cbx", "Digital Input2|Digital Output2|Counter"},
    {"p4GPIOPower1_cbx", "Pull Up|Pull Down"},
    {"p4GPIOPower2_cbx", "Pull Up|Pull Down"},
    {"p4AIInput1Type_cbx", "4-20 mA|0-10 V"},
    {"p4AIInput2Type_cbx", "4-20 mA|0-10 V"},
};

// Item lists of repeated combo boxes, as family patterns (see FamilyRow).
struct FamilyItemsRow
{
    // Blank-separated patterns with %n or %m; each one is expanded for each number of the range.
    const char *patterns;
    // First number of the range; 0 for the data-rate lists, whose rows are counted from 0.
    int first;
    // Last number of the range, itself included.
    int last;
    // One list shared by all members of the row. Unlike in ItemsRow, an empty string here would
    // stand for one empty item, because itemLists_data splits it without a special case.
    const char *items;
};

// The units are read back by index and by text: "s", "ms", "min" in this order.
static const char units[] = "s|ms|min";
// Six entries, so the indexes run from 0 to 5. familyIndexTable relies on this: the maxDatarate
// boxes start on index 5, "5-SF7BW125", and the minDatarate boxes on index 0, "0-SF12BW125".
static const char bandwidthRates[] = "0-SF12BW125|1-SF11BW125|2-SF10BW125|3-SF9BW125|4-SF8BW125|5-SF7BW125";

// The first row holds plain names without a placeholder, so its range must stay 1 to 1; a longer
// range would produce the same names again. For the numbered families the choice between %n and %m
// follows the form: modbusChannelId has no number in row 1, p4ChannelId1 has one.
static const FamilyItemsRow familyItemsTable[] = {
    {"continueTime_cbx setLockoutTime_cbx continueTimeAnalog_cbx setLockoutTimeAnalog_cbx "
     "continueTimeMudbus_cbx setLockoutTimeMudbus_cbx", 1, 1, units},
    {"delayTimeSec%n_cbx durationSec%n_cbx highLevelSec%n_cbx lowLevelSec%n_cbx", 1, 3, units},
    {"then%n_cbx", 1, 3,
     "|Send a status message|Send a custom message|Send an alarm|Output1|Output2|Restart the device"},
    {"level%n_cbx", 1, 3,
     "will be activate|will be de-activate|will change state|will follow the input to change"},
    {"maxDatarate%n_cbx minDatarate%n_cbx", 0, 7, bandwidthRates},
    {"modbusChannelId%m_cbx", 1, 16, "1|2|3|4|5|6|7|8"},
    {"modbusChannelType%m_cbx", 1, 16,
     "Coil|Discrete|Input Register(INT16)|Input Register(INT32)|Input Register(Float)|"
     "Holding Register(INT16)|Holding Register(INT32)|Holding Register(Float)|"
     "Input Register(INT32 with upper 16 bits)|Input Register(INT32 with lower 16 bits)|"
     "Holding Register(INT32 with upper 16 bits)|Holding Register(INT32 with lower 16 bits)"},
    {"p4ChannelId%n_cbx", 1, 8, "1|2|3|4|5|6|7|8"},
    {"p4ChannelType%n_cbx", 1, 8,
     "Coil|Discrete|Input Register(INT16)|Input Register(INT32)|Input Register(Float)|"
     "Holding Register(INT16)|Holding Register(INT32)|Holding Register(Float)|"
     "Input Register(INT32 with upper 16 bits)|Input Register(INT32 with lower 16 bits)|"
     "Holding Register(INT32 with upper 16 bits)|Holding Register(INT32 with lower 16 bits)"},
};

// Tool buttons per page and tipType value; help buttons carry a tool tip.
struct TipTypeRow
{
    // Page whose descendants are searched, at any depth.
    const char *page;
    // Value of the dynamic property "tipType" that a button must carry to be counted.
    const char *tipType;
    // Exact number of such tool buttons; 0 states that the page has none of this kind.
    int count;
};

// The counts per page add up to the totals in wholeFormCountsAsStated, so a button added to the
// form changes both places. For "Add" that is 16 + 2 + 0 + 8 = 26, for "SuccFail" 0 + 16 + 1 + 0 +
// 13 = 30, and for "questionMark" 3 + 2 + 7 + 8 + 2 = 22, leaving out the zero rows.
static const TipTypeRow tipTypeTable[] = {
    {"page_10", "questionMark", 3},
    {"page_10", "SuccFail", 0},
    {"page_8", "Add", 16},
    {"page_8", "Delete", 16},
    {"page_8", "SuccFail", 16},
    {"page_8", "questionMark", 0},
    {"page", "Add", 2},
    {"page", "Delete", 2},
    {"page", "questionMark", 0},
    {"page_3", "questionMark", 2},
    {"upgrade_page", "questionMark", 0},
    {"setting_page", "questionMark", 0},
    {"page_5", "questionMark", 7},
    {"page_5", "SuccFail", 1},
    {"page_5", "Add", 0},
    {"page_5", "Delete", 0},
    {"page_7", "questionMark", 8},
    {"page_7", "SuccFail", 0},
    {"page_12", "questionMark", 2},
    {"page_12", "SuccFail", 13},
    {"page_12", "Add", 8},
    {"page_12", "Delete", 8},
};

// Settings the texts install per part of the form (each item list counts
// once), read from the form file: what uic turns into retranslateUi calls.
struct SettingsCountRow
{
    // Object name of the widget element in the form's XML at which counting starts and ends; its
    // own texts and those of everything inside it are included.
    const char *widget;
    // Number of translatable strings plus one for each combo box that has items, however many
    // items it has.
    int count;
};

// Each number is what textSettingsCount finds inside that widget. Adding one translatable text to
// a page raises its number by one, and so does giving the first item to an empty combo box; a
// second item changes nothing.
static const SettingsCountRow settingsCountTable[] = {
    {"serial_page", 5},
    {"status_page", 55},
    {"gengeralTitleBar_frame", 1},
    {"page_5", 139},
    {"page_7", 179},
    {"page_12", 231},
    {"frame", 3},
    {"frame_6", 3},
    {"meun_frame", 15},
};

// Expected items of the p4ChannelType boxes in index order, used by p4ChannelRows. The same twelve
// texts stand in familyItemsTable for p4ChannelType%n_cbx, so both lists have to change together.
const QStringList registerTypes = {
    "Coil", "Discrete", "Input Register(INT16)", "Input Register(INT32)", "Input Register(Float)",
    "Holding Register(INT16)", "Holding Register(INT32)", "Holding Register(Float)",
    "Input Register(INT32 with upper 16 bits)", "Input Register(INT32 with lower 16 bits)",
    "Holding Register(INT32 with upper 16 bits)", "Holding Register(INT32 with lower 16 bits)",
};

// The widgets of P4 channel row n (1 to 8) in the order of the row's layout,
// with their classes; row 1's sign box and value field carry no number.
QList<QPair<QString, QString>> p4ChannelRowFields(int n)
{
    // Number as it appears inside the field names, without padding.
    const QString d = QString::number(n);
    // Only the sign box and the value field depend on this; the other names of row 1 carry their
    // number like those of the later rows.
    const bool first = n == 1;
    // Seventeen entries: ten named fields and seven with an empty name. An empty name marks a
    // spacer widget, whose real name comes from p4ChannelRowFrames. The two fetch buttons at the
    // end follow the value field directly, with no spacer widget before them.
    return {
        {"p4ChannelId" + d + "_cbx", "MyCombobox"},
        {"", "QWidget"},
        {"p4ChannelName" + d + "_lineedit", "QLineEdit"},
        {"", "QWidget"},
        {"p4ChannelSlaveID" + d + "_lineedit", "QLineEdit"},
        {"", "QWidget"},
        {"p4ChannelAddr" + d + "_lineedt", "QLineEdit"},
        {"", "QWidget"},
        {"p4ChannelNum" + d + "_lineedit", "QLineEdit"},
        {"", "QWidget"},
        {"p4ChannelType" + d + "_cbx", "MyCombobox"},
        {"", "QWidget"},
        {first ? QString("p4ChannelSign_cb") : "p4ChannelSign" + d + "_cb", "QCheckBox"},
        {"", "QWidget"},
        {first ? QString("p4ChannelCurVal_lineedit") : "p4ChannelCurVal" + d + "_lineedit", "QLineEdit"},
        {"p4ChannelFetchFlag" + d + "_btn", "QToolButton"},
        {"p4ChannelFetch" + d + "_btn", "QPushButton"},
    };
}

// Names of row n's data widget and spacer widgets.
QStringList p4ChannelRowFrames(int n)
{
    // Each string holds eight names: first the data widget, then seven spacer widgets from left to
    // right. The seven must match the seven empty names of p4ChannelRowFields, since p4ChannelRows
    // takes one for each of them in turn.
    static const char *const rows[] = {
        "p4ChannelData1_frame widget_32 widget_42 widget_50 widget_58 widget_66 widget_74 widget_82",
        "widget_90 widget_98 widget_106 widget_114 widget_122 widget_130 widget_138 widget_146",
        "widget_147 widget_148 widget_149 widget_150 widget_151 widget_152 widget_153 widget_154",
        "widget_155 widget_156 widget_157 widget_158 widget_159 widget_160 widget_161 widget_162",
        "widget_163 widget_164 widget_165 widget_166 widget_167 widget_168 widget_169 widget_170",
        "widget_171 widget_172 widget_173 widget_174 widget_175 widget_176 widget_177 widget_178",
        "widget_179 widget_180 widget_181 widget_182 widget_183 widget_184 widget_185 widget_186",
        "widget_187 widget_188 widget_189 widget_190 widget_191 widget_192 widget_193 widget_194",
    };
    // n must lie between 1 and 8. Rows are counted from 1 and the array from 0, so row 8 reads
    // rows[7], the last entry.
    return splitNames(rows[n - 1]);
}

// Current indexes after the set-up (stacked widgets, tab widgets, combo boxes).
struct IndexRow
{
    // Object name of a stacked widget, a tab widget or a combo box; all three offer their position
    // under the same property name, currentIndex.
    const char *name;
    // Counted from 0; -1 means that nothing is selected, which is what a combo box without items
    // reports.
    int index;
};

// For stacked and tab widgets the index can be read against pageOrderTable: stackedWidget at 3
// starts on page_10, and general_stackedWidget at 2 starts on page_12. For combo boxes it points
// into itemsTable: datarate_cbx at 2 is "2-SF10". Reordering pages or items therefore means
// checking this table too.
static const IndexRow indexTable[] = {
    {"stackedWidget", 3},
    {"status_stackedWidget", 1},
    {"general_stackedWidget", 2},
    {"tabWidget_2", 0},
    {"datarate_cbx", 2},
    {"freCN470_cbx", 0},
    {"loraChannel_stackedWidget", 1},
    {"supportFre_cbx", 0},
    {"fixedLoraChannelDatarate_cbx", 0},
    {"supportFre2_cbx", 0},
    {"joinType_cbx", 0},
    {"loraWorkingMode_cbx", 0},
    {"rx2Datarate_cbx", 0},
    {"loraVersion_cbx", -1},
    {"deviceSetting_stackedWidget", 0},
    {"modbusChannelId_cbx", 0},
    {"then3_stackedWidget", 2},
    {"then2_stackedWidget", 2},
    {"then1_stackedWidget", 2},
    {"if_stackedWidget", 2},
    {"if_cbx", 0},
    {"then1_cbx", 0},
    {"mudbusChannelStatus_cbx", -1},
    {"applicationMode_cbx", 0},
    {"contentFormat_cbx", 0},
    {"tabWidget_5", 0},
    {"tabWidget_3", 0},
    {"rs485BaudRate_cbx", 0},
    {"rs485Databit_cbx", 1},
    {"rs485Stopbit_cbx", 0},
    {"rs485Parity_cbx", 0},
    {"rs232BaudRate_cbx", 0},
    {"rs232Protocol_cbx", 0},
    {"mudbusAzureMode_cbx", 0},
    {"tabWidget_4", 0},
    {"p4SerialType_cbx", 0},
    {"p4SerialBaudRate_cbx", 0},
    {"p4keepPower_cbx", 0},
    {"p4GPIOType2_cbx", 0},
    {"p4AIInput1Type_cbx", 0},
    // Filled by the status display: nothing to select yet.
    {"mudbusApplicationMode_cbx", -1},
    {"cloudApplicationMode_cbx", -1},
};

// Initial indexes of repeated widgets, as family patterns (see FamilyRow).
struct FamilyIndexRow
{
    // Blank-separated patterns, expanded by familyMember like those of the item lists.
    const char *patterns;
    // First number of the range.
    int first;
    // Last number of the range, itself included.
    int last;
    // Expected current index for each member; -1 for no selection.
    int index;
};

// modbusChannelId starts at 2 here because its first row differs: the box without a number begins
// on item 0 and has its own line in indexTable, while rows 2 to 16 begin with no selection. The
// modbusChannelType boxes begin on index 2, "Input Register(INT16)", but the p4ChannelType boxes
// on index 0, "Coil".
static const FamilyIndexRow familyIndexTable[] = {
    {"maxDatarate%n_cbx", 0, 7, 5},
    {"minDatarate%n_cbx", 0, 7, 0},
    {"modbusChannelId%n_cbx", 2, 16, -1},
    {"modbusChannelType%m_cbx", 1, 16, 2},
    {"level%n_cbx", 1, 3, 0},
    {"p4ChannelId%n_cbx", 1, 8, -1},
    {"p4ChannelType%n_cbx", 1, 8, 0},
};

// Stacked pages in index order.
struct PageOrderRow
{
    // Object name of a QStackedWidget or a QTabWidget; pageOrder() finds out which of the two it
    // is.
    const char *stack;
    // Object names of the pages, blank-separated. The position in the list is the page's index,
    // and the list must be complete.
    const char *pages;
};

// Indexes stated elsewhere depend on this order. With page_10 fourth in stackedWidget, the 3 in
// indexTable means that page; a page inserted before it would shift the number. For tab widgets
// these are the names of the pages, not their titles, which stand in textTable under "tab".
static const PageOrderRow pageOrderTable[] = {
    {"stackedWidget",
     "serial_page status_page page_2 page_10 page_13 page_8 setting_page page page_3 upgrade_page"},
    {"status_stackedWidget", "widget_197 widget_198"},
    {"general_stackedWidget", "page_5 page_7 page_12"},
    {"tabWidget_2", "tab_4 tab_5 lorawanAdvanced_tab"},
    {"loraChannel_stackedWidget", "page_6 page_11"},
    {"deviceSetting_stackedWidget", "deviceSetting_stackedWidgetPage deviceSettingSV500_stackedWidgetPage"},
    {"if_stackedWidget", "empty_page timeis_page in_output_page message_page page_4 page_9"},
    {"then1_stackedWidget", "empty1_page cusMess1_page output1_page"},
    {"then2_stackedWidget", "empty2_page cusMess2_page output2_page"},
    {"then3_stackedWidget", "empty3_page cusMess3_page output3_page"},
    {"tabWidget_5", "tab_2 templateReset_tab"},
    {"tabWidget_3", "modbusBasicTab modbus485Tab modbus232Tab"},
    {"tabWidget_4", "tab_10 tab_11 tab_12 tab"},
};

// Runs of the focus chain: each widget directly follows the one before it.
static const char *const focusRuns[] = {
    "nfcReadStatus_btn nfcStatusPower_btn",
    // General page
    "deviceName_lineEdit description_lineEdit cloudApplicationMode_cbx azureMode_cbx "
    "awsServerAddr_lineEdit cloudKeepAliveInterval_lineedit cloudReportInterval_lineedit "
    "dataPollInterval_lineEdit awsCAFile_lineEdit awsCASelectFile_btn awsCAImportFile_btn "
    "awsCADelFile_btn awsCliCerFile_lineEdit awsCliCerSelectFile_btn awsCliCerImportFile_btn "
    "awsCliCerDelFile_btn awsCliKeyFile_lineEdit awsCliKeySelectFile_btn awsCliKeyImportFile_btn "
    "awsCliKeyDelFile_btn tcpkeepAlive_lineedit brokerAddr_lineEdit brokerPort_lineEdit "
    "clientID_lineEdit connectTimeout_lineEdit mqttKeepAliveInterval_lineEdit customHeartbeat_cb "
    "customContent_lineEdit heartbeatInterval_lineEdit requireResponse_cb responseContent_lineEdit "
    "aliyunClientID_lineEdit aliyunProductKey_lineEdit aliyunDeviceSecret_lineEdit "
    "aliyunKeepAliveInterval_lineEdit aliyunQoS_cbx serverAddr1_lineedit serverPort1_lineedit "
    "serverAddr2_lineedit serverPort2_lineedit changePwd_cb oldPwd_lineEdit newPwd_lineEdit "
    "reNewPwd_lineEdit mqttUserCreEnable_cb mattUserCreUsername_linEdit mattUserCrePwdlinEdit "
    "mqttTlsEnable_cb deviceName_lineEdit_2 mqttTlsCAFile_lineEdit mqttTlsCASelectFile_btn "
    "mqttTlsCAImportFile_btn mqttTlsCADelFile_btn mqttTlsCliCerFile_lineEdit "
    "mqttTlsCliCerSelectFile_btn mqttTlsCliCerImportFile_btn mqttTlsCliCerDelFile_btn "
    "mqttTlsCliKeyFile_lineEdit mqttTlsCliKeySelectFile_btn mqttTlsCliKeyImportFile_btn "
    "mqttTlsCliKeyDelFile_btn networkType_cbx msgCenterNum_lineEdit smsCodeType_cbx pinNum_lineEdit "
    "apnUser_lineEdit apnPwd_lineEdit apn_lineEdit osh_lineEdit osl_lineEdit unit_lineEdit "
    "osh2_lineEdit osl2_lineEdit unit2_lineEdit generalSave_btn",
    // LoRaWAN channel list and advanced tab, Modbus channel page, command table, command editor
    // and Application page: one run
    "supportFre_cbx channelAll_cb channel0_cb frequency0_lineedit maxDatarate0_cbx "
    "minDatarate0_cbx channel1_cb frequency1_lineedit maxDatarate1_cbx minDatarate1_cbx "
    "channel2_cb frequency2_lineedit maxDatarate2_cbx minDatarate2_cbx channel3_cb "
    "frequency3_lineedit maxDatarate3_cbx minDatarate3_cbx channel4_cb frequency4_lineedit "
    "maxDatarate4_cbx minDatarate4_cbx channel5_cb frequency5_lineedit maxDatarate5_cbx "
    "minDatarate5_cbx channel6_cb frequency6_lineedit maxDatarate6_cbx minDatarate6_cbx "
    "channel7_cb frequency7_lineedit maxDatarate7_cbx minDatarate7_cbx generalChannelSave_btn "
    "txPower_lineedit joinDelay_lineedit receDelay1_lineedit receDelay2_lineedit "
    "joinTrials_lineedit retx_lineedit rx2Datarate_cbx rx2ChannelFreq_lineedit "
    "ackTimeout_lineedit dutyCycleSwitch_cb dutyCycle_lineedit uplinkFrameCounter_lineEdit "
    "downlinkFrameCounter_lineEdit generalJTNSave_btn executionInterval_lineedit "
    "maxRespTime_lineedit maxRetryTimes_lineedit modbusChannelId_cbx modbusChannelName_lineedit "
    "modbusChannelSlaveID_lineedit modbusChannelAddr_lineedt modbusChannelNum_lineedit "
    "modbusChannelType_cbx modbusChannelSign_cb modbusChannelDp_lineedit "
    "modbusChannelCurVal_lineedit modbusChannelFetch1_btn modbusChannelDel1_btn "
    "modbusChannelAdd1_btn modbusChannelId2_cbx modbusChannelName2_lineedit "
    "modbusChannelSlaveID2_lineedit modbusChannelAddr2_lineedt modbusChannelNum2_lineedit "
    "modbusChannelType2_cbx modbusChannelSign2_cb modbusChannelDp2_lineedit "
    "modbusChannelCurVal2_lineedit modbusChannelFetch2_btn modbusChannelDel2_btn "
    "modbusChannelAdd2_btn modbusChannelId3_cbx modbusChannelName3_lineedit "
    "modbusChannelSlaveID3_lineedit modbusChannelAddr3_lineedt modbusChannelNum3_lineedit "
    "modbusChannelType3_cbx modbusChannelSign3_cb modbusChannelDp3_lineedit "
    "modbusChannelCurVal3_lineedit modbusChannelFetch3_btn modbusChannelDel3_btn "
    "modbusChannelAdd3_btn modbusChannelId4_cbx modbusChannelName4_lineedit "
    "modbusChannelSlaveID4_lineedit modbusChannelAddr4_lineedt modbusChannelNum4_lineedit "
    "modbusChannelType4_cbx modbusChannelSign4_cb modbusChannelDp4_lineedit "
    "modbusChannelCurVal4_lineedit modbusChannelFetchFlag4_btn modbusChannelDel4_btn "
    "modbusChannelAdd4_btn modbusChannelId5_cbx modbusChannelName5_lineedit "
    "modbusChannelSlaveID5_lineedit modbusChannelAddr5_lineedt modbusChannelNum5_lineedit "
    "modbusChannelType5_cbx modbusChannelSign5_cb modbusChannelDp5_lineedit "
    "modbusChannelCurVal5_lineedit modbusChannelFetch5_btn modbusChannelDel5_btn "
    "modbusChannelAdd5_btn modbusChannelId6_cbx modbusChannelName6_lineedit "
    "modbusChannelSlaveID6_lineedit modbusChannelAddr6_lineedt modbusChannelNum6_lineedit "
    "modbusChannelType6_cbx modbusChannelSign6_cb modbusChannelDp6_lineedit "
    "modbusChannelCurVal6_lineedit modbusChannelFetch6_btn modbusChannelDel6_btn "
    "modbusChannelAdd6_btn modbusChannelId7_cbx modbusChannelName7_lineedit "
    "modbusChannelSlaveID7_lineedit modbusChannelAddr7_lineedt modbusChannelNum7_lineedit "
    "modbusChannelType7_cbx modbusChannelSign7_cb modbusChannelDp7_lineedit "
    "modbusChannelCurVal7_lineedit modbusChannelFetch7_btn modbusChannelDel7_btn "
    "modbusChannelAdd7_btn modbusChannelId8_cbx modbusChannelName8_lineedit "
    "modbusChannelSlaveID8_lineedit modbusChannelAddr8_lineedt modbusChannelNum8_lineedit "
    "modbusChannelType8_cbx modbusChannelSign8_cb modbusChannelDp8_lineedit "
    "modbusChannelCurVal8_lineedit modbusChannelFetch8_btn modbusChannelDel8_btn "
    "modbusChannelAdd8_btn modbusChannelId9_cbx modbusChannelName9_lineedit "
    "modbusChannelSlaveID9_lineedit modbusChannelAddr9_lineedt modbusChannelNum9_lineedit "
    "modbusChannelType9_cbx modbusChannelSign9_cb modbusChannelDp9_lineedit "
    "modbusChannelCurVal9_lineedit modbusChannelFetch9_btn modbusChannelDel9_btn "
    "modbusChannelAdd9_btn modbusChannelId10_cbx modbusChannelName10_lineedit "
    "modbusChannelSlaveID10_lineedit modbusChannelAddr10_lineedt modbusChannelNum10_lineedit "
    "modbusChannelType10_cbx modbusChannelSign10_cb modbusChannelDp10_lineedit "
    "modbusChannelCurVal10_lineedit modbusChannelFetch10_btn modbusChannelDel10_btn "
    "modbusChannelAdd10_btn modbusChannelId11_cbx modbusChannelName11_lineedit "
    "modbusChannelSlaveID11_lineedit modbusChannelAddr11_lineedt modbusChannelNum11_lineedit "
    "modbusChannelType11_cbx modbusChannelSign11_cb modbusChannelDp11_lineedit "
    "modbusChannelCurVal11_lineedit modbusChannelFetch11_btn modbusChannelDel11_btn "
    "modbusChannelAdd11_btn modbusChannelId12_cbx modbusChannelName12_lineedit "
    "modbusChannelSlaveID12_lineedit modbusChannelAddr12_lineedt modbusChannelNum12_lineedit "
    "modbusChannelType12_cbx modbusChannelSign12_cb modbusChannelDp12_lineedit "
    "modbusChannelCurVal12_lineedit modbusChannelFetch12_btn modbusChannelDel12_btn "
    "modbusChannelAdd12_btn modbusChannelId13_cbx modbusChannelName13_lineedit "
    "modbusChannelSlaveID13_lineedit modbusChannelAddr13_lineedt modbusChannelNum13_lineedit "
    "modbusChannelType13_cbx modbusChannelSign13_cb modbusChannelDp13_lineedit "
    "modbusChannelCurVal13_lineedit modbusChannelFetch13_btn modbusChannelDel13_btn "
    "modbusChannelAdd13_btn modbusChannelId14_cbx modbusChannelName14_lineedit "
    "modbusChannelSlaveID14_lineedit modbusChannelAddr14_lineedt modbusChannelNum14_lineedit "
    "modbusChannelType14_cbx modbusChannelSign14_cb modbusChannelDp14_lineedit "
    "modbusChannelCurVal14_lineedit modbusChannelFetch14_btn modbusChannelDel14_btn "
    "modbusChannelAdd14_btn modbusChannelId15_cbx modbusChannelName15_lineedit "
    "modbusChannelSlaveID15_lineedit modbusChannelAddr15_lineedt modbusChannelNum15_lineedit "
    "modbusChannelType15_cbx modbusChannelSign15_cb modbusChannelDp15_lineedit "
    "modbusChannelCurVal15_lineedit modbusChannelFetch15_btn modbusChannelDel15_btn "
    "serialInfobtn2 modbusChannelAdd15_btn modbusChannelId16_cbx modbusChannelName16_lineedit "
    "modbusChannelSlaveID16_lineedit modbusChannelAddr16_lineedt modbusChannelNum16_lineedit "
    "modbusChannelType16_cbx modbusChannelSign16_cb modbusChannelDp16_lineedit "
    "modbusChannelCurVal16_lineedit modbusChannelFetch16_btn modbusChannelDel16_btn "
    "modbusChannelAdd16_btn modbusChannelSave_btn readFromDevice_btn openFromFile_btn "
    "saveToDevice_btn saveToFile_btn loraAdvanced_scrollArea if_cbx timeisDay_cbx timeisTime_tde "
    "inputLevel_cbx continuedSec_lineedit continueTime_cbx setLockouTime_cb lockouttime_lineedit "
    "setLockoutTime_cbx ifContain_textedit analogStatus_cbx aboveMa_lineedit withMa2_lineedit "
    "continuedSecAnalog_lineedit continueTimeAnalog_cbx setLockouTimeAnalog_cb "
    "lockouttimeAnalog_lineedit setLockoutTimeAnalog_cbx mudbusChannelStatus_cbx mudbusStatus_cbx "
    "mudbusAboveMa_lineedit mudbusWithMa2_lineedit continuedSecMudbus_lineedit "
    "continueTimeMudbus_cbx setLockouTimeMudbus_cb lockouttimeMudbus_lineedit "
    "setLockoutTimeMudbus_cbx then1_cbx thenAdd1_btn thenContent1_textedit level1_cbx "
    "delayTimeSec1_lineedit delayTimeSec1_cbx highLevelSec1_lineedit highLevelSec1_cbx "
    "durationSec1_lineedit durationSec1_cbx lowLevelSec1_lineedit lowLevelSec1_cbx "
    "durationWaveform1_lineedit then2_cbx thenAdd2_btn thenDel2_btn thenContent2_textedit "
    "delayTimeSec2_lineedit scrollArea_3 delayTimeSec2_cbx level2_cbx durationSec2_lineedit "
    "highLevelSec2_lineedit durationSec2_cbx highLevelSec2_cbx lowLevelSec2_lineedit "
    "lowLevelSec2_cbx durationWaveform2_lineedit then3_cbx cellularTip_15 thenDel3_btn level3_cbx "
    "delayTimeSec3_lineedit delayTimeSec3_cbx durationSec3_lineedit highLevelSec3_lineedit "
    "durationSec3_cbx highLevelSec3_cbx lowLevelSec3_lineedit lowLevelSec3_cbx "
    "durationWaveform3_lineedit thenContent3_textedit settingEditSave_btn settingEditCancel_btn "
    "applicationMode_cbx keepAliveInterval_lineedit ussdPrefix_lineedit ackRequest_cb "
    "ackTimeout_lineEdit maxRetries_lineEdit controllBySms_cb controlCenterNum1 controlCenterNum2 "
    "replyControlSucc_cb replyControlFail_cb ReportBySMS_cb anyChangeReport_cb regularlyReport_cb "
    "regularlyReport_lineedit contentFormat_cbx reportNumber1 modbusChannelFetchFlag5_btn "
    "reportNumber2 reportNumber3 reportNumber4 reportNumber5 reportNumber6 applicationSave_btn",
    // Modbus controller pages
    "mudbusMqttUserCreEnable_cb mudbusMqttUserCreUsername_linEdit mudbusMqttUserCrePwdlinEdit "
    "mudbusMqttTlsEnable_cb deviceName_lineEdit_3 mudbusMqttTlsCAFile_lineEdit "
    "mudbusMqttTlsCASelectFile_btn mudbusMqttTlsCAImportFile_btn mudbusMqttTlsCADelFile_btn "
    "mudbusMqttTlsCliCerFile_lineEdit mudbusMqttTlsCliCerSelectFile_btn mudbusMqttTlsCliCerImportFile_btn "
    "mudbusMqttTlsCliCerDelFile_btn mudbusMqttTlsCliKeyFile_lineEdit mudbusMqttTlsCliKeySelectFile_btn "
    "mudbusMqttTlsCliKeyImportFile_btn mudbusMqttTlsCliKeyDelFile_btn mudbusBasicSave_btn rs485Enabel_cb "
    "rs485BaudRate_cbx rs485Databit_cbx rs485Stopbit_cbx rs485Parity_cbx rs485Bridge_cb "
    "rs485BridgePort_lineedit rs232Enable_cb rs232BaudRate_cbx rs232Databit_cbx rs232Stopbit_cbx "
    "rs232Parity_cbx rs232Protocol_cbx rs232KeepAliveInterval_lineeedit rs232KeppAliveRetryTimes_lineedit "
    "rs232PacketLength_lineedit rs232SerialFrameInterval_lineedit rs232ReconnectInterval_lineedit "
    "rs232RegisterString_lineedit rs232ServerAddr1_lineedit rs232ServerPort1_lineedit "
    "rs232ServerAddr2_lineedit rs232ServerPort2_lineedit",
    // RK44-P4 pages (modbusChannelFetch4_btn of the channel page sits between the two runs)
    "p4DeviceName_lineEdit p4Description_lineEdit p4ReportInterval_lineedit outEn1_cb outEn2_cb "
    "p4ChangePwd_cb p4OldPwd_lineedit p4NewPwd_lineedit p4ReNewPwd_lineedit",
    "p4AIPower_cb p4AIPowerTime_lineedit p4AIDataPolInterval_lineedit p4AIInput1Enable_cb "
    "p4AIInput1Type_cbx p4AIStatus1_lineedit p4AIFetch1_btn p4AIInput2Enable_cb p4AIInput2Type_cbx "
    "p4AIStatus2_lineedit p4AIFetch2_btn",
};

// The form's whole keyboard focus chain, first to last. Widgets of other pages
// stand in between where the form puts them (modbusChannelFetch4_btn among the
// RK44-P4 fields, serialInfobtn2 among the channel rows, ...).
QStringList wholeTabChain()
{
    // The chain is put together from three literal blocks with two loops between them, for the
    // eight frequency rows and the sixteen channel rows. The order of the pieces is the order of
    // the focus chain, so a block cannot be moved for tidiness. A name may occur only once, which
    // tabChainRunsThroughTheWholeForm checks.
    QStringList chain = splitNames(
        // General page
        "deviceName_lineEdit description_lineEdit cloudApplicationMode_cbx azureMode_cbx "
        "awsServerAddr_lineEdit cloudKeepAliveInterval_lineedit cloudReportInterval_lineedit "
        "dataPollInterval_lineEdit awsCAFile_lineEdit awsCASelectFile_btn awsCAImportFile_btn "
        "awsCADelFile_btn awsCliCerFile_lineEdit awsCliCerSelectFile_btn awsCliCerImportFile_btn "
        "awsCliCerDelFile_btn awsCliKeyFile_lineEdit awsCliKeySelectFile_btn awsCliKeyImportFile_btn "
        "awsCliKeyDelFile_btn tcpkeepAlive_lineedit brokerAddr_lineEdit brokerPort_lineEdit "
        "clientID_lineEdit connectTimeout_lineEdit mqttKeepAliveInterval_lineEdit customHeartbeat_cb "
        "customContent_lineEdit heartbeatInterval_lineEdit requireResponse_cb responseContent_lineEdit "
        "aliyunClientID_lineEdit aliyunProductKey_lineEdit aliyunDeviceSecret_lineEdit "
        "aliyunKeepAliveInterval_lineEdit aliyunQoS_cbx serverAddr1_lineedit serverPort1_lineedit "
        "serverAddr2_lineedit serverPort2_lineedit changePwd_cb oldPwd_lineEdit newPwd_lineEdit "
        "reNewPwd_lineEdit mqttUserCreEnable_cb mattUserCreUsername_linEdit mattUserCrePwdlinEdit "
        "mqttTlsEnable_cb deviceName_lineEdit_2 mqttTlsCAFile_lineEdit mqttTlsCASelectFile_btn "
        "mqttTlsCAImportFile_btn mqttTlsCADelFile_btn mqttTlsCliCerFile_lineEdit "
        "mqttTlsCliCerSelectFile_btn mqttTlsCliCerImportFile_btn mqttTlsCliCerDelFile_btn "
        "mqttTlsCliKeyFile_lineEdit mqttTlsCliKeySelectFile_btn mqttTlsCliKeyImportFile_btn "
        "mqttTlsCliKeyDelFile_btn networkType_cbx msgCenterNum_lineEdit smsCodeType_cbx pinNum_lineEdit "
        "apnUser_lineEdit apnPwd_lineEdit apn_lineEdit osh_lineEdit osl_lineEdit unit_lineEdit "
        "osh2_lineEdit osl2_lineEdit unit2_lineEdit generalSave_btn "
        // Modbus controller pages
        "mudbusMqttUserCreEnable_cb mudbusMqttUserCreUsername_linEdit mudbusMqttUserCrePwdlinEdit "
        "mudbusMqttTlsEnable_cb deviceName_lineEdit_3 mudbusMqttTlsCAFile_lineEdit "
        "mudbusMqttTlsCASelectFile_btn mudbusMqttTlsCAImportFile_btn mudbusMqttTlsCADelFile_btn "
        "mudbusMqttTlsCliCerFile_lineEdit mudbusMqttTlsCliCerSelectFile_btn "
        "mudbusMqttTlsCliCerImportFile_btn mudbusMqttTlsCliCerDelFile_btn mudbusMqttTlsCliKeyFile_lineEdit "
        "mudbusMqttTlsCliKeySelectFile_btn mudbusMqttTlsCliKeyImportFile_btn mudbusMqttTlsCliKeyDelFile_btn "
        "mudbusBasicSave_btn rs485Enabel_cb rs485BaudRate_cbx rs485Databit_cbx rs485Stopbit_cbx "
        "rs485Parity_cbx rs485Bridge_cb rs485BridgePort_lineedit rs232Enable_cb rs232BaudRate_cbx "
        "rs232Databit_cbx rs232Stopbit_cbx rs232Parity_cbx rs232Protocol_cbx "
        "rs232KeepAliveInterval_lineeedit rs232KeppAliveRetryTimes_lineedit rs232PacketLength_lineedit "
        "rs232SerialFrameInterval_lineedit rs232ReconnectInterval_lineedit rs232RegisterString_lineedit "
        "rs232ServerAddr1_lineedit rs232ServerPort1_lineedit rs232ServerAddr2_lineedit "
        "rs232ServerPort2_lineedit "
        // RK44-P4 pages
        "p4DeviceName_lineEdit p4Description_lineEdit p4ReportInterval_lineedit outEn1_cb outEn2_cb "
        "p4ChangePwd_cb p4OldPwd_lineedit p4NewPwd_lineedit p4ReNewPwd_lineedit modbusChannelFetch4_btn "
        "p4AIPower_cb p4AIPowerTime_lineedit p4AIDataPolInterval_lineedit p4AIInput1Enable_cb "
        "p4AIInput1Type_cbx p4AIStatus1_lineedit p4AIFetch1_btn p4AIInput2Enable_cb p4AIInput2Type_cbx "
        "p4AIStatus2_lineedit p4AIFetch2_btn "
        // LoRaWAN page
        "supportFre_cbx channelAll_cb");
    // Adds 8 x 4 = 32 names. These rows are counted from 0, so the first four are channel0_cb,
    // frequency0_lineedit, maxDatarate0_cbx and minDatarate0_cbx.
    for (int k = 0; k < 8; ++k) {
        chain << QStringLiteral("channel%1_cb").arg(k) << QStringLiteral("frequency%1_lineedit").arg(k)
              << QStringLiteral("maxDatarate%1_cbx").arg(k) << QStringLiteral("minDatarate%1_cbx").arg(k);
    }
    // Continues directly after minDatarate7_cbx and leads up to the first field of the channel
    // rows.
    chain << splitNames(
        "generalChannelSave_btn txPower_lineedit joinDelay_lineedit receDelay1_lineedit "
        "receDelay2_lineedit joinTrials_lineedit retx_lineedit rx2Datarate_cbx rx2ChannelFreq_lineedit "
        "ackTimeout_lineedit dutyCycleSwitch_cb dutyCycle_lineedit uplinkFrameCounter_lineEdit "
        "downlinkFrameCounter_lineEdit generalJTNSave_btn "
        // Modbus channel page
        "executionInterval_lineedit maxRespTime_lineedit maxRetryTimes_lineedit");
    // Adds twelve names for each of the sixteen rows and one extra button, 16 x 12 + 1 = 193 in
    // all.
    for (int n = 1; n <= 16; ++n) {
        // Row 1's fields have no number while its buttons do: modbusChannelId_cbx stands next to
        // modbusChannelFetch1_btn. That is why the fields below are built with r and the buttons
        // with n.
        const QString r = n == 1 ? QString() : QString::number(n);
        // Row 4 differs from the others: modbusChannelFetchFlag4_btn takes the place of the fetch
        // button, because modbusChannelFetch4_btn already stands further up, between
        // p4ReNewPwd_lineedit and p4AIPower_cb. Using the regular name here would enter it twice.
        chain << QStringLiteral("modbusChannelId%1_cbx").arg(r) << QStringLiteral("modbusChannelName%1_lineedit").arg(r)
              << QStringLiteral("modbusChannelSlaveID%1_lineedit").arg(r)
              << QStringLiteral("modbusChannelAddr%1_lineedt").arg(r)
              << QStringLiteral("modbusChannelNum%1_lineedit").arg(r) << QStringLiteral("modbusChannelType%1_cbx").arg(r)
              << QStringLiteral("modbusChannelSign%1_cb").arg(r) << QStringLiteral("modbusChannelDp%1_lineedit").arg(r)
              << QStringLiteral("modbusChannelCurVal%1_lineedit").arg(r)
              << (n == 4 ? QStringLiteral("modbusChannelFetchFlag4_btn") : QStringLiteral("modbusChannelFetch%1_btn").arg(n))
              << QStringLiteral("modbusChannelDel%1_btn").arg(n);
        // This button interrupts row 15 between its delete and its add button, so it has to be
        // added before the line below and not after the row.
        if (n == 15)
            chain << QStringLiteral("serialInfobtn2");
        chain << QStringLiteral("modbusChannelAdd%1_btn").arg(n);
    }
    // From the command table to the end. After the application page come widgets from all over the
    // form in the order the chain has them, and the two nfc buttons close it.
    chain << splitNames(
        "modbusChannelSave_btn "
        // Command table
        "readFromDevice_btn openFromFile_btn saveToDevice_btn saveToFile_btn loraAdvanced_scrollArea "
        // Command editor
        "if_cbx timeisDay_cbx timeisTime_tde inputLevel_cbx continuedSec_lineedit continueTime_cbx "
        "setLockouTime_cb lockouttime_lineedit setLockoutTime_cbx ifContain_textedit analogStatus_cbx "
        "aboveMa_lineedit withMa2_lineedit continuedSecAnalog_lineedit continueTimeAnalog_cbx "
        "setLockouTimeAnalog_cb lockouttimeAnalog_lineedit setLockoutTimeAnalog_cbx mudbusChannelStatus_cbx "
        "mudbusStatus_cbx mudbusAboveMa_lineedit mudbusWithMa2_lineedit continuedSecMudbus_lineedit "
        "continueTimeMudbus_cbx setLockouTimeMudbus_cb lockouttimeMudbus_lineedit setLockoutTimeMudbus_cbx "
        "then1_cbx thenAdd1_btn thenContent1_textedit level1_cbx delayTimeSec1_lineedit delayTimeSec1_cbx "
        "highLevelSec1_lineedit highLevelSec1_cbx durationSec1_lineedit durationSec1_cbx "
        "lowLevelSec1_lineedit lowLevelSec1_cbx durationWaveform1_lineedit then2_cbx thenAdd2_btn "
        "thenDel2_btn thenContent2_textedit delayTimeSec2_lineedit scrollArea_3 delayTimeSec2_cbx "
        "level2_cbx durationSec2_lineedit highLevelSec2_lineedit durationSec2_cbx highLevelSec2_cbx "
        "lowLevelSec2_lineedit lowLevelSec2_cbx durationWaveform2_lineedit then3_cbx cellularTip_15 "
        "thenDel3_btn level3_cbx delayTimeSec3_lineedit delayTimeSec3_cbx durationSec3_lineedit "
        "highLevelSec3_lineedit durationSec3_cbx highLevelSec3_cbx lowLevelSec3_lineedit lowLevelSec3_cbx "
        "durationWaveform3_lineedit thenContent3_textedit settingEditSave_btn settingEditCancel_btn "
        // Application page
        "applicationMode_cbx keepAliveInterval_lineedit ussdPrefix_lineedit ackRequest_cb "
        "ackTimeout_lineEdit maxRetries_lineEdit controllBySms_cb controlCenterNum1 controlCenterNum2 "
        "replyControlSucc_cb replyControlFail_cb ReportBySMS_cb anyChangeReport_cb regularlyReport_cb "
        "regularlyReport_lineedit contentFormat_cbx reportNumber1 modbusChannelFetchFlag5_btn reportNumber2 "
        "reportNumber3 reportNumber4 reportNumber5 reportNumber6 applicationSave_btn "
        // The rest
        "min_btn_2 min_btn close_btn p4AiFetchCheck2_btn cellularTip_12 modbusChannelFetchFlag13_btn "
        "modbusChannelFetchFlag11_btn withMa1_lineedit adcTip modbusChannelFetchFlag2_btn p4Basic_scrollArea "
        "cellularTip_5 reconnectSerial_btn mudbusWithMa1_lineedit modbusChannelFetchFlag14_btn scrollArea_4 "
        "cellularTip_4 scrollArea_2 cellularTip cellularTip_10 adcTip_2 toolButton_2 serialBasic_scrollArea "
        "modbusChannelFetchFlag15_btn toolButton serialRs485_scrollArea tabWidget_3 "
        "modbusChannelFetchFlag3_btn fixedLoraChannelDatarate_cbx modbusChannelFetchFlag16_btn supportFre2_cbx "
        "scrollArea cellularTip_11 modbusChannelFetchFlag8_btn fixedFreSave_btn cellularTip_2 "
        "modbusChannelFetchFlag7_btn modbusChannelFetchFlag1_btn serialInfobtn modbusChannelFetchFlag6_btn "
        "p4AiFetchCheck1_btn modbusChannelFetchFlag12_btn modbusChannelFetchFlag9_btn logo_btn "
        "modbusChannelFetchFlag10_btn tabWidget_4 serialRs232_scrollArea cellularTip_3 "
        "fixedLoraChannelEnableIndex_lineedit tableView mudbusChannel_scrollArea tabWidget_2 "
        "channel_scrollArea piAI_scrollArea loraApply_btn nfcReadStatus_btn nfcStatusPower_btn");
    // Returned by value and built on each call; nothing in it depends on the window, so comparing
    // it with the form is left to the caller.
    return chain;
}

} // namespace

// Tests that share one window. QTest calls initTestCase once before the first test and then runs
// the slots in the order of their declaration. A slot ending in _data fills the table for the slot
// of the same name without that ending, which then runs once per row. The window is not rebuilt
// between tests, so what one test changes is still there for the next.
class FormTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest knows this name and calls it before the tests; a failure here would keep all of them
    // from running.
    void initTestCase();
    void setupIsSilent();
    // Fills columns whose names and types must agree with the QFETCH lines in widgets(); the same
    // holds for the other pairs below.
    void widgets_data();
    void widgets();
    void pageHoldsOnlyListedWidgets_data();
    void pageHoldsOnlyListedWidgets();
    void texts_data();
    void texts();
    void itemLists_data();
    void itemLists();
    void tipTypes_data();
    void tipTypes();
    void initialIndexes_data();
    void initialIndexes();
    void p4ChannelRows_data();
    void p4ChannelRows();
    void textSettingsCount_data();
    void textSettingsCount();
    void pageOrder_data();
    void pageOrder();
    void focusChain_data();
    void focusChain();
    void statusViewsKeepTheirShape();
    void menuEntriesFollowTheirOrder();
    // Leaves the shared window shown and minimised for the slots declared after it, so those must
    // not depend on it being hidden or in its normal state.
    void minimiseButtonMinimises();
    void lorawanTitlesAndListsThatCodeReadsBack();
    void cn470ItemsCarryTheirCharacters();
    void lorawanGridsKeepTheirRows();
    void channelRowsKeepTheirShape();
    void editorFieldsStartAtZero();
    void coveringWidgetsLieOnTop();
    void readAndResetButtonsPassTheirClicksOn();
    void commandTableIsReadOnlyWithoutHeader();
    void applicationPageStartsAsBuilt();
    void lorawanPageCountsAsStated();
    void wholeFormCountsAsStated();
    void tabChainRunsThroughTheWholeForm();

private:
    // Finds the one widget with this object name and of type T, at any depth. The result is null
    // when there is none, when it has another class, or when several share the name, so a test
    // that gets a pointer also knows that the name is unambiguous for that type. Leaving T out
    // accepts any widget.
    template<typename T = QWidget>
    T *widget(const QString &name)
    {
        // findChildren looks only below the window and never returns the window itself, so its own
        // name needs this branch.
        if (name == QLatin1String("korvenaMain"))
            return qobject_cast<T *>(window.get());
        // The class filter comes before the count: a name held by a widget of another class gives
        // an empty list and thus null. pageOrder() uses this to tell a stacked widget from a tab
        // widget.
        const auto found = window->findChildren<T *>(name);
        // Two hits are treated like none, since picking the first one would hide a doubled name.
        return found.size() == 1 ? found.first() : nullptr;
    }

    // Created in initTestCase and kept until the test object goes. QTEST_MAIN creates the test
    // object after the application object, so the window is destroyed while the application still
    // exists, as Qt requires for widgets.
    std::unique_ptr<QMainWindow> window;
};

// Builds the window for all tests and records what Qt complains about meanwhile. No hook is passed
// to createMainForm, so the messages come from the plain set-up.
void FormTest::initTestCase()
{
    // The recorder must be in place before the build, or early warnings would be lost to
    // setupIsSilent.
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    window = createMainForm();
    // Put back at once, so that messages raised by later tests reach QTest's own log again and are
    // not counted against the set-up.
    qInstallMessageHandler(previous);
}

// Qt reports many mistakes in a form only as warnings, for example a second layout set on a widget
// that already has one. This test turns them into a failure and prints all recorded texts, one per
// line.
void FormTest::setupIsSilent()
{
    QVERIFY2(setupMessages.isEmpty(), qPrintable(setupMessages.join(QLatin1Char('\n'))));
}

// One test row per listed widget, family members included, so a failure names the widget and does
// not stop the check of the others.
void FormTest::widgets_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("maxLength");
    // The object name becomes the row's tag and has no column of its own; widgets() reads it back
    // from the tag. The tag must therefore stay the bare name, without prefix or number.
    for (const NamedWidget &row : namedWidgets())
        QTest::newRow(qPrintable(row.name)) << row.page << row.cls << row.flags << row.maxLength;
}

// Checks a single widget against its table row: that it exists once, and then its class, place,
// visibility and enabled state, and for line edits also their input rules.
void FormTest::widgets()
{
    QFETCH(QString, page);
    QFETCH(QString, cls);
    QFETCH(int, flags);
    QFETCH(int, maxLength);
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    // Comes before the lookup because QCOMPARE leaves the function on failure. Once exactly one
    // widget has the name, widget(name) cannot be null and the pointer may be used without a
    // further check.
    QCOMPARE(window->findChildren<QWidget *>(name).size(), 1);
    QWidget *w = widget(name);
    // className() names the widget's real class, so a MyCombobox listed as "QComboBox" fails here
    // although it is derived from it.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), cls);
    // The window is no ancestor worth naming for widgets outside the pages; for those it is enough
    // that they belong to it. All others must have the stated page above them, at whatever depth.
    QVERIFY2(page == QLatin1String("korvenaMain") ? w->window() == window.get() : hasAncestor(w, page),
             qPrintable(name + QLatin1String(" is not on ") + page));
    // A stacked widget hides the pages it does not show; nothing else starts hidden.
    if (!qobject_cast<QStackedWidget *>(w->parentWidget()))
        QVERIFY(!w->isHidden());
    // Qt sets this attribute on the descendants of a disabled widget too. A field inside a
    // disabled frame therefore needs the Disabled flag in its row even if the form does not
    // disable the field itself.
    QCOMPARE(w->testAttribute(Qt::WA_Disabled), bool(flags & Disabled));

    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // Compared in both directions: a field that is read-only without the flag fails just like
        // one that has the flag but can be edited.
        QCOMPARE(edit->isReadOnly(), bool(flags & ReadOnly));
        // A table value of 0 is replaced by 32767, the length QLineEdit starts with, so a limit
        // that the form sets but the table leaves out is noticed.
        QCOMPARE(edit->maxLength(), maxLength ? maxLength : 32767);
        // If a row had both echo flags, PasswordEcho would win; without either, the text must be
        // shown normally.
        const QLineEdit::EchoMode echo = (flags & PasswordEcho) ? QLineEdit::Password
            : (flags & EchoOnEdit)                              ? QLineEdit::PasswordEchoOnEdit
                                                                : QLineEdit::Normal;
        QCOMPARE(edit->echoMode(), echo);
    } else {
        // Guards the table rather than the form. These settings are compared only for line edits,
        // so on another class they would go unchecked without a word; the row has to leave them at
        // 0.
        QVERIFY2(!(flags & (ReadOnly | PasswordEcho | EchoOnEdit)) && maxLength == 0,
                 "table row gives line-edit settings to another class");
    }
}

// Covers only the pages named in completePages; for the others, unlisted widgets are not reported.
void FormTest::pageHoldsOnlyListedWidgets_data()
{
    QTest::addColumn<QString>("page");
    // The page name serves both as the tag and as the value the test fetches.
    for (const char *page : completePages)
        QTest::newRow(page) << QString::fromLatin1(page);
}

// The reverse of widgets(): that test finds listed widgets missing from the form, this one finds
// widgets of the form missing from the tables. Together they keep tables and page in step.
void FormTest::pageHoldsOnlyListedWidgets()
{
    QFETCH(QString, page);
    QSet<QString> listed;
    // The set holds the names of all pages, not only of the one under test. A widget listed under
    // another page passes here, and it is widgets() that finds it in the wrong place.
    for (const NamedWidget &row : namedWidgets())
        listed.insert(row.name);
    // The page itself is not among its own descendants, so its name is not looked up here.
    QWidget *root = widget(page);
    QVERIFY(root);
    QStringList unlisted;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // Three kinds are skipped: widgets without a name, names starting with "qt_", which Qt
        // gives to its internal widgets, and direct children of a tab bar, such as its scroll
        // buttons. Without this the test would ask for table rows for parts the form never
        // mentions.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))
            || qobject_cast<const QTabBar *>(w->parentWidget()))
            continue;   // the toolkit's own parts (viewports, scroll bars, tab bars and their buttons)
        // Collected rather than failed at once, so one run lists all the rows that have to be
        // added.
        if (!listed.contains(name))
            unlisted << name;
    }
    QVERIFY2(unlisted.isEmpty(), qPrintable(unlisted.join(QLatin1Char(' '))));
}

// Widget and property form the tag together, as in "cellularTip_10.toolTip", which keeps two rows
// for one widget apart. Texts are decoded as UTF-8, names and properties as Latin-1.
void FormTest::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    for (const TextRow &row : textTable)
        QTest::addRow("%s.%s", row.name, row.property)
            << QString::fromLatin1(row.name) << QString::fromLatin1(row.property)
            << QString::fromUtf8(row.text);
}

// Reads one installed text, either as a Qt property or, for "tab", as the title of a tab page, and
// compares it with the table.
void FormTest::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, property);
    QFETCH(QString, text);
    QWidget *w = widget(name);
    QVERIFY2(w, qPrintable(name));
    QString actual;
    // A title belongs to the tab widget and not to the page, so no property of the page would
    // return it.
    if (property == QLatin1String("tab")) {
        // QTabWidget keeps its pages in an inner stacked widget. The page's parent is that stack
        // and its grandparent the tab widget, hence two steps up; the check in between covers a
        // widget without a parent.
        auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
        QVERIFY2(tabs, "not a tab page");
        // indexOf turns the page into its position, so the check still holds when tabs change
        // places; their order is tested by pageOrder().
        actual = tabs->tabText(tabs->indexOf(w));
    } else {
        // The lookup goes by name at run time, which lets one test read labels, buttons, group
        // boxes and line edits alike.
        const QVariant value = w->property(property.toLatin1().constData());
        // An invalid value means that the class has no such property, for example "text" on a
        // group box. Without this check it would turn into an empty string below and satisfy each
        // row that expects an empty text.
        QVERIFY2(value.isValid(), qPrintable(name + QLatin1String(" has no ") + property));
        actual = value.toString();
    }
    // Compared code point by code point, so blanks and no-break spaces count.
    QCOMPARE(actual.toUcs4(), text.toUcs4());
}

// Joins the single lists and the families in one table, with the combo box's name as the tag.
void FormTest::itemLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    for (const ItemsRow &row : itemsTable) {
        const QString items = QString::fromUtf8(row.items);
        // Splitting an empty string gives a list with one empty item, not an empty list, so "no
        // items" has to be handled apart. "USSD|" takes the normal way and becomes "USSD" and "".
        QTest::newRow(row.name) << QString::fromLatin1(row.name)
                                << (items.isEmpty() ? QStringList() : items.split(QLatin1Char('|')));
    }
    // The texts are split once per table row, and the result is shared by all names the row
    // expands to.
    for (const FamilyItemsRow &row : familyItemsTable) {
        const QStringList items = QString::fromUtf8(row.items).split(QLatin1Char('|'));
        for (int n = row.first; n <= row.last; ++n) {
            for (const QString &pattern : splitNames(row.patterns)) {
                // Example: the pattern "then%n_cbx" with range 1 to 3 gives the test rows
                // then1_cbx, then2_cbx and then3_cbx, each with the same seven items, the first of
                // them empty.
                const QString name = familyMember(pattern, n);
                QTest::newRow(qPrintable(name)) << name << items;
            }
        }
    }
}

// Reads the items by index into a list and compares the lists as a whole, so a missing, extra,
// moved or differently written item fails the row.
void FormTest::itemLists()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    // The cast accepts classes derived from QComboBox, so MyCombobox needs no special treatment. A
    // null result also covers a name that is doubled or belongs to another class.
    auto *combo = widget<QComboBox>(name);
    QVERIFY2(combo, qPrintable(name));
    QStringList actual;
    for (int i = 0; i < combo->count(); ++i) {
        actual << combo->itemText(i);
        // The constructor attaches item data later; the form attaches none.
        QVERIFY(!combo->itemData(i).isValid());
    }
    QCOMPARE(actual, items);
}

// Page and kind make up the tag, for example "page_8.Add", since one page has a row for several
// kinds.
void FormTest::tipTypes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("tipType");
    QTest::addColumn<int>("count");
    for (const TipTypeRow &row : tipTypeTable)
        QTest::addRow("%s.%s", row.page, row.tipType)
            << QString::fromLatin1(row.page) << QString::fromLatin1(row.tipType) << row.count;
}

// Counts the tool buttons of one kind on a page and checks on the way that each of them looks as
// that kind should. The kind is a dynamic property, which the form attaches to single buttons and
// which is not part of the class.
void FormTest::tipTypes()
{
    QFETCH(QString, page);
    QFETCH(QString, tipType);
    QFETCH(int, count);
    int found = 0;
    for (const QToolButton *button : widget(page)->findChildren<QToolButton *>()) {
        // A button without the property yields an empty string here, which equals none of the
        // kinds in the table, so it is passed over.
        if (button->property("tipType").toString() != tipType)
            continue;
        ++found;
        // Drawn as an image by the style sheet: no words on the button.
        QVERIFY(button->text().isEmpty());
        // Only help buttons have to explain something: they need a tool tip and the matching
        // cursor. The other kinds may have a tip or not.
        if (tipType == QLatin1String("questionMark")) {
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
            QCOMPARE(button->cursor().shape(), Qt::WhatsThisCursor);
        }
    }
    // Rows with count 0 run through the same loop and fail as soon as one button of that kind
    // turns up on the page.
    QCOMPARE(found, count);
}

// Single widgets and family members end up in one table. Here too the name is the tag, so a combo
// box must not be given both in indexTable and through a family.
void FormTest::initialIndexes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    for (const IndexRow &row : indexTable)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.index;
    for (const FamilyIndexRow &row : familyIndexTable) {
        for (int n = row.first; n <= row.last; ++n) {
            // With %n and a range from 2, "modbusChannelId%n_cbx" begins at modbusChannelId2_cbx;
            // the box without a number is not reached from here.
            for (const QString &pattern : splitNames(row.patterns)) {
                const QString name = familyMember(pattern, n);
                QTest::newRow(qPrintable(name)) << name << row.index;
            }
        }
    }
}

// Works on the built form before any program code has touched it, so these are the positions a
// user would start from if nothing else set them.
void FormTest::initialIndexes()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QWidget *w = widget(name);
    QVERIFY2(w, qPrintable(name));
    // Reading the property by name avoids a cast for each of the three classes. A row may only
    // name a widget that has currentIndex, because a missing property would be read as 0.
    QCOMPARE(w->property("currentIndex").toInt(), index);
}

// One test row per channel row, so a deviation in row 5 is reported as "row 5" and the remaining
// rows are still checked.
void FormTest::p4ChannelRows_data()
{
    QTest::addColumn<int>("row");
    for (int n = 1; n <= 8; ++n)
        QTest::addRow("row %d", n) << n;
}

// Checks one of the eight channel rows completely: its frame, the order of its fields, its lists,
// the input rules of its fields, and its buttons with their place. The rows are alike except for
// some differences in rows 1 and 8, and these are written out as conditions on the row number.
void FormTest::p4ChannelRows()
{
    QFETCH(int, row);
    QWidget *frame = widget(QString("p4Channel%1_frame").arg(row));
    QVERIFY(frame);
    // All eight frames sit in the same container; a frame left outside it would not move with the
    // others.
    QCOMPARE(frame->parentWidget()->objectName(), QStringLiteral("layoutWidget_25"));
    QCOMPARE(frame->minimumSize(), QSize(851, 45));

    // The data widget's layout holds the fields in order, the spacer widgets
    // between them, and a closing spacer.
    const QStringList frames = p4ChannelRowFrames(row);
    // The first name in the list is the data widget; the remaining seven are used up one by one in
    // the loop below.
    QWidget *data = widget(frames.first());
    QVERIFY(data);
    QCOMPARE(data->parentWidget(), frame);
    // Row 1's data widget is one pixel wider than the others. In rows 2 to 8 it ends at 20 + 760 =
    // 780, exactly where the delete button begins.
    QCOMPARE(data->geometry(), QRect(20, 6, row == 1 ? 761 : 760, 33));
    QLayout *layout = data->layout();
    const auto fields = p4ChannelRowFields(row);
    // Seventeen fields and one closing spacer make 18 layout items.
    QCOMPARE(layout->count(), fields.size() + 1);
    // Starts at 1 because frames[0] is the data widget itself.
    int spacer = 1;
    for (int i = 0; i < fields.size(); ++i) {
        // Null for a layout item that is no widget, so a plain spacer between the fields is
        // reported with its position instead of being used.
        QWidget *w = layout->itemAt(i)->widget();
        QVERIFY2(w, qPrintable(QString::number(i)));
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), fields[i].second);
        // An unnamed field takes the next spacer name. In row 1, field 1 is compared with
        // widget_32, field 3 with widget_42, and the last unnamed one, field 13, with widget_82.
        // The counter moves only for unnamed fields, so both lists must have seven of them.
        const QString name = fields[i].first.isEmpty() ? frames[spacer++] : fields[i].first;
        QCOMPARE(w->objectName(), name);
        if (fields[i].first.isEmpty()) {
            // The gaps are real widgets with a minimum size. In row 1 they are fixed at 20 pixels,
            // as minimum and maximum are equal; in the other rows they have no upper limit and may
            // grow.
            QCOMPARE(w->minimumSize(), QSize(20, 17));
            QCOMPARE(w->maximumWidth(), row == 1 ? 20 : QWIDGETSIZE_MAX);
        }
    }
    // The item after the last field must be a spacer item and no widget.
    QVERIFY(layout->itemAt(fields.size())->spacerItem());

    const QString d = QString::number(row);
    // The identifiers are offered as "1" to "8", one per channel row, but none is chosen at the
    // start. First and last text are enough here, as itemLists() compares the whole list.
    auto *id = widget<QComboBox>("p4ChannelId" + d + "_cbx");
    QCOMPARE(id->count(), 8);
    QCOMPARE(id->itemText(0), QStringLiteral("1"));
    QCOMPARE(id->itemText(7), QStringLiteral("8"));
    QCOMPARE(id->currentIndex(), -1);
    // Unlike the identifier, the type does have a choice from the beginning, the first of the
    // twelve.
    auto *type = widget<QComboBox>("p4ChannelType" + d + "_cbx");
    QStringList types;
    for (int i = 0; i < type->count(); ++i)
        types << type->itemText(i);
    QCOMPARE(types, registerTypes);
    QCOMPARE(type->currentIndex(), 0);

    // A local type that holds the expected values of one line edit, so that all five fields pass
    // through the same checks.
    struct EditRule { QString name; int maxLength; bool readOnly; QString text; };
    // The name takes 16 characters, the slave field 3 and the address 5. The count field is
    // read-only and shows "1", so the form lets nobody enter another count there. The value field
    // is read-only as well and starts empty. Row 1's value field is the one without a number.
    const QList<EditRule> edits = {
        {"p4ChannelName" + d + "_lineedit", 16, false, ""},
        {"p4ChannelSlaveID" + d + "_lineedit", 3, false, ""},
        {"p4ChannelAddr" + d + "_lineedt", 5, false, ""},
        {"p4ChannelNum" + d + "_lineedit", 1, true, "1"},
        {row == 1 ? QString("p4ChannelCurVal_lineedit") : "p4ChannelCurVal" + d + "_lineedit", 12, true, ""},
    };
    for (const EditRule &rule : edits) {
        auto *edit = widget<QLineEdit>(rule.name);
        QVERIFY2(edit, qPrintable(rule.name));
        QCOMPARE(edit->maxLength(), rule.maxLength);
        QCOMPARE(edit->isReadOnly(), rule.readOnly);
        QCOMPARE(edit->text(), rule.text);
        // Compared as a whole, so the field must be centred both ways; horizontal centring alone
        // would not be equal.
        QCOMPARE(edit->alignment(), Qt::AlignCenter);
        // Only this one bit is tested, as other hints may be set beside it. The hint asks an input
        // method for digits and does not itself reject letters, so it is no replacement for
        // checking the input.
        QVERIFY(edit->inputMethodHints() & Qt::ImhDigitsOnly);
    }
    // The slave field takes part in the layout with a stretch factor of 5, which sets its share of
    // the spare width against the other fields.
    QCOMPARE(widget("p4ChannelSlaveID" + d + "_lineedit")->sizePolicy().horizontalStretch(), 5);

    QCOMPARE(widget("p4ChannelFetchFlag" + d + "_btn")->property("tipType").toString(),
             QStringLiteral("SuccFail"));
    QCOMPARE(widget<QAbstractButton>("p4ChannelFetch" + d + "_btn")->text(), QStringLiteral("Fetch"));
    // These two buttons are not among the layout's fields; they sit directly on the frame and are
    // checked by position below.
    QWidget *add = widget("p4ChannelAdd" + d + "_btn");
    QWidget *del = widget("p4ChannelDel" + d + "_btn");
    QCOMPARE(add->property("tipType").toString(), QStringLiteral("Add"));
    QCOMPARE(del->property("tipType").toString(), QStringLiteral("Delete"));
    // Row 1's buttons sit 4 pixels lower than those of the other rows.
    const int top = row == 1 ? 10 : 6;
    // Add ends at 810 + 31 = 841 and so fits into the frame's minimum width of 851. Delete stands
    // 30 pixels to its left.
    QCOMPARE(add->geometry(), QRect(810, top, 31, 31));
    QCOMPARE(del->geometry(), QRect(780, top, 31, 31));
    QCOMPARE(add->parentWidget(), frame);
    QCOMPARE(del->parentWidget(), frame);

    // Row 8's buttons were created before its data widget, the others' after it.
    const QObjectList children = frame->children();
    const int dataAt = children.indexOf(data);
    // Both sides are truth values: in row 8 the button must come before the data widget, in rows 1
    // to 7 it must not. This fixes the stacking order without naming positions.
    QCOMPARE(children.indexOf(add) < dataAt, row == 8);
    QCOMPARE(children.indexOf(del) < dataAt, row == 8);
}

// The tag is the name of the widget element that is searched for in the XML.
void FormTest::textSettingsCount_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("count");
    for (const SettingsCountRow &row : settingsCountTable)
        QTest::newRow(row.widget) << QString::fromLatin1(row.widget) << row.count;
}

// Counts in the form file itself, not in the built window. The reader runs through the XML until
// it meets the wanted widget, keeps a stack of the open elements from there on, adds up the
// translatable strings and item lists, and stops when the widget closes. A widget that is not in
// the file leaves the count at 0 and fails the comparison.
void FormTest::textSettingsCount()
{
    // Inside this slot the fetched name hides the member function widget(), which is therefore not
    // usable here by its plain name.
    QFETCH(QString, widget);
    QFETCH(int, count);
    // KORVENA_MAIN_FORM must expand to a string literal with the path of the form file, because
    // QStringLiteral accepts nothing else.
    QFile file(QStringLiteral(KORVENA_MAIN_FORM));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Names of the properties whose strings are counted. Tab titles are not in this list, as the
    // file stores them as attributes; they are let through separately under "tabTitle". A new kind
    // of text in the form has to be added here to be counted.
    static const QStringList textProperties = {
        "text", "title", "toolTip", "statusTip", "placeholderText", "tipType", "styleSheet",
        "inputMask", "displayFormat"};
    QStringList open;       // element names from the counted widget down; empty outside it
    int found = 0;
    // Name of the last property opened directly under a widget. It is remembered because the
    // string inside is a separate element that does not repeat it. Properties of combo box items
    // do not overwrite it.
    QString property;
    // Whether the item list of the current widget has been counted already.
    bool listCounted = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString tag = xml.name().toString();
            // Nothing is recorded before the wanted widget is found, so elements outside it cannot
            // disturb the stack. Their end tags are ignored below for the same reason.
            if (open.isEmpty()) {
                if (tag == QLatin1String("widget") && xml.attributes().value("name") == widget)
                    open << tag;
                // Skips the counting for the opening element itself; its properties come as
                // elements of their own.
                continue;
            }
            // Has to be read before the new tag is pushed, as afterwards the last entry would be
            // the tag itself.
            const QString parent = open.last();
            open << tag;
            if (tag == QLatin1String("widget")) {
                // Each widget starts its own list, so two combo boxes in a row count as two.
                listCounted = false;
            } else if (tag == QLatin1String("item") && parent == QLatin1String("widget")) {
                // A combo box's item list counts once, at its first item.
                if (!listCounted)
                    ++found;
                // Layouts have item elements as well, but those stand under a layout and not
                // directly under a widget, so they do not get here.
                listCounted = true;
            } else if ((tag == QLatin1String("property") || tag == QLatin1String("attribute"))
                       && parent == QLatin1String("widget")) {
                // An attribute directly under a widget is booked as "tabTitle" whatever its own
                // name is, which is how the title of a tab page gets counted.
                property = tag == QLatin1String("attribute") ? QStringLiteral("tabTitle")
                                                              : xml.attributes().value("name").toString();
            } else if (tag == QLatin1String("string") && open.size() >= 3
                       && open[open.size() - 3] == QLatin1String("widget")
                       && (textProperties.contains(property) || property == QLatin1String("tabTitle"))
                       && xml.attributes().value("notr") != QLatin1String("true")) {
                // Reached only when the open elements end in widget, property or attribute,
                // string. In a combo box item the third element from the end is the item, so its
                // text is not counted a second time. Strings marked notr="true" are left out,
                // since uic does not put them into retranslateUi.
                ++found;
            }
        } else if (xml.isEndElement() && !open.isEmpty()) {
            // Each end tag takes back exactly one push. The stack is empty again at the end tag of
            // the counted widget itself, however deeply its children were nested.
            open.removeLast();
            if (open.isEmpty())
                break;
        }
    }
    // Makes sure that the loop ended at the widget's end or at the end of the document and not at
    // a syntax error, which would leave a count that is too small.
    QVERIFY(!xml.hasError());
    QCOMPARE(found, count);
}

// The expected pages are split here, so the test itself compares two finished lists.
void FormTest::pageOrder_data()
{
    QTest::addColumn<QString>("stack");
    QTest::addColumn<QStringList>("pages");
    for (const PageOrderRow &row : pageOrderTable)
        QTest::newRow(row.stack) << QString::fromLatin1(row.stack) << splitNames(row.pages);
}

// Reads the names of all pages by index and compares them in one go, which finds added, missing
// and exchanged pages alike.
void FormTest::pageOrder()
{
    QFETCH(QString, stack);
    QFETCH(QStringList, pages);
    QStringList actual;
    // The typed lookup decides between the two kinds: for a tab widget's name it gives null, and
    // the next branch tries again with the other class. Both classes offer count() and widget(i),
    // but have no common base that does.
    if (auto *stacked = widget<QStackedWidget>(stack)) {
        for (int i = 0; i < stacked->count(); ++i)
            actual << stacked->widget(i)->objectName();
    } else if (auto *tabs = widget<QTabWidget>(stack)) {
        for (int i = 0; i < tabs->count(); ++i)
            actual << tabs->widget(i)->objectName();
    } else {
        // Ends the test here, so a misspelt name is not mistaken for a container without pages.
        QFAIL("no such stacked or tab widget");
    }
    QCOMPARE(actual, pages);
}

// Breaks each run into neighbouring pairs, so a failure names the exact spot where the chain
// deviates.
void FormTest::focusChain_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Runs are not connected to each other: nothing is stated about what follows the last name of
    // one run.
    for (const char *run : focusRuns) {
        const QStringList names = splitNames(run);
        // Begins at the second name and looks back. A run of two names gives one pair, a run of
        // one name would give none.
        for (int i = 1; i < names.size(); ++i)
            QTest::addRow("%s>%s", qPrintable(names[i - 1]), qPrintable(names[i]))
                << names[i - 1] << names[i];
    }
}

// Moves from one widget to the next stop a user would reach with the Tab key and compares its name
// with the second of the pair.
void FormTest::focusChain()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QWidget *a = widget(first);
    // Both ends are looked up first, so a misspelt name in a run is not reported as a wrong order.
    QVERIFY2(a && widget(second), "widget missing");
    // The next widget in the chain that takes focus by Tab; widgets without
    // keyboard focus (frames, labels) and the inner parts that hand their
    // focus on to a proxy (the editor of a time edit) sit anywhere in between.
    QWidget *next = a->nextInFocusChain();
    // The focus chain is a ring, so the search comes back to where it started if nothing else
    // takes the focus. The comparison with a ends the loop in that case, and the name check below
    // then fails.
    while (next != a && (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy()))
        next = next->nextInFocusChain();
    // Names are compared and not pointers, so a failure shows which widget really comes next.
    QCOMPARE(next->objectName(), second);
}

// Fixes sizes, scroll settings and row positions of the two status views, which the tables at the
// top do not cover.
void FormTest::statusViewsKeepTheirShape()
{
    // Row 2's caption may not grow taller than 31 pixels; the others are unbounded.
    QCOMPARE(widget("label_87")->maximumHeight(), 31);
    // QWIDGETSIZE_MAX is Qt's value for a widget without an upper limit.
    QCOMPARE(widget("label_39")->maximumHeight(), QWIDGETSIZE_MAX);
    // Equal minimum and maximum pin the button to 75 x 23 in any layout.
    QCOMPARE(widget("nfcDeviceTimeSync_btn")->minimumSize(), QSize(75, 23));
    QCOMPARE(widget("nfcDeviceTimeSync_btn")->maximumSize(), QSize(75, 23));
    auto *rows = widget<QScrollArea>("loraStatus_scrollArea");
    // Without a horizontal scroll bar the rows have to fit the width, so the next check requires
    // that the contents follow the size of the area.
    QCOMPARE(rows->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(rows->widgetResizable());
    // 38 row frames, then the spacer that packs visible rows at the top.
    QLayout *column = widget("loraStatusWidgetContents")->layout();
    // The last row frame is at index 37 and the spacer at 38. A row added to the form moves all
    // three numbers.
    QCOMPARE(column->count(), 39);
    QCOMPARE(column->itemAt(0)->widget()->objectName(), QStringLiteral("frame_73"));
    QCOMPARE(column->itemAt(37)->widget()->objectName(), QStringLiteral("nfcDeviceTime_frame"));
    QVERIFY(column->itemAt(38)->spacerItem());
    // The controller grid: captions in column 0, values in column 1, 13 rows.
    auto *grid = qobject_cast<QGridLayout *>(widget("layoutWidget_21")->layout());
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 13);
    // Row 3 and the last row, 12, are taken as samples; together with the row count they show a
    // row inserted or removed in between.
    QCOMPARE(grid->itemAtPosition(3, 0)->widget()->objectName(), QStringLiteral("label_6"));
    QCOMPARE(grid->itemAtPosition(3, 1)->widget()->objectName(), QStringLiteral("firmwareVer_label"));
    QCOMPARE(grid->itemAtPosition(12, 1)->widget()->objectName(), QStringLiteral("outputStatus_label"));
}

// The order in the layout is the order on the screen, which the child list would not guarantee.
void FormTest::menuEntriesFollowTheirOrder()
{
    const QStringList expected = splitNames(
        "status_frame general_frame lorawan_frame deviceSettings_frame channel_frame setting_frame "
        "application_frame upgrade_frame");
    QLayout *menu = widget("meun_frame")->layout();
    // Each item must be a widget, because its name is read directly; the menu holds eight frames
    // and nothing else.
    QStringList actual;
    for (int i = 0; i < menu->count(); ++i)
        actual << menu->itemAt(i)->widget()->objectName();
    QCOMPARE(actual, expected);
    // Only the icon button opens a page; the caption sits under it.
    auto *grid = qobject_cast<QGridLayout *>(widget("application_frame")->layout());
    // itemAtPosition takes row before column, so the button is in row 1 and the caption below it
    // in row 2.
    QCOMPARE(grid->itemAtPosition(1, 0)->widget()->objectName(), QStringLiteral("application_btn"));
    QCOMPARE(grid->itemAtPosition(2, 0)->widget()->objectName(), QStringLiteral("application_label"));
    QCOMPARE(widget("status_btn")->cursor().shape(), Qt::PointingHandCursor);
}

// The bare window has no code of its own behind the button, so the click can only work through a
// connection made while the form was set up.
void FormTest::minimiseButtonMinimises()
{
    // The window has not been shown until now. The check that follows makes sure it does not start
    // minimised, which would make the last check worthless.
    window->show();
    QVERIFY(!window->isMinimized());
    // click() acts as a real press would and does nothing on a disabled button.
    widget<QAbstractButton>("min_btn")->click();
    QVERIFY(window->isMinimized());
}

// The program finds some tabs and list entries again by their text and not by their index. These
// texts are therefore part of its behaviour, and this test holds them fixed.
void FormTest::lorawanTitlesAndListsThatCodeReadsBack()
{
    // The status handlers remove these tabs by comparing the title at index 1 and 2.
    auto *tabs = widget<QTabWidget>("tabWidget_2");
    // The expected title goes through translate() with the form's context, like the title itself.
    // No translator is installed in this test, so the source text comes back.
    QCOMPARE(tabs->tabText(1), QCoreApplication::translate("korvenaMain", "Channel"));
    QCOMPARE(tabs->tabText(2), QCoreApplication::translate("korvenaMain", "Advanced"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Basic"));

    // A choice in one region list is found in the other by exact text.
    auto *regions = widget<QComboBox>("supportFre_cbx");
    auto *fixedRegions = widget<QComboBox>("supportFre2_cbx");
    QCOMPARE(regions->count(), 9);
    QCOMPARE(fixedRegions->count(), regions->count());
    for (int i = 0; i < regions->count(); ++i)
        QCOMPARE(fixedRegions->findText(regions->itemText(i), Qt::MatchExactly | Qt::MatchCaseSensitive), i);

    // The working mode is read and selected by the text "Class A".
    auto *mode = widget<QComboBox>("loraWorkingMode_cbx");
    QCOMPARE(mode->findText(QStringLiteral("Class A"), Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
    QCOMPARE(mode->findText(QStringLiteral("Class C"), Qt::MatchExactly | Qt::MatchCaseSensitive), 1);

    // Each channel row's data-rate lists start on the same list, max on item 5, min on item 0.
    for (int k = 0; k < 8; ++k) {
        // The two boxes of a row share the list in bandwidthRates. Checking the text as well as
        // the index notices a reordered list that still has its selection on 5 and 0.
        auto *maxRate = widget<QComboBox>(QStringLiteral("maxDatarate%1_cbx").arg(k));
        auto *minRate = widget<QComboBox>(QStringLiteral("minDatarate%1_cbx").arg(k));
        QCOMPARE(maxRate->currentText(), QStringLiteral("5-SF7BW125"));
        QCOMPARE(minRate->currentText(), QStringLiteral("0-SF12BW125"));
    }
    // Item 2 of a list without bandwidth in its texts, unlike the lists of the channel rows.
    QCOMPARE(widget<QComboBox>("datarate_cbx")->currentText(), QStringLiteral("2-SF10"));
}

// Compares the two items code point by code point, so the characters outside ASCII can be written
// as numbers and do not depend on the encoding of this source.
void FormTest::cn470ItemsCarryTheirCharacters()
{
    // Same-frequency and inter-frequency mode: the Save looks for U+540C U+9891 in the text.
    auto *mode = widget<QComboBox>("freCN470_cbx");
    QCOMPARE(mode->count(), 2);
    // Seven code points: the five of "CN470" and two characters after them. The two items differ
    // only in the sixth one, 0x540C against 0x5F02.
    QCOMPARE(mode->itemText(0).toUcs4(), (QVector<uint>{'C', 'N', '4', '7', '0', 0x540C, 0x9891}));
    QCOMPARE(mode->itemText(1).toUcs4(), (QVector<uint>{'C', 'N', '4', '7', '0', 0x5F02, 0x9891}));
    QCOMPARE(mode->currentIndex(), 0);
}

// Compares grid cells by name, so that a field put into the wrong row or column is found although
// it still exists and has the right parent.
void FormTest::lorawanGridsKeepTheirRows()
{
    // Gives the name of the widget in a cell and an empty string if the cell is empty or holds
    // something other than a widget. The tables below can thus write "" for a cell without a
    // field.
    const auto cellName = [](QGridLayout *grid, int row, int column) {
        QLayoutItem *item = grid->itemAtPosition(row, column);
        return item && item->widget() ? item->widget()->objectName() : QString();
    };
    // Basic tab: one row frame per row; rows 17 and 18 stay empty, the spacer is in row 20.
    auto *basic = qobject_cast<QGridLayout *>(widget("loraBasic_scrollAreaWidget")->layout());
    QVERIFY(basic);
    // Seventeen names for rows 0 to 16, all in column 0.
    const QStringList rows = splitNames(
        "frame_32 loraAppEui_frame frame_56 loraRs232Port_frame loraWorkingMode_frame frame_67 "
        "loraVersion_frame appKey_frame networkId_frame devAddr_frame networkSessionKey_frame "
        "appSessionKey_frame freCN470_frame datarate_frame loraRegularConfirm_frame "
        "loraAlarmConfirm_frame loraTempAlarm_frame_2");
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(cellName(basic, row, 0), rows[row]);
    // Empty cells give a null item. They are stated on purpose, as a frame placed there would
    // change the spacing without disturbing the rows above.
    QVERIFY(!basic->itemAtPosition(17, 0));
    QVERIFY(!basic->itemAtPosition(18, 0));
    // The last frame follows after the gap, and the spacer under it takes up the remaining height.
    QCOMPARE(cellName(basic, 19, 0), QStringLiteral("frame_107"));
    QVERIFY(basic->itemAtPosition(20, 0) && basic->itemAtPosition(20, 0)->spacerItem());

    // Advanced tab: caption, field and unit per row.
    auto *advanced = qobject_cast<QGridLayout *>(widget("layoutWidget4")->layout());
    QVERIFY(advanced);
    // Caption, input and unit from left to right. An empty string is a real expectation: that cell
    // must not hold a widget.
    const char *const cells[13][3] = {
        {"label_106", "txPower_lineedit", "label_127"},
        {"label_126", "joinDelay_lineedit", "label_107"},
        {"label_108", "receDelay1_lineedit", "label_109"},
        {"label_110", "receDelay2_lineedit", "label_111"},
        {"label_112", "joinTrials_lineedit", ""},
        {"label_113", "retx_lineedit", ""},
        {"label_114", "rx2Datarate_cbx", ""},
        {"label_115", "rx2ChannelFreq_lineedit", "label_116"},
        {"label_117", "ackTimeout_lineedit", "label_118"},
        {"label_119", "dutyCycleSwitch_cb", ""},
        {"label_120", "dutyCycle_lineedit", "label_121"},
        {"label_185", "uplinkFrameCounter_lineEdit", ""},
        {"label_222", "downlinkFrameCounter_lineEdit", ""},
    };
    // Checked before the cells, since the loop runs to 13 and would not see a further row.
    QCOMPARE(advanced->rowCount(), 13);
    for (int row = 0; row < 13; ++row) {
        for (int column = 0; column < 3; ++column)
            QCOMPARE(cellName(advanced, row, column), QString::fromLatin1(cells[row][column]));
    }
    // The help buttons keep their size whatever the row's width.
    for (const char *tip : {"cellularTip_13", "cellularTip_16"}) {
        QCOMPARE(widget(tip)->minimumSize(), QSize(23, 22));
        QCOMPARE(widget(tip)->maximumSize(), QSize(23, 22));
    }
}

// Checks the sixteen channel rows: their order in the column, the build of each row, and the
// points where row 1 differs from the rest.
void FormTest::channelRowsKeepTheirShape()
{
    QLayout *rows = widget("layoutWidget_58")->layout();
    // Sixteen row frames, one more frame and a closing spacer.
    QCOMPARE(rows->count(), 18);
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(rows->itemAt(n - 1)->widget()->objectName(), QStringLiteral("modbusChannel%1_frame").arg(n));
    QCOMPARE(rows->itemAt(16)->widget()->objectName(), QStringLiteral("frame_20"));
    QVERIFY(rows->itemAt(17)->spacerItem());

    // Row 1's flag button has no icon size of its own. A button from another page serves as the
    // measure, so the expected size follows the style in use instead of being a fixed number.
    const QSize defaultIconSize = widget<QToolButton>("thenAdd1_btn")->iconSize();
    for (int n = 1; n <= 16; ++n) {
        // Fields of row 1 go without a number, while frames and buttons have one; r serves the
        // former and n the latter.
        const QString r = n == 1 ? QString() : QString::number(n);
        QWidget *frame = widget(QStringLiteral("modbusChannel%1_frame").arg(n));
        QCOMPARE(frame->minimumSize(), QSize(929, 45));
        // The frame places its children by coordinates. The layout sits one level down, in the
        // widget that holds the fields, and is reached through the parent of a field.
        QVERIFY(!frame->layout());
        // 20 items: the fields, the spacer widgets between them, and a trailing spacer
        QLayout *row = widget(QStringLiteral("modbusChannelId%1_cbx").arg(r))->parentWidget()->layout();
        // Nine fields with eight spacer widgets between them take the indexes 0 to 16, which is
        // why the last field is expected at 16. Index 19 is the closing spacer.
        QCOMPARE(row->count(), 20);
        QCOMPARE(row->itemAt(16)->widget()->objectName(), QStringLiteral("modbusChannelCurVal%1_lineedit").arg(r));
        QVERIFY(row->itemAt(19)->spacerItem());
        // The minimum width wins over the smaller maximum.
        QWidget *places = widget(QStringLiteral("modbusChannelDp%1_lineedit").arg(r));
        QCOMPARE(places->minimumWidth(), 47);
        QCOMPARE(places->maximumWidth(), 37);
        // Only row 1's identifier box has a fixed width; the others may shrink below their
        // preferred width but not grow beyond it.
        QCOMPARE(widget(QStringLiteral("modbusChannelId%1_cbx").arg(r))->sizePolicy().horizontalPolicy(),
                 n == 1 ? QSizePolicy::Fixed : QSizePolicy::Maximum);
        QCOMPARE(widget<QToolButton>(QStringLiteral("modbusChannelFetchFlag%1_btn").arg(n))->iconSize(),
                 n == 1 ? defaultIconSize : QSize(23, 23));
        // A dynamic property set on the box by the form. Comparing with a true value also fails
        // when the property is missing, because a missing one is invalid.
        QCOMPARE(widget(QStringLiteral("modbusChannelType%1_cbx").arg(r))->property("ul_pushbutton"), QVariant(true));
    }
    auto *scroll = widget<QScrollArea>("mudbusChannel_scrollArea");
    QCOMPARE(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The content keeps its own size instead of following the area. Its width of 930 is enough for
    // a row's minimum of 929, and its height is reached by scrolling.
    QVERIFY(!scroll->widgetResizable());
    QCOMPARE(scroll->widget()->size(), QSize(930, 900));
}

// Goes through the line edits of the command editor and expects "0" in all but one, so a field
// added without a start value is found.
void FormTest::editorFieldsStartAtZero()
{
    // Names of the fields that were really checked, kept for the count at the end.
    QStringList checked;
    for (const QLineEdit *edit : widget("page")->findChildren<QLineEdit *>()) {
        if (edit->objectName().startsWith(QLatin1String("qt_")))
            continue;   // the time edit's own editor
        // aboveMa_lineedit is the one field that starts empty.
        const QString expected = edit->objectName() == QLatin1String("aboveMa_lineedit")
            ? QString() : QStringLiteral("0");
        QVERIFY2(edit->text() == expected, qPrintable(edit->objectName()));
        QVERIFY(edit->inputMethodHints() & Qt::ImhDigitsOnly);
        checked << edit->objectName();
    }
    // 3 continue and 3 lock-out fields, 3 analog and 3 Modbus thresholds, 15 output values
    QCOMPARE(checked.size(), 27);
}

// Some widgets share the same area on purpose. Which of them can be seen and clicked depends only
// on their order among the children of one parent, and this test keeps that order.
void FormTest::coveringWidgetsLieOnTop()
{
    // Later siblings are drawn over earlier ones.
    const auto above = [this](const char *upper, const char *lower) {
        QWidget *a = widget(upper);
        QWidget *b = widget(lower);
        if (!a || !b || a->parentWidget() != b->parentWidget())
            return false;
        // Taken by reference, so the parent's child list is not copied for each pair.
        const QObjectList &siblings = a->parentWidget()->children();
        return siblings.indexOf(a) > siblings.indexOf(b);
    };
    // The first name of each pair must lie above the second. A pair says nothing about the third
    // widget in the same place; that needs a pair of its own, as with the three entries for
    // then2_stackedWidget.
    const char *const pairs[][2] = {
        // the duration frame covers the high-level frame at the same place
        {"duration1_frame", "highLevel1_frame"},
        {"duration2_frame", "highLevel2_frame"},
        {"duration3_frame", "highLevel3_frame"},
        // one threshold over the range, both on the analog and the Modbus condition
        {"above_frame", "with_frame"},
        {"mudbusAbove_frame", "mudbusWith_frame"},
        // a row's caption, list and buttons stay clickable over its stacked pages
        {"if_cbx", "if_stackedWidget"},
        {"label_17", "if_stackedWidget"},
        {"then1_cbx", "then1_stackedWidget"},
        {"thenAdd1_btn", "then1_stackedWidget"},
        {"label_18", "then1_stackedWidget"},
        {"then2_cbx", "then2_stackedWidget"},
        {"thenAdd2_btn", "then2_stackedWidget"},
        {"thenDel2_btn", "then2_stackedWidget"},
        {"then3_cbx", "then3_stackedWidget"},
        {"thenDel3_btn", "then3_stackedWidget"},
        {"then3_label", "then3_stackedWidget"},
        {"settingEditSave_btn", "if_stackedWidget"},
    };
    // On failure the name of the upper widget is printed.
    for (const auto &pair : pairs)
        QVERIFY2(above(pair[0], pair[1]), pair[0]);
}

// Some read and reset buttons have no work of their own and press another button. The spies watch
// the button that is pressed in the end, not the one clicked here.
void FormTest::readAndResetButtonsPassTheirClicksOn()
{
    // The spy must exist before the first click, as it only records what is emitted after its
    // creation.
    QSignalSpy statusRead(widget<QAbstractButton>("nfcReadStatus_btn"), &QAbstractButton::clicked);
    widget<QAbstractButton>("nfcReadLora_btn")->click();
    QCOMPARE(statusRead.count(), 1);
    widget<QAbstractButton>("nfcReadDevSetting_btn")->click();
    // The spy adds up over both clicks, so the second button is proved by the step from 1 to 2.
    QCOMPARE(statusRead.count(), 2);

    QSignalSpy reset(widget<QAbstractButton>("reset_btn"), &QAbstractButton::clicked);
    widget<QAbstractButton>("reset_btn_2")->click();
    QCOMPARE(reset.count(), 1);
    // Unchanged since the second click, which shows that the reset is not wired to the reading as
    // well.
    QCOMPARE(statusRead.count(), 2);
}

// States how the command table looks before the program gives it any contents.
void FormTest::commandTableIsReadOnlyWithoutHeader()
{
    auto *table = widget<QTableView>("tableView");
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // isHidden() reports whether the header itself was hidden. isVisible() would be no help, as it
    // is also false for a widget on a page that is not shown.
    QVERIFY(table->horizontalHeader()->isHidden());
    QVERIFY(table->showGrid());
    QVERIFY(!table->model());   // the command list code gives it its model
}

// Covers the start state of the application page: its check boxes, its scroll area and the order
// of its number fields.
void FormTest::applicationPageStartsAsBuilt()
{
    const QStringList unchecked = splitNames(
        "ackRequest_cb controllBySms_cb replyControlFail_cb ReportBySMS_cb anyChangeReport_cb regularlyReport_cb");
    for (const QString &name : unchecked)
        QVERIFY2(!widget<QAbstractButton>(name)->isChecked(), qPrintable(name));
    // The only one of these seven boxes that starts checked, so a success is confirmed unless the
    // user turns that off.
    QVERIFY(widget<QAbstractButton>("replyControlSucc_cb")->isChecked());

    auto *scroll = widget<QScrollArea>("scrollArea");
    QCOMPARE(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The content has a fixed size of 929 x 1000 and is scrolled, not squeezed into the area.
    QVERIFY(!scroll->widgetResizable());
    QCOMPARE(scroll->widget()->size(), QSize(929, 1000));
    // The report numbers run from 1 at the top to 6 at the bottom, 30 pixels apart.
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(widget(QStringLiteral("reportNumber%1").arg(n))->parentWidget()->y(), 10 + 30 * n);
    // Positions are relative to the parent, so the comparison makes sense as long as both fields
    // have the same one.
    QVERIFY(widget("controlCenterNum1")->y() < widget("controlCenterNum2")->y());
}

// Counts over the LoRaWAN page that catch a style, a title or a caption lost from a single widget.
void FormTest::lorawanPageCountsAsStated()
{
    QWidget *page = widget("page_10");
    // Counts widgets whose own style sheet equals the text exactly. styleSheet() returns only what
    // was set on the widget itself, so styles inherited from a parent are not counted, and a
    // single different blank is enough to leave a widget out. The comparison adds 0 or 1.
    const auto styled = [page](const char *style) {
        int count = 0;
        for (const QWidget *w : page->findChildren<QWidget *>())
            count += w->styleSheet() == QLatin1String(style);
        return count;
    };
    QCOMPARE(styled("font-size:13px;font-family:\"Arial\""), 47);
    QCOMPARE(styled("background-color:#ffffff;border: 1px solid #e9e9e9;font-size:13px;font-family:\"Arial\""), 24);
    QCOMPARE(styled("background-color: rgb(173, 216, 230);"), 8);

    // Each group box on this page is only a frame, its heading being a label. An empty title is
    // therefore right for all 15.
    const QList<QGroupBox *> groups = page->findChildren<QGroupBox *>();
    QCOMPARE(groups.size(), 15);
    for (const QGroupBox *group : groups)
        QVERIFY2(group->title().isEmpty(), qPrintable(group->objectName()));
    // The captions stand beside the boxes as separate widgets, so none of the 13 has a text.
    const QList<QCheckBox *> boxes = page->findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 13);
    for (const QCheckBox *box : boxes)
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
}

// Totals over the whole window. The tables describe single widgets; these numbers notice what was
// added or lost anywhere, including places no table covers. Any change of the form that touches
// one of these kinds means adjusting the number here.
void FormTest::wholeFormCountsAsStated()
{
    // Leaves out the widgets Qt names for its own use, which would otherwise depend on how Qt
    // builds its compound widgets.
    const auto ours = [](const QObject *o) { return !o->objectName().startsWith(QLatin1String("qt_")); };
    // Compares the class itself and not its descendants. This matters for QFrame: labels and
    // scroll areas are derived from it and would otherwise be counted as frames.
    const auto exactly = [](const QObject *o, const char *cls) {
        return qstrcmp(o->metaObject()->className(), cls) == 0;
    };

    // Combo boxes with an installed list; one list more than the 820 items
    // counted for the whole form: every register-type list has twelve items,
    // row 10's included.
    int lists = 0, myLists = 0, items = 0;
    for (const QComboBox *combo : window->findChildren<QComboBox *>()) {
        // Boxes that are filled only at run time are empty here and must not count as an installed
        // list.
        if (!ours(combo) || combo->count() == 0)
            continue;
        ++lists;
        // Adds 1 for a true comparison and 0 otherwise; the counters below work the same way.
        myLists += exactly(combo, "MyCombobox");
        items += combo->count();
    }
    QCOMPARE(lists, 130);
    // 104 of the 130 lists belong to MyCombobox, which leaves 26 on other combo box classes.
    QCOMPARE(myLists, 104);
    QCOMPARE(items, 821);

    // tipType per kind, and the tool tips of tool buttons, frames and check boxes.
    QMap<QString, int> tipTypes;
    int toolButtonTips = 0, frameTips = 0, checkBoxTips = 0;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        const QString tipType = w->property("tipType").toString();
        if (!tipType.isEmpty())
            ++tipTypes[tipType];
        // Comes after the tipType count on purpose: a widget without a tool tip must still be
        // counted for its kind.
        if (w->toolTip().isEmpty())
            continue;
        toolButtonTips += exactly(w, "QToolButton");
        frameTips += exactly(w, "QFrame");
        checkBoxTips += exactly(w, "QCheckBox");
    }
    QCOMPARE(tipTypes.value(QStringLiteral("questionMark")), 22);
    QCOMPARE(tipTypes.value(QStringLiteral("SuccFail")), 30);
    QCOMPARE(tipTypes.value(QStringLiteral("Delete")), 26);
    QCOMPARE(tipTypes.value(QStringLiteral("Add")), 26);
    // Exactly the four kinds above and no fifth one, for example from a misspelt value.
    QCOMPARE(tipTypes.size(), 4);
    QCOMPARE(toolButtonTips, 26);
    QCOMPARE(frameTips, 3);
    QCOMPARE(checkBoxTips, 3);

    // 12 tabs on 4 tab widgets; 30 group boxes, 22 without a caption.
    int tabWidgets = 0, tabs = 0;
    // Adds the tabs of all tab widgets; 3 + 2 + 3 + 4 = 12, in agreement with pageOrderTable.
    for (const QTabWidget *tabWidget : window->findChildren<QTabWidget *>()) {
        ++tabWidgets;
        tabs += tabWidget->count();
    }
    QCOMPARE(tabWidgets, 4);
    QCOMPARE(tabs, 12);
    const QList<QGroupBox *> groups = window->findChildren<QGroupBox *>();
    QCOMPARE(groups.size(), 30);
    // Fifteen of the 22 are on the LoRaWAN page. The other eight of the 30 have a title, and these
    // are the ones listed with a text in textTable.
    QCOMPARE(std::count_if(groups.begin(), groups.end(), [](const QGroupBox *g) { return g->title().isEmpty(); }),
             22);

    // 337 frames, 330 of them raised styled panels; 109 action buttons;
    // 16 scroll areas, 14 without a horizontal scroll bar; 73 check boxes, 70 without words.
    int frames = 0, panels = 0, actionButtons = 0, scrollAreas = 0, noHorizontal = 0, checkBoxes = 0, wordless = 0;
    // One pass for four kinds. The branches exclude each other, so a widget is counted under the
    // first one that fits.
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!ours(w))
            continue;
        if (exactly(w, "QFrame")) {
            ++frames;
            // The class name was compared exactly just before, so the cast needs no further check.
            const auto *frame = static_cast<const QFrame *>(w);
            // Both conditions must hold; seven of the 337 frames have another shape or shadow.
            panels += frame->frameShape() == QFrame::StyledPanel && frame->frameShadow() == QFrame::Raised;
        } else if (exactly(w, "QPushButton")) {
            // A button without this property gives an invalid value, which reads as false and adds
            // nothing.
            actionButtons += w->property("ul_pushbutton").toBool();
        } else if (const auto *area = qobject_cast<const QScrollArea *>(w)) {
            ++scrollAreas;
            // The two areas not counted here are those that still allow a horizontal scroll bar.
            noHorizontal += area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
        } else if (const auto *box = qobject_cast<const QCheckBox *>(w)) {
            ++checkBoxes;
            wordless += box->text().isEmpty();
        }
    }
    QCOMPARE(frames, 337);
    QCOMPARE(panels, 330);
    QCOMPARE(actionButtons, 109);
    QCOMPARE(scrollAreas, 16);
    QCOMPARE(noHorizontal, 14);
    QCOMPARE(checkBoxes, 73);
    QCOMPARE(wordless, 70);
}

// Follows the focus chain once from the first name of wholeTabChain to the last. focusChain()
// looks for the next widget that takes the Tab key; this test looks for the next one that is named
// in the list, so it also covers widgets by name alone, whatever their focus policy.
void FormTest::tabChainRunsThroughTheWholeForm()
{
    const QStringList chain = wholeTabChain();
    // The loops in wholeTabChain supply 32 and 193 of these names, the literal blocks the rest.
    QCOMPARE(chain.size(), 540);
    const QSet<QString> members(chain.begin(), chain.end());
    // A set keeps each name once, so an equal size proves that there are no duplicates. A name
    // entered twice could not be followed in one pass.
    QCOMPARE(members.size(), 540);
    // Gathers all names that are missing or doubled in the form. This has to be settled before the
    // walk, which uses the widgets without checking them for null.
    QStringList missing;
    for (const QString &name : chain) {
        if (window->findChildren<QWidget *>(name).size() != 1)
            missing << name;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    // Each member is the next member of the chain after the one before it; the
    // inner parts of compound widgets (a tab widget's tab bar) and widgets the
    // chain does not name may sit in between.
    for (int i = 1; i < chain.size(); ++i) {
        // One step per neighbouring pair, so 539 in all. The way from the last name back to the
        // first is not checked.
        QWidget *from = widget(chain[i - 1]);
        QWidget *next = from->nextInFocusChain();
        // Passes over everything the list does not name. Coming back to the start ends the search,
        // because the chain is a ring; the check below then fails, as a name cannot follow itself.
        while (next != from && !members.contains(next->objectName()))
            next = next->nextInFocusChain();
        // Prints the widget that really follows, which shows whether a name was left out of the
        // list or the order was changed.
        QVERIFY2(next->objectName() == chain[i],
                 qPrintable(chain[i - 1] + QLatin1String(" is followed by ") + next->objectName()));
    }
}

// Supplies main(): it creates the application object, which must exist before any widget, then the
// test object, and runs its slots. The moc output is included below because the class with
// Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(FormTest)
#include "tst_forms.moc"

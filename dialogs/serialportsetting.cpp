#include "serialportsetting.h"
#include "ui_serialportsetting.h"

#include "core/fieldrules.h"
#include "core/nfcreaderport.h"
#include "dialogs/refusalnotice.h"
#include "dialogs/titlebardrag.h"
#include "link/settingsfile.h"

#include <algorithm>

#include <QRegExp>
#include <QRegExpValidator>

namespace {

// The reader always talks 115200 8N1.
constexpr int kReaderBaudrate = 115200;
constexpr int kReaderDatabits = 8;
constexpr int kReaderParity = 0;
constexpr int kReaderStopbits = 1;

struct ComboItem {
    const char *text;
    int value;
};

// Values are QSerialPort's own codes.
const ComboItem kParityItems[] = {{"None", 0}, {"Even", 2}, {"Odd", 3}};
const ComboItem kBaudItems[] = {{"115200", 115200}, {"57600", 57600}, {"9600", 9600}};
const ComboItem kDataBitItems[] = {{"8", 8}, {"7", 7}, {"5", 5}};
const ComboItem kStopBitItems[] = {{"1", 1}, {"2", 2}};

} // namespace

SerialPortSetting::SerialPortSetting(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SerialPortSetting)
{
    ui->setupUi(this);
    // Shown only when the port used last time is not listed (setPorts).
    ui->lastPortGone_label->hide();
    // A frameless dialog: as a dialog it is a transient of the window it is
    // shown over, which a window manager keeps above that window; with no
    // type of its own it would be a window like any other, covered by a
    // click on the main window while the main window waits for it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The title band is the height of the title label, exclusive of its edges.
    new TitleBarDrag(this, ui->label_8);

    ui->loginPwd_lineedit->setContextMenuPolicy(Qt::NoContextMenu);
    // The password the device holds, whatever set it: any character, a line
    // break too (no key types one: it comes pasted with the rest), sent as
    // the login sends it (its Latin-1 bytes, '?' for a character Latin-1
    // lacks, then its UTF-8 bytes where the device refuses those).
    ui->loginPwd_lineedit->setValidator(new QRegExpValidator(
        QRegExp(FieldRules::heldPasswordPattern(), Qt::CaseSensitive), ui->loginPwd_lineedit));
    // A pasted password the field cannot take whole is refused in view.
    (new RefusalNotice(this))->watch(ui->loginPwd_lineedit);

    const auto fill = [](QComboBox *combo, const auto &items) {
        for (const ComboItem &item : items)
            combo->addItem(tr(item.text), item.value);
    };
    fill(ui->parityBit_cbx, kParityItems);
    fill(ui->baudRate_cbx, kBaudItems);
    fill(ui->dataBit_cbx, kDataBitItems);
    fill(ui->stopBit_cbx, kStopBitItems);
    ui->type_cbx->addItem(tr("General"));
    ui->type_cbx->addItem(tr("NFC"));

    ui->loginPwd_lineedit->setFocus();
}

SerialPortSetting::~SerialPortSetting()
{
    delete ui;
}

void SerialPortSetting::setPorts(const QList<PortEntry> &ports, const QString &savedPortName, int savedType)
{
    portList = ports;
    // The saved port brings back the type it was used with: a cable on the
    // same USB bridge as the reader is a controller's all the same. Without
    // a saved type it opens under "General", the type every port is listed
    // under first: a description cannot tell a reader's bridge from a
    // controller's cable on the same bridge, and a cable taken for a reader
    // cost a long wait for a reader that was never there.
    const bool typeSaved = savedType == CONN_SERIAL || savedType == CONN_NFC;
    const bool listed = std::any_of(ports.cbegin(), ports.cend(),
                                    [&savedPortName](const PortEntry &port) { return port.name == savedPortName; });
    // A saved port that is gone (unplugged, renamed) keeps its type too: the
    // type's first choice among the listed ports is offered in its place,
    // and the dialog says that the port used last is not there.
    missing = listed || savedPortName.isEmpty() ? QString() : savedPortName;
    if (!savedPortName.isEmpty()) {
        const int type = typeSaved ? savedType : int(CONN_SERIAL);
        if (type != ui->type_cbx->currentIndex())
            ui->type_cbx->setCurrentIndex(type);
    }
    showPortsOfType(ui->type_cbx->currentIndex());
    // Nothing saved yet (a first run): the type's first choice stays.
    if (listed)
        ui->serialPort_cbx->setCurrentIndex(ui->serialPort_cbx->findText(savedPortName));
    const QString offered = ui->serialPort_cbx->currentText();
    ui->lastPortGone_label->setText(
        missing.isEmpty()       ? QString()
        : offered.isEmpty()     ? tr("%1, the port used last time, is not listed, nor any other port.").arg(missing)
                                : tr("%1, the port used last time, is not listed: %2 is offered in its place.")
                                  .arg(missing, offered));
    ui->lastPortGone_label->setVisible(!missing.isEmpty());
}

void SerialPortSetting::showPortsOfType(int type)
{
    // The port chosen under the type shown so far is kept for it, so that
    // turning back to it brings it back.
    if (shownType >= 0 && !ui->serialPort_cbx->currentText().isEmpty())
        chosenPort[shownType] = ui->serialPort_cbx->currentText();
    shownType = type;
    ui->serialPort_cbx->clear();
    const QList<PortEntry> listed = NfcReaderPort::portsOfType(portList, type);
    for (const PortEntry &port : listed)
        ui->serialPort_cbx->addItem(port.name);
    // The port last chosen under this type, else the type's first choice
    // (under "NFC" the first likely reader, under "General" the first port
    // that is not one): a port chosen under the other type never carries
    // over.
    const QString kept = chosenPort.value(type);
    const int keptIndex = kept.isEmpty() ? -1 : ui->serialPort_cbx->findText(kept);
    ui->serialPort_cbx->setCurrentIndex(keptIndex >= 0 ? keptIndex : NfcReaderPort::firstChoice(listed, type));
}

void SerialPortSetting::on_type_cbx_currentIndexChanged(int index)
{
    if (index != CONN_SERIAL && index != CONN_NFC)
        return;
    showPortsOfType(index);
    // Shown only when hidden: a show styles the frame at once, and the first
    // item's arrival, while the dialog is built, would style it with the
    // plain style before the application's sheet comes.
    if (index == CONN_SERIAL && ui->serial_frame->isHidden())
        ui->serial_frame->show();
    else if (index == CONN_NFC)
        ui->serial_frame->hide();
}

void SerialPortSetting::on_save_btn_clicked()
{
    // The form has already hidden the dialog.
    SerialInfo info;
    info.portName = ui->serialPort_cbx->currentText().trimmed();
    info.type = ui->type_cbx->currentIndex();
    if (ui->type_cbx->currentText().toUpper().contains(QLatin1String("NFC"))) {
        info.baudrate = kReaderBaudrate;
        info.databits = kReaderDatabits;
        info.parity = kReaderParity;
        info.stopbits = kReaderStopbits;
        info.password = SettingsFile().defaultPassword();
    } else {
        info.baudrate = ui->baudRate_cbx->currentData().toInt();
        info.databits = ui->dataBit_cbx->currentData().toInt();
        info.parity = ui->parityBit_cbx->currentData().toInt();
        info.stopbits = ui->stopBit_cbx->currentData().toInt();
        info.password = ui->loginPwd_lineedit->text();
    }

    // The combos' values are stored also for the NFC type, where the
    // connection itself uses the reader's fixed line settings.
    SettingsFile::SerialPort saved;
    saved.baudrate = ui->baudRate_cbx->currentData().toInt();
    saved.parity = ui->parityBit_cbx->currentData().toInt();
    saved.databits = ui->dataBit_cbx->currentData().toInt();
    saved.stopbits = ui->stopBit_cbx->currentData().toInt();
    saved.portName = ui->serialPort_cbx->currentText();
    saved.type = info.type;
    const bool stored = SettingsFile().saveSerialPort(saved);

    emit sendSerialInfo(info);
    // The connection goes ahead all the same; the next start does not offer
    // this port, and the user is told why.
    if (!stored)
        emit choicesNotStored();
}

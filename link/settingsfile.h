#pragma once

// The settings file "config.ini": its place and every group and key that the
// program reads or writes. Nothing else opens the file. Each call opens it by
// path through QSettings (INI format), enters one group and leaves it again,
// so objects on different threads never share state.
//
// A write changes the lines of the keys it writes (or adds them, a new key
// after the last line of its group) and leaves every other byte of the file
// as it was: a file edited by hand keeps its other keys as they were read,
// its comments and its layout. The file is replaced whole. A write that
// could not keep the other keys as they were read (a file so odd that the
// edit would change how the rest of it reads), or could not be saved (a
// full disk), returns false and leaves the file as it was; writes in this
// process go one at a time.
//
// Keys and values are exactly those the program has always written, so a
// file from an earlier version reads back unchanged.
//
// The firmware image key ([Upgrade] imageKey) and the NFC password
// ([NFCReader] defaultPassword) are secrets kept in the clear: whenever the
// file holds one, it is readable and writable by its owner only.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class SettingsFile
{
public:
    // "config.ini" beside the executable, or in the folder set with
    // setDirectory() (tests; an empty text restores the default).
    static QString defaultPath();
    static void setDirectory(const QString &dir);

    // The file at defaultPath(), or a given file.
    SettingsFile();
    explicit SettingsFile(const QString &filePath);

    QString filePath() const { return path; }
    bool exists() const;

    // [SerialPortInfo]: the last connection chosen in the serial dialog.
    struct SerialPort {
        int baudrate = 0;
        int parity = 0;
        int databits = 0;
        int stopbits = 0;
        QString portName;
        int type = 0;
    };
    // "portName", trimmed; empty when absent.
    QString savedPortName() const;
    // "type" (CONN_SERIAL 0, CONN_NFC 1); -1 when absent or anything else.
    int savedConnectionType() const;
    // Writes "baudrate", "parity", "databits", "stopbits", "portName", "type".
    bool saveSerialPort(const SerialPort &port);
    // "upgradeWait": the pause after each firmware data frame, for tuning by
    // hand. Anything but a whole number from 1 up gives fallbackMs.
    int upgradeWaitMs(int fallbackMs) const;

    // [NFCDelay] "recvLastAck": the wait before a written block's final reply,
    // for tuning by hand; anything but a whole number from 1 up gives fallbackMs.
    int finalReplyWaitMs(int fallbackMs) const;

    // [CloseTipAgain]: whether the user still wants a confirmation question.
    enum Question { CloseQuestion, DeleteCommandQuestion, ResetQuestion };
    static const char *questionKey(Question question);  // "again", "deleteCommand", "reset"
    // True means ask; false or absent means go on without asking.
    bool askAgain(Question question) const;
    bool setAskAgain(Question question, bool ask);
    // The first run's content: the three questions, each true, in that order.
    bool writeFirstRunQuestions();

    // [ImageFilePath]: the folder of the file last chosen in each file dialog.
    enum Folder { ImageFolder, UbootFolder, CaFolder, ClientCertFolder, ClientKeyFolder };
    static const char *folderKey(Folder folder);  // "imageFilePath", "ubootFilePath", ...
    QString folder(Folder folder) const;
    bool setFolder(Folder folder, const QString &path);

    // [AiUnit]: the units of a controller's two analog inputs, per device. The
    // key is "A" (input 1) or "B" (input 2) followed by the serial number with
    // everything but ASCII letters and digits written as %XX of its UTF-8
    // bytes, so that no device text can name a subgroup ("/") or another key.
    static QString encodeSerial(const QString &serialNumber);
    static QString aiUnitKey(int analogInput, const QString &serialNumber);
    // The stored text, empty when absent.
    QString aiUnit(int analogInput, const QString &serialNumber) const;
    bool setAiUnit(int analogInput, const QString &serialNumber, const QString &unit);

    // [Upgrade] "imageKey": the firmware image key; the program has none built in.
    QString imageKey() const;
    bool setImageKey(const QString &key);

    // [NFCReader] "defaultPassword": the NFC sensor password offered until the
    // user types another; empty while unset, as nothing is built in.
    QString defaultPassword() const;
    bool setDefaultPassword(const QString &password);

    // [CloudFirmware]: the firmware service. "serviceAddress" is its https
    // address (scheme, host and port); nothing is built in, so without it no
    // query is sent. "allowOtherDownloadHosts" true lets an offered image come
    // from another https host than the service's; false or absent refuses it.
    QString cloudServiceAddress() const;
    bool setCloudServiceAddress(const QString &address);
    bool cloudAllowOtherDownloadHosts() const;
    bool setCloudAllowOtherDownloadHosts(bool allow);
    // The folder the program downloads firmware images into: "firmware"
    // beside the settings file. Not created here.
    static QString firmwareDownloadFolder();

    // [TimeCbx<row>]: the unit indexes of command row 0..7 ("inputContinueUnit",
    // "locktimeUnit", ..., "outputDelayUnit1", "durationUnit2").
    static QString commandUnitsGroup(int row);  // "TimeCbx" + row
    // The stored value as QSettings gives it; invalid when absent.
    QVariant commandUnit(int row, const QString &key) const;
    bool setCommandUnit(int row, const QString &key, int unitIndex);
    // Narrows the file to its owner when it holds an image key or an NFC
    // password (typed in by hand) and others may read it. The program calls
    // it when it loads its settings; reading either secret does it too.
    void keepSecretsPrivate() const;

    // Several keys of one row in one access; absent keys map to invalid values.
    QVariantMap commandUnits(int row, const QStringList &keys) const;
    // Writes the given keys of one row in one access; false when the file
    // could not be written.
    bool setCommandUnits(int row, const QVariantMap &units);

private:
    QVariant read(const QString &group, const QString &key) const;
    bool write(const QString &group, const QList<QPair<QString, QVariant>> &values);
    int positiveMs(const QString &group, const QString &key, int fallbackMs) const;

    QString path;
};

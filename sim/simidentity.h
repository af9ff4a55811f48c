#pragma once

// Who a simulated device says it is: product name, part number, firmware and
// hardware versions, serial number and OEM code. Every field is optional; an
// empty one keeps what the model has. The command line and standard input
// give the fields as "key=value" (see keys()), for example
//   --device RK44-D4,firmware=01.05,oem=0001
//   --nfc HB400,firmware=1.10,serial=7C35E1A2D4869999

#include <QByteArray>
#include <QString>
#include <QStringList>

struct SimIdentity {
    QByteArray productName;   // "4442" on a cable (the program adds "RK"), "HB400" on a tag
    QByteArray partNumber;    // region-capabilities[-...], "-"-separated groups
    QByteArray firmware;      // four characters: "0105" reads as 01.05
    QByteArray hardware;      // four characters
    QByteArray serialNumber;
    QByteArray oemCode;       // the part number's group 4 ("0001" or "0000")

    bool isEmpty() const;

    // Sets the field named by a key. Versions are taken as "01.05", "1.05"
    // or "0105". False, with a reason, for an unknown key or a bad value.
    bool set(const QString &key, const QString &value, QString *error = nullptr);
    // Splits "key=value" items off a list of option items: the identity
    // items are taken, every other item is returned in its order.
    QStringList take(const QStringList &items, QString *error, bool *ok);

    // The fields that are set here, the others from base.
    SimIdentity over(const SimIdentity &base) const;
    // The part number with the OEM code put into group 4 (missing groups
    // before it become "0000"); the part number itself without an OEM code.
    QByteArray effectivePartNumber() const;
    // "firmware 01.05, oem 0001": the fields that are set, for printing.
    QString summary() const;

    static bool isKey(const QString &key);
    static QStringList keys();
    static QString help();
    // "01.05" / "1.05" / "0105" to "0105"; empty when it is none of these.
    static QByteArray versionField(const QString &text);
    static QByteArray withOemCode(const QByteArray &partNumber, const QByteArray &oemCode);
};

#pragma once

// The RK44-P4 channel table without its widgets: eight rows, of which rows
// 1 to n are in use, and the cache of row maps that the serial save sends.
// The page's row widgets mirror this model; every user action on them is one
// call here, after which the page shows the model again.
//
// The cache is rebuilt from the rows in use after every change, one map per
// row in row order. Its keys carry a position suffix: a map built from row r
// carries r - 1; the maps of a device read carry their place in the read.
// "num" is the row's channel id (0 while none is chosen) and "frameid" the
// object name of the row's Delete button, which is how a Delete finds the
// row's map.
//
// Channel ids: after each refill a row's id list offers 1 to 8 without the
// ids of the other rows in use; choosing an id takes it off the other lists
// at once, and an id given up comes back only with the next refill (an Add,
// a Delete or a device read).

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>

class P4ChannelRows
{
public:
    static constexpr int kRows = 8;

    struct Row {
        QStringList idItems;     // the id combo's items
        int idIndex = -1;        // its current item, -1 for none
        QString name;
        QString slaveId;
        QString address;
        QString quantity;
        int typeIndex = 0;       // the type combo's current item, -1 for none
        // A type the device holds that the combo does not list (-1: none);
        // the row sends it back until the user picks a type.
        int unlistedTypeCode = -1;
        bool sign = false;
        bool signEnabled = true;
        QString value;           // the current value last fetched

        QString id() const { return idIndex >= 0 && idIndex < idItems.size() ? idItems.at(idIndex) : QString(); }
        int typeCode() const;
    };

    enum EditField { Name, SlaveId, Address, Quantity };

    P4ChannelRows();

    // Rows in use: 1 to rowsInUse().
    int rowsInUse() const { return used; }
    bool inUse(int row) const { return row >= 0 && row < used; }
    const Row &row(int row) const { return rows[size_t(row)]; }
    const QVariantList &cache() const { return channelCache; }
    // The row whose Add and Delete buttons are both shown (0-based): the last
    // row in use, or row 1 when none is.
    int lastButtonRow() const { return used > 0 ? used - 1 : 0; }

    // A device read's rows replace the table.
    void display(const QVariantList &channelData);
    // Add: the next row comes into use (nothing changes with all eight).
    void add();
    // Delete on the given row (0-based): its channel goes, the rows below move
    // up, and the last row goes out of use.
    void remove(int row);
    // The page is opened or the Serial tab asked for again: only row 1 stays.
    void keepFirstRowOnly();

    // The user's changes to a row in use.
    void chooseId(int row, int index);
    void chooseType(int row, int index);
    void edit(int row, EditField field, const QString &text);
    // A click on the sign box (an enabled one) that left it checked or not.
    void setSign(int row, bool checked);
    // A fetched value: with valid, the device's type, sign and value; without,
    // the value is cleared.
    void showFetched(int row, bool valid, int typeCode, bool sign, const QString &value);

    // The object name of a row's Delete button (0-based row).
    static QString deleteButtonName(int row);

private:
    void rebuild(int idSender = -1);
    void refill();
    // A row out of use: no channel, the given ids offered.
    static void clearRow(Row &r, const QStringList &ids);
    static void setType(Row &r, int index);
    // A type code from the device, listed or not.
    static void setDeviceType(Row &r, int typeCode);
    static void removeIdItem(Row &r, const QString &id);

    std::array<Row, kRows> rows;
    int used = 0;
    QVariantList channelCache;
    int removedCacheIndex = -1;
};

/*
 * Holds the state of a fixed set of channel rows and mirrors the rows in use in a list of maps,
 * one map per row. The two are kept in step by a pair of methods: rebuild() writes the rows into
 * the list, and refill() loads the rows from the list and finishes with a rebuild. An edit changes
 * one row and then rebuilds, while a table read or a delete changes the list first and then
 * refills. The rows in use are the first ones, counted by a single number.
 */
#include "pages/p4/core/p4channelrows.h"

#include "pages/p4/core/p4rules.h"

#include "link/devicefield.h"

namespace {

// The suffix is the zero-based row: key("name", 2) gives "name2".
QString key(const char *stem, int suffix)
{
    return QLatin1String(stem) + QString::number(suffix);
}

QStringList allIds()
{
    QStringList ids;
    for (int id = 1; id <= P4ChannelRows::kRows; ++id)
        ids.append(QString::number(id));
    return ids;
}

// The type combo item that a row out of use and a new row show.
constexpr int kDefaultTypeCode = 2; // Input Register(INT16)

} // namespace

int P4ChannelRows::Row::typeCode() const
{
    const auto &codes = P4Rules::channelTypeCodes();
    if (typeIndex >= 0 && typeIndex < int(codes.size()))
        return codes[size_t(typeIndex)];
    // A combo without a current item reads as the device's own code, else 0.
    return unlistedTypeCode >= 0 ? unlistedTypeCode : 0;
}

P4ChannelRows::P4ChannelRows()
{
    // As after a read without channels.
    for (Row &r : rows) {
        r.idItems = allIds();
        r.quantity = QStringLiteral("1");
        r.typeIndex = P4Rules::channelTypeIndex(kDefaultTypeCode);
    }
}

// Rows count from 0 but button names from 1, so row 0 gives "p4ChannelDel1_btn". The same string
// is stored as "frameid" in a row's map, which is how remove() finds that map.
QString P4ChannelRows::deleteButtonName(int row)
{
    return QStringLiteral("p4ChannelDel%1_btn").arg(row + 1);
}

void P4ChannelRows::display(const QVariantList &channelData)
{
    channelCache = channelData;
    used = qMin(int(channelData.size()), kRows);
    // An empty table bypasses refill(), which would leave rows out of use with empty id lists;
    // here each row keeps the full list.
    if (used == 0) {
        for (Row &r : rows)
            clearRow(r, allIds());
        rebuild();
        return;
    }
    refill();
}

void P4ChannelRows::add()
{
    if (used < kRows)
        ++used;
    // refill() reads only the cache, so the new row must be written there first. Without its map
    // the row would come back with type code 0 and a blank quantity instead of its defaults.
    rebuild();
    refill();
}

// Must not rebuild before the refill: the cache still has to hold the maps of the rows below under
// their old suffixes, and a rebuild would also reset removedCacheIndex.
void P4ChannelRows::remove(int row)
{
    if (used > 0)
        --used;
    const QString frameId = deleteButtonName(row);
    for (int i = channelCache.size() - 1; i >= 0; --i) {
        if (channelCache.at(i).toMap().value(QStringLiteral("frameid")).toString() == frameId) {
            channelCache.removeAt(i);
            removedCacheIndex = i;
        }
    }
    refill();
}

void P4ChannelRows::keepFirstRowOnly()
{
    used = qMin(used, 1);
    rebuild();
}

void P4ChannelRows::chooseId(int row, int index)
{
    Row &r = rows[size_t(row)];
    r.idIndex = index >= 0 && index < r.idItems.size() ? index : -1;
    rebuild(row);
}

void P4ChannelRows::chooseType(int row, int index)
{
    Row &r = rows[size_t(row)];
    if (index == r.typeIndex)
        return;
    setType(r, index);
    rebuild();
}

void P4ChannelRows::edit(int row, EditField field, const QString &text)
{
    Row &r = rows[size_t(row)];
    QString *target = nullptr;
    switch (field) {
    case Name: target = &r.name; break;
    case SlaveId: target = &r.slaveId; break;
    case Address: target = &r.address; break;
    case Quantity: target = &r.quantity; break;
    }
    if (*target == text)
        return;
    *target = text;
    rebuild();
}

void P4ChannelRows::setSign(int row, bool checked)
{
    Row &r = rows[size_t(row)];
    // Where the type fixes the sign, the box is disabled and a change is ignored.
    if (!r.signEnabled || r.sign == checked)
        return;
    r.sign = checked;
    rebuild();
}

void P4ChannelRows::showFetched(int row, bool valid, int typeCode, bool sign, const QString &value)
{
    Row &r = rows[size_t(row)];
    if (valid) {
        setDeviceType(r, typeCode);
        // Set after the type, because a type change may force the sign to its own value.
        r.sign = sign;
        r.value = value;
    } else {
        r.value.clear();
    }
    // The cache follows what the row now shows.
    rebuild();
}

void P4ChannelRows::clearRow(Row &r, const QStringList &ids)
{
    // The quantity and the value are left as they are.
    r.idItems = ids;
    r.idIndex = -1;
    r.name.clear();
    r.slaveId.clear();
    r.address.clear();
    setType(r, P4Rules::channelTypeIndex(kDefaultTypeCode));
    r.sign = false;
}

void P4ChannelRows::setDeviceType(Row &r, int typeCode)
{
    const int index = P4Rules::channelTypeIndex(typeCode);
    // Stored before setType(), whose sign rule reads the code through typeCode().
    r.unlistedTypeCode = index < 0 ? typeCode : -1;
    setType(r, index);
}

void P4ChannelRows::setType(Row &r, int index)
{
    if (index >= 0)
        r.unlistedTypeCode = -1;
    // An unchanged index leaves the sign and its enabled state untouched.
    if (index == r.typeIndex)
        return;
    r.typeIndex = index;
    switch (P4Rules::signRule(r.typeCode())) {
    case P4Rules::SignRule::Unchecked:
        r.sign = false;
        r.signEnabled = false;
        break;
    case P4Rules::SignRule::Checked:
        r.sign = true;
        r.signEnabled = false;
        break;
    case P4Rules::SignRule::Free:
        r.signEnabled = true;
        break;
    }
}

// With items 1, 2, 3, 4 and "3" current (index 2), removing "1" moves the index to 1, still "3";
// removing "3" itself keeps index 2, which is now "4".
void P4ChannelRows::removeIdItem(Row &r, const QString &id)
{
    const int at = r.idItems.indexOf(id);
    if (at < 0)
        return;
    const int before = r.idIndex;
    r.idItems.removeAt(at);
    // As a combo box does: the item after a removed current one becomes
    // current (the last, when it was the last).
    if (before == at)
        r.idIndex = r.idItems.isEmpty() ? -1 : qMin(int(r.idItems.size()) - 1, before);
    else if (before > at)
        r.idIndex = before - 1;
}

void P4ChannelRows::rebuild(int idSender)
{
    channelCache.clear();
    // Each refill ends here, so the skip set by a delete applies to one refill only.
    removedCacheIndex = -1;
    if (idSender >= 0) {
        const QString chosen = rows[size_t(idSender)].id();
        if (!chosen.isEmpty()) {
            for (int o = 0; o < kRows; ++o) {
                if (o != idSender)
                    removeIdItem(rows[size_t(o)], chosen);
            }
        }
    }
    for (int i = 0; i < used; ++i) {
        const Row &r = rows[size_t(i)];
        QVariantMap entry;
        entry.insert(QStringLiteral("num"), P4Rules::decimalOr0(r.id()));
        entry.insert(key("name", i), r.name);
        entry.insert(key("slaveid", i), r.slaveId);
        entry.insert(key("addr", i), r.address);
        entry.insert(key("quantity", i), r.quantity);
        entry.insert(key("type", i), r.typeCode());
        // Stored as text; refill() reads it back with toBool(), which takes "0" as false.
        entry.insert(key("sign", i), r.sign ? QStringLiteral("1") : QStringLiteral("0"));
        entry.insert(key("value", i), r.value);
        entry.insert(QStringLiteral("frameid"), deleteButtonName(i));
        channelCache.append(entry);
    }
}

void P4ChannelRows::refill()
{
    for (Row &r : rows) {
        // Starting from full lists gives back ids that earlier choices or deleted rows had taken
        // out.
        r.idItems = allIds();
        r.idIndex = -1;
    }
    // k is the key suffix and i the list position; they differ only after a delete. Deleting row 1
    // of three leaves maps with suffixes 0 and 2: row 1 then reads list position 1 with k moved on
    // to 2, and the closing rebuild renames its keys to suffix 1.
    int k = 0;
    for (int i = 0; i < kRows; ++i) {
        Row &r = rows[size_t(i)];
        if (!inUse(i)) {
            clearRow(r, {});
            continue;
        }
        // After a Delete the removed map's suffix is skipped: each row below
        // takes the map of the row under it, whose keys still carry that
        // row's suffix.
        if (k == removedCacheIndex)
            ++k;
        const QVariantMap entry = i < channelCache.size() ? channelCache.at(i).toMap() : QVariantMap();
        const QString id = QString::number(entry.value(QStringLiteral("num")).toInt());
        for (int o = 0; o < kRows; ++o) {
            if (o != i)
                removeIdItem(rows[size_t(o)], id);
        }
        // An id that is not in the list, such as 0 for a new row, leaves the row without a choice
        // (-1).
        r.idIndex = r.idItems.indexOf(id);
        // A name the node holds shows as what it is, whatever its bytes.
        r.name = DeviceField::shownText(entry.value(key("name", k)));
        r.slaveId = entry.value(key("slaveid", k)).toString();
        r.address = entry.value(key("addr", k)).toString();
        r.quantity = entry.value(key("quantity", k)).toString();
        setDeviceType(r, entry.value(key("type", k)).toInt());
        r.sign = entry.value(key("sign", k)).toBool();
        r.value = entry.value(key("value", k)).toString();
        ++k;
    }
    rebuild();
}

#pragma once

// A configuration file whose values are given other kinds (a text, true, a
// list, an object, a number past any width), held to what an import
// guarantees: the file is refused by the name of one of its values before
// anything is sent, or every value the write sends goes as the file holds
// it (or as the device's own where it stands for it) and is of its
// setting's kind, the worker takes every request whole, and the question
// names only values the write sends. Nothing is skipped without a word and
// nothing passes for written that is not. The core test walks every key of
// every base with every kind; the fuzz target mixes them.

#include "pages/maintenance/core/configcheck.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace FileKinds {

// A model's own export and the device it came from, holding its values.
struct Base {
    const char *name;
    QVariantMap file;
    ConfigCheck::Device device;
};
const QList<Base> &bases();

enum class Kind { Text, True, False, List, Object, PastWidth, Negative, Fraction, Empty, KindCount };
// The value of a kind; payload varies it.
QVariant valueOf(Kind kind, unsigned payload = 0);

// The paths of the file's single values ("44P4_serial", "channelData", "0",
// "slaveid0"), but the device's name and part number, which say what the
// file is for.
QList<QStringList> leaves(const QVariantMap &file);
// The file with the value at path set (a list element by its position).
QVariantMap withValue(const QVariantMap &file, const QStringList &path, const QVariant &value);

// What the import does with the file against the device, and what of it
// breaks the guarantees above: empty when it holds. changed: the paths the
// file's values were given other kinds at.
QStringList judge(const QVariantMap &file, const QList<QStringList> &changed, const ConfigCheck::Device &device);

} // namespace FileKinds

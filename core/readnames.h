#pragma once

// What a read that the user asked for (a page, a tab, one value, the
// counter) reads, in the window's own words. A read that fails without a
// report of its own (a value the device refused or left unanswered among
// several) is said once, by this name, as the General page says its own:
// "Read RS485 failed.".

#include <QString>
#include <QVariantMap>

namespace ReadNames {

// The name (a source text of the translation context "korvenaMain") of what
// a request of the kind reads, told apart by its map's "readIndex" (a tab,
// -1 for all of them) or "readType" (one item); nullptr for a request that
// is no such read (a write, the status reads the window repeats on its own).
const char *name(int kind, const QVariantMap &map);

// The box of such a read: "Read %1 failed." with the name, translated.
QString failureText(const char *name);

} // namespace ReadNames

#pragma once

// The port list of the serial dialog: only ports that report a manufacturer,
// ordered by the number in their name ("COM10" after "COM3").

#include "link/portdirectory.h"

#include <QList>

namespace PortOrder {

// The name without its first three characters as a decimal number; 0 when
// that rest is no number.
int portNumber(const QString &name);

// Drops the ports without a manufacturer and orders the rest by portNumber.
// Equal numbers keep no particular order among themselves.
QList<PortEntry> listed(const QList<PortEntry> &ports);

} // namespace PortOrder

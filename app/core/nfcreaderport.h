#pragma once

// Which serial ports lead to the NFC reader: its USB bridge reports
// "USB-SERIAL" in its description (matched case-sensitively).

#include "link/portdirectory.h"

namespace NfcReaderPort {

bool isReader(const PortEntry &port);

// Index of the first reader port in ports, or -1.
int firstReader(const QList<PortEntry> &ports);

} // namespace NfcReaderPort

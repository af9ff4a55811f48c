#pragma once

// Which serial ports lead to the NFC reader: its USB bridge reports
// "USB-SERIAL" in its description (matched case-sensitively).

#include "link/portdirectory.h"

#include <QList>

namespace NfcReaderPort {

bool isReader(const PortEntry &port);

// Index of the first reader port in ports, or -1.
int firstReader(const QList<PortEntry> &ports);

// The ports a connection of the type (CONN_SERIAL, CONN_NFC) offers: every
// port under either type, since a description tells a reader from a cable
// only by a guess (many cables carry the same USB bridge as the reader).
// "NFC" lists the likely readers first, each part in the ports' order;
// "General" keeps the ports' order.
QList<PortEntry> portsOfType(const QList<PortEntry> &ports, int type);

// The port of portsOfType(ports, type) a connection of the type starts on
// when the user has chosen none under it: under "NFC" the first (a likely
// reader when there is one), under "General" the first port that is not a
// likely reader, else the first. -1 when there are no ports.
int firstChoice(const QList<PortEntry> &listed, int type);

} // namespace NfcReaderPort

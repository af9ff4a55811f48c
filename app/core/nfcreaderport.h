#pragma once

// Which serial ports lead to the NFC reader: its USB bridge reports
// "USB-SERIAL" in its description (matched case-sensitively).

#include "link/portdirectory.h"

#include <QList>

namespace NfcReaderPort {

bool isReader(const PortEntry &port);

// Index of the first reader port in ports, or -1.
int firstReader(const QList<PortEntry> &ports);

// The ports a connection of the type (CONN_SERIAL, CONN_NFC) can use, in
// their order: the readers for "NFC", the others for "General". Where the
// ports do not tell (no port of that type), every port, so that a reader
// or a cable whose description says otherwise stays reachable.
QList<PortEntry> portsOfType(const QList<PortEntry> &ports, int type);

// The type a port belongs to among ports: CONN_NFC for a reader, CONN_SERIAL
// for a cable when a reader is there to tell them apart, -1 when the ports
// do not tell.
int typeOf(const QList<PortEntry> &ports, const PortEntry &port);

} // namespace NfcReaderPort

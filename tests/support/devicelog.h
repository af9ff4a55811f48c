#pragma once

// What a simulated device received, and what a spy recorded, as short texts
// that a QCOMPARE shows at a glance.

#include "cableddevice.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// Every request, as "type" or "type:id" ("1" login, "4:15" GET 0x15, "5:37" SET 0x37).
QStringList typeIds(const CabledDevice *device);

// The last SET the device received ("5:28"), where every request after it
// is a read of the same id: what it wrote read back, as the program may
// after a refusal; nothing is written after one. Otherwise the last SET and
// what followed it ("5:28 5:29"), which a comparison shows.
QString lastWriteThenReadsOnly(const CabledDevice *device);

// The requests after the entry login, as the simulator logs them ("in 05 50 50b1...").
QStringList requestLines(const CabledDevice *device);

// The request heads: "in 01" for a login, "in 04 71" for a GET of id 0x71.
QStringList requestHeads(const CabledDevice *device);

// "get 2f" / "set 2f 03": the request kinds after the entry login, with the
// index byte where asked.
QStringList requestOrder(const CabledDevice *device, bool withIndex = false);

// The payloads (after the id) of the SETs of one id, in order.
QList<QByteArray> setPayloads(const CabledDevice *device, int id);

// Writes bytes into a cabled device's LoRaWAN registers from address on, as
// a SET would.
void plantLoraRegisters(CabledDevice *device, int address, const QByteArray &bytes);

// The premise of a row that asked the device to repeat its answers: at
// least `share` (0 to 1) of the repeats it queued reached the line. The
// simulator drops a repeat its thread comes to late (a loaded machine); a
// row that met fewer tested less than it says. Empty when met, else
// "premise not met: ..." with the counts.
QString repeatsReachedTheLine(CabledDevice *device, double share);

// Arms a fault on the device once it has handled `count` requests of a type
// and id (at once for a count of 0). False when the fault does not parse.
bool armAfter(CabledDevice *device, int type, int id, int count, const QString &fault);

// Waits until the device has received count requests of the type (and id;
// -1 any). A frame the program sends without waiting for an answer (the
// LoRaWAN reload, a reboot) reaches the device's log a moment after the
// request that sent it has ended; its log is read once the frame is in.
// False, with a warning, when the test's bound passed first.
bool waitForRequest(const CabledDevice *device, int type, int id = -1, int count = 1);

// First arguments of a spy's calls as ints, and the first two as pairs.
QList<int> ints(const QSignalSpy &spy);
QList<QPair<int, int>> errorPairs(const QSignalSpy &spy);
// commandError calls as "count,type,desc".
QStringList errorTexts(const QSignalSpy &spy);
// waitingVisible calls.
QList<bool> visibility(const QSignalSpy &spy);

// A firmware that answers a SET "taken" and keeps nothing of it: from the
// SET of the id after `before` of them, whatever it changed is put back at
// once, before the next request reaches the device (the device's requests
// are handled one after the other on its own thread). The flag says that
// the fixture did put a value back.
std::shared_ptr<std::atomic<bool>> dropSetAfter(CabledDevice *device, int id, int before);

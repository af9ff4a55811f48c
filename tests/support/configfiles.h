#pragma once

// Configuration files in the window tests: the export through the window's
// own button, and the edits a test makes to a device object before it
// imports it.

#include "answerers.h"

#include <QStringList>
#include <QVariant>

class WindowFixture;

// Exports the connected device through "Export" into path (the file chooser
// answered with it); true when the export wrote the file. A failed export
// is said as a warning with the boxes it showed.
bool exportThroughWindow(WindowFixture &f, const QString &path);

// Imports path through "Import", a question answered with answer, and over
// the NFC reader (nfcPassword given) the password entered when the answer
// lets the import go on; the boxes it showed, with the requests of the
// import in the fixture's spy.
QStringList importThroughWindow(WindowFixture &f, const QString &path, BoxAnswerer::Answer answer,
                                const QString &nfcPassword = QString());

// The value at a "/"-separated path of a device object, list elements by
// position ("44P4_serial/channelData/1/num"), set to value.
void setInFile(QVariant &node, QStringList path, const QVariant &value);

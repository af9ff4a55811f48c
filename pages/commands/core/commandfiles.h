#pragma once

// The two command files that share a base name: "<base>.dat", an INI file
// of the 8 conditions and their actions as text, which the tool opens again,
// and "<base>.txt", the request frames of the command write in base64 lines
// of SMS size, each after the device password and ";", for a controller
// that takes its commands by SMS.

#include "link/settingsfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace CommandFiles {

// A chunk's base64 text holds at most this many characters (93 bytes of
// frames); only a single longer frame makes a longer line.
constexpr int SmsChunkMax = 126;
// A command file larger than this is no command file (a full one of 8
// commands with the longest texts is far below).
constexpr qint64 MaxDatFileSize = 1024 * 1024;

// The base name of the file the user chose: a trailing ".txt" is dropped,
// nothing else (a folder named "x.txt" keeps its name).
QString baseName(const QString &chosen);

// The frames of a command write, each line "\n" followed by a frame's bytes
// in hexadecimal, packed greedily in frame order into base64 chunks; every
// chunk followed by "\n". A frame is never split.
QString packSmsChunks(const QString &hexFrames);

// The text of the ".txt" file: one line per chunk, the password, ";" and
// the chunk, then one empty line.
QString smsFileText(const QString &chunkText, const QString &password);

// Writes the ".txt" file, readable by its owner alone (it holds the device
// password); an existing file is replaced only once the new one is
// completely written. False when it could not be written.
bool writeSmsFile(const QString &path, const QString &chunkText, const QString &password);

// The INI text of the ".dat" file for the list (its arrays If_Action,
// Then1_Action, Then2_Action, Then3_Action), made by the settings library,
// with CR LF line ends; empty when that failed. Times are written as whole
// milliseconds.
QByteArray datFileBytes(const QVariantList &list);

// Writes the ".dat" file, replacing an existing one only once the new one is
// completely written. False when it could not be written.
bool writeDatFile(const QString &path, const QVariantList &list);

// The two files a save under the base name writes: "<base>.txt" and
// "<base>.dat", in that order.
QStringList pairOf(const QString &base);

// Writes "<base>.txt" (its SMS form, owner-only) and "<base>.dat" together:
// both are replaced, or neither is. False, with error set, when they could
// not be written (an empty list text counts as a failure).
bool writeFilePair(const QString &base, const QString &chunkText, const QString &password, const QVariantList &list,
                   QString *error = nullptr);

// A command file read back.
struct Opened {
    bool ok = false;
    QString error;        // why the file was refused, for tests
    QString cause;        // the same in the user's words
    int count = 0;        // the commands the file holds (1 to 8)
    QVariantList commands;  // always 8 maps
};

// Reads the text of a ".dat" file: the size of If_Action, then that many
// elements of each array, every value as text (a missing key as empty
// text). Refused: no If_Action elements, more than 8, a line that is no INI,
// a value that is not text, and codes, numbers and texts the controller
// does not take. The rows beyond the file's commands are empty maps. The
// maps have no "outputmap" and no "saveToDev" yet.
Opened parseDat(const QByteArray &bytes);

// Opens a ".dat" file: parseDat, then each command's output units from the
// settings file's "TimeCbx<row>" group, and "saveToDev" true on all 8 rows,
// so the next write to the controller sends every opened command and
// clears the rows the file leaves empty.
Opened openDatFile(const QString &path, const SettingsFile &settings);

} // namespace CommandFiles

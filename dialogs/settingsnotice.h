#pragma once

// Tells the user that a change to the settings file "config.ini" was not
// stored. The settings file refuses a write it cannot make whole (a file or
// folder the user may not write, a full disk) or one that would change how
// the rest of a hand-edited file reads (a quoted value left open); the file
// then stays as it was, and what the user chose is not remembered.

class QString;
class QWidget;

namespace SettingsNotice {

// A box over parent, not waited for: "<what>: <why config.ini refused>."
// what says what is lost, as a sentence starts ("The serial port chosen is
// not remembered").
void notStored(QWidget *parent, const QString &what);

// The box's text for the settings file at path, as far as the file and its
// folder tell why: not writable, or the file's own content (or the disk).
QString text(const QString &what, const QString &path);

} // namespace SettingsNotice

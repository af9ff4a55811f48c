#pragma once

// What the main window does when an NFC sensor rejected the password: shake
// the password dialog, show it with "Wrong Password" and an empty field, and
// run the remembered operation again (the one that named its button to the
// dialog last), so that the user only retypes the password. Each re-run
// operation asks the already visible dialog itself.

#include "core/reentrytable.h"

#include <QString>

class PasswordVerify;

// Returns the name of the operation that was re-run; empty when the name the
// dialog remembers has no operation in the table.
QString reenterPassword(PasswordVerify *dialog, const ReentryTable &operations);

#pragma once

// The maintenance page's widget-free rules: request lists and the folder
// remembered for a file dialog.

#include <QString>
#include <QVariantList>

namespace MaintenanceRequests {

// The factory reset's request list: one map {"password": password}.
QVariantList factoryReset(const QString &password);

// The folder that a file dialog's choice leaves in the settings file: the path
// up to, not including, its last "/" (the dialogs answer with "/" on every
// system); empty when the path has none.
QString folderOf(const QString &path);

// A path field holds no file when it is empty or only white space.
bool noFileChosen(const QString &fieldText);

} // namespace MaintenanceRequests

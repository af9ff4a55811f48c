#pragma once

// The compiled pictures, busy animation and application style sheet under
// ":/new/image/". They live in a static library, so a program (or a test)
// must register them with initKorvenaResources() before the first use: in
// main(), before the main window's form sets its icons. Safe to call again.

#include <QString>

void initKorvenaResources();

// The application style sheet, read whole and taken as Latin-1 up to the
// first zero byte; empty when the resource cannot be opened.
QString applicationStyleSheet();

#pragma once

#include <QMainWindow>
#include <memory>

// A bare QMainWindow with the main window's form set up on it, and nothing
// else of the program's window. beforeSetup, when given, runs on the empty
// window just before the form is set up on it.
std::unique_ptr<QMainWindow> createMainForm(void (*beforeSetup)(QMainWindow *) = nullptr);

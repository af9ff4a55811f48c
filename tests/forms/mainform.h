#pragma once

#include <QMainWindow>
#include <memory>

// A bare QMainWindow with the main window's form set up on it, and nothing
// else of the program's window.
std::unique_ptr<QMainWindow> createMainForm();

#pragma once

// Slots bound by name, as the forms bind them: a slot of the owner named
// on_<object name>_<signal>(<arguments>) is connected to that signal of the
// owner's child (or of the owner itself) with that object name.
//
// The same connections as QMetaObject::connectSlotsByName(), made the same
// way: the children in the same order (each before its own children, the
// owner last), the first object whose name fits that has the signal, a
// signal with the slot's exact arguments or else the first declared one that
// starts with them, each slot's overloads skipped once one is connected. It
// looks the names up instead of comparing every slot with every object,
// which for the main window's form (some hundred slots, some thousands of
// objects) was a tenth of the start-up.

class QObject;

// Connects owner's name-bound slots; returns how many it connected.
int connectSlotsByName(QObject *owner);

#pragma once

// The clock of a test's animations: a line edit's clear-button fade, the
// password dialog's shake, the fetch flashes. It runs in real time and ticks
// every 16 ms, as Qt's own does, until a test ends them all.
//
// Qt makes the clear-button fade without a parent and deletes it when it
// stops, 160 ms after the text changed: one still running when a test's
// process ends is a leak to the leak checker (scripts/lsan-qt.supp holds
// Qt's own leaks only). endAll() moves the clock past the end of every
// running animation, so each stops at once, and deletes those that delete
// themselves when they stop. The window fixture calls it as it goes; a test
// that types into such an edit without the fixture calls it in cleanup().
//
// Installed on the GUI thread when the application starts, in every test
// that links the support library.

#include <QAnimationDriver>
#include <QElapsedTimer>
#include <QTimer>

class AnimationClock : public QAnimationDriver
{
public:
    // Ends every running animation now (one that loops for ever goes on).
    static void endAll();

    AnimationClock();

protected:
    void start() override;
    void stop() override;
    qint64 elapsed() const override;

private:
    QElapsedTimer sinceStart;
    qint64 skippedMs = 0;
    QTimer tick;
};

#include "animationclock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

QPointer<AnimationClock> installed;

// Past the end of any animation the program makes.
constexpr qint64 kBeyondEveryEndMs = 3600 * 1000;
constexpr int kTickMs = 16;

void installClock()
{
    auto *clock = new AnimationClock;
    clock->setParent(QCoreApplication::instance());
    clock->install();
    installed = clock;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installClock)

AnimationClock::AnimationClock()
{
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTickMs);
    connect(&tick, &QTimer::timeout, this, [this] { advance(); });
}

void AnimationClock::start()
{
    sinceStart.start();
    skippedMs = 0;
    tick.start();
    QAnimationDriver::start();
}

void AnimationClock::stop()
{
    tick.stop();
    QAnimationDriver::stop();
}

qint64 AnimationClock::elapsed() const
{
    return isRunning() ? sinceStart.elapsed() + skippedMs : 0;
}

void AnimationClock::endAll()
{
    // An animation started since the event loop last ran is not running
    // yet: Qt takes it in, and starts the clock, by queued calls (two, one
    // after the other), which a test that ends now would leave undone.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (installed && installed->isRunning()) {
        installed->skippedMs += kBeyondEveryEndMs;
        installed->advance();
    }
    // Those that delete themselves when they stop have asked for it now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

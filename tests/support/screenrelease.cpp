// The offscreen platform of Qt 5.15 makes its screen (and the screen's
// cursor) when the application starts and never deletes it. Under the leak
// checker that screen is a leak of every window test; and a suppression of
// it would hide every leaked object of ours that listens to a screen, since
// the checker counts whatever a suppressed block reaches as not leaked (the
// screen holds a pointer to each object connected to it). So in the
// sanitizer build each test's application gives its offscreen screens back
// as it ends, as a platform that removes its screens does, and nothing of
// the platform is suppressed (tests/leaks checks that such an object is
// reported).
//
// Linked into every test executable of the sanitizer build; it acts only on
// the offscreen platform.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

bool offscreen = false;

void releaseOffscreenScreens()
{
    if (!offscreen)
        return;
    // The last one first: the primary screen stays until the others are gone.
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = screens.size() - 1; i >= 0; --i)
        QWindowSystemInterface::handleScreenRemoved(screens.at(i)->handle());
}

void registerRelease()
{
    offscreen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                && QGuiApplication::platformName() == QLatin1String("offscreen");
    qAddPostRoutine(releaseOffscreenScreens);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerRelease)

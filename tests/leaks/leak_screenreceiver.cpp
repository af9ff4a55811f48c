// A leaked object of ours that listens to a screen, as a window that follows
// its screen's geometry does, must be reported by the leak checker under the
// suppressions of Qt's own leaks: the screen holds a pointer to each object
// connected to it, so an entry that matched the screen (or anything that
// points at the screen) would hide the object with everything it holds (the
// checker counts what a suppressed block reaches as not leaked). Run in the
// sanitizer build on the offscreen platform; the test passes when the
// report names the function below.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {

// Ours: an object that keeps the geometry of the screen it follows.
class ScreenFollower : public QObject
{
    Q_OBJECT

public:
    explicit ScreenFollower(QScreen *screen)
    {
        connect(screen, &QScreen::geometryChanged, this, &ScreenFollower::follow);
        follow(screen->geometry());
    }

private:
    void follow(const QRect &geometry) { area = geometry; }

    QRect area;
};

ScreenFollower *volatile kept = nullptr;

// Makes the object and loses every pointer to it.
__attribute__((noinline)) void leakAnObjectThatListensToAScreen(QScreen *screen)
{
    kept = new ScreenFollower(screen);
    kept = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 2;
    leakAnObjectThatListensToAScreen(screen);
    return 0;
}

#include "leak_screenreceiver.moc"

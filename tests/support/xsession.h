#pragma once

// The program's windows under a real window manager, for the tests of what
// only a window manager shows: which window is above which, which one has
// the keyboard, where a window opens, and what a click on a window does.
//
// XSession starts an X server without a screen (Xvfb, on a display number it
// picks itself) and a window manager (openbox) on it, before the test makes
// its QApplication, and stops both when it goes. Without them installed
// (scripts/deps --screenshots installs them) it starts nothing and says why:
// the test then runs offscreen and skips what needs them.
//
//   int main(int argc, char **argv)
//   {
//       XSession x(QSize(1920, 1080));       // sets DISPLAY and QT_QPA_PLATFORM=xcb
//       QApplication app(argc, argv);
//       ...  if (!x.running()) QSKIP(x.reason()) ...
//   }
//
// XProbe asks the X server itself, on a connection of its own, what a user
// would see, and acts as the user's mouse and keyboard through the server
// (its XTEST extension), so that the window manager sees every click.

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <sys/types.h>

struct xcb_connection_t;

class XSession
{
public:
    explicit XSession(const QSize &screen);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool running() const { return serverPid > 0 && managerPid > 0; }
    // Why nothing runs, when nothing does.
    QByteArray reason() const { return why; }

private:
    void stop();

    pid_t serverPid = -1;
    pid_t managerPid = -1;
    QByteArray why;
    QByteArray readyFolder;
};

class XProbe
{
public:
    XProbe();
    ~XProbe();
    XProbe(const XProbe &) = delete;
    XProbe &operator=(const XProbe &) = delete;

    bool connected() const { return connection != nullptr; }

    // Where the window's own area is on the screen, as the server has it.
    QRect geometry(unsigned long window);
    // The place of the window (its window manager frame) in the screen's
    // stack: higher is above. -1 when it is not on the screen.
    int stackPosition(unsigned long window);
    // The window itself or one inside it has the keyboard.
    bool hasKeyboard(unsigned long window);

    // A left click at a point of the screen, as a user's mouse makes it.
    void click(const QPoint &onScreen);
    // Keys pressed and released, one per character (digits and small
    // letters).
    void type(const QByteArray &text);
    // The window manager asked to close the window, as its close button or
    // Alt+F4 does.
    void askToClose(unsigned long window);

private:
    void fakeInput(quint8 type, quint8 detail, const QPoint &onScreen = QPoint());
    quint8 keycodeOf(char c);
    unsigned long topLevelOf(unsigned long window);
    void flush();

    xcb_connection_t *connection = nullptr;
    unsigned long root = 0;
    bool hasFakeInput = false;
};

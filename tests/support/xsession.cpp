/*
 * Starts a private X server and a window manager as child processes, then lets a test look at and
 * act on windows through a separate xcb connection. XSession must be made first: it puts the
 * server's number into DISPLAY, which the window manager, Qt and XProbe all read from the
 * environment. Each start-up step waits for a sign from the child itself, and a step that fails
 * leaves a reason and nothing running. XProbe's queries wait for the server's reply, while its
 * input requests are only queued until flush() makes a round trip.
 */
#include "xsession.h"
#include "testtime.h"

#include <QByteArray>
#include <QFile>
#include <QVector>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The path of a program on PATH, or empty.
QByteArray findProgram(const char *name)
{
    const QByteArray path = qgetenv("PATH");
    for (const QByteArray &dir : path.split(':')) {
        // An empty entry in PATH stands for the current directory: "/usr/bin::/opt" tries
        // /usr/bin/, then ./, then /opt/.
        const QByteArray candidate = (dir.isEmpty() ? QByteArray(".") : dir) + '/' + name;
        if (::access(candidate.constData(), X_OK) == 0)
            return candidate;
    }
    return QByteArray();
}

// Starts a program with its output dropped; keepFd stays open in it.
pid_t start(const QList<QByteArray> &argv, int keepFd = -1)
{
    // The parent gets the child's pid, or -1 when fork fails, which stopProgram() takes as nothing
    // to stop. The child never returns from here: it becomes the program or exits with 127.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // The descriptor was opened close-on-exec, so execv would close it. Clearing the flag in the
    // child lets this one through while the test's other close-on-exec descriptors stay closed.
    if (keepFd >= 0)
        ::fcntl(keepFd, F_SETFD, 0);
    // Ends with the test, however the test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The pointers borrow the bytes held by argv, which stay valid until execv replaces the
    // process. execv does not search PATH, so the first entry has to be the path findProgram()
    // gave.
    QVector<char *> args;
    for (const QByteArray &a : argv)
        args.append(const_cast<char *>(a.constData()));
    args.append(nullptr);
    ::execv(args.at(0), args.data());
    ::_exit(127);
}

void stopProgram(pid_t &pid)
{
    // The guard matters: kill() with -1 would signal every process the user may signal. Resetting
    // the pid below makes a second call harmless and running() false.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// True once the descriptor has something to read, false when ms pass first.
bool readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    // poll() also returns for an error or a hang-up, so the event is checked, not just the count.
    return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
}

} // namespace

XSession::XSession(const QSize &screen)
{
    const QByteArray server = findProgram("Xvfb");
    const QByteArray manager = findProgram("openbox");
    if (server.isEmpty() || manager.isEmpty()) {
        why = "Xvfb and openbox are not installed (scripts/deps --screenshots installs them)";
        return;
    }
    int display[2];
    if (::pipe2(display, O_CLOEXEC) != 0) {
        why = "no pipe for the display number";
        return;
    }
    // The server picks a free display itself and writes its number: tests of
    // other trees may run their own servers at the same time.
    serverPid = start({server, "-displayfd", QByteArray::number(display[1]), "-screen", "0",
                       QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height()) + "x24",
                       "-nolisten", "tcp", "-noreset"},
                      display[1]);
    ::close(display[1]);
    // With this process's copy of the write end closed, a server that dies early causes an end of
    // file: read() returns 0 and the loop ends without waiting out the time.
    QByteArray number;
    pollfd p{display[0], POLLIN, 0};
    // Read byte by byte up to the newline; the time limit applies to each byte, not to the whole
    // number. "99" and a newline take three reads and give display ":99".
    while (!number.endsWith('\n') && ::poll(&p, 1, TestTime::ms(30000)) > 0) {
        char c;
        if (::read(display[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    ::close(display[0]);
    if (number.trimmed().isEmpty()) {
        why = "Xvfb did not start";
        stop();
        return;
    }
    const QByteArray displayName = ':' + number.trimmed();
    // Set before openbox is started, as the child inherits the environment of this moment.
    qputenv("DISPLAY", displayName);

    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // literal.
    char folder[] = "/tmp/korvena-wm-XXXXXX";
    if (!::mkdtemp(folder)) {
        why = "no folder for the window manager's start note";
        stop();
        return;
    }
    readyFolder = folder;
    const QByteArray ready = readyFolder + "/ready";
    // openbox runs its start-up command once it manages the screen; the
    // command writes a line into a pipe this process holds open for both
    // ends, so that the wait ends on that line, not on a timer.
    if (::mkfifo(ready.constData(), 0600) != 0) {
        why = "no pipe for the window manager's start note";
        stop();
        return;
    }
    // Opening a fifo for both reading and writing does not wait for another side on Linux. As a
    // writer is open from the start, the poll sees no hang-up before the line arrives.
    const int note = ::open(ready.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    managerPid = start({manager, "--startup", "/bin/sh -c \"echo > " + ready + "\""});
    const bool started = note >= 0 && readable(note, TestTime::ms(30000));
    if (note >= 0)
        ::close(note);
    if (!started) {
        why = "openbox did not start";
        stop();
        return;
    }
    // Set last, so a start that failed leaves the choice of Qt platform as it was.
    qputenv("QT_QPA_PLATFORM", "xcb");
}

XSession::~XSession()
{
    stop();
}

// Works from any half-started state and may be called twice. The window manager goes before the
// server it is a client of, and the fifo goes before its folder, since rmdir removes only an empty
// one.
void XSession::stop()
{
    stopProgram(managerPid);
    stopProgram(serverPid);
    if (!readyFolder.isEmpty()) {
        ::unlink((readyFolder + "/ready").constData());
        ::rmdir(readyFolder.constData());
        readyFolder.clear();
    }
}

namespace {

// The server's test extension, as its client library names it.
xcb_extension_t fakeInputExtension = {"XTEST", 0};

// Laid out as the server reads it: time at byte 8, root at 12, rootX at 24, rootY at 26 and
// deviceId at 35. Each field falls on its natural alignment, so no hidden padding appears. xcb
// fills in the opcodes and the length when sending.
struct FakeInputRequest {
    quint8 majorOpcode;
    quint8 minorOpcode;
    quint16 length;
    quint8 type;
    quint8 detail;
    quint8 pad0[2];
    quint32 time;
    quint32 root;
    quint8 pad1[8];
    qint16 rootX;
    qint16 rootY;
    quint8 pad2[7];
    quint8 deviceId;
};
static_assert(sizeof(FakeInputRequest) == 36, "the request's size on the wire");

constexpr quint8 kFakeInput = 2;
// The type codes are those of the X core events.
constexpr quint8 kKeyPress = 2;
constexpr quint8 kKeyRelease = 3;
constexpr quint8 kButtonPress = 4;
constexpr quint8 kButtonRelease = 5;
constexpr quint8 kMotion = 6;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // The 0 asks the server to create the name when it does not exist yet, so XCB_ATOM_NONE comes
    // back only when the request fails.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

} // namespace

XProbe::XProbe()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        // A connection in error is still an allocated object and has to be released; the member
        // stays null, which connected() reports.
        if (c)
            xcb_disconnect(c);
        return;
    }
    connection = c;
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // xcb keeps this reply with the connection, so it must not be freed here.
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &fakeInputExtension);
    hasFakeInput = ext && ext->present;
}

XProbe::~XProbe()
{
    if (connection)
        xcb_disconnect(connection);
}

void XProbe::flush()
{
    // A round trip: everything sent has been handled by the server.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

QRect XProbe::geometry(unsigned long window)
{
    if (!connection)
        return QRect();
    xcb_get_geometry_reply_t *g =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_drawable_t(window)), nullptr);
    // A window's own x and y are relative to its parent, here often the manager's frame.
    // Translating its corner (0, 0) to the root gives screen coordinates: a window at (1, 20) in a
    // borderless frame at (100, 100) gives (101, 120).
    xcb_translate_coordinates_reply_t *t = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, xcb_window_t(window), xcb_window_t(root), 0, 0), nullptr);
    QRect r;
    if (g && t)
        r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    std::free(g);
    std::free(t);
    return r;
}

unsigned long XProbe::topLevelOf(unsigned long window)
{
    xcb_window_t w = xcb_window_t(window);
    // Climbs from parent to parent until the next one is the root, so a window inside a frame
    // gives the frame. The bound ends the climb in a very deep tree; 0 stands for failure and
    // matches no child of the root in stackPosition().
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, w), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return w;
        w = parent;
    }
    return 0;
}

int XProbe::stackPosition(unsigned long window)
{
    if (!connection)
        return -1;
    const unsigned long top = topLevelOf(window);
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, xcb_window_t(root)), nullptr);
    if (!tree)
        return -1;
    // The root's children, bottom to top.
    const xcb_window_t *children = xcb_query_tree_children(tree);
    int position = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (children[i] == top)
            position = i;
    }
    std::free(tree);
    return position;
}

bool XProbe::hasKeyboard(unsigned long window)
{
    if (!connection)
        return false;
    xcb_get_input_focus_reply_t *focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    xcb_window_t w = focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(focus);
    // Climbs from the focused window upwards, so focus on a child counts for the window, but focus
    // on the frame around it does not.
    for (int depth = 0; depth < 16 && w != XCB_WINDOW_NONE && w != root; ++depth) {
        if (w == window)
            return true;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, w), nullptr);
        if (!tree)
            return false;
        w = tree->parent;
        std::free(tree);
    }
    return false;
}

void XProbe::fakeInput(quint8 type, quint8 detail, const QPoint &onScreen)
{
    if (!connection || !hasFakeInput)
        return;
    // Zeroed first: a time of 0 means without delay, and the padding goes out as zeros.
    FakeInputRequest request{};
    request.type = type;
    request.detail = detail;
    request.root = quint32(root);
    request.rootX = qint16(onScreen.x());
    request.rootY = qint16(onScreen.y());
    static const xcb_protocol_request_t kind = {2, &fakeInputExtension, kFakeInput, 1};
    // xcb_send_request uses the two entries before the pointer it is given for its own header
    // data, so they must exist although they are not set here. The request is 36 bytes, already a
    // multiple of four, so the padding entry is empty.
    iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    xcb_send_request(connection, 0, parts + 2, &kind);
}

void XProbe::click(const QPoint &onScreen)
{
    // The button events carry no position of their own; they happen where the pointer is, so it
    // has to move first.
    fakeInput(kMotion, 0, onScreen);
    fakeInput(kButtonPress, 1);
    fakeInput(kButtonRelease, 1);
    flush();
}

quint8 XProbe::keycodeOf(char c)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const quint8 first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, quint8(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
    const int perCode = map->keysyms_per_keycode;
    quint8 code = 0;
    // Digits and small letters are their own keysyms, first on their key.
    for (int i = 0; i < count && !code; ++i) {
        // The table holds perCode keysyms for each key, the unshifted one first. With first = 8, a
        // match at i = 30 gives keycode 38. When no key matches, the result is 0.
        if (syms[i * perCode] == xcb_keysym_t(quint8(c)))
            code = quint8(first + i);
    }
    std::free(map);
    return code;
}

void XProbe::type(const QByteArray &text)
{
    for (const char c : text) {
        const quint8 code = keycodeOf(c);
        fakeInput(kKeyPress, code);
        fakeInput(kKeyRelease, code);
    }
    flush();
}

void XProbe::askToClose(unsigned long window)
{
    if (!connection)
        return;
    // Sent to the root window, where the window manager listens, with the window to close named
    // inside the event. Format 32 makes the data five 32-bit values.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom(connection, "_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;  // asked for by the user, through a pager or task bar
    xcb_send_event(connection, 0, xcb_window_t(root),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    flush();
}

// How long a user waits for the box when the device falls silent in the
// middle of a read (powered off, its adapter still in), at the shipped
// timing (a 9 s reply wait), through the real window and worker against the
// in-process simulator: every page read, export and import of the models
// whose reads ask several values, the device silent from its 1st, 2nd and
// 5th GET. Timed from the press to the box, from the first GET the device
// left unanswered reaching it to the box, and, once the device answers
// again, from the user's next click to its first request at the device.
// Goals: the box within one reply wait, the line's watch after it and 1 s of
// that GET; the next click's first request within 1 s.
//
//   bench_silentread [name]   only the reads whose name contains it
// (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "tests/support/windowfixture.h"

#include "link/timingpolicy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>

namespace {

enum Action { PageRead, Export, Import };

struct Read {
    const char *name;
    const char *model;
    Action action;
    const char *button;
};

const Read kReads[] = {
    {"RK44-P4 General", "RK44-P4", PageRead, "general_btn"},
    {"RK44-P4 export", "RK44-P4", Export, ""},
    {"RK44-P4 import", "RK44-P4", Import, ""},
    {"RK44-D4 Device Settings", "RK44-D4", PageRead, "deviceSetting_btn"},
    {"RK44-D4 export", "RK44-D4", Export, ""},
    {"RK5587 gateway", "RK5587", PageRead, "general_btn"},
    {"RK4742 General", "RK4742", PageRead, "general_btn"},
    {"RK4742 Application", "RK4742", PageRead, "application_btn"},
    {"RK4442 LoRaWAN", "RK4442", PageRead, "lorawan_btn"},
};

// Notes the time the first message box shows.
class FirstBox : public QObject
{
public:
    explicit FirstBox(const QElapsedTimer &clock) : clock(clock) { qApp->installEventFilter(this); }
    ~FirstBox() override { qApp->removeEventFilter(this); }
    qint64 shownMs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (shownMs < 0 && event->type() == QEvent::Show && watched->inherits("Message"))
            shownMs = clock.elapsed();
        return false;
    }

private:
    const QElapsedTimer &clock;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir dir;
    int files = 0;
    std::printf("%-26s %4s %12s %12s %12s   %s\n", "read", "GET", "press->box", "GET->box", "next click",
                "goals: GET->box <= reply wait + watch + 1 s, next click <= 1 s");
    for (const Read &read : kReads) {
        if (!only.isEmpty() && !QString::fromLatin1(read.name).contains(only))
            continue;
        for (int first : {1, 2, 5}) {
            WindowFixture f;
            CabledDevice *d = f.connectCabled(QString::fromLatin1(read.model));
            if (!d) {
                std::printf("%-26s %4d   no connection\n", read.name, first);
                continue;
            }
            QString importPath;
            if (read.action == Import) {
                importPath = dir.filePath(QStringLiteral("own%1.json").arg(++files));
                f.files.next << importPath;
                QTest::mouseClick(f.child<QPushButton>("upgrade_btn"), Qt::LeftButton);
                f.child<QPushButton>("exportConfig_btn")->click();
                if (!f.waitIdle() || !QFile::exists(importPath) || !f.connectCabled(d, QStringLiteral("123456"))) {
                    std::printf("%-26s %4d   no file to import\n", read.name, first);
                    continue;
                }
            }
            // The shipped timing from here on.
            Timing::reset();
            const int replyWait = Timing::ms(Timing::LinkReplyWait);
            QElapsedTimer clock;
            clock.start();
            std::atomic<qint64> silentAt{-1};
            std::atomic<int> gets{0};
            std::atomic<qint64> lastLogin{-1};
            QObject::connect(
                d, &CabledDevice::requestHandled, d,
                [&](int type, int) {
                    if (type == 0x04 && ++gets == first)
                        silentAt = clock.elapsed();
                    if (type == 0x01)
                        lastLogin = clock.elapsed();
                },
                Qt::DirectConnection);
            d->clearLog();
            d->addFault(QStringLiteral("off@get+%1").arg(first - 1));
            FirstBox box(clock);
            const auto press = [&] {
                switch (read.action) {
                case PageRead:
                    QTest::mouseClick(f.child<QPushButton>(read.button), Qt::LeftButton);
                    break;
                case Export:
                    f.files.next << dir.filePath(QStringLiteral("export%1.json").arg(++files));
                    QTest::mouseClick(f.child<QPushButton>("upgrade_btn"), Qt::LeftButton);
                    f.child<QPushButton>("exportConfig_btn")->click();
                    break;
                case Import:
                    QTest::mouseClick(f.child<QPushButton>("upgrade_btn"), Qt::LeftButton);
                    f.child<QLineEdit>("importConfigFile_lineEdit")->setText(importPath);
                    f.child<QPushButton>("importConfig_btn")->click();
                    break;
                }
            };
            const qint64 pressed = clock.elapsed();
            press();
            if (!QTest::qWaitFor([&] { return box.shownMs >= 0; }, 4 * replyWait + 30000))
                box.shownMs = -1;
            f.waitIdle(60000);
            if (box.shownMs < 0 || silentAt < 0) {
                std::printf("%-26s %4d   no box\n", read.name, first);
                continue;
            }
            const double toBox = (box.shownMs - pressed) / 1000.0;
            const double fromGet = (box.shownMs - silentAt) / 1000.0;
            // The device answers again; the user clicks.
            d->clearFaults();
            const qint64 clicked = clock.elapsed();
            press();
            const bool heard = QTest::qWaitFor([&] { return lastLogin > clicked; }, 4 * replyWait);
            const double nextClick = heard ? (lastLogin - clicked) / 1000.0 : -1;
            f.waitIdle(60000);
            std::printf("%-26s %4d %10.2f s %10.2f s %10.2f s   %s, %s (reply wait %.1f s)\n", read.name, first, toBox,
                        fromGet, nextClick,
                        fromGet <= replyWait / 1000.0 + 1.0 ? "box within the wait + 1 s" : "box LATE",
                        heard && nextClick <= 1.0 ? "next click within 1 s" : "next click LATE",
                        replyWait / 1000.0);
            std::fflush(stdout);
        }
    }
    return 0;
}

#pragma once

// The real main window, offscreen, with the real worker on its thread and
// the in-process simulator's devices on pseudo-terminals. Message boxes run
// their own event loop (exec()); a BoxWatcher answers them as a user would
// and keeps what they said.

#include "app/korvenamain.h"
#include "windowprobe.h"
#include "dialogs/message.h"

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

class BoxWatcher : public QObject
{
    Q_OBJECT

public:
    enum Answer { PressOk, PressCancel };

    explicit BoxWatcher(QObject *parent = nullptr);

    // Texts of the boxes answered so far, in order ("title: text").
    QStringList seen;
    Answer answer = PressOk;

private:
    void answerOpenBoxes();
    QTimer poll;
};

namespace ShellRig {

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *c = parent->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

QString labelText(korvenaMain *window, const char *name);

// Picks the port, connection type and password in the serial dialog and
// presses its Save, as a user does.
void saveInDialog(korvenaMain *window, const QString &portName, int type, const QString &password);

// The eight menu frames that a device's status read shows.
QStringList visibleMenuFrames(korvenaMain *window);

} // namespace ShellRig

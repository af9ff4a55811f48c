#pragma once

// A named pipe (FIFO), as a user may choose or type one where a file is
// asked for. Opening one for reading waits until something writes to it; a
// program that does so on its GUI thread freezes, on its worker hangs the
// worker. So that such a test fails instead of hanging, a writer comes by
// itself when a reader has waited for graceMs: writerWasNeeded() then says
// so, and the reader reads an empty pipe.
//
//   NamedPipe pipe;
//   ... the page opens pipe.path() ...
//   QVERIFY(!pipe.writerWasNeeded());

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class NamedPipe
{
public:
    explicit NamedPipe(const QString &name = QStringLiteral("pipe"), int graceMs = 3000);
    ~NamedPipe();
    NamedPipe(const NamedPipe &) = delete;
    NamedPipe &operator=(const NamedPipe &) = delete;

    bool made() const { return isMade; }
    QString path() const { return pipePath; }
    bool writerWasNeeded() const { return writerNeeded; }

private:
    void watch(int graceMs);

    QTemporaryDir dir;
    QString pipePath;
    bool isMade = false;
    std::atomic<bool> writerNeeded{false};
    std::mutex lock;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread watcher;
};

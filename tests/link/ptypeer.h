#pragma once

// A scripted device on the far side of a real pseudo-terminal: it collects
// the frames the link writes and answers each with the chunks its script
// returns, pausing between chunks (a reply delivered in pieces).

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class PtyPeer {
public:
    // The chunks to write back for one received frame; none for silence.
    using Script = std::function<QList<QByteArray>(const QByteArray &frame)>;

    PtyPeer();
    ~PtyPeer();

    bool isOpen() const { return master >= 0; }
    QString path() const { return slavePath; }

    void setScript(Script script);
    void setChunkGapMs(int ms) { chunkGap = ms; }

    QList<QByteArray> frames() const;   // every frame received so far
    QByteArray lastFrame() const;
    int frameCount() const;
    void clearFrames();

    // Bytes on the line now, unasked: a reply that comes late, noise.
    void send(const QByteArray &bytes);

    // Closes the master side: the port on the far side hangs up.
    void hangUp();

    // Common answers.
    static QByteArray frame(uint8_t type, const QByteArray &payload);
    static QByteArray hex(const char *text);   // "7e 85 06 00" -> bytes

private:
    void run();

    int master = -1;
    int slave = -1;
    QString slavePath;
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::atomic<int> chunkGap{20};
    mutable std::mutex lock;
    Script script;
    QList<QByteArray> received;
};

#pragma once

// The idle wait both rigs share: the worker is asked on its own thread
// whether it is busy, and when it is, asked again each time it reports the
// end of a request (requestDone) or a connection phase (retConnect). Every
// request and every connection ends with one of those, so the question is
// asked again exactly when the answer can have changed; nothing sleeps or
// polls.
//
// The answer reaches the waiting thread as a call queued behind every report
// the worker sent before it, so when the wait returns true those reports
// have been delivered too.

class dvpThread;
class QThread;

namespace TestSupport {

// Waits until the worker has run everything queued to it before the call
// (and whatever arrived meanwhile). A thread that is not running, or that
// ends meanwhile, has an idle worker. timeoutMs < 0 waits without bound;
// false when the bound passed first.
bool waitWorkerIdle(dvpThread *worker, QThread *thread, int timeoutMs);

} // namespace TestSupport

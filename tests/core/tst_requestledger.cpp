// The requests of a connection and their ends: each request ends once, the
// worker's ends in order, a refusal before anything was sent, the ends of an
// earlier connection's requests, and a connection that goes with requests
// still waiting.

#include "core/requestledger.h"
#include "worker/records.h"

#include <QTest>

// Checks the queue of requests waiting for the worker and the way each one ends. A row is a list
// of Step values, which the test replays on one RequestLedger; the end functions given to sent()
// write "kind:end" texts into a list that is compared at the finish. A worker's end is matched
// against the oldest waiting request, and the caller, not the ledger, then runs that request's end
// function. Refusals, reports and dropped operations are marks that take effect when the worker's
// end arrives.
Q_DECLARE_METATYPE(RequestEnd)

namespace {

// One step of a sequence: what happens to the ledger.
struct Step {
    // Each step uses only some of the fields below: kind for Send and WorkerEnd, ok for WorkerEnd,
    // operation for Send and Drop.
    enum What { Begin, Heard, Send, Refuse, Report, WorkerEnd, TakeAll, Drop } what;
    int kind = -1;
    bool ok = true;
    // Zero means that the request belongs to no operation.
    int operation = 0;
};

// These helpers fill Step by position, so the order of its members must stay what, kind, ok,
// operation.
Step begin() { return {Step::Begin}; }
Step heard() { return {Step::Heard}; }
Step send(int kind) { return {Step::Send, kind}; }
Step refuse() { return {Step::Refuse}; }
Step report() { return {Step::Report}; }
Step workerEnd(int kind, bool ok) { return {Step::WorkerEnd, kind, ok}; }
Step takeAll() { return {Step::TakeAll}; }
// A request of a user's operation, and the operation's end.
Step sendOf(int operation, int kind) { return {Step::Send, kind, true, operation}; }
// The -1 and true are fillers needed to reach the operation, the last member.
Step drop(int operation) { return {Step::Drop, -1, true, operation}; }

// "kind:end" for each end heard, in order; takeAll() reports its own as "kind:taken".
QString endName(RequestEnd end)
{
    // The switch has no default, so a compiler can warn when RequestEnd gains a value without a
    // name here.
    switch (end) {
    case RequestEnd::Done: return QStringLiteral("done");
    case RequestEnd::Failed: return QStringLiteral("failed");
    case RequestEnd::Refused: return QStringLiteral("refused");
    case RequestEnd::Lost: return QStringLiteral("lost");
    case RequestEnd::NotSent: return QStringLiteral("notSent");
    case RequestEnd::Closing: return QStringLiteral("closing");
    case RequestEnd::Dropped: return QStringLiteral("dropped");
    }
    return QString();
}

} // namespace

// Makes the list usable as a table column. The macro specialises a Qt template, so it has to stand
// outside the unnamed namespace that holds Step.
Q_DECLARE_METATYPE(QList<Step>)

class TestRequestLedger : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void anEndFunctionMayMakeANewRequest();
};

void TestRequestLedger::sequences_data()
{
    // "heard" lists the expected end texts in order, and "waiting" is the number of requests still
    // in the ledger after the last step.
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<int>("waiting");

    // The numbers in the expected texts are the values of the access constants: 11 is
    // ACCESS_READ_P4_ITEM and 13 is ACCESS_WRITE_P4_PAGE.
    QTest::newRow("two requests, ended in order")
        << QList<Step>{send(ACCESS_READ_P4_ITEM), send(ACCESS_WRITE_P4_PAGE), workerEnd(ACCESS_READ_P4_ITEM, false),
                       workerEnd(ACCESS_WRITE_P4_PAGE, true)}
        << QStringList{"11:failed", "13:done"} << 0;
    // refuse() ends nothing by itself; it marks the request, and the worker's failure afterwards
    // is reported as "refused" in place of "failed".
    QTest::newRow("a refusal before anything was sent")
        << QList<Step>{send(ACCESS_WRITE_LORAWAN), refuse(), workerEnd(ACCESS_WRITE_LORAWAN, false)}
        << QStringList{"14:refused"} << 0;
    // The mark changes the meaning of a failure only: a good end from the worker outweighs it.
    QTest::newRow("a refused request that still ends well is done")
        << QList<Step>{send(ACCESS_READ_STATUS), refuse(), workerEnd(ACCESS_READ_STATUS, true)}
        << QStringList{"0:done"} << 0;
    // Both requests are waiting when the refusal comes, and the mark goes to the oldest, which is
    // the one the worker is running. The second then fails as an ordinary failure.
    QTest::newRow("the refusal is the running request's, not the next one's")
        << QList<Step>{send(ACCESS_WRITE_SENSOR_SETTINGS), send(ACCESS_WRITE_LORAWAN), refuse(),
                       workerEnd(ACCESS_WRITE_SENSOR_SETTINGS, false), workerEnd(ACCESS_WRITE_LORAWAN, false)}
        << QStringList{"28:refused", "14:failed"} << 0;
    // The mark of a report does not change the end itself: the first is still "failed", and the
    // test adds ":said" because the entry says it was reported.
    QTest::newRow("a report is the running request's, not the next one's")
        << QList<Step>{send(ACCESS_READ_CHANNELS), send(ACCESS_READ_CHANNEL_VALUE), report(),
                       workerEnd(ACCESS_READ_CHANNELS, false), workerEnd(ACCESS_READ_CHANNEL_VALUE, false)}
        << QStringList{"21:failed:said", "22:failed"} << 0;
    // The unmatched end is discarded and the general read stays at the head of the queue, hence
    // one waiting and nothing heard.
    QTest::newRow("an end of a kind that is not the oldest's changes nothing")
        << QList<Step>{send(ACCESS_READ_GENERAL), workerEnd(ACCESS_NONE, false)} << QStringList() << 1;
    QTest::newRow("an end with nothing sent changes nothing")
        << QList<Step>{workerEnd(ACCESS_READ_STATUS, true)} << QStringList() << 0;
    // Between beginConnection() and connectionHeard() a worker's end is ignored even when its kind
    // fits the oldest request. The first end is therefore not taken as this read's failure, and
    // the second one ends it as done.
    QTest::newRow("an earlier connection's end before the first report of the new one")
        << QList<Step>{begin(), send(ACCESS_READ_STATUS), workerEnd(ACCESS_READ_STATUS, false), heard(),
                       workerEnd(ACCESS_READ_STATUS, true)}
        << QStringList{"0:done"} << 0;
    // takeAll() empties the ledger, so the worker's late end finds nothing to match and no request
    // ends twice.
    QTest::newRow("the connection goes with requests waiting")
        << QList<Step>{send(ACCESS_READ_P4_ITEM), send(ACCESS_READ_P4_ITEM), takeAll(),
                       workerEnd(ACCESS_READ_P4_ITEM, true)}
        << QStringList{"11:taken", "11:taken"} << 0;
    // Beginning a connection removes the old requests without running their end functions, so
    // nothing is heard at all, not even an end marked as lost.
    QTest::newRow("a new connection drops what the last one left")
        << QList<Step>{send(ACCESS_UPGRADE), begin(), heard(), workerEnd(ACCESS_UPGRADE, true)} << QStringList()
        << 0;
    // An operation that ended (an import whose first read failed) leaves its
    // other reads to the worker: their ends, failed or not, are dropped, and
    // the next attempt's requests end as theirs.
    QTest::newRow("an ended operation's requests end dropped, the next one's as they go")
        << QList<Step>{sendOf(1, ACCESS_READ_LORAWAN), sendOf(1, ACCESS_READ_SENSOR_SETTINGS),
                       workerEnd(ACCESS_READ_LORAWAN, false), drop(1), sendOf(2, ACCESS_READ_LORAWAN),
                       workerEnd(ACCESS_READ_SENSOR_SETTINGS, false), workerEnd(ACCESS_READ_LORAWAN, true)}
        << QStringList{"15:failed", "27:dropped", "15:done"} << 0;
    // Requests without an operation carry the number 0, so drop(0) must not be read as dropping
    // them: the status read still ends as done.
    QTest::newRow("another operation's end drops nothing of this one, nor requests of none")
        << QList<Step>{send(ACCESS_READ_STATUS), sendOf(2, ACCESS_WRITE_LORAWAN), drop(1), drop(0),
                       workerEnd(ACCESS_READ_STATUS, true), workerEnd(ACCESS_WRITE_LORAWAN, false)}
        << QStringList{"0:done", "14:failed"} << 0;
}

void TestRequestLedger::sequences()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, heard);
    QFETCH(int, waiting);

    RequestLedger ledger;
    QStringList ends;
    for (const Step &step : steps) {
        switch (step.what) {
        case Step::Begin:
            ledger.beginConnection();
            break;
        case Step::Heard:
            ledger.connectionHeard();
            break;
        case Step::Send: {
            // The kind is copied for the lambda, which runs in a later turn of the loop, when
            // another step is being handled.
            const int kind = step.kind;
            ledger.sent(kind, [&ends, kind](RequestEnd end) { ends << QStringLiteral("%1:%2").arg(kind).arg(endName(end)); },
                        nullptr, step.operation);
            break;
        }
        case Step::Drop:
            ledger.dropOperation(step.operation);
            // After a drop the operation no longer counts as held, although its requests keep
            // their place until the worker ends them. Operation 0 is exempt because it names no
            // operation.
            QVERIFY(!ledger.holdsOperation(step.operation) || step.operation == 0);
            break;
        case Step::Refuse:
            ledger.refuseRunning();
            break;
        case Step::Report:
            ledger.reportRunning();
            break;
        case Step::WorkerEnd: {
            RequestLedger::Entry entry;
            RequestEnd how = RequestEnd::Done;
            // end() returns false when the end is ignored, and entry and how are used only when it
            // returns true.
            if (ledger.end(step.kind, step.ok, &entry, &how)) {
                QCOMPARE(entry.kind, step.kind);
                // This call appends the text for the end, so it must come before the ":said" that
                // is added to the last text.
                entry.ended(how);
                // A report told the user how it went: the window adds no word.
                if (entry.reported)
                    ends.last() += QStringLiteral(":said");
            }
            break;
        }
        case Step::TakeAll:
            // takeAll() hands the entries over without running their end functions, so the test
            // writes the "taken" texts itself.
            for (const RequestLedger::Entry &entry : ledger.takeAll())
                ends << QStringLiteral("%1:taken").arg(entry.kind);
            break;
        }
    }
    QCOMPARE(ends, heard);
    QCOMPARE(ledger.size(), waiting);
    // idle() must agree with the count, so both are checked after each sequence.
    QCOMPARE(ledger.idle(), waiting == 0);
}

void TestRequestLedger::anEndFunctionMayMakeANewRequest()
{
    // An import sends its next part from the end of the one before: the
    // ledger is consistent while the end function runs.
    RequestLedger ledger;
    QStringList ends;
    // The inner request is added while the outer one's end function is still running, which works
    // because end() has already moved the outer entry out of the ledger.
    ledger.sent(ACCESS_WRITE_P4_PAGE, [&](RequestEnd) {
        ends << "first";
        ledger.sent(ACCESS_WRITE_LORAWAN, [&](RequestEnd end) { ends << "second " + endName(end); });
    });
    RequestLedger::Entry entry;
    // Starts as Failed, so that the "done" expected at the end can only have been set by end().
    RequestEnd how = RequestEnd::Failed;
    QVERIFY(ledger.end(ACCESS_WRITE_P4_PAGE, true, &entry, &how));
    // The function runs from the caller's own copy of the entry, so the ledger may take new
    // requests meanwhile.
    entry.ended(how);
    // The new request must be in the ledger and the finished one gone; otherwise the worker's next
    // end would be matched against the wrong entry.
    QVERIFY(ledger.holds(ACCESS_WRITE_LORAWAN));
    QVERIFY(!ledger.holds(ACCESS_WRITE_P4_PAGE));
    QVERIFY(ledger.end(ACCESS_WRITE_LORAWAN, true, &entry, &how));
    entry.ended(how);
    QCOMPARE(ends, (QStringList{"first", "second done"}));
    QVERIFY(ledger.idle());
}

// Creates a core application without a GUI, so the test runs where there is no display.
QTEST_GUILESS_MAIN(TestRequestLedger)
#include "tst_requestledger.moc"

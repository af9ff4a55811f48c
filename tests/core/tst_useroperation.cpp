// A user's operation and the desk that holds them, without a window: which
// operation a request belongs to, when an operation ends and what ends with
// it, what the footer says of the outcomes, and what a close says while it
// waits for a write and once it stopped one.

#include "core/operationdesk.h"
#include "core/useroperation.h"

#include <QtTest>

namespace {

// What a step of a session does to the desk.
struct Step {
    // The Send kinds differ only in the flags given to requestSent(): SendWrite sets the first,
    // SendOwn the second, SendRead neither. EndDone and EndFailed need a valid index in "of";
    // EndTask ignores it.
    enum Kind { Task, Read, ProgramRead, SendRead, SendWrite, SendOwn, EndDone, EndFailed, EndTask } kind;
    // The operation a request's end belongs to: the id handed out by the
    // step of that index (SendRead/SendWrite/SendOwn, Task, Read).
    int of = -1;
};

} // namespace

// QtTest carries the column of steps through its data table as a meta type. The macro specializes
// a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class TestUserOperation : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each private slot as a test and calls the slot of the same name with _data first
    // to fill its rows. The two names must stay paired.
    void operationsOfASession_data();
    void operationsOfASession();
    void endedOperationLastsForItsRequests();
    void footer_data();
    void footer();
    void note();
    void closeWords_data();
    void closeWords();
    void closeWordsDuringTheCheck_data();
    void closeWordsDuringTheCheck();
};

// The second number of an End step is the index of an earlier step, counted from 0, not an
// operation id. The ids column needs one entry for each step, with 0 for the steps that end
// something.
void TestUserOperation::operationsOfASession_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // The ids the steps got (0: none), as the desk handed them out.
    QTest::addColumn<QList<int>>("ids");
    // How each operation ended, in the order they ended: "id:outcome".
    QTest::addColumn<QStringList>("ends");
    // The id of the operation still current after the last step, 0 when there is none.
    QTest::addColumn<int>("current");

    using S = Step;
    // Both requests get id 1. The first EndDone leaves the other request out, so the read goes on;
    // the second one ends it, which gives a single "1:done".
    QTest::newRow("a read ends with its last request")
        << QList<Step>{{S::Read}, {S::SendRead}, {S::SendRead}, {S::EndDone, 1}, {S::EndDone, 2}}
        << QList<int>{1, 1, 1, 0, 0} << QStringList{"1:done"} << 0;
    // The request of step 2 is never ended here, yet the read is over and nothing is current: a
    // failure does not wait for the other requests.
    QTest::newRow("a read ends at its first failure, the rest with it")
        << QList<Step>{{S::Read}, {S::SendRead}, {S::SendRead}, {S::EndFailed, 1}}
        << QList<int>{1, 1, 1, 0} << QStringList{"1:failed"} << 0;
    // The program's read gets id 1 instead of a new one, so the request of step 3 keeps operation
    // 1 open after the request of step 1 has ended.
    QTest::newRow("a read sent on by a record belongs to the read")
        << QList<Step>{{S::Read}, {S::SendRead}, {S::ProgramRead}, {S::SendRead}, {S::EndDone, 1}, {S::EndDone, 3}}
        << QList<int>{1, 1, 1, 1, 0, 0} << QStringList{"1:done"} << 0;
    // No request ends in this row. Beginning the second read is enough to cancel operation 1 while
    // its request is still out, and the new read gets id 2.
    QTest::newRow("a user's read ends the read before it")
        << QList<Step>{{S::Read}, {S::SendRead}, {S::Read}, {S::SendRead}}
        << QList<int>{1, 1, 2, 2} << QStringList{"1:cancelled"} << 2;
    // The read gets the task's id, and the end of its only request does not end the task: no end
    // is reported and 1 stays current.
    QTest::newRow("a read begun during a task belongs to the task")
        << QList<Step>{{S::Task}, {S::Read}, {S::SendRead}, {S::EndDone, 2}}
        << QList<int>{1, 1, 1, 0} << QStringList() << 1;
    // The failed write leaves the task open, so the next write still gets id 1. The outcome is the
    // one given to end(), here done, although a request of the task failed.
    QTest::newRow("a task ends only when its page says so")
        << QList<Step>{{S::Task}, {S::SendWrite}, {S::EndFailed, 1}, {S::SendWrite}, {S::EndDone, 3}, {S::EndTask, 0}}
        << QList<int>{1, 1, 0, 1, 0, 0} << QStringList{"1:done"} << 0;
    QTest::newRow("a newer task ends the one under way")
        << QList<Step>{{S::Task}, {S::SendWrite}, {S::Task}}
        << QList<int>{1, 1, 2} << QStringList{"1:cancelled"} << 2;
    // No begin call comes before the write: requestSent() itself opens the operation and hands out
    // its id.
    QTest::newRow("a write of no task is an operation of its own, ended with it")
        << QList<Step>{{S::SendWrite}, {S::EndDone, 0}} << QList<int>{1, 0} << QStringList{"1:done"} << 0;
    // The write gets id 2 while read 1 is under way, so the read's failure leaves it alone. Each
    // ends with its own request, in the order the requests end.
    QTest::newRow("a write during a read is no part of it")
        << QList<Step>{{S::Read}, {S::SendRead}, {S::SendWrite}, {S::EndFailed, 1}, {S::EndDone, 2}}
        << QList<int>{1, 1, 2, 0, 0} << QStringList{"1:failed", "2:done"} << 0;
    QTest::newRow("the program's own requests belong to no operation")
        << QList<Step>{{S::Task}, {S::SendOwn}, {S::SendOwn}} << QList<int>{1, 0, 0} << QStringList() << 1;
    // Unlike the row where a read is already under way, there is nothing to join here, so the
    // program's read gets a new id.
    QTest::newRow("a read the program begins with no read under way is one of its own")
        << QList<Step>{{S::ProgramRead}, {S::SendRead}, {S::EndDone, 1}} << QList<int>{1, 1, 0}
        << QStringList{"1:done"} << 0;
}

void TestUserOperation::operationsOfASession()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, ends);
    QFETCH(int, current);
    // Indexed by the numeric value of outcome(), so the words must stand in the order of the
    // outcome enum; a value added in its middle would shift the names.
    static const char *const outcomes[] = {"running", "done", "failed", "cancelled", "closed"};
    OperationDesk desk;
    QStringList ended;
    // Set before the first step, so that ends caused by a begin call, such as a cancelled read,
    // are recorded as well as those caused by a request.
    desk.setEndFunction([&](UserOperation &op) {
        ended << QStringLiteral("%1:%2").arg(op.id()).arg(QLatin1String(outcomes[op.outcome()]));
    });
    QList<int> got;
    for (const Step &s : steps) {
        // Turns a step index into the id that step got: with {S::EndDone, 1} in the first row,
        // got[1] is 1. Steps without an index get 0 and don't use it.
        const int of = s.of >= 0 ? got.value(s.of) : 0;
        switch (s.kind) {
        case Step::Task:
            got << desk.beginTask().id();
            break;
        case Step::Read:
            got << desk.beginRead(QString(), false).id();
            break;
        case Step::ProgramRead:
            got << desk.beginRead(QString(), true).id();
            break;
        case Step::SendRead:
            got << desk.requestSent(false, false);
            break;
        case Step::SendWrite:
            got << desk.requestSent(true, false, QStringLiteral("the LoRaWAN settings"));
            break;
        case Step::SendOwn:
            got << desk.requestSent(false, true);
            break;
        case Step::EndDone:
        case Step::EndFailed:
            // Whether the ended request was a write is taken from the step that sent it, so the
            // desk hears the same kind at the end as at the start.
            desk.requestEnded(of, steps.at(s.of).kind == Step::SendWrite,
                              s.kind == Step::EndDone ? RequestEnd::Done : RequestEnd::Failed);
            // Keeps got as long as the steps already run; without this entry the indexes of later
            // End steps would point at the wrong ids.
            got << 0;
            break;
        case Step::EndTask:
            // The id comes from the desk, as at most one operation is current. With none current
            // the call passes 0.
            desk.end(desk.current() ? desk.current()->id() : 0, UserOperation::Done);
            got << 0;
            break;
        }
    }
    QCOMPARE(got, ids);
    QCOMPARE(ended, ends);
    QCOMPARE(desk.current() ? desk.current()->id() : 0, current);
}

// An operation a close stopped counts the setting on the line until its
// request ends; then it goes, and the finish function says what it wrote.
void TestUserOperation::endedOperationLastsForItsRequests()
{
    OperationDesk desk;
    QStringList finished;
    // The end function hears of an operation's end; this one runs only once its last request is
    // gone too, when the count in closedText() can no longer grow.
    desk.setFinishFunction([&](UserOperation &op) { finished << op.closedText(); });
    const int id = desk.beginTask(QStringLiteral("the import")).id();
    // The task is current, so the write joins it and gets its id rather than opening an operation
    // of its own.
    QCOMPARE(desk.requestSent(true, false), id);
    desk.current()->setStep(QStringLiteral("the serial settings"), 2, 3);
    desk.find(id)->settingTaken();
    // The write's request is out, so the operation counts as writing and holds the busy window.
    // Both must stop at the end below, although the request is still unanswered.
    QVERIFY(desk.holdsBusyWindow());
    QCOMPARE(desk.writing().size(), 1);

    // Ending takes the operation off the current place at once, but find() must still reach it by
    // id, as its request has not ended.
    desk.end(id, UserOperation::Closed);
    QVERIFY(!desk.current());
    QVERIFY(desk.writing().isEmpty());
    QVERIFY(!desk.holdsBusyWindow());
    // The setting on the line is answered after the end: it still counts.
    QVERIFY(desk.find(id));
    desk.find(id)->settingTaken();
    // Neither the end nor the late setting finishes the operation; only the end of its request
    // does.
    QVERIFY(finished.isEmpty());
    desk.requestEnded(id, true, RequestEnd::Failed);
    QVERIFY(!desk.find(id));
    QCOMPARE(finished.size(), 1);
    // Two settings: one taken before the close and one answered after it. A count frozen at the
    // end would say 1.
    QVERIFY2(finished.first().contains("the device took 2 settings"), qPrintable(finished.first()));
    // Ends once: a later end changes nothing.
    desk.end(id, UserOperation::Done);
    QCOMPARE(finished.size(), 1);
}

void TestUserOperation::footer_data()
{
    // "source:text", source u(ser), c(ause), p(rogram); "failed" for
    // sayFailed(), "clear" for clearFailure(), "hold" while the end of the
    // request that said the cause runs.
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a success") << QStringList{"u:Success"} << "Success";
    QTest::newRow("a failure after a success") << QStringList{"u:Success", "u:Failed"} << "Failed";
    // Compare the next row: the same two texts without the hold end in "Failed". Only the hold
    // keeps the cause in place.
    QTest::newRow("the cause stays over its request's end") << QStringList{"c:Fail", "hold", "u:Failed"} << "Fail";
    QTest::newRow("a later failure takes the cause's place") << QStringList{"c:Fail", "u:Failed"} << "Failed";
    // sayFailed() gives way to a cause already shown, while "Failed" said by the user's source
    // replaces it.
    QTest::newRow("the cause stays over Failed said once") << QStringList{"c:Fail", "failed"} << "Fail";
    QTest::newRow("a success follows the cause") << QStringList{"c:Fail", "u:Success"} << "Success";
    QTest::newRow("the program's read does not cover a failure") << QStringList{"u:Failed", "p:Success"} << "Failed";
    QTest::newRow("the program's read says its success otherwise") << QStringList{"p:Success"} << "Success";
    QTest::newRow("Failed once over a success") << QStringList{"u:Success", "failed"} << "Failed";
    // clearFailure() empties the footer only when it shows a failure; the next row has it leave a
    // success alone.
    QTest::newRow("a write tried again clears the failure") << QStringList{"u:Failed", "clear"} << "";
    QTest::newRow("a success stays when a failure is cleared") << QStringList{"u:Success", "clear"} << "Success";
    QTest::newRow("an empty text clears") << QStringList{"c:Fail", "u:"} << "";
}

void TestUserOperation::footer()
{
    QFETCH(QStringList, said);
    QFETCH(QString, shown);
    OperationDesk desk;
    QString label;
    // The label changes only when the desk calls this function, so a footer changed without a call
    // would show up as a stale label below.
    desk.setFooterFunction([&](const OperationDesk::Footer &f) { label = f.text; });
    for (const QString &s : said) {
        // The three whole words are tested before the prefix is split off: "clear" would otherwise
        // be read as a cause with the text "ear".
        if (s == QLatin1String("failed")) {
            desk.sayFailed();
        } else if (s == QLatin1String("hold")) {
            desk.holdCause(true);
        } else if (s == QLatin1String("clear")) {
            desk.clearFailure();
        } else {
            // The text starts after the letter and the colon, so "u:" says an empty text. A letter
            // other than c or p counts as the user's.
            const QChar source = s.at(0);
            desk.say(s.mid(2), source == 'c'   ? OperationDesk::Source::Cause
                               : source == 'p' ? OperationDesk::Source::Program
                                               : OperationDesk::Source::User);
        }
    }
    QCOMPARE(label, shown);
    // The text pushed to the label and the one the desk keeps must agree.
    QCOMPARE(desk.footer().text, shown);
    // A new operation has no outcome yet.
    desk.beginTask();
    // This holds in the "hold" row as well, where the hold was never released: a new task empties
    // the footer regardless.
    QCOMPARE(label, QString());
}

void TestUserOperation::note()
{
    // Built without a desk, since notes concern the operation alone. Without a note the text comes
    // back unchanged.
    UserOperation import(1, UserOperation::Task);
    QCOMPARE(import.withNote(QStringLiteral("Read Basic failed.")), QStringLiteral("Read Basic failed."));
    import.setNote(QStringLiteral("Nothing was imported."));
    QVERIFY(!import.noteTellsWrites());
    QCOMPARE(import.withNote(QStringLiteral("Read Basic failed.")),
             QStringLiteral("Read Basic failed. Nothing was imported."));
    // With no text before it the note stands alone, without a leading space.
    QCOMPARE(import.withNote(QString()), QStringLiteral("Nothing was imported."));
    import.setNote(QStringLiteral("Nothing was written."), QStringLiteral("The parts before it were written."));
    QVERIFY(import.noteTellsWrites());
    // The second argument says whether something was written and picks between the two notes: true
    // takes the second text, false the first.
    QCOMPARE(import.withNote(QStringLiteral("Set A failed."), true),
             QStringLiteral("Set A failed. The parts before it were written."));
    QCOMPARE(import.withNote(QStringLiteral("Set A failed."), false), QStringLiteral("Set A failed. Nothing was written."));
    import.setNote(QString());
    QVERIFY(!import.hasNote());
}

void TestUserOperation::closeWords_data()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<int>("stepAt");       // the part (of 3) the close met; 0: a save
    QTest::addColumn<int>("takenBefore");  // settings taken before that part
    QTest::addColumn<int>("takenIn");      // ... and of it
    QTest::addColumn<bool>("lastDone");    // the last write ended well
    QTest::addColumn<bool>("unanswered");
    // Both texts are parts looked for with contains(), so a row may give only the words that
    // matter to it.
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("closed");

    // The last write did not end well, so the text speaks of settings not sent. A save has no
    // step, so no "(n of 3)" appears.
    QTest::newRow("a save cut after 3 settings")
        << false << 0 << 0 << 3 << false << false
        << "Writing the LoRaWAN settings: the device has taken 3 settings so far."
        << "The window was closed during the write of the LoRaWAN settings: the device took 3 settings of it; the "
           "settings after them were not sent.";
    QTest::newRow("a save that ended whole") << false << 0 << 0 << 1 << true << false
                                             << "the device has taken 1 setting so far."
                                             << "the device took 1 setting, the whole write, before the program closed.";
    // 5 settings before the step and 2 in it make the 7 of the total, while the closing text also
    // names the 2 on their own. One part is left after 2 of 3, hence "the part after it".
    QTest::newRow("an import in its second part")
        << true << 2 << 5 << 2 << false << false
        << "Writing the serial settings (2 of 3) of the import: the device has taken 7 settings so far."
        << "The window was closed during the import, at the serial settings (2 of 3): the device took 7 settings of "
           "it (the parts before it were written whole, and 2 settings of the serial settings); the part after it "
           "was not sent.";
    QTest::newRow("an import whose last setting went unanswered")
        << true << 1 << 0 << 1 << false << true << "(1 of 3)"
        << "it may hold that value too.";
    QTest::newRow("an import whose last part ended whole")
        << true << 3 << 6 << 2 << true << false << "(3 of 3)" << "the whole write";
}

void TestUserOperation::closeWords()
{
    QFETCH(bool, import);
    QFETCH(int, stepAt);
    QFETCH(int, takenBefore);
    QFETCH(int, takenIn);
    QFETCH(bool, lastDone);
    QFETCH(bool, unanswered);
    QFETCH(QString, waiting);
    QFETCH(QString, closed);
    UserOperation op(1, import ? UserOperation::Task : UserOperation::Write,
                     import ? QStringLiteral("the import") : QStringLiteral("the LoRaWAN settings"));
    // These are counted before setStep(), which marks where the current part begins. Taken after
    // it, they would count as settings of that part.
    for (int i = 0; i < takenBefore; ++i)
        op.settingTaken();
    if (stepAt > 0)
        op.setStep(QStringLiteral("the serial settings"), stepAt, 3);
    op.requestSent(true);
    for (int i = 0; i < takenIn; ++i)
        op.settingTaken();
    QVERIFY2(op.closeWaitText().startsWith("The program closes once the device has taken what is being written to it."),
             qPrintable(op.closeWaitText()));
    QVERIFY2(op.closeWaitText().contains(waiting), qPrintable(op.closeWaitText()));
    // end() returns true here because the operation was still running. The request is still out,
    // as in a real close.
    QVERIFY(op.end(UserOperation::Closed));
    QVERIFY2(op.stoppingText().startsWith("Stopping "), qPrintable(op.stoppingText()));
    // Told between the end and the request's end, so that closedText() can add that the device may
    // hold that value too.
    if (unanswered)
        op.lastSettingUnanswered();
    // How the last request ended decides the closing words: Done gives "the whole write", Failed
    // gives the settings that were not sent.
    op.requestEnded(true, lastDone ? RequestEnd::Done : RequestEnd::Failed);
    QVERIFY2(op.closedText().contains(closed), qPrintable(op.closedText()));
}

void TestUserOperation::closeWordsDuringTheCheck_data()
{
    QTest::addColumn<bool>("sensor");      // over the NFC reader
    QTest::addColumn<bool>("import");
    QTest::addColumn<bool>("partBefore");  // a part of it was written before the one checked
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("closed");   // the close's box once a second close stopped the check

    QTest::newRow("a sensor's Write")
        << true << false << false
        << "The program is reading the sensor to check it before writing: the write of the device settings waits "
           "for the check. Nothing has been written to the sensor yet. The program closes once the check has ended"
        << "The window was closed while the program read the sensor to check it before the write of the device "
           "settings: nothing was written to it.";
    QTest::newRow("a cabled save")
        << false << false << false
        << "The program is reading the device to check it before writing: the write of the device settings waits "
           "for the check. Nothing has been written to the device yet."
        << "nothing was written to it.";
    // A part was written before this one, so the text must not say that nothing was written at
    // all, only that nothing of this part was.
    QTest::newRow("an import's second part")
        << false << true << true
        << "The program is reading the device to check it before writing: the serial settings (2 of 3) of the "
           "import waits for the check. What came before it was written; nothing of this part has been written yet."
        << "The window was closed during the import, at the serial settings (2 of 3)";
}

// While a write checks the device before it writes, a close's words say the
// check, not a write: nothing of it has been written yet. A close that
// stopped it there says that nothing was written; once the check passed,
// the words are the write's again.
void TestUserOperation::closeWordsDuringTheCheck()
{
    QFETCH(bool, sensor);
    QFETCH(bool, import);
    QFETCH(bool, partBefore);
    QFETCH(QString, waiting);
    QFETCH(QString, closed);
    UserOperation op(1, import ? UserOperation::Task : UserOperation::Write,
                     import ? QStringLiteral("the import") : QStringLiteral("the device settings"));
    // The only thing that tells the operation it is about a sensor: with settings not counted, the
    // words say "sensor" instead of "device".
    op.setCountsSettings(!sensor);
    // Writes the first part whole, from its request to a good end, so that the check below meets
    // the second part with something already written.
    if (partBefore) {
        op.setStep(QStringLiteral("the general settings"), 1, 3);
        op.requestSent(true);
        op.settingTaken();
        op.requestEnded(true, RequestEnd::Done);
    }
    if (import)
        op.setStep(QStringLiteral("the serial settings"), 2, 3);
    // The write's request is already out while its check runs, so the checking flag, not the
    // request, must decide which words are used.
    op.requestSent(true);
    op.setChecking(true);
    QVERIFY2(op.closeWaitText().startsWith(waiting), qPrintable(op.closeWaitText()));
    // The comparison minds case: "before writing" in the check's own words does not count as
    // "Writing".
    QVERIFY2(!op.closeWaitText().contains("Writing"), qPrintable(op.closeWaitText()));
    QVERIFY2(op.closeWaitText().contains("at once if it fails, which writes nothing"), qPrintable(op.closeWaitText()));

    // The check passed: the write's own words.
    op.setChecking(false);
    QVERIFY2(op.closeWaitText().contains("Writing"), qPrintable(op.closeWaitText()));
    // Back into the check, so that the close below stops the operation there and not in its write.
    op.setChecking(true);

    QVERIFY(op.end(UserOperation::Closed));
    QVERIFY2(op.stoppingText().contains("in its check before writing: nothing more is written"),
             qPrintable(op.stoppingText()));
    // The stop ended the check's read: the request ended with nothing of it sent.
    op.requestEnded(true, RequestEnd::Failed);
    // The end of the request clears checking(), but endedInCheck() must keep the fact, as the
    // closing text is asked for only afterwards.
    QVERIFY(op.endedInCheck());
    QVERIFY(!op.checking());
    QVERIFY2(op.closedText().contains(closed), qPrintable(op.closedText()));
}

// Runs the tests without an application object, as nothing here needs a window or an event loop.
// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestUserOperation)
#include "tst_useroperation.moc"

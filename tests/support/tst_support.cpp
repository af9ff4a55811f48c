// The shared test rig's own promises: the answerers answer what opens, the
// file chooser seam hands out the test's paths, the timing scope restores
// the policy, and the window fixture's idle wait waits for the worker.

#include "animationclock.h"
#include "answerers.h"
#include "devicelog.h"
#include "fileanswerer.h"
#include "scopedtiming.h"
#include "windowfixture.h"

#include "dialogs/message.h"
#include "dialogs/passwordverify.h"
#include "worker/dvpthread.h"

#include <QTest>

// Checks the helpers the other window tests lean on, each through what it hands back and what it
// recorded. Guards such as the timing scope and the file answerer live in an inner block, so that
// the state they replaced can be compared once they are gone. The dialog tests queue an answer,
// run the dialog's own exec() and then compare its result with the answerer's list. The last test
// drives a whole window against a simulated device and reads the request spy beside the device's
// log.
class TestRigSupport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot of this name after each test function and each data row, a failed one
    // included; it is not run as a test.
    void cleanup();
    void timingScopeRestores();
    void fileAnswererStandsInForTheDialogs();
    void boxAnswererTakesItsAnswersInOrder();
    void passwordAnswerer_data();
    void passwordAnswerer();
    void refusedEntryIsAnsweredAgain();
    void idleWaitCoversTheRequestAndItsReports();
};

void TestRigSupport::timingScopeRestores()
{
    // Read before the scope exists, because these two values are what its end must bring back.
    const int defaultReply = Timing::ms(Timing::LinkReplyWait);
    const int defaultReset = Timing::ms(Timing::ResetPause);
    {
        ScopedTiming timing;
        QCOMPARE(Timing::ms(Timing::LinkReplyWait), 1500);
        QVERIFY(Timing::ms(Timing::ResetPause) < defaultReset);
        // A value set by hand inside the scope has to be undone as well: ResetPause goes from its
        // default to the shrunk value, then to 7, and back to the default below.
        timing.set(Timing::ResetPause, 7);
        QCOMPARE(Timing::ms(Timing::ResetPause), 7);
    }
    QCOMPARE(Timing::ms(Timing::LinkReplyWait), defaultReply);
    QCOMPARE(Timing::ms(Timing::ResetPause), defaultReset);
}

void TestRigSupport::fileAnswererStandsInForTheDialogs()
{
    FileChooser *dialogs = &FileChooser::current();
    // An answerer left installed by earlier code would make the comparison at the end pass without
    // proving anything.
    QVERIFY(!dynamic_cast<FileAnswerer *>(dialogs));
    {
        FileAnswerer files;
        QCOMPARE(&FileChooser::current(), static_cast<FileChooser *>(&files));
        // One queue serves the different kinds of dialog in the order they are asked: the open
        // call takes a.bin, the save call out.csv, and the folder call finds nothing.
        files.next << "/tmp/a.bin" << "/tmp/out.csv";
        QCOMPARE(FileChooser::current().openFileName(nullptr, "Open", "/tmp", "Bin (*.bin)"), QString("/tmp/a.bin"));
        QCOMPARE(FileChooser::current().saveFileName(nullptr, "Save", "/tmp/x.csv", "CSV (*.csv)"),
                 QString("/tmp/out.csv"));
        // Nothing queued: cancelled.
        QCOMPARE(FileChooser::current().existingDirectory(nullptr, "Folder", "/home"), QString());
        // The cancelled call is recorded too, so three entries stand against two queued paths.
        QCOMPARE(files.asked.size(), 3);
        QCOMPARE(files.asked.at(0).kind, FileAnswerer::Open);
        QCOMPARE(files.asked.at(0).filter, QString("Bin (*.bin)"));
        QCOMPARE(files.asked.at(1).kind, FileAnswerer::Save);
        QCOMPARE(files.asked.at(1).start, QString("/tmp/x.csv"));
        QCOMPARE(files.asked.at(2).kind, FileAnswerer::Directory);
        QCOMPARE(files.asked.at(2).caption, QString("Folder"));
    }
    QCOMPARE(&FileChooser::current(), dialogs);
}

void TestRigSupport::boxAnswererTakesItsAnswersInOrder()
{
    BoxAnswerer boxes;
    // Only the first box has a queued answer. Cancel gives 0; the second box finds the queue empty
    // and is answered with OK, which gives 1.
    boxes.next = {BoxAnswerer::PressCancel};
    QList<int> results;
    for (const char *text : {"first", "second"}) {
        auto *box = new Message(nullptr, "Attention", text, MESSAGE_NOTICE, MESSAGE_BUTTONS_OK_CANCEL);
        results.append(box->exec());
    }
    // A box with only an OK button must be closed with an empty queue as well, or exec() would not
    // return.
    auto *notice = new Message(nullptr, "Attention", "third", MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
    notice->exec();
    QCOMPARE(results, (QList<int>{0, 1}));
    QCOMPARE(boxes.seen, (QStringList{"Attention: first", "Attention: second", "Attention: third"}));
}

void TestRigSupport::cleanup()
{
    // The password field's clear-button fade ends with the test.
    AnimationClock::endAll();
}

void TestRigSupport::passwordAnswerer_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("password");
    QTest::newRow("enter") << int(PasswordAnswerer::Enter) << int(QDialog::Accepted) << "654321";
    // Both ways of closing must leave the password that was set before, although the step carries
    // 654321 in every row.
    QTest::newRow("close button") << int(PasswordAnswerer::PressClose) << int(QDialog::Rejected) << "123456";
    QTest::newRow("window closed") << int(PasswordAnswerer::CloseWindow) << int(QDialog::Rejected) << "123456";
}

void TestRigSupport::passwordAnswerer()
{
    QFETCH(int, action);
    QFETCH(int, result);
    QFETCH(QString, password);
    PasswordAnswerer answerer;
    answerer.steps.append({PasswordAnswerer::Action(action), QStringLiteral("654321")});
    PasswordVerify dialog;
    dialog.setPassword("123456");
    dialog.setOperation("reset_btn");
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(dialog.password, password);
    QCOMPARE(answerer.asked.size(), 1);
    QCOMPARE(answerer.asked.at(0).operation, QString("reset_btn"));
    // The field is noted before the answer goes in: it holds the 123456 set above, not the 654321
    // of the step.
    QCOMPARE(answerer.asked.at(0).field, QString("123456"));
    QVERIFY(!answerer.asked.at(0).wrongPassword);
}

void TestRigSupport::refusedEntryIsAnsweredAgain()
{
    // Five characters are refused and leave the dialog open; the next step
    // answers it, and with none left it is closed rather than left hanging.
    PasswordAnswerer answerer;
    answerer.enter("12345");
    PasswordVerify dialog;
    // Puts the dialog in its wrong-password state before it opens, which the first entry's
    // wrongPassword must show.
    dialog.shake();
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // One exec() gives two entries, since the refused dialog stays open and is answered a second
    // time.
    QCOMPARE(answerer.asked.size(), 2);
    QVERIFY(answerer.asked.at(0).wrongPassword);
    QCOMPARE(answerer.asked.at(0).answer, PasswordAnswerer::Enter);
    QCOMPARE(answerer.asked.at(1).answer, PasswordAnswerer::PressClose);
}

void TestRigSupport::idleWaitCoversTheRequestAndItsReports()
{
    WindowFixture f;
    CabledDevice *rk = f.connectCabled("RK4442");
    QVERIFY(rk);
    // The connection's own status read has run to its end.
    QCOMPARE(requestHeads(rk).count("in 04 72"), 1);
    QCOMPARE(f.requests.kinds(), (QList<int>{ACCESS_SYNC_TIME, ACCESS_READ_STATUS}));

    // A slow reply: the wait lasts until the request is over.
    QVERIFY(rk->addFault("slow=150@get:0x72*1"));
    emit f.window->accessDevice(ACCESS_READ_STATUS, QVariantList());
    // Nothing else waits between the request and the count below, so a wait that returned early
    // would still find one status read instead of two.
    QVERIFY(f.waitIdle());
    QCOMPARE(requestHeads(rk).count("in 04 72"), 2);

    // The marker reaches a cabled device as its login alone.
    rk->clearLog();
    QVERIFY(f.sendMarker());
    // The spy is not cleared, so it holds the whole run: two requests from connecting, the one
    // emitted above and the marker. The device's log was cleared and shows the marker's part
    // alone.
    QCOMPARE(f.requests.kinds(), (QList<int>{ACCESS_SYNC_TIME, ACCESS_READ_STATUS, ACCESS_READ_STATUS, ACCESS_NONE}));
    QCOMPARE(requestHeads(rk), QStringList{"in 01"});
    QVERIFY(f.boxes.seen.isEmpty());
}

// Makes main() with an application object, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRigSupport)
#include "tst_support.moc"

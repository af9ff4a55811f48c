// The Application page through the real window, offscreen, against a
// simulated SMS controller: the read, the record in the widgets, the frames
// and geometry of each mode, the seven checks at their boundaries, the
// request map and a refused setting reported by name.

#include "tests/support/shownforms.h"
#include "tests/support/windowfixture.h"
#include "worker/dvpthread.h"
#include "worker/records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>


namespace {

// A field counts as marked when its whole style sheet equals this string, so any change of spacing
// or order in the style the page sets makes the comparison fail.
const char kError[] = "border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";

} // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around every one and around
// every data row, so no test sees another's window or device. A test calls openPage() first,
// changes the widgets through the small helpers, calls save(), then looks in three places: the
// message boxes seen, the requests queued for the worker, and the simulated device itself. The
// helpers are not slots, otherwise Qt Test would run them as tests.
class TestApplicationPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordFieldsAppear();
    void modeFramesAndGeometry();
    // Qt Test pairs the two by name: the slot ending in _data fills the table, and the test then
    // runs once for each of its rows.
    void checksAtTheirBoundaries_data();
    void checksAtTheirBoundaries();
    void requestMap();
    void saveWithoutEditsWritesBackWhatWasRead();
    void refusedSettingIsReportedByName();
    void unlistedContentFormatIsKept();
    void offeredOnlyWhatTheWriteSends_data();
    void offeredOnlyWhatTheWriteSends();

private:
    // capabilities: the part number's group that says what the device
    // reports by ("C000" SMS and USSD); empty keeps the model's.
    bool openPage(const QString &model = QStringLiteral("RK4742"), const QByteArray &capabilities = QByteArray());
    QLineEdit *edit(const char *name) { return f->child<QLineEdit>(name); }
    QCheckBox *box(const char *name) { return f->child<QCheckBox>(name); }
    // isVisibleTo() asks whether the widget would show if the window did, so a hidden frame also
    // hides the fields inside it, whatever the state of the window on screen.
    bool shown(const char *name) { return f->child<QWidget>(name)->isVisibleTo(f->window); }
    void setChecked(const char *name, bool on);
    void selectMode(int data);
    void save();

    // Owned here: made in init() and deleted in cleanup().
    WindowFixture *f = nullptr;
    // Set by openPage(), null when connecting failed. The tests never delete it, and a second
    // openPage() points it at the newly connected device.
    CabledDevice *device = nullptr;
    // What the worker reported during the last openPage(). Later reads do not update it; tests
    // that read again take the record from their own spy.
    GET_APPLICATION_INFO record;
};

void TestApplicationPage::init()
{
    // The record travels as a signal argument and is taken out of a QVariant by the spy, which
    // needs the type registered before the first connection is made.
    qRegisterMetaType<GET_APPLICATION_INFO>();
    f = new WindowFixture;
}

void TestApplicationPage::cleanup()
{
    delete f;
    f = nullptr;
}

// Connects a device, opens the page and returns true only if exactly one read request went out,
// exactly one record came back and the page is the one showing. Callers wrap it in QVERIFY, since
// the helper does not say which step failed.
bool TestApplicationPage::openPage(const QString &model, const QByteArray &capabilities)
{
    if (capabilities.isEmpty()) {
        device = f->connectCabled(model);
    } else {
        // The identity must be in place before the connection, so this branch builds the device by
        // hand instead of letting the fixture do both at once. With capabilities "0400" the part
        // number becomes "EU868-0400-0000".
        device = f->sim->addCabledDevice(model);
        if (!device)
            return false;
        SimIdentity id = device->identity();
        id.partNumber = "EU868-" + capabilities + "-0000";
        device->setIdentity(id);
        device->setPassword("123456");
        if (!f->connectCabled(device, QStringLiteral("123456")))
            device = nullptr;
    }
    if (!device)
        return false;
    // A regular report of 30 minutes (the edit takes four digits).
    device->setParam(0x17, QByteArray::fromHex("1e000000"));
    // The spy and the empty request list come before the click, so that they hold this read and
    // nothing that connecting caused.
    QSignalSpy records(f->worker(), &dvpThread::getApplicationStatus);
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("application_btn"), Qt::LeftButton);
    // The click queues the request at once, so it can be checked before the worker has answered:
    // one read, with no arguments.
    if (f->requests.kinds() != QList<int>{ACCESS_READ_APPLICATION} || !f->requests.requests.at(0).list.isEmpty())
        return false;
    if (!f->waitIdle() || records.size() != 1)
        return false;
    record = records.at(0).at(0).value<GET_APPLICATION_INFO>();
    // Connecting and reading leave no trace in the logs, so the tests can compare whole request
    // lists against their own saves.
    f->requests.clear();
    device->clearLog();
    return f->child<QStackedWidget>("stackedWidget")->currentIndex() == 8;
}

// Clicks instead of setting the state, so the page's handlers run as they do for a user. The click
// happens only when the state differs, since a click toggles. It also works on a hidden box, but
// does nothing on a disabled one.
void TestApplicationPage::setChecked(const char *name, bool on)
{
    if (box(name)->isChecked() != on)
        box(name)->click();
}

// Finds the item by its data, not its position, because the two need not agree. A mode the list
// lacks gives -1, which leaves the combo without a selection.
void TestApplicationPage::selectMode(int data)
{
    auto *combo = f->child<QComboBox>("applicationMode_cbx");
    combo->setCurrentIndex(combo->findData(data));
}

// Returns once the worker is idle, so a write has finished by then. A failed QVERIFY leaves only
// this function: the test is marked as failed, but the caller carries on.
void TestApplicationPage::save()
{
    QTest::mouseClick(f->child<QPushButton>("applicationSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
}

// Compares each widget with the record from the same read, not with fixed values, so the
// simulator's defaults may change freely. The regular report is the exception, since openPage()
// sets it to a known 30.
void TestApplicationPage::recordFieldsAppear()
{
    QVERIFY(openPage());
    QCOMPARE(f->child<QComboBox>("applicationMode_cbx")->currentData().toInt(), record.applicationMode);
    QCOMPARE(edit("ussdPrefix_lineedit")->text(), record.ussdPrefix);
    QCOMPARE(box("controllBySms_cb")->isChecked(), record.ControlledBySMS);
    QCOMPARE(edit("controlCenterNum1")->text(), record.ControlCenterNum1);
    QCOMPARE(edit("controlCenterNum2")->text(), record.ControlCenterNum2);
    QCOMPARE(box("replyControlSucc_cb")->isChecked(), record.replyControlSucc);
    QCOMPARE(box("replyControlFail_cb")->isChecked(), record.replyControlFail);
    QCOMPARE(record.regularlyReportTime, QString("30"));
    QCOMPARE(edit("regularlyReport_lineedit")->text(), record.regularlyReportTime);
    // The record has no flag for the regular report: an interval of "0" means off, and the box
    // follows from that.
    QCOMPARE(box("regularlyReport_cb")->isChecked(), record.regularlyReportTime != "0");
    QCOMPARE(box("anyChangeReport_cb")->isChecked(), record.anyChangeReport);
    QCOMPARE(box("ReportBySMS_cb")->isChecked(), record.reportBySMS);
    QCOMPARE(f->child<QComboBox>("contentFormat_cbx")->currentData().toInt(), record.contentFormat);
    QCOMPARE(edit("keepAliveInterval_lineedit")->text(), QString::number(record.keepAliveInterval));
    const QString numbers[] = {record.reportNum1, record.reportNum2, record.reportNum3,
                               record.reportNum4, record.reportNum5, record.reportNum6};
    // The fields are numbered from 1 and the array from 0, so numbers[0] belongs to reportNumber1.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(edit(qPrintable(QString("reportNumber%1").arg(i + 1)))->text(), numbers[i]);
}

void TestApplicationPage::modeFramesAndGeometry()
{
    QVERIFY(openPage());
    // The empty item (0) with SMS: SMS control and reports ticked, the boxes
    // stacked 30 apart under a basic box of height 81.
    selectMode(1);
    // A combo signals only a change of item. Going through mode 1 first makes sure that choosing 0
    // is a change and the page lays itself out again.
    selectMode(0);
    QVERIFY(!shown("keepAliveInterval_frame"));
    QVERIFY(!shown("ussdPrefix_frame"));
    QVERIFY(box("controllBySms_cb")->isChecked());
    QVERIFY(shown("ctrlCenterNum_frame"));
    QVERIFY(box("ReportBySMS_cb")->isChecked());
    QVERIFY(shown("reportBySMS_frame"));
    QWidget *basic = f->child<QWidget>("basicSettingApp_gb");
    QWidget *control = f->child<QWidget>("controlDevice_gb");
    QWidget *report = f->child<QWidget>("reportStatus_gb");
    QWidget *contents = f->child<QWidget>("scrollAreaWidgetContents");
    QWidget *saveButton = f->child<QWidget>("applicationSave_btn");
    QCOMPARE(basic->height(), 81);
    // The boxes are placed one below the other, each from the bottom of the one above plus 30, so
    // a wrong height in one moves all that follow. The control box must start at the basic box's y
    // plus 111.
    QCOMPARE(control->y(), basic->y() + 81 + 30);
    QCOMPARE(report->y(), control->y() + control->height() + 30);
    QCOMPARE(report->height(), 381);
    QCOMPARE(contents->height(), saveButton->y() + saveButton->height() + 30);

    // Report by SMS off shrinks the report box by the number frame.
    const int numbers = f->child<QWidget>("reportBySMS_frame")->height();
    // With a height of 0 the comparison below would hold even if the report box never shrank.
    QVERIFY(numbers > 0);
    box("ReportBySMS_cb")->click();
    QVERIFY(!shown("reportBySMS_frame"));
    QCOMPARE(report->height(), 381 - numbers);
    box("ReportBySMS_cb")->click();
    QCOMPARE(report->height(), 381);

    // SMS control off: numbers hidden, both confirmations off.
    box("controllBySms_cb")->click();
    QVERIFY(!shown("ctrlCenterNum_frame"));
    QVERIFY(!box("replyControlSucc_cb")->isChecked());
    QVERIFY(!box("replyControlFail_cb")->isChecked());
    // Ticking SMS control again does not bring back the earlier state: it turns the success
    // confirmation on and leaves the failure one off.
    box("controllBySms_cb")->click();
    QVERIFY(box("replyControlSucc_cb")->isChecked());
    QVERIFY(!box("replyControlFail_cb")->isChecked());

    // USSD: the prefix, no keep-alive, the ACK rows only with ACK ticked.
    selectMode(1);
    QVERIFY(shown("ussdPrefix_frame"));
    QVERIFY(!shown("keepAliveInterval_frame"));
    QVERIFY(!shown("ackRequest_frame"));
    QVERIFY(!shown("ackTimeout_frame"));
    setChecked("ackRequest_cb", true);
    QVERIFY(shown("ackTimeout_frame") && shown("maxRetries_frame"));
    setChecked("ackRequest_cb", false);
    QVERIFY(!shown("ackTimeout_frame") && !shown("maxRetries_frame"));

    // The regular report's interval shows with its box.
    setChecked("regularlyReport_cb", false);
    QVERIFY(!shown("reportInterval_frame"));
    setChecked("regularlyReport_cb", true);
    QVERIFY(shown("reportInterval_frame"));
}

// Each row gives the mode, the edits, the expected message, the field to be marked red and whether
// that field gets the focus. Values on both sides of each limit are listed, for instance 4 and 31
// refused but 5 and 30 accepted for the ACK timeout.
void TestApplicationPage::checksAtTheirBoundaries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("edits");    // "field=text", "box=1"
    QTest::addColumn<QString>("message");      // "-" : the save goes through
    QTest::addColumn<QString>("red");
    QTest::addColumn<bool>("focus");
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    const QString noControl = "Failed to save. This configuration carries the risk of leaving the device out of control.";
    const QString center = "Please enter a control center number at least.";
    const QString phones = "Failed to save, please enter at least one phone number for SMS receives.";
    const QString interval = "Failed to save. Valid value: 1 - 1400.";

    // An empty message means the save is refused without a box: the red mark and the focus are the
    // only signs. That differs from "-", where nothing is refused.
    row("1 USSD prefix blanks") << 1 << QStringList{"ussdPrefix_lineedit=  "} << "" << "ussdPrefix_lineedit" << true;
    row("2 ACK timeout 4") << 1 << QStringList{"ackRequest_cb=1", "ackTimeout_lineEdit=4"} << "Range：5-30."
                           << "ackTimeout_lineEdit" << true;
    row("2 ACK timeout 5") << 1 << QStringList{"ackRequest_cb=1", "ackTimeout_lineEdit=5"} << "-" << "" << false;
    row("2 ACK timeout 30") << 1 << QStringList{"ackRequest_cb=1", "ackTimeout_lineEdit=30"} << "-" << "" << false;
    row("2 ACK timeout 31") << 1 << QStringList{"ackRequest_cb=1", "ackTimeout_lineEdit=31"} << "Range：5-30."
                            << "ackTimeout_lineEdit" << true;
    row("3 retries 0") << 1 << QStringList{"ackRequest_cb=1", "maxRetries_lineEdit=0"} << "Range：1-5."
                       << "maxRetries_lineEdit" << true;
    row("3 retries 5") << 1 << QStringList{"ackRequest_cb=1", "maxRetries_lineEdit=5"} << "-" << "" << false;
    row("3 retries 6") << 1 << QStringList{"ackRequest_cb=1", "maxRetries_lineEdit=6"} << "Range：1-5."
                       << "maxRetries_lineEdit" << true;
    row("4 out of control") << 0 << QStringList{"controllBySms_cb=0", "ReportBySMS_cb=0"} << noControl << "" << false;
    // The same edits as the row before, in the other mode. Only the mode decides whether they are
    // refused.
    row("4 USSD is never out of control") << 1 << QStringList{"controllBySms_cb=0", "ReportBySMS_cb=0"} << "-" << ""
                                          << false;
    // One number is a blank and the other is empty; both must count as missing.
    row("5 both centre numbers blank") << 0 << QStringList{"controlCenterNum1= ", "controlCenterNum2="} << center << ""
                                       << false;
    row("6 every report number blank")
        << 0
        << QStringList{"reportNumber1=", "reportNumber2= ", "reportNumber3=", "reportNumber4=", "reportNumber5=",
                       "reportNumber6="}
        << phones << "" << false;
    row("7 interval 0") << 0 << QStringList{"regularlyReport_cb=1", "regularlyReport_lineedit=0"} << interval
                        << "regularlyReport_lineedit" << false;
    row("7 interval 1") << 0 << QStringList{"regularlyReport_cb=1", "regularlyReport_lineedit=1"} << "-" << "" << false;
    row("7 interval 1400") << 0 << QStringList{"regularlyReport_cb=1", "regularlyReport_lineedit=1400"} << "-" << ""
                           << false;
    row("7 interval 1401") << 0 << QStringList{"regularlyReport_cb=1", "regularlyReport_lineedit=1401"} << interval
                           << "regularlyReport_lineedit" << false;
    // Not a number: the character at fault, not the range.
    row("7 interval not a number") << 0 << QStringList{"regularlyReport_cb=1", "regularlyReport_lineedit=1+2"}
                                   << "The field does not take the character \"+\"." << "regularlyReport_lineedit"
                                   << false;
}

// Each row starts from a page that passes (SMS control and reports with a
// number each, no regular report), changes a field or two and saves.
void TestApplicationPage::checksAtTheirBoundaries()
{
    QFETCH(int, mode);
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    QFETCH(QString, red);
    QFETCH(bool, focus);
    QVERIFY(openPage());
    // Mode 1 first, so that a row with mode 0 really changes the item. The fields are filled after
    // the mode, because choosing a mode sets boxes of its own.
    selectMode(1);
    selectMode(mode);
    // Valid text for the fields of every check, even those hidden in this mode, so that only the
    // row's own edits can cause a refusal.
    edit("ussdPrefix_lineedit")->setText("*100#");
    edit("ackTimeout_lineEdit")->setText("10");
    edit("maxRetries_lineEdit")->setText("3");
    setChecked("controllBySms_cb", true);
    edit("controlCenterNum1")->setText("+4911");
    setChecked("ReportBySMS_cb", true);
    edit("reportNumber3")->setText("+4933");
    setChecked("regularlyReport_cb", false);
    for (const QString &e : edits) {
        // The name is what stands before the first "=", the value everything after it.
        // "controlCenterNum2=" thus empties the field, and a name ending in "_cb" is taken as a
        // box, with "1" for ticked.
        const QString name = e.section('=', 0, 0);
        const QString value = e.section('=', 1);
        if (name.endsWith("_cb"))
            setChecked(qPrintable(name), value == "1");
        else
            edit(qPrintable(name))->setText(value);
    }
    // Puts the focus on the window, so that a field found focused later got it after this point.
    f->window->setFocus();
    save();
    if (message == "-") {
        QCOMPARE(f->boxes.seen, QStringList());
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_APPLICATION});
        return;
    }
    // The box names the field it marks.
    if (!message.isEmpty())
        QTRY_COMPARE(f->boxes.seen, ShownForms::namedBoxes(red.isEmpty() ? QStringList() : QStringList{red}, message));
    // A refused save queues nothing, and nothing cannot be waited for. The marker request gives a
    // definite end: if it is the only entry in the list, no write went before it.
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(f->boxes.seen.size(), message.isEmpty() ? 0 : 1);
    QStringList marked;
    // Looks through every line edit in the window, not just the expected one, so a stray mark on
    // another field fails the row too.
    for (QLineEdit *e : f->window->findChildren<QLineEdit *>()) {
        if (e->styleSheet() == QLatin1String(kError))
            marked << e->objectName();
    }
    QCOMPARE(marked, red.isEmpty() ? QStringList() : QStringList{red});
    if (focus) {
        QCOMPARE(f->window->focusWidget(), f->child<QWidget>(qPrintable(red)));
        // A scroll area moves its contents to a negative y when scrolled down, so 0 means the page
        // is back at its top.
        QCOMPARE(f->child<QWidget>("scrollAreaWidgetContents")->y(), 0);
    }
}

// Pins down the exact map a save hands to the worker, both values and types, then reads the device
// to see that the values arrived.
void TestApplicationPage::requestMap()
{
    QVERIFY(openPage());
    selectMode(1);
    // The blanks around the prefix and the numbers are there to be trimmed: the map must hold
    // "*100#" and "+4911".
    edit("ussdPrefix_lineedit")->setText(" *100# ");
    setChecked("ackRequest_cb", true);
    edit("ackTimeout_lineEdit")->setText("10");
    edit("maxRetries_lineEdit")->setText("3");
    setChecked("controllBySms_cb", true);
    edit("controlCenterNum1")->setText(" +4911 ");
    edit("controlCenterNum2")->setText("");
    setChecked("replyControlFail_cb", true);
    setChecked("ReportBySMS_cb", true);
    for (int i = 1; i <= 6; ++i)
        edit(qPrintable(QString("reportNumber%1").arg(i)))->setText(i == 2 ? "+4922 " : "");
    setChecked("regularlyReport_cb", false);
    // The interval stays filled while its box is off, to show that the box wins:
    // regularlyReportTime goes out as 0, not 30.
    edit("regularlyReport_lineedit")->setText("30");
    setChecked("anyChangeReport_cb", true);
    f->child<QComboBox>("contentFormat_cbx")->setCurrentIndex(1);
    save();
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_APPLICATION});
    const QVariantMap m = f->requests.map(0);
    // The whole map is compared, so a key too many or too few fails as well. The ACK timeout is
    // multiplied by 1000 on its way, 10 becoming 10000, while the retries stay the text "3".
    const QVariantMap want{
        {"applicationMode", 1}, {"ussdPrefix", "*100#"}, {"keepAliveInterval", edit("keepAliveInterval_lineedit")->text().trimmed()},
        {"ackEnable", "1"}, {"ackTimeout", 10000}, {"ackRetry", "3"}, {"ControlledBySMS", 1},
        {"ControlCenterNum1", "+4911"}, {"ControlCenterNum2", ""}, {"replyControlSucc", 1}, {"replyControlFail", 1},
        {"regularlyReport", 0}, {"regularlyReportTime", 0}, {"anyChangeReport", 1}, {"reportBySMS", 1},
        {"contentFormat", 1}, {"reportNum1", ""}, {"reportNum2", "+4922"}, {"reportNum3", ""}, {"reportNum4", ""},
        {"reportNum5", ""}, {"reportNum6", ""}};
    QCOMPARE(m, want);
    // The comparison above converts between types: the expected prefix is a string, yet it matches
    // a byte array. The types therefore need checks of their own.
    for (const char *k : {"keepAliveInterval", "ackEnable", "ackRetry", "ControlCenterNum1", "reportNum2"})
        QVERIFY2(m.value(k).userType() == QMetaType::QString, k);
    // The prefix typed back to what the device holds goes back as its bytes.
    QCOMPARE(m.value("ussdPrefix").userType(), int(QMetaType::QByteArray));
    QCOMPARE(m.value("ussdPrefix").toByteArray(), QByteArray("*100#"));
    for (const char *k : {"applicationMode", "ackTimeout", "ControlledBySMS", "replyControlSucc", "regularlyReport",
                             "regularlyReportTime", "anyChangeReport", "reportBySMS", "contentFormat"})
        QVERIFY2(m.value(k).userType() == QMetaType::Int, k);

    // The device took it: read back.
    QSignalSpy records(f->worker(), &dvpThread::getApplicationStatus);
    // A click on the menu button reads the device again even though the page is already open.
    QTest::mouseClick(f->child<QPushButton>("application_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(records.size(), 1);
    const GET_APPLICATION_INFO back = records.at(0).at(0).value<GET_APPLICATION_INFO>();
    QCOMPARE(back.ussdPrefix, QString("*100#"));
    QCOMPARE(back.ControlCenterNum1, QString("+4911"));
    QCOMPARE(back.reportNum2, QString("+4922"));
    QCOMPARE(back.regularlyReportTime, QString("0"));
    QCOMPARE(back.contentFormat, 1);
}

// Saves twice and compares the records read after each save. The first save gives the device the
// numbers the checks require; the second changes nothing, so every field must come back the same.
void TestApplicationPage::saveWithoutEditsWritesBackWhatWasRead()
{
    QVERIFY(openPage());
    // Numbers the checks ask for, written to the device first.
    edit("controlCenterNum1")->setText("+4911");
    edit("reportNumber1")->setText("+4912");
    save();
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_APPLICATION});
    // One spy covers both reads, so the first record stays at index 0 and the second is expected
    // at index 1.
    QSignalSpy records(f->worker(), &dvpThread::getApplicationStatus);
    QTest::mouseClick(f->child<QPushButton>("application_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(records.size(), 1);
    const GET_APPLICATION_INFO before = records.at(0).at(0).value<GET_APPLICATION_INFO>();

    f->requests.clear();
    save();
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_APPLICATION});
    QTest::mouseClick(f->child<QPushButton>("application_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(records.size(), 2);
    const GET_APPLICATION_INFO after = records.at(1).at(0).value<GET_APPLICATION_INFO>();
    QCOMPARE(after.applicationMode, before.applicationMode);
    QCOMPARE(after.ControlledBySMS, before.ControlledBySMS);
    QCOMPARE(after.ControlCenterNum1, QString("+4911"));
    QCOMPARE(after.ControlCenterNum2, before.ControlCenterNum2);
    QCOMPARE(after.replyControlSucc, before.replyControlSucc);
    QCOMPARE(after.replyControlFail, before.replyControlFail);
    QCOMPARE(after.regularlyReportTime, before.regularlyReportTime);
    QCOMPARE(after.anyChangeReport, before.anyChangeReport);
    QCOMPARE(after.reportBySMS, before.reportBySMS);
    QCOMPARE(after.contentFormat, before.contentFormat);
    QCOMPARE(after.reportNum1, QString("+4912"));
    QCOMPARE(after.reportNum6, before.reportNum6);
}

// A setting refused after the mode is named in the box, and the write ends
// there: the numbers after it are not sent.
void TestApplicationPage::refusedSettingIsReportedByName()
{
    QVERIFY(openPage());
    // The fault is set after openPage(), so reading the page is not touched by it. Only the
    // setting 0x1a is refused.
    QVERIFY(device->addFault("refuse-set@0x1a"));
    // Emptied first, so that a failure found in the footer at the end was put there by this save.
    f->child<QLabel>("actionStatus")->clear();
    selectMode(0);
    setChecked("controllBySms_cb", true);
    edit("controlCenterNum1")->setText("+4911");
    setChecked("ReportBySMS_cb", true);
    edit("reportNumber1")->setText("+4912");
    setChecked("regularlyReport_cb", false);
    save();
    // The SETs before it were taken, and the box says so.
    QTRY_COMPARE(f->boxes.seen, QStringList{"Attention: Set Any Changes Report failed. The settings before it "
                                            "were written to the device."});
    // Exactly one attempt: the refused setting is not sent again, and 0x1f, which comes later in
    // the write, is never reached.
    QCOMPARE(device->requestCount(5, 0x1a), 1);
    QCOMPARE(device->requestCount(5, 0x1f), 0);
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
}

// A report content format the combo does not list goes back to the device
// as it was on a save without edits.
void TestApplicationPage::unlistedContentFormatIsKept()
{
    QVERIFY(openPage());
    edit("controlCenterNum1")->setText("+4911");
    edit("reportNumber1")->setText("+4912");
    save();
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_APPLICATION});
    const QByteArray format = QByteArray(1, char(7));
    const quint8 formatParam = 0x1e;
    // Set directly on the device and only after the first save, since that save writes a content
    // format too and would replace it.
    device->setParam(formatParam, format);
    QSignalSpy records(f->worker(), &dvpThread::getApplicationStatus);
    QTest::mouseClick(f->child<QPushButton>("application_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).at(0).value<GET_APPLICATION_INFO>().contentFormat, 7);
    // No item stands for 7, so the combo shows no selection. The value to write back then cannot
    // come from the combo.
    QCOMPARE(f->child<QComboBox>("contentFormat_cbx")->currentIndex(), -1);

    f->requests.clear();
    save();
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_APPLICATION});
    // Checked in the request and then on the device, so a value lost on either side of the worker
    // is noticed.
    QCOMPARE(f->requests.map(0).value("contentFormat").toInt(), 7);
    QCOMPARE(device->param(formatParam), format);
}

// The capability group goes into the part number. The last row shows that the two flags are
// independent: a device may have the regular report without SMS.
void TestApplicationPage::offeredOnlyWhatTheWriteSends_data()
{
    QTest::addColumn<QByteArray>("capabilities");
    QTest::addColumn<bool>("sms");          // the SMS rows are read and written
    QTest::addColumn<bool>("regularReport"); // the regular report is
    QTest::newRow("SMS and USSD") << QByteArray("C000") << true << true;
    QTest::newRow("SMS") << QByteArray("4000") << true << true;
    QTest::newRow("data only") << QByteArray("2000") << false << false;
    QTest::newRow("its own channel's report") << QByteArray("0400") << false << true;
}

void TestApplicationPage::offeredOnlyWhatTheWriteSends()
{
    QFETCH(QByteArray, capabilities);
    QFETCH(bool, sms);
    QFETCH(bool, regularReport);
    // First an SMS controller, so that a device without SMS comes second,
    // as a user plugs it in after another.
    QVERIFY(openPage(QStringLiteral("RK4742")));
    QVERIFY(f->child<QWidget>("controlDevice_gb")->isEnabled());
    // A second connection in the same window, so widgets enabled for the first device must be
    // hidden or disabled again where this one lacks the feature.
    QVERIFY(openPage(QStringLiteral("RK4542"), capabilities));
    // Offered means that a user could work with it: neither hidden nor disabled, counting the
    // frames around it as well.
    auto offered = [this](const char *name) {
        auto *w = f->child<QWidget>(name);
        return w->isVisibleTo(f->window) && w->isEnabled();
    };
    for (const char *name : {"controllBySms_cb", "controlCenterNum1", "controlCenterNum2", "replyControlSucc_cb",
                             "replyControlFail_cb", "ReportBySMS_cb", "anyChangeReport_cb"})
        QVERIFY2(offered(name) == sms, name);
    QCOMPARE(offered("regularlyReport_cb"), regularReport);
    // Without SMS a save sends the mode and, where the device has it, the
    // regular report: nothing a user could not see.
    auto *modes = f->child<QComboBox>("applicationMode_cbx");
    if (!sms) {
        if (regularReport) {
            setChecked("regularlyReport_cb", true);
            // Selecting the text makes the typing replace the 30 that was read; otherwise the
            // digits would be added to it. Key clicks go through the field's input handling, as a
            // user's would.
            edit("regularlyReport_lineedit")->selectAll();
            QTest::keyClicks(edit("regularlyReport_lineedit"), "45");
        }
        save();
        QVERIFY(f->sendMarker());
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QLatin1Char('/'))));
        // Exactly one write before the marker, so the save went through without the SMS numbers
        // that the checks demand elsewhere.
        QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_APPLICATION, ACCESS_NONE}));
        // The interval is stored with its low byte first: 45 is 2d000000. Without the regular
        // report the device must still hold the 30 from openPage(), 1e000000.
        QCOMPARE(device->param(0x17),
                 regularReport ? QByteArray::fromHex("2d000000") : QByteArray::fromHex("1e000000"));
    }
    // In every mode the list offers: the keep-alive interval only in the IoT
    // cloud mode and the prefix only in the USSD mode, and only where the
    // write sends them; the acknowledgement rows never without SMS.
    for (int i = 0; i < modes->count(); ++i) {
        // Comes after the save, because stepping through the modes alters the form. Each step lays
        // the page out anew, and the checks below apply to that mode.
        modes->setCurrentIndex(i);
        const int mode = modes->itemData(i).toInt();
        QCOMPARE(offered("keepAliveInterval_lineedit"), sms && mode == CLOUD_MODE_IOT_CLOUD);
        QCOMPARE(offered("ussdPrefix_lineedit"), sms && mode == CLOUD_MODE_USSD);
        if (!sms)
            QVERIFY(!offered("ackRequest_cb") && !offered("ackTimeout_lineEdit") && !offered("maxRetries_lineEdit"));
    }
}

// Supplies a main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestApplicationPage)
#include "tst_applicationpage.moc"

// The command editor through the real window, offscreen, against a simulated
// controller: the Command entry and its one read, Edit and Delete from the
// table, the condition side and the action rows as a user drives them, and
// Save and Cancel.

#include "link/settingsfile.h"
#include "pages/commandeditor/commandeditorpage.h"
#include "pages/commands/commandspage.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"
#include "ui_korvenaMain.h"
#include "worker/records.h"

#include "simulator.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

#include <cfloat>
#include <cstring>

namespace {

// Drives the editor's own widgets and then checks what they leave behind. For each test, init()
// builds a new WindowFixture; connect(), or the test itself where something must be set up
// earlier, adds a simulated device, attaches it and opens the command list, which is page 6 of the
// stacked widget. openRow() then moves to the editor on page 7, and Save or Cancel leads back to
// the list. Results are read from the widgets, the list's command maps, the settings file, the
// recorded requests and the message boxes seen. The window and ui pointers are borrowed from the
// fixture and must be set before any helper uses them.
constexpr int kRestart = 6;
// Must match the item's text letter for letter. That item carries this same text as its data,
// where the other helpers look for a numeric code.
const QString kFollow = QStringLiteral("will follow the input to change");

// Reads the stored codes in list order, so one comparison checks both the offer and its order.
// Data that is no number comes out as 0.
QList<int> codesOf(const QComboBox *combo)
{
    QList<int> codes;
    for (int i = 0; i < combo->count(); ++i)
        codes << combo->itemData(i).toInt();
    return codes;
}

// Keeps duplicates and order, so that count() on the result can prove an item was added once and
// not again at each change.
QStringList textsOf(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Chooses by stored code because positions shift when items are withdrawn: in a list with codes 0,
// 3, 4, 5, 6, code 4 stands at index 2. Choosing the item that is already current emits no change
// signal, so a test that needs a reaction has to select something else first. A failed check
// returns from this helper only; the calling test runs on, marked as failed.
void select(QComboBox *combo, int code)
{
    const int at = combo->findData(code);
    QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 offers no code %2").arg(combo->objectName()).arg(code)));
    combo->setCurrentIndex(at);
}


// A command record of the controller as it stores it: little-endian fields
// of the given widths (1 or 4 bytes; a float given as its bits).
QByteArray record(std::initializer_list<std::pair<int, quint32>> fields)
{
    QByteArray bytes;
    // The lowest byte goes first: {4, 0x400} becomes 00 04 00 00 and {1, 1} the single byte 01.
    // The width must not exceed 4, since shifting a 32-bit value by 32 bits or more is undefined.
    for (const auto &field : fields)
        for (int i = 0; i < field.first; ++i)
            bytes.append(char((field.second >> (8 * i)) & 0xff));
    return bytes;
}

// Copies the representation instead of converting the number, so 1.0f gives 0x3f800000 and not 1.
// memcpy does this without breaking the aliasing rules.
quint32 bitsOf(float v)
{
    quint32 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// A parameter of a command as the simulated controller holds it.
struct Planted {
    // Together with the index this addresses one value on the device; the same pair sets it before
    // the test and fetches it afterwards.
    quint8 id;
    // The first byte is the command's number counted from 1, so "\x01" belongs to table row 0.
    // Values kept per action carry the action's number, also from 1, as a second byte.
    QByteArray index;
    // Serves both as the starting value and as the expected one: after load, Save and write the
    // device must hold exactly these bytes.
    QByteArray bytes;
};

} // namespace

// Lets the vector travel through QTest::addColumn and QFETCH, which store values as QVariant. The
// macro has to stand at global scope, after Planted is complete, hence outside the unnamed
// namespace.
Q_DECLARE_METATYPE(QVector<Planted>)

class TestCommandEditor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, but init and cleanup around every test function and every
    // data row, so no row sees the window of the row before it.
    void initTestCase();
    void init();
    void cleanup();

    // A function whose name ends in _data is not a test of its own: it fills the table for the
    // test of the same name, which then runs once per row.
    void firstVisitReadsOnce();
    void cloudModeRefusesTheList();
    void restartWithdrawnAndAppendedOnce();
    void andConditionOffersLevelsOnly();
    void followItem_data();
    void followItem();
    void unitLabelsFromTheSettings();
    void messageFilter();
    void localTimeHint();
    void channelComparisonsFollowTheType();
    void messageActionsInOneRowOnly();
    void alarmWithdrawsMessageActions();
    void rowTransitions_data();
    void rowTransitions();
    void buttonPositions_data();
    void buttonPositions();
    void deleteAsksAndMarks();
    void emptyCommandKeepsTheRow();
    void cancelRebuildsTheActionLists();

    void loadThenSaveKeepsTheMap_data();
    void loadThenSaveKeepsTheMap();
    void loadShowsTheStoredCommand();
    void savedWrittenReadBackLoadsUnchanged();
    void fractionalUnitsFromTheDevice();
    void refusalChangesNothing_data();
    void refusalChangesNothing();
    void uneditedSaveKeepsTheDeviceBytes_data();
    void uneditedSaveKeepsTheDeviceBytes();

private:
    // A controller with USSD, SMS and data (part number mask E000) unless
    // another part number is given; the command list opened once.
    void connect(const QString &model, const QByteArray &partNumber = "EU868-E000-0000",
                 const QByteArray &serial = QByteArray());
    // Both helpers reach the table through ui and commands(), so they need connect(), or the same
    // steps by hand, to have run first.
    void openRow(int row);
    void clickDelete(int row);
    // Asks the probe afresh at each call and needs window to be set.
    CommandsPage *commands() { return KorvenaMainProbe::commandsPage(window); }
    // Column 1 holds the sentence that describes the command; an empty string means the row shows
    // none.
    QString cell(int row) { return commands()->model()->index(row, 1).data().toString(); }

    // Owned by the test: created in init() and deleted in cleanup().
    WindowFixture *f = nullptr;
    // Belongs to the fixture, as does ui. Both stay null until a device is connected.
    korvenaMain *window = nullptr;
    Ui_korvenaMain *ui = nullptr;
};

// The sign in Etc names is reversed: Etc/GMT-2 lies two hours ahead of UTC. It is set before the
// first window exists, so that no time is converted under the machine's own zone.
void TestCommandEditor::initTestCase()
{
    // UTC+2 all year: the hint's conversion is known.
    qputenv("TZ", "Etc/GMT-2");
}

// Creates the fixture only. The device is left to the tests, as they need different models, part
// numbers and stored values.
void TestCommandEditor::init()
{
    f = new WindowFixture;
}

// Besides freeing the fixture, clears the borrowed pointers, so that a test which skips the
// connection meets null and not a window that is gone.
void TestCommandEditor::cleanup()
{
    delete f;
    f = nullptr;
    window = nullptr;
    ui = nullptr;
}

// Goes as far as a user would before touching a command: device attached, list page opened, its
// read finished. This uses up the first visit's read, so tests about that read connect by
// themselves. Within the class the name hides QObject::connect.
void TestCommandEditor::connect(const QString &model, const QByteArray &partNumber, const QByteArray &serial)
{
    SimIdentity id;
    id.partNumber = partNumber;
    id.serialNumber = serial;
    CabledDevice *device = f->sim->addCabledDevice(model, id);
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, QStringLiteral("123456")));
    // Set only once the device is connected; everything below, and every helper, works through
    // these two pointers.
    window = f->window;
    ui = KorvenaMainProbe::ui(window);
    ui->setting_btn->click();
    // The click starts reading the list. Without this wait a test could plant a command that the
    // arriving read then overwrites.
    QVERIFY(f->waitIdle());
}

// Emits the table's clicked signal for the Edit column directly, so the row need not be scrolled
// into view. The editor must be showing when this returns.
void TestCommandEditor::openRow(int row)
{
    emit ui->tableView->clicked(commands()->model()->index(row, 2));
    QCOMPARE(ui->stackedWidget->currentIndex(), 7);
}

// The Delete column. Nothing is checked here because the outcome depends on the answer queued in
// f->boxes.next, which has to be set before this call, and on whether the question is still
// switched on.
void TestCommandEditor::clickDelete(int row)
{
    emit ui->tableView->clicked(commands()->model()->index(row, 3));
}

// Connects by hand, because connect() would already make the visit whose read is being counted.
void TestCommandEditor::firstVisitReadsOnce()
{
    SimIdentity id;
    CabledDevice *device = f->sim->addCabledDevice(QStringLiteral("RK4742"), id);
    QVERIFY(f->connectCabled(device, QStringLiteral("123456")));
    window = f->window;
    ui = KorvenaMainProbe::ui(window);

    // Drops what connecting itself requested, so that the list afterwards shows the visit's
    // requests alone.
    f->requests.clear();
    ui->setting_btn->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(ui->stackedWidget->currentIndex(), 6);
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_COMMANDS}));

    // Away and back, twice: no second read.
    f->requests.clear();
    ui->status_btn->click();
    QVERIFY(f->waitIdle());
    // Whatever the status page asks for is dropped too. Of the two clicks below, the first returns
    // to the list and the second hits it while it is already showing; neither may read.
    f->requests.clear();
    ui->setting_btn->click();
    ui->setting_btn->click();
    // The marker is recorded as ACCESS_NONE. Finding it alone proves that nothing was queued
    // before it, while an empty record could also mean that a request had not arrived yet.
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
    QCOMPARE(ui->stackedWidget->currentIndex(), 6);
}

void TestCommandEditor::cloudModeRefusesTheList()
{
    SimIdentity id;
    CabledDevice *device = f->sim->addCabledDevice(QStringLiteral("RK5277"), id);
    QVERIFY(f->connectCabled(device, QStringLiteral("123456")));
    window = f->window;
    ui = KorvenaMainProbe::ui(window);
    // Works on a copy of the profile: changing its mode has no effect until setProfile() hands it
    // back to the window.
    DeviceProfile cloud = window->profile();
    cloud.deviceApplicationMode = CLOUD_MODE_IOT_CLOUD;
    window->setProfile(cloud);
    // Confirms the precondition of the case, that this model counts as a cloud model.
    QVERIFY(cloud.cloudModel);

    // Remembered, because a refused click has to leave the user on whatever page was showing.
    const int page = ui->stackedWidget->currentIndex();
    f->requests.clear();
    ui->setting_btn->click();
    // Polls with the event loop running, since the box need not have appeared by the time click()
    // returns.
    QTRY_COMPARE(f->boxes.seen,
                 QStringList{"Attention: You have enabled Cloud Mode, now you can only configure your device on IoT Cloud."});
    QCOMPARE(ui->stackedWidget->currentIndex(), page);

    // The read waits for the first visit that is let through.
    cloud.deviceApplicationMode = CLOUD_MODE_NONE;
    window->setProfile(cloud);
    ui->setting_btn->click();
    QVERIFY(f->waitIdle());
    // The requests were last cleared before the refused click, so exactly one read here also
    // proves that the refusal sent none.
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_COMMANDS}));
}

// Restart is chosen in row 1 beforehand, so its withdrawal is tested on a row that holds it as
// well as on rows that merely offer it.
void TestCommandEditor::restartWithdrawnAndAppendedOnce()
{
    connect(QStringLiteral("RK4742"));
    openRow(0);
    select(ui->then1_cbx, kRestart);

    // Condition 8 is the device's own restart. Under it the restart action has to disappear from
    // all three lists, by code and by text.
    select(ui->if_cbx, 8);
    for (QComboBox *combo : {ui->then1_cbx, ui->then2_cbx, ui->then3_cbx}) {
        QVERIFY(!codesOf(combo).contains(kRestart));
        QVERIFY(!textsOf(combo).contains("Restart the device"));
    }
    QVERIFY(ui->then1_cbx->currentData().toInt() != kRestart);

    // Two allowed conditions in succession: appending the item at every change would leave it
    // twice, which the count of 1 below rules out.
    select(ui->if_cbx, 1);
    select(ui->if_cbx, 3);
    for (QComboBox *combo : {ui->then1_cbx, ui->then2_cbx, ui->then3_cbx}) {
        QCOMPARE(textsOf(combo).count("Restart the device"), 1);
        QCOMPARE(combo->itemText(combo->count() - 1), QString("Restart the device"));
        QCOMPARE(combo->itemData(combo->count() - 1).toInt(), kRestart);
    }
}

void TestCommandEditor::andConditionOffersLevelsOnly()
{
    connect(QStringLiteral("RK4742"));
    openRow(0);
    // Condition 6 joins both inputs, so only the level triggers 3 and 4 remain and the hold time
    // is hidden.
    select(ui->if_cbx, 6);
    QCOMPARE(ui->if_stackedWidget->currentIndex(), 2);
    QCOMPARE(codesOf(ui->inputLevel_cbx), (QList<int>{3, 4}));
    QCOMPARE(ui->inputLevel_cbx->currentText(), QString("is active (high level triggered)"));
    QVERIFY(!ui->continuedSec_frame->isVisible());

    // Back to either input: the full list returns in its usual order with its first entry chosen.
    // Index 0 was code 3 a moment ago and is code 0 now.
    select(ui->if_cbx, 5);
    QCOMPARE(codesOf(ui->inputLevel_cbx), (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(ui->inputLevel_cbx->currentIndex(), 0);
    QVERIFY(ui->continuedSec_frame->isVisible());
}

// The follow item belongs to the output with the input's own number, and only for trigger 2, any
// edge. Condition 3 (input 1) gives it to output 1 and condition 4 (input 2) to output 2;
// condition 5 names no single input, so neither output gets it.
void TestCommandEditor::followItem_data()
{
    QTest::addColumn<int>("condition");
    QTest::addColumn<int>("trigger");
    // Whether the outputs are chosen before the trigger or after it; the result has to be the
    // same.
    QTest::addColumn<bool>("actionsFirst");
    // The test puts output 1 in row 1 and output 2 in row 2, so follow1 and follow2 speak of both
    // the row and its output.
    QTest::addColumn<bool>("follow1");
    QTest::addColumn<bool>("follow2");
    QTest::newRow("input 1 any edge: output 1") << 3 << 2 << true << true << false;
    QTest::newRow("input 2 any edge: output 2") << 4 << 2 << true << false << true;
    QTest::newRow("input 1 any edge, trigger first") << 3 << 2 << false << true << false;
    QTest::newRow("input 2 any edge, trigger first") << 4 << 2 << false << false << true;
    QTest::newRow("input 1 rising edge") << 3 << 0 << true << false << false;
    QTest::newRow("input 1 or 2 any edge") << 5 << 2 << true << false << false;
}

void TestCommandEditor::followItem()
{
    QFETCH(int, condition);
    QFETCH(int, trigger);
    QFETCH(bool, actionsFirst);
    QFETCH(bool, follow1);
    QFETCH(bool, follow2);
    connect(QStringLiteral("RK4742"));
    openRow(0);
    select(ui->if_cbx, condition);
    // Row 2 has to be shown by the Add button before its action is chosen, as a user would have to
    // do.
    auto chooseActions = [this] {
        select(ui->then1_cbx, 4);
        ui->thenAdd1_btn->click();
        select(ui->then2_cbx, 5);
    };
    // The item depends on condition, trigger and action together, so a change to any of them has
    // to bring the lists up to date. Each order leaves a different change to come last.
    if (actionsFirst) {
        chooseActions();
        select(ui->inputLevel_cbx, trigger);
    } else {
        select(ui->inputLevel_cbx, trigger);
        chooseActions();
    }
    QCOMPARE(textsOf(ui->level1_cbx).contains(kFollow), follow1);
    QCOMPARE(textsOf(ui->level2_cbx).contains(kFollow), follow2);
    // Row 3 is never given an action here, so it has no output that could follow an input.
    QVERIFY(!textsOf(ui->level3_cbx).contains(kFollow));
    // The item is added once, at the end, and leaves the selection on the first level.
    for (QComboBox *level : {ui->level1_cbx, ui->level2_cbx}) {
        QCOMPARE(level->currentIndex(), 0);
        QCOMPARE(textsOf(level).count(kFollow), textsOf(level).contains(kFollow) ? 1 : 0);
        if (textsOf(level).contains(kFollow)) {
            QCOMPARE(level->itemText(level->count() - 1), kFollow);
            QCOMPARE(level->itemData(level->count() - 1).toString(), kFollow);
        }
    }

    // A rising edge takes the item away again and puts the levels first.
    if (follow1 || follow2) {
        // Moves row 1 off its first entry, so that finding index 0 after the trigger change shows
        // a real reset. With input 2 the item was in row 2, yet row 1 is set back as well.
        ui->level1_cbx->setCurrentIndex(2);
        select(ui->inputLevel_cbx, 0);
        QVERIFY(!textsOf(ui->level1_cbx).contains(kFollow));
        QVERIFY(!textsOf(ui->level2_cbx).contains(kFollow));
        QCOMPARE(ui->level1_cbx->currentIndex(), 0);
    }
}

void TestCommandEditor::unitLabelsFromTheSettings()
{
    // A serial number with characters no settings key may hold as they are.
    const QString serial = QStringLiteral("RK5777/0D 2112");
    // QSettings takes a slash in a key for a group separator, so the serial number has to be
    // encoded. With channel 1's prefix A in front, "RK5777/0D 2112" becomes "ARK5777%2F0D%202112".
    connect(QStringLiteral("RK5777"), "EU868-E000-0000", serial.toLatin1());
    // Makes sure the serial number survived the trip through the device; otherwise the unit below
    // would be stored under a key the window never looks up.
    QCOMPARE(KorvenaMainProbe::lastDeviceInfo(window).serialNumber, serial);
    SettingsFile().setAiUnit(1, serial, QStringLiteral("V"));
    QCOMPARE(SettingsFile::aiUnitKey(1, serial), QStringLiteral("ARK5777%2F0D%202112"));
    {
        // Reads the file without SettingsFile, to prove that the encoded key is what is stored and
        // that the slash opened no further group.
        QSettings raw(SettingsFile().filePath(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("AiUnit/ARK5777%2F0D%202112")).toString(), QStringLiteral("V"));
    }

    // A cellular-data analog model: no message condition, no second input,
    // no channel; no message actions and one output.
    QCOMPARE(codesOf(ui->if_cbx), (QList<int>{0, 1, 2, 3, 8, 9, 10}));
    QCOMPARE(codesOf(ui->then1_cbx), (QList<int>{0, 3, 4, 6}));
    openRow(0);
    // Condition 9 is the first analog input, the one whose unit was just set to V.
    select(ui->if_cbx, 9);
    QCOMPARE(ui->if_stackedWidget->currentIndex(), 4);
    for (QLabel *label : {ui->aboveUint_label, ui->withUint1_label, ui->withUint2_label})
        QCOMPARE(label->text(), QString("V"));
    // The second analog input has no unit yet. The labels must go empty here and not keep the V of
    // the first.
    select(ui->if_cbx, 10);
    for (QLabel *label : {ui->aboveUint_label, ui->withUint1_label, ui->withUint2_label})
        QCOMPARE(label->text(), QString());
    SettingsFile().setAiUnit(2, serial, QStringLiteral("<b>mA</b>"));
    // The labels are filled when the condition changes. Condition 10 is already chosen, so the
    // test steps to 9 and back to have the new unit read.
    select(ui->if_cbx, 9);
    select(ui->if_cbx, 10);
    QCOMPARE(ui->aboveUint_label->text(), QString("<b>mA</b>"));
    // A unit is free text. As plain text its tags appear as typed and are not rendered as markup.
    QCOMPARE(ui->aboveUint_label->textFormat(), Qt::PlainText);

    // Index 2 is the range, which needs two fields; index 1 is a comparison with one threshold.
    // Only the frame in use may show.
    ui->analogStatus_cbx->setCurrentIndex(2);
    QVERIFY(ui->with_frame->isVisible());
    QVERIFY(!ui->above_frame->isVisible());
    ui->analogStatus_cbx->setCurrentIndex(1);
    QVERIFY(!ui->with_frame->isVisible());
    QVERIFY(ui->above_frame->isVisible());
}

void TestCommandEditor::messageFilter()
{
    connect(QStringLiteral("RK4742"));
    openRow(0);
    select(ui->if_cbx, 7);
    QTextEdit *edit = ui->ifContain_textedit;

    // The filter acts on the text after insertion. The dollar sign is dropped, and the cursor ends
    // at 1, where the refused character stood, not behind the b.
    edit->textCursor().insertText(QStringLiteral("a$b"));
    QCOMPARE(edit->toPlainText(), QString("ab"));
    QCOMPARE(edit->textCursor().position(), 1);

    const QString sixty = QString(60, QLatin1Char('x'));
    // Sixty characters is the limit. One more typed at the end is dropped and the cursor stays at
    // 60.
    edit->setPlainText(sixty);
    QTextCursor end = edit->textCursor();
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    edit->textCursor().insertText(QStringLiteral("y"));
    QCOMPARE(edit->toPlainText(), sixty);
    QCOMPARE(edit->textCursor().position(), 60);

    // With 55 characters in place there is room for 5. Of ten digits inserted at 20, "01234"
    // stays, the 35 characters behind them are untouched, and the cursor ends at 20 + 5 = 25.
    // Cutting the whole text at 60 would have lost part of the tail instead.
    const QString fiftyFive = QString(20, QLatin1Char('a')) + QString(35, QLatin1Char('b'));
    edit->setPlainText(fiftyFive);
    QTextCursor at20 = edit->textCursor();
    at20.setPosition(20);
    edit->setTextCursor(at20);
    edit->textCursor().insertText(QStringLiteral("0123456789"));
    QCOMPARE(edit->toPlainText(), QString(20, QLatin1Char('a')) + "01234" + QString(35, QLatin1Char('b')));
    QCOMPARE(edit->textCursor().position(), 25);

    // The action rows' texts go through the same filter.
    select(ui->then1_cbx, 2);
    // Both the question mark and the accented letter are refused, and what lies around them closes
    // up.
    ui->thenContent1_textedit->textCursor().insertText(QStringLiteral("Ok?\u00e9!"));
    QCOMPARE(ui->thenContent1_textedit->toPlainText(), QString("Ok!"));
}

void TestCommandEditor::localTimeHint()
{
    connect(QStringLiteral("RK4742"));
    openRow(0);
    select(ui->if_cbx, 1);
    // The time is entered in UTC and the hint speaks local time: 23:30 plus two hours is 01:30 on
    // the next day, so the weekday has to move on with it.
    ui->timeisDay_cbx->setCurrentIndex(1);
    ui->timeisTime_tde->setTime(QTime(23, 30));
    QCOMPARE(ui->timeToLocalTip_label->text(),
             QString("The acition you have set will be triggered at 01:30 Every Monday (based on your computer clock)"));
    // Index 0 means every day, where no weekday could shift: 08:30 becomes 10:30 and the wording
    // stays.
    ui->timeisDay_cbx->setCurrentIndex(0);
    ui->timeisTime_tde->setTime(QTime(8, 30));
    QCOMPARE(ui->timeToLocalTip_label->text(),
             QString("The acition you have set will be triggered at 10:30 Every day (based on your computer clock)"));
}

void TestCommandEditor::channelComparisonsFollowTheType()
{
    connect(QStringLiteral("RK4487"));
    CommandEditorPage *editor = window->findChild<CommandEditorPage *>();
    QVERIFY(editor);
    int asked = 0;
    // Replaces the editor's source of channels with two rows of name, number and type: channel 3
    // has type 0 and channel 5 has type 7. The counter shows whether the editor asks at all.
    editor->setChannelSource([&asked] {
        ++asked;
        return QVector<EditorLists::ChannelRow>{{"Pump", "3", 0}, {"Level", "5", 7}};
    });
    openRow(0);
    select(ui->if_cbx, 11);
    QCOMPARE(ui->if_stackedWidget->currentIndex(), 5);

    // No channel to choose: Save says so and stays.
    ui->mudbusChannelStatus_cbx->clear();
    ui->settingEditSave_btn->click();
    QTRY_COMPARE(f->boxes.seen, QStringList{"Attention: Please add channels."});
    QCOMPARE(ui->stackedWidget->currentIndex(), 7);

    // Each entry carries the channel's number as its data, and that number is looked up among the
    // source's rows; the name in the label plays no part.
    ui->mudbusChannelStatus_cbx->addItem("Pump(3)", "3");
    ui->mudbusChannelStatus_cbx->addItem("Level(5)", "5");
    ui->mudbusChannelStatus_cbx->addItem("Gone(2)", "2");
    // Channel 3 has type 0, a two-state value: it is compared with false or true, and both
    // threshold frames stay hidden.
    ui->mudbusChannelStatus_cbx->setCurrentIndex(0);
    QVERIFY(asked > 0);
    QCOMPARE(textsOf(ui->mudbusStatus_cbx), (QStringList{"false", "true"}));
    QCOMPARE(codesOf(ui->mudbusStatus_cbx), (QList<int>{0, 1}));
    QVERIFY(!ui->mudbusAbove_frame->isVisible());
    QVERIFY(!ui->mudbusWith_frame->isVisible());

    // Channel 5 has type 7, a numeric value, so the comparisons change to codes 2, 3 and 4,
    // starting with "above" and its single threshold.
    ui->mudbusChannelStatus_cbx->setCurrentIndex(1);
    QCOMPARE(codesOf(ui->mudbusStatus_cbx), (QList<int>{2, 3, 4}));
    QCOMPARE(ui->mudbusStatus_cbx->currentText(), QString("above"));
    QVERIFY(ui->mudbusAbove_frame->isVisible());
    // Index 2 is code 4, the range, which swaps the one-threshold frame for the one with two.
    ui->mudbusStatus_cbx->setCurrentIndex(2);
    QVERIFY(!ui->mudbusAbove_frame->isVisible());
    QVERIFY(ui->mudbusWith_frame->isVisible());

    // A channel no row names: its number stands for its type (2, a register).
    ui->mudbusChannelStatus_cbx->setCurrentIndex(2);
    QCOMPARE(codesOf(ui->mudbusStatus_cbx), (QList<int>{2, 3, 4}));
}

void TestCommandEditor::messageActionsInOneRowOnly()
{
    connect(QStringLiteral("RK4742"));
    openRow(0);
    select(ui->if_cbx, 3);
    // Shows rows 2 and 3, so that all three lists are in use.
    ui->thenAdd1_btn->click();
    ui->thenAdd2_btn->click();

    // A command has room for one message of either kind: choosing code 2 in one row takes both 1
    // and 2 from the other rows.
    select(ui->then1_cbx, 2);
    for (QComboBox *other : {ui->then2_cbx, ui->then3_cbx})
        QCOMPARE(codesOf(other), (QList<int>{0, 3, 4, 5, 6}));
    QCOMPARE(ui->then1_stackedWidget->currentIndex(), 1);

    // Once row 1 gives its message up, both items return to their old places at indexes 1 and 2,
    // not at the end of the list.
    select(ui->then1_cbx, 4);
    for (QComboBox *other : {ui->then2_cbx, ui->then3_cbx}) {
        QCOMPARE(codesOf(other), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        QCOMPARE(other->itemText(1), QString("Send a status message"));
        QCOMPARE(other->itemText(2), QString("Send a custom message"));
    }

    // While row 2 holds one, changes elsewhere neither take it nor offer them.
    select(ui->then2_cbx, 1);
    QCOMPARE(codesOf(ui->then1_cbx), (QList<int>{0, 3, 4, 5, 6}));
    // Row 3 changes twice while row 2 keeps its message. A rule that looked only at the changed
    // row would offer the messages again in rows 1 and 3.
    select(ui->then3_cbx, 4);
    select(ui->then3_cbx, 0);
    QCOMPARE(ui->then2_cbx->currentData().toInt(), 1);
    QCOMPARE(codesOf(ui->then1_cbx), (QList<int>{0, 3, 4, 5, 6}));
    QCOMPARE(codesOf(ui->then3_cbx), (QList<int>{0, 3, 4, 5, 6}));
}

void TestCommandEditor::alarmWithdrawsMessageActions()
{
    connect(QStringLiteral("RK4742"));
    openRow(0);
    select(ui->if_cbx, 3);
    ui->thenAdd1_btn->click();
    ui->thenAdd2_btn->click();

    // The alarm, code 3, takes the message items from the other two rows, but row 1 itself still
    // lists them.
    select(ui->then1_cbx, 3);
    QCOMPARE(codesOf(ui->then1_cbx), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    for (QComboBox *other : {ui->then2_cbx, ui->then3_cbx})
        QCOMPARE(codesOf(other), (QList<int>{0, 3, 4, 5, 6}));
    // A later change to a restart, in any row, gives them back to the rows
    // other than the changed one.
    select(ui->then2_cbx, 6);
    QCOMPARE(codesOf(ui->then1_cbx), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(codesOf(ui->then2_cbx), (QList<int>{0, 3, 4, 5, 6}));
    QCOMPARE(codesOf(ui->then3_cbx), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
}

void TestCommandEditor::rowTransitions_data()
{
    // The buttons are pressed in the given order; the other two columns name widgets that must be
    // visible or hidden after the last click.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    const QStringList row2{"then2_cbx", "then2_label"};
    const QStringList row3{"then3_cbx", "then3_label"};
    QTest::newRow("one row") << QStringList{} << (QStringList{"then1_cbx", "thenAdd1_btn"})
                             << (row2 + row3 + QStringList{"thenAdd2_btn", "thenDel2_btn", "thenDel3_btn"});
    QTest::newRow("two rows") << QStringList{"thenAdd1_btn"} << (row2 + QStringList{"thenAdd2_btn", "thenDel2_btn"})
                              << (row3 + QStringList{"thenAdd1_btn", "thenDel3_btn"});
    // Add and Delete show only on the last row in use. With three rows there is nothing more to
    // add, so only the third Delete button is left.
    QTest::newRow("three rows") << QStringList{"thenAdd1_btn", "thenAdd2_btn"} << (row2 + row3 + QStringList{"thenDel3_btn"})
                                << QStringList{"thenAdd1_btn", "thenAdd2_btn", "thenDel2_btn"};
    QTest::newRow("three back to two") << QStringList{"thenAdd1_btn", "thenAdd2_btn", "thenDel3_btn"}
                                       << (row2 + QStringList{"thenAdd2_btn", "thenDel2_btn"})
                                       << (row3 + QStringList{"thenAdd1_btn", "thenDel3_btn"});
    QTest::newRow("two back to one") << QStringList{"thenAdd1_btn", "thenDel2_btn"} << QStringList{"thenAdd1_btn"}
                                     << (row2 + row3 + QStringList{"thenAdd2_btn", "thenDel2_btn", "thenDel3_btn"});
}

void TestCommandEditor::rowTransitions()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    connect(QStringLiteral("RK4742"));
    openRow(0);
    select(ui->if_cbx, 3);
    select(ui->then1_cbx, 4);
    for (const QString &button : clicks) {
        // A row that is shown again starts without an action.
        if (button == "thenAdd1_btn" || button == "thenAdd2_btn") {
            // Widgets are found by object name, so a button renamed in the form has to be renamed
            // in the data rows as well.
            f->child<QToolButton>(qPrintable(button))->click();
            QComboBox *added = button == "thenAdd1_btn" ? ui->then2_cbx : ui->then3_cbx;
            QCOMPARE(added->currentIndex(), 0);
            // Gives the new row an action, so that a later Delete has something to clear.
            select(added, 6);
        } else {
            f->child<QToolButton>(qPrintable(button))->click();
        }
    }
    for (const QString &name : shown)
        QVERIFY2(f->child<QWidget>(qPrintable(name))->isVisible(), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(!f->child<QWidget>(qPrintable(name))->isVisible(), qPrintable(name));
    // Deleting a row must reset its action as well as hide it, or an action the user can no longer
    // see would stay selected.
    if (clicks.contains("thenDel3_btn"))
        QCOMPARE(ui->then3_cbx->currentIndex(), 0);
    if (clicks.contains("thenDel2_btn"))
        QCOMPARE(ui->then2_cbx->currentIndex(), 0);
}

void TestCommandEditor::buttonPositions_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("page");
    // The x position of the Add button, which depends on what the action shows beside it: nothing
    // (285), an output's level and times (610) or a message text (790).
    QTest::addColumn<int>("addLeft");
    QTest::newRow("no action") << 0 << 0 << 285;
    QTest::newRow("status message") << 1 << 0 << 285;
    QTest::newRow("custom message") << 2 << 1 << 790;
    QTest::newRow("alarm") << 3 << 0 << 285;
    QTest::newRow("output 1") << 4 << 2 << 610;
    QTest::newRow("output 2") << 5 << 2 << 610;
    QTest::newRow("restart") << 6 << 0 << 285;
}

void TestCommandEditor::buttonPositions()
{
    QFETCH(int, action);
    QFETCH(int, page);
    QFETCH(int, addLeft);
    connect(QStringLiteral("RK4742"));
    openRow(0);
    select(ui->if_cbx, 3);
    ui->thenAdd1_btn->click();
    ui->thenAdd2_btn->click();
    // Each row goes elsewhere first, so that the rule for the tested action
    // moves it back; a message action can stand in one row only.
    const int away = action == 4 || action == 5 ? 2 : 4;
    const bool message = action == 1 || action == 2;
    for (QComboBox *combo : {ui->then1_cbx, ui->then2_cbx, ui->then3_cbx}) {
        // For outputs the detour is the custom message. Each row gives it up again before the next
        // row needs it, so it is on offer every time.
        select(combo, away);
        select(combo, action);
        if (message)
            break;
    }
    QCOMPARE(ui->then1_stackedWidget->currentIndex(), page);
    // Rows lie 90 pixels apart, at 130, 220 and 310, and Delete stands 35 to the right of Add. For
    // an output that puts Add at x 610 and Delete at 645.
    QCOMPARE(ui->thenAdd1_btn->geometry(), QRect(addLeft, 130, 31, 21));
    if (!message) {
        QCOMPARE(ui->then2_stackedWidget->currentIndex(), page);
        QCOMPARE(ui->thenDel2_btn->geometry(), QRect(addLeft + 35, 220, 31, 21));
        QCOMPARE(ui->thenAdd2_btn->geometry(), QRect(addLeft, 220, 31, 21));
        QCOMPARE(ui->then3_stackedWidget->currentIndex(), page);
        QCOMPARE(ui->thenDel3_btn->geometry(), QRect(addLeft + 35, 310, 31, 21));
    }
}

void TestCommandEditor::deleteAsksAndMarks()
{
    connect(QStringLiteral("RK4742"));
    // The sentence and the command are planted separately, so the test can see that a confirmed
    // Delete clears both.
    commands()->model()->setData(commands()->model()->index(2, 1), QStringLiteral("If something"), Qt::EditRole);
    commands()->replaceCommand(2, QVariantMap{{"if_cbx", QVariantMap{{"index", 2}}}});
    commands()->model()->setData(commands()->model()->index(3, 1), QStringLiteral("If other"), Qt::EditRole);

    // Cancel keeps the row.
    f->boxes.next = {BoxAnswerer::PressCancel};
    clickDelete(2);
    QCOMPARE(f->boxes.seen, QStringList{"Attention: Do you really want to delete this command?"});
    QCOMPARE(cell(2), QString("If something"));

    f->boxes.next = {BoxAnswerer::PressOk};
    clickDelete(2);
    QCOMPARE(f->boxes.seen.size(), 2);
    QCOMPARE(cell(2), QString());
    // The entry stays in the list as a bare map with saveToDev set. Its position is kept, so the
    // rows after it do not move.
    QCOMPARE(commands()->commands().at(2).toMap(), (QVariantMap{{"saveToDev", true}}));
    QCOMPARE(ui->stackedWidget->currentIndex(), 6);

    // A row without a sentence is left alone; no question.
    clickDelete(2);
    QCOMPARE(f->boxes.seen.size(), 2);

    // Once the question is switched off a Delete needs none.
    SettingsFile().setAskAgain(SettingsFile::DeleteCommandQuestion, false);
    clickDelete(3);
    QCOMPARE(f->boxes.seen.size(), 2);
    QCOMPARE(cell(3), QString());

    // A deleted row opens as the empty editor, titled with its number.
    openRow(2);
    QCOMPARE(ui->settingEditTitle_label->text(), QString("Configuration for command NO.3"));
    QCOMPARE(ui->if_cbx->currentIndex(), 0);
    QVERIFY(!ui->then2_cbx->isVisible());
    QVERIFY(!ui->then3_cbx->isVisible());
    QCOMPARE(ui->if_stackedWidget->currentIndex(), 0);
    openRow(7);
    QCOMPARE(ui->settingEditTitle_label->text(), QString("Configuration for command NO.8"));
}

void TestCommandEditor::emptyCommandKeepsTheRow()
{
    connect(QStringLiteral("RK4742"));
    // A complete command, so that any part of it lost by the empty Save would show in the
    // comparison.
    const QVariantMap stored{{"if_cbx", QVariantMap{{"index", 2}, {"setLockTime", 0}}},
                             {"then1_cbx", QVariantMap{{"index", 6}}}};
    commands()->replaceCommand(7, stored);
    commands()->model()->setData(commands()->model()->index(7, 1), QStringLiteral("old sentence"), Qt::EditRole);

    openRow(7);
    // Takes the condition away but changes a unit too, which makes it visible whether units are
    // saved without a command.
    select(ui->if_cbx, 0);
    ui->continueTime_cbx->setCurrentIndex(2);
    f->requests.clear();
    ui->settingEditSave_btn->click();
    QCOMPARE(ui->stackedWidget->currentIndex(), 6);
    QCOMPARE(commands()->commands().at(7).toMap(), stored);
    QCOMPARE(cell(7), QString("old sentence"));
    // The row's units are written all the same, for row 8 in its own group.
    QCOMPARE(SettingsFile().commandUnit(7, "inputContinueUnit").toInt(), 2);
    QCOMPARE(SettingsFile().commandUnit(7, "outputDelayUnit1").toInt(), 0);
    QVERIFY(!SettingsFile().commandUnit(6, "inputContinueUnit").isValid());
    // The triggers are listed afresh; nothing went to the device.
    QCOMPARE(codesOf(ui->inputLevel_cbx), (QList<int>{0, 1, 2, 3, 4}));
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));

    // No first action: the same.
    openRow(7);
    select(ui->then1_cbx, 0);
    ui->settingEditSave_btn->click();
    QCOMPARE(ui->stackedWidget->currentIndex(), 6);
    QCOMPARE(commands()->commands().at(7).toMap(), stored);
}

void TestCommandEditor::cancelRebuildsTheActionLists()
{
    // SMS and USSD, no data, four outputs (RK4742's own part number).
    connect(QStringLiteral("RK4742"), "EU868-C000-0000");
    // Without data there is no alarm: code 3 is missing, while both messages and both outputs are
    // offered.
    QCOMPARE(codesOf(ui->then1_cbx), (QList<int>{0, 1, 2, 4, 5, 6}));
    const QVariantMap before = commands()->commands().at(0).toMap();
    openRow(0);
    select(ui->if_cbx, 3);
    // Choosing a message shortens the lists of rows 2 and 3; Cancel has to give all three rows the
    // full offer again.
    select(ui->then1_cbx, 2);
    ui->aboveMa_lineedit->setText("5");
    ui->settingEditCancel_btn->click();
    QCOMPARE(ui->stackedWidget->currentIndex(), 6);
    for (QComboBox *combo : {ui->then1_cbx, ui->then2_cbx, ui->then3_cbx}) {
        QCOMPARE(textsOf(combo), (QStringList{"", "Send a status message", "Send a custom message", "Output1",
                                              "Output2", "Restart the device"}));
        QCOMPARE(codesOf(combo), (QList<int>{0, 1, 2, 4, 5, 6}));
        QCOMPARE(combo->currentIndex(), 0);
    }
    // Four outputs keep the analog thresholds.
    QCOMPARE(ui->aboveMa_lineedit->text(), QString("5"));
    // Compared as a whole with the copy taken before the editor opened: a cancelled edit may not
    // reach the list.
    QCOMPARE(commands()->commands().at(0).toMap(), before);
}

namespace {

// An action without times. The zero fields are there because Save writes them all and sameValues()
// compares the sets of keys; leaving one out would fail the test.
QVariantMap idle(int index, int level = 0)
{
    return {{"index", index}, {"level", level}, {"delay", 0.0}, {"durationWF", 0},
            {"duration", 0.0}, {"high", 0.0}, {"low", 0.0}};
}

// Delay and duration are milliseconds whatever unit the editor shows: 90000 is 90 s or 1.5 min.
QVariantMap output(int index, int level, double delay, double duration)
{
    QVariantMap action = idle(index, level);
    action.insert("delay", delay);
    action.insert("duration", duration);
    return action;
}

// Builds a command in the shape Save gives it. Rows without an action hold the index 0 alone. The
// units in the output map go by output number, not by row: output 2 in row 3 uses
// outputDelayUnit2.
QVariantMap canonical(const QVariantMap &condition, const QVariantMap &a1, const QVariantMap &a2 = {{"index", 0}},
                      const QVariantMap &a3 = {{"index", 0}}, const QVariantMap &units = {})
{
    return {{"if_cbx", condition}, {"then1_cbx", a1}, {"then2_cbx", a2}, {"then3_cbx", a3},
            {"outputmap", units},  {"saveToDev", true}, {"isOnlyRkp", false}};
}

// Numbers compared as numbers, whatever their type; everything else as is.
bool sameValues(const QVariant &a, const QVariant &b, const QString &path, QString *why)
{
    // Maps are compared key by key through recursion. The path grows on the way down, so a failure
    // names its place, for example "/if_cbx/setLockTime: 0 against 5".
    if (a.type() == QVariant::Map || b.type() == QVariant::Map) {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        // QVariantMap sorts its keys, so the order of insertion does not matter, but a missing or
        // extra key counts as a difference.
        if (ma.keys() != mb.keys()) {
            *why = QStringLiteral("%1: keys %2 against %3").arg(path, ma.keys().join(','), mb.keys().join(','));
            return false;
        }
        for (const QString &key : ma.keys()) {
            if (!sameValues(ma.value(key), mb.value(key), path + '/' + key, why))
                return false;
        }
        return true;
    }
    bool na = false;
    bool nb = false;
    const double da = a.toDouble(&na);
    const double db = b.toDouble(&nb);
    // Numbers of different types match by value, int 0 and double 0.0 for instance. There is no
    // tolerance: a time that is off by one millisecond fails.
    if (na && nb && a.type() != QVariant::String && b.type() != QVariant::String ? da == db : a == b)
        return true;
    // Also accepts numbers written as text, so "4" equals 4 and "9.50" equals "9.5".
    if (na && nb && da == db)
        return true;
    *why = QStringLiteral("%1: %2 against %3").arg(path, a.toString(), b.toString());
    return false;
}

} // namespace

void TestCommandEditor::loadThenSaveKeepsTheMap_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QVariantMap>("command");

    QTest::newRow("time") << "RK4742"
                          << canonical({{"index", 1}, {"timeisDay", 3}, {"timeisTime", "07:05"}, {"setLockTime", 0}},
                                       idle(6));
    // A float holds every whole number only up to 2^24 = 16777216, so 86399999 would turn into
    // 86400000 in one. Shown in their units the times are fractions: 9876543 is 9876.543 s, or
    // 164.60905 min for the lock-out.
    QTest::newRow("input 1, times beyond 2^24 and in minutes")
        << "RK4742"
        << canonical({{"index", 3}, {"inputLevel", 2}, {"continueForSec", 9876543.0}, {"inputContinueUnit", 0},
                      {"locktimeUnit", 2}, {"setLockTime", 9876543.0}},
                     output(4, 0, 86399999.0, 90000.0), idle(3), {{"index", 0}},
                     {{"outputDelayUnit1", 1}, {"durationUnit1", 2}});
    // Row 2 is empty between two used rows and has to stay so, without row 3 moving up.
    QTest::newRow("both inputs, level, output 2 in row 3")
        << "RK4742"
        << canonical({{"index", 6}, {"inputLevel", 4}, {"continueForSec", 0}, {"inputContinueUnit", 1},
                      {"locktimeUnit", 0}, {"setLockTime", 0}},
                     idle(1), {{"index", 0}}, output(5, 1, 20000000.0, 1.0),
                     {{"outputDelayUnit2", 0}, {"durationUnit2", 1}});
    // The message text is an extra key of the action, so a small lambda adds it to the idle map
    // and is called on the spot.
    QTest::newRow("message received, custom message")
        << "RK4742"
        << canonical({{"index", 7}, {"ussd", "door open"}, {"setLockTime", 0}},
                     [] { QVariantMap a = idle(2); a.insert("ussd", "Pump on, now!"); return a; }());
    QTest::newRow("restart, output at a level without times")
        << "RK4742" << canonical({{"index", 8}, {"setLockTime", 0}}, output(4, 2, 0.0, 0.0), {{"index", 0}},
                                 {{"index", 0}}, {{"outputDelayUnit1", 0}, {"durationUnit1", 0}});
    // Thresholds are stored as the text typed, times as milliseconds: 1500 in unit 0 is 1.5 s, and
    // 60000 in unit 2 is 1 min.
    QTest::newRow("analog within, fractional hold, lock-out")
        << "RK4477"
        << canonical({{"index", 9}, {"analogStatus", 2}, {"belowValue", "4"}, {"aboveValue", "19.5"},
                      {"continueForSecAnalog", 1500.0}, {"inputContinueAnalogUnit", 0}, {"locktimeAnalogUnit", 2},
                      {"setLockTime", 60000.0}},
                     idle(6));
    // A comparison with one threshold stores belowValue alone; an aboveValue in the saved map
    // would be a surplus key.
    QTest::newRow("analog below")
        << "RK4477"
        << canonical({{"index", 10}, {"analogStatus", 1}, {"belowValue", "7"}, {"continueForSecAnalog", 0.0},
                      {"inputContinueAnalogUnit", 1}, {"locktimeAnalogUnit", 0}, {"setLockTime", 0}},
                     output(4, 1, 1.0, 3600000.0), {{"index", 0}}, {{"index", 0}},
                     {{"outputDelayUnit1", 1}, {"durationUnit1", 2}});
    // The channel is stored by its number, 3, not by its position in the list; the test places it
    // second, so that the two differ.
    QTest::newRow("channel within")
        << "RK4487"
        << canonical({{"index", 11}, {"mudbusChannelStatus", 3}, {"mudbusStatus", 4}, {"belowValue", "1"},
                      {"aboveValue", "9.25"}, {"continueForSecMudbus", 120000.0}, {"inputContinueMudbusUnit", 2},
                      {"locktimeMudbusUnit", 1}, {"setLockTime", 250.0}},
                     idle(3));
}

void TestCommandEditor::loadThenSaveKeepsTheMap()
{
    QFETCH(QString, model);
    QFETCH(QVariantMap, command);
    connect(model);
    if (model == "RK4487") {
        // The channel page's entry for channel 3.
        ui->mudbusChannelStatus_cbx->clear();
        ui->mudbusChannelStatus_cbx->addItem("Other(1)", "1");
        ui->mudbusChannelStatus_cbx->addItem("Pump(3)", "3");
    }
    // Puts the command into the list directly, past the editor, so that the loading code meets
    // exactly this map.
    commands()->replaceCommand(0, command);
    openRow(0);
    ui->settingEditSave_btn->click();
    // Save refuses with a box, so an empty record means the command was accepted; joining the
    // texts shows the reason if it was not.
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QCOMPARE(ui->stackedWidget->currentIndex(), 6);
    const QVariantMap saved = commands()->commands().at(0).toMap();
    QString why;
    QVERIFY2(sameValues(saved, command, QString(), &why), qPrintable(why));
    // Numbers of the same type as the editor makes them.
    for (const QString &slot : {"then1_cbx", "then2_cbx", "then3_cbx"}) {
        // sameValues() ignores the type of a number, so the types are checked here on their own.
        const QVariantMap action = saved.value(slot).toMap();
        if (action.contains("delay"))
            QCOMPARE(action.value("delay").type(), QVariant::Double);
    }
    // The lock-out keeps the planted type: an int 0 where none is set, a double where there is
    // one.
    QCOMPARE(saved.value("if_cbx").toMap().value("setLockTime").type(),
             command.value("if_cbx").toMap().value("setLockTime").type());
}

void TestCommandEditor::loadShowsTheStoredCommand()
{
    connect(QStringLiteral("RK4742"));
    // Values come as int, double and text on purpose; loading has to cope with each of them.
    commands()->replaceCommand(
        1, canonical({{"index", 3}, {"inputLevel", 0}, {"continueForSec", 9876543}, {"inputContinueUnit", "0"},
                      {"locktimeUnit", "2"}, {"setLockTime", 300000}},
                     idle(1), {{"index", 0}}, output(4, 0, 1500.0, 90000.0),
                     {{"outputDelayUnit1", 0}, {"durationUnit1", 7}}));
    openRow(1);
    QCOMPARE(ui->settingEditTitle_label->text(), QString("Configuration for command NO.2"));
    QCOMPARE(ui->if_stackedWidget->currentIndex(), 2);
    // 9876543 ms divided by 1000, without rounding the last digits away.
    QCOMPARE(ui->continuedSec_lineedit->text(), QString("9876.543"));
    QCOMPARE(ui->continueTime_cbx->currentText(), QString("s"));
    // The box has no stored flag in this map: a lock time other than 0 is what ticks it and shows
    // its frame. 300000 ms in minutes reads 5.
    QVERIFY(ui->setLockouTime_cb->isChecked());
    QVERIFY(ui->locktime_frame->isVisible());
    QCOMPARE(ui->lockouttime_lineedit->text(), QString("5"));
    QCOMPARE(ui->setLockoutTime_cbx->currentText(), QString("min"));
    // Row 3 shown, row 2 hidden.
    QVERIFY(ui->then3_cbx->isVisible());
    // A gap between the rows is shown as stored: each row's visibility depends on its own action,
    // not on the rows before it.
    QVERIFY(!ui->then2_cbx->isVisible());
    QCOMPARE(ui->then3_stackedWidget->currentIndex(), 2);
    QCOMPARE(ui->delayTimeSec3_lineedit->text(), QString("1.5"));
    // A unit the combos do not list falls back to seconds.
    QCOMPARE(ui->durationSec3_cbx->currentText(), QString("s"));
    QCOMPARE(ui->durationSec3_lineedit->text(), QString("90"));
}

void TestCommandEditor::savedWrittenReadBackLoadsUnchanged()
{
    connect(QStringLiteral("RK4742"));
    openRow(4);
    select(ui->if_cbx, 4);
    select(ui->inputLevel_cbx, 1);
    // Unit indexes are 0 for seconds, 1 for milliseconds and 2 for minutes, so 3 becomes 180000 ms
    // here, and further down 250 stays 250, 2 becomes 120000 and 90 becomes 90000.
    ui->continuedSec_lineedit->setText("3");
    ui->continueTime_cbx->setCurrentIndex(2);
    select(ui->then1_cbx, 5);
    ui->level1_cbx->setCurrentIndex(0);
    ui->delayTimeSec1_lineedit->setText("250");
    ui->delayTimeSec1_cbx->setCurrentIndex(1);
    ui->durationSec1_lineedit->setText("2");
    ui->durationSec1_cbx->setCurrentIndex(2);
    ui->thenAdd1_btn->click();
    select(ui->then2_cbx, 2);
    ui->thenContent2_textedit->setPlainText("Gate open");
    ui->setLockouTime_cb->setChecked(true);
    ui->lockouttime_lineedit->setText("90");
    ui->setLockoutTime_cbx->setCurrentIndex(0);
    ui->settingEditSave_btn->click();
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    const QVariantMap saved = commands()->commands().at(4).toMap();
    const QVariantMap condition = saved.value("if_cbx").toMap();
    QCOMPARE(condition.value("continueForSec").toDouble(), 180000.0);
    QCOMPARE(condition.value("setLockTime").toDouble(), 90000.0);
    QCOMPARE(saved.value("then1_cbx").toMap().value("delay").toDouble(), 250.0);
    QCOMPARE(saved.value("then1_cbx").toMap().value("duration").toDouble(), 120000.0);
    // The sentence is compared letter by letter, line breaks and spacing included, so any change
    // to its wording has to be made here too.
    QCOMPARE(cell(4), QString("If digital input2 goes inactive (falling edge-triggered)and remaining inactive for "
                              "longer then 3min,\nthen output2 will be activate  in 250ms and it will last for 2min.\n"
                              "and send a custom message\nand it will not allowed to trigger again until 90s has "
                              "elapsed."));
    QCOMPARE(SettingsFile().commandUnit(4, "inputContinueUnit").toInt(), 2);
    // Row 1 drives output 2, so its units are stored under the keys ending in 2.
    QCOMPARE(SettingsFile().commandUnit(4, "outputDelayUnit2").toInt(), 1);
    QCOMPARE(SettingsFile().commandUnit(4, "durationUnit2").toInt(), 2);

    // Written to the controller and read back.
    f->requests.clear();
    // Each step waits until idle, so the read cannot overtake the write and bring back the earlier
    // list.
    ui->saveToDevice_btn->click();
    QVERIFY(f->waitIdle());
    ui->readFromDevice_btn->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_COMMANDS, ACCESS_READ_COMMANDS}));
    const QVariantMap read = commands()->commands().at(4).toMap();
    QCOMPARE(read.value("if_cbx").toMap().value("continueForSec").toDouble(), 180000.0);

    openRow(4);
    // Shown as 3 min again and not as 180 s, so the chosen unit has come back along with the time.
    QCOMPARE(ui->continuedSec_lineedit->text(), QString("3"));
    QCOMPARE(ui->continueTime_cbx->currentText(), QString("min"));
    QCOMPARE(ui->thenContent2_textedit->toPlainText(), QString("Gate open"));
    ui->settingEditSave_btn->click();
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QString why;
    // A second Save without edits has to reproduce the first one in full, units included.
    QVERIFY2(sameValues(commands()->commands().at(4).toMap(), saved, QString(), &why), qPrintable(why));
}

void TestCommandEditor::fractionalUnitsFromTheDevice()
{
    connect(QStringLiteral("RK4742"));
    // A command on the controller whose times are no whole number of the
    // units the settings file remembers for its row.
    const QVariantMap stored = canonical({{"index", 5}, {"inputLevel", 0}, {"continueForSec", 1500.0},
                                          {"inputContinueUnit", 0}, {"locktimeUnit", 2}, {"setLockTime", 9876543.0}},
                                         output(4, 1, 1.0, 61001.0), idle(3), {{"index", 0}},
                                         {{"outputDelayUnit1", 0}, {"durationUnit1", 2}});
    commands()->replaceCommand(0, stored);
    ui->saveToDevice_btn->click();
    QVERIFY(f->waitIdle());
    SettingsFile settings;
    // Written by hand, because a command planted with replaceCommand() has not been through the
    // Save that stores a row's units.
    QVERIFY(settings.setCommandUnits(0, {{"inputContinueUnit", 0}, {"locktimeUnit", 2}, {"outputDelayUnit1", 0},
                                         {"durationUnit1", 2}}));
    ui->readFromDevice_btn->click();
    QVERIFY(f->waitIdle());
    const QVariantMap read = commands()->commands().at(0).toMap();

    openRow(0);
    QCOMPARE(ui->continuedSec_lineedit->text(), QString("1.5"));
    QCOMPARE(ui->lockouttime_lineedit->text(), QString("164.60905"));
    QCOMPARE(ui->delayTimeSec1_lineedit->text(), QString("0.001"));
    // 61001 / 60000 is 1.016683..., which the field shortens to 1.01668. Converted back, that is
    // 61000.8 ms, so the exact 61001 expected further down tests that the shortened text does not
    // change the stored time.
    QCOMPARE(ui->durationSec1_lineedit->text(), QString("1.01668"));
    ui->settingEditSave_btn->click();
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    const QVariantMap saved = commands()->commands().at(0).toMap();
    // Compared with what was read from the device, not with what was planted, so that the effect
    // of Save is seen by itself.
    for (const QString &key : {"continueForSec", "setLockTime", "inputLevel", "index"})
        QCOMPARE(saved.value("if_cbx").toMap().value(key).toDouble(), read.value("if_cbx").toMap().value(key).toDouble());
    for (const QString &key : {"index", "level", "delay", "duration"})
        QCOMPARE(saved.value("then1_cbx").toMap().value(key).toDouble(),
                 read.value("then1_cbx").toMap().value(key).toDouble());
    QCOMPARE(saved.value("if_cbx").toMap().value("setLockTime").toDouble(), 9876543.0);
    QCOMPARE(saved.value("then1_cbx").toMap().value("duration").toDouble(), 61001.0);
}

void TestCommandEditor::refusalChangesNothing_data()
{
    // The message also selects the mistake to be made: the test looks for words in it, so
    // rewording one here can lead to another branch.
    QTest::addColumn<QString>("message");
    QTest::newRow("duration above a day") << "Duration: Invalid value. Valid Range: 0 - 1440 min.";
    QTest::newRow("same trigger as row 6") << "You have already created a command with the same trigger condition.";
    QTest::newRow("repeated action") << "Action can not be repeated.";
    // Emptied, the hold time is said to be required, not only marked.
    QTest::newRow("empty hold time") << "Continued For: This field is required.";
}

void TestCommandEditor::refusalChangesNothing()
{
    QFETCH(QString, message);
    connect(QStringLiteral("RK4742"));
    const QVariantMap previous = canonical({{"index", 2}, {"setLockTime", 0}}, idle(6));
    commands()->replaceCommand(1, previous);
    commands()->model()->setData(commands()->model()->index(1, 1), QStringLiteral("before"), Qt::EditRole);
    // The rival in row 6 waits for input 1 with trigger 0. A newly chosen condition also starts at
    // trigger 0, so the other cases first move to trigger 1 to stay clear of this refusal.
    commands()->replaceCommand(5, canonical({{"index", 3}, {"inputLevel", 0}}, idle(1)));
    // A copy of the whole list, so that a change to any row would be noticed, not only to the
    // edited one.
    const QVariantList list = commands()->commands();

    openRow(1);
    select(ui->if_cbx, 3);
    select(ui->then1_cbx, 4);
    ui->delayTimeSec1_lineedit->setText("5");
    ui->durationSec1_lineedit->setText("5");
    QLineEdit *marked = nullptr;
    if (message.contains("Invalid value")) {
        select(ui->inputLevel_cbx, 1);
        ui->durationSec1_cbx->setCurrentIndex(2);
        // A day has 1440 minutes; 1441 is the first value past the range.
        ui->durationSec1_lineedit->setText("1441");
        marked = ui->durationSec1_lineedit;
    } else if (message.startsWith("You")) {
        // A different hold time does not make the trigger a different one; the command is still
        // refused.
        ui->continuedSec_lineedit->setText("2");
    } else if (message.startsWith("Action")) {
        select(ui->inputLevel_cbx, 1);
        ui->thenAdd1_btn->click();
        ui->thenAdd2_btn->click();
        // Output 1 stands in row 1 already. The repetition is found although row 2 between them is
        // empty.
        select(ui->then3_cbx, 4);
    } else if (message.contains("required")) {
        select(ui->inputLevel_cbx, 1);
        // A blank counts as empty, so the field is reported as required and not as an invalid
        // number.
        ui->continuedSec_lineedit->setText(" ");
        marked = ui->continuedSec_lineedit;
    }
    ui->settingEditSave_btn->click();
    if (message.isEmpty())
        QVERIFY(f->sendMarker());
    QTRY_COMPARE(f->boxes.seen, message.isEmpty() ? QStringList() : QStringList{"Attention: " + message});
    QCOMPARE(ui->stackedWidget->currentIndex(), 7);
    QCOMPARE(cell(1), QString("before"));
    QCOMPARE(commands()->commands(), list);
    // A refused Save writes no units either, unlike the Save of an empty command, which does.
    QVERIFY(!SettingsFile().commandUnit(1, "inputContinueUnit").isValid());
    if (marked) {
        QCOMPARE(marked->styleSheet(), QString("border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'"));
        // The mark stays through a Save that passes, until the next opening.
        marked->setText("1");
        // With the field corrected the same edit passes, which shows that the marked value was the
        // only obstacle.
        ui->settingEditSave_btn->click();
        QCOMPARE(ui->stackedWidget->currentIndex(), 6);
        QVERIFY(marked->styleSheet().startsWith("border:2px"));
        QCOMPARE(SettingsFile().commandUnit(1, "inputContinueUnit").toInt(), 0);
        openRow(1);
        // Opening the row puts the ordinary style back.
        QVERIFY(marked->styleSheet().startsWith("QLineEdit"));
    }
}

void TestCommandEditor::uneditedSaveKeepsTheDeviceBytes_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QVector<Planted>>("planted");
    // Table rows counted from 0, one below the first index byte of the values planted for them.
    QTest::addColumn<QList<int>>("rows");
    // The texts as other tools leave them: UTF-8 of several bytes a
    // character (a no-break space's second byte among them), a carriage
    // return, and the frame's 253 bytes.
    const QByteArray message = QByteArray("Pumpe S\xc3\xbc" "d \xc3\xa0 \xe6\xb3\xb5\r\n") + QByteArray(234, 'x');
    // Fills the field to its last byte with whole characters: 84 of three bytes make 252, and the
    // single z added after the loop makes 253.
    QByteArray trigger;
    while (trigger.size() + 3 <= 253)
        trigger += "\xe6\xb3\xb5";
    trigger += 'z';
    // Widths are taken to their ends: 0xffffffff fits neither a signed 32-bit integer nor a float
    // exactly. 86400001 is one more than a day has milliseconds; it is kept when loaded, although
    // typing a duration over a day is refused.
    QTest::newRow("inputs, outputs and texts at their widths")
        << "RK4742"
        << QVector<Planted>{
               {0x05, "\x01", record({{1, 1}, {1, 0}, {4, 0x2}, {4, 0}, {4, 0x7}})},
               {0x07, QByteArray("\x01\x01", 2), record({{1, 0}, {4, 0xffffffff}, {4, 0xfffffffe}})},
               {0x08, QByteArray("\x01\x01", 2), record({{1, 1}, {4, 0xffffffff}, {4, 86400001}, {4, 0}, {4, 0}})},
               {0x08, QByteArray("\x01\x02", 2), record({{1, 0}, {4, 1}, {4, 0xfffffffd}, {4, 0}, {4, 0}})},
               {0x0a, "\x01", message},
               {0x05, "\x02", record({{1, 1}, {1, 0}, {4, 0x400}, {4, 0}, {4, 0x1}})},
               {0x09, "\x02", trigger},
               {0x08, QByteArray("\x02\x01", 2), record({{1, 0}, {4, 4294967}, {4, 59999}, {4, 0}, {4, 0}})}}
        << QList<int>{0, 1};
    // Times the editor hides: the level times of every level, the delay
    // and duration of an output that changes state.
    QTest::newRow("output times the editor does not show")
        << "RK4742"
        << QVector<Planted>{
               {0x05, "\x03", record({{1, 1}, {1, 0}, {4, 0x2000}, {4, 0}, {4, 0x3}})},
               {0x08, QByteArray("\x03\x01", 2), record({{1, 4}, {4, 7}, {4, 9}, {4, 11}, {4, 13}})},
               {0x08, QByteArray("\x03\x02", 2), record({{1, 0}, {4, 1500}, {4, 2500}, {4, 0xffffffff}, {4, 1}})}}
        << QList<int>{2};
    // The thresholds pass through text fields on the way, so the largest float and its negative
    // have to come back with the same bits.
    QTest::newRow("an analog range at the float's ends")
        << "RK5777"
        << QVector<Planted>{
               {0x05, "\x01", record({{1, 1}, {1, 0}, {4, 0x4000}, {4, 0}, {4, 0x1}})},
               {0x2c, QByteArray("\x01\x01", 2),
                record({{1, 2}, {4, 0xffffffff}, {4, 123456789}, {4, bitsOf(FLT_MAX)}, {4, bitsOf(-FLT_MAX)}})},
               {0x08, QByteArray("\x01\x01", 2), record({{1, 1}, {4, 0xffffffff}, {4, 1}, {4, 0}, {4, 0}})}}
        << QList<int>{0};
}

void TestCommandEditor::uneditedSaveKeepsTheDeviceBytes()
{
    QFETCH(QString, model);
    QFETCH(QVector<Planted>, planted);
    QFETCH(QList<int>, rows);
    SimIdentity id;
    id.partNumber = "EU868-E000-0000";
    CabledDevice *device = f->sim->addCabledDevice(model, id);
    QVERIFY(device);
    // The values must be on the device before it is connected, because the list is read on the
    // first visit; this is why connect() is not used here.
    for (const Planted &p : planted)
        device->setParam(p.id, p.bytes, p.index);
    QVERIFY(f->connectCabled(device, QStringLiteral("123456")));
    window = f->window;
    ui = KorvenaMainProbe::ui(window);
    ui->setting_btn->click();
    QVERIFY(f->waitIdle());

    // Each planted command opened and saved as it stands, then the list
    // written to the controller.
    for (int row : rows) {
        openRow(row);
        // Boxes from earlier steps are dropped, so that one found after Save can only be a refusal
        // of this row.
        f->boxes.seen.clear();
        ui->settingEditSave_btn->click();
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
        QCOMPARE(ui->stackedWidget->currentIndex(), 6);
    }
    f->requests.clear();
    f->boxes.seen.clear();
    ui->saveToDevice_btn->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_COMMANDS});
    // Writing may report its success in a box; any other text is a failure.
    for (const QString &box : f->boxes.seen)
        QVERIFY2(box.contains("Success"), qPrintable(box));
    // Unchanged bytes would also be found if nothing had been written at all, so the device's own
    // count has to show a request for each row.
    QVERIFY(device->requestCount(0x05, 0x05) >= rows.size());
    // Checks every planted value, those the editor has no field for included, and prints both byte
    // strings in hex when they differ.
    for (const Planted &p : planted)
        QVERIFY2(device->param(p.id, p.index) == p.bytes,
                 qPrintable(QStringLiteral("0x%1 %2: wrote %3, held %4")
                                .arg(p.id, 2, 16, QLatin1Char('0'))
                                .arg(QString::fromLatin1(p.index.toHex()), QString::fromLatin1(device->param(p.id, p.index).toHex()),
                                     QString::fromLatin1(p.bytes.toHex()))));
}

// Creates the QApplication that widgets need and runs the class. As the class is declared in this
// source file, its moc output has to be included here, after the declaration.
QTEST_MAIN(TestCommandEditor)
#include "tst_commandeditor.moc"

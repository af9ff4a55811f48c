// The command table's delegates, and the small delegate classes and model
// chooser that the program carries for other tables.

#include "dialogs/buttondelegate.h"
#include "dialogs/buttondelegate2.h"
#include "dialogs/buttondelegate3.h"
#include "dialogs/cbxdelegate.h"
#include "dialogs/choseproduct.h"
#include "dialogs/emptydelegate.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/lineeditdelegate.h"
#include "dialogs/lineeditdelegateforip.h"
#include "dialogs/picturedelegate.h"
#include "dialogs/progressdelegate.h"
#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QValidator>

// Drives each delegate with hand-made inputs, a bare style option, an index of a small item model
// and a mouse event or image painter, then checks pixels, signals, editors or model data. Most
// tests need no view; the exceptions show a table, build the whole window through WindowFixture,
// or click through the model chooser. The slot initTestCase runs first and saves the icon file
// whose path the picture tests share. A slot with a _data partner runs once for each row of that
// table, with a fresh delegate and model each time.
class TestDelegates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void iconIsCentredAtItsSize_data();
    void iconIsCentredAtItsSize();
    void iconCellsLetClicksThrough();
    void commandTableCellsNeverEdit();
    void noTableOfTheWindowTakesTyping();
    void resourceIconsPaint();

    void startStopToggle();
    void rowButtons();
    void serialNumberEditor_data();
    void serialNumberEditor();
    void ipEditor_data();
    void ipEditor();
    void listEditor();
    void progressCells();
    void modelChooser();

private:
    // Lives as long as the test object, so the saved icon stays on disk for every slot and is
    // removed with the directory at the end.
    QTemporaryDir dir;
    QString solidIcon;
};

namespace {

// Sets only the rectangle; the rest of the option keeps its default values. Calls that pass {}
// hand over a null rectangle, which is enough where only an editor is created.
QStyleOptionViewItem cellOption(const QRect &rect)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    return option;
}

// The bounding box of the pixels painted into a transparent canvas.
QRect paintedArea(const QImage &image)
{
    // Starts as a null rectangle, and uniting a null QRect with another gives the other, so the
    // first painted pixel sets the box. Nothing painted returns a null rectangle.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The left button is the one that caused the event, while the set of held buttons is empty, as it
// is once a real button has come up.
QMouseEvent release(const QPoint &at)
{
    return QMouseEvent(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

} // namespace

void TestDelegates::initTestCase()
{
    // Called before any slot runs, since resourceIconsPaint later loads its icons by ":/" resource
    // path.
    initKorvenaResources();
    // The source is 10 x 10 while the tests expect 23 x 30 on screen, so a delegate that drew the
    // icon unscaled would fail.
    QImage solid(10, 10, QImage::Format_ARGB32);
    solid.fill(Qt::red);
    solidIcon = dir.filePath("solid.png");
    // A failure here stops the whole run, because Qt Test runs no test slot after a failed
    // initTestCase.
    QVERIFY(solid.save(solidIcon));
}

void TestDelegates::iconIsCentredAtItsSize_data()
{
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QRect>("icon");
    // The expected offset is half the cell minus half the icon, each half rounded down: 20 - 11 =
    // 9 across and 25 - 15 = 10 down.
    QTest::newRow("40 x 50 cell") << QRect(0, 0, 40, 50) << QRect(9, 10, 23, 30);
    QTest::newRow("40 x 50 cell further down") << QRect(100, 200, 40, 50) << QRect(109, 210, 23, 30);
    // Shows where the rounding falls: 41 / 2 gives 20 and 51 / 2 gives 25, so the offsets are 9
    // and 10, as in the 40 x 50 cell.
    QTest::newRow("odd size") << QRect(0, 0, 41, 51) << QRect(9, 10, 23, 30);
    // The cell's own origin is added: 10 + 60 - 11 = 59 across, 0 + 18 - 15 = 3 down.
    QTest::newRow("wide row") << QRect(10, 0, 120, 36) << QRect(59, 3, 23, 30);
    QTest::newRow("exactly the icon") << QRect(0, 0, 23, 30) << QRect(0, 0, 23, 30);
}

void TestDelegates::iconIsCentredAtItsSize()
{
    QFETCH(QRect, cell);
    QFETCH(QRect, icon);
    PictureDelegate delegate(solidIcon);
    // Large enough for the lowest cell of the table, which ends at y = 249, so nothing expected is
    // clipped.
    QImage canvas(200, 300, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        // The inner scope destroys the painter, which ends painting before the pixels are read.
        QPainter painter(&canvas);
        QStandardItemModel model(1, 1);
        delegate.paint(&painter, cellOption(cell), model.index(0, 0));
    }
    QCOMPARE(paintedArea(canvas), icon);
    // The bounding box would also match a mere outline, so the middle pixel has to carry the
    // icon's colour too.
    QCOMPARE(canvas.pixelColor(icon.center()), QColor(Qt::red));
}

void TestDelegates::iconCellsLetClicksThrough()
{
    PictureDelegate delegate(solidIcon);
    QStandardItemModel model(1, 1);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        QMouseEvent event(type, QPoint(20, 25), QPoint(20, 25), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // False means the delegate did not consume the event. The point (20, 25) is the middle of
        // the cell, on the icon itself.
        QVERIFY(!delegate.editorEvent(&event, &model, cellOption(QRect(0, 0, 40, 50)), model.index(0, 0)));
    }
}

void TestDelegates::commandTableCellsNeverEdit()
{
    QStandardItemModel model(2, 4);
    for (int c = 0; c < 4; ++c)
        model.setData(model.index(0, c), QString("cell %1").arg(c));
    QTableView view;
    view.setModel(&model);
    EmptyDelegate empty;
    view.setItemDelegateForColumn(0, &empty);
    view.setItemDelegateForColumn(1, &empty);
    // With every trigger allowed, a missing editor can only be put down to the delegate, not to
    // the view's settings.
    view.setEditTriggers(QAbstractItemView::AllEditTriggers);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    for (int column : {0, 1}) {
        view.edit(model.index(0, column));
        // A view creates its editors as children of its viewport, so an open editor would turn up
        // here.
        QVERIFY(view.viewport()->findChildren<QLineEdit *>().isEmpty());
    }
    QCOMPARE(view.viewport()->focusPolicy(), Qt::NoFocus);
    // A column with the standard delegate still edits.
    view.edit(model.index(0, 2));
    QCOMPARE(view.viewport()->findChildren<QLineEdit *>().size(), 1);
}

void TestDelegates::resourceIconsPaint()
{
    for (const char *path : {":/new/image/edit.png", ":/new/image/delete.png"}) {
        PictureDelegate delegate(QString::fromLatin1(path));
        QImage canvas(40, 50, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            QStandardItemModel model(1, 1);
            delegate.paint(&painter, cellOption(canvas.rect()), model.index(0, 0));
        }
        // Containment is tested, not equality, as an icon with transparent edges paints a smaller
        // box. The path is the failure message, so the log tells which icon failed.
        QVERIFY2(QRect(9, 10, 23, 30).contains(paintedArea(canvas)), path);
        QVERIFY2(!paintedArea(canvas).isEmpty(), path);
    }
}

void TestDelegates::startStopToggle()
{
    ButtonDelegate delegate;
    QStandardItemModel model(3, 2);
    QSignalSpy spy(&delegate, &ButtonDelegate::startBurnClicked);
    // The cell covers x 0 to 99 and y 40 to 69. A release at x = 20 hits the toggle; one at x = 80
    // lies in the same cell but off it.
    const QStyleOptionViewItem option = cellOption(QRect(0, 40, 100, 30));
    const QModelIndex cell = model.index(2, 1);

    QMouseEvent onToggle = release(QPoint(20, 55));
    QVERIFY(delegate.editorEvent(&onToggle, &model, option, cell));
    // The same event on the same cell again: the delegate keeps its state between calls, so the
    // second signal carries the other text.
    QVERIFY(delegate.editorEvent(&onToggle, &model, option, cell));
    QMouseEvent onSecond = release(QPoint(80, 55));
    QVERIFY(!delegate.editorEvent(&onSecond, &model, option, cell));

    // Two signals for three releases: the one at x = 80 was neither consumed nor reported.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 2);
    QCOMPARE(spy.at(0).at(1).toInt(), 1);
    // Arguments 0 and 1 are the row and column, argument 2 the text. The text is spelled as UTF-8
    // bytes, so the comparison does not hang on the encoding of the source file.
    QCOMPARE(spy.at(0).at(2).toString(), QString::fromUtf8("\xe5\x81\x9c\xe6\xad\xa2"));  // stop
    QCOMPARE(spy.at(1).at(2).toString(), QString::fromUtf8("\xe5\xbc\x80\xe5\xa7\x8b"));  // start again
}

void TestDelegates::rowButtons()
{
    QStandardItemModel model(4, 1);
    // Covers y 90 to 119, so the release at y = 100 falls inside and the one at y = 10 above it.
    const QStyleOptionViewItem option = cellOption(QRect(0, 90, 80, 30));
    QMouseEvent inside = release(QPoint(40, 100));
    QMouseEvent outside = release(QPoint(40, 10));

    ButtonDelegate2 logs;
    QSignalSpy logSpy(&logs, &ButtonDelegate2::LogClicked);
    QVERIFY(logs.editorEvent(&inside, &model, option, model.index(3, 0)));
    QVERIFY(!logs.editorEvent(&outside, &model, option, model.index(3, 0)));
    // Only the release inside the cell is reported, with the row as the first argument.
    QCOMPARE(logSpy.count(), 1);
    QCOMPARE(logSpy.at(0).at(0).toInt(), 3);

    ButtonDelegate3 talk;
    QSignalSpy talkSpy(&talk, &ButtonDelegate3::TalkingClicked);
    QVERIFY(talk.editorEvent(&inside, &model, option, model.index(1, 0)));
    QCOMPARE(talkSpy.count(), 1);
    QCOMPARE(talkSpy.at(0).at(0).toInt(), 1);
}

void TestDelegates::serialNumberEditor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QValidator::State>("state");
    // Kept apart from the validator's state because the two differ: eleven characters are
    // acceptable to the validator, yet only the full twelve are reported.
    QTest::addColumn<bool>("reported");
    QTest::newRow("twelve") << "RK4442000123" << QValidator::Acceptable << true;
    QTest::newRow("eleven") << "RK444200012" << QValidator::Acceptable << false;
    QTest::newRow("thirteen") << "RK44420001234" << QValidator::Invalid << false;
    QTest::newRow("lower case") << "rk4442000123" << QValidator::Invalid << false;
}

void TestDelegates::serialNumberEditor()
{
    QFETCH(QString, typed);
    QFETCH(QValidator::State, state);
    QFETCH(bool, reported);

    QStandardItemModel model(5, 1);
    model.setData(model.index(4, 0), "RK0000000000");
    LineEditDelegate delegate;
    // Owns the editor. Being declared after the delegate, it is destroyed first, so the editor is
    // gone before its delegate.
    QWidget parent;
    QSignalSpy rowSpy(&delegate, &LineEditDelegate::SnCurrentRow);
    QSignalSpy snSpy(&delegate, &LineEditDelegate::SnTextChange);
    auto *editor = qobject_cast<QLineEdit *>(delegate.createEditor(&parent, cellOption({}), model.index(4, 0)));
    QVERIFY(editor);
    delegate.setEditorData(editor, model.index(4, 0));
    QCOMPARE(editor->text(), QString("RK0000000000"));
    QCOMPARE(rowSpy.count(), 1);
    QCOMPARE(rowSpy.at(0).at(0).toInt(), 4);
    // The loaded serial number has twelve characters itself, so loading it may already have been
    // reported; from here on only the typed text counts.
    snSpy.clear();

    int pos = 0;
    // The validator takes its text by non-const reference and may change it, so it gets a copy.
    QString text = typed;
    QCOMPARE(editor->validator()->validate(text, pos), state);
    // QLineEdit::setText is not held back by a validator, so the test itself keeps out text that
    // could not be typed.
    if (state != QValidator::Invalid)
        editor->setText(typed);
    QCOMPARE(snSpy.count(), reported ? 1 : 0);
    if (reported) {
        QCOMPARE(snSpy.at(0).at(0).toInt(), 4);
        QCOMPARE(snSpy.at(0).at(1).toString(), typed);
    }
    delegate.updateEditorGeometry(editor, cellOption(QRect(5, 6, 70, 20)), model.index(4, 0));
    QCOMPARE(editor->geometry(), QRect(5, 6, 70, 20));
}

void TestDelegates::ipEditor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QValidator::State>("state");
    QTest::addColumn<QString>("stored");  // what the cell holds after the edit; "10.0.0.1" is left as it was
    QTest::newRow("address") << "192.168.1.10" << QValidator::Acceptable << "192.168.1.10";
    // The parts are read as decimal: "010" is stored as 10, not as octal 8.
    QTest::newRow("leading zeros") << "192.168.001.010" << QValidator::Acceptable << "192.168.1.10";
    // The value of a part counts, not its number of digits: "0192" is 192.
    QTest::newRow("four-digit part") << "0192.168.1.10" << QValidator::Acceptable << "192.168.1.10";
    QTest::newRow("blanks around the dots") << " 192 . 168.1.10 " << QValidator::Acceptable << "192.168.1.10";
    // Never a keystroke left out: the text stays what was typed, and the
    // cell keeps its address.
    QTest::newRow("half typed") << "192.168." << QValidator::Intermediate << "10.0.0.1";
    QTest::newRow("letters") << "192.168.a.1" << QValidator::Intermediate << "10.0.0.1";
    QTest::newRow("five parts") << "192.168.1.1.1" << QValidator::Intermediate << "10.0.0.1";
    QTest::newRow("part past 255") << "192.168.1.256" << QValidator::Intermediate << "10.0.0.1";
    QTest::newRow("control character") << QStringLiteral("192.168.1.1") + QChar(0x7) << QValidator::Invalid << "10.0.0.1";
    // 71 characters in all. Blanks around a part are accepted elsewhere in this table, so it is
    // the length that makes this one invalid.
    QTest::newRow("past the length") << QString(64, ' ') + "1.2.3.4" << QValidator::Invalid << "10.0.0.1";
}

void TestDelegates::ipEditor()
{
    QFETCH(QString, typed);
    QFETCH(QValidator::State, state);
    QFETCH(QString, stored);
    QStandardItemModel model(3, 1);
    model.setData(model.index(2, 0), "10.0.0.1");
    LineEditDelegateForIP delegate;
    QWidget parent;
    QSignalSpy spy(&delegate, &LineEditDelegateForIP::SolelyModifyIp);
    auto *editor = qobject_cast<QLineEdit *>(delegate.createEditor(&parent, cellOption({}), model.index(2, 0)));
    delegate.setEditorData(editor, model.index(2, 0));
    // Opening and loading the editor reports its row once, here row 2.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 2);
    int pos = 0;
    QString text = typed;
    QCOMPARE(editor->validator()->validate(text, pos), state);
    // A validator may rewrite what it is given; this one has to leave the text untouched.
    QCOMPARE(text, typed);
    // Such text cannot be entered through the editor, so there is nothing to type or store.
    if (state == QValidator::Invalid)
        return;
    // Typed as it is, and the cell keeps what it stands for.
    editor->clear();
    typeText(editor, typed);
    // The editor shows the raw text, blanks and zeros included; the address is put into its plain
    // form only when setModelData writes it to the cell.
    QCOMPARE(editor->text(), typed);
    delegate.setModelData(editor, &model, model.index(2, 0));
    QCOMPARE(model.data(model.index(2, 0)).toString(), stored);
}

void TestDelegates::listEditor()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), "UDP");
    CBXDelegate delegate({"TCP", "UDP", "MQTT"});
    QWidget parent;
    auto *editor = qobject_cast<QComboBox *>(delegate.createEditor(&parent, cellOption({}), model.index(0, 0)));
    QCOMPARE(editor->count(), 3);
    delegate.setEditorData(editor, model.index(0, 0));
    QCOMPARE(editor->currentText(), QString("UDP"));
    // Moves off the loaded "UDP", so that finding "MQTT" in the model proves the write.
    editor->setCurrentIndex(2);
    delegate.setModelData(editor, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("MQTT"));
}

void TestDelegates::progressCells()
{
    ProgressDelegate delegate;
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), 0);
    model.setData(model.index(1, 0), 100);
    QWidget parent;
    QVERIFY(!delegate.createEditor(&parent, cellOption({}), model.index(0, 0)));
    QImage empty(100, 20, QImage::Format_ARGB32), full(100, 20, QImage::Format_ARGB32);
    for (auto pair : {qMakePair(&empty, 0), qMakePair(&full, 1)}) {
        // A new QImage holds undefined pixels; without the same fill in both, they could differ
        // before anything is drawn.
        pair.first->fill(Qt::white);
        QPainter painter(pair.first);
        delegate.paint(&painter, cellOption(QRect(0, 0, 100, 20)), model.index(pair.second, 0));
    }
    // Asks only that 0 and 100 look different, not for any exact drawing.
    QVERIFY(empty != full);
}

void TestDelegates::modelChooser()
{
    choseProduct chooser;
    auto *combo = chooser.findChild<QComboBox *>("comboBox");
    // An entry that is not found gives index -1, which clears the selection, and the comparison of
    // chosenModel below would then fail.
    combo->setCurrentIndex(combo->findText("RK5277"));
    // Shown rather than run with exec(), so the call returns at once and the test can click; the
    // result stays readable after the dialog closes.
    chooser.show();
    QTest::mouseClick(chooser.findChild<QPushButton *>("generalSave_btn"), Qt::LeftButton);
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QCOMPARE(chooser.chosenModel(), QString("RK5277"));

    chooser.show();
    QTest::mouseClick(chooser.findChild<QPushButton *>("generalSave_btn_2"), Qt::LeftButton);
    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.result(), int(QDialog::Rejected));
}

// The line-edit delegates edit no table of the program: every table view
// of the window and its dialogs takes no typing, so that no cell is a field
// whose typed value would need checking on its way to a device.
void TestDelegates::noTableOfTheWindowTakesTyping()
{
    WindowFixture f;
    QVERIFY(f.connectCabled("RK5777"));
    QStringList views;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QAbstractItemView *view : top->findChildren<QAbstractItemView *>()) {
            // A combo box's popup list picks, it does not edit.
            if (qobject_cast<QComboBox *>(view->parentWidget()) || view->objectName().isEmpty())
                continue;
            views << view->objectName();
            QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
            // A view without a model counts as having no columns; its edit triggers have been
            // checked all the same.
            const int columns = view->model() ? view->model()->columnCount() : 0;
            for (int c = 0; c < columns; ++c) {
                QAbstractItemDelegate *d = view->itemDelegateForColumn(c);
                // A column may have no delegate of its own. A qobject_cast of null is null, so
                // such a column passes.
                QVERIFY2(!qobject_cast<LineEditDelegate *>(d) && !qobject_cast<LineEditDelegateForIP *>(d),
                         qPrintable(view->objectName()));
            }
        }
    }
    // Keeps the test from passing on an empty search: the view named "tableView" must have been
    // among those checked. The message lists the names that were found.
    QVERIFY2(views.contains(QStringLiteral("tableView")), qPrintable(views.join(' ')));
}

QTEST_MAIN(TestDelegates)
#include "tst_delegates.moc"

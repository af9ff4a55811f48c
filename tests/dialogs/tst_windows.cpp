// The draggable dialog, the upgrade window with its progress bar, and the busy window.

#include "dialogs/dragdialog.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/radiusprogressbar.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QSignalSpy>
#include <QTextLayout>
#include <QTest>

// Renders the upgrade window and the busy window and checks their pixels, positions and signals.
// Each test builds its own window, so no state passes between them except the resources set up at
// the start. The bar is judged by grabbing its image and comparing it with one taken at value 0.
// Mouse tests send events straight to the window, with drag() leaving the button down and
// release() ending the drag. The last test lays the busy window's words out again at many widths
// to see where the lines break.
class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this once before the other tests, so resource paths such as :/new/image/1.png
    // can be read by the time a window or a test needs them.
    void initTestCase() { initKorvenaResources(); }

    void barFillsItsShareOfTheTrack_data();
    void barFillsItsShareOfTheTrack();
    void barIsFullAtHundred();
    void progressOutsideRangeChangesNothing_data();
    void progressOutsideRangeChangesNothing();
    void progressMinusOneHidesWindow();
    void upgradeTextReplacesWarning();
    void dragFollowsLeftButton_data();
    void dragFollowsLeftButton();
    void busyDragMovesMainWindowAlong();
    void busyAnimationRuns();
    void busyTextKeepsItsCountOnOneLine();
};

namespace {

// The upgrade window's bar: 391 x 71 in its window.
RadiusProgressBar *barOf(UpgradeWnd &wnd)
{
    // Searches by object name through all levels of children. The bar belongs to the window, so
    // the pointer must not outlive it.
    return wnd.findChild<RadiusProgressBar *>("bar1");
}

// For each column of the track's middle row: does it differ from the bare track?
QVector<bool> filledColumns(RadiusProgressBar *bar)
{
    // The bar has to show 0 for the reference image, so its value is kept here and put back before
    // the second grab. Callers can go on using the bar as they left it.
    const int value = bar->value();
    bar->setValue(0);
    const QImage bare = bar->grab().toImage();
    bar->setValue(value);
    const QImage now = bar->grab().toImage();
    // The track is the upper half of the bar, so a quarter of the height is its middle: row 17 of
    // 71. The percentage in the lower half cannot disturb the comparison there.
    const int row = bar->height() / 4;
    QVector<bool> filled(bar->width());
    for (int x = 0; x < bar->width(); ++x)
        filled[x] = bare.pixel(x, row) != now.pixel(x, row);
    return filled;
}

// Counts filled columns from the left edge up to the first bare one. Compared with the total
// count, it shows whether the fill is one block.
int leadingRun(const QVector<bool> &columns)
{
    int n = 0;
    while (n < columns.size() && columns[n])
        ++n;
    return n;
}

QImage lowerHalf(RadiusProgressBar *bar)
{
    const QImage image = bar->grab().toImage();
    // With an odd height the spare row goes to this half: of 71 rows, the copy starts at 35 and
    // takes 36.
    return image.copy(0, bar->height() / 2, bar->width(), bar->height() - bar->height() / 2);
}

void drag(QWidget *w, Qt::MouseButton button, const QPoint &from, const QPoint &by)
{
    QMouseEvent down(QEvent::MouseButtonPress, from, w->mapToGlobal(from), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    // The target is fixed in screen coordinates before the window can move. The local position is
    // then derived from it, so both positions in the move event agree.
    const QPoint toGlobal = w->mapToGlobal(from) + by;
    // A move has no button of its own. The held button goes only into the set of pressed buttons,
    // as Qt reports it for real moves.
    QMouseEvent move(QEvent::MouseMove, w->mapFromGlobal(toGlobal), toGlobal, Qt::NoButton, button,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

void release(QWidget *w, Qt::MouseButton button)
{
    // The set of pressed buttons is already empty, since Qt reports the state after the release.
    QMouseEvent up(QEvent::MouseButtonRelease, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)), button, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

} // namespace

void TestWindows::barFillsItsShareOfTheTrack_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("filled");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << 0 << "0%";
    // The share is cut down to whole pixels, not rounded: 391 * 1 / 100 is 3.91 and gives 3, 57
    // gives 222 from 222.87, and 99 gives 387 from 387.09.
    QTest::newRow("1") << 1 << 3 << "1%";
    QTest::newRow("57") << 57 << 222 << "57%";
    QTest::newRow("99") << 99 << 387 << "99%";
}

void TestWindows::barFillsItsShareOfTheTrack()
{
    QFETCH(int, progress);
    QFETCH(int, filled);
    QFETCH(QString, text);

    UpgradeWnd wnd;
    RadiusProgressBar *bar = barOf(wnd);
    QCOMPARE(bar->size(), QSize(391, 71));
    wnd.onProgressChanged(progress);
    QCOMPARE(bar->value(), progress);
    QCOMPARE(bar->text(), text);

    const QVector<bool> columns = filledColumns(bar);
    QCOMPARE(leadingRun(columns), filled);
    QCOMPARE(columns.count(true), filled);  // nothing filled past the share

    // The percentage is drawn in the lower half and changes with the value.
    const QImage shown = lowerHalf(bar);
    // Any other value will do to change the text, so the row that already shows 57 takes 58.
    bar->setValue(progress == 57 ? 58 : 57);
    QVERIFY(lowerHalf(bar) != shown);
}

void TestWindows::barIsFullAtHundred()
{
    UpgradeWnd wnd;
    RadiusProgressBar *bar = barOf(wnd);
    wnd.onProgressChanged(100);
    const QVector<bool> columns = filledColumns(bar);
    QCOMPARE(columns.count(true), bar->width());

    // The track's right end shows the fill's colours, scaled like the track.
    QImage expected(bar->width(), bar->height() / 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and translucent parts of the images would blend with
    // them.
    expected.fill(Qt::transparent);
    {
        QPainter p(&expected);
        // The track image goes first and the fill on top, both stretched to the full 391 x 35 of
        // the track.
        p.drawPixmap(expected.rect(), QPixmap(":/new/image/1.png"));
        p.drawPixmap(expected.rect(), QPixmap(":/new/image/2.png"));
    }
    const QImage drawn = bar->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int row = bar->height() / 4;
    // Columns 195, 371 and 386. Building a QColor from the pixel drops its alpha, so only red,
    // green and blue are compared.
    for (int x : {bar->width() / 2, bar->width() - 20, bar->width() - 5})
        QCOMPARE(QColor(drawn.pixel(x, row)).rgb(), QColor(expected.pixel(x, row)).rgb());
}

void TestWindows::progressOutsideRangeChangesNothing_data()
{
    QTest::addColumn<int>("progress");
    // The value -1 is missing here because it hides the window, which has a test of its own.
    QTest::newRow("-2 (upgrade done)") << -2;
    QTest::newRow("101") << 101;
    QTest::newRow("-8") << -8;
}

void TestWindows::progressOutsideRangeChangesNothing()
{
    QFETCH(int, progress);
    UpgradeWnd wnd;
    wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wnd));
    // A valid value first, so that a wrong reset to 0 or a jump to 100 would show.
    wnd.onProgressChanged(57);
    const QImage before = barOf(wnd)->grab().toImage();
    wnd.onProgressChanged(progress);
    QVERIFY(wnd.isVisible());
    QCOMPARE(barOf(wnd)->value(), 57);
    QCOMPARE(barOf(wnd)->grab().toImage(), before);
}

void TestWindows::progressMinusOneHidesWindow()
{
    UpgradeWnd wnd;
    wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wnd));
    wnd.onProgressChanged(30);
    wnd.onProgressChanged(-1);
    QVERIFY(!wnd.isVisible());
    // Hiding leaves the bar at its last valid value.
    QCOMPARE(barOf(wnd)->value(), 30);
}

void TestWindows::upgradeTextReplacesWarning()
{
    UpgradeWnd wnd;
    auto *label = wnd.findChild<QLabel *>("label");
    QVERIFY(label->text().startsWith("Upgrading, please do not power off the device"));
    wnd.setText("Writing the image to the sensor...");
    QCOMPARE(label->text(), QString("Writing the image to the sensor..."));
    // Qt::Tool is made of several bits, some shared with other window types, so the masked result
    // is compared with the whole pattern instead of being tested for nonzero.
    QCOMPARE(wnd.windowFlags() & (Qt::Tool | Qt::FramelessWindowHint), Qt::Tool | Qt::FramelessWindowHint);
    QCOMPARE(wnd.windowModality(), Qt::ApplicationModal);
}

void TestWindows::dragFollowsLeftButton_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("follows");
    QTest::newRow("left, top corner") << int(Qt::LeftButton) << QPoint(4, 4) << true;
    // This point lies over the bar, but drag() sends its events to the window itself, so the row
    // checks that the grab point makes no difference to the distance moved.
    QTest::newRow("left, on the bar") << int(Qt::LeftButton) << QPoint(200, 120) << true;
    QTest::newRow("right") << int(Qt::RightButton) << QPoint(200, 120) << false;
}

void TestWindows::dragFollowsLeftButton()
{
    QFETCH(int, button);
    QFETCH(QPoint, press);
    QFETCH(bool, follows);

    UpgradeWnd wnd;
    wnd.move(200, 150);
    wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wnd));
    // Read back after showing, since the window system may place the window elsewhere than asked.
    const QPoint start = wnd.pos();
    drag(&wnd, Qt::MouseButton(button), press, QPoint(40, -25));
    QCOMPARE(wnd.pos(), follows ? start + QPoint(40, -25) : start);

    // Any release ends the drag.
    release(&wnd, Qt::RightButton);
    const QPoint settled = wnd.pos();
    // A move with no button held, 50 pixels away, would shift the window if the drag were still
    // on.
    QMouseEvent move(QEvent::MouseMove, QPoint(9, 9), wnd.mapToGlobal(QPoint(9, 9)) + QPoint(50, 50),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&wnd, &move);
    QCOMPARE(wnd.pos(), settled);
}

void TestWindows::busyDragMovesMainWindowAlong()
{
    WaitingWnd busy;
    QCOMPARE(busy.size(), QSize(1226, 739));
    QVERIFY(qAbs(busy.windowOpacity() - 0.5) < 0.01);  // kept in 8 bits
    QCOMPARE(busy.windowModality(), Qt::ApplicationModal);
    QWidget mainWindow;
    mainWindow.move(50, 60);
    // Stands in for the main window's side of the connection: the signal carries the new top left
    // corner, which is taken over as it is.
    connect(&busy, &WaitingWnd::mouseClickChanged, &mainWindow, [&mainWindow](QPoint pos) { mainWindow.move(pos); });
    QSignalSpy moved(&busy, &WaitingWnd::mouseClickChanged);

    busy.move(50, 60);
    busy.show();
    QVERIFY(QTest::qWaitForWindowExposed(&busy));

    drag(&busy, Qt::RightButton, QPoint(600, 300), QPoint(30, 30));
    QCOMPARE(busy.pos(), QPoint(50, 60));
    QCOMPARE(moved.count(), 0);
    // Ends the right button's turn, so the left drag below starts with no button down.
    release(&busy, Qt::RightButton);

    drag(&busy, Qt::LeftButton, QPoint(600, 300), QPoint(30, 20));
    QCOMPARE(busy.pos(), QPoint(80, 80));
    // One move event gives exactly one signal. The window goes from (50, 60) by (30, 20) to (80,
    // 80), and the main window with it.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toPoint(), QPoint(80, 80));
    QCOMPARE(mainWindow.pos(), QPoint(80, 80));
    release(&busy, Qt::LeftButton);
}

void TestWindows::busyAnimationRuns()
{
    WaitingWnd busy;
    auto *label = busy.findChild<QLabel *>("label");
    QMovie *movie = label->movie();
    QVERIFY(movie);
    QVERIFY(movie->isValid());
    QCOMPARE(movie->state(), QMovie::Running);  // runs although the window is hidden
    QCOMPARE(movie->currentImage().size(), QSize(32, 32));
}

// The busy window's words wrap between words, never inside the count of
// what it reads: "(1" ended one line and "of 2)..." began the next. Every
// width the label may take is tried, on the words as the label shows them.
void TestWindows::busyTextKeepsItsCountOnOneLine()
{
    WaitingWnd busy;
    const QString task =
        QStringLiteral("Reading the Basic, Serial, GPIO and AI tabs from the device for the export (1 of 2)...");
    busy.setTask(task, true);
    QCOMPARE(busy.taskText(), task);
    busy.show();
    QVERIFY(QTest::qWaitForWindowExposed(&busy));
    auto *label = busy.findChild<QLabel *>("label_2");
    QVERIFY(label->wordWrap());
    const QString shown = label->text();
    // The label may differ from the task only in having no-break spaces for some plain ones. The
    // copy is needed because replace() changes the string it is called on.
    QCOMPARE(QString(shown).replace(QChar(0x00A0), QLatin1Char(' ')), task);
    const int countStart = shown.indexOf(QStringLiteral("(1"));
    // Index of the closing bracket. If "2)" is not found, this becomes 0 and the check below
    // fails.
    const int countEnd = shown.indexOf(QStringLiteral("2)")) + 1;
    QVERIFY(countStart > 0 && countEnd > countStart);
    QStringList split;
    // Starts 200 pixels below the label's minimum, so narrower lines than the label can have are
    // tried as well.
    for (int width = label->minimumWidth() - 200; width <= label->maximumWidth(); ++width) {
        QTextLayout layout(shown, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line has no extent until its width is set, so this must come before its length
            // is read and before the next line is created.
            line.setLineWidth(width);
            const int end = line.textStart() + line.textLength();
            // True when the line holds the opening bracket but stops before the closing one. With
            // "(" at index c, ")" is at c + 7: a line ending after "(1 " has end c + 3 and is
            // reported, while one that includes ")" has at least c + 8.
            if (line.textStart() <= countStart && countStart < end && end <= countEnd)
                split << QStringLiteral("%1 px: \"%2\"").arg(width).arg(shown.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    // Shows at most the first five failing widths, to keep the message readable.
    QVERIFY2(split.isEmpty(), qPrintable(split.mid(0, 5).join('\n')));
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"

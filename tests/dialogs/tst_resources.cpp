// The compiled pictures, the busy animation and the application style sheet.

#include "tests/support/testtime.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/message.h"
#include "dialogs/mycombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initKorvenaResources(); }
    void cleanup() { qApp->setStyleSheet(QString()); }

    void pictureLoadsAtItsSize_data();
    void pictureLoadsAtItsSize();
    void waitingAnimationIsAnimated();
    void noPictureIsConvertedOnThePool();
    void styleSheetParsesAndStyles();
    void toolButtonPictureFollowsEnabledState();
    void dropDownHighlightIsLegible_data();
    void dropDownHighlightIsLegible();
    void scrollBarHandleStandsOut();
};

void TestResources::pictureLoadsAtItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    const QList<QPair<const char *, QSize>> pictures = {
        {"1.png", {354, 34}},          {"2.png", {354, 34}},
        {"11.png", {26, 26}},          {"12.png", {26, 26}},
        {"14.png", {139, 41}},         {"16.png", {39, 41}},
        {"18.png", {36, 41}},          {"19.png", {180, 180}},
        {"20.png", {180, 180}},        {"21.png", {30, 30}},
        {"22.png", {30, 30}},          {"23.png", {30, 30}},
        {"24.png", {30, 30}},          {"25.png", {30, 30}},
        {"26.png", {30, 30}},          {"27.png", {206, 56}},
        {"SerialSetting.png", {203, 158}}, {"application2.png", {180, 180}},
        {"channel2.png", {180, 180}},  {"command2.png", {180, 180}},
        {"general2.png", {180, 180}},  {"lorawan1.png", {180, 180}},
        {"lorawansettings.png", {180, 180}}, {"attention.png", {180, 180}},
        {"close.png", {24, 24}},       {"edit.png", {29, 32}},
        {"delete.png", {29, 32}},      {"tip.png", {180, 180}},
        {"success.png", {180, 180}},   {"failed.png", {180, 180}},
    };
    for (const auto &p : pictures)
        QTest::newRow(p.first) << QString::fromLatin1(p.first) << p.second;
}

void TestResources::pictureLoadsAtItsSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QImage image(":/new/image/" + name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    // Transparent background, something drawn: neither empty nor a filled block
    // (the progress bar's track and fill are bars, so only their corners are clear).
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = qAlpha(image.pixel(x, y)) == 255;
    QVERIFY(drawn);
}

void TestResources::waitingAnimationIsAnimated()
{
    QMovie movie(":/new/image/waiting.gif");
    QVERIFY(movie.isValid());
    QVERIFY(movie.frameCount() > 1);
    QVERIFY(movie.jumpToFrame(0));
    QCOMPARE(movie.currentImage().size(), QSize(32, 32));
    const QImage first = movie.currentImage();
    QVERIFY(movie.jumpToNextFrame());
    QVERIFY(movie.currentImage() != first);
}

namespace {

// The threads of this process that Qt's global pool started.
int pooledThreads()
{
    int count = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)")
            ++count;
    }
    return count;
}

} // namespace

// A picture of 128 KiB or more, decoded, is converted for the screen in
// pieces on Qt's global thread pool while the window's thread waits on a
// semaphore in its own stack frame. On a loaded machine that wait can end
// while the last piece's thread is still inside the semaphore's release,
// which then writes into a frame the window's thread has already reused:
// the program aborted with "stack smashing detected" as a box opened. Every
// picture stays below that size, and loading them all, as the forms and the
// style sheet do, and opening a box starts no thread of the pool.
void TestResources::noPictureIsConvertedOnThePool()
{
    // Idle threads of the pool stay, so none started can go unseen.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    QCOMPARE(pooledThreads(), 0);
    QStringList large;
    int pictures = 0;
    QDirIterator files(QStringLiteral(":/new/image"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QImageReader reader(path);
        if (!reader.canRead())
            continue;
        ++pictures;
        const QImage image = reader.read();
        if (image.sizeInBytes() >= 2 * 65536)
            large << QStringLiteral("%1: %2 x %3, %4 bytes decoded")
                         .arg(path)
                         .arg(image.width())
                         .arg(image.height())
                         .arg(image.sizeInBytes());
        QVERIFY(!QPixmap(path).isNull());
        QVERIFY(!QIcon(path).pixmap(QSize(50, 50)).isNull());
    }
    QVERIFY(pictures >= 30);
    QVERIFY2(large.isEmpty(), qPrintable(large.join(QLatin1Char('\n'))));
    qApp->setStyleSheet(applicationStyleSheet());
    auto *box = new Message(nullptr, QStringLiteral("Attention"), QStringLiteral("Read General failed."),
                            MESSAGE_NOTICE, MESSAGE_BUTTONS_OK_CANCEL);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    delete box;
    QCOMPARE(pooledThreads(), 0);
}

namespace {

struct WarningCatcher {
    static QStringList &caught()
    {
        static QStringList list;
        return list;
    }
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &msg)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            caught() << msg;
    }
    QtMessageHandler previous;
    WarningCatcher()
    {
        caught().clear();
        previous = qInstallMessageHandler(&WarningCatcher::handler);
    }
    ~WarningCatcher() { qInstallMessageHandler(previous); }
};

QColor centreColour(QWidget *w)
{
    const QImage image = w->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

void TestResources::styleSheetParsesAndStyles()
{
    const QString sheet = applicationStyleSheet();
    QVERIFY(sheet.contains("QPushButton[ul_pushbutton=\"true\"]"));

    WarningCatcher warnings;
    qApp->setStyleSheet(sheet);

    QWidget window;
    auto *action = new QPushButton(&window);
    action->setProperty("ul_pushbutton", true);
    action->setGeometry(0, 0, 80, 30);
    auto *plain = new QPushButton(&window);
    plain->setGeometry(0, 40, 80, 30);
    auto *join = new QLabel("joined", &window);
    join->setObjectName("joinStatus_label");
    auto *co2 = new QLabel("400", &window);
    co2->setObjectName("co2_label");
    co2->setEnabled(false);
    auto *other = new QLabel("other", &window);
    // An edit made read-only once shown looks it, as a disabled one does; an
    // editable one stays white. Before, a read-only field looked like the
    // editable one beside it.
    auto *editable = new QLineEdit("60", &window);
    editable->setGeometry(0, 80, 80, 24);
    auto *readOnly = new QLineEdit("60", &window);
    readOnly->setGeometry(0, 110, 80, 24);
    readOnly->setAlignment(Qt::AlignRight);
    window.ensurePolished();
    for (QWidget *w : window.findChildren<QWidget *>())
        w->ensurePolished();
    QCOMPARE(centreColour(readOnly), QColor(Qt::white));
    readOnly->setReadOnly(true);

    QCOMPARE(centreColour(action), QColor(94, 154, 234));
    QVERIFY(centreColour(plain) != QColor(94, 154, 234));
    QCOMPARE(join->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(co2->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(130, 130, 130));
    QCOMPARE(other->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QCOMPARE(centreColour(editable), QColor(Qt::white));
    QCOMPARE(centreColour(readOnly), QColor(240, 240, 240));
    readOnly->setReadOnly(false);
    QCOMPARE(centreColour(readOnly), QColor(Qt::white));
    QVERIFY2(warnings.caught().isEmpty(), qPrintable(warnings.caught().join('\n')));
}

void TestResources::toolButtonPictureFollowsEnabledState()
{
    qApp->setStyleSheet(applicationStyleSheet());
    QToolButton button;
    button.setProperty("tipType", "SuccFail");
    button.resize(40, 40);
    // success.png is a green disc, failed.png a red one; both carry a white
    // sign in the middle, so look between the sign and the rim.
    const QImage on = button.grab().toImage();
    button.setEnabled(false);
    const QImage off = button.grab().toImage();
    const QColor green = on.pixelColor(on.width() / 2, on.height() / 5);
    const QColor red = off.pixelColor(off.width() / 2, off.height() / 5);
    QVERIFY2(green.green() > green.red() + 60, qPrintable(green.name()));
    QVERIFY2(red.red() > red.green() + 60, qPrintable(red.name()));
}

void TestResources::dropDownHighlightIsLegible_data()
{
    QTest::addColumn<bool>("ownCombo");  // the program's wheel-less combo box
    QTest::addColumn<bool>("editable");
    QTest::addColumn<int>("row");
    // The box built under a window's own sheet before the application's
    // sheet came, and first shown after it (the serial dialog on a first run).
    QTest::addColumn<bool>("sheetAfterBuild");
    QTest::newRow("combo box, first row") << false << false << 0 << false;
    QTest::newRow("combo box, middle row") << false << false << 1 << false;
    QTest::newRow("program's combo box") << true << false << 2 << false;
    QTest::newRow("editable combo box") << false << true << 1 << false;
    QTest::newRow("program's combo box, sheet after the window's") << true << false << 0 << true;
}

// The highlighted row of an open drop-down list: its text must stand out
// from its background, and the background is the style sheet's blue.
void TestResources::dropDownHighlightIsLegible()
{
    QFETCH(bool, ownCombo);
    QFETCH(bool, editable);
    QFETCH(int, row);
    QFETCH(bool, sheetAfterBuild);
    if (!sheetAfterBuild)
        qApp->setStyleSheet(applicationStyleSheet());
    QWidget window;
    if (sheetAfterBuild)
        window.setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    QComboBox *combo = ownCombo ? new MyCombobox(&window) : new QComboBox(&window);
    combo->setEditable(editable);
    combo->addItems({"RK4442", "NFC-SV500", "COM3"});
    if (sheetAfterBuild)
        qApp->setStyleSheet(applicationStyleSheet());
    // Wider than every item, so the list keeps its width whatever a row says.
    combo->setGeometry(10, 10, 300, 28);
    window.resize(340, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());

    // The row as shown, and again with blanks for its text (same size): the
    // pixels that differ are the text's.
    auto render = [view, row] {
        const QModelIndex index = view->model()->index(row, 0);
        view->setCurrentIndex(index);  // as the pointer moving over it does
        return view->viewport()->grab(view->visualRect(index)).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage shown = render();
    const QString text = combo->itemText(row);
    combo->setItemText(row, QString(text.size(), QLatin1Char(' ')));
    const QImage bare = render();
    combo->setItemText(row, text);
    QCOMPARE(shown.size(), bare.size());
    QVERIFY(!shown.isNull());

    int textPixels = 0;
    int legible = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y);
            const QColor b = bare.pixelColor(x, y);
            if (a == b)
                continue;
            ++textPixels;
            if (qAbs(a.lightness() - b.lightness()) > 80)
                ++legible;
        }
    }
    QVERIFY2(legible >= 30, qPrintable(QStringLiteral("%1 of %2 text pixels stand out").arg(legible).arg(textPixels)));
    // Behind the text, the selection's blue (a gradient from #13b6fb to #0092d2).
    const QColor back = bare.pixelColor(bare.width() / 2, bare.height() / 2);
    QVERIFY2(back.blue() > back.red() + 80 && back.blue() > 150, qPrintable(back.name()));
    combo->hidePopup();
}

// A scroll bar on a white page: its handle darker than its groove, so the
// bar reads as a handle that can be dragged.
void TestResources::scrollBarHandleStandsOut()
{
    qApp->setStyleSheet(applicationStyleSheet());
    QScrollArea area;
    auto *contents = new QWidget;
    contents->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    contents->resize(300, 2000);
    area.setWidget(contents);
    area.resize(320, 400);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QScrollBar *bar = area.verticalScrollBar();
    QVERIFY(bar->isVisible() && bar->maximum() > 0);
    bar->setValue(0);
    const QImage image = bar->grab().toImage();
    // The handle fills the top fifth of a bar showing a fifth of the page;
    // the groove the rest.
    const QColor handle = image.pixelColor(image.width() / 2, image.height() / 10);
    const QColor groove = image.pixelColor(image.width() / 2, image.height() * 9 / 10);
    QVERIFY2(groove.lightness() - handle.lightness() > 60, qPrintable(handle.name() + QLatin1Char(' ') + groove.name()));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"

// Every text the program can put in a message box, shown whole: the box
// grows to its text within the screen's free area, or lets what is more
// than that area scroll. The texts are gathered from the program's own
// sources (every literal that reads as a sentence, the error reports' table,
// the pages' notices and results among them, with a long file path for each
// %1), so that a new text is checked without being listed here. Each is
// shown as a notice and as a question with its check-box row, on a
// 1600 x 1000 and a 1280 x 720 screen, at the scale the test runs at (ctest
// runs it at 100 % and again with QT_SCALE_FACTOR 1.5).

#include "core/rangenotice.h"
#include "core/windowfit.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/message.h"
#include "dialogs/settingsnotice.h"
#include "worker/settingspath.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtMath>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// What stands for a %1 in a text: a path, the longest thing the program
// puts into one, with a run no line can break.
const char kSample[] = "/media/operator/USB STICK/configuration backups/RK44-P4-A123_2026-03-05.json";

// The string literals of C++ source as the compiler joins them: adjacent
// literals are one text; comments, character literals and everything else
// between them end it.
QStringList literalsOf(const QByteArray &src)
{
    QStringList texts;
    QByteArray current;
    bool inText = false;
    const int n = src.size();
    const auto end = [&] {
        if (inText)
            texts << QString::fromUtf8(current);
        current.clear();
        inText = false;
    };
    const auto appendCode = [&current](uint code) { current += QString::fromUcs4(&code, 1).toUtf8(); };
    int i = 0;
    while (i < n) {
        const char c = src.at(i);
        if (c == '/' && i + 1 < n && src.at(i + 1) == '/') {
            while (i < n && src.at(i) != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && src.at(i + 1) == '*') {
            const int close = src.indexOf("*/", i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == '\'') {
            end();
            for (++i; i < n && src.at(i) != '\''; ++i) {
                if (src.at(i) == '\\')
                    ++i;
            }
            ++i;
        } else if (c == '"' && i > 0 && src.at(i - 1) == 'R') {
            const int open = src.indexOf('(', i);
            const QByteArray close = ')' + src.mid(i + 1, open - i - 1) + '"';
            const int at = src.indexOf(close, open);
            current += src.mid(open + 1, at - open - 1);
            inText = true;
            i = at < 0 ? n : at + close.size();
        } else if (c == '"') {
            inText = true;
            for (++i; i < n && src.at(i) != '"';) {
                if (src.at(i) != '\\') {
                    current += src.at(i++);
                    continue;
                }
                const char e = i + 1 < n ? src.at(i + 1) : '\\';
                i += 2;
                switch (e) {
                case 'n': current += '\n'; break;
                case 't': current += '\t'; break;
                case 'r': current += '\r'; break;
                case 'x': case 'u': case 'U': {
                    // \x takes every hex digit after it; the longest here is eight.
                    const int digits = e == 'u' ? 4 : 8;
                    int j = i;
                    while (j < n && j - i < digits && isxdigit(uchar(src.at(j))))
                        ++j;
                    const uint code = src.mid(i, j - i).toUInt(nullptr, 16);
                    if (e == 'x')
                        current += char(code);
                    else
                        appendCode(code);
                    i = j;
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        int j = i - 1;
                        while (j < n && j < i + 2 && src.at(j) >= '0' && src.at(j) <= '7')
                            ++j;
                        current += char(src.mid(i - 1, j - i + 1).toUInt(nullptr, 8));
                        i = j;
                    } else {
                        current += e;
                    }
                }
            }
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else {
            end();
            ++i;
        }
    }
    end();
    return texts;
}

// A text a user reads: three words or more, most of them words (not names
// of widgets, keys or files), and no style sheet.
bool readsAsSentence(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("^[(\"']?[A-Za-z][a-z']*[.,:;!?)\"']*$"));
    const QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (tokens.size() < 3 || text.contains(QLatin1Char('{')) || text.contains(QLatin1String("rgb(")))
        return false;
    int words = 0;
    for (const QString &t : tokens)
        words += word.match(t).hasMatch() ? 1 : 0;
    return words * 2 >= tokens.size();
}

// Every sentence of the program's sources, with its placeholders filled.
QStringList programTexts()
{
    QSet<QString> seen;
    QStringList texts;
    static const QRegularExpression placeholder(QStringLiteral("%L?[1-9]"));
    for (const char *area : {"app", "pages", "dialogs", "core", "worker", "link"}) {
        QDirIterator files(QStringLiteral(KORVENA_SOURCE_DIR "/") + QLatin1String(area),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (QString text : literalsOf(file.readAll())) {
                if (!readsAsSentence(text))
                    continue;
                text.replace(placeholder, QLatin1String(kSample));
                if (!seen.contains(text)) {
                    seen.insert(text);
                    texts << text;
                }
            }
        }
    }
    // Texts the program puts together from parts.
    texts << RangeNotice::explained(QStringLiteral("The value you entered is out of the valid range.Valid Range: "
                                                   "863 - 870"),
                                    QStringLiteral("865,5"))
          << SettingsNotice::text(QStringLiteral("The serial port chosen is not remembered"), QLatin1String(kSample));
    return texts;
}

// Why the box does not show its whole text; empty when it does.
QString cut(Message *box, const QRect &screen)
{
    auto *field = box->findChild<QLabel *>(QStringLiteral("messageTips"));
    if (!field)
        return QStringLiteral("no text field");
    const int frame = field->width() - field->contentsRect().width();
    const QRect used = QFontMetrics(field->font())
                           .boundingRect(QRect(0, 0, field->width() - frame, 1 << 20),
                                         int(field->alignment()) | Qt::TextWordWrap, field->text());
    if (used.width() > field->width() - frame)
        return QStringLiteral("a line %1 px wide in a field of %2 px").arg(used.width()).arg(field->width());
    const int needed = field->heightForWidth(field->width());
    if (needed > field->height())
        return QStringLiteral("%1 px of text in a field %2 px high").arg(needed).arg(field->height());
    // Where the text shows: the field, or the area it scrolls in.
    QWidget *shown = field;
    QRect textArea;
    if (auto *scroll = qobject_cast<QScrollArea *>(field->parentWidget()->parentWidget())) {
        shown = scroll;
        textArea = scroll->geometry();
        if (scroll->widget() != field)
            return QStringLiteral("the field is not the scrolled widget");
    } else {
        // The text sits in the middle of its field (aligned vertically).
        textArea = QRect(field->x(), field->y() + (field->height() - needed) / 2, field->width(), needed);
    }
    if (shown->parentWidget() != box)
        return QStringLiteral("the text is not in the box");
    if (!box->rect().contains(textArea))
        return QStringLiteral("the text reaches past the box");
    const QList<QWidget *> others = {box->findChild<QWidget *>(QStringLiteral("toolButton_2")),
                                     box->findChild<QWidget *>(QStringLiteral("question_okBtn")),
                                     box->findChild<QWidget *>(QStringLiteral("question_cancelBtn")),
                                     box->findChild<QWidget *>(QStringLiteral("tip_okBtn")),
                                     box->findChild<QWidget *>(QStringLiteral("displayAgain_frame")),
                                     box->findChild<QWidget *>(QStringLiteral("titleBar"))};
    for (QWidget *other : others) {
        if (!other->isVisible())
            continue;
        if (other->geometry().intersects(textArea))
            return QStringLiteral("%1 covers the text").arg(other->objectName());
        if (!box->rect().contains(other->geometry()) && other->objectName() != QLatin1String("titleBar"))
            return QStringLiteral("%1 lies outside the box").arg(other->objectName());
    }
    if (box->width() > screen.width() || box->height() > screen.height())
        return QStringLiteral("a box of %1 x %2 on a screen of %3 x %4")
            .arg(box->width())
            .arg(box->height())
            .arg(screen.width())
            .arg(screen.height());
    return QString();
}

// The captions of every push button of the program's forms.
QSet<QString> buttonCaptions()
{
    QSet<QString> captions;
    static const QRegularExpression button(
        QStringLiteral("<widget class=\"QPushButton\" name=\"[^\"]+\">\\s*(?:<property name=\"(?!text\")"
                       "[^\"]+\">(?:(?!</property>).)*</property>\\s*)*<property name=\"text\">\\s*<string>"
                       "([^<]+)</string>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const char *folder : {"forms", "dialogs"}) {
        QDirIterator files(QStringLiteral(KORVENA_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.ui")},
                           QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString form = QString::fromUtf8(file.readAll());
            for (auto m = button.globalMatch(form); m.hasNext();)
                captions.insert(m.next().captured(1));
        }
    }
    // The busy window's one button takes the caption its wait gives it
    // ("buttonText = tr(...)" where the window sets its task).
    static const QRegularExpression given(QStringLiteral("buttonText = tr\\(\"([^\"]+)\"\\)"));
    QDirIterator sources(QStringLiteral(KORVENA_SOURCE_DIR "/app"), {QStringLiteral("*.cpp")}, QDir::Files);
    while (sources.hasNext()) {
        QFile file(sources.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(file.readAll());
        for (auto m = given.globalMatch(code); m.hasNext();)
            captions.insert(m.next().captured(1));
    }
    return captions;
}

// The buttons a text tells the user to press, by the words it names them
// with: "Press Write to ...", "press Save", "press \"Read command From
// Device\"".
QStringList pressedIn(const QString &text)
{
    static const QRegularExpression press(
        QStringLiteral("\\b[Pp]ress(?:es)?\\s+(?:\"([^\"]+)\"|\u201c([^\u201d]+)\u201d|([A-Z]\\w*))"));
    QStringList named;
    for (auto m = press.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        // The caption as a box writes it ("Save"), as the guides quote the
        // program's words (“Save”), or a bare capitalised word.
        for (int group = 1; group <= 3; ++group) {
            if (!match.captured(group).isEmpty()) {
                named << match.captured(group);
                break;
            }
        }
    }
    return named;
}

} // namespace

class TestMessageFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void boxGrowsToItsText_data();
    void boxGrowsToItsText();
    void everyProgramTextFits_data();
    void everyProgramTextFits();
    void namedButtonsHaveTheirCaptions();
    void longQuestionFits_data();
    void longQuestionFits();

private:
    QTemporaryDir settings;
    // The screens' free areas at the scale this run has.
    QRect scaled(const QSize &physical) const;
};

void TestMessageFit::initTestCase()
{
    initKorvenaResources();
    qApp->setStyleSheet(applicationStyleSheet());
    QVERIFY(!qApp->styleSheet().isEmpty());
    SettingsPath::setDirectory(settings.path());
    qInfo("scale %.2f", qApp->primaryScreen()->devicePixelRatio());
}

void TestMessageFit::cleanup()
{
    WindowFit::setScreenArea(QRect());
}

QRect TestMessageFit::scaled(const QSize &physical) const
{
    const qreal ratio = qApp->primaryScreen()->devicePixelRatio();
    return QRect(QPoint(0, 0), QSize(qFloor(physical.width() / ratio), qFloor(physical.height() / ratio)));
}

void TestMessageFit::boxGrowsToItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("grows");  // "no", "yes" or "scrolls"
    const QString sentence = QStringLiteral("The device did not answer in time, and nothing was written to it. ");
    QTest::newRow("a short notice keeps the form's size") << QStringLiteral("Read General failed.") << "no";
    // The issue's box: cut after "...discard the imported settings. Change the".
    QTest::newRow("the import's region refusal")
        << QStringLiteral("This file is for the AS923 region; this device uses EU868. Changing the region resets "
                          "the device, which would discard the imported settings. Change the region on the "
                          "LoRaWAN page first, then import the file again. Nothing was imported.")
        << "yes";
    // No line breaks inside it: the box widens to it.
    QTest::newRow("a run no line can break") << QStringLiteral("Not saved: ") + QString(60, QLatin1Char('x'))
                                             << "yes";
    QTest::newRow("more than a screen") << sentence.repeated(200) << "scrolls";
    QTest::newRow("a run wider than the screen") << QStringLiteral("Not saved: ") + QString(600, QLatin1Char('x'))
                                                 << "scrolls";
}

// The box against a 1280 x 720 screen: a text the form holds keeps the
// form's size; a longer one grows the box; one the screen cannot hold
// scrolls, and all of it can be scrolled to.
void TestMessageFit::boxGrowsToItsText()
{
    QFETCH(QString, text);
    QFETCH(QString, grows);
    const QRect screen = scaled(QSize(1280, 720));
    WindowFit::setScreenArea(screen);
    auto *box = new Message(nullptr, QStringLiteral("Attention"), text, MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    const QString why = cut(box, screen);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    auto *scroll = box->findChild<QScrollArea *>();
    QCOMPARE(scroll != nullptr, grows == QLatin1String("scrolls"));
    if (grows == QLatin1String("no"))
        QCOMPARE(box->size(), QSize(381, 205));
    else
        QVERIFY(box->height() > 205 || box->width() > 381);
    if (scroll) {
        // The end of the text can be scrolled into view.
        auto *field = box->findChild<QLabel *>(QStringLiteral("messageTips"));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        const QRect visible(field->mapFrom(scroll->viewport(), QPoint(0, 0)), scroll->viewport()->size());
        QVERIFY(visible.bottom() >= field->height() - 1);
        QVERIFY(visible.right() >= field->width() - 1);
    }
    // The buttons stay in the middle, under the text.
    auto *ok = box->findChild<QPushButton *>(QStringLiteral("tip_okBtn"));
    QVERIFY(qAbs(ok->geometry().center().x() - box->width() / 2) <= 8);
    box->close();
}

void TestMessageFit::longQuestionFits_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("wide");  // lines that wrap, or short ones
    // A restore's question, a line a setting it asks about: 19 to 49 lines
    // on random device states.
    for (const QSize &screen : {QSize(1280, 720), QSize(1366, 768), QSize(1440, 900)}) {
        for (int lines : {19, 34, 45, 49}) {
            for (bool wide : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 x %2, %3 %4 lines")
                                             .arg(screen.width())
                                             .arg(screen.height())
                                             .arg(lines)
                                             .arg(wide ? QStringLiteral("long") : QStringLiteral("short"))))
                    << screen << lines << wide;
        }
    }
}

// A long question scrolls inside a box that fits the screen, its OK and
// Cancel in reach.
void TestMessageFit::longQuestionFits()
{
    QFETCH(QSize, screen);
    QFETCH(int, lines);
    QFETCH(bool, wide);
    const QRect area = scaled(screen);
    WindowFit::setScreenArea(area);
    QStringList text{QStringLiteral("This file holds values this device's pages do not offer. Write them as the "
                                    "file holds them?")};
    for (int i = 1; i < lines; ++i) {
        text << (wide ? QStringLiteral("LoRaWAN Channel: Channel %1 Frequency: 923.%2 MHz, where the page offers "
                                       "902.3 - 914.9 MHz")
                      : QStringLiteral("Channel %1: 923.%2 MHz"))
                    .arg(i)
                    .arg(i % 10);
    }
    auto *box = new Message(nullptr, QStringLiteral("Attention"), text.join(QLatin1Char('\n')), MESSAGE_NOTICE,
                            MESSAGE_BUTTONS_OK_CANCEL);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    const QString why = cut(box, area);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    for (const char *name : {"question_okBtn", "question_cancelBtn"}) {
        auto *button = box->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button->isVisible() && box->rect().contains(button->geometry()), name);
    }
    box->close();
}

void TestMessageFit::everyProgramTextFits_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1600 x 1000") << QSize(1600, 1000);
    QTest::newRow("1280 x 720") << QSize(1280, 720);
}

// Every text, as a notice and as a question with its check-box row: none is
// cut, whatever its length.
void TestMessageFit::everyProgramTextFits()
{
    QFETCH(QSize, screen);
    const QRect area = scaled(screen);
    WindowFit::setScreenArea(area);
    const QStringList texts = programTexts();
    // The sources hold hundreds; a scan that found few looked in the wrong
    // place.
    QVERIFY2(texts.size() > 200, qPrintable(QString::number(texts.size())));
    QVERIFY(texts.contains(QStringLiteral("This field is required.")));
    QStringList cutTexts;
    for (const QString &text : texts) {
        for (const bool question : {false, true}) {
            auto *box = new Message(nullptr, QStringLiteral("Attention"), text, MESSAGE_NOTICE,
                                    question ? MESSAGE_BUTTONS_OK_CANCEL : MESSAGE_BUTTONS_OK, question);
            box->show();
            const QString why = cut(box, area);
            if (!why.isEmpty())
                cutTexts << why + QStringLiteral(": ") + text.left(120);
            delete box;
        }
    }
    QVERIFY2(cutTexts.isEmpty(), qPrintable(cutTexts.join(QLatin1Char('\n'))));
}

// A box or the README that tells the user to press a button names it by
// its caption: the sensor's LoRaWAN page said "Press Apply" where its button
// says "Write".
void TestMessageFit::namedButtonsHaveTheirCaptions()
{
    const QSet<QString> captions = buttonCaptions();
    QVERIFY(captions.contains(QStringLiteral("Write")));
    QVERIFY(captions.contains(QStringLiteral("Save the command as File")));
    QStringList texts = programTexts();
    // The README's and the guides' sentences as one text each, their lines
    // joined.
    QStringList documents{QStringLiteral(KORVENA_SOURCE_DIR "/README.md")};
    QDirIterator guides(QStringLiteral(KORVENA_SOURCE_DIR "/docs"), {QStringLiteral("*.md")}, QDir::Files,
                        QDirIterator::Subdirectories);
    while (guides.hasNext())
        documents << guides.next();
    QVERIFY(documents.size() >= 3);
    for (const QString &path : qAsConst(documents)) {
        QFile document(path);
        QVERIFY2(document.open(QIODevice::ReadOnly), qPrintable(path));
        texts << QString::fromUtf8(document.readAll()).simplified();
    }
    QStringList wrong;
    int named = 0;
    for (const QString &text : qAsConst(texts)) {
        for (const QString &caption : pressedIn(text)) {
            ++named;
            if (!captions.contains(caption))
                wrong << QStringLiteral("\"%1\" in: %2").arg(caption, text.left(100));
        }
    }
    QVERIFY(named >= 3);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestMessageFit)
#include "tst_messagefit.moc"

// Every described edit of every settings page, tried through the real
// window against the simulator, its limits taken from the same descriptions
// the worker encodes with (core/editfields.h): a value one past what the
// device holds is refused at Save with a notice and nothing sent (shown by
// a marker request), and a text at its byte limit (in characters of several
// bytes where the encoding allows) is saved and reads back exactly from the
// device.

#include "tests/support/pagewalker.h"
#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"

#include "core/editfields.h"
#include "link/timingpolicy.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QValidator>
#include <QtTest>

namespace {

const char *const kEntries[] = {"general_btn", "application_btn", "lorawan_btn", "channel_btn"};

// A text one past what the device holds: a number one past the field's
// range, a text a byte past its bytes, an address that is not complete,
// hex with one digit too many.
QString pastLimit(const DeviceField &field)
{
    switch (field.kind()) {
    case DeviceField::Kind::Integer:
        return QString::number(field.requestMaximum() + 1);
    case DeviceField::Kind::Float:
        return QStringLiteral("1e39");
    case DeviceField::Kind::Text:
        return QString(field.bytes() + 1, QLatin1Char('1'));
    case DeviceField::Kind::AddressText:
        return QStringLiteral("192.168.1.");
    case DeviceField::Kind::Address4:
        return QStringLiteral("1.2.3");
    case DeviceField::Kind::HexNumber:
    case DeviceField::Kind::HexBytes:
        return QString(2 * field.bytes() + 1, QLatin1Char('a'));
    }
    return QString();
}

// A text at the field's byte limit that the edit's own validator takes,
// with a character of several bytes last where the encoding carries one;
// empty when none is found.
QString atLimit(QLineEdit *edit, const DeviceField &field)
{
    if (!field.isText())
        return QString();
    const int n = field.bytes();
    const QValidator *v = edit->validator();
    auto takes = [v](QString text) {
        int pos = 0;
        return !v || v->validate(text, pos) == QValidator::Acceptable;
    };
    QStringList candidates;
    if (field.kind() == DeviceField::Kind::AddressText)
        candidates << QString(n - 12, QLatin1Char('h')) + QStringLiteral(".example.net");
    if (field.encoding() == DeviceField::Encoding::Utf8 && n >= 3)
        candidates << QString(n - 3, QLatin1Char('a')) + QString::fromUtf8("\u6cf5");
    if (field.encoding() == DeviceField::Encoding::Latin1)
        candidates << QString(n - 1, QLatin1Char('a')) + QChar(0xe9);
    candidates << QString(n, QLatin1Char('a')) << QString(n, QLatin1Char('1'));
    for (const QString &c : candidates) {
        if (takes(c) && field.accepts(c))
            return c;
    }
    return QString();
}

} // namespace

class TestLimitSweep : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyDescribedEditAtAndPastItsLimit_data();
    void everyDescribedEditAtAndPastItsLimit();

private:
    // The described edits the shown tab offers: visible and enabled.
    QList<QLineEdit *> shownEdits();
    void sweepTab(const QString &where, const std::function<void()> &readAgain, QStringList *problems, int *tried);

    WindowFixture *f = nullptr;
    PageWalker walk;
    bool textForm = false;  // the connected device takes addresses as text
};

void TestLimitSweep::init()
{
    f = new WindowFixture;
    walk = PageWalker(f);
}

void TestLimitSweep::cleanup()
{
    delete f;
    f = nullptr;
}

QList<QLineEdit *> TestLimitSweep::shownEdits()
{
    QList<QLineEdit *> edits;
    for (const EditFields::Edit &e : EditFields::edits()) {
        auto *edit = f->window->findChild<QLineEdit *>(QLatin1String(e.edit));
        if (edit && walk.currentPage()->isAncestorOf(edit) && edit->isVisibleTo(f->window) && edit->isEnabled())
            edits.append(edit);
    }
    return edits;
}

void TestLimitSweep::sweepTab(const QString &where, const std::function<void()> &readAgain, QStringList *problems,
                              int *tried)
{
    QPushButton *save = walk.shownSaveButton();
    if (!save)
        return;
    const QList<QLineEdit *> edits = shownEdits();
    // Past the limit: refused at Save with a notice, nothing sent.
    for (QLineEdit *edit : edits) {
        const DeviceField *field = EditFields::fieldOf(edit->objectName(), textForm);
        if (!field)
            continue;
        const QString original = edit->text();
        const QString past = pastLimit(*field);
        edit->setText(past);
        if (edit->text() != past) {
            // The edit's own length took no more than the device holds, as
            // it does for a paste: that is the refusal.
            ++*tried;
            if (!field->accepts(edit->text()))
                problems->append(where + QStringLiteral(" ") + edit->objectName() + QStringLiteral(" holds \"")
                                 + edit->text() + QStringLiteral("\", past the device's limit"));
            edit->setText(original);
            continue;
        }
        f->requests.clear();
        f->boxes.seen.clear();
        QTest::mouseClick(save, Qt::LeftButton);
        if (!f->sendMarker()) {
            problems->append(where + QStringLiteral(" ") + edit->objectName() + QStringLiteral(": the save did not end"));
            return;
        }
        ++*tried;
        if (f->requests.kinds() != QList<int>{ACCESS_NONE})
            problems->append(where + QStringLiteral(" ") + edit->objectName() + QStringLiteral(" \"") + edit->text()
                             + QStringLiteral("\": sent"));
        else if (f->boxes.seen.isEmpty())
            problems->append(where + QStringLiteral(" ") + edit->objectName() + QStringLiteral(": no notice"));
        edit->setText(original);
    }
    // At the limit: the texts saved and read back exactly.
    QMap<QLineEdit *, QString> set;
    for (QLineEdit *edit : edits) {
        const DeviceField *field = EditFields::fieldOf(edit->objectName(), textForm);
        if (!field || !field->isText() || edit->echoMode() != QLineEdit::Normal)
            continue;
        const QString text = atLimit(edit, *field);
        if (text.isEmpty())
            continue;
        // Typed as a user types: the edit takes it whole, and a character
        // more is not taken.
        edit->clear();
        typeText(edit, text);
        if (edit->text() != text) {
            problems->append(where + QStringLiteral(" ") + edit->objectName() + QStringLiteral(": typed \"") + text
                             + QStringLiteral("\", shows \"") + edit->text() + QLatin1Char('"'));
            continue;
        }
        typeText(edit, QStringLiteral("x"));
        if (edit->text() != text)
            problems->append(where + QStringLiteral(" ") + edit->objectName() + QStringLiteral(": took a byte past ")
                             + QString::number(field->bytes()));
        edit->setText(text);
        set.insert(edit, text);
    }
    if (set.isEmpty())
        return;
    f->boxes.seen.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    if (!f->waitIdle() || !f->boxes.seen.isEmpty()) {
        problems->append(where + QStringLiteral(": the save at the limits: ") + f->boxes.seen.join(QStringLiteral(" / ")));
        return;
    }
    for (auto it = set.begin(); it != set.end(); ++it)
        it.key()->setText(QStringLiteral("-"));
    readAgain();
    QVERIFY(f->waitIdle());
    for (auto it = set.begin(); it != set.end(); ++it) {
        ++*tried;
        if (it.key()->text() != it.value())
            problems->append(where + QStringLiteral(" ") + it.key()->objectName() + QStringLiteral(": saved \"")
                             + it.value() + QStringLiteral("\", reads back \"") + it.key()->text() + QLatin1Char('"'));
    }
}

void TestLimitSweep::everyDescribedEditAtAndPastItsLimit_data()
{
    QTest::addColumn<QString>("model");
    // Both address forms of the controllers and the serial gateways, a
    // LoRaWAN controller, the RK44-P4.
    for (const char *model : {"RK5777", "RK5277", "RK5587", "RK5787", "RK4442", "RK44-P4"})
        QTest::newRow(model) << model;
}

void TestLimitSweep::everyDescribedEditAtAndPastItsLimit()
{
    QFETCH(QString, model);
    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    textForm = d->model().protocolVersion > 18;
    QStringList problems;
    int tried = 0;
    for (const char *entry : kEntries) {
        auto *button = f->child<QPushButton>(entry);
        if (!button->isVisibleTo(f->window))
            continue;
        QVERIFY(walk.open(entry));
        walk.eachTab([&](QTabWidget *tabs, int t) {
            sweepTab(PageWalker::place(entry, tabs, t), walk.readAgain(entry, tabs, t), &problems, &tried);
        });
    }
    QVERIFY2(tried > 0, "no described edit shown");
    qInfo("%s: %d limits tried", qPrintable(model), tried);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestLimitSweep)
#include "tst_limitsweep.moc"

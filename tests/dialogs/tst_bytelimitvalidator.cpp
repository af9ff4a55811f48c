// The byte-limited edits: typing stops where the device's bytes end, and the
// pattern an edit had still applies.

#include "dialogs/bytelimitvalidator.h"
#include "tests/support/typing.h"

#include <QLineEdit>
#include <QtTest>

class TestByteLimitValidator : public QObject
{
    Q_OBJECT

private slots:
    void typedTextStopsAtTheLimit_data();
    void typedTextStopsAtTheLimit();
};

void TestByteLimitValidator::typedTextStopsAtTheLimit_data()
{
    QTest::addColumn<QString>("pattern");   // empty: any text
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");

    const QString names = QStringLiteral("^[0-9a-zA-Z\\x{4e00}-\\x{9fa5}\\-_, ]+$");
    QTest::newRow("description, 300 letters") << "" << 32 << QString(300, 'x') << QString(32, 'x');
    QTest::newRow("description, 48 Chinese") << "" << 32 << QString::fromUtf8("泵站一号").repeated(12)
                                            << QString::fromUtf8("泵站一号泵站一号泵站");
    QTest::newRow("name, Chinese") << names << 15 << QString::fromUtf8("泵站一号泵站二号")
                                   << QString::fromUtf8("泵站一号泵");
    QTest::newRow("name, pattern still applies") << names << 15 << "Pump#1" << "Pump1";
    QTest::newRow("name, Latin") << names << 15 << "Pump station 12 north" << "Pump station 12";
}

void TestByteLimitValidator::typedTextStopsAtTheLimit()
{
    QFETCH(QString, pattern);
    QFETCH(int, maxBytes);
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QLineEdit edit;
    edit.setValidator(pattern.isEmpty() ? new ByteLimitValidator(maxBytes, &edit)
                                        : new ByteLimitValidator(QRegularExpression(pattern), maxBytes, &edit));
    typeText(&edit, typed);
    QCOMPARE(edit.text(), held);
    QVERIFY(edit.text().toUtf8().size() <= maxBytes);
}

QTEST_MAIN(TestByteLimitValidator)
#include "tst_bytelimitvalidator.moc"

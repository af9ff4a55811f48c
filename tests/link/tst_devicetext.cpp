// Texts for the devices' fixed byte fields: cut to the bytes the device keeps,
// in UTF-8, never inside a character.

#include "link/devicetext.h"

#include <QtTest>

class TestDeviceText : public QObject
{
    Q_OBJECT

private slots:
    void cutBetweenCharacters_data();
    void cutBetweenCharacters();
};

void TestDeviceText::cutBetweenCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("kept");

    QTest::newRow("fits") << "Pump" << 15 << "Pump";
    QTest::newRow("Latin cut at the limit") << "Energy meters hall north wing 42" << 15 << "Energy meters h";
    QTest::newRow("empty") << "" << 15 << "";
    // Three bytes each: five fit in 15, the sixth would split.
    QTest::newRow("Chinese, 15 bytes") << QString::fromUtf8("泵站一号泵站二号") << 15
                                       << QString::fromUtf8("泵站一号泵");
    QTest::newRow("Chinese, 16 bytes") << QString::fromUtf8("泵站一号泵站二号") << 16
                                       << QString::fromUtf8("泵站一号泵");
    QTest::newRow("mixed, 32 bytes") << QString::fromUtf8("Pump 泵站一号泵站二号泵站一号泵站二号") << 32
                                     << QString::fromUtf8("Pump 泵站一号泵站二号泵");
    QTest::newRow("two-byte letters") << QString::fromUtf8("Größenmaß") << 5 << QString::fromUtf8("Grö");
    // A character outside the basic plane is two UTF-16 units, four bytes.
    QTest::newRow("surrogate pair kept whole") << QString::fromUtf8("ab\xF0\x9F\x98\x80") << 5 << "ab";
    QTest::newRow("surrogate pair fits") << QString::fromUtf8("ab\xF0\x9F\x98\x80") << 6
                                         << QString::fromUtf8("ab\xF0\x9F\x98\x80");
}

void TestDeviceText::cutBetweenCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, kept);
    QCOMPARE(DeviceText::within(text, maxBytes), kept);
    const QByteArray bytes = DeviceText::utf8Within(text, maxBytes);
    QVERIFY(bytes.size() <= maxBytes);
    // What the device then holds reads back as the kept text.
    QCOMPARE(QString::fromUtf8(bytes), kept);
    QCOMPARE(DeviceText::utf8Size(kept), bytes.size());
}

QTEST_MAIN(TestDeviceText)
#include "tst_devicetext.moc"

#include "typing.h"

#include <QTest>

void typeText(QWidget *widget, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        // A character outside the basic plane comes as its two halves at once.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        const QChar c = character.at(0);
        const bool latin = c.unicode() < 0x80 && c.isPrint();
        const Qt::Key key = latin ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, character, Qt::NoModifier);
    }
}

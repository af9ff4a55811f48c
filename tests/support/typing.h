#pragma once

// Types text into a widget one character at a time, as a keyboard or an input
// method hands each character over, so that the widget's validator and length
// limit take part. QTest::keyClicks takes Latin-1 only; this also types
// Chinese characters.
//
//   typeText(edit, QString::fromUtf8("泵站一号"));

#include <QString>

class QWidget;

void typeText(QWidget *widget, const QString &text);

#pragma once

// Brings a widget into view in every scroll area around it. On a screen
// smaller than the window's form the page area and the menu scroll; a
// control that shows up because of what the user did (a sensor's Write
// after Save, the LoRaWAN page's Apply) may otherwise appear past the edge
// of the view, where nothing tells the user it is there.

class QWidget;

namespace ScrollIntoView {

// Now, from the innermost scroll area out, by the widget's current place.
void now(QWidget *widget);

// Once the layouts that showing the widget changed have settled: on the
// next turn of the event loop. Nothing happens when the widget is gone or
// hidden again by then.
void soon(QWidget *widget);

} // namespace ScrollIntoView

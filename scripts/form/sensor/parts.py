"""Building blocks shared by the groups of the sensor settings form: header
strips, help buttons, fixed-width captions and the row frames."""

from uixml import W, F, HBox, HSpacer
from common import boldText16Style, UNBOUNDED

BLUE = "color: rgb(0, 0, 255);"

# Every blank of the abnormal-value explanation is a no-break space, so the
# tool tip never wraps inside the formula; the parentheses are full-width.
NBSP = "\u00a0"
ABNORMAL_TIP = (
    "<html><head/><body><p>"
    + NBSP.join([
        "Explanation", "of", "Abnormal", "Value", "Calculation:", "Setting",
        "value=|", "A", "-B", "|", "/", "C", "*",
        "100%.\uff08", "A=current", "measured", "value;", "B=previous", "measured", "value;",
        "C=maximum", "range;\uff09If", "the", "current", "measured", "value", "exceeds", "the", "set",
        "value", "after", "calculation", "by", "the", "previous", "formula,", "it", "is", "abnormal.",
        "It", "needs", "to", "be", "remeasured."])
    + "</p></body></html>")

DURATION_TIP = ("<html><head/><body><p>When the duration is 0, it means that the threshold is reported "
                "immediately..</p></body></html>")
LOCK_TIME_TIP = (
    "<html><head/><body><p>Example:</p><p>Set the &quot;Lockout Time&quot; for 10s, &quot;Duration&quot; "
    "for 5s. </p><p>The device will report the detected value immediately when the value reachs the "
    "threshold and last for 5s.</p><p>After that, the device will check the deteced value every 10 seconds, "
    "and report the value again if it reaches the threshold and last for 5s.</p></body></html>")


def fixed_width(width):
    """Minimum and maximum width alike: the widget is exactly `width` wide."""
    return dict(minsize=(width, 0), maxsize=(width, UNBOUNDED))


def label(name, text, **props):
    return W("QLabel", name, **props, text=text)


def check(name, **props):
    return W("QCheckBox", name, **props, text="")


def edit(name, maxlen, **props):
    """A line edit; the form's set-up itself empties it (not a text of the text step)."""
    return W("QLineEdit", name, **props, maxlen=maxlen, text_notr="")


def adc_tip(name, tip):
    """A help button of the header strips, basic rows and threshold rows."""
    return W("QToolButton", name, enabled=True, cursor="WhatsThisCursor", tip=tip, text="",
             tiptype="questionMark")


def cellular_tip(name):
    """The help button of an abnormal-value sub-frame."""
    return W("QToolButton", name, enabled=True, policy=("Fixed", "Fixed"), cursor="WhatsThisCursor",
             tip_duration=0, tip=ABNORMAL_TIP, text="", tiptype="questionMark")


def frame(name, layout, **props):
    """A raised styled panel (the default of every frame of the form)."""
    return W("QFrame", name, **props, layout=layout)


def header_strip(widget, box, caption, text, height, tip=None, spacer=None):
    """The band that opens a group: the bold caption and, in two groups, a help
    button kept at the left by a spacer."""
    items = [W("QLabel", caption, font=F(bold=True), style=boldText16Style, text=text)]
    if tip is not None:
        items += [tip, HSpacer(spacer)]
    return W("QWidget", widget, policy=("Preferred", "Expanding"), minsize=(0, height),
             maxsize=(UNBOUNDED, height), layout=HBox(box, items, margins=(0, 0, -1, -1)))

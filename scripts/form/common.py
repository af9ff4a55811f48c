"""Style presets and small builders shared by the page files."""

from uixml import W, F, At, HBox

# Named style sheets of the main form. A few widgets carry a variant (an extra
# blank or line break); the page files spell those out where they occur.
text13Style = 'font-size:13px;font-family:"Arial"'
text15Style = 'font-size:15px;font-family:"Arial" '
text15StyleNoBlank = 'font-size:15px;font-family:"Arial"'
text14Style = 'font-size:14px;font-family:"Arial"'
text12Style = 'font-size:12px;font-family:"Arial"'
fieldBoxStyle = 'background-color:#ffffff;border: 1px solid #e9e9e9;font-size:13px;font-family:"Arial"'
boldText16Style = 'font-size:16px;font-family:"Arial";font-weight:bold'
pageTitleStyle = 'font-size:19px;font-weight:bold;font-family:"Arial"'
highlightStyle = 'background-color: rgb(173, 216, 230);'
whiteButton16Style = 'QPushButton {color: rgb(255, 255, 255);border:0px;font-size:16px;font-family:"Arial"}'
whiteButtonStyle = 'QPushButton {color: rgb(255, 255, 255);border:0px;}'
greyPanelStyle = 'background-color:#edf2f6;border: 1px solid #e9e9e9;'
blueTabHeaderStyle = 'background-color: rgb(94, 154, 234);\nborder-radius:5px 5px 1px 1px'
lineEditFocusStyle = ('QLineEdit\n{\n        background-color:#ffffff;\n        border: 1px solid #a1a1a1;\n}\n\n'
                      'QLineEdit:hover\n{\n        border: 1px solid rgb(58, 65, 70);\n}\n'
                      'QLineEdit:focus\n{\n        border: 1px solid rgb(94, 154, 234);\n}')
lightGreyBackgroundStyle = 'background-color: #f0f2f3;'
paleBlueBackgroundStyle = 'background-color: #e1f0f9;'
groupTitle16Style = 'QGroupBox{font-size:16px;font-family:"Arial";font-weight:bold}'
redTextStyle = 'color: rgb(255, 0, 0);'
titleButtonBorderStyle = 'QPushButton {border: 1px solid #e9e9e9;border-top:none;border-bottom:none;border-right:none}\n'
titleButtonBorderStyleSemicolon = 'QPushButton {border: 1px solid #e9e9e9;border-top:none;border-bottom:none;border-right:none;}\n'

UNBOUNDED = 16777215


def title_bar(frame_name, label_name, title, width=1001, label_width=191, children=()):
    """The band at the top of a page with the page title; extra children follow the title."""
    return W("QFrame", frame_name, geo=(0, 0, width, 61), children=[
        W("QLabel", label_name, geo=(20, 10, label_width, 41), font=F(bold=True),
          style=pageTitleStyle, text=title),
        *children,
    ])


def tip_button(name, tip=None, **props):
    """A help button: What's-This cursor, its help text as tool tip, no text,
    tipType "questionMark" (texts in that order)."""
    texts = {}
    if tip is not None:
        texts["tip"] = tip
    texts["text"] = ""
    texts["tiptype"] = "questionMark"
    layout_props = dict(props)
    layout_props.setdefault("cursor", "WhatsThisCursor")
    layout_props.setdefault("tip_duration", 0)
    return W("QToolButton", name, **layout_props, **texts)


def heading(name, text):
    """The bold caption at the top of a settings group."""
    return W("QLabel", name, font=F(bold=True), style=boldText16Style, text=text)


def heading_widget(name, layout, label, text, tip=None):
    """The caption row of a settings group: a 37-pixel band with the heading and,
    where the group has one, its help button."""
    items = [heading(label, text)]
    if tip is not None:
        items.append(tip)
    return W("QWidget", name, policy=("Preferred", "Expanding"), minsize=(0, 37),
             maxsize=(UNBOUNDED, 37), layout=HBox(layout, items, margins=(0, 0, -1, -1)))


def file_row(frame, layout, margins, label, caption, label_props, edit, edit_props, buttons,
             frame_props=None):
    """A certificate file row: caption, path, and the Browse, Import and Delete
    buttons (Import and Delete start disabled)."""
    browse, import_, delete = buttons
    button = dict(policy=("Minimum", "Fixed"), minsize=(45, 23), maxsize=(45, UNBOUNDED), ul=True)
    return W("QFrame", frame, **(frame_props or {}), layout=HBox(layout, [
        W("QLabel", label, policy=("Minimum", "Preferred"), **label_props, align="left", text=caption),
        W("QLineEdit", edit, **edit_props),
        W("QPushButton", browse, **button, text="Browse"),
        W("QPushButton", import_, **button, enabled=False, text="Import"),
        W("QPushButton", delete, **button, enabled=False, text="Delete"),
    ], margins=margins))

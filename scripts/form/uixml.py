"""A small vocabulary for writing Qt Designer forms as Python data.

A page file describes its widgets with W(...), its layouts with HBox, VBox,
Grid and Form, and its spacers with HSpacer and VSpacer. The keyword arguments
of W are the widget's properties, written in the order given: uic emits them
in that order, so the order of texts (tool tip, text, tipType) is the order of
the keywords. Unknown keywords are an error, so a slip in a table stops the
generator instead of silently dropping a setting.

Nothing here knows about a particular page.
"""

from xml.sax.saxutils import escape

ARIAL = "Arial"


def _esc(text):
    return escape(text, {'"': "&quot;"})


class Font:
    """A font of the Arial family (or of the inherited family when family is
    False); size in points, bold or an explicit normal weight."""

    def __init__(self, size=None, bold=False, normal=False, family=True):
        self.size = size
        self.bold = bold
        self.normal = normal
        self.family = family    # False: only a size, the family is inherited

    def xml(self):
        parts = ["<family>%s</family>" % ARIAL] if self.family else []
        if self.size is not None:
            parts.append("<pointsize>%d</pointsize>" % self.size)
        if self.bold:
            parts.append("<weight>75</weight><bold>true</bold>")
        elif self.normal:
            parts.append("<weight>50</weight><bold>false</bold>")
        return "<font>%s</font>" % "".join(parts)


def F(size=None, bold=False, normal=False, family=True):
    return Font(size, bold, normal, family)


def Pt(size):
    """A point size alone; the family stays the inherited one."""
    return Font(size, family=False)


# Keyword -> (property name, kind, stdset). Kinds say how the value is written.
PROPERTY_KINDS = {
    "geo": ("geometry", "rect", True),
    "minsize": ("minimumSize", "size", True),
    "maxsize": ("maximumSize", "size", True),
    "basesize": ("baseSize", "size", True),
    "policy": ("sizePolicy", "sizepolicy", True),   # (horizontal, vertical[, stretches])
    "font": ("font", "font", True),
    "cursor": ("cursor", "cursor", True),
    "style": ("styleSheet", "notr", True),
    "style_tr": ("styleSheet", "tr", True),   # a style sheet installed with the texts
    "text_notr": ("text", "notr", True),
    "text": ("text", "tr", True),
    "title": ("title", "tr", True),
    "tip": ("toolTip", "tr", True),
    "stip": ("statusTip", "tr", True),
    "ph": ("placeholderText", "tr", True),
    "window_title": ("windowTitle", "tr", True),
    "display_format": ("displayFormat", "tr", True),
    "input_mask": ("inputMask", "tr", True),
    "tiptype": ("tipType", "tr", False),
    "ul": ("ul_pushbutton", "bool", False),
    "enabled": ("enabled", "bool", True),
    "readonly": ("readOnly", "bool", True),
    "checked": ("checked", "bool", True),
    "resizable": ("widgetResizable", "bool", True),
    "maxlen": ("maxLength", "number", True),
    "indent": ("indent", "number", True),
    "margin": ("margin", "number", True),
    "idx": ("currentIndex", "number", True),
    "tip_duration": ("toolTipDuration", "number", True),
    "midline": ("midLineWidth", "number", True),
    "echo": ("echoMode", "enum:QLineEdit::", True),
    "shape": ("frameShape", "enum:QFrame::", True),
    "shadow": ("frameShadow", "enum:QFrame::", True),
    "hscroll": ("horizontalScrollBarPolicy", "enum:Qt::", True),
    "vscroll": ("verticalScrollBarPolicy", "enum:Qt::", True),
    "align": ("alignment", "set", True),
    "title_align": ("alignment", "set", True),
    "hints": ("inputMethodHints", "set", True),
    "icon": ("icon", "icon", True),
    "iconsize": ("iconSize", "size", True),
    "orientation": ("orientation", "enum:Qt::", True),
    "checkable": ("checkable", "bool", True),
    "direction": ("layoutDirection", "enum:Qt::", True),
    "section": ("currentSection", "enum:QDateTimeEdit::", True),
    "edit_triggers": ("editTriggers", "set", True),
    "show_grid": ("showGrid", "bool", True),
    "minimum": ("minimum", "number", True),
    "maximum": ("maximum", "number", True),
    "step": ("singleStep", "number", True),
}

LAYOUT_KINDS = {
    "spacing": ("spacing", "number"),
    "hspacing": ("horizontalSpacing", "number"),
    "vspacing": ("verticalSpacing", "number"),
    "constraint": ("sizeConstraint", "enum:QLayout::"),
    "growth": ("fieldGrowthPolicy", "enum:QFormLayout::"),
}

ALIGN = {
    "left": "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter",
    "right": "Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter",
    "centre": "Qt::AlignCenter",
    "lefttop": "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignTop",
}


def _value_xml(kind, value):
    if kind == "rect":
        x, y, w, h = value
        return "<rect><x>%d</x><y>%d</y><width>%d</width><height>%d</height></rect>" % (x, y, w, h)
    if kind == "size":
        w, h = value
        return "<size><width>%d</width><height>%d</height></size>" % (w, h)
    if kind == "sizepolicy":
        h, v, hstretch, vstretch = tuple(value) + (0, 0)[len(value) - 2:]
        return ('<sizepolicy hsizetype="%s" vsizetype="%s"><horstretch>%d</horstretch>'
                "<verstretch>%d</verstretch></sizepolicy>" % (h, v, hstretch, vstretch))
    if kind == "font":
        return value.xml()
    if kind == "cursor":
        return "<cursorShape>%s</cursorShape>" % value
    if kind == "notr":
        return '<string notr="true">%s</string>' % _esc(value) if value else '<string notr="true"/>'
    if kind == "tr":
        return "<string>%s</string>" % _esc(value) if value else "<string/>"
    if kind == "bool":
        return "<bool>%s</bool>" % ("true" if value else "false")
    if kind == "number":
        return "<number>%d</number>" % value
    if kind.startswith("enum:"):
        return "<enum>%s%s</enum>" % (kind[5:], value)
    if kind == "set":
        return "<set>%s</set>" % ALIGN.get(value, value)
    if kind == "icon":
        return "<iconset><normaloff>%s</normaloff>%s</iconset>" % (value, value)
    raise ValueError("unknown property kind " + kind)


def _prop_xml(name, kind, value, stdset=True):
    attrs = "" if stdset else ' stdset="0"'
    return '<property name="%s"%s>%s</property>' % (name, attrs, _value_xml(kind, value))


class W:
    """One widget: class, object name, properties (keywords, in order) and content.

    children: widgets placed directly on this widget (no layout), in creation order.
    layout:   the widget's layout (HBox, VBox, Grid, Form).
    items:    the item list of a combo box.
    tab:      the tab title when this widget is a page of a tab widget.
    zorder:   object names raised after the children, in this order.
    attributes: (name, value) pairs written as Designer attributes, such as
              ("horizontalHeaderVisible", False) on a table view.
    """

    def __init__(self, cls, name, children=(), layout=None, items=None, tab=None,
                 zorder=(), attributes=(), **props):
        self.cls = cls
        self.name = name
        self.children = list(children)
        self.layout = layout
        self.items = items
        self.tab = tab
        self.zorder = list(zorder)
        self.attributes = list(attributes)
        for key in props:
            if key not in PROPERTY_KINDS:
                raise KeyError("%s: unknown property keyword %r" % (name, key))
        if cls == "QFrame":
            # A frame dropped in the designer is a raised styled panel.
            props.setdefault("shape", "StyledPanel")
            props.setdefault("shadow", "Raised")
        self.props = props

    def xml(self, out, indent):
        pad = " " * indent
        out.append('%s<widget class="%s" name="%s">' % (pad, self.cls, self.name))
        for key, value in self.props.items():
            name, kind, stdset = PROPERTY_KINDS[key]
            out.append(pad + " " + _prop_xml(name, kind, value, stdset))
        if self.tab is not None:
            out.append(pad + ' <attribute name="title">%s</attribute>' % _value_xml("tr", self.tab))
        for name, value in self.attributes:
            out.append(pad + ' <attribute name="%s">%s</attribute>' % (name, _value_xml("bool", value)))
        if self.items is not None:
            for text in self.items:
                out.append(pad + ' <item><property name="text">%s</property></item>'
                           % _value_xml("tr", text))
        if self.layout is not None:
            self.layout.xml(out, indent + 1)
        for child in self.children:
            child.xml(out, indent + 1)
        for name in self.zorder:
            out.append(pad + " <zorder>%s</zorder>" % name)
        out.append(pad + "</widget>")

    def with_layout(self, **props):
        """Sets further properties (spacing, ...) of this widget's layout; returns the widget."""
        for key in props:
            if key not in LAYOUT_KINDS:
                raise KeyError("%s: unknown layout keyword %r" % (self.layout.name, key))
        self.layout.props.update(props)
        return self

    def walk(self):
        """Every widget in creation order, this one first."""
        yield self
        if self.layout is not None:
            yield from self.layout.walk()
        for child in self.children:
            yield from child.walk()


class Spacer:
    def __init__(self, name, orientation, w, h, size_type=None):
        self.name = name
        self.orientation = orientation
        self.w = w
        self.h = h
        self.size_type = size_type

    def xml(self, out, indent):
        pad = " " * indent
        out.append('%s<spacer name="%s">' % (pad, self.name))
        out.append(pad + " " + _prop_xml("orientation", "enum:Qt::", self.orientation))
        if self.size_type:
            out.append(pad + " " + _prop_xml("sizeType", "enum:QSizePolicy::", self.size_type))
        out.append(pad + ' <property name="sizeHint" stdset="0">%s</property>'
                   % _value_xml("size", (self.w, self.h)))
        out.append(pad + "</spacer>")

    def walk(self):
        return iter(())


def HSpacer(name, w=40, h=20, size_type=None):
    return Spacer(name, "Horizontal", w, h, size_type)


def VSpacer(name, w=20, h=40, size_type=None):
    return Spacer(name, "Vertical", w, h, size_type)


class At:
    """A grid or form cell: row, column (for a form 0 is the label, 1 the field)."""

    def __init__(self, row, column, item, rowspan=1, colspan=1, alignment=None):
        self.row = row
        self.column = column
        self.item = item
        self.rowspan = rowspan
        self.colspan = colspan
        self.alignment = alignment

    def attrs(self):
        a = ' row="%d" column="%d"' % (self.row, self.column)
        if self.rowspan != 1:
            a += ' rowspan="%d"' % self.rowspan
        if self.colspan != 1:
            a += ' colspan="%d"' % self.colspan
        if self.alignment:
            a += ' alignment="%s"' % ALIGN.get(self.alignment, self.alignment)
        return a


class Layout:
    """margins: (left, top, right, bottom); None leaves a side at the form default,
    -1 hands that side to the style."""

    def __init__(self, cls, name, items, margins=None, **props):
        self.cls = cls
        self.name = name
        self.items = list(items)
        self.margins = margins
        for key in props:
            if key not in LAYOUT_KINDS:
                raise KeyError("%s: unknown layout keyword %r" % (name, key))
        self.props = props

    def xml(self, out, indent):
        pad = " " * indent
        out.append('%s<layout class="%s" name="%s">' % (pad, self.cls, self.name))
        for key, value in self.props.items():
            name, kind = LAYOUT_KINDS[key]
            out.append(pad + " " + _prop_xml(name, kind, value))
        if self.margins is not None:
            for side, value in zip(("leftMargin", "topMargin", "rightMargin", "bottomMargin"),
                                   self.margins):
                if value is not None:
                    out.append(pad + " " + _prop_xml(side, "number", value))
        for item in self.items:
            attrs = ""
            if isinstance(item, At):
                attrs = item.attrs()
                item = item.item
            out.append("%s <item%s>" % (pad, attrs))
            item.xml(out, indent + 2)
            out.append(pad + " </item>")
        out.append(pad + "</layout>")

    def walk(self):
        for item in self.items:
            if isinstance(item, At):
                item = item.item
            yield from item.walk()


def HBox(name, items, margins=None, **props):
    return Layout("QHBoxLayout", name, items, margins, **props)


def VBox(name, items, margins=None, **props):
    return Layout("QVBoxLayout", name, items, margins, **props)


def Grid(name, items, margins=None, **props):
    return Layout("QGridLayout", name, items, margins, **props)


def Form(name, items, margins=None, **props):
    return Layout("QFormLayout", name, items, margins, **props)


D = -1  # a layout margin handed to the style

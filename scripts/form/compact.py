"""A compact notation over uixml for the long, regular pages (LoRaWAN, channel
table, command editor, application and maintenance pages).

    w(cls, name, *content, **settings)   a widget; content is its layout and/or
                                         child widgets in creation order
    lay(cls, name, *items, ...)          a layout; at(row, column, item) for cells
    sp(width, height, hpolicy, vpolicy)  a spacer, named after its layout

Settings are written in the order Designer writes properties, whatever the
order of the keywords, so a widget's texts always go in as tool tip, status
tip, text, tipType. Sizes are given per side (minw, maxh, ...). Unknown
keywords are an error.
"""

from uixml import W, F, At, Layout, Spacer

_UNBOUNDED = 16777215

# keyword -> (uixml keyword, how the value is converted)
_SETTINGS = {
    "enabled": ("enabled", None),
    "geom": ("geo", None),
    "policy": ("policy", None),
    "minsize": ("minsize", None),
    "maxsize": ("maxsize", None),
    "font": ("font", "font"),
    "cursor": ("cursor", None),
    "tooltip": ("tip", None),
    "tipdur": ("tip_duration", None),
    "statustip": ("stip", None),
    "direction": ("direction", None),
    "style": ("style", None),
    "style_tr": ("style_tr", None),
    "digits": ("hints", "digits"),
    "frame": ("shape", None),
    "hsb_off": ("hscroll", "scrollbar"),
    "resizable": ("resizable", None),
    "noedit": ("edit_triggers", "noedit"),
    "grid": ("show_grid", None),
    "orientation": ("orientation", None),
    "title": ("title", None),
    "checkable": ("checkable", None),
    "input_mask": ("input_mask", None),
    "text": ("text", None),
    "value": ("text_notr", None),
    "iconsize": ("iconsize", None),
    "checked": ("checked", None),
    "maxlen": ("maxlen", None),
    "echo": ("echo", None),
    "align": ("align", None),
    "readonly": ("readonly", None),
    "placeholder": ("ph", None),
    "section": ("section", None),
    "display_format": ("display_format", None),
    "current": ("idx", None),
    "tiptype": ("tiptype", None),
    "ul": ("ul", None),
}
_ORDER = list(_SETTINGS)
_SIZES = ("minw", "minh", "maxw", "maxh")


def _font(value):
    """"Arial", "bold", a point size, (size, bold), (size, "normal") or "size only"."""
    if value == "Arial":
        return F()
    if value == "bold":
        return F(bold=True)
    if isinstance(value, int):
        return F(value)
    size, weight = value
    if weight == "size only":
        return F(size, family=False)
    return F(size, bold=weight is True, normal=weight == "normal")


_CONVERT = {
    "font": _font,
    "digits": lambda on: "Qt::ImhDigitsOnly",
    "scrollbar": lambda on: "ScrollBarAlwaysOff",
    "noedit": lambda on: "QAbstractItemView::NoEditTriggers",
}


def w(cls, name, *content, items=None, tab=None, zorder=(), header_hidden=False, **settings):
    layout = None
    children = []
    for item in content:
        if isinstance(item, Layout):
            if layout is not None:
                raise ValueError("%s: two layouts" % name)
            layout = item
        else:
            children.append(item)
    unknown = [k for k in settings if k not in _SETTINGS and k not in _SIZES]
    if unknown:
        raise KeyError("%s: unknown settings %s" % (name, ", ".join(unknown)))
    minw, minh, maxw, maxh = (settings.pop(k, None) for k in _SIZES)
    if minw is not None or minh is not None:
        settings["minsize"] = (minw or 0, minh or 0)
    if maxw is not None or maxh is not None:
        settings["maxsize"] = (_UNBOUNDED if maxw is None else maxw, _UNBOUNDED if maxh is None else maxh)
    props = {}
    for key in sorted(settings, key=_ORDER.index):
        target, convert = _SETTINGS[key]
        value = settings[key]
        props[target] = _CONVERT[convert](value) if convert else value
    attributes = [("horizontalHeaderVisible", False)] if header_hidden else []
    return W(cls, name, children=children, layout=layout, items=items, tab=tab, zorder=zorder,
             attributes=attributes, **props)


class at(At):
    def __init__(self, row, column, item):
        super().__init__(row, column, item)


def sp(width, height, hpolicy, vpolicy):
    """A spacer: vertical when it is Minimum across and grows downwards, else horizontal."""
    if hpolicy == "Minimum" and vpolicy != "Minimum":
        return Spacer(None, "Vertical", width, height, vpolicy)
    return Spacer(None, "Horizontal", width, height, hpolicy)


def lay(cls, name, *items, spacing=None, hspacing=None, vspacing=None, margins=None, constraint=None,
        growth=None):
    """A layout; spacers in it are named <layout>_spacer<n>."""
    count = 0
    for item in items:
        spacer = item.item if isinstance(item, At) else item
        if isinstance(spacer, Spacer) and spacer.name is None:
            count += 1
            spacer.name = "%s_spacer%d" % (name, count)
    if isinstance(margins, int):
        margins = (margins,) * 4
    props = {}
    for key, value in (("constraint", constraint), ("growth", growth), ("spacing", spacing),
                       ("hspacing", hspacing), ("vspacing", vspacing)):
        if value is not None:
            props[key] = value
    return Layout(cls, name, items, margins, **props)

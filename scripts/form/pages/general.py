"""Page 2 of stackedWidget: the General settings host. Its title bar stays above
general_stackedWidget, whose pages are the controller families' settings."""

from uixml import W
from common import title_bar
import frame


def build():
    return W("QWidget", "page_2", children=[
        title_bar("gengeralTitleBar_frame", "label_34", "General >"),
        W("QStackedWidget", "general_stackedWidget", geo=(10, 70, 981, 551), idx=2,
          children=[frame.page(name, module) for name, module in frame.GENERAL_PAGES]),
    ])

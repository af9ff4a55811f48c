"""Page 6 of stackedWidget: the table of the 8 commands and its four buttons."""

from compact import w, lay
from common import pageTitleStyle


def build():
    title = dict(font="bold", style=pageTitleStyle)
    button = lambda name, text: w("QPushButton", name, policy=("Minimum", "Minimum"), font="bold", text=text,
                                  ul=True)
    return w("QWidget", "setting_page",
             w("QFrame", "settingTitleBar_frame",
               w("QLabel", "label_32", geom=(20, 10, 191, 41), text="Settings >", **title),
               geom=(0, 0, 1001, 61)),
             w("QFrame", "frame_10",
               w("QTableView", "tableView", geom=(20, 50, 891, 401), font="Arial", noedit=True, grid=True,
                 header_hidden=True),
               w("QLabel", "label_15", geom=(760, 10, 141, 31), text="Operation", **title),
               w("QLabel", "label_2", geom=(50, 10, 31, 31), text="ID", **title),
               w("QLabel", "label_3", geom=(400, 10, 161, 31), text="Command", **title),
               geom=(40, 141, 931, 461)),
             w("QFrame", "frame_9",
               w("QWidget", "layoutWidget_27",
                 lay("QHBoxLayout", "horizontalLayout",
                     lay("QVBoxLayout", "verticalLayout", button("readFromDevice_btn", "Read command From Device"),
                         spacing=0, constraint="SetFixedSize"),
                     lay("QVBoxLayout", "verticalLayout_2", button("openFromFile_btn", "Open a command File"),
                         spacing=0),
                     lay("QVBoxLayout", "verticalLayout_3", button("saveToDevice_btn", "Save the command to Device"),
                         spacing=0),
                     lay("QVBoxLayout", "verticalLayout_4", button("saveToFile_btn", "Save the command as File"),
                         spacing=0),
                     spacing=6, margins=0),
                 geom=(0, 0, 931, 42)),
               geom=(40, 100, 931, 41)),
             zorder=["frame_10", "settingTitleBar_frame", "frame_9"])

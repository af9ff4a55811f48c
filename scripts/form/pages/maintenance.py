"""Page 9 of stackedWidget: maintenance: firmware upgrade, reset and the
configuration files."""

from compact import w, lay, sp
from common import pageTitleStyle


def build():
    a10 = dict(font=10)
    action = lambda name, place, text: w("QPushButton", name, geom=place, font="Arial", text=text, ul=True)
    value = lambda name: w("QLabel", name, geom=(180, 1, 231, 28), **a10)
    firmware = w("QWidget", "tab_2",
                 w("QWidget", "layoutWidget6",
                   lay("QVBoxLayout", "verticalLayout_37",
                       w("QFrame", "frame_101", value("modelNameNow_label"),
                         w("QLabel", "label_12", geom=(0, 0, 111, 31), text="Model:", **a10),
                         minsize=(731, 31)),
                       w("QFrame", "frame_100", value("firmwareVerNow_label"),
                         w("QLabel", "label_97", geom=(0, 0, 111, 31), text="Firmware Version:", **a10),
                         minsize=(731, 31)),
                       w("QFrame", "frame_99", value("hardwareVerNow_label"),
                         w("QLabel", "label_129", geom=(0, 0, 111, 41), text="Hardware Version:", **a10),
                         minsize=(731, 31)),
                       w("QFrame", "checkForUpdate_frame",
                         w("QLabel", "label_221", geom=(0, 0, 111, 41), text="FOTA:", **a10),
                         # the idle caption; a click with any caption but "Upgrade Now" queries the cloud
                         action("checkForUpdate_btn", (180, 0, 151, 31), "Up to date"),
                         w("QLabel", "checkUpdateTip_label", geom=(343, 2, 311, 31), text=""),
                         minsize=(731, 31)),
                       w("QFrame", "frame_97",
                         action("upgradeFirmware_btn", (600, 10, 101, 31), "Upgrade"),
                         w("QLineEdit", "browse_lineedit", geom=(180, 10, 251, 31), **a10),
                         w("QLabel", "label_13", geom=(0, 0, 111, 51), text="Update Locally", **a10),
                         w("QLabel", "updateStatus_label", geom=(180, 40, 251, 16), font=(10, "normal"), text=""),
                         action("brows_btn", (460, 10, 101, 31), "Browse"),
                         minsize=(731, 61),
                         zorder=["upgradeFirmware_btn", "label_13", "updateStatus_label", "brows_btn",
                                 "browse_lineedit"]),
                       w("QFrame", "upgradeBootloader_frame",
                         action("upgradeUboot_btn", (600, 10, 101, 31), "Upgrade"),
                         w("QLineEdit", "browseUboot_lineedit", geom=(180, 10, 251, 30), **a10),
                         w("QLabel", "label_71", geom=(0, 0, 131, 51), text="Upgrade Bootloader", **a10),
                         action("browsUboot_btn", (460, 10, 101, 31), "Browse"),
                         w("QLabel", "updateStatusUboot_label", geom=(180, 40, 251, 16), font=(10, "normal"), text=""),
                         minsize=(731, 61), style="",
                         zorder=["upgradeUboot_btn", "label_71", "browsUboot_btn", "updateStatusUboot_label",
                                 "browseUboot_lineedit"]),
                       w("QFrame", "updateReset_frame",
                         w("QLabel", "label_102", geom=(2, 10, 161, 20), text="Restore Factory Defaults"),
                         action("reset_btn_2", (180, 0, 151, 31), "Reset"),
                         minsize=(0, 31)),
                       w("QFrame", "frame_103",
                         action("reboot_btn", (180, 0, 151, 31), "Reboot"),
                         w("QLabel", "label_84", geom=(0, 1, 151, 31), text="Reboot", **a10),
                         minsize=(731, 31)),
                       sp(20, 40, "Minimum", "Expanding"),
                       spacing=10, margins=0),
                   geom=(100, 40, 733, 391)),
                 tab="Upgrade")
    backup = w("QWidget", "templateReset_tab",
               w("QLabel", "label_322", geom=(110, 100, 151, 31), text="Backup"),
               w("QLabel", "label_398", geom=(110, 175, 81, 31), text="Config File"),
               w("QLineEdit", "importConfigFile_lineEdit", geom=(300, 170, 231, 31)),
               action("exportConfig_btn", (300, 100, 151, 31), "Export"),
               action("importConfigBrowse_btn", (550, 170, 91, 31), "Browse"),
               action("importConfig_btn", (660, 170, 91, 31), "Import"),
               w("QLabel", "label_22", geom=(110, 250, 151, 31), text="Restore Factory Defaults"),
               action("reset_btn", (300, 250, 151, 31), "Reset"),
               tab="Backup and Reset")
    return w("QWidget", "upgrade_page",
             w("QFrame", "upgradeTitleBar_frame",
               w("QLabel", "label_30", geom=(20, 10, 191, 41), font="bold", style=pageTitleStyle, text="Upgrade >"),
               geom=(0, 0, 1001, 61)),
             w("QTabWidget", "tabWidget_5", firmware, backup, geom=(30, 90, 941, 511), current=0))

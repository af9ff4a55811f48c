"""Page 8 of stackedWidget: the Application (SMS) settings in one scroll area."""

from compact import w, lay, sp
from common import pageTitleStyle, blueTabHeaderStyle, groupTitle16Style

TIP_USSD = ("<html><head/><body><p>Please enter the USSD prefix when using the USSD service. E.g. #469*.</p>"
            "<p>Message will be failed to send without the prefix.</p></body></html>")
TIP_FORMAT = ("<html><head/><body><p>Normal: </p><p>The content of SMS reports is in general format. Such as "
              "De-Active/Active.</p><p>RKP: </p><p>The content of SMS reports is in binary format. Such as "
              "7e0611000000000000000000000000007e</p></body></html>")


def tip_button(name, place, tooltip):
    return w("QToolButton", name, geom=place, cursor="WhatsThisCursor", tipdur=0, tooltip=tooltip, text="",
             tiptype="questionMark")


def build():
    a10 = dict(font=10)
    fixed34 = dict(minh=34, maxh=34)
    caption189 = dict(policy=("Expanding", "Preferred"), minw=189, maxw=189, align="left", **a10)
    field138 = dict(maxw=138, **a10)
    unit = lambda name, x, text: w("QLabel", name, geom=(x, 10, 16, 16), text=text, align="right", **a10)
    basic = w("QGroupBox", "basicSettingApp_gb",
              lay("QVBoxLayout", "verticalLayout_11",
                  w("QFrame", "frame_38",
                    w("QLabel", "label_54", geom=(9, 9, 189, 16), text="Application Mode", **caption189),
                    w("MyCombobox", "applicationMode_cbx", geom=(220, 10, 138, 20), policy=("Expanding", "Fixed"),
                      items=["USSD", ""], **field138),
                    unit("label_211", 427, ""),
                    **fixed34),
                  w("QFrame", "keepAliveInterval_frame",
                    w("QLabel", "label_73", geom=(9, 9, 189, 16), text="Reporting Interval", **caption189),
                    w("QLineEdit", "keepAliveInterval_lineedit", geom=(220, 10, 138, 22), maxlen=4, input_mask="",
                      **field138),
                    unit("label_208", 427, ""),
                    **fixed34),
                  w("QFrame", "ussdPrefix_frame",
                    w("QLineEdit", "ussdPrefix_lineedit", geom=(220, 10, 138, 20), maxlen=16, input_mask="",
                      placeholder="#469*", **field138),
                    tip_button("cellularTip_2", (110, 0, 20, 21), TIP_USSD),
                    w("QLabel", "label_58", geom=(9, 9, 91, 20), text="USSD Prefix", align="left", **a10),
                    **fixed34),
                  w("QFrame", "ackRequest_frame",
                    w("QLabel", "label_207", geom=(9, 9, 189, 16), text="ACK Request", **caption189),
                    w("QCheckBox", "ackRequest_cb", geom=(220, 10, 131, 20), maxw=138, text=""),
                    policy=("Minimum", "Minimum"), **fixed34),
                  w("QFrame", "ackTimeout_frame",
                    w("QLabel", "label_203", geom=(9, 9, 189, 16), policy=("Preferred", "Preferred"), minw=189,
                      maxw=189, text="ACK Timeout", align="left", **a10),
                    w("QLineEdit", "ackTimeout_lineEdit", geom=(220, 10, 138, 22), maxlen=2, **field138),
                    unit("label_206", 360, "s"),
                    **fixed34),
                  w("QFrame", "maxRetries_frame",
                    w("QLabel", "label_209", geom=(9, 9, 189, 16), text="Max. Retries", **caption189),
                    w("QLineEdit", "maxRetries_lineEdit", geom=(220, 10, 138, 22), maxlen=1, **field138),
                    unit("label_210", 427, ""),
                    **fixed34),
                  spacing=6, margins=11),
              style=groupTitle16Style, title="Basic Settings")
    box19 = dict(geom=(220, 10, 19, 16), text="", **a10)
    control = w("QGroupBox", "controlDevice_gb",
                lay("QVBoxLayout", "verticalLayout_12",
                    w("QFrame", "frame_26",
                      w("QLabel", "label_64", geom=(9, 9, 189, 16), policy=("Expanding", "Preferred"),
                        text="Receive SMS Command as Well", **a10),
                      w("QCheckBox", "controllBySms_cb", policy=("Expanding", "Fixed"), **box19),
                      minh=34, policy=("Preferred", "Minimum")),
                    w("QFrame", "ctrlCenterNum_frame",
                      w("QLabel", "label_70", geom=(10, 50, 135, 16), policy=("Expanding", "Preferred"), font=9,
                        text="Control Center Number2", align="left"),
                      w("QLabel", "label_69", geom=(10, 10, 135, 16), policy=("Expanding", "Preferred"), font=9,
                        text="Control Center Number1", align="left"),
                      w("QLineEdit", "controlCenterNum2", geom=(220, 52, 138, 20), policy=("Ignored", "Fixed"),
                        maxlen=16, **a10),
                      w("QLineEdit", "controlCenterNum1", geom=(220, 12, 138, 20), policy=("Ignored", "Fixed"),
                        maxlen=16, **a10),
                      minh=80, policy=("Preferred", "Minimum")),
                    w("QFrame", "frame_43",
                      w("QLabel", "label_204", geom=(9, 9, 178, 16), policy=("Expanding", "Preferred"),
                        text="Successful Setup Confirmation", align="left", **a10),
                      w("QCheckBox", "replyControlSucc_cb", policy=("Expanding", "Fixed"), checked=True, **box19),
                      minh=34, policy=("Minimum", "Preferred")),
                    w("QFrame", "frame_42",
                      w("QLabel", "label_191", geom=(9, 9, 153, 16), policy=("Expanding", "Preferred"),
                        text="Setup Failure Confirmation", align="left", **a10),
                      w("QCheckBox", "replyControlFail_cb", policy=("Expanding", "Fixed"), checked=False, **box19),
                      minh=34, policy=("Minimum", "Preferred")),
                    spacing=6, margins=11),
                style=groupTitle16Style, title="Device Control Settings ")
    fixed_box = dict(policy=("Fixed", "Fixed"), **box19)
    right_caption = dict(policy=("Ignored", "Preferred"), align="right", **a10)
    numbers = [("layoutWidget_9", 70, "horizontalLayout_20", "label_43", "Number 2", "reportNumber2"),
               ("layoutWidget_10", 40, "horizontalLayout_19", "label_41", "Number 1", "reportNumber1"),
               ("layoutWidget_11", 130, "horizontalLayout_22", "label_49", "Number 4", "reportNumber4"),
               ("layoutWidget_14", 190, "horizontalLayout_24", "label_52", "Number 6", "reportNumber6"),
               ("layoutWidget_16", 160, "horizontalLayout_23", "label_51", "Number 5", "reportNumber5"),
               ("layoutWidget_19", 100, "horizontalLayout_21", "label_45", "Number 3", "reportNumber3")]
    number_rows = [w("QWidget", lw,
                     lay("QHBoxLayout", layout,
                         w("QLabel", label, text=text, **a10),
                         w("QLineEdit", field, policy=("Minimum", "Fixed"), minw=138, maxw=138, maxlen=16, **a10),
                         spacing=6, margins=0),
                     geom=(10, y, 351, 24))
                   for lw, y, layout, label, text, field in numbers]
    report = w("QGroupBox", "reportStatus_gb",
               lay("QVBoxLayout", "verticalLayout_26",
                   w("QFrame", "reportBySmsCb_frame",
                     w("QLabel", "label_74", geom=(9, 9, 133, 16), text="Report by SMS as well", **right_caption),
                     w("QCheckBox", "ReportBySMS_cb", **fixed_box),
                     minh=30, policy=("Preferred", "Minimum")),
                   w("QFrame", "anyChangeReportCb_frame",
                     w("QCheckBox", "anyChangeReport_cb", **fixed_box),
                     w("QLabel", "label_200", geom=(9, 9, 120, 16), text="Any Changes Report", **right_caption),
                     minh=30, policy=("Preferred", "Minimum")),
                   w("QFrame", "regularlyReport_frame",
                     w("QFrame", "reportInterval_frame",
                       w("QLineEdit", "regularlyReport_lineedit", geom=(6, 2, 48, 19), policy=("Ignored", "Fixed"),
                         maxlen=4),
                       w("QLabel", "label_62", geom=(60, 0, 21, 24), policy=("Fixed", "Preferred"), font=(10, "normal"),
                         text="min"),
                       geom=(249, 6, 91, 21)),
                     w("QLabel", "label_76", geom=(9, 9, 130, 16), text="Regular Report Interval", **right_caption),
                     w("QCheckBox", "regularlyReport_cb", **fixed_box),
                     minh=30, policy=("Minimum", "Preferred")),
                   w("QFrame", "reportBySMS_frame",
                     *number_rows,
                     w("MyCombobox", "contentFormat_cbx", geom=(219, 10, 141, 22), policy=("Expanding", "Fixed"),
                       items=["Normal", "RKP"], **a10),
                     w("QLabel", "label_53", geom=(7, 10, 141, 21), policy=("Preferred", "Preferred"),
                       text="SMS Messaging Format", **a10),
                     tip_button("cellularTip_3", (153, 7, 20, 16), TIP_FORMAT),
                     minh=230, policy=("Minimum", "Preferred")),
                   spacing=6, margins=11),
               style=groupTitle16Style, title="Device Report Settings")
    return w("QWidget", "page_3",
             w("QFrame", "applicatonTitleBar_frame",
               w("QLabel", "label_55", geom=(20, 10, 191, 41), font="bold", style=pageTitleStyle, text="Application >"),
               geom=(0, 0, 1001, 61)),
             w("QFrame", "frame_19", geom=(40, 100, 931, 41), style=blueTabHeaderStyle),
             w("QScrollArea", "scrollArea",
               w("QWidget", "scrollAreaWidgetContents",
                 w("QWidget", "layoutWidget_8",
                   lay("QVBoxLayout", "verticalLayout_10", basic, control, report,
                       w("QPushButton", "applicationSave_btn", minsize=(81, 21), maxsize=(81, 21), font="Arial",
                         style="", text="Save", ul=True),
                       sp(20, 40, "Minimum", "Expanding"),
                       spacing=6, margins=0),
                   geom=(230, 10, 491, 976)),
                 geom=(0, 0, 929, 1000)),
               geom=(40, 140, 931, 441), hsb_off=True, resizable=False))

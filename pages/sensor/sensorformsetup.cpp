// The sensor settings form's one-time set-up: input rules, focus and context
// menu policies, the frames that follow their switches, and the calibration
// lists that the page's handlers index.

#include "pages/sensor/sensorpage.h"

#include "dialogs/numberformvalidator.h"
#include "dialogs/refusalnotice.h"
#include "dialogs/refusalsource.h"

#include "pages/formindex.h"
#include "pages/pagehost.h"
#include "pages/sensor/core/sensorinputrules.h"
#include "pages/sensor/core/sensorlimits.h"
#include "pages/sensor/core/sensorsave.h"
#include "ui_DeviceSettingModel.h"
#include "ui_korvenaMain.h"

#include <QRegExpValidator>

namespace {

using Form = Ui_DeviceSettingModel;
using namespace SensorInputRules;

struct EditRule
{
    QLineEdit *Form::*edit;
    Rule rule;
};

const EditRule kPasswordRules[] = {
    {&Form::channelOldPwd_lineedit, HeldPasswordText},
    {&Form::channelNewPwd_lineedit, PasswordText},
    {&Form::channelReNewPwd_lineedit, PasswordText},
};

// The value edits, in the order they get their rules: the RK44-D4
// calibration pair, the twelve calibration values, the fifteen minute edits of
// the thresholds and the ten threshold bounds. The other threshold rows and
// the H2S calibration row take any text; their save checks judge it.
const EditRule kValueRules[] = {
    {&Form::loraTempCaliVal_lineedit, OneDecimal},
    {&Form::loraHumiCaliVal_lineedit, SignedInteger},

    {&Form::calibrationSettingTemp_lineedit, Decimal1},
    {&Form::calibrationSettingHumi_lineedit, Decimal1},
    {&Form::calibrationSettingIllumi_lineedit, SignedInteger},
    {&Form::calibrationSettingCo2_lineedit, SignedInteger},
    {&Form::calibrationSettingConductivity_lineedit, SignedInteger},
    {&Form::calibrationSettingPressure_lineedit, SignedInteger},
    {&Form::calibrationSettingTVOC_lineedit, SignedInteger},
    {&Form::calibrationSettingBarometric_lineedit, Decimal1},
    {&Form::calibrationSettingSoil_lineedit, Decimal2},
    {&Form::calibrationSettingLiquid_lineedit, Decimal2},
    {&Form::calibrationSettingDistance_lineedit, Decimal3},
    {&Form::calibrationSettingPAR_lineedit, Decimal2},

    {&Form::thresholdTempCollectInterval_lineedit, UnsignedInteger},
    {&Form::thresholdTempContinueTime_lineedit, UnsignedInteger},
    {&Form::thresholdTempLockTime_lineedit, UnsignedInteger},
    {&Form::thresholdSoilCollectInterval_lineedit, UnsignedInteger},
    {&Form::thresholdSoilContinueTime_lineedit, UnsignedInteger},
    {&Form::thresholdSoilLockTime_lineedit, UnsignedInteger},
    {&Form::thresholdLiquidCollectInterval_lineedit, UnsignedInteger},
    {&Form::thresholdLiquidContinueTime_lineedit, UnsignedInteger},
    {&Form::thresholdLiquidLockTime_lineedit, UnsignedInteger},
    {&Form::thresholdDistanceCollectInterval_lineedit, UnsignedInteger},
    {&Form::thresholdDistanceContinueTime_lineedit, UnsignedInteger},
    {&Form::thresholdDistanceLockTime_lineedit, UnsignedInteger},
    {&Form::thresholdPARCollectInterval_lineedit, UnsignedInteger},
    {&Form::thresholdPARContinueTime_lineedit, UnsignedInteger},
    {&Form::thresholdPARLockTime_lineedit, UnsignedInteger},

    {&Form::thresholdTempGrater_lineedit, Decimal1},
    {&Form::thresholdTempLess_lineedit, Decimal1},
    {&Form::thresholdSoilGrater_lineedit, Decimal2},
    {&Form::thresholdSoilLess_lineedit, Decimal2},
    {&Form::thresholdLiquidGrater_lineedit, Decimal2},
    {&Form::thresholdLiquidLess_lineedit, Decimal2},
    {&Form::thresholdDistanceGrater_lineedit, Decimal3},
    {&Form::thresholdDistanceLess_lineedit, Decimal3},
    {&Form::thresholdPARGrater_lineedit, Decimal2},
    {&Form::thresholdPARLess_lineedit, Decimal2},
};

// The abnormal-value set values change with the mouse only.
QSpinBox *Form::*const kAbnormalValues[] = {
    &Form::calibrationSettingTempAbnormalValue_sb,   &Form::calibrationSettingSoilAbnormalValue_sb,
    &Form::calibrationSettingLiquidAbnormalValue_sb, &Form::calibrationSettingDistanceAbnormalValue_sb,
    &Form::calibrationSettingPARAbnormalValue_sb,
};

// A click on the switch shows its frame when it checks the box and hides it
// when it unchecks it. Only clicks move the frames: a check state set by code
// leaves them where they are.
struct FrameBinding
{
    QCheckBox *Form::*box;
    QFrame *Form::*frame;
};

const FrameBinding kFrameBindings[] = {
    {&Form::calibrationSettingTemp_cb, &Form::calibrationSettingTempData_frame},
    {&Form::calibrationSettingHumi_cb, &Form::calibrationSettingHumiData_frame},
    {&Form::calibrationSettingIllumi_cb, &Form::calibrationSettingIllumiData_frame},
    {&Form::calibrationSettingCo2_cb, &Form::calibrationSettingCo2Data_frame},
    {&Form::calibrationSettingConductivity_cb, &Form::calibrationSettingConductivityData_frame},
    {&Form::calibrationSettingPressure_cb, &Form::calibrationSettingPressureData_frame},
    {&Form::calibrationSettingTvoc_cb, &Form::calibrationSettingTVOCData_frame},
    {&Form::calibrationSettingBarometric_cb, &Form::calibrationSettingBarometricData_frame},
    {&Form::calibrationSettingSoil_cb, &Form::calibrationSettingSoilData_frame},
    {&Form::calibrationSettingLiquid_cb, &Form::calibrationSettingLiquidData_frame},
    {&Form::calibrationSettingDistance_cb, &Form::calibrationSettingDistanceData_frame},
    {&Form::calibrationSettingPAR_cb, &Form::calibrationSettingPARData_frame},
    {&Form::calibrationSettingTempAbnormal_cb, &Form::calibrationSettingTempAbnormalData_frame},
    {&Form::calibrationSettingSoilAbnormal_cb, &Form::calibrationSettingSoilAbnormalData_frame},
    {&Form::calibrationSettingLiquidAbnormal_cb, &Form::calibrationSettingLiquidAbnormalData_frame},
    {&Form::calibrationSettingDistanceAbnormal_cb, &Form::calibrationSettingDistanceAbnormalData_frame},
    {&Form::calibrationSettingPARAbnormal_cb, &Form::calibrationSettingPARAbnormalData_frame},
    {&Form::thresholdSettingTemp_cb, &Form::thresholdSettingTempData_frame},
    {&Form::thresholdSettingSoil_cb, &Form::thresholdSettingSoilData_frame},
    {&Form::thresholdSettingLiquid_cb, &Form::thresholdSettingLiquidData_frame},
    {&Form::thresholdSettingDistance_cb, &Form::thresholdSettingDistanceData_frame},
    {&Form::thresholdSettingPAR_cb, &Form::thresholdSettingPARData_frame},
    {&Form::thresholdSettingCo2_cb, &Form::thresholdSettingCo2Data_frame},
    {&Form::thresholdSettingConductivity_cb, &Form::thresholdSettingConductivityData_frame},
    {&Form::thresholdSettingIllumination_cb, &Form::thresholdSettingIlluminationData_frame},
    {&Form::thresholdSettingPressure_cb, &Form::thresholdSettingPressureData_frame},
};

// The calibration rows that the page's handlers reach by index, one quantity
// per row. The H2S row is not among them.
struct CalibrationRow
{
    QCheckBox *Form::*box;
    QLineEdit *Form::*edit;
    QPushButton *Form::*button;
    QLabel *Form::*rawValue;
    QLabel *Form::*finalValue;
    QFrame *Form::*dataFrame;
};

const CalibrationRow kCalibrationRows[] = {
    {&Form::calibrationSettingTemp_cb, &Form::calibrationSettingTemp_lineedit, &Form::calibrationSettingTemp_btn,
     &Form::calibrationSettingTempCRV_label, &Form::calibrationSettingTempFV_label,
     &Form::calibrationSettingTempData_frame},
    {&Form::calibrationSettingHumi_cb, &Form::calibrationSettingHumi_lineedit, &Form::calibrationSettingHumi_btn,
     &Form::calibrationSettingHumiCRV_label, &Form::calibrationSettingHumiFV_label,
     &Form::calibrationSettingHumiData_frame},
    {&Form::calibrationSettingIllumi_cb, &Form::calibrationSettingIllumi_lineedit,
     &Form::calibrationSettingIllumi_btn, &Form::calibrationSettingIllumiCRV_label,
     &Form::calibrationSettingIllumiFV_label,
     &Form::calibrationSettingIllumiData_frame},
    {&Form::calibrationSettingCo2_cb, &Form::calibrationSettingCo2_lineedit, &Form::calibrationSettingCo2_btn,
     &Form::calibrationSettingCo2CRV_label, &Form::calibrationSettingCo2FV_label,
     &Form::calibrationSettingCo2Data_frame},
    {&Form::calibrationSettingConductivity_cb, &Form::calibrationSettingConductivity_lineedit,
     &Form::calibrationSettingConductivity_btn, &Form::calibrationSettingConductivityCRV_label,
     &Form::calibrationSettingConductivityFV_label,
     &Form::calibrationSettingConductivityData_frame},
    {&Form::calibrationSettingTvoc_cb, &Form::calibrationSettingTVOC_lineedit, &Form::calibrationSettingTVOC_btn,
     &Form::calibrationSettingTVOCCRV_label, &Form::calibrationSettingTVOCFV_label,
     &Form::calibrationSettingTVOCData_frame},
    {&Form::calibrationSettingBarometric_cb, &Form::calibrationSettingBarometric_lineedit,
     &Form::calibrationSettingBarometric_btn, &Form::calibrationSettingBarometricCRV_label,
     &Form::calibrationSettingBarometricFV_label,
     &Form::calibrationSettingBarometricData_frame},
    {&Form::calibrationSettingSoil_cb, &Form::calibrationSettingSoil_lineedit, &Form::calibrationSettingSoil_btn,
     &Form::calibrationSettingSoilCRV_label, &Form::calibrationSettingSoilFV_label,
     &Form::calibrationSettingSoilData_frame},
    {&Form::calibrationSettingLiquid_cb, &Form::calibrationSettingLiquid_lineedit,
     &Form::calibrationSettingLiquid_btn, &Form::calibrationSettingLiquidCRV_label,
     &Form::calibrationSettingLiquidFV_label,
     &Form::calibrationSettingLiquidData_frame},
    {&Form::calibrationSettingDistance_cb, &Form::calibrationSettingDistance_lineedit,
     &Form::calibrationSettingDistance_btn, &Form::calibrationSettingDistanceCRV_label,
     &Form::calibrationSettingDistanceFV_label,
     &Form::calibrationSettingDistanceData_frame},
    {&Form::calibrationSettingPAR_cb, &Form::calibrationSettingPAR_lineedit, &Form::calibrationSettingPAR_btn,
     &Form::calibrationSettingPARCRV_label, &Form::calibrationSettingPARFV_label,
     &Form::calibrationSettingPARData_frame},
    {&Form::calibrationSettingPressure_cb, &Form::calibrationSettingPressure_lineedit,
     &Form::calibrationSettingPressure_btn, &Form::calibrationSettingPressureCRV_label,
     &Form::calibrationSettingPressureFV_label,
     &Form::calibrationSettingPressureData_frame},
};

// The switches whose click runs the threshold rule, and those whose click runs
// the data collection rule.
QCheckBox *Form::*const kThresholdSwitches[] = {
    &Form::thresholdSettingTemp_cb,     &Form::thresholdSettingSoil_cb, &Form::thresholdSettingLiquid_cb,
    &Form::thresholdSettingDistance_cb, &Form::thresholdSettingPAR_cb,  &Form::thresholdSettingCo2_cb,
};
QCheckBox *Form::*const kCollectionSwitches[] = {
    &Form::dataCollectionTemp_cb,          &Form::dataCollectionHumi_cb,  &Form::dataCollectionIllumi_cb,
    &Form::dataCollectionCo2_cb,           &Form::dataCollectionConductivity_cb, &Form::dataCollectionTVOC_cb,
    &Form::dataCollectionBarometric_cb,    &Form::dataCollectionTempHumi_cb,
};

void attachRule(QLineEdit *edit, Rule rule)
{
    // The validator belongs to its edit and stays for the whole run.
    edit->setValidator(new QRegExpValidator(QRegExp(pattern(rule)), edit));
}

// An edit's own rule (any text where it has none) and what the device holds
// of its value: a keystroke that takes a number past the device's limit, or
// a text past what the device keeps, is not taken, and only a value the
// device keeps exactly is complete. A collecting interval is judged as its
// save judges it (SensorSave::typedInterval), and its refusal says why in
// the save's words. A value the page showed (what the sensor holds, which
// may lie outside what is typed) is never refused as shown.
class DeviceValueValidator : public QRegExpValidator
{
public:
    DeviceValueValidator(const QRegExp &rule, const SensorLimits::Edit &edit, QObject *parent)
        : QRegExpValidator(rule, parent), described(edit)
    {
        if (auto *line = qobject_cast<QLineEdit *>(parent)) {
            connect(line, &QLineEdit::textChanged, this, [this](const QString &text) {
                if (text != lastTaken)
                    shownText = text;
            });
        }
    }

    State validate(QString &input, int &pos) const override
    {
        const auto *edit = qobject_cast<const QLineEdit *>(parent());
        const bool own = edit && edit->text() == input;
        // A text the program sets is judged before the edit says it
        // changed; refused there, the edit would wave every later key
        // through.
        if (own && RefusalNotice::watching(edit) && !RefusalNotice::delivering(edit))
            shownText = input;
        const State state = judge(input, pos);
        if (state == Invalid && !shownText.isNull() && input == shownText)
            return Intermediate;
        if (state != Invalid && own)
            lastTaken = input;
        return state;
    }

protected:
    // Why the collecting interval refused the text it was given last;
    // empty where its rule did.
    mutable QString why;

private:
    State judge(QString &input, int &pos) const
    {
        const State rule = QRegExpValidator::validate(input, pos);
        if (rule == Invalid) {
            // The rule's refusal names the character.
            why.clear();
            return Invalid;
        }
        QString intervalWhy;
        if (const auto interval = SensorSave::typedInterval(QLatin1String(described.edit), input, &intervalWhy)) {
            why = intervalWhy;
            switch (*interval) {
            case SensorSave::IntervalTyping::Refused:
                return Invalid;
            case SensorSave::IntervalTyping::Partial:
                return Intermediate;
            case SensorSave::IntervalTyping::Taken:
                return rule;
            }
        }
        switch (SensorLimits::typing(described, input)) {
        case SensorLimits::Typing::Invalid:
            why.clear();
            return Invalid;
        case SensorLimits::Typing::Intermediate:
            return Intermediate;
        case SensorLimits::Typing::Acceptable:
            break;
        }
        return rule;
    }

    SensorLimits::Edit described;
    // The text the page showed last, and the one validate() took last.
    mutable QString shownText;
    mutable QString lastTaken;
};

// A collecting interval's validator says why, in its save's words (the
// other edits' refusals name the character their rule refuses).
class IntervalValidator : public DeviceValueValidator, public RefusalSource
{
public:
    using DeviceValueValidator::DeviceValueValidator;
    QString refusal() const override { return why; }
};

// Every described edit takes its limits from the description of its value:
// a length that shows any value the device holds whole, and a validator
// that keeps its own rule and adds the device's. The number edits no
// description limits (the rows that write nothing of their own) take the
// page's one form of a number all the same.
void applyDeviceLimits(const FormIndex &index)
{
    for (QLineEdit *edit : index.all<QLineEdit>()) {
        const QString name = edit->objectName();
        const bool number = name.startsWith(QLatin1String("threshold")) || name.startsWith(QLatin1String("calibrationSetting"));
        if (number && !edit->validator() && !SensorLimits::find(name))
            edit->setValidator(new NumberFormValidator(true, true, edit));
    }
    for (const SensorLimits::Edit &e : SensorLimits::edits()) {
        auto *edit = index.find<QLineEdit>(QLatin1String(e.edit));
        if (!edit)
            continue;
        const int shown = SensorLimits::displayLength(e);
        if (edit->maxLength() < shown)
            edit->setMaxLength(shown);
        QRegExp rule(QStringLiteral(".*"));
        const QValidator *own = edit->validator();
        if (auto *regExp = qobject_cast<const QRegExpValidator *>(own))
            rule = regExp->regExp();
        // A page unit that counts several of the device's (minutes of its
        // seconds) shows what the device holds with decimals: the edit takes
        // the form it shows, and the save judges the number.
        const DeviceField described = SensorLimits::field(e);
        if (rule.pattern() == pattern(UnsignedInteger) && described.isInteger() && described.scale() > 1)
            rule = QRegExp(pattern(UnsignedDecimal));
        QString unused;
        if (SensorSave::typedInterval(QLatin1String(e.edit), QString(), &unused))
            edit->setValidator(new IntervalValidator(rule, e, edit));
        else
            edit->setValidator(new DeviceValueValidator(rule, e, edit));
        delete own;
    }
}

} // namespace

void SensorPage::setupDeviceSettingPage()
{
    Form &form = *sensorForm;
    for (const EditRule &r : kPasswordRules)
        attachRule(form.*r.edit, r.rule);
    for (const EditRule &r : kPasswordRules)
        (form.*r.edit)->setContextMenuPolicy(Qt::NoContextMenu);
    // Shown by a successful save in NFC mode.
    ui.nfcWriteDevSetting_btn->hide();
    connect(form.channelChangePwd_cb, &QAbstractButton::clicked, this, &SensorPage::changePasswordClicked);
    connect(form.loraAllowCalibration_cb, &QAbstractButton::clicked, this, &SensorPage::allowCalibrationClicked);
    connect(form.loraTempCaliVal_lineedit, &QLineEdit::textChanged, this, &SensorPage::d4TemperatureEdited);
    connect(form.loraHumiCaliVal_lineedit, &QLineEdit::textChanged, this, &SensorPage::d4HumidityEdited);
    connectUnitSwitch();
    connect(form.deviceSettingSave_btn, &QAbstractButton::clicked, this, [this] { save(); });
    // The device type combo only shows the sensor's model: choosing in it
    // changes nothing.

    for (const EditRule &r : kValueRules)
        attachRule(form.*r.edit, r.rule);
    applyDeviceLimits(host.formIndex());
    for (QSpinBox *Form::*spin : kAbnormalValues)
        (form.*spin)->setFocusPolicy(Qt::NoFocus);

    // The frames follow the switches before any slot of the page runs, so a
    // slot that unchecks a box can hide its frame again.
    for (const FrameBinding &b : kFrameBindings)
        connect(form.*b.box, &QAbstractButton::clicked, form.*b.frame, &QWidget::setVisible);
    for (QCheckBox *Form::*box : kThresholdSwitches)
        connect(form.*box, &QAbstractButton::clicked, this, &SensorPage::thresholdClicked);
    for (QCheckBox *Form::*box : kCollectionSwitches)
        connect(form.*box, &QAbstractButton::clicked, this, &SensorPage::collectionClicked);

    calibrationCbList.clear();
    calibrationLineeditList.clear();
    calibrationBtnList.clear();
    calibrationCrvLabelList.clear();
    calibrationFvLabelList.clear();
    calibrationDataFrames.clear();
    for (const CalibrationRow &row : kCalibrationRows) {
        calibrationCbList << form.*row.box;
        calibrationLineeditList << form.*row.edit;
        calibrationBtnList << form.*row.button;
        calibrationCrvLabelList << form.*row.rawValue;
        calibrationFvLabelList << form.*row.finalValue;
        calibrationDataFrames << form.*row.dataFrame;
    }
    for (int i = 0; i < calibrationCbList.size(); ++i) {
        connect(calibrationCbList.at(i), &QAbstractButton::clicked, this, [this, i] { calibrationClicked(i); });
        connectPreview(i);
        connect(calibrationBtnList.at(i), &QAbstractButton::clicked, this, [this, i] { calibrateClicked(i); });
    }
}

// The window's name-bound slots of the command editor, each handing over to
// the page.

#include "app/korvenamain.h"
#include "pages/commandeditor/commandeditorpage.h"

// Passes signals from the main window's widgets to commandEditorPage, one call per slot, and keeps
// no state of its own. Qt connects these slots by name, object name and then signal name after
// "on_", so renaming a widget or a slot still compiles but leaves the signal unconnected. The
// slots use the page pointer directly, so it must be set before the first signal arrives. Where
// one page method serves several rows, the slot adds the row number.
void korvenaMain::on_setting_btn_clicked() { commandEditorPage->openCommandList(); }
void korvenaMain::on_tableView_clicked(const QModelIndex &index) { commandEditorPage->tableClicked(index); }
void korvenaMain::on_settingEditSave_btn_clicked() { commandEditorPage->save(); }
void korvenaMain::on_settingEditCancel_btn_clicked() { commandEditorPage->cancel(); }
void korvenaMain::on_if_cbx_currentIndexChanged(int) { commandEditorPage->conditionChanged(); }
void korvenaMain::on_inputLevel_cbx_currentIndexChanged(int) { commandEditorPage->triggerChanged(); }
void korvenaMain::on_analogStatus_cbx_currentIndexChanged(int index) { commandEditorPage->analogComparisonChanged(index); }
void korvenaMain::on_mudbusStatus_cbx_currentIndexChanged(int) { commandEditorPage->channelComparisonChanged(); }
void korvenaMain::on_mudbusChannelStatus_cbx_currentIndexChanged(int) { commandEditorPage->channelChanged(); }
// stateChanged also fires when code sets the box, and it brings a Qt::CheckState rather than a
// bool: 0 for unchecked, 2 for checked.
void korvenaMain::on_setLockouTime_cb_stateChanged(int state) { commandEditorPage->lockoutStateChanged(state); }
void korvenaMain::on_setLockouTimeAnalog_cb_stateChanged(int state) { commandEditorPage->analogLockoutStateChanged(state); }
// Unlike stateChanged above, clicked stays silent on setChecked, so a value set by code does not
// reach the page this way.
void korvenaMain::on_setLockouTimeMudbus_cb_clicked(bool checked) { commandEditorPage->modbusLockoutClicked(checked); }
void korvenaMain::on_timeisDay_cbx_currentIndexChanged(const QString &day) { commandEditorPage->dayChanged(day); }
void korvenaMain::on_timeisTime_tde_timeChanged(const QTime &) { commandEditorPage->timeChanged(); }
// Rows count from 1, so a change in then3_cbx becomes actionChanged(3). The new index is dropped
// here, while levelChanged below gets both.
void korvenaMain::on_then1_cbx_currentIndexChanged(int) { commandEditorPage->actionChanged(1); }
void korvenaMain::on_then2_cbx_currentIndexChanged(int) { commandEditorPage->actionChanged(2); }
void korvenaMain::on_then3_cbx_currentIndexChanged(int) { commandEditorPage->actionChanged(3); }
void korvenaMain::on_level1_cbx_currentIndexChanged(int index) { commandEditorPage->levelChanged(1, index); }
void korvenaMain::on_level2_cbx_currentIndexChanged(int index) { commandEditorPage->levelChanged(2, index); }
void korvenaMain::on_level3_cbx_currentIndexChanged(int index) { commandEditorPage->levelChanged(3, index); }
void korvenaMain::on_thenAdd1_btn_clicked() { commandEditorPage->addSecondRow(); }
void korvenaMain::on_thenAdd2_btn_clicked() { commandEditorPage->addThirdRow(); }
void korvenaMain::on_thenDel2_btn_clicked() { commandEditorPage->deleteSecondRow(); }
void korvenaMain::on_thenDel3_btn_clicked() { commandEditorPage->deleteThirdRow(); }

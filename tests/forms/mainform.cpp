/*
 * Builds a plain QMainWindow whose constructor runs an optional hook and then sets up the form,
 * and hands the caller its ownership.
 */
#include "mainform.h"

#include "ui_korvenaMain.h"

namespace {

class MainFormWindow : public QMainWindow
{
public:
    explicit MainFormWindow(void (*beforeSetup)(QMainWindow *))
    {
        if (beforeSetup)
            beforeSetup(this);
        ui.setupUi(this);
    }

private:
    Ui_korvenaMain ui;
};

} // namespace

std::unique_ptr<QMainWindow> createMainForm(void (*beforeSetup)(QMainWindow *))
{
    return std::make_unique<MainFormWindow>(beforeSetup);
}

#include "mainform.h"

#include "ui_korvenaMain.h"

namespace {

class MainFormWindow : public QMainWindow
{
public:
    MainFormWindow() { ui.setupUi(this); }

private:
    Ui_korvenaMain ui;
};

} // namespace

std::unique_ptr<QMainWindow> createMainForm()
{
    return std::make_unique<MainFormWindow>();
}

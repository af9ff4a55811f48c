// The program: the application, its style sheet and the main window.

#include "app/korvenamain.h"
#include "app/startup.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/serialportsetting.h"

#include <QApplication>

namespace {

// The program writes no log: every diagnostic message is dropped.
void discardMessageHandler(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

int main(int argc, char *argv[])
{
    prepareApplication();
    QApplication app(argc, argv);
    qInstallMessageHandler(discardMessageHandler);

    initKorvenaResources();
    korvenaMain window;
    // Without the resource the program runs unstyled, and says nothing. Set
    // once the window is built, while its widgets wait to be polished until
    // they are shown; set before, it was applied again each time a widget of
    // the form was put into its page. Both draw the same pixels.
    const QString styleSheet = applicationStyleSheet();
    if (!styleSheet.isEmpty())
        app.setStyleSheet(styleSheet);
    window.show();
    // With a settings file the serial dialog comes with the window, over it,
    // and stays above the window it blocks.
    window.raiseSerialDialog();
    return app.exec();
}

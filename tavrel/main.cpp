#include "platform/Application.h"
#include "platform/Form.h"
#include "tavrel/MainWindow.h"

int main(int argc, char** argv)
{
    plat::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));

    tavrel::TForm1 form;
    app.SetMainForm(&form);
    // The font picker lives hidden beside the main window for the whole run.
    plat::Form fontPicker;
    fontPicker.SetCaption(QStringLiteral("Fonts"));
    form.show();
    return app.exec();
}

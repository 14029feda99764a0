#include "platform/Application.h"
#include "tavrel/MainWindow.h"

int main(int argc, char** argv)
{
    plat::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));

    tavrel::TForm1 form;
    app.SetMainForm(&form);
    form.show();
    return app.exec();
}

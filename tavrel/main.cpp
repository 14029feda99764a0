#include "platform/Application.h"

#include <QWidget>

int main(int argc, char** argv)
{
    plat::Application app(argc, argv);
    QApplication::setApplicationName("Tavrel");

    QWidget window;
    window.setWindowTitle("Tavrel");
    window.resize(937, 547);
    window.setMinimumSize(800, 500);
    app.SetMainForm(&window);
    window.show();
    return app.exec();
}

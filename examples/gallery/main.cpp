#include "platform/Application.h"

#include <QWidget>

int main(int argc, char** argv)
{
    plat::Application app(argc, argv);
    QWidget window;
    window.setWindowTitle("Kivra control gallery");
    window.resize(900, 600);
    window.show();
    return app.exec();
}

// The yardstick for a program's start: the least a Qt Widgets program does to put a window on the
// screen (the application object, one window with a line of text, shown), linked to nothing but
// Qt. bench/startup_window.sh starts it beside Tavrel and compares the two.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("A minimal Qt window"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(800, 500);
    window.show();
    return app.exec();
}

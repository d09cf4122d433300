#include "window/main_window.h"
#include "window/program_start.h"

#include <QApplication>

using namespace tuvrak;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MainWindow window;
    startProgram(window, QCoreApplication::arguments());
    return app.exec();
}

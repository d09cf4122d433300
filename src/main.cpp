#include "window/main_window.h"
#include "window/program_start.h"

#include <QApplication>

using namespace tuvrak;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Form1 window;
    startProgram(window, QCoreApplication::arguments());
    return app.exec();
}

// Start-up: the application object, its title, the window, the event loop.
#include <QApplication>

#include "Application.h"
#include "main.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    qelvo::InitApplication();
    int result = 1;
    qelvo::Guarded([&] {
        qelvo::TForm1 Form1;
        Form1.show();
        result = application.exec();
    });
    return result;
}

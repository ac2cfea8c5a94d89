// SPDX-License-Identifier: MIT
// Start-up: --help and --version answered before any window exists, then the
// application object, its title, the window and the event loop.
#include <cstdio>
#include <cstring>

#include <QApplication>

#include "Application.h"
#include "Version.h"
#include "main.h"

namespace {

constexpr const char* Usage =
    "Usage: qelvo-barcode [--help] [--version] [Qt options]\n"
    "Opens the barcode generator's window: type the data, pick a symbology, an\n"
    "angle, the captions and a check digit; copy the symbol or print it.\n"
    "\n"
    "  -h, --help     show this help\n"
    "      --version  show the version\n"
    "\n"
    "Qt's own options (-platform, -display, -style, ...) are passed on to Qt.\n"
    "qelvo-barcode-cli writes the same symbols as files.\n";

// Answers --help and --version, which need no display; -1 to go on.
int AnswerWithoutWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("qelvo-barcode %s\n", QELVO_VERSION_STRING);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--") == 0)
            break;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = AnswerWithoutWindow(argc, argv); status >= 0)
        return status;
    QApplication application(argc, argv);
    qelvo::InitApplication();
    QApplication::setApplicationVersion(QStringLiteral(QELVO_VERSION_STRING));
    // Ties the window to its desktop entry (its icon and name in task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.qelvo.barcode"));
    int result = 1;
    qelvo::Guarded([&] {
        qelvo::TForm1 Form1;
        Form1.show();
        result = application.exec();
    });
    return result;
}

#include "config/app_config.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppConfig::appName);
    QWidget window;
    window.setWindowTitle(AppConfig::appName);
    window.show();
    return QApplication::exec();
}

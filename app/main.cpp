// vellumor: batch RTF to PDF conversion in one window.
#include <QApplication>

#include "app/Application.h"
#include "app/MachineServices.h"

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumor"));
    vellumor::MachineServices machine;
    vellumor::Application application(machine.services());
    machine.setOwnerWindow(&application.window());
    application.start();
    return QApplication::exec();
}

// vellumor: batch RTF to PDF conversion in one window.
//   vellumor [FILE...]          opens the window with the files in its list
//   vellumor --help | --version
#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MachineServices.h"
#include "app/StartArguments.h"
#include "platform/PlatformError.h"
#include "platform/posix/StandInRegistration.h"
#include "shell/Product.h"

namespace {

// Answers --help and --version; nullopt when the window is wanted.
std::optional<int> answerWithoutWindow(const vellumor::StartArguments& arguments) {
    using Action = vellumor::StartArguments::Action;
    switch (arguments.action) {
        case Action::PrintHelp: std::fputs(vellumor::startUsageText().c_str(), stdout); return 0;
        case Action::PrintVersion: std::fputs(vellumor::versionText().c_str(), stdout); return 0;
        case Action::Refuse:
            std::fprintf(stderr, "vellumor: %s\n", arguments.error.c_str());
            return 2;
        case Action::OpenWindow: return std::nullopt;
    }
    return std::nullopt;
}

// A first start of an installed copy registers its print program and printer for the user;
// registrations that still work (another copy, the user's own choices) are kept.
void registerStandIns() {
    try {
        for (const std::string& change :
             vellumor::registerStandIns(QCoreApplication::applicationDirPath().toStdString(),
                                        vellumor::product::kVirtualPrinterName,
                                        vellumor::ExistingRegistration::KeepWhileItExists))
            std::printf("vellumor: %s\n", change.c_str());
        std::fflush(stdout);
    } catch (const vellumor::PlatformError& failure) {
        // The export run reports what this leaves missing, document by document.
        std::fprintf(stderr, "vellumor: cannot register the print program: %s\n",
                     failure.description().c_str());
    }
}

// Qt would abort with a plugin message; say what to do instead.
bool hasDisplay(int argc, char** argv) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return true;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "-platform" || std::string(argv[i]) == "--platform")
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string here = QDir::currentPath().toStdString();
    // --help and --version need no display, so they are answered before Qt starts.
    const vellumor::StartArguments early =
        vellumor::readStartArguments(std::vector<std::string>(argv + 1, argv + argc), here);
    if (early.action != vellumor::StartArguments::Action::Refuse)
        if (const auto status = answerWithoutWindow(early)) return *status;

    if (!hasDisplay(argc, argv)) {
        std::fputs(
            "vellumor: no display is set; start it on a desktop, or convert without a window "
            "with rtf-print --output-dir DIR DOC...\n",
            stderr);
        return 1;
    }
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumor"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELLUMOR_APP_ID));
    // Qt has taken its own options (-platform, -style ...) out of the list by now.
    std::vector<std::string> rest;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        rest.push_back(argument.toStdString());
    const vellumor::StartArguments arguments = vellumor::readStartArguments(rest, here);
    if (const auto status = answerWithoutWindow(arguments)) return *status;

    registerStandIns();
    vellumor::MachineServices machine;
    vellumor::Application application(machine.services());
    machine.setOwnerWindow(&application.window());
    application.start(arguments.files);
    return QApplication::exec();
}

// Every test program starts here: the real home and configuration are never touched, and a Qt
// application exists (offscreen) for the tests that need one.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vellumor::testing::TempFolder home;
    const std::string config = home.folder(".config");
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("VELLUMOR_PLATFORM_ROOT", home.folder("platform-root").c_str(), 1);
    const std::string runtime = home.folder("runtime");
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);  // Qt wants 0700
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The build's folders, unless the caller named others (0: an existing value stays).
    setenv("VELLUMOR_BIN_DIR", VELLUMOR_TEST_BIN_DIR, 0);
    setenv("VELLUMOR_SOURCE_DIR", VELLUMOR_TEST_SOURCE_DIR, 0);
    setenv("VELLUMOR_CORPUS_DIR", VELLUMOR_TEST_CORPUS_DIR, 0);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// The printer table: the default printer, its failures, and the "WScript.Network" object; the
// lock that gives one print job at a time the printer's values.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/PlatformError.h"
#include "platform/posix/PosixHandshakeLock.h"
#include "platform/posix/PosixPrinters.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::TempFolder;

class PrintersTest : public ::testing::Test {
  protected:
    TempFolder temp;
    PosixPrinters printers{temp.path()};
};

TEST_F(PrintersTest, NoDefaultPrinterIsNoPrinterInformation) {
    try {
        printers.defaultPrinterName();
        FAIL() << "a default printer was reported from an empty table";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), 484);
        EXPECT_NE(error.description().find("printer information"), std::string::npos);
        EXPECT_NE(error.description().find("vellumor-platform printers default"),
                  std::string::npos);
    }
}

TEST_F(PrintersTest, UnknownPrinterCannotBecomeTheDefault) {
    printers.addPrinter("Office Laser", "/usr/bin/laser-driver");
    printers.setDefaultPrinter("Office Laser");
    try {
        printers.create("WScript.Network")->SetDefaultPrinter("Brindlecove PDF Writer");
        FAIL() << "a printer missing from the table became the default";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), kInvalidPrinterNameError);
        EXPECT_NE(error.description().find("\"Brindlecove PDF Writer\" is installed"),
                  std::string::npos);
    }
    EXPECT_EQ(printers.defaultPrinterName(), "Office Laser");
}

TEST_F(PrintersTest, DefaultTakesTheTableSpellingAndTheEmptyNameClearsIt) {
    EXPECT_TRUE(printers.addPrinter("Brindlecove PDF Writer", "\"/opt/my app/driver\""));
    EXPECT_FALSE(printers.addPrinter("brindlecove pdf writer", "\"/opt/my app/driver\""));
    EXPECT_TRUE(printers.addPrinter("Brindlecove PDF Writer", "/opt/driver"));
    ASSERT_EQ(printers.printers().size(), 1u);
    EXPECT_EQ(printers.find("BRINDLECOVE PDF WRITER")->driverCommand, "/opt/driver");

    printers.create("wscript.network")->SetDefaultPrinter("BRINDLECOVE PDF WRITER");
    EXPECT_EQ(PosixPrinters(temp.path()).defaultPrinterName(), "Brindlecove PDF Writer");
    printers.create("WScript.Network")->SetDefaultPrinter("");
    EXPECT_FALSE(printers.defaultPrinter().has_value());
    EXPECT_THROW(printers.defaultPrinterName(), PlatformError);
}

TEST_F(PrintersTest, NetworkObjectIsNewPerCallAndOnlyForItsName) {
    const auto first = printers.create("WScript.Network");
    const auto second = printers.create("WScript.Network");
    EXPECT_NE(first.get(), second.get());
    try {
        printers.create("WScript.Shell");
        FAIL();
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), 429);
    }
}

TEST_F(PrintersTest, UnwritableTableIsPermissionDenied) {
    TempFolder blocked;
    blocked.folder("printers.ini/x");  // a folder stands where the table would be written
    PosixPrinters refusing(blocked.path());
    try {
        refusing.addPrinter("Office Laser", "/usr/bin/laser-driver");
        FAIL() << "the table was reported written";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), 70);
        EXPECT_NE(error.description().find("printers.ini"), std::string::npos);
    }
}

TEST(HandshakeLock, OneHolderAtATimeWhosePrintProgramsGoAhead) {
    TempFolder temp;
    PosixHandshakeLock window(temp.path() + "/root"), other(temp.path() + "/root");
    EXPECT_TRUE(window.tryAcquire());
    EXPECT_FALSE(other.tryAcquire());
    // A program the holder starts (here a forked child) finds the lock held for it.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(PosixHandshakeLock(temp.path() + "/root").tryAcquire() ? 0 : 1);
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    window.release();
    EXPECT_TRUE(other.acquireWithin(1));
    EXPECT_FALSE(window.tryAcquire());
}

}  // namespace
}  // namespace vellumor

// The word-processor and printer locators, over the fakes and over the stand-in state.
#include <gtest/gtest.h>

#include "engine/GetSetPrinter.h"
#include "engine/Wordpad.h"
#include "fakes/Fakes.h"
#include "platform/PlatformError.h"
#include "platform/posix/PosixPrinters.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::FakeMessageBoxes;
using testing::FakePrinters;
using testing::FakeRegistry;
using testing::TempFolder;

class WordpadPathTest : public ::testing::Test {
  protected:
    FakeRegistry registry;
    void store(const std::string& text) {
        registry.setValue(RegistryHive::ClassesRoot, kWordpadServerKey, "", text);
    }
};

TEST_F(WordpadPathTest, StoredPathComesBackWithItsQuotes) {
    store("\"%ProgramFiles%\\Windows NT\\Accessories\\WORDPAD.EXE\"");
    EXPECT_EQ(WordpadPath(registry), "\"%ProgramFiles%\\Windows NT\\Accessories\\WORDPAD.EXE\"");
    EXPECT_EQ(registry.openHandles(), 0);
    ASSERT_FALSE(registry.calls.empty());
    EXPECT_EQ(registry.calls.front(), std::string("open ") + kWordpadServerKey);
}

TEST_F(WordpadPathTest, MissingKeyGivesEmptyText) {
    EXPECT_EQ(WordpadPath(registry), "");
    EXPECT_EQ(registry.openHandles(), 0);
}

TEST_F(WordpadPathTest, ValueMustFitTheBufferAndIsCutAtTheFirstNul) {
    store(std::string(259, 'w'));
    EXPECT_EQ(WordpadPath(registry), std::string(259, 'w'));
    store(std::string(260, 'w'));
    EXPECT_EQ(WordpadPath(registry), "");
    EXPECT_EQ(registry.openHandles(), 0);  // closed after a failed read too
    store(std::string("/usr/bin/rtf-print\0junk", 23));
    EXPECT_EQ(WordpadPath(registry), "/usr/bin/rtf-print");
}

TEST(GetDefaultPrinterTest, FailureShowsTheLookupBoxAndGivesEmptyName) {
    FakePrinters printers;
    FakeMessageBoxes boxes;
    printers.defaultPrinter = "";
    EXPECT_EQ(GetDefaultPrinter(printers, boxes), "");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "Error No: 482\r\nPrinter error\r\nHas occured in modPrinters.GetDefaultPrinter\r\n"
              "Please contact Technical Support");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Critical);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(boxes.shown[0].caption, "Vellumor");

    printers.defaultPrinter = "Office Laser";
    EXPECT_EQ(GetDefaultPrinter(printers, boxes), "Office Laser");
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(SetDefaultPrinterTest, EachCallCreatesAndReleasesItsOwnObject) {
    FakePrinters printers;
    SetDefaultPrinter(printers, "Brindlecove PDF Writer");
    SetDefaultPrinter(printers, "Office Laser");
    EXPECT_EQ(printers.objectsCreated, 2);
    EXPECT_EQ(printers.objectsAlive, 0);
    EXPECT_EQ(printers.defaultPrinter, "Office Laser");

    EXPECT_THROW(SetDefaultPrinter(printers, "No Such Printer"), PlatformError);
    EXPECT_EQ(printers.objectsCreated, 3);
    EXPECT_EQ(printers.objectsAlive, 0);  // released on the way out of a failure
    printers.failCreate = true;
    EXPECT_THROW(SetDefaultPrinter(printers, "Office Laser"), PlatformError);
}

TEST(PrinterRoundTripTest, RestoringWhatWasReadLeavesTheDefaultAsItWas) {
    TempFolder temp;
    PosixPrinters printers(temp.path());
    FakeMessageBoxes boxes;
    printers.addPrinter("Office Laser", "/usr/bin/laser");
    printers.addPrinter("Brindlecove PDF Writer", "/usr/bin/brindlecove-pdf-writer");
    printers.setDefaultPrinter("Office Laser");
    std::string previous = GetDefaultPrinter(printers, boxes);
    SetDefaultPrinter(printers, "Brindlecove PDF Writer");
    SetDefaultPrinter(printers, previous);
    EXPECT_EQ(printers.defaultPrinterName(), "Office Laser");

    // With no default to begin with, the restore leaves none rather than the virtual printer.
    printers.setDefaultPrinter("");
    previous = GetDefaultPrinter(printers, boxes);
    EXPECT_EQ(previous, "");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.rfind("Error No: 484\r\n", 0), 0u) << boxes.shown[0].text;
    SetDefaultPrinter(printers, "Brindlecove PDF Writer");
    EXPECT_NO_THROW(SetDefaultPrinter(printers, previous));
    EXPECT_FALSE(printers.defaultPrinter().has_value());
}

}  // namespace
}  // namespace vellumor

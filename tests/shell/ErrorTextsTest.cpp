// The exact texts, icons and captions of the error boxes.
#include <gtest/gtest.h>

#include "fakes/Fakes.h"
#include "platform/PlatformError.h"
#include "shell/ErrorReporting.h"

namespace vellumor {
namespace {

TEST(ErrorTexts, ApplicationErrorBox) {
    testing::FakeMessageBoxes boxes;
    ReportHandlerError(boxes, "PushButton7_Click", "Path not found", 100);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "Path not found\r\nin Quorvane11/7/2013.Form1.PushButton7_Click at line 100\r\r"
              "Please email screenshot of this message to support@example.com");
    EXPECT_EQ(boxes.shown[0].caption, "Application Error");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
}

TEST(ErrorTexts, PrinterLookupBoxKeepsNegativeNumbers) {
    testing::FakeMessageBoxes boxes;
    ReportPrinterLookupError(boxes, {-2147352567, "No printer information"});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "Error No: -2147352567\r\nNo printer information\r\n"
              "Has occured in modPrinters.GetDefaultPrinter\r\nPlease contact Technical Support");
    EXPECT_EQ(boxes.shown[0].caption, "Vellumor");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Critical);
}

TEST(ErrorTexts, FatalReportNamesNumberAndDescription) {
    EXPECT_EQ(fatalErrorText({53, "File not found"}), "Run-time error '53':\r\n\r\nFile not found");
}

TEST(ErrorTexts, DescribeFailureKeepsPlatformNumbers) {
    const Failure failure =
        describeFailure(std::make_exception_ptr(PlatformError::permissionDenied()));
    EXPECT_EQ(failure.number, 70);
    EXPECT_EQ(failure.description, "Permission denied");
}

}  // namespace
}  // namespace vellumor

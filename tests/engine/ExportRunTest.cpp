// The export run over fakes: its step sequence, the PDF names, what follows each failing step,
// and that a failed document is never reported as converted nor written over another's PDF.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ExportRun.h"
#include "engine/Wordpad.h"
#include "fakes/Fakes.h"
#include "filelist/AddFolderFakeTree.h"
#include "platform/PathStyle.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

using testing::FakeMachine;
using testing::FakeMainWindow;
using testing::TempFolder;

constexpr const char* kPrinterKey = "Software\\Brindlecove PDF Writer";
constexpr const char* kVirtualPrinter = "Brindlecove PDF Writer";
constexpr const char* kWordpad = "/usr/bin/wordpad";

class ExportRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.registry.setValue(RegistryHive::ClassesRoot, kWordpadServerKey, "", kWordpad);
        window.folderText = temp.folder("out") + "/";
    }

    // The virtual printer: writes a PDF where "OutputFile" points when a print starts.
    void printerWritesPdfs() {
        machine.processes.onStart = [this](const std::string&) {
            startTimes.push_back(machine.clock.now);
            std::ofstream(outputFile().value()) << "%PDF-1.4";
        };
    }

    std::optional<std::string> outputFile() const {
        return machine.registry.value(RegistryHive::CurrentUser, kPrinterKey, "OutputFile");
    }

    // Every "OutputFile" the run wrote, in order.
    std::vector<std::string> outputFileWrites() const {
        std::vector<std::string> writes;
        const std::string prefix = "set OutputFile=";
        for (const std::string& call : machine.registry.calls)
            if (call.rfind(prefix, 0) == 0) writes.push_back(call.substr(prefix.size()));
        return writes;
    }

    // The step numbers of the "Application Error" boxes, in order.
    std::vector<int> errorLines() const {
        std::vector<int> lines;
        for (const auto& box : machine.boxes.shown) {
            if (box.caption != "Application Error") continue;
            const auto at = box.text.find("at line ");
            lines.push_back(std::stoi(box.text.substr(at + 8)));
        }
        return lines;
    }

    const testing::ShownBox& endBox() const { return machine.boxes.shown.back(); }

    std::string addDocument(const std::string& relative) {
        const std::string path = temp.file(relative, "{\\rtf1 x}");
        list.Add(path);
        return path;
    }

    TempFolder temp;
    FakeMachine machine;
    Services services = machine.services();
    FileList list;
    FakeMainWindow window;
    ExportRun run{services, list, window};
    std::vector<double> startTimes;
};

TEST_F(ExportRunTest, EmptyListSaysNoFilesAddedAndTouchesNothingElse) {
    run.PushButton2_Click();
    ASSERT_EQ(machine.boxes.shown.size(), 1u);
    EXPECT_EQ(endBox().text, "No files added.");
    EXPECT_EQ(endBox().buttons, MessageButtons::Ok);
    EXPECT_EQ(endBox().icon, MessageIcon::None);
    EXPECT_EQ(endBox().caption, "Vellumor");
    EXPECT_EQ(window.pointerHistory, (std::vector<int>{11, 0}));
    EXPECT_TRUE(window.progressHistory.empty());
    EXPECT_TRUE(window.progressTextHistory.empty());
    EXPECT_TRUE(machine.printers.setCalls.empty());
    EXPECT_TRUE(machine.registry.calls.empty());
    EXPECT_FALSE(run.isRunning());
}

TEST_F(ExportRunTest, OneDocumentRunsEveryStepAndSaysDone) {
    printerWritesPdfs();
    const std::string letter = addDocument("docs/my letter.rtf");
    const double start = machine.clock.now;
    run.PushButton2_Click();

    EXPECT_EQ(machine.printers.setCalls,
              (std::vector<std::string>{kVirtualPrinter, "Office Laser"}));
    EXPECT_EQ(machine.printers.defaultPrinter, "Office Laser");
    EXPECT_EQ(window.progressHistory, (std::vector<double>{100, 0}));
    EXPECT_EQ(window.progressTextHistory,
              (std::vector<std::string>{"Processing: " + letter, "Progress Bar"}));
    // 102; 122, 146, 156, 162, 168 in the pass; 180; 194.
    EXPECT_EQ(window.pointerHistory, (std::vector<int>{11, 11, 11, 11, 11, 11, 0, 0}));
    ASSERT_EQ(machine.processes.started.size(), 1u);
    EXPECT_EQ(machine.processes.started[0].commandLine,
              std::string(kWordpad) + " /p \"" + letter + "\"");
    EXPECT_EQ(machine.processes.started[0].showState, kShowMinimized);
    EXPECT_EQ(outputFile(), window.folderText + "my letter.pdf");
    EXPECT_EQ(machine.registry.value(RegistryHive::CurrentUser, kPrinterKey, "BypassSaveAs"), "1");
    EXPECT_EQ(machine.registry.openHandles(), 0);
    EXPECT_GE(machine.clock.now - start, 2.0);
    EXPECT_GE(machine.events.pendingCalls, 2);  // 112 and 120
    ASSERT_EQ(machine.boxes.shown.size(), 1u);
    EXPECT_EQ(endBox().text, "Done.");
    EXPECT_EQ(endBox().icon, MessageIcon::None);
    EXPECT_EQ(endBox().caption, "Vellumor");
    EXPECT_FALSE(run.isRunning());
}

TEST_F(ExportRunTest, FourDocumentsShowTheirShareAndPauseAfterTheLastBeforeTheRestore) {
    printerWritesPdfs();
    std::vector<std::string> paths;
    for (const char* name : {"a.rtf", "b.rtf", "c.rtf", "d.rtf"})
        paths.push_back(addDocument(name));
    std::vector<std::string> defaultDuringWaits;
    machine.events.onEvents = [&] {
        defaultDuringWaits.push_back(machine.printers.defaultPrinter);
    };
    run.PushButton2_Click();

    EXPECT_EQ(window.progressHistory, (std::vector<double>{25, 50, 75, 100, 0}));
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(window.progressTextHistory[i], "Processing: " + paths[i]);
    EXPECT_EQ(window.progressTextHistory.back(), "Progress Bar");
    EXPECT_EQ(window.pointerHistory.size(), 2u + 4u * 5u + 1u);
    EXPECT_EQ(outputFileWrites().size(), 4u);
    EXPECT_EQ(outputFile(), window.folderText + "d.pdf");
    ASSERT_EQ(startTimes.size(), 4u);
    for (std::size_t i = 1; i < startTimes.size(); ++i)
        EXPECT_GE(startTimes[i] - startTimes[i - 1], 2.0);
    ASSERT_FALSE(defaultDuringWaits.empty());
    EXPECT_EQ(defaultDuringWaits.back(), kVirtualPrinter);
    EXPECT_EQ(machine.printers.defaultPrinter, "Office Laser");
    EXPECT_EQ(endBox().text, "Done.");
}

TEST_F(ExportRunTest, PdfNamesReplaceTheLastExtensionWithWindowsAndLinuxPaths) {
    const std::vector<std::string> names{"letter.pdf", "report.final.pdf", "memo.pdf", "a..pdf",
                                         ".pdf",       "README.pdf"};
    for (const char separator : {'\\', '/'}) {
        ScopedPathSeparator style(separator);
        FakeMachine fresh;
        fresh.registry.setValue(RegistryHive::ClassesRoot, kWordpadServerKey, "", kWordpad);
        testing::FakeTree disk;  // the output folder exists
        disk.folder(separator == '\\' ? "D:\\pdf" : "/pdf");
        const Services freshServices{
            fresh.clock,    fresh.events,    fresh.screen,       fresh.boxes,    fresh.dialogs,
            disk,           fresh.shell,     fresh.profile,      fresh.registry, fresh.printers,
            fresh.printers, fresh.processes, fresh.handshakeLock};
        FileList documents;
        FakeMainWindow freshWindow;
        ExportRun freshRun(freshServices, documents, freshWindow);
        const std::string docs = separator == '\\' ? "C:\\my.docs\\" : "/my.docs/";
        freshWindow.folderText = separator == '\\' ? "D:\\pdf\\" : "/pdf/";
        for (const char* name :
             {"letter.rtf", "report.final.RTF", "memo.", "a..rtf", ".rtf", "README"})
            documents.Add(docs + name);
        freshRun.PushButton2_Click();

        std::vector<std::string> writes;
        for (const std::string& call : fresh.registry.calls)
            if (call.rfind("set OutputFile=", 0) == 0) writes.push_back(call.substr(15));
        ASSERT_EQ(writes.size(), names.size()) << separator;
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(writes[i], freshWindow.folderText + names[i]) << separator;
        // A name without "." is no longer a failure at 138.
        for (const auto& box : fresh.boxes.shown) EXPECT_NE(box.caption, "Application Error");
    }
    // rtf-print's batch mode names its PDFs with the shared rule.
    const char* documents[] = {"letter.rtf", "report.final.RTF", "memo.", "a..rtf", ".rtf",
                               "README"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(pdfFileName(documents[i]), names[i]);
}

TEST_F(ExportRunTest, OutputFolderIsReadAfreshAndAnEmptyOneGivesTheBareName) {
    addDocument("one.rtf");
    addDocument("two.rtf");
    window.folderText = "";
    machine.events.onEvents = [&] {
        if (machine.processes.started.size() == 1) window.folderText = "/elsewhere/";
    };
    run.PushButton2_Click();
    EXPECT_EQ(outputFileWrites(), (std::vector<std::string>{"one.pdf", "/elsewhere/two.pdf"}));
}

TEST_F(ExportRunTest, NoPrinterInformationRestoresTheEmptyNameAndLeavesNoDefault) {
    printerWritesPdfs();
    machine.printers.defaultPrinter = "";
    addDocument("a.rtf");
    run.PushButton2_Click();
    ASSERT_GE(machine.boxes.shown.size(), 2u);
    EXPECT_NE(machine.boxes.shown[0].text.find("modPrinters.GetDefaultPrinter"), std::string::npos);
    EXPECT_TRUE(errorLines().empty());
    EXPECT_EQ(machine.printers.setCalls, (std::vector<std::string>{kVirtualPrinter, ""}));
    EXPECT_EQ(machine.printers.defaultPrinter, "");
    EXPECT_EQ(endBox().text, "Done.");
}

TEST_F(ExportRunTest, RefusedVirtualPrinterIsReportedUnder108AndTheRunGoesOn) {
    machine.printers.installed.erase(kVirtualPrinter);
    addDocument("a.rtf");
    addDocument("b.rtf");
    run.PushButton2_Click();
    EXPECT_EQ(errorLines(), std::vector<int>{108});
    EXPECT_EQ(machine.processes.started.size(), 2u);
    EXPECT_EQ(machine.printers.defaultPrinter, "Office Laser");
    // Nothing reached the PDF printer, and the end box says so.
    EXPECT_NE(endBox().text.find("2 of 2 documents could not be converted"), std::string::npos);
}

TEST_F(ExportRunTest, PrintThatCannotStartIsReportedUnder166AndThePauseStillFollows) {
    for (const bool noWordpad : {true, false}) {
        FakeMachine fresh;
        if (!noWordpad) {
            fresh.registry.setValue(RegistryHive::ClassesRoot, kWordpadServerKey, "", kWordpad);
            fresh.processes.failStart = true;
        }
        const Services freshServices = fresh.services();
        FileList documents;
        FakeMainWindow freshWindow;
        ExportRun freshRun(freshServices, documents, freshWindow);
        documents.Add("/docs/a.rtf");
        documents.Add("/docs/b.rtf");
        std::vector<double> restoreTimes;
        const double start = fresh.clock.now;
        freshRun.PushButton2_Click();

        std::vector<int> lines;
        for (const auto& box : fresh.boxes.shown)
            if (box.caption == "Application Error")
                lines.push_back(std::stoi(box.text.substr(box.text.find("at line ") + 8)));
        EXPECT_EQ(lines, (std::vector<int>{166, 166})) << noWordpad;
        EXPECT_TRUE(fresh.processes.started.empty());
        EXPECT_GE(fresh.clock.now - start, 4.0);  // two pauses
        // 168 ran after each failure: the pointer was set busy again.
        EXPECT_EQ(freshWindow.pointerHistory.size(), 2u + 2u * 5u + 1u);
        EXPECT_EQ(fresh.printers.defaultPrinter, "Office Laser");
        EXPECT_NE(fresh.boxes.shown.back().details.find(
                      "/docs/a.rtf: the print program could not be started"),
                  std::string::npos);
    }
}

TEST_F(ExportRunTest, DocumentWithADoubleQuoteIsPrintedWithTheQuoteEscaped) {
    printerWritesPdfs();
    addDocument("a.rtf");
    const std::string quoted = addDocument("say \"hi\".rtf");
    run.PushButton2_Click();
    EXPECT_TRUE(errorLines().empty());
    ASSERT_EQ(machine.processes.started.size(), 2u);
    EXPECT_EQ(machine.processes.started[1].commandLine,
              std::string(kWordpad) + " /p \"" + temp.path() + "/say \\\"hi\\\".rtf\"");
    EXPECT_EQ(outputFile(), window.folderText + "say \"hi\".pdf");
    EXPECT_EQ(endBox().text, "Done.");
}

TEST_F(ExportRunTest, FailureInOnePassGoesOnWithTheNextStepOfThatPass) {
    printerWritesPdfs();
    addDocument("a.rtf");
    const std::string second = addDocument("b.rtf");
    machine.processes.failStart = true;
    // The first pause lets the second document start.
    machine.events.onEvents = [&] {
        if (machine.events.waitCalls > 0) machine.processes.failStart = false;
    };
    run.PushButton2_Click();
    EXPECT_EQ(errorLines(), std::vector<int>{166});
    ASSERT_EQ(machine.processes.started.size(), 1u);
    EXPECT_NE(machine.processes.started[0].commandLine.find(second), std::string::npos);
    EXPECT_EQ(outputFile(), window.folderText + "b.pdf");
    EXPECT_EQ(window.progressHistory, (std::vector<double>{50, 100, 0}));
}

TEST_F(ExportRunTest, EntriesRemovedDuringAPauseAreReportedAndNothingStaleIsPrinted) {
    printerWritesPdfs();
    addDocument("a.rtf");
    addDocument("b.rtf");
    addDocument("c.rtf");
    machine.events.onEvents = [&] {
        while (!machine.processes.started.empty() && list.Count() > 1) list.Remove(list.Count());
    };
    run.PushButton2_Click();
    // Passes 2 and 3: the bar refuses 200 and 300 %, the entry is gone twice.
    EXPECT_EQ(errorLines(), (std::vector<int>{114, 116, 118, 114, 116, 118}));
    EXPECT_EQ(machine.processes.started.size(), 1u);
    EXPECT_EQ(outputFileWrites().size(), 1u);
    EXPECT_EQ(machine.printers.defaultPrinter, "Office Laser");
    EXPECT_EQ(endBox().text, "Done.");
}

TEST_F(ExportRunTest, ListClearedDuringAPauseFailsTheProgressStepByDivisionByZero) {
    printerWritesPdfs();
    addDocument("a.rtf");
    addDocument("b.rtf");
    machine.events.onEvents = [&] {
        if (!machine.processes.started.empty()) list.Clear();
    };
    run.PushButton2_Click();
    EXPECT_EQ(errorLines(), (std::vector<int>{114, 116, 118}));
    EXPECT_EQ(machine.boxes.shown[0].text.rfind("Division by zero", 0), 0u);
    EXPECT_EQ(machine.processes.started.size(), 1u);
}

TEST_F(ExportRunTest, FailedPrintsAreCountedAndNamedInsteadOfSayingDoneAlone) {
    const std::string good = addDocument("good.rtf");
    const std::string broken = addDocument("broken.rtf");
    const std::string silent = addDocument("silent.rtf");
    machine.processes.outcome = [&](const std::string& command) -> std::optional<int> {
        return command.find("broken") != std::string::npos ? 1 : 0;
    };
    machine.processes.onStart = [&](const std::string& command) {
        if (command.find("good") != std::string::npos)
            std::ofstream(outputFile().value()) << "%PDF-1.4";
    };
    run.PushButton2_Click();
    EXPECT_TRUE(errorLines().empty());
    const std::string folder = temp.path() + "/out";
    EXPECT_EQ(
        endBox().text,
        "Done.\r\n\r\n2 of 3 documents could not be converted; the PDFs are in " + folder + ".");
    EXPECT_EQ(endBox().details, broken + ": the print program failed: print failed\r\n" + silent +
                                    ": no PDF was written to " + folder + "/silent.pdf");
    EXPECT_EQ(endBox().icon, MessageIcon::None);
    EXPECT_EQ(endBox().caption, "Vellumor");
}

TEST_F(ExportRunTest, NextDocumentWaitsForThePrintProgramUpToItsTimeOut) {
    printerWritesPdfs();
    const std::string hanging = addDocument("hangs.rtf");
    addDocument("next.rtf");
    machine.processes.outcome = [](const std::string& command) -> std::optional<int> {
        if (command.find("hangs") != std::string::npos) return std::nullopt;
        return 0;
    };
    run.PushButton2_Click();
    ASSERT_EQ(startTimes.size(), 2u);
    EXPECT_GE(startTimes[1] - startTimes[0], 62.0);
    EXPECT_LT(startTimes[1] - startTimes[0], 63.0);
    EXPECT_GT(machine.events.waitCalls, 100);  // events ran all through the wait
    EXPECT_NE(endBox().text.find("1 of 2 documents could not be converted"), std::string::npos);
    EXPECT_EQ(endBox().details, hanging + ": the print program did not finish within 62 seconds");
}

TEST(ExportSummary, CountsInOneLineAndListsEveryFailureInTheDetails) {
    EXPECT_EQ(exportSummary(3, {}, "/o").text, "Done.");
    EXPECT_EQ(exportSummary(3, {}, "/o").details, "");
    const ExportSummary one = exportSummary(1, {{"/d/x.rtf", "/o/x.pdf", "why"}}, "/o");
    EXPECT_EQ(one.text, "Done.\r\n\r\n1 of 1 document could not be converted; the PDFs are in /o.");
    EXPECT_EQ(one.details, "/d/x.rtf: why");
    std::vector<FailedDocument> failed;
    for (int i = 1; i <= 23; ++i) failed.push_back({"/d/" + std::to_string(i), "", "r"});
    const ExportSummary many = exportSummary(30, failed, "");
    EXPECT_EQ(many.text,
              "Done.\r\n\r\n23 of 30 documents could not be converted; the PDFs are "
              "in the current folder.");
    EXPECT_EQ(many.details.rfind("/d/1: r\r\n/d/2: r\r\n", 0), 0u);
    EXPECT_NE(many.details.find("\r\n/d/23: r"), std::string::npos);
}

TEST_F(ExportRunTest, UnwritableHandshakeSkipsThatDocumentsPrint) {
    printerWritesPdfs();
    const std::string a = addDocument("a.rtf");
    machine.registry.createStatus = registry_status::kAccessDenied;
    run.PushButton2_Click();
    EXPECT_EQ(errorLines(), std::vector<int>{142});
    EXPECT_TRUE(machine.processes.started.empty());
    EXPECT_EQ(endBox().details, a + ": the PDF printer's settings could not be written");

    // A value that cannot be written: both writes are reported, the key is still closed.
    machine.registry.createStatus = 0;
    machine.registry.setStatus = registry_status::kAccessDenied;
    machine.boxes.shown.clear();
    run.PushButton2_Click();
    EXPECT_EQ(errorLines(), (std::vector<int>{148, 152}));
    EXPECT_EQ(machine.registry.openHandles(), 0);
    EXPECT_TRUE(machine.processes.started.empty());
    EXPECT_EQ(machine.printers.defaultPrinter, "Office Laser");
}

TEST_F(ExportRunTest, DifferentDocumentsWithTheSameNameGetNumberedPdfs) {
    printerWritesPdfs();
    const std::string first = addDocument("x/letter.rtf");
    addDocument("y/letter.rtf");
    list.Add(first);  // the same entry again keeps its own PDF
    addDocument("z/LETTER.rtf");
    addDocument("w/letter (2).rtf");
    run.PushButton2_Click();
    const std::string out = window.folderText;
    EXPECT_EQ(
        outputFileWrites(),
        (std::vector<std::string>{out + "letter.pdf", out + "letter (2).pdf", out + "letter.pdf",
                                  out + "LETTER (3).pdf", out + "letter (2) (2).pdf"}));
    EXPECT_EQ(endBox().text, "Done.");
}

TEST_F(ExportRunTest, SecondPressDuringARunIsIgnored) {
    printerWritesPdfs();
    addDocument("a.rtf");
    addDocument("b.rtf");
    int pressesDuringRun = 0;
    machine.events.onEvents = [&] {
        EXPECT_TRUE(run.isRunning());
        ++pressesDuringRun;
        run.PushButton2_Click();
    };
    run.PushButton2_Click();
    EXPECT_GT(pressesDuringRun, 0);
    EXPECT_EQ(machine.processes.started.size(), 2u);
    EXPECT_EQ(machine.printers.setCalls.size(), 2u);
    EXPECT_EQ(machine.boxes.shown.size(), 1u);
    EXPECT_FALSE(run.isRunning());
}

TEST_F(ExportRunTest, ClosingTheWindowDuringARunRestoresThePreviousDefaultAndPrintsNoMore) {
    printerWritesPdfs();
    addDocument("a.rtf");
    addDocument("b.rtf");
    run.restoreDefaultPrinterIfRunning();  // no run yet: nothing to do
    EXPECT_TRUE(machine.printers.setCalls.empty());

    machine.events.onEvents = [&] {
        if (!machine.processes.started.empty()) run.restoreDefaultPrinterIfRunning();
    };
    run.PushButton2_Click();
    EXPECT_EQ(machine.printers.setCalls,
              (std::vector<std::string>{kVirtualPrinter, "Office Laser"}));
    EXPECT_EQ(machine.printers.defaultPrinter, "Office Laser");
    EXPECT_EQ(machine.processes.started.size(), 1u);
    EXPECT_TRUE(machine.boxes.shown.empty());
    EXPECT_EQ(window.pointerState, pointer::kDefault);
    EXPECT_FALSE(run.isRunning());
}

TEST_F(ExportRunTest, ListLongerThanSixteenBitsIsRunToItsEnd) {
    const std::int64_t count = 40000;
    for (std::int64_t i = 0; i < count; ++i) list.Add("/d/" + std::to_string(i) + ".rtf");
    std::int64_t lastProgressPass = 0;
    machine.processes.onStart = [&](const std::string&) { ++lastProgressPass; };
    run.PushButton2_Click();
    EXPECT_EQ(lastProgressPass, count);
    EXPECT_EQ(window.progressHistory[count - 1], 100.0);
    EXPECT_EQ(window.progressTextHistory[count - 1], "Processing: /d/39999.rtf");
    EXPECT_EQ(outputFile(), window.folderText + "39999.pdf");
}

TEST_F(ExportRunTest, AnotherRunsPrintJobIsWaitedForWithEventsRunningThenHeldUntilPrinted) {
    printerWritesPdfs();
    addDocument("docs/a.rtf");
    addDocument("docs/b.rtf");
    // Another run holds the handshake for 5 seconds: this one waits, the window stays live.
    machine.handshakeLock.heldElsewhere = true;
    const double start = machine.clock.now;
    int eventsWhileWaiting = 0;
    machine.events.onEvents = [&] {
        if (machine.handshakeLock.heldElsewhere) ++eventsWhileWaiting;
        if (machine.clock.now - start >= 5) machine.handshakeLock.heldElsewhere = false;
    };
    std::vector<bool> heldWhilePrinting;
    machine.processes.outcome = [&](const std::string&) {
        heldWhilePrinting.push_back(machine.handshakeLock.held);
        return std::optional<int>(0);
    };
    run.PushButton2_Click();
    EXPECT_EQ(heldWhilePrinting, (std::vector<bool>{true, true}));
    EXPECT_GT(eventsWhileWaiting, 10);
    ASSERT_EQ(startTimes.size(), 2u);
    EXPECT_GE(startTimes[0] - start, 5.0);
    EXPECT_EQ(machine.handshakeLock.turns, 2);
    EXPECT_FALSE(machine.handshakeLock.held);
    EXPECT_EQ(endBox().text, "Done.");

    // A printer that never frees: each document fails with its reason, nothing is written.
    machine.events.onEvents = nullptr;
    machine.handshakeLock.heldElsewhere = true;
    machine.registry.calls.clear();
    ExportRun stuck{services, list, window, ExportTimings{2.0, 60.0, 0.02, 30.0}};
    stuck.PushButton2_Click();
    EXPECT_TRUE(outputFileWrites().empty());
    EXPECT_NE(endBox().text.find("2 of 2 documents could not be converted"), std::string::npos);
    EXPECT_NE(endBox().details.find(kHandshakeBusyReason), std::string::npos) << endBox().details;
}

}  // namespace
}  // namespace vellumor

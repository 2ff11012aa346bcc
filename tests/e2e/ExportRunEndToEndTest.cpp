// A whole export run on the stand-in machine: the real print program and PDF printer driver,
// the file-backed registry and printer table in a temporary platform root, the real clock;
// and runs started from the real window's controls, as a user would.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Application.h"
#include "engine/ExportRun.h"
#include "fakes/Fakes.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixHandshakeLock.h"
#include "platform/posix/PosixPrinters.h"
#include "platform/posix/PosixProcessStarter.h"
#include "platform/posix/PosixRegistry.h"
#include "platform/posix/SystemClock.h"
#include "support/TempFolder.h"

namespace vellumor {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The variable, or the build's own folder when the test runs without it.
std::string environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string(fallback) : value;
}

// The text of a PDF as pdftotext reads it, or "" when it cannot be read.
std::string pdfText(const std::string& pdf) {
    QProcess process;
    process.start("pdftotext", {QString::fromStdString(pdf), "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput().simplified().toStdString();
}

std::optional<std::string> printerValue(const std::string& name) {
    PosixRegistry registry;
    RegistryKey key = 0;
    if (registry.RegOpenKeyA(RegistryHive::CurrentUser, "Software\\Brindlecove PDF Writer", key) !=
        registry_status::kSuccess)
        return std::nullopt;
    std::string text;
    const long status = registry.RegQueryValueExA(key, name, text);
    registry.RegCloseKey(key);
    if (status != registry_status::kSuccess) return std::nullopt;
    return text;
}

// The folder of the built stand-ins, or "" when one of them is missing.
std::string standInsFolder() {
    const std::string bin = environment("VELLUMOR_BIN_DIR", VELLUMOR_BUILD_BIN_DIR);
    for (const char* tool : {"rtf-print", "brindlecove-pdf-writer", "vellumor-platform"})
        if (bin.empty() || !fs::exists(fs::path(bin) / tool)) return {};
    return bin;
}

// Registers the stand-in print program and printer in the test's own platform root (set by
// the test main), beside an "Office Laser" that is the default printer.
void installStandIns(const std::string& bin, PosixPrinters& printers) {
    QProcess install;
    install.start(QString::fromStdString(bin + "/vellumor-platform"), {"install"});
    ASSERT_TRUE(install.waitForFinished(30000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    printers.addPrinter("Office Laser", "/bin/true");
    printers.setDefaultPrinter("Office Laser");
}

// The stand-in machine; only what a user answers (boxes, dialogs, the home folder) is faked.
struct StandInMachine {
    SystemClock clock;
    QtEventPump events{clock};
    testing::FakeScreen screen;
    testing::FakeMessageBoxes boxes;
    testing::FakeFileDialogs dialogs;
    PosixFileSystem fileSystem;
    testing::FakeShellServices shell;
    testing::FakeProfileStore profile;
    PosixRegistry registry;
    PosixPrinters printers;
    PosixProcessStarter processes;
    PosixHandshakeLock handshakeLock;
    Services services{clock,   events,   screen,   boxes,    dialogs,   fileSystem,   shell,
                      profile, registry, printers, printers, processes, handshakeLock};
};

TEST(ExportRunEndToEnd, ThreeDocumentsBecomeThreePdfsAndAMissingOneIsCounted) {
    const std::string bin = standInsFolder();
    const std::string corpus = environment("VELLUMOR_CORPUS_DIR", VELLUMOR_BUILD_CORPUS_DIR);
    if (bin.empty()) GTEST_SKIP() << "the stand-ins are not built in VELLUMOR_BIN_DIR";
    if (corpus.empty() || !fs::exists(fs::path(corpus) / "tika_testRTF.rtf"))
        GTEST_SKIP() << "VELLUMOR_CORPUS_DIR holds no corpus";
    StandInMachine machine;
    PosixPrinters& printers = machine.printers;
    testing::FakeMessageBoxes& boxes = machine.boxes;
    installStandIns(bin, printers);

    TempFolder temp;
    const std::string out = temp.folder("out") + "/";
    const std::string missing = temp.path() + "/gone/missing.rtf";
    FileList list;
    for (const char* name : {"tika_testRTF.rtf", "rtfjs_simple5.rtf", "pandoc_formatting.rtf"})
        list.Add(corpus + "/" + name);
    list.Add(missing);

    testing::FakeMainWindow window;
    window.folderText = out;
    ExportRun run(machine.services, list, window);

    const double start = machine.clock.monotonicSeconds();
    run.PushButton2_Click();
    const double seconds = machine.clock.monotonicSeconds() - start;

    EXPECT_GE(seconds, 8.0);  // four pauses
    EXPECT_LT(seconds, 30.0);
    EXPECT_TRUE(pdfText(out + "tika_testRTF.pdf").find("indexation Word") != std::string::npos);
    EXPECT_TRUE(pdfText(out + "rtfjs_simple5.pdf").find("This is the third paragraph.") !=
                std::string::npos);
    EXPECT_TRUE(pdfText(out + "pandoc_formatting.pdf").find("This is a test of FORMATTING.") !=
                std::string::npos);
    EXPECT_FALSE(fs::exists(out + "missing.pdf"));

    EXPECT_EQ(printers.defaultPrinter(), "Office Laser");
    EXPECT_EQ(printerValue("OutputFile"), out + "missing.pdf");
    EXPECT_EQ(printerValue("BypassSaveAs"), "1");

    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::string& text = boxes.shown[0].text;
    EXPECT_EQ(text, "Done.\r\n\r\n1 of 4 documents could not be converted; the PDFs are in " +
                        temp.path() + "/out.");
    EXPECT_EQ(boxes.shown[0].details.rfind(missing + ": the print program failed: ", 0), 0u)
        << boxes.shown[0].details;
    EXPECT_EQ(window.progressValue, 0);
    EXPECT_EQ(window.pointerState, pointer::kDefault);
}

// The program's window on the stand-in machine, driven through its controls.
class WindowRun : public ::testing::Test, protected StandInMachine {
  protected:
    void SetUp() override {
        const std::string bin = standInsFolder();
        if (bin.empty()) GTEST_SKIP() << "the stand-ins are not built in VELLUMOR_BIN_DIR";
        installStandIns(bin, printers);
        shell.specialFolders[special_folder::kProfile] = home;
        application.setFatalErrorHandler([](std::exception_ptr) { FAIL() << "fatal error"; });
    }

    // Picks a new document through "Add RTF Files"; returns its path.
    std::string addDocument(const std::string& name) {
        const std::string path =
            temp.file("docs/" + name, "{\\rtf1\\ansi Written by the window test\\par}");
        dialogs.openAnswers.push_back(temp.path() + "/docs" + '\0' + name);
        click("PushButton1");
        return path;
    }
    void typeOutputFolder(const std::string& text) {
        window.outputFolderBox()->clear();
        QTest::keyClicks(window.outputFolderBox(), QString::fromStdString(text));
    }
    void click(const char* name) { QTest::mouseClick(window.button(name), Qt::LeftButton); }
    static bool holdsTheDocument(const std::string& pdf) {
        return pdfText(pdf).find("Written by the window test") != std::string::npos;
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.shown) texts.push_back(box.text);
        return texts;
    }

    TempFolder temp;
    const std::string home = temp.folder("home");
    Application application{services};
    ui::Form1& window = application.window();
};

TEST_F(WindowRun, TypedFolderWithoutItsSeparatorTakesThePdfsInsideAndOtherTextStaysAPrefix) {
    const std::string out = temp.folder("out");
    addDocument("letter.rtf");
    typeOutputFolder(out);
    click("PushButton2");
    EXPECT_TRUE(holdsTheDocument(out + "/letter.pdf"));
    EXPECT_FALSE(fs::exists(out + "letter.pdf"));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Done."});
    EXPECT_EQ(window.outputFolderText(), out);  // the box and "Location" keep the text as typed
    EXPECT_EQ(profile.values["Brindlecove/Vellumor/Location"], out);

    typeOutputFolder(out + "/converted_");
    click("PushButton2");
    EXPECT_TRUE(holdsTheDocument(out + "/converted_letter.pdf"));
}

TEST_F(WindowRun, LeadingTildeIsTheHomeFolder) {
    const std::string pdfs = temp.folder("home/Documents/pdf");
    addDocument("letter.rtf");
    typeOutputFolder("~/Documents/pdf/");
    click("PushButton2");
    EXPECT_TRUE(holdsTheDocument(pdfs + "/letter.pdf"));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Done."});
}

TEST_F(WindowRun, OutputFolderIsCheckedOnceBeforeTheFirstDocument) {
    addDocument("a.rtf");
    addDocument("b.rtf");
    const std::string missing = temp.path() + "/new/pdfs";
    const std::string question = "The folder " + missing + " does not exist. Create it?";
    typeOutputFolder(missing + "/");
    const double start = clock.monotonicSeconds();
    click("PushButton2");  // No: nothing happens
    EXPECT_LT(clock.monotonicSeconds() - start, 1.0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{question});
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_FALSE(fs::exists(temp.path() + "/new"));
    EXPECT_EQ(printers.defaultPrinter(), "Office Laser");
    EXPECT_TRUE(window.button("PushButton2")->isEnabled());

    boxes.shown.clear();
    boxes.answers.push_back(MessageAnswer::Yes);
    click("PushButton2");  // Yes: made with its parent, then both documents convert
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{question, "Done."}));
    EXPECT_TRUE(holdsTheDocument(missing + "/a.pdf"));
    EXPECT_TRUE(holdsTheDocument(missing + "/b.pdf"));

    // A folder that takes no files: one box with the folder and the reason, and no run.
    std::string locked = temp.folder("locked");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() == 0) locked = "/proc/1";  // permissions do not stop the superuser
    boxes.shown.clear();
    typeOutputFolder(locked + "/");
    click("PushButton2");
    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::string& told = boxes.shown[0].text;  // the reason varies with the machine
    EXPECT_EQ(told.rfind("PDF files cannot be written to the folder " + locked + ": ", 0), 0u);
    EXPECT_NE(told.find(".\r\n\r\nChoose another folder"), std::string::npos) << told;
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(printers.defaultPrinter(), "Office Laser");
}

TEST_F(WindowRun, DocumentWithADoubleQuoteInItsNameConverts) {
    const std::string out = temp.folder("out");
    addDocument("say \"hi\".rtf");
    typeOutputFolder(out + "/");
    click("PushButton2");
    EXPECT_TRUE(holdsTheDocument(out + "/say \"hi\".pdf"));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Done."});
}

}  // namespace
}  // namespace vellumor

#pragma once
// Fakes of every platform service: scripted answers in, recorded calls out.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "shell/MainWindow.h"

namespace vellumor::testing {

// Time stands still until a wait moves it; waits take no real time.
class FakeClock final : public Clock {
  public:
    double now = 1000.0;
    double midnightOffset = 0.0;  // secondsSinceMidnight = now + midnightOffset
    double monotonicSeconds() const override { return now; }
    double secondsSinceMidnight() const override { return now + midnightOffset; }
};

// Each wait jumps the clock to the deadline (or by `step` when set) and runs the scripted
// event handlers, as the window system would dispatch them.
class FakeEventPump final : public EventPump {
  public:
    explicit FakeEventPump(FakeClock& clock) : clock_(clock) {}
    void processPendingEvents() override;
    void processEventsUntil(double monotonicDeadline) override;

    int pendingCalls = 0;            // processPendingEvents calls
    int waitCalls = 0;               // processEventsUntil calls
    double step = 0.0;               // >0: advance by this much per wait instead of to the deadline
    std::function<void()> onEvents;  // runs at every dispatch (a user acting meanwhile)

  private:
    FakeClock& clock_;
};

class FakeScreen final : public Screen {
  public:
    double width = 19200, height = 10800;
    double widthTwips() const override { return width; }
    double heightTwips() const override { return height; }
};

struct ShownBox {
    std::string text;
    MessageButtons buttons;
    MessageIcon icon;
    std::string caption;
    std::string details;
};

class FakeMessageBoxes final : public MessageBoxes {
  public:
    MessageAnswer showWithDetails(const std::string& text, const std::string& details,
                                  MessageButtons buttons, MessageIcon icon,
                                  const std::string& caption) override;
    std::string inputBox(const std::string& prompt, const std::string& caption,
                         const std::string& defaultAnswer) override;

    std::vector<ShownBox> shown;
    std::deque<MessageAnswer> answers;            // Yes/No answers to give, in order (default No)
    std::function<void(const ShownBox&)> onShow;  // runs as each box shows; may throw
    struct InputCall {
        std::string prompt, caption, defaultAnswer;
    };
    std::vector<InputCall> inputCalls;
    std::deque<std::string> inputAnswers;  // "" = cancel once exhausted
};

class FakeFileDialogs final : public FileDialogs {
  public:
    std::string showOpen(const OpenFileDialogSettings& settings) override;
    std::string browseForFolder(const std::string& prompt) override;

    std::vector<OpenFileDialogSettings> openCalls;
    std::deque<std::string> openAnswers;
    std::vector<std::string> browsePrompts;
    std::deque<std::string> browseAnswers;
    std::function<void()> failOpen;  // throws when set
};

class FakeShellServices final : public ShellServices {
  public:
    std::string programFolderPath = "/opt/vellumor";
    std::map<int, std::string> specialFolders{{0, "/home/u1/Desktop"}, {40, "/home/u1"}};
    std::map<std::string, std::string> environment;
    std::vector<std::string> openedDocuments, openedAddresses;

    std::string programFolder() const override { return programFolderPath; }
    std::string specialFolderPath(int folderId) const override;
    std::string environmentVariable(const std::string& name) const override;
    void openDocument(const std::string& path) override { openedDocuments.push_back(path); }
    void openInBrowser(const std::string& address) override { openedAddresses.push_back(address); }
};

class FakeProfileStore final : public ProfileStore {
  public:
    std::map<std::string, std::string> values;  // "application/section/key" -> text
    std::vector<std::string> writes;            // "key=text" in order
    bool failWrites = false, failReads = false;

    std::optional<std::string> read(const std::string& application, const std::string& section,
                                    const std::string& key) override;
    void write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& text) override;
};

// An in-memory registry with the Windows status codes; keys compare case-insensitively.
class FakeRegistry final : public Registry {
  public:
    long RegCreateKeyExA(RegistryHive hive, const std::string& subKey, std::uint32_t access,
                         RegistryKey& key) override;
    long RegOpenKeyA(RegistryHive hive, const std::string& subKey, RegistryKey& key) override;
    long RegSetValueExA(RegistryKey key, const std::string& valueName,
                        const std::string& text) override;
    long RegQueryValueA(RegistryKey key, const std::string& subKey, std::string& text,
                        std::size_t bufferLength) override;
    long RegQueryValueExA(RegistryKey key, const std::string& valueName,
                          std::string& text) override;
    long RegCloseKey(RegistryKey key) override;

    // Test access: "HKCU\Software\X" style paths, value "" = default value.
    std::optional<std::string> value(RegistryHive hive, const std::string& key,
                                     const std::string& name) const;
    void setValue(RegistryHive hive, const std::string& key, const std::string& name,
                  const std::string& text);

    long createStatus = 0, setStatus = 0;  // force failures
    int openHandles() const { return static_cast<int>(handles_.size()); }
    std::vector<std::string> calls;  // "create", "set OutputFile=...", "close", ...

  private:
    static std::string normalized(RegistryHive hive, const std::string& key);
    std::map<std::string, std::map<std::string, std::string>> keys_;  // lower-case key path
    std::map<RegistryKey, std::string> handles_;
    RegistryKey next_ = 1;
};

class FakePrinters final : public Printers, public NetworkObjectFactory {
  public:
    std::set<std::string> installed{"Office Laser", "Brindlecove PDF Writer"};
    std::string defaultPrinter = "Office Laser";
    bool failCreate = false;
    int objectsCreated = 0, objectsAlive = 0;
    std::vector<std::string> setCalls;

    std::string defaultPrinterName() override;
    std::unique_ptr<NetworkObject> create(const std::string& programId) override;
};

struct StartedCommand {
    std::string commandLine;
    int showState;
};

class FakeProcessStarter final : public ProcessStarter {
  public:
    std::vector<StartedCommand> started;
    // Decides how each started program ends: exit status (nullopt: runs until `finishAll`).
    std::function<std::optional<int>(const std::string& commandLine)> outcome =
        [](const std::string&) { return std::optional<int>(0); };
    std::function<void(const std::string& commandLine)> onStart;  // e.g. write the PDF
    bool failStart = false;

    std::unique_ptr<StartedProcess> start(const std::string& commandLine, int showState) override;
};

// The machine's handshake lock: free unless a test makes another holder keep it.
class FakeHandshakeLock final : public HandshakeLock {
  public:
    bool heldElsewhere = false;
    bool held = false;
    int turns = 0;  // acquisitions
    bool tryAcquire() override {
        if (heldElsewhere) return false;
        if (!held) ++turns;
        return held = true;
    }
    void release() override { held = false; }
};

class FakeFileSystem;  // see FakeFileSystem.h where a test needs an in-memory tree

// The main window's pointer, progress bar and output folder box, with a record of changes.
class FakeMainWindow final : public MainWindow {
  public:
    int pointerState = 0;
    double progressValue = 0;
    std::string progressText = "Progress Bar";
    std::string folderText;
    std::vector<int> pointerHistory;
    std::vector<double> progressHistory;
    std::vector<std::string> progressTextHistory;
    std::function<void(const std::string&)> onFolderTextChanged;
    std::vector<bool> exportRunningHistory;

    int mousePointer() const override { return pointerState; }
    void setMousePointer(int state) override {
        pointerState = state;
        pointerHistory.push_back(state);
    }
    void setProgressValue(double percent) override {
        progressValue = percent;
        progressHistory.push_back(percent);
    }
    void setProgressText(const std::string& text) override {
        progressText = text;
        progressTextHistory.push_back(text);
    }
    std::string outputFolderText() const override { return folderText; }
    void setOutputFolderText(const std::string& text) override {
        folderText = text;
        if (onFolderTextChanged) onFolderTextChanged(text);
    }
    void setExportRunning(bool running) override { exportRunningHistory.push_back(running); }
};

}  // namespace vellumor::testing

#include "platform/posix/PosixFileSystem.h"

namespace vellumor::testing {

// Every fake in one place, with the real file system (tests use temporary folders).
struct FakeMachine {
    FakeClock clock;
    FakeEventPump events{clock};
    FakeScreen screen;
    FakeMessageBoxes boxes;
    FakeFileDialogs dialogs;
    PosixFileSystem fileSystem;
    FakeShellServices shell;
    FakeProfileStore profile;
    FakeRegistry registry;
    FakePrinters printers;
    FakeProcessStarter processes;
    FakeHandshakeLock handshakeLock;

    Services services() {
        return Services{clock,   events,   screen,   boxes,    dialogs,   fileSystem,   shell,
                        profile, registry, printers, printers, processes, handshakeLock};
    }
};

}  // namespace vellumor::testing

#include "fakes/Fakes.h"

#include <algorithm>
#include <cctype>

#include "platform/PlatformError.h"

namespace vellumor::testing {

void FakeEventPump::processPendingEvents() {
    ++pendingCalls;
    if (onEvents) onEvents();
}

void FakeEventPump::processEventsUntil(double monotonicDeadline) {
    ++waitCalls;
    if (onEvents) onEvents();
    clock_.now = step > 0 ? std::min(clock_.now + step, monotonicDeadline) : monotonicDeadline;
}

MessageAnswer FakeMessageBoxes::showWithDetails(const std::string& text, const std::string& details,
                                                MessageButtons buttons, MessageIcon icon,
                                                const std::string& caption) {
    shown.push_back({text, buttons, icon, caption, details});
    if (onShow) onShow(shown.back());
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    if (answers.empty()) return MessageAnswer::No;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::string FakeMessageBoxes::inputBox(const std::string& prompt, const std::string& caption,
                                       const std::string& defaultAnswer) {
    inputCalls.push_back({prompt, caption, defaultAnswer});
    if (inputAnswers.empty()) return {};
    std::string answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

std::string FakeFileDialogs::showOpen(const OpenFileDialogSettings& settings) {
    openCalls.push_back(settings);
    if (failOpen) failOpen();
    if (openAnswers.empty()) return {};
    std::string answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

std::string FakeFileDialogs::browseForFolder(const std::string& prompt) {
    browsePrompts.push_back(prompt);
    if (browseAnswers.empty()) return {};
    std::string answer = browseAnswers.front();
    browseAnswers.pop_front();
    return answer;
}

std::string FakeShellServices::specialFolderPath(int folderId) const {
    const auto found = specialFolders.find(folderId);
    return found == specialFolders.end() ? std::string() : found->second;
}

std::string FakeShellServices::environmentVariable(const std::string& name) const {
    const auto found = environment.find(name);
    return found == environment.end() ? std::string() : found->second;
}

std::optional<std::string> FakeProfileStore::read(const std::string& application,
                                                  const std::string& section,
                                                  const std::string& key) {
    if (failReads) throw PlatformError::permissionDenied();
    const auto found = values.find(application + "/" + section + "/" + key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

void FakeProfileStore::write(const std::string& application, const std::string& section,
                             const std::string& key, const std::string& text) {
    if (failWrites) throw PlatformError::permissionDenied();
    values[application + "/" + section + "/" + key] = text;
    writes.push_back(key + "=" + text);
}

namespace {

// Registry names compare case-insensitively: the fake keeps them lower-cased.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string FakeRegistry::normalized(RegistryHive hive, const std::string& key) {
    return lowered((hive == RegistryHive::CurrentUser ? "hkcu\\" : "hkcr\\") + key);
}

long FakeRegistry::RegCreateKeyExA(RegistryHive hive, const std::string& subKey, std::uint32_t,
                                   RegistryKey& key) {
    calls.push_back("create " + subKey);
    if (createStatus != 0) return createStatus;
    const std::string path = normalized(hive, subKey);
    keys_[path];
    key = next_++;
    handles_[key] = path;
    return registry_status::kSuccess;
}

long FakeRegistry::RegOpenKeyA(RegistryHive hive, const std::string& subKey, RegistryKey& key) {
    calls.push_back("open " + subKey);
    const std::string path = normalized(hive, subKey);
    if (keys_.find(path) == keys_.end()) return registry_status::kFileNotFound;
    key = next_++;
    handles_[key] = path;
    return registry_status::kSuccess;
}

long FakeRegistry::RegSetValueExA(RegistryKey key, const std::string& valueName,
                                  const std::string& text) {
    calls.push_back("set " + valueName + "=" + text);
    if (setStatus != 0) return setStatus;
    const auto handle = handles_.find(key);
    if (handle == handles_.end()) return registry_status::kInvalidHandle;
    keys_[handle->second][lowered(valueName)] = text;
    return registry_status::kSuccess;
}

long FakeRegistry::RegQueryValueA(RegistryKey key, const std::string& subKey, std::string& text,
                                  std::size_t bufferLength) {
    const auto handle = handles_.find(key);
    if (handle == handles_.end()) return registry_status::kInvalidHandle;
    std::string path = handle->second;
    if (!subKey.empty()) path += "\\" + lowered(subKey);
    const auto found = keys_.find(path);
    if (found == keys_.end()) return registry_status::kFileNotFound;
    const auto value = found->second.find("");
    if (value == found->second.end()) return registry_status::kFileNotFound;
    if (value->second.size() + 1 > bufferLength) return registry_status::kMoreData;
    text = value->second;
    return registry_status::kSuccess;
}

long FakeRegistry::RegQueryValueExA(RegistryKey key, const std::string& valueName,
                                    std::string& text) {
    const auto handle = handles_.find(key);
    if (handle == handles_.end()) return registry_status::kInvalidHandle;
    const auto& values = keys_[handle->second];
    const auto value = values.find(lowered(valueName));
    if (value == values.end()) return registry_status::kFileNotFound;
    text = value->second;
    return registry_status::kSuccess;
}

long FakeRegistry::RegCloseKey(RegistryKey key) {
    calls.push_back("close");
    return handles_.erase(key) == 1 ? registry_status::kSuccess : registry_status::kInvalidHandle;
}

std::optional<std::string> FakeRegistry::value(RegistryHive hive, const std::string& key,
                                               const std::string& name) const {
    const auto found = keys_.find(normalized(hive, key));
    if (found == keys_.end()) return std::nullopt;
    const auto value = found->second.find(lowered(name));
    if (value == found->second.end()) return std::nullopt;
    return value->second;
}

void FakeRegistry::setValue(RegistryHive hive, const std::string& key, const std::string& name,
                            const std::string& text) {
    keys_[normalized(hive, key)][lowered(name)] = text;
}

std::string FakePrinters::defaultPrinterName() {
    if (defaultPrinter.empty()) throw PlatformError(482, "Printer error");
    return defaultPrinter;
}

namespace {

class FakeNetworkObject final : public NetworkObject {
  public:
    explicit FakeNetworkObject(FakePrinters& printers) : printers_(printers) {
        ++printers_.objectsAlive;
    }
    ~FakeNetworkObject() override { --printers_.objectsAlive; }
    void SetDefaultPrinter(const std::string& printerName) override {
        printers_.setCalls.push_back(printerName);
        if (!printerName.empty() && printers_.installed.count(printerName) == 0)
            throw PlatformError(-2147352567, "The printer name is invalid.");
        printers_.defaultPrinter = printerName;
    }

  private:
    FakePrinters& printers_;
};

class FakeStartedProcess final : public StartedProcess {
  public:
    explicit FakeStartedProcess(std::optional<int> status) : status_(status) {}
    bool isRunning() override { return !status_.has_value(); }
    std::optional<int> exitStatus() override { return status_; }
    std::string errorOutput() override { return status_.value_or(0) != 0 ? "print failed" : ""; }

  private:
    std::optional<int> status_;
};

}  // namespace

std::unique_ptr<NetworkObject> FakePrinters::create(const std::string& programId) {
    if (failCreate || programId != "WScript.Network")
        throw PlatformError(429, "ActiveX component can't create object");
    ++objectsCreated;
    return std::make_unique<FakeNetworkObject>(*this);
}

std::unique_ptr<StartedProcess> FakeProcessStarter::start(const std::string& commandLine,
                                                          int showState) {
    if (failStart) throw PlatformError::fileNotFound();
    started.push_back({commandLine, showState});
    if (onStart) onStart(commandLine);
    return std::make_unique<FakeStartedProcess>(outcome(commandLine));
}

}  // namespace vellumor::testing

// What the export run itself costs beside the two-second pause per document, and how much
// processor it takes while it pauses. Runs on the real clock, event pump and process start in a
// temporary platform root, once with the registry and printer table in memory and once with
// the file-backed stand-ins; the "print program" is /bin/true and the PDF appears at once, so
// the printer's own work is left out.
//
//   export_run_bench [documents]        (default 5; about 2 s per document)
#include <QCoreApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ExportRun.h"
#include "engine/Wordpad.h"
#include "fakes/Fakes.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixPrinters.h"
#include "platform/posix/PosixProcessStarter.h"
#include "platform/posix/PosixRegistry.h"
#include "platform/posix/SystemClock.h"
#include "support/TempFolder.h"

namespace {

using namespace vellumor;

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The real event pump, with the wall and processor time spent inside its waits.
class MeasuredPump final : public EventPump {
  public:
    explicit MeasuredPump(const Clock& clock) : clock_(clock), pump_(clock) {}
    void processPendingEvents() override { pump_.processPendingEvents(); }
    void processEventsUntil(double deadline) override {
        const double wallBefore = clock_.monotonicSeconds();
        const std::clock_t cpuBefore = std::clock();
        pump_.processEventsUntil(deadline);
        waitCpu += static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
        waitWall += clock_.monotonicSeconds() - wallBefore;
        ++waits;
    }
    double waitWall = 0, waitCpu = 0;
    long waits = 0;

  private:
    const Clock& clock_;
    QtEventPump pump_;
};

// Starts the real program, and plays the printer by putting the PDF where "OutputFile" says.
class InstantPrinter final : public ProcessStarter {
  public:
    explicit InstantPrinter(Registry& registry) : registry_(registry) {}
    std::unique_ptr<StartedProcess> start(const std::string& commandLine, int showState) override {
        std::unique_ptr<StartedProcess> process = starter_.start(commandLine, showState);
        RegistryKey key = 0;
        std::string outputFile;
        if (registry_.RegOpenKeyA(RegistryHive::CurrentUser, "Software\\Brindlecove PDF Writer",
                                  key) == registry_status::kSuccess) {
            registry_.RegQueryValueExA(key, "OutputFile", outputFile);
            registry_.RegCloseKey(key);
        }
        std::ofstream(outputFile) << "%PDF-1.4\n";
        return process;
    }

  private:
    Registry& registry_;
    PosixProcessStarter starter_;
};

struct Measurement {
    double wall = 0, cpu = 0, waitWall = 0, waitCpu = 0;
    long waits = 0;
    std::string box;
};

// One run over the documents. With stand-ins the registry and printer table are the
// file-backed ones (each write on disk before it returns); otherwise in memory.
Measurement measure(const testing::TempFolder& home, int documents, bool standIns) {
    PosixRegistry fileRegistry;
    PosixPrinters filePrinters;
    testing::FakeRegistry memoryRegistry;
    testing::FakePrinters memoryPrinters;
    Registry& registry = standIns ? static_cast<Registry&>(fileRegistry) : memoryRegistry;
    Printers& printers = standIns ? static_cast<Printers&>(filePrinters) : memoryPrinters;
    NetworkObjectFactory& network =
        standIns ? static_cast<NetworkObjectFactory&>(filePrinters) : memoryPrinters;

    RegistryKey key = 0;
    registry.RegCreateKeyExA(RegistryHive::ClassesRoot, kWordpadServerKey, kKeyAllAccessNoRead,
                             key);
    registry.RegSetValueExA(key, "", "/bin/true");
    registry.RegCloseKey(key);
    filePrinters.addPrinter("Brindlecove PDF Writer", "/bin/true");
    filePrinters.addPrinter("Office Laser", "/bin/true");
    filePrinters.setDefaultPrinter("Office Laser");

    FileList list;
    for (int i = 1; i <= documents; ++i)
        list.Add(home.file("docs/document " + std::to_string(i) + ".rtf", "{\\rtf1 x}"));

    SystemClock clock;
    MeasuredPump events(clock);
    testing::FakeScreen screen;
    testing::FakeMessageBoxes boxes;
    testing::FakeFileDialogs dialogs;
    PosixFileSystem fileSystem;
    testing::FakeShellServices shell;
    testing::FakeProfileStore profile;
    InstantPrinter processes(registry);
    testing::FakeHandshakeLock handshakeLock;
    const Services services{clock,   events,   screen,   boxes,   dialogs,   fileSystem,   shell,
                            profile, registry, printers, network, processes, handshakeLock};
    testing::FakeMainWindow window;
    window.folderText = home.folder(standIns ? "out-stand-ins" : "out-memory") + "/";
    ExportRun run(services, list, window);

    Measurement result;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const double start = clock.monotonicSeconds();
    run.PushButton2_Click();
    result.wall = clock.monotonicSeconds() - start;
    result.cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    result.waitWall = events.waitWall;
    result.waitCpu = events.waitCpu;
    result.waits = events.waits;
    result.box = boxes.shown.empty() ? "(no box)" : boxes.shown.back().text;
    return result;
}

void report(const char* title, int documents, const Measurement& m) {
    std::printf("%s\n", title);
    std::printf("  end box:                          %s\n", m.box.c_str());
    std::printf("  wall time:                        %.3f s for %d documents\n", m.wall, documents);
    std::printf("  beyond the pauses, per document:  %.1f ms\n",
                (m.wall - 2.0 * documents) / documents * 1000.0);
    std::printf("  processor time of the run:        %.1f ms (%.2f %% of the wall time)\n",
                m.cpu * 1000.0, m.cpu / m.wall * 100.0);
    std::printf("  processor time inside the waits:  %.1f ms over %.3f s in %ld waits (%.3f %%)\n",
                m.waitCpu * 1000.0, m.waitWall, m.waits, m.waitCpu / m.waitWall * 100.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int documents = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    testing::TempFolder home;  // the real home and platform state are never touched
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.folder(".config").c_str(), 1);
    setenv("VELLUMOR_PLATFORM_ROOT", home.folder("platform-root").c_str(), 1);
    QCoreApplication app(argc, argv);

    const Measurement memory = measure(home, documents, false);
    report("registry and printer table in memory (the run's own cost):", documents, memory);
    const Measurement standIns = measure(home, documents, true);
    report("file-backed registry and printer table (the stand-in machine):", documents, standIns);
    return memory.box == "Done." && standIns.box == "Done." ? 0 : 1;
}

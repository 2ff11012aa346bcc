// Times the folder scan on a real tree: the Linux file system, the walk, the per-folder file
// listing and the file list, as "Add All RTF Files In Folder" runs them, with an event pump that
// really dispatches Qt events and records the longest stretch between two dispatches.
//
//   folder_scan <tree> [runs] [yield-interval-seconds]
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "filelist/AddFolder.h"
#include "filelist/FileList.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/SystemClock.h"
#include "shell/Paths.h"

namespace {

using Seconds = std::chrono::duration<double>;
using Instant = std::chrono::steady_clock::time_point;

class RecordingPump final : public vellumor::EventPump {
  public:
    explicit RecordingPump(vellumor::EventPump& real) : real_(real) {}
    void start() { last_ = std::chrono::steady_clock::now(); }
    void processPendingEvents() override {
        const Instant now = std::chrono::steady_clock::now();
        longestGap = std::max(longestGap, Seconds(now - last_).count());
        ++yields;
        real_.processPendingEvents();
        last_ = std::chrono::steady_clock::now();
    }
    void processEventsUntil(double deadline) override { real_.processEventsUntil(deadline); }
    // The stretch from the last dispatch until now, counted as a gap too.
    void finish() {
        longestGap =
            std::max(longestGap, Seconds(std::chrono::steady_clock::now() - last_).count());
    }

    double longestGap = 0;
    long yields = 0;

  private:
    vellumor::EventPump& real_;
    Instant last_;
};

struct Result {
    double walk = 0, add = 0, total = 0, walkGap = 0;
    long yields = 0, folders = 0, entries = 0;
};

Result scanOnce(const std::string& tree, double interval) {
    vellumor::SystemClock clock;
    vellumor::QtEventPump qtPump(clock);
    RecordingPump pump(qtPump);
    vellumor::PosixFileSystem disk;
    vellumor::EventYield yield(pump, clock, interval);
    vellumor::FileList list;

    const Instant begin = std::chrono::steady_clock::now();
    pump.start();
    std::vector<std::string> folders{tree + "/"};
    vellumor::AddFolder::CollectSubfolders(folders, disk, yield);
    pump.finish();
    const Instant walked = std::chrono::steady_clock::now();
    // The adding loop as the handler runs it: no yields here.
    for (const std::string& element : folders) {
        const std::string folder = element.substr(0, element.size() - 1);
        for (const std::string& name : vellumor::AddFolder::GetFolderFiles(disk, folder, "*.rtf"))
            if (name.front() != '~') list.Add(vellumor::RepairRootSeparator(folder + "/" + name));
    }
    const Instant end = std::chrono::steady_clock::now();
    Result r;
    r.walk = Seconds(walked - begin).count();
    r.add = Seconds(end - walked).count();
    r.total = Seconds(end - begin).count();
    r.walkGap = pump.longestGap;
    r.yields = pump.yields;
    r.folders = static_cast<long>(folders.size());
    r.entries = static_cast<long>(list.Count());
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: folder_scan <tree> [runs] [yield-interval-seconds]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string tree = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const double interval = argc > 3 ? std::atof(argv[3]) : vellumor::kFolderWalkYieldInterval;
    std::vector<Result> results;
    for (int i = 0; i < runs; ++i) results.push_back(scanOnce(tree, interval));
    std::sort(results.begin(), results.end(),
              [](const Result& a, const Result& b) { return a.total < b.total; });
    const Result& best = results.front();
    double worstGap = 0;
    for (const Result& r : results) worstGap = std::max(worstGap, r.walkGap);
    std::printf(
        "scan_seconds=%.3f walk_seconds=%.3f add_seconds=%.3f folders=%ld entries=%ld "
        "yields=%ld longest_walk_gap_ms=%.2f interval_ms=%.1f\n",
        best.total, best.walk, best.add, best.folders, best.entries, best.yields, worstGap * 1000,
        interval * 1000);
    return 0;
}

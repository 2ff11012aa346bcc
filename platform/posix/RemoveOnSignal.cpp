#include "platform/posix/RemoveOnSignal.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace vellumor {
namespace {

// Fixed storage: the handler may only touch memory that is never reallocated.
constexpr int kSlots = 256;
enum SlotState : int { kFree = 0, kFilling = 1, kWatched = 2 };
std::array<std::atomic<int>, kSlots> states{};
std::array<std::array<char, PATH_MAX>, kSlots> paths{};

constexpr int kStoppingSignals[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGSEGV,
                                    SIGBUS, SIGFPE, SIGILL,  SIGABRT};

void removeWatchedPaths(int signalNumber) {
    // Files first, then folders, so a watched folder is empty when its turn comes.
    for (int slot = 0; slot < kSlots; ++slot)
        if (states[slot].load() == kWatched) ::unlink(paths[slot].data());
    for (int slot = 0; slot < kSlots; ++slot)
        if (states[slot].load() == kWatched) ::rmdir(paths[slot].data());
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void installHandlers() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const int signalNumber : kStoppingSignals) {
            struct sigaction action {};
            // A caller that chose to ignore a stop (nohup ignores SIGHUP) keeps its choice.
            if (::sigaction(signalNumber, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
                continue;
            action = {};
            action.sa_handler = removeWatchedPaths;
            sigemptyset(&action.sa_mask);
            ::sigaction(signalNumber, &action, nullptr);
        }
    });
}

}  // namespace

int removeOnSignal(const std::string& path) {
    if (path.empty() || path.size() >= PATH_MAX) return -1;
    installHandlers();
    for (int slot = 0; slot < kSlots; ++slot) {
        int expected = kFree;
        if (!states[slot].compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(paths[slot].data(), path.c_str(), path.size() + 1);
        states[slot].store(kWatched);
        return slot;
    }
    return -1;
}

void forgetOnSignal(int ticket) {
    if (ticket >= 0 && ticket < kSlots) states[ticket].store(kFree);
}

}  // namespace vellumor

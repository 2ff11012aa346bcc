// How much processor time a two-second WaitSeconds costs while window events keep flowing.
// Target: under 2% of the wall time. Usage: wait_seconds_bench [seconds]
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "platform/posix/SystemClock.h"
#include "shell/WindowUtilities.h"

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    vellumor::SystemClock clock;
    vellumor::QtEventPump events(clock);

    // A steady stream of events, as a window being repainted would give.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);

    const double wallStart = clock.monotonicSeconds();
    const double cpuStart = processorSeconds();
    vellumor::WaitSeconds(clock, events, seconds);
    const double wall = clock.monotonicSeconds() - wallStart;
    const double cpu = processorSeconds() - cpuStart;

    std::printf("wait %.3f s wall, %.4f s processor (%.2f%% of wall), %d timer events handled\n",
                wall, cpu, 100.0 * cpu / wall, ticks);
    std::printf("target: processor under 2%% of wall: %s\n", cpu < 0.02 * wall ? "met" : "missed");
    return 0;
}

// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A soak of the loaded plugin: a million notifications from app-common's
// thread and a million QML reads, interleaved, with output swallowed.
// It checks that QML saw every notification and every read reached
// app-common, and reports the resident memory after a warm-up and at the
// end, and the time per notification and per read at the start and at the
// end of the run.
//
//   aux-soak [NOTIFICATIONS]   (default 1000000)

#include <QCoreApplication>
#include <QQmlExpression>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "BenchHost.h"
#include "OutputScope.h"
#include "app_common_sim.h"

namespace {

constexpr long burst = 500;     // notifications, then as many reads
constexpr long warmUp = 20000;  // of each, before the first memory figure
constexpr long window = 100000; // of each, for the time at the start and at the end

long residentKiB()
{
    long pages = 0, resident = 0;
    if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Window {
    double notifyNs = 0;
    double readNs = 0;
    long count = 0;
    void print(const char *name) const
    {
        std::printf("%-6s %7ld  %8.0f ns a notification  %8.0f ns a read\n", name, count, notifyNs / double(count),
                    readNs / double(count));
    }
};

} // namespace

int main(int argc, char **argv)
{
    qunsetenv("QT_LOGGING_RULES");
    qunsetenv("QT_LOGGING_CONF");
    const long total = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    if (total < 2 * window + warmUp || total % burst) {
        std::fprintf(stderr, "aux-soak: at least %ld notifications, a multiple of %ld\n", 2 * window + warmUp, burst);
        return 2;
    }

    QCoreApplication app(argc, argv);
    BenchHost host;
    QString error;
    if (!host.prepare(BenchHost::Plugin, &error)) {
        std::fprintf(stderr, "aux-soak: %s\n", qPrintable(error));
        return 1;
    }
    OutputScope output(OutputScope::Swallowed, true);
    if (!host.route(BenchHost::Plugin)) {
        std::fprintf(stderr, "aux-soak: the plugin did not register with app-common\n");
        return 1;
    }
    QQmlExpression read(host.context(BenchHost::Plugin), nullptr, QStringLiteral("aux.auxConnectState"));

    using Clock = std::chrono::steady_clock;
    const int seenBefore = host.handlerCount(BenchHost::Plugin);
    const int queriesBefore = app_common_sim_get_counts().query;
    long wrongReads = 0;
    long residentAfterWarmUp = 0;
    Window first, last;
    const auto started = Clock::now();
    for (long done = 0; done < total; done += burst) {
        const auto t0 = Clock::now();
        host.notifyBurst(int(burst));
        const auto t1 = Clock::now();
        for (long i = 0; i < burst; ++i) {
            if (read.evaluate().toUInt() != app_common_sim_status())
                ++wrongReads;
        }
        const auto t2 = Clock::now();

        const double notifyNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
        const double readNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(t2 - t1).count());
        Window *w = done >= warmUp && done < warmUp + window ? &first : done >= total - window ? &last
                                                                                               : nullptr;
        if (w) {
            w->notifyNs += notifyNs;
            w->readNs += readNs;
            w->count += burst;
        }
        if (done + burst == warmUp)
            residentAfterWarmUp = residentKiB();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const long residentAtEnd = residentKiB();

    const long seen = host.handlerCount(BenchHost::Plugin) - seenBefore;
    const long queries = app_common_sim_get_counts().query - queriesBefore;
    std::printf("aux-soak: %ld notifications from app-common's thread and %ld QML reads in %.1f s\n", total, total, seconds);
    std::printf("QML's count of notifications  %ld (%s)\n", seen, seen == total ? "none lost" : "LOST SOME");
    std::printf("app-common queries by reads   %ld (%s), reads with a stale value %ld\n", queries,
                queries == total ? "one a read" : "NOT ONE A READ", wrongReads);
    std::printf("resident memory               %ld KiB after the warm-up (%ld of each), %ld KiB at the end: %+ld KiB\n",
                residentAfterWarmUp, warmUp, residentAtEnd, residentAtEnd - residentAfterWarmUp);
    first.print("start");
    last.print("end");
    return seen == total && queries == total && wrongReads == 0 ? 0 : 1;
}

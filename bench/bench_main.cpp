// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// What the plugin costs the HMI on its notification, read and load paths,
// side by side with bare baselines doing the same required work.
//
// Case names are "<case>/<side>/<mode>": side "plugin" or "baseline"; mode
// "swallowed" (messages and records dropped: the plugin's own cost), "file"
// (Qt's handler and the platform log writing to a file: what a user sees),
// and either with "_nodebug" (Qt's logging rules turn "default" debug output
// off, as production HMIs do).

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QQmlExpression>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include "BenchHost.h"
#include "OutputScope.h"
#include "RatioReporter.h"

namespace {

BenchHost *host = nullptr;

// Notifications per burst.
constexpr int burstSize = 500;

struct Mode {
    const char *name;
    OutputScope::Output output;
    bool debugOutput;
};

const Mode outputOn[] = {
    {"swallowed", OutputScope::Swallowed, true},
    {"file", OutputScope::File, true},
};
const Mode debugOff[] = {
    {"swallowed_nodebug", OutputScope::Swallowed, false},
    {"file_nodebug", OutputScope::File, false},
};

struct Side {
    const char *name;
    BenchHost::Side side;
};

const Side sides[] = {
    {"plugin", BenchHost::Plugin},
    {"baseline", BenchHost::Baseline},
};

bool prepared(benchmark::State &state, BenchHost::Side side)
{
    QString error;
    if (host->prepare(side, &error))
        return true;
    state.SkipWithError(qPrintable(error));
    return false;
}

bool routed(benchmark::State &state, BenchHost::Side side)
{
    if (host->route(side))
        return true;
    state.SkipWithError("the side did not register with app-common");
    return false;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    const auto at = values.begin() + std::ptrdiff_t(p * double(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// Case 1, throughput: a burst of notifications from app-common's thread,
// timed until the QML handler has received the last one.
void notifyBurst(benchmark::State &state, BenchHost::Side side, Mode mode)
{
    if (!prepared(state, side))
        return;
    OutputScope output(mode.output, mode.debugOutput);
    if (!routed(state, side))
        return;
    const int before = host->handlerCount(side);
    for (auto _ : state)
        host->notifyBurst(burstSize);
    state.SetItemsProcessed(state.iterations() * burstSize);
    if (host->handlerCount(side) - before != int(state.iterations()) * burstSize)
        state.SkipWithError("the QML handler missed notifications");
}

// Case 1, latency: one notification at a time, from the call into app-common
// until the QML handler has run.
void notifyLatency(benchmark::State &state, BenchHost::Side side, Mode mode)
{
    if (!prepared(state, side))
        return;
    OutputScope output(mode.output, mode.debugOutput);
    if (!routed(state, side))
        return;
    std::vector<double> latencies;
    for (auto _ : state) {
        const double seconds = double(host->notifyOnce()) * 1e-9;
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1e6);
    }
    state.counters["p50_us"] = percentile(latencies, 0.50);
    state.counters["p99_us"] = percentile(latencies, 0.99);
}

// Case 2: QML reads auxConnectState.
void readProperty(benchmark::State &state, BenchHost::Side side, Mode mode)
{
    if (!prepared(state, side))
        return;
    OutputScope output(mode.output, mode.debugOutput);
    if (!routed(state, side))
        return;
    QQmlExpression expression(host->context(side), nullptr, QStringLiteral("aux.auxConnectState"));
    if (expression.evaluate().toInt() != 1 || expression.hasError()) {
        state.SkipWithError("QML does not read 1");
        return;
    }
    for (auto _ : state) {
        QVariant value = expression.evaluate();
        benchmark::DoNotOptimize(value);
    }
}

// Case 3: the load into a host at start-up. Each load runs in a fresh
// process (aux-load-probe) that has set up its QML engine and never mapped
// the plugin; it times dlopen through publication and reports back. The
// resident memory the load added is kept as counters.
void load(benchmark::State &state, BenchHost::Side side, Mode mode)
{
    QStringList arguments = {QString::fromLatin1(side == BenchHost::Plugin ? "plugin" : "baseline"),
                             QString::fromLatin1(mode.output == OutputScope::File ? "file" : "swallowed"),
                             QString::fromLocal8Bit(OutputScope::filePath())};
    double rss = 0;
    double rssAnon = 0;
    for (auto _ : state) {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(AUX_LOAD_PROBE_PATH), arguments);
        probe.waitForFinished(30000);
        QMap<QByteArray, double> figures;
        const QList<QByteArray> fields = probe.readAllStandardOutput().trimmed().split(' ');
        for (const QByteArray &field : fields) {
            const int eq = field.indexOf('=');
            if (eq > 0)
                figures.insert(field.left(eq), field.mid(eq + 1).toDouble());
        }
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0 || !figures.contains("load_ns")) {
            state.SkipWithError("the load probe failed");
            break;
        }
        state.SetIterationTime(figures.value("load_ns") * 1e-9);
        rss += figures.value("rss_kib");
        rssAnon += figures.value("rss_anon_kib");
    }
    state.counters["rss_kib"] = benchmark::Counter(rss, benchmark::Counter::kAvgIterations);
    state.counters["rss_anon_kib"] = benchmark::Counter(rssAnon, benchmark::Counter::kAvgIterations);
}

using Case = void (*)(benchmark::State &, BenchHost::Side, Mode);

std::string caseName(const char *name, const Side &side, const Mode &mode)
{
    return std::string(name) + "/" + side.name + "/" + mode.name;
}

benchmark::internal::Benchmark *add(const char *name, Case run, const Side &side, const Mode &mode)
{
    return benchmark::RegisterBenchmark(caseName(name, side, mode).c_str(), run, side.side, mode);
}

void registerCases(RatioReporter &reporter)
{
    for (const Mode &mode : outputOn) {
        for (const Side &side : sides)
            add("load", load, side, mode)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
    }
    // Plugin and baseline of a case run back to back, so that both see the
    // machine in the same state. Case 4 (debug output off) comes last.
    auto addPaths = [](const Mode &mode) {
        for (const Side &side : sides)
            add("notify_burst", notifyBurst, side, mode)->UseRealTime()->Unit(benchmark::kMicrosecond);
        for (const Side &side : sides)
            add("notify_latency", notifyLatency, side, mode)->UseManualTime()->Unit(benchmark::kMicrosecond);
        for (const Side &side : sides)
            add("read", readProperty, side, mode)->UseRealTime();
    };
    for (const Mode &mode : outputOn)
        addPaths(mode);
    for (const Mode &mode : debugOff)
        addPaths(mode);

    const Side &plugin = sides[0];
    const Side &baseline = sides[1];
    auto pair = [&](const char *name, const Mode &mode, const char *counter, const char *what, double limit) {
        reporter.addRatio({std::string(name) + "/" + mode.name + " " + what + ", plugin / baseline",
                           caseName(name, plugin, mode), caseName(name, baseline, mode), counter, limit});
    };
    for (const Mode &mode : outputOn) {
        pair("notify_burst", mode, "", "per notification", 1.10);
        pair("notify_latency", mode, "", "mean", 1.10);
        pair("notify_latency", mode, "p50_us", "median", 1.10);
        pair("notify_latency", mode, "p99_us", "p99", 1.10);
        pair("read", mode, "", "per read", 1.10);
        pair("load", mode, "", "per load", 1.10);
    }
    for (const Mode &mode : debugOff) {
        pair("notify_burst", mode, "", "per notification", 0);
        pair("notify_latency", mode, "p50_us", "median", 0);
        pair("read", mode, "", "per read", 0);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const Mode &on = outputOn[i];
        const Mode &off = debugOff[i];
        reporter.addRatio({std::string("notify_burst + read, plugin, ") + off.name + " / " + on.name,
                           caseName("notify_burst", plugin, off) + " + " + caseName("read", plugin, off),
                           caseName("notify_burst", plugin, on) + " + " + caseName("read", plugin, on), "", 0.50});
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The cases set Qt's logging rules themselves; rules from the
    // environment would override them.
    qunsetenv("QT_LOGGING_RULES");
    qunsetenv("QT_LOGGING_CONF");
    // Qt's handler writes to stderr (the file, in "file" mode), never to the journal.
    qputenv("QT_FORCE_STDERR_LOGGING", "1");

    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    BenchHost benchHost;
    host = &benchHost;
    OutputScope::setFilePath(QCoreApplication::applicationDirPath().toLocal8Bit() + "/aux-bench-output.log");

    RatioReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                   : benchmark::ConsoleReporter::OO_None);
    registerCases(reporter);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

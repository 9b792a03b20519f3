// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Exactly N notifications or reads, for instruction counts that repeat from
// run to run:
//
//   valgrind --tool=callgrind --zero-before=aux_bench_measured_ops
//            --dump-after=aux_bench_measured_ops
//            aux-bench-ops notify|read plugin|baseline N [nodebug]
//
// Everything before the measured function (engine, loading, registration
// and a warm-up of the same operations) is zeroed away; the dump holds the N
// operations on every thread, app-common's included. Messages and records
// are swallowed, as in the benchmarks' "swallowed" mode.

#include <QCoreApplication>
#include <QQmlExpression>

#include <cstdio>
#include <cstring>

#include "BenchHost.h"
#include "OutputScope.h"

namespace {

constexpr int warmUp = 100;

void runOps(BenchHost &host, QQmlExpression *expression, long count)
{
    for (long i = 0; i < count; ++i) {
        if (expression)
            expression->evaluate();
        else
            host.notifyOnce();
    }
}

} // namespace

extern "C" __attribute__((noinline)) void aux_bench_measured_ops(BenchHost *host, QQmlExpression *expression, long count)
{
    runOps(*host, expression, count);
}

int main(int argc, char **argv)
{
    qunsetenv("QT_LOGGING_RULES");
    qunsetenv("QT_LOGGING_CONF");
    if (argc < 4 || (std::strcmp(argv[1], "notify") && std::strcmp(argv[1], "read"))
        || (std::strcmp(argv[2], "plugin") && std::strcmp(argv[2], "baseline"))) {
        std::fprintf(stderr, "usage: %s notify|read plugin|baseline N [nodebug]\n", argv[0]);
        return 2;
    }
    const bool read = std::strcmp(argv[1], "read") == 0;
    const BenchHost::Side side = std::strcmp(argv[2], "plugin") == 0 ? BenchHost::Plugin : BenchHost::Baseline;
    const long count = std::strtol(argv[3], nullptr, 10);
    const bool debugOutput = !(argc > 4 && std::strcmp(argv[4], "nodebug") == 0);

    QCoreApplication app(argc, argv);
    BenchHost host;
    QString error;
    if (!host.prepare(side, &error)) {
        std::fprintf(stderr, "aux-bench-ops: %s\n", qPrintable(error));
        return 1;
    }
    OutputScope output(OutputScope::Swallowed, debugOutput);
    if (!host.route(side)) {
        std::fprintf(stderr, "aux-bench-ops: the side did not register with app-common\n");
        return 1;
    }

    QQmlExpression expression(host.context(side), nullptr, QStringLiteral("aux.auxConnectState"));
    QQmlExpression *reads = read ? &expression : nullptr;
    runOps(host, reads, warmUp);
    const int seenBefore = host.handlerCount(side);
    aux_bench_measured_ops(&host, reads, count);

    const int seen = host.handlerCount(side) - seenBefore;
    if (!read && seen != count) {
        std::fprintf(stderr, "aux-bench-ops: the QML handler saw %d of %ld notifications\n", seen, count);
        return 1;
    }
    if (read && expression.evaluate().toInt() != 1) {
        std::fprintf(stderr, "aux-bench-ops: QML does not read 1\n");
        return 1;
    }
    return 0;
}

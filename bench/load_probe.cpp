// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// One load of the plugin into a host that already runs a QML engine, as the
// HMI loads its app-control plugins at start-up, against the load baseline
// (an empty library and a bare QObject):
//
//   aux-load-probe plugin|baseline [swallowed|file [FILE]]
//
// prints the time of dlopen through CreateAppControl (or through
// setContextProperty) and what that added to the resident set:
//
//   load_ns=... rss_kib=... rss_anon_kib=... rss_file_kib=...

#include <QCoreApplication>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "OutputScope.h"
#include "PluginLoad.h"
#include "app_common_sim.h"

namespace {

struct Resident {
    long rss = 0;
    long anon = 0;
    long file = 0;
};

// Read with a fixed buffer: the measurement must not grow the heap itself.
Resident resident()
{
    Resident r;
    std::FILE *status = std::fopen("/proc/self/status", "re");
    if (!status)
        return r;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        long value = 0;
        if (std::sscanf(line, "VmRSS: %ld", &value) == 1)
            r.rss = value;
        else if (std::sscanf(line, "RssAnon: %ld", &value) == 1)
            r.anon = value;
        else if (std::sscanf(line, "RssFile: %ld", &value) == 1)
            r.file = value;
    }
    std::fclose(status);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    const bool plugin = argc > 1 && std::strcmp(argv[1], "plugin") == 0;
    const bool file = argc > 2 && std::strcmp(argv[2], "file") == 0;
    if (argc < 2 || (!plugin && std::strcmp(argv[1], "baseline") != 0)) {
        std::fprintf(stderr, "usage: %s plugin|baseline [swallowed|file [FILE]]\n", argv[0]);
        return 2;
    }
    if (file && argc > 3)
        OutputScope::setFilePath(argv[3]);

    qunsetenv("QT_LOGGING_RULES");
    qunsetenv("QT_LOGGING_CONF");
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
    // The host has the app-common client mapped before any plugin loads: the
    // plugin finds it by soname, having no run path of its own.
    app_common_sim_reset();
    QCoreApplication app(argc, argv);
    QQmlEngine engine;
    OutputScope output(file ? OutputScope::File : OutputScope::Swallowed, true);
    // A host that has used its engine and its contexts before.
    QObject warm;
    engine.rootContext()->setContextProperty(QStringLiteral("warm"), &warm);
    QQmlExpression(engine.rootContext(), nullptr, QStringLiteral("warm.objectName")).evaluate();
    QQmlContext *context = new QQmlContext(engine.rootContext(), &engine);
    const QString name = QStringLiteral("aux");
    QString error;

    const Resident before = resident();
    const auto start = std::chrono::steady_clock::now();
    const bool done = plugin ? PluginLoad::createPlugin(context, name, &error)
                             : PluginLoad::createBaseline(context, name, &error);
    const auto end = std::chrono::steady_clock::now();
    const Resident after = resident();

    if (!done) {
        std::fprintf(stdout, "error=%s\n", qPrintable(error));
        return 1;
    }
    std::printf("load_ns=%lld rss_kib=%ld rss_anon_kib=%ld rss_file_kib=%ld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()),
                after.rss - before.rss, after.anon - before.anon, after.file - before.file);
    return 0;
}

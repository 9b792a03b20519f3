// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host's two costs a QML developer feels, measured on whole processes:
//
//   reload   the sample screen saved while aux-host --gui runs: from the
//            write to the timeline's "reloaded" line, which aux-host writes
//            once the new screen's first frame is rendered;
//   start    start to window shown and exit on the same file, aux-host
//            against qmlscene, runs interleaved so that both see the
//            machine's ups and downs alike.
//
// Run on a display (./run bench starts one with xvfb-run), so that both
// programs draw with Qt's own scene graph.
//
//   aux-bench-host AUX_HOST SAMPLE_QML_DIR [QMLSCENE]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const int reloadRuns = 20;
const int startRuns = 15;

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // Nearest rank: of 20, the 99th percentile is the largest.
    const size_t rank = size_t(std::max(1.0, std::ceil(p / 100.0 * double(values.size()))));
    return values[rank - 1];
}

bool copySample(const QString &from, const QString &to)
{
    for (const QString &name : {QStringLiteral("AuxScreen.qml"), QStringLiteral("AuxTile.qml"), QStringLiteral("EnterButton.qml")}) {
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

// Reads aux-host's timeline until a line contains `text`.
bool waitForLine(QProcess &process, const QString &text, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        while (process.canReadLine()) {
            if (QString::fromUtf8(process.readLine()).contains(text))
                return true;
        }
        if (!process.waitForReadyRead(int(timeoutMs - clock.elapsed())) && process.state() != QProcess::Running)
            return false;
    }
    return false;
}

bool benchReload(const QString &host, const QString &sampleDir)
{
    QTemporaryDir dir;
    if (!copySample(sampleDir, dir.path()))
        return false;
    const QString screen = dir.filePath(QStringLiteral("AuxScreen.qml"));
    QFile original(screen);
    if (!original.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = original.readAll();
    original.close();

    QProcess process;
    process.start(host, {QStringLiteral("--gui"), QStringLiteral("--no-panel"), QStringLiteral("--interactive"), QStringLiteral("--app-common"), QStringLiteral("running"), screen});
    if (!process.waitForStarted() || !waitForLine(process, QStringLiteral("register callback"), 10000)) {
        std::fprintf(stderr, "aux-bench-host: %s did not start the sample\n", qPrintable(host));
        return false;
    }
    // The screen registers while it loads, watched from the load on; its
    // window comes up meanwhile.
    QThread::msleep(500);

    std::vector<double> ms;
    for (int i = 0; i < reloadRuns; ++i) {
        QFile file(screen);
        // A changed label, as a developer's edit would be.
        const QByteArray edited = QByteArray(text).replace("Enter AUX", "Enter AUX " + QByteArray::number(i));
        QElapsedTimer clock;
        clock.start();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(edited) != edited.size())
            return false;
        file.close();
        if (!waitForLine(process, QStringLiteral("reloaded "), 5000)) {
            std::fprintf(stderr, "aux-bench-host: save %d was not reloaded\n", i);
            return false;
        }
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Let the watcher and the window come to rest between saves.
        QThread::msleep(100);
    }
    process.write("quit\n");
    process.closeWriteChannel();
    process.waitForFinished(10000);

    std::printf("reload of the sample screen, write to reloaded frame, %d saves:\n", reloadRuns);
    std::printf("  median %.1f ms, p99 %.1f ms, min %.1f ms (goal: median <= 150 ms)\n", percentile(ms, 50),
                percentile(ms, 99), percentile(ms, 0));
    return true;
}

double runOnce(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        std::fprintf(stderr, "aux-bench-host: %s failed\n", qPrintable(program));
        return -1;
    }
    process.readAllStandardOutput();
    return double(clock.nsecsElapsed()) / 1e6;
}

bool benchStart(const QString &host, const QString &qmlscene)
{
    QTemporaryDir dir;
    // A screen both can load: Controls 2 and a layout, no controller.
    const QString screen = dir.filePath(QStringLiteral("Start.qml"));
    QFile file(screen);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("import QtQuick 2.15\nimport QtQuick.Controls 2.15\nimport QtQuick.Layouts 1.15\n"
               "Rectangle {\n    width: 360; height: 220; color: \"#20242a\"\n"
               "    ColumnLayout { anchors.centerIn: parent\n"
               "        Label { text: \"AUX not connected\"; color: \"white\" }\n"
               "        Button { text: \"Enter AUX\" } }\n}\n");
    file.close();
    const QString quitNow = dir.filePath(QStringLiteral("quit.scenario"));
    QFile scenario(quitNow);
    if (!scenario.open(QIODevice::WriteOnly))
        return false;
    // One expectation that costs nothing, so that the run is judged and
    // exits 0: a run that checks nothing exits 4.
    scenario.write("0 expect no signal enterAUX\n0 quit\n");
    scenario.close();

    // Both: load, show the window, quit from the event loop.
    const QStringList hostArguments{QStringLiteral("--gui"), QStringLiteral("--no-panel"), QStringLiteral("--scenario"), quitNow, screen};
    const QStringList sceneArguments{QStringLiteral("--quit"), screen};
    std::vector<double> hostMs, sceneMs;
    runOnce(host, hostArguments); // warm the file cache for both
    runOnce(qmlscene, sceneArguments);
    for (int i = 0; i < startRuns; ++i) {
        // Alternate who goes first.
        const bool hostFirst = i % 2 == 0;
        const double a = runOnce(hostFirst ? host : qmlscene, hostFirst ? hostArguments : sceneArguments);
        const double b = runOnce(hostFirst ? qmlscene : host, hostFirst ? sceneArguments : hostArguments);
        if (a < 0 || b < 0)
            return false;
        hostMs.push_back(hostFirst ? a : b);
        sceneMs.push_back(hostFirst ? b : a);
    }
    const double hostMedian = percentile(hostMs, 50);
    const double sceneMedian = percentile(sceneMs, 50);
    std::printf("start, window shown, exit; %d runs each, interleaved:\n", startRuns);
    std::printf("  aux-host median %.1f ms, qmlscene median %.1f ms, aux-host / qmlscene %.3f (goal: <= 1.0)\n",
                hostMedian, sceneMedian, hostMedian / sceneMedian);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: aux-bench-host AUX_HOST SAMPLE_QML_DIR [QMLSCENE]\n");
        return 2;
    }
    const QString host = args.at(1);
    const QString sampleDir = args.at(2);
    const QString qmlscene = args.value(3, QStandardPaths::findExecutable(QStringLiteral("qmlscene")));

    if (!benchReload(host, sampleDir)) {
        std::fprintf(stderr, "aux-bench-host: the reload benchmark failed\n");
        return 1;
    }
    if (qmlscene.isEmpty()) {
        std::printf("start: qmlscene not found, not compared\n");
        return 0;
    }
    return benchStart(host, qmlscene) ? 0 : 1;
}

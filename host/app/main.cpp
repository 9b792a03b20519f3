// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// aux-host: the desktop stand-in for the HMI host, with simulated platform
// services, for working with the AUX plugin without the target.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlDebuggingEnabler>
#include <QStringList>
#include <QtPlugin>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "AuxHost.h"
#include "DisplaySetup.h"
#include "ExitStatus.h"
#include "HostOptions.h"
#include "HtmlReport.h"
#include "JUnitReport.h"
#include "JsonTimelineWriter.h"
#include "OutputFiles.h"
#include "PlatformStart.h"
#include "QuickTestSetup.h"
#include "ScenarioParser.h"
#include "ScenarioPaths.h"
#include "Timeline.h"

// The AuxHost module's plugin, for its qmldir (host/module).
Q_IMPORT_PLUGIN(AuxHostModulePlugin)

namespace {

// Without a login session (a container, CI) XDG_RUNTIME_DIR is unset and Qt
// warns on every start before falling back to a private folder in /tmp. Name
// such a folder ourselves, so that the first line a user sees is the timeline.
void ensureRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray dir = QFile::encodeName(QDir::tempPath() + QStringLiteral("/runtime-aux-host-%1").arg(getuid()));
    ::mkdir(dir.constData(), 0700);
    struct stat info;
    if (::lstat(dir.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
        && (info.st_mode & 0777) == 0700)
        qputenv("XDG_RUNTIME_DIR", dir);
}

// Started with standard input closed (`<&-`), the process would read from
// whatever file the next open() gets descriptor 0 for. Holding /dev/null
// there makes a closed input what it is: input that has ended.
void holdClosedStdin()
{
    if (::fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF)
        return;
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd > STDIN_FILENO)
        ::close(fd);
}

// --check: what a run would say of each file, every bad line and every
// warning, with nothing run.
int checkScenarios(const QStringList &files)
{
    bool bad = false;
    for (const QString &file : files) {
        QVector<ScenarioStep> steps;
        QStringList errors;
        QStringList warnings;
        bad |= !ScenarioParser::parseFile(file, &steps, &errors, &warnings);
        const QStringList outside = ScenarioPaths::problems(steps);
        errors << outside;
        bad |= !outside.isEmpty();
        const QStringList messages = errors + warnings;
        for (const QString &message : messages)
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }
    return bad ? Exit::code(ExitStatus::BadInput) : Exit::code(ExitStatus::Done);
}

// The run's status, made bad input when the timeline lost a line (said on
// standard error when it happened); an ending by signal stays.
int withTimeline(int status, JsonTimelineWriter *json)
{
    if (json->close() || status >= Exit::signalled(0))
        return status;
    return Exit::code(ExitStatus::BadInput);
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // A long scenario file's steps are one block of megabytes, freed when
    // the file has played. glibc's own threshold for mapping a block rises
    // to the size of the first one freed, and the next file's steps then
    // come from the heap, which cannot shrink below what lives above them:
    // a fixed threshold keeps every such block mapped and given back.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // The command line is read before the application exists, so that
    // --help and option errors need no display.
    HostOptions options;
    QString error;
    const HostOptions::Parse parsed = options.parse(arguments, &error);
    if (parsed == HostOptions::Parse::Error) {
        std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(error));
        return Exit::code(ExitStatus::BadInput);
    }
    if (parsed == HostOptions::Parse::Run) {
        // A file the run could not write is refused now, not after the run.
        error = OutputFiles::problem(options);
        if (error.isEmpty() && options.mode != HostOptions::Mode::Check)
            error = OutputFiles::lock(options);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(error));
            return Exit::code(ExitStatus::BadInput);
        }
        // From here until the run's last write the report says the run is
        // incomplete, whatever ends the process.
        if (options.mode != HostOptions::Mode::Check && !options.junitFile.isEmpty()
            && !JUnitReport::writeIncomplete(options.junitFile, &error)) {
            std::fprintf(stderr, "aux-host: --junit: %s\n", qUtf8Printable(error));
            return Exit::code(ExitStatus::BadInput);
        }
    }
    // --check reads files and nothing else: no application, plugin or QML.
    if (parsed == HostOptions::Parse::Run && options.mode == HostOptions::Mode::Check)
        return checkScenarios(options.checkFiles);

    // Qt sees the program name and its own options (-style, -platform,
    // -qmljsdebugger=..., ...), so that options such as --plugin are not
    // taken for Qt's.
    std::vector<QByteArray> qtArguments{QByteArray(argv[0])};
    for (const QString &a : qAsConst(options.qtArguments))
        qtArguments.push_back(a.toLocal8Bit());
    std::vector<char *> qtArgv;
    for (QByteArray &a : qtArguments)
        qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    int qtArgc = int(qtArguments.size());

    if (parsed == HostOptions::Parse::Help) {
        // Qt takes the program's name for the help text from an application
        // object; this one needs no display.
        QCoreApplication app(qtArgc, qtArgv.data());
        options.parse(arguments, &error);
        std::fputs(qUtf8Printable(options.helpText()), stdout);
        return Exit::code(ExitStatus::Done);
    }

    holdClosedStdin();
    ensureRuntimeDir();
    DisplaySetup display;
    if (display.choosePlatform(options) == DisplaySetup::Result::NoDisplay) {
        std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(display.message()));
        return Exit::code(ExitStatus::BadInput);
    }
    // Debugging and profiling QML opens a port: only when asked for.
    std::unique_ptr<QQmlDebuggingEnabler> debugging;
    if (!options.qmlDebugger.isEmpty())
        debugging = std::make_unique<QQmlDebuggingEnabler>();

    std::unique_ptr<PlatformStart> platformStart = std::make_unique<PlatformStart>(
        options.platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : options.platform);
    QGuiApplication app(qtArgc, qtArgv.data());
    // The platform started: what Qt said meanwhile goes out as ever.
    platformStart.reset();
    QGuiApplication::setApplicationName(QStringLiteral("aux-host"));
    // The run ends when the host says so, not when a window closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    display.chooseRenderer();

    // Under --test standard output is QtTest's: the timeline goes only to
    // its JSON file, if one is named.
    Timeline timeline(options.mode == HostOptions::Mode::Test ? nullptr : stdout, options.quiet);
    JsonTimelineWriter json;
    if (!options.timelineFile.isEmpty()) {
        if (!json.open(options.timelineFile, &error)) {
            std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(error));
            return Exit::code(ExitStatus::BadInput);
        }
        timeline.addSink(&json);
    }
    HtmlReport html;
    if (!options.htmlFile.isEmpty()) {
        const HtmlReport::RunInfo info{arguments,
                                       QLatin1String(options.mode == HostOptions::Mode::Test ? "test" : "scenario"),
                                       options.pluginPath,
                                       QString::fromLatin1(qVersion()),
                                       QGuiApplication::platformName(),
                                       QLatin1String(DisplaySetup::softwareRenderer() ? "software" : "OpenGL")};
        if (!html.open(options.htmlFile, info, &error)) {
            std::fprintf(stderr, "aux-host: --html: %s\n", qUtf8Printable(error));
            return Exit::code(ExitStatus::BadInput);
        }
        timeline.addSink(&html);
    }
    // The page's last record: the exit status, which the run may still make worse.
    const auto closeHtml = [&html, &timeline](int status) {
        if (!html.isOpen())
            return status;
        timeline.removeSink(&html);
        QString why;
        if (html.close(status, &why))
            return status;
        std::fprintf(stderr, "aux-host: --html: %s\n", qUtf8Printable(why));
        // An output that cannot be written is bad input; an end by signal stays what it was.
        return status >= Exit::signalled(0) ? status : Exit::code(ExitStatus::BadInput);
    };
    if (display.fellBackToOffscreen())
        timeline.add(Timeline::Source::Host, QStringLiteral("no display: drawing the window off screen for the screenshot"));
    if (options.mode == HostOptions::Mode::Test) {
        QuickTestSetup tests(options, &timeline);
        tests.setHtmlReport(html.isOpen() ? &html : nullptr);
        return closeHtml(withTimeline(tests.run(argv[0]), &json));
    }
    AuxHost host(options, &timeline);
    host.setHtmlReport(html.isOpen() ? &html : nullptr);
    const int status = closeHtml(withTimeline(host.run(), &json));
    // A start of app-common still under way would be waited for on the way
    // out; the run has ended, and so does the process.
    if (host.leftWorkBehind()) {
        std::fflush(nullptr);
        ::_exit(status);
    }
    return status;
}

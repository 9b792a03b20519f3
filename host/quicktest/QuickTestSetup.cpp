// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "QuickTestSetup.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

#include <cstdio>
#include <vector>

#include "ExitStatus.h"
#include "PluginSession.h"
#include "QuickTestReport.h"
#include "SignalWatcher.h"
#include "Simulator.h"
#include "Timeline.h"

namespace {

constexpr int badInput = Exit::code(ExitStatus::BadInput);

// Qt Quick Test's library turns QML debugging on as soon as it is loaded (it
// makes a QQmlDebuggingEnabler of its own). aux-host therefore loads it only
// for --test, so that no other run has QML debugging on unless
// -qmljsdebugger asks for it. The entry point is a C++ function: it is
// looked up by its (Itanium ABI) mangled name.
using QuickTestMain = decltype(&quick_test_main_with_setup);
const char quickTestMainSymbol[] = "_Z26quick_test_main_with_setupiPPcPKcS2_P7QObject";

int complain(const QString &text)
{
    std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
    return badInput;
}

// QtTest's options with its XML log to `log` added. Without an output of
// the user's own, QtTest writes its text log to standard output as ever;
// the single-output options (-xml, -o FILE) are written as -o FILE,FORMAT,
// since QtTest would drop them beside another -o.
QStringList withLog(const QStringList &options, const QString &log)
{
    static const QStringList formats = {QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("junitxml"),
                                        QStringLiteral("xunitxml"), QStringLiteral("xml"), QStringLiteral("lightxml"),
                                        QStringLiteral("teamcity"), QStringLiteral("tap")};
    QStringList result;
    QString format;
    QString file;
    bool outputs = false;
    for (int i = 0; i < options.size(); ++i) {
        const QString &o = options.at(i);
        if (o == QLatin1String("-o") && i + 1 < options.size()) {
            const QString value = options.at(++i);
            if (value.contains(QLatin1Char(','))) {
                result << o << value;
                outputs = true;
            } else {
                file = value;
            }
        } else if (o.startsWith(QLatin1Char('-')) && formats.contains(o.mid(1))) {
            format = o.mid(1);
        } else {
            result << o;
        }
    }
    if (!format.isEmpty() || !file.isEmpty() || !outputs)
        result << QStringLiteral("-o")
               << (file.isEmpty() ? QStringLiteral("-") : file) + QLatin1Char(',') + (format.isEmpty() ? QStringLiteral("txt") : format);
    return result << QStringLiteral("-o") << log + QStringLiteral(",xml");
}

} // namespace

QuickTestSetup::QuickTestSetup(const HostOptions &options, Timeline *timeline, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_timeline(timeline)
{
}

QuickTestSetup::~QuickTestSetup() = default;

int QuickTestSetup::run(const char *programName)
{
    QLibrary quickTest(QStringLiteral("Qt5QuickTest"), 5);
    const auto quickTestMain = reinterpret_cast<QuickTestMain>(quickTest.resolve(quickTestMainSymbol));
    if (!quickTestMain)
        return refuse(QStringLiteral("--test needs Qt Quick Test: %1").arg(quickTest.errorString()));
    // QtTest's help, as qmltestrunner -help gives it, needs no tests.
    if (m_options.testArguments.contains(QStringLiteral("-help"))) {
        std::vector<QByteArray> help{programName, "-help"};
        char *argv[] = {help[0].data(), help[1].data(), nullptr};
        return quickTestMain(2, argv, "aux-host", nullptr, this) == 0 ? 0 : badInput;
    }

    const QFileInfo path(m_options.testPath);
    if (!path.exists())
        return refuse(QStringLiteral("--test: %1: no such file or folder").arg(m_options.testPath));
    if (path.isFile() && path.suffix() != QLatin1String("qml"))
        return refuse(QStringLiteral("--test: %1 is not a QML file").arg(m_options.testPath));

    const QStringList files = HostOptions::testFilesIn(m_options.testPath);
    if (files.isEmpty())
        return refuse(QStringLiteral("--test: %1 holds no tst_*.qml file").arg(m_options.testPath));
    // Bad input, as in a folder of scenarios: left out, its tests would be
    // missing from the run unsaid, and opened, a FIFO would block.
    for (const QString &file : files) {
        const QFileInfo test(file);
        if (test.isSymLink() && !test.exists())
            return refuse(QStringLiteral("--test: %1: a symbolic link to nothing").arg(file));
        if (!test.isFile())
            return refuse(QStringLiteral("--test: %1: not a regular file (a FIFO, a device or a socket)").arg(file));
    }

    // Off screen the software renderer draws: what depends on OpenGL
    // differs from the target, and tests should not pass or fail for it
    // unexplained.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        const QString note = QStringLiteral(
            "the tests run off screen, where grabImage() gives empty images and effects (DropShadow, Glow, "
            "layer.effect) are not drawn; "
            "for them, run on a display, Xvfb included: xvfb-run aux-host --test ...");
        std::fprintf(stderr, "aux-host: %s\n", qUtf8Printable(note));
        std::fflush(stderr);
        m_timeline->add(Timeline::Source::Host, note);
    }

    m_session = std::make_unique<PluginSession>(m_options, m_timeline);
    // Qt's messages stay QtTest's to report; the timeline has the rest.
    if (!m_session->setUp(PluginSession::QtMessages::AlsoForwarded)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(m_session->errorString()));
        std::fflush(stderr);
        writeRefusal(m_session->errorString());
        return badInput;
    }

    m_report = std::make_unique<QuickTestReport>(m_options.testPath, files, m_timeline);
    m_report->setHtml(m_html);
    m_report->setListingOnly(m_options.testArguments.contains(QStringLiteral("-functions"))
                             || m_options.testArguments.contains(QStringLiteral("-datatags")));
    QString error;
    if (!m_report->start(m_options.junitFile, &error))
        return complain(error);
    // Ctrl-C, SIGTERM, SIGHUP and SIGPIPE end the run with the report saying so.
    SignalWatcher watcher;
    connect(&watcher, &SignalWatcher::signalled, m_report.get(), &QuickTestReport::endOnSignal);
    QuickTestReport::endOnSecondSignal();

    // Qt Quick Test reads its own command line: where the tests are, then
    // QtTest's options as the user gave them, its XML log added.
    std::vector<QByteArray> arguments{programName, "-input", QFile::encodeName(path.absoluteFilePath())};
    for (const QString &dir : qAsConst(m_options.imports)) {
        arguments.push_back("-import");
        arguments.push_back(QFile::encodeName(dir));
    }
    const QStringList testArguments = withLog(m_options.testArguments, m_report->logPath());
    for (const QString &a : testArguments)
        arguments.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Named after the file, or the folder ("." is the folder it stands for).
    const QString folder = QFileInfo(QDir::cleanPath(path.absoluteFilePath())).fileName();
    const QByteArray name = QFile::encodeName(path.isFile() ? path.completeBaseName() : folder);
    const int failures = quickTestMain(int(arguments.size()), argv.data(), name.constData(), nullptr, this);

    // Standard output is QtTest's: what --update-pictures wrote is said beside it.
    const QStringList written = m_session->simulator()->picturesWritten();
    if (m_options.updatePictures) {
        std::fprintf(stderr, "aux-host: --update-pictures: %s\n",
                     qUtf8Printable(written.isEmpty() ? QStringLiteral("no reference picture written")
                                                      : QStringLiteral("%1 written: %2")
                                                            .arg(written.size() == 1 ? QStringLiteral("1 reference picture")
                                                                                     : QStringLiteral("%1 reference pictures").arg(written.size()),
                                                                 written.join(QStringLiteral(", ")))));
        std::fflush(stderr);
    }
    m_session->simulator()->settle();
    m_session->destroyAppControl();
    return m_report->finish(failures);
}

int QuickTestSetup::refuse(const QString &text)
{
    writeRefusal(text);
    return complain(text);
}

void QuickTestSetup::writeRefusal(const QString &text)
{
    // CI reads the report, not standard error: it says why nothing ran.
    if (m_options.junitFile.isEmpty())
        return;
    QString error;
    JUnitReport report;
    if (!report.open(m_options.junitFile, &error))
        return;
    JUnitCase c;
    c.name = QStringLiteral("aux-host --test");
    c.className = QStringLiteral("aux-host");
    c.outcome = JUnitCase::Outcome::Error;
    c.message = text;
    report.addCase(c);
    report.close(&error);
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    // Each test file starts on the platform the command line set up; the
    // controller of the files before it stays.
    if (m_engines++ > 0)
        m_session->simulator()->reset();
    m_report->fileStarted(engine);
    m_session->createAppControl(engine->rootContext());
}

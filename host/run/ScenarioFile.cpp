// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "ScenarioFile.h"

#include <algorithm>
#include <cstdio>

#include "ScenarioParser.h"
#include "ScenarioPaths.h"
#include "ScenarioReport.h"
#include "ScenarioRunner.h"
#include "ScenarioSelection.h"
#include "Timeline.h"

namespace {

void complain(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

bool hasExpectation(const QVector<ScenarioStep> &steps)
{
    return std::any_of(steps.cbegin(), steps.cend(), [](const ScenarioStep &step) { return step.isExpectation(); });
}

} // namespace

bool ScenarioFile::readAll(QVector<ScenarioFile> *files, const QStringList &filters, ScenarioReport *report)
{
    // Every file is read before anything runs, and each says what --check
    // would say of it, word for word.
    const bool pack = files->size() > 1;
    bool good = true;
    for (ScenarioFile &file : *files) {
        QStringList errors;
        QStringList warnings;
        good &= ScenarioParser::parseFile(file.path, &file.steps, &errors, &warnings);
        const QStringList outside = ScenarioPaths::problems(file.steps);
        errors << outside;
        good &= outside.isEmpty();
        // The run's own word, not --check's: a file of a pack that checks nothing.
        if (files->size() > 1 && errors.isEmpty() && !hasExpectation(file.steps))
            warnings << QStringLiteral("%1: warning: no expect step: a run of it checks nothing").arg(file.path);
        file.takesPictures = std::any_of(file.steps.cbegin(), file.steps.cend(), [](const ScenarioStep &step) {
            return step.command == ScenarioStep::Screenshot || step.command == ScenarioStep::ExpectPicture;
        });
        file.takesScreenshots = std::any_of(file.steps.cbegin(), file.steps.cend(),
                                            [](const ScenarioStep &step) { return step.command == ScenarioStep::Screenshot; });
        file.expectations = int(std::count_if(file.steps.cbegin(), file.steps.cend(), [](const ScenarioStep &step) { return step.isExpectation(); }));
        file.selected = ScenarioSelection(filters).selects(file.name, file.steps);
        // A pack is held one file at a time, here too: each is read again as
        // it plays, the first once the others have been read. (clear()
        // would keep their storage.)
        if (pack)
            file.steps = QVector<ScenarioStep>();
        const QStringList messages = errors + warnings;
        for (const QString &message : messages)
            complain(message);
        if (report && !errors.isEmpty()) {
            report->beginFile(file.name, file.path);
            for (const QString &message : qAsConst(errors))
                report->badInput(message);
            report->endFile();
        }
    }
    // --filter: a file with nothing selected is not played at all.
    files->erase(std::remove_if(files->begin(), files->end(), [](const ScenarioFile &file) { return !file.selected; }), files->end());
    if (good && pack && !files->isEmpty())
        files->first().readAgain();
    return good;
}

void ScenarioFile::readAgain()
{
    // Read as it was when the run began; what it said then was said then.
    QStringList errors;
    QStringList warnings;
    if (!ScenarioParser::parseFile(path, &steps, &errors, &warnings)) {
        for (const QString &message : qAsConst(errors))
            complain(message);
    }
    // Changed since: a step naming a file outside its folder is not taken.
    const QStringList outside = ScenarioPaths::problems(steps);
    for (const QString &message : outside)
        complain(message);
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [](const ScenarioStep &step) { return !ScenarioPaths::problem(step).isEmpty(); }),
                steps.end());
}

// Settings at the very start of a file (app-common, start-result,
// start-delay, attach-null at 0 ms, as --record writes them) are the
// platform the file runs on: they apply before the screen is made, as the
// command line's do, so that a recording replays with no options.
void ScenarioFile::applyLeadingSettings(Simulator *simulator, Timeline *timeline)
{
    int settings = 0;
    while (settings < steps.size() && steps.at(settings).isPlatformSetting() && steps.at(settings).atMs <= 0) {
        const ScenarioStep &step = steps.at(settings++);
        timeline->add(Timeline::Source::Scenario, step.text());
        ScenarioRunner::applyPlatformSetting(simulator, step);
    }
    steps.remove(0, settings);
}

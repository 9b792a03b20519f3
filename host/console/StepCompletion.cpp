// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "StepCompletion.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include "ScenarioCommands.h"

namespace {

const QString signalWithValue = QStringLiteral("auxConnectStateChanged(N)");
const QString signalOpening = QStringLiteral("auxConnectStateChanged(");

// The words of a line as the parser reads them: a quoted text, blanks and
// all, is one. Empty when the line ends inside a quote.
bool wordsOf(const QString &line, QStringList *words)
{
    QString word;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c.isSpace() && !quoted) {
            if (!word.isEmpty())
                *words << word;
            word.clear();
            continue;
        }
        word += c;
    }
    if (!word.isEmpty())
        *words << word;
    return !quoted;
}

bool isTime(const QString &word)
{
    static const QRegularExpression time(QStringLiteral("^\\+?[0-9]+$"));
    return time.match(word).hasMatch();
}

// A word of a form that stands for a value the user types.
bool isValue(const QString &formWord)
{
    return formWord == QLatin1String("N") || formWord == QLatin1String("MS") || formWord.startsWith(QLatin1Char('"'))
        || formWord == QLatin1String("P%") || formWord == QLatin1String("FILE.png") || formWord == QLatin1String("NAME")
        || formWord.contains(QLatin1Char('/'));
}

// Whether the word typed can be the form's word there. A quoted text
// stands where a form has one, and a MODULE/LEVEL or CATEGORY/TYPE is
// never one, so that an optional one before the text is told from it.
bool fits(const QString &typed, const QString &formWord)
{
    if (formWord.startsWith(QLatin1Char('"')))
        return typed.startsWith(QLatin1Char('"'));
    if (formWord.contains(QLatin1Char('/')))
        return !typed.startsWith(QLatin1Char('"')) && typed.contains(QLatin1Char('/'));
    if (isValue(formWord))
        return true;
    const QStringList alternatives = formWord.split(QLatin1Char('|'));
    return std::any_of(alternatives.cbegin(), alternatives.cend(), [&typed](const QString &alternative) {
        return alternative == signalWithValue ? typed.startsWith(signalOpening) && typed.endsWith(QLatin1Char(')')) : alternative == typed;
    });
}

// The pictures and folders in `folder` (or the folder `word` names) that
// begin with `word`; names of pictures without ".png" when `bare`.
QStringList fileNames(const QString &word, const QDir &folder, bool bare)
{
    const int slash = word.lastIndexOf(QLatin1Char('/'));
    const QString path = word.left(slash + 1);
    const QString prefix = word.mid(slash + 1);
    const QDir dir(path.isEmpty() ? folder.path() : QDir::isAbsolutePath(path) ? path
                                                                               : folder.filePath(path));
    QStringList names;
    const QFileInfoList entries = dir.entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(prefix) || (name.startsWith(QLatin1Char('.')) && !prefix.startsWith(QLatin1Char('.'))))
            continue;
        if (entry.isDir())
            names << path + name + QLatin1Char('/');
        else if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            names << path + (bare ? name.chopped(4) : name);
    }
    return names;
}

} // namespace

StepCompletion::Choices StepCompletion::of(const QString &before, const QString &word, const QDir &folder)
{
    Choices choices;
    QStringList typed;
    if (!wordsOf(before, &typed) || word.contains(QLatin1Char('"')))
        return choices;
    // A time first is no word of the step's.
    if (!typed.isEmpty() && isTime(typed.first()))
        typed.removeFirst();
    const auto offer = [&choices](const QString &candidate) {
        if (!choices.words.contains(candidate))
            choices.words << candidate;
    };
    for (const ScenarioCommand &command : ScenarioCommands::all()) {
        // What only a file may say is not offered at the console.
        if (command.where == ScenarioCommand::Where::FileOnly)
            continue;
        const QStringList forms = command.spellings();
        for (const QString &form : forms) {
            const QStringList formWords = form.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (formWords.size() <= typed.size())
                continue;
            bool fitting = true;
            for (int i = 0; i < typed.size() && fitting; ++i)
                fitting = fits(typed.at(i), formWords.at(i));
            if (!fitting)
                continue;
            const QString next = formWords.at(typed.size());
            if (next == QLatin1String("FILE.png") || next == QLatin1String("NAME")) {
                const QStringList names = fileNames(word, folder, next == QLatin1String("NAME"));
                for (const QString &name : names)
                    offer(name);
                if (!choices.hints.contains(next))
                    choices.hints << next;
            } else if (isValue(next)) {
                if (!choices.hints.contains(next))
                    choices.hints << next;
            } else {
                const QStringList alternatives = next.split(QLatin1Char('|'));
                for (const QString &alternative : alternatives) {
                    if (alternative == signalWithValue && signalOpening.startsWith(word))
                        offer(signalOpening);
                    else if (alternative != signalWithValue && alternative.startsWith(word))
                        offer(alternative);
                }
            }
        }
    }
    choices.open = choices.words.size() == 1 && (choices.words.first().endsWith(QLatin1Char('/')) || choices.words.first() == signalOpening);
    return choices;
}

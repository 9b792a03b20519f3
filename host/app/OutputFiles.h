// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef OUTPUTFILES_H
#define OUTPUTFILES_H

#include <QString>

struct HostOptions;

/*
 * The files a run writes (--junit, --timeline, --record, --screenshot),
 * checked before anything runs, so that a run is not lost to a file it
 * cannot write at its end: each must be writable, none may be another
 * output or a file the run reads. Nothing is created or touched here.
 */
class OutputFiles
{
public:
    // Why the outputs `options` names cannot be written, "--option: ...";
    // empty when they can.
    static QString problem(const HostOptions &options);

    // `path` as the file system finds it: absolute, cleaned, the symbolic
    // links of the parts that exist resolved. Two paths that name one file
    // give the same, whether the file exists yet or not.
    static QString resolved(const QString &path);
};

#endif // OUTPUTFILES_H

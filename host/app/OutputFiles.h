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
 * output or a file the run reads (the same device and inode, or where a
 * dangling link points), a standard stream or a symbolic link. problem()
 * creates and touches nothing.
 */
class OutputFiles
{
public:
    // Why the outputs `options` names cannot be written, "--option: ...";
    // empty when they can.
    static QString problem(const HostOptions &options);
    // Takes a lock beside each output (.NAME.lock), held until the process
    // ends, so that two runs never write one file; why one could not be
    // taken, "--junit: r.xml: another aux-host is writing it", or empty.
    static QString lock(const HostOptions &options);

    // `path` as the file system finds it: absolute, cleaned, the symbolic
    // links of the parts that exist resolved. Two paths that name one file
    // give the same, whether the file exists yet or not.
    static QString resolved(const QString &path);
};

#endif // OUTPUTFILES_H

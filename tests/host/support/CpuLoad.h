// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#ifndef CPULOAD_H
#define CPULOAD_H

#include <QtGlobal>

#include <sched.h>

#include <memory>
#include <vector>

class TargetProcess;

/*
 * A loaded CI runner, for as long as the object lives: this process is
 * pinned to one CPU, the one it runs on, as `taskset -c N` would, and `hogs`
 * busy processes spin there beside it. (Not one CPU for all: tests that
 * ctest runs side by side would then load it for each other.) Everything the test starts meanwhile (aux-host through
 * runHost()) inherits the pinning and shares the one CPU with them.
 *
 * A hog ends with its test, even one that crashes: it spins only while
 * this process is alive.
 */
class CpuLoad
{
public:
    explicit CpuLoad(int hogs = 2);
    ~CpuLoad();
    CpuLoad(const CpuLoad &) = delete;
    CpuLoad &operator=(const CpuLoad &) = delete;

    // The pinning held and every hog is spinning.
    bool isLoaded() const;

private:
    cpu_set_t m_affinity;
    bool m_pinned = false;
    std::vector<std::unique_ptr<TargetProcess>> m_hogs;
};

// How many runs a determinism test makes of each case: AUX_DETERMINISM_RUNS
// when set (`./run stress` sets it to 100), else `quick`. A test that ctest
// runs as AUX_DETERMINISM_PARTS entries side by side (aux_add_test's PARTS)
// makes its share of them in each, rounded up.
int determinismRuns(int quick = 20);

#endif // CPULOAD_H

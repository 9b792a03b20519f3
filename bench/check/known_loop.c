// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// A loop whose instruction count is known by hand, for checking how
// bench/callgrind.sh counts:
//
//   aux-known-loop N
//
// aux_bench_measured_ops, the function callgrind.sh measures, runs N
// operations of exactly three instructions each (an add, a decrement that
// sets the flags, a conditional branch back), after a fixed preamble of
// 30,000 such iterations: a cost in the measured window that is not per
// operation, as the real operations' first and last hand-overs are. Before
// it, a second thread does work of its own and ends, as app-common's
// delivery thread and Qt's threads do before a measurement starts. A count
// that is right gives 3 per operation for any N.

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

enum {
    preamble = 30000,
    threadWork = 1000000
};

// N iterations of the three-instruction loop; N is at least 1.
static inline void spin(long n)
{
    long sum = 0;
#if defined(__x86_64__)
    __asm__ volatile("1:\n\t"
                     "add $1, %0\n\t"
                     "sub $1, %1\n\t"
                     "jnz 1b"
                     : "+r"(sum), "+r"(n)
                     :
                     : "cc");
#elif defined(__arm__)
    __asm__ volatile("1:\n\t"
                     "add %0, %0, #1\n\t"
                     "subs %1, %1, #1\n\t"
                     "bne 1b"
                     : "+r"(sum), "+r"(n)
                     :
                     : "cc");
#else
#error "the known loop is written for x86-64 and 32-bit ARM"
#endif
}

static void *otherThread(void *unused)
{
    (void)unused;
    spin(threadWork);
    return NULL;
}

__attribute__((noinline)) void aux_bench_measured_ops(long count)
{
    spin(preamble);
    spin(count);
}

int main(int argc, char **argv)
{
    const long count = argc == 2 ? strtol(argv[1], NULL, 10) : 0;
    if (count < 1) {
        fprintf(stderr, "usage: %s N (N >= 1)\n", argv[0]);
        return 2;
    }
    pthread_t thread;
    if (pthread_create(&thread, NULL, otherThread, NULL) != 0 || pthread_join(thread, NULL) != 0) {
        fprintf(stderr, "aux-known-loop: no second thread\n");
        return 1;
    }
    aux_bench_measured_ops(count);
    return 0;
}

// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

#include "JUnitCrashHandler.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Prepared {
    QByteArray path;
    QByteArray temporary;
    QByteArray parts[3];
    JUnitCrashHandler::Context context = nullptr;
};

// Two versions, so that the one the handler may be reading is never the
// one being prepared; made on the first arm(), and kept to the end, when
// a crash may still come.
Prepared *versions = nullptr;
std::atomic<Prepared *> armed{nullptr};
std::atomic_flag written = ATOMIC_FLAG_INIT;

struct Watched {
    int number;
    const char *name;
    struct sigaction previous;
    bool installed;
};
Watched watched[] = {
    {SIGSEGV, "SIGSEGV", {}, false},
    {SIGABRT, "SIGABRT", {}, false},
    {SIGBUS, "SIGBUS", {}, false},
    {SIGFPE, "SIGFPE", {}, false},
    {SIGILL, "SIGILL", {}, false},
};

// A stack overflow leaves no stack to handle SIGSEGV on.
char alternateStack[64 * 1024];

void writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        data += n;
        size -= std::size_t(n);
    }
}

// The context as XML attribute text: markup escaped, control characters and
// a UTF-8 sequence cut short dropped.
std::size_t escaped(const char *in, std::size_t size, char *out, std::size_t room)
{
    while (size > 0 && (static_cast<unsigned char>(in[size - 1]) & 0xC0) == 0x80)
        --size;
    if (size > 0 && static_cast<unsigned char>(in[size - 1]) >= 0xC0)
        --size;
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = in[i];
        const char *entity = c == '&' ? "&amp;" : c == '<' ? "&lt;"
            : c == '>'                                     ? "&gt;"
            : c == '"'                                     ? "&quot;"
                                                           : nullptr;
        const std::size_t length = entity ? std::strlen(entity) : 1;
        if (used + length > room)
            break;
        if (entity)
            std::memcpy(out + used, entity, length);
        else if (static_cast<unsigned char>(c) >= 0x20)
            out[used] = c;
        else
            continue;
        used += length;
    }
    return used;
}

// The prepared version, named after `signalName`, once a process.
bool writePrepared(const char *signalName)
{
    bool done = false;
    const Prepared *p = armed.load();
    if (p && !written.test_and_set()) {
        // Created by this handler, never opened through a name someone left
        // there: a symbolic link planted in its place would have the report
        // written over whatever it points at. What is there is removed (the
        // link, not its target) and the name tried once more.
        const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::open(p->temporary.constData(), flags, 0666);
        if (fd < 0 && errno == EEXIST && ::unlink(p->temporary.constData()) == 0)
            fd = ::open(p->temporary.constData(), flags, 0666);
        if (fd >= 0) {
            writeAll(fd, p->parts[0].constData(), std::size_t(p->parts[0].size()));
            writeAll(fd, signalName, std::strlen(signalName));
            writeAll(fd, p->parts[1].constData(), std::size_t(p->parts[1].size()));
            char context[512];
            const std::size_t length = p->context ? p->context(context, sizeof context) : 0;
            if (length > 0) {
                char text[sizeof context * 6];
                writeAll(fd, " during ", 8);
                writeAll(fd, text, escaped(context, length < sizeof context ? length : sizeof context, text, sizeof text));
            }
            writeAll(fd, p->parts[2].constData(), std::size_t(p->parts[2].size()));
            if (::close(fd) == 0)
                done = ::rename(p->temporary.constData(), p->path.constData()) == 0;
        }
    }
    return done;
}

void onFatalSignal(int number)
{
    const int savedErrno = errno;
    Watched *entry = nullptr;
    for (Watched &w : watched) {
        if (w.number == number)
            entry = &w;
    }
    if (entry)
        writePrepared(entry->name);
    // On to what was there before: raised again, the signal reaches it once
    // this handler returns.
    if (entry)
        ::sigaction(number, &entry->previous, nullptr);
    ::raise(number);
    errno = savedErrno;
}

} // namespace

namespace JUnitCrashHandler {

void arm(const QString &path, const QByteArray &beforeSignal, const QByteArray &beforeContext, const QByteArray &rest,
         Context context)
{
    if (!versions)
        versions = new Prepared[2];
    Prepared *next = armed.load() == &versions[0] ? &versions[1] : &versions[0];
    next->path = QFile::encodeName(path);
    next->temporary = next->path + ".crashed";
    next->parts[0] = beforeSignal;
    next->parts[1] = beforeContext;
    next->parts[2] = rest;
    next->context = context;
    armed.store(next);
}

void disarm()
{
    armed.store(nullptr);
}

bool writeNow(const char *signalName)
{
    return writePrepared(signalName);
}

std::size_t underWay(char *buffer, std::size_t size)
{
    const Prepared *p = armed.load();
    return p && p->context ? std::min(p->context(buffer, size), size) : 0;
}

void install()
{
    stack_t current = {};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t stack = {};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof alternateStack;
        ::sigaltstack(&stack, nullptr);
    }
    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (Watched &w : watched) {
        struct sigaction now = {};
        if (::sigaction(w.number, nullptr, &now) != 0)
            continue;
        if (w.installed && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == onFatalSignal)
            continue;
        ::sigaction(w.number, &action, &w.previous);
        w.installed = true;
    }
}

} // namespace JUnitCrashHandler

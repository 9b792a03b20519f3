// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Writes a disk takes only part of: this process's file size limit stands
// for the room left, so that a write goes short in its middle, as on a disk
// that fills up during it.

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include "CheckedFile.h"
#include "LineFile.h"

namespace {

// The room left on the "disk" while the object lives.
class Room
{
public:
    explicit Room(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &m_signal);
    }
    ~Room()
    {
        ::sigaction(SIGXFSZ, &m_signal, nullptr);
        ::setrlimit(RLIMIT_FSIZE, &m_before);
    }
    Room(const Room &) = delete;
    Room &operator=(const Room &) = delete;

private:
    rlimit m_before = {};
    struct sigaction m_signal = {};
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCheckedFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replaceKeepsTheOldFileOnAShortWrite();
    void linesStayWhole();
    void replaceNeverFollowsALink();
    void replaceKeepsThePermissions();

private:
    QTemporaryDir m_dir;
};

void TestCheckedFile::replaceKeepsTheOldFileOnAShortWrite()
{
    const QString path = m_dir.filePath(QStringLiteral("report.xml"));
    QString error;
    QVERIFY2(CheckedFile::replace(path, "<old/>\n", &error), qPrintable(error));
    {
        // 64 KiB of 200 KiB: the first write takes part, the next fails.
        const Room room(64 * 1024);
        QVERIFY(!CheckedFile::replace(path, QByteArray(200 * 1024, 'x'), &error));
    }
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QCOMPARE(contents(path), QByteArray("<old/>\n"));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"report.xml"});
}

void TestCheckedFile::linesStayWhole()
{
    const QString path = m_dir.filePath(QStringLiteral("timeline.jsonl"));
    LineFile file;
    QString error;
    QVERIFY2(file.open(path, QIODevice::Truncate, &error), qPrintable(error));
    const QByteArray line(99, 'x'); // 100 bytes with its newline
    {
        const Room room(1050);
        for (int i = 0; i < 10; ++i)
            QVERIFY(file.writeLine(line));
        // The eleventh gets 50 of its bytes, then the file is full.
        QVERIFY(!file.writeLine(line));
    }
    // Room again, but the file stays as it was when the line was lost.
    QVERIFY(!file.writeLine(line));
    QVERIFY(!file.close());
    QCOMPARE(file.errorString(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    QCOMPARE(contents(path), QByteArray(line + '\n').repeated(10));
}

void TestCheckedFile::replaceNeverFollowsALink()
{
    // A link where a picture goes, pointing at a file of someone else's.
    const QString target = m_dir.filePath(QStringLiteral("elsewhere"));
    const QString path = m_dir.filePath(QStringLiteral("shot.png"));
    QString error;
    QVERIFY2(CheckedFile::replace(target, "precious\n", &error), qPrintable(error));
    QVERIFY(QFile::link(target, path));
    QVERIFY(!CheckedFile::replace(path, "picture", &error));
    QCOMPARE(error, QStringLiteral("a symbolic link: refused"));
    QCOMPARE(contents(target), QByteArray("precious\n"));
    QCOMPARE(QFileInfo(path).symLinkTarget(), target);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral("shot.png")), QStringList{"shot.png"});
    QFile::remove(path);
    QFile::remove(target);
}

void TestCheckedFile::replaceKeepsThePermissions()
{
    const QString path = m_dir.filePath(QStringLiteral("private.xml"));
    QString error;
    QVERIFY2(CheckedFile::replace(path, "<old/>", &error), qPrintable(error));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY2(CheckedFile::replace(path, "<new/>", &error), qPrintable(error));
    QCOMPARE(contents(path), QByteArray("<new/>"));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    QFile::remove(path);
}

QTEST_MAIN(TestCheckedFile)

#include "tst_checkedfile.moc"

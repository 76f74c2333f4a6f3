#pragma once

// Small helpers shared by the storage tests: a scratch working directory per
// test and raw byte access to the files the storage layer writes.

#include "Encoding.h"
#include "PosixIo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// Sets an environment variable for the lifetime of the object and puts
// back what was there.
class TEnvironmentVariable {
public:
    TEnvironmentVariable(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~TEnvironmentVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    TEnvironmentVariable(const TEnvironmentVariable&) = delete;
    TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

// Makes a fresh temporary folder the working directory for the lifetime of
// the object and goes back afterwards. A second one is the home folder
// meanwhile, so that a log file deleted to the desktop's trash lands in a
// trash of the test's own (trashPath()), never in the machine's; it lies on
// the working folder's file system, as the home trash must.
class TScratchDir {
public:
    TScratchDir()
        : m_previous(QDir::currentPath()),
          m_homeVariable("HOME", QFile::encodeName(m_home.path())),
          m_dataVariable("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".local/share"))))
    {
        if (m_dir.isValid())
            QDir::setCurrent(m_dir.path());
    }
    ~TScratchDir() { QDir::setCurrent(m_previous); }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    bool isValid() const
    {
        return m_dir.isValid() && m_home.isValid() && QDir::currentPath() == QDir(m_dir.path()).canonicalPath();
    }
    QString path() const { return m_dir.path(); }
    // The desktop's trash while the object lives: files/ and info/ below it.
    QString trashPath() const { return m_home.filePath(QStringLiteral(".local/share/Trash")); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // The names in the folder, sorted, hidden files included.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    TEnvironmentVariable m_homeVariable;
    TEnvironmentVariable m_dataVariable;
};

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The inode of a file, to tell a file rewritten through a rename from one
// left alone; 0 when there is none.
inline quint64 InodeOf(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return static_cast<quint64>(st.st_ino);
}

// The kind of file system object at a path (S_IFREG, S_IFIFO, …), links not
// followed; 0 when nothing is there.
inline mode_t KindAt(const QString& path)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

// Leaves a Unix socket at the path (bound, then closed).
inline bool MakeSocket(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(local.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, local.constData(), size_t(local.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Root writes wherever it likes, so a test of what a user may not write runs
// again, when root runs it, in a copy of this test program as user nobody.
struct TRunAsNobody {
    QString skipped;    // why the copy could not run; empty when it ran
    bool passed = false;
    QByteArray output;  // what the copy printed, for a failure message
};

// Runs the test that `argument` names (a function, or function:row) in such
// a copy; it passed when its output holds `passLine`.
inline TRunAsNobody RunAsNobody(const QString& argument, const QByteArray& passLine)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return {QStringLiteral("setpriv is not installed"), false, {}};
    QProcess child;
    child.start(setpriv, {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                          QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(), argument});
    if (!child.waitForStarted())
        return {QStringLiteral("setpriv cannot be started"), false, {}};
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return {QString(), false, "the copy did not finish in two minutes"};
    }
    const QByteArray output = child.readAllStandardOutput();
    if (child.exitCode() != 0 && !output.contains("Start testing"))
        return {QStringLiteral("this test program cannot be run as nobody here"), false, {}};
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output.contains(passLine);
    return {QString(), passed, output + child.readAllStandardError()};
}

// Caps the size of any file this process writes, which fails writes beyond
// the cap with EFBIG even for root. SIGXFSZ would kill the process instead,
// so it is ignored meanwhile. Only the soft limit changes, so it can be
// restored.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        if (m_ok) {
            rlimit limited = m_previous;
            limited.rlim_cur = bytes;
            m_ok = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
    }
    ~TFileSizeLimit()
    {
        if (m_ok)
            ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    bool isActive() const { return m_ok; }

private:
    rlimit m_previous{};
    bool m_ok = false;
    void (*m_previousHandler)(int) = nullptr;
};

// A character device node of the test's own at `path`, driven by the
// device `major`:`minor` (1:3 as /dev/null, 1:5 as /dev/zero, 1:7 as
// /dev/full). A test that links a settings file or log to it, rather than
// to the machine's node, can lose nothing of the machine's whatever the
// code under test does with the link: write through it, replace what it
// leads to, delete it. False when it cannot be made (that takes root).
inline bool MakeDeviceNode(const QString& path, unsigned major, unsigned minor)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

// While it lives, one of the storage layer's file calls (see TFileCalls)
// fails: its uses number `first` to `first + count - 1` (counted from 1)
// return -1 with `error` in errno, and the others are the system's. An
// `error` of 0 stands for a disk that fills up within a write: the first
// failing use of write or pwrite takes half of what it is given (at least
// one byte) and reports that, the later ones fail with ENOSPC. One fault at
// a time; the system's calls come back when it goes.
class TFileFault {
public:
    enum Call { Open, Write, Pwrite, Ftruncate, Fsync, Rename };

    TFileFault(Call call, int error, int first = 1, int count = 1 << 30)
    {
        s_error = error;
        s_first = first;
        s_last = first + count - 1;
        s_uses = 0;
        s_failed = 0;
        TFileCalls calls = kSystemFileCalls;
        switch (call) {
        case Open:
            calls.open = [](const char* path, int flags, mode_t mode) {
                return Hit() ? Fail() : kSystemFileCalls.open(path, flags, mode);
            };
            break;
        case Write:
            calls.write = [](int fd, const void* data, size_t size) -> ssize_t {
                if (!Hit())
                    return kSystemFileCalls.write(fd, data, size);
                return InPart() ? kSystemFileCalls.write(fd, data, std::max<size_t>(size / 2, 1)) : Fail();
            };
            break;
        case Pwrite:
            calls.pwrite = [](int fd, const void* data, size_t size, off_t offset) -> ssize_t {
                if (!Hit())
                    return kSystemFileCalls.pwrite(fd, data, size, offset);
                return InPart() ? kSystemFileCalls.pwrite(fd, data, std::max<size_t>(size / 2, 1), offset) : Fail();
            };
            break;
        case Ftruncate:
            calls.ftruncate = [](int fd, off_t length) { return Hit() ? Fail() : kSystemFileCalls.ftruncate(fd, length); };
            break;
        case Fsync:
            calls.fsync = [](int fd) { return Hit() ? Fail() : kSystemFileCalls.fsync(fd); };
            break;
        case Rename:
            calls.rename = [](const char* from, const char* to) {
                return Hit() ? Fail() : kSystemFileCalls.rename(from, to);
            };
            break;
        }
        g_fileCalls = calls;
    }
    ~TFileFault() { g_fileCalls = kSystemFileCalls; }
    TFileFault(const TFileFault&) = delete;
    TFileFault& operator=(const TFileFault&) = delete;

    // How often the call was made meanwhile, and how often it failed.
    static int uses() { return s_uses; }
    static int failed() { return s_failed; }

private:
    static bool Hit()
    {
        ++s_uses;
        const bool hit = s_uses >= s_first && s_uses <= s_last;
        if (hit)
            ++s_failed;
        return hit;
    }
    static bool InPart() { return s_error == 0 && s_failed == 1; }
    static int Fail()
    {
        errno = s_error == 0 ? ENOSPC : s_error;
        return -1;
    }

    static inline int s_error = 0;
    static inline int s_first = 1;
    static inline int s_last = 0;
    static inline int s_uses = 0;
    static inline int s_failed = 0;
};

// A Windows-1250 byte string from UTF-8 source text.
inline QByteArray Cp1250(const char* utf8) { return EncodeCp1250(QString::fromUtf8(utf8)); }

// The header of a log file made for Jan Novák.
inline QByteArray NovakHeader()
{
    return Cp1250("Exportní soubor programu Quoralix\r\n\r\nInformace o uživateli:\r\nJméno: Jan\r\n"
                  "Příjmení: Novák\r\n\r\n******************************************\r\n"
                  "Uložená data a hodnoty měření:\r\n\r\n");
}

// Ends the test program (SIGALRM) when what runs meanwhile hangs, so that a
// hang shows as a failure instead of stalling the run.
class TAlarm {
public:
    explicit TAlarm(unsigned seconds) { ::alarm(seconds); }
    ~TAlarm() { ::alarm(0); }
    TAlarm(const TAlarm&) = delete;
    TAlarm& operator=(const TAlarm&) = delete;
};

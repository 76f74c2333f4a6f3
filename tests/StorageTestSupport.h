#pragma once

// Small helpers shared by the storage tests: a scratch working directory per
// test and raw byte access to the files the storage layer writes.

#include "Encoding.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Makes a fresh temporary folder the working directory for the lifetime of
// the object and goes back afterwards.
class TScratchDir {
public:
    TScratchDir() : m_previous(QDir::currentPath())
    {
        if (m_dir.isValid())
            QDir::setCurrent(m_dir.path());
    }
    ~TScratchDir() { QDir::setCurrent(m_previous); }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    bool isValid() const { return m_dir.isValid() && QDir::currentPath() == QDir(m_dir.path()).canonicalPath(); }
    QString path() const { return m_dir.path(); }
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

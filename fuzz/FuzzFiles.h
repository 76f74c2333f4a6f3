#pragma once

// The file side of the targets that go through the disk: one scratch folder
// for the whole run, and a plain read that does not use the code under test.

#include "FuzzCheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

inline const QString& ScratchDir()
{
    static const std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    FUZZ_CHECK(dir->isValid(), "no temporary folder");
    static const QString path = dir->path();
    return path;
}

// Makes the folder the working directory while it lives.
class TWorkingDir {
public:
    explicit TWorkingDir(const QString& path) : m_previous(QDir::currentPath())
    {
        FUZZ_CHECK(QDir::setCurrent(path), "cannot enter the scratch folder");
    }
    ~TWorkingDir() { QDir::setCurrent(m_previous); }
    TWorkingDir(const TWorkingDir&) = delete;
    TWorkingDir& operator=(const TWorkingDir&) = delete;

private:
    QString m_previous;
};

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

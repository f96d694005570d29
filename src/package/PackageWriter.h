#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Builds package containers: update packages (a version string before the files) and sync
// packages (files only). The reserved area is zero, so equal input gives equal bytes. Each
// container is decoded again and compared with its payload before it is handed out.
class PackageWriter
{
public:
    struct File {
        QString name; // relative, "/" as separator
        QByteArray data;
    };

    static bool buildUpdate(const QString &version, const QList<File> &files, QByteArray *container);
    static bool buildSync(const QList<File> &files, QByteArray *container);

    // Reads each path below baseDir; the name of each file is its path as given.
    static bool readFiles(const QString &baseDir, const QStringList &paths, QList<File> *files);

private:
    static bool build(const QString *version, const QList<File> &files, QByteArray *container);
};

#pragma once

#include "net/RangedDownloader.h"

#include <QStringList>

// Downloads a sync package and unpacks its files over the application directory. (The class and
// its signal keep the names the rest of the system knows them by, spelling included.) With an empty
// sub-folder the package lands in tupload/download/, otherwise in <sub-folder>/url/.
class PsynfileDownLoader : public RangedDownloader
{
    Q_OBJECT
public:
    PsynfileDownLoader(QThread *thread, QString url, QString subFolder);

signals:
    // Before unpressFinished(): the files the package replaced (full paths), so that whoever keeps
    // them in memory can let the old contents go.
    void filesReplaced(const QStringList &paths);
    void unpressFinished();
    // The package's signature was refused; downLoadFailed() follows.
    void packageRefused();

protected:
    // Removes the working folder (tupload or the sub-folder) and reports downLoadFailed().
    void failFatally() override;
    void afterFinished() override;
    qint64 sizeLimit(const QByteArray &head) const override;

private:
    QString baseFolder() const;
};

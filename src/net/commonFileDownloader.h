#pragma once

#include "net/RangedDownloader.h"

// Downloads a file the page asked for into application directory + sub-folder. A sub-folder or
// file name that leads outside the application directory makes the download fail without a request.
class commonFileDownloader : public RangedDownloader
{
    Q_OBJECT
public:
    commonFileDownloader(QThread *thread, QString url, QString subFolder, QObject *parent = nullptr);

    // Where the file of that address lands in that sub-folder; empty when outside the application
    // directory.
    static QString targetPath(const QString &url, const QString &subFolder);

protected:
    void failFatally() override;
};

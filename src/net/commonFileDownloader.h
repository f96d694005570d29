#pragma once

#include "net/RangedDownloader.h"

// Downloads a file the page asked for into application directory + sub-folder.
class commonFileDownloader : public RangedDownloader
{
    Q_OBJECT
public:
    commonFileDownloader(QThread *thread, QString url, QString subFolder, QObject *parent = nullptr);

    // Application directory + sub-folder + the file name the URL gives (or its fallback name).
    static QString outputPathFor(const QString &url, const QString &subFolder);

protected:
    void failFatally() override;
};

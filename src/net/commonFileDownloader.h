#pragma once

#include "net/RangedDownloader.h"

// Downloads a file the page asked for into application directory + sub-folder.
class commonFileDownloader : public RangedDownloader
{
    Q_OBJECT
public:
    commonFileDownloader(QThread *thread, QString url, QString subFolder, QObject *parent = nullptr);

protected:
    void failFatally() override;
};

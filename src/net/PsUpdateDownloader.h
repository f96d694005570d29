#pragma once

#include "net/RangedDownloader.h"

// Downloads an update package of one kind ("client", "html", "firmware") into
// tupdates/<kind>/ and unpacks it into tupdates/<kind>/ready.
class PsUpdateDownloader : public RangedDownloader
{
    Q_OBJECT
public:
    PsUpdateDownloader(QThread *thread, QString url, QString kind);

signals:
    // "unpress": unpacked; the name is the one the update dialog connects to.
    void unpressFinished(QString version);

protected:
    // Removes the whole tupdates folder and reports downLoadFailed().
    void failFatally() override;
    void afterFinished() override;
};

#pragma once

#include "net/RangedDownloader.h"

// Downloads an update package of one kind ("client", "html", "firmware") into
// tupdates/<kind>/ and unpacks it into tupdates/<kind>/ready. With an installed version, a
// package that is not newer is refused.
class PsUpdateDownloader : public RangedDownloader
{
    Q_OBJECT
public:
    PsUpdateDownloader(QThread *thread, QString url, QString kind, QString installedVersion = QString());

    // Values of packageRefused().
    enum Refusal { SignatureRefused = 1, NotNewerRefused = 2 };
    Q_ENUM(Refusal)

signals:
    // "unpress": unpacked; the name is the one the update dialog connects to.
    void unpressFinished(QString version);
    // The package was refused for its signature or its version; downLoadFailed() follows.
    void packageRefused(int refusal);

protected:
    // Removes the whole tupdates folder and reports downLoadFailed().
    void failFatally() override;
    void afterFinished() override;
    qint64 sizeLimit(const QByteArray &head) const override;

private:
    QString m_installedVersion;
};

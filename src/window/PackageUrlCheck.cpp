#include "window/PackageUrlCheck.h"

#include "common/UrlFileName.h"
#include "net/PsynfileDownLoader.h"

#include <QThread>

void PackageUrlCheck::downloadUrlError(const CommandArgs &args, const CallbackPtr &)
{
    if (!Args::has(args, "downloadUrl"))
        return;
    const QString url = Args::text(args, "downloadUrl");
    if (fileNameFromUrl(url).isEmpty()) {
        emit valid();
        return;
    }

    // The thread and its downloader delete themselves once the outcome is known.
    auto *thread = new QThread;
    auto *loader = new PsynfileDownLoader(thread, url, QString::fromLatin1(kSubFolder));
    connect(loader, &PsynfileDownLoader::unpressFinished, this, &PackageUrlCheck::valid);
    connect(loader, &RangedDownloader::downLoadFailed, this, &PackageUrlCheck::invalid);
    connect(loader, &PsynfileDownLoader::unpressFinished, thread, &QThread::quit);
    connect(loader, &RangedDownloader::downLoadFailed, thread, &QThread::quit);
    connect(thread, &QThread::finished, loader, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

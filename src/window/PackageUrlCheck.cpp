#include "window/PackageUrlCheck.h"

#include "browser/ClientHandler.h"
#include "common/AppDirectory.h"
#include "common/LogCategories.h"
#include "common/UrlFileName.h"
#include "net/PsynfileDownLoader.h"

#include <QDir>
#include <QThread>

PackageUrlCheck::PackageUrlCheck(ClientHandler &handler, QObject *parent) : QObject(parent), m_handler(handler)
{
}

void PackageUrlCheck::downloadUrlError(const CommandArgs &args, const CallbackPtr &)
{
    if (!Args::has(args, "downloadUrl"))
        return;
    const QString url = Args::text(args, "downloadUrl");
    if (fileNameFromUrl(url).isEmpty()) {
        on_downloadUrlvalid();
        return;
    }

    // The thread and its downloader delete themselves once the outcome is known.
    auto *thread = new QThread;
    auto *loader = new PsynfileDownLoader(thread, url, QString::fromLatin1(kSubFolder));
    connect(loader, &PsynfileDownLoader::unpressFinished, this, &PackageUrlCheck::on_downloadUrlvalid);
    connect(loader, &RangedDownloader::downLoadFailed, this, &PackageUrlCheck::on_downloadUrlInvalid);
    connect(loader, &PsynfileDownLoader::unpressFinished, thread, &QThread::quit);
    connect(loader, &RangedDownloader::downLoadFailed, thread, &QThread::quit);
    connect(thread, &QThread::finished, loader, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void PackageUrlCheck::on_downloadUrlvalid()
{
    qCDebug(lcWindow) << "OK====================================";
    QDir(AppDirectory::filePath(QString::fromLatin1(kSubFolder))).removeRecursively();
    m_handler.sendOnBrowserMsg(QStringLiteral("checkLoadFile,success"));
}

void PackageUrlCheck::on_downloadUrlInvalid()
{
    qCDebug(lcWindow) << "NO====================================";
    m_handler.sendOnBrowserMsg(QStringLiteral("checkLoadFile,fail"));
}

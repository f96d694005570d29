/*
 * Tests a package address by downloading and unpacking it on a worker thread, then reports the
 * outcome to the page as a browser message; the query's own callback is never answered.
 */
#include "window/PackageUrlCheck.h"

#include "browser/ClientHandler.h"
#include "common/AppDirectory.h"
#include "common/LogCategories.h"
#include "common/UrlFileName.h"
#include "net/DownloadThread.h"
#include "net/PsynfileDownLoader.h"

#include <QDir>

PackageUrlCheck::PackageUrlCheck(ClientHandler &handler, QObject *parent) : QObject(parent), m_handler(handler)
{
}

void PackageUrlCheck::downloadUrlError(const CommandArgs &args, const CallbackPtr &)
{
    if (!Args::has(args, "downloadUrl"))
        return;
    const QString url = Args::text(args, "downloadUrl");
    // An address with no file name counts as valid without any download and gets the same cleanup
    // and success message.
    if (fileNameFromUrl(url).isEmpty()) {
        on_downloadUrlvalid();
        return;
    }

    auto *download = new DownloadThread(this);
    // The loader is made for the thread's worker, and every connection is made before start so no
    // outcome can be missed.
    auto *loader = new PsynfileDownLoader(download->workerThread(), url, QString::fromLatin1(kSubFolder));
    connect(loader, &PsynfileDownLoader::filesReplaced, this, &PackageUrlCheck::filesReplaced);
    connect(loader, &PsynfileDownLoader::unpressFinished, this, &PackageUrlCheck::on_downloadUrlvalid);
    connect(loader, &RangedDownloader::downLoadFailed, this, &PackageUrlCheck::on_downloadUrlInvalid);
    // Once the outcome is known the thread has nothing left to do.
    connect(loader, &PsynfileDownLoader::unpressFinished, download, &QObject::deleteLater);
    connect(loader, &RangedDownloader::downLoadFailed, download, &QObject::deleteLater);
    download->adopt(loader);
    download->start();
}

void PackageUrlCheck::on_downloadUrlvalid()
{
    qCDebug(lcWindow) << "OK====================================";
    // Success removes the loadUrl folder below the application directory, so a later check starts
    // empty; the failure path leaves whatever was written.
    QDir(AppDirectory::filePath(QString::fromLatin1(kSubFolder))).removeRecursively();
    m_handler.sendOnBrowserMsg(QStringLiteral("checkLoadFile,success"));
}

void PackageUrlCheck::on_downloadUrlInvalid()
{
    qCDebug(lcWindow) << "NO====================================";
    m_handler.sendOnBrowserMsg(QStringLiteral("checkLoadFile,fail"));
}

/*
 * Checks a page's download request, answers at once when it cannot go on or the file already
 * exists, and otherwise hands it to a wrapFileDownload child that answers later.
 */
#include "window/FileDownloadCommand.h"

#include "common/Log.h"
#include "common/UrlFileName.h"
#include "net/commonFileDownloader.h"
#include "window/wrapFileDownload.h"

#include <QFileInfo>

void FileDownloadCommand::downloadFile(const CommandArgs &args, const CallbackPtr &callback)
{
    // A request missing either argument gets no answer at all.
    if (!Args::hasAll(args, {"downloadUrl", "relativePath"}))
        return;
    const QString url = Args::text(args, "downloadUrl");
    const QString folder = Args::text(args, "relativePath");
    const QString name = fileNameFromUrl(url);
    // Rejecting "." and ".." keeps the name from naming the target folder itself or its parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        replyFailure(callback, 0, QStringLiteral("url file is not captured"));
        return;
    }
    const QString localPath = commonFileDownloader::targetPath(url, folder);
    if (localPath.isEmpty()) {
        Log::write(Log::Severity::Warning, "window", __LINE__,
                   QStringLiteral("downloadFile: %1 leaves the application directory").arg(folder));
        replyFailure(callback, 0, QStringLiteral("downloadFaild"));
        return;
    }
    // An existing regular file is reused without fetching again; a directory at that path does not
    // count.
    if (QFileInfo(localPath).isFile()) {
        replySuccess(callback, localPath);
        return;
    }
    auto *download = new wrapFileDownload(url, folder, localPath, callback, this);
    download->start();
}

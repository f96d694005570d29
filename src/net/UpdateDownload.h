#pragma once

#include <QString>

class PsUpdateDownloader;
class QObject;

// An update package download on a download thread that belongs to whoever starts it. The thread
// goes once the package is unpacked or the download has failed, or when its owner goes first; the
// owner only connects the signals it wants (before start).
namespace UpdateDownload {

// The downloader on a new thread owned by `owner`, not started yet. stallTimeoutMs 0 keeps the
// default; with an installed version, a package that is not newer is refused.
PsUpdateDownloader *create(QObject *owner, const QString &url, const QString &kind, int stallTimeoutMs = 0,
                           const QString &installedVersion = QString());
void start(PsUpdateDownloader *downloader);

} // namespace UpdateDownload

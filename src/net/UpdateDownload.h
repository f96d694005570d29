#pragma once

#include <QString>

class PsUpdateDownloader;

// An update package download on a thread of its own. Thread and downloader remove themselves
// once the package is unpacked or the download has failed, so whoever started it only connects
// the signals it wants (before start) and forgets it.
namespace UpdateDownload {

// The downloader on its new thread, not started yet. stallTimeoutMs 0 keeps the default; with an
// installed version, a package that is not newer is refused.
PsUpdateDownloader *create(const QString &url, const QString &kind, int stallTimeoutMs = 0,
                           const QString &installedVersion = QString());
void start(PsUpdateDownloader *downloader);

} // namespace UpdateDownload

#pragma once

#include <QObject>

#include "common/QueryCallback.h"

class DownloadThread;

// One pending download of "downloadFile": fetches the address into the folder on a thread of its
// own, answers the page's query with the local path or "downloadFaild", and then goes. Its thread
// stops with it, also when its owner goes first.
class wrapFileDownload : public QObject
{
    Q_OBJECT
public:
    // relativeFolder: the page's folder below the application directory; localPath: where the
    // file lands (the success answer).
    wrapFileDownload(const QString &url, const QString &relativeFolder, const QString &localPath,
                     const CallbackPtr &callback, QObject *parent);

    void start();

private slots:
    void on_downloadfileFinished();
    void on_downloadfileFaild();

private:
    QString m_url;
    QString m_relativeFolder;
    QString m_localPath;
    CallbackPtr m_callback;
    DownloadThread *m_download = nullptr;
};

#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include "common/QueryCallback.h"

class ConfStore;
class DownloadThread;
class HttpRequestWorker;
struct HttpRequestRecord;

// One synchronisation of the page's files with the copy the vendor API server keeps for the
// device: the files are packed, the server compares the package's MD5 and the revision last
// synchronised, and the client then does nothing, uploads its package, or downloads the server's
// and unpacks it over the local files. The revision the server hands out is kept in conf.xml
// ("synchronize"). The page's query is answered once, when the exchange ends; deleting the object
// drops its requests and stops its download.
class synchronizeConf : public QObject
{
    Q_OBJECT
public:
    synchronizeConf(ConfStore &conf, const QStringList &files, const QString &deviceId,
                    const QString &serialNumber, const CallbackPtr &callback, QObject *parent = nullptr);
    ~synchronizeConf() override;

    // Sends the package's MD5 and the revision to the server.
    void checkSynchronize(const QString &revision);

    // Where the package goes for the upload.
    static QString packagePath();

signals:
    // The download replaced these files (full paths); sent before the answer.
    void filesReplaced(const QStringList &paths);

public slots:
    void handle_doCheckSynchronize(HttpRequestWorker *worker);
    void handle_doUploadSynFiles(HttpRequestWorker *worker);
    void handle_doDownLoadSynFile(HttpRequestWorker *worker);
    void on_downloadSynfileFinished();
    void on_downloadSynfileFaild();

private slots:
    void onFilesReplaced(const QStringList &paths);

private:
    HttpRequestWorker *send(HttpRequestRecord &record, void (synchronizeConf::*handler)(HttpRequestWorker *));
    // The reply as an object with a "code"; false (answered) for a transport error or a reply
    // that is not such an object.
    bool readReply(HttpRequestWorker *worker, QJsonObject *reply, int *code);
    // What a code 0 reply hands out ("ret"); false (answered) for any other reply.
    bool readHandedOut(HttpRequestWorker *worker, QJsonObject *ret);
    void upload();
    void download(const QString &url);
    void stopDownload();
    void setRevision(const QString &revision);
    void succeed(const QString &text);
    void fail(const QString &text);

    QString deviceId;
    QString serialNumber;
    QStringList files;
    HttpRequestWorker *checkWorker = nullptr;
    HttpRequestWorker *uploadWorker = nullptr;
    HttpRequestWorker *downloadWorker = nullptr;
    DownloadThread *downloadThread = nullptr;
    CallbackPtr callback;
    ConfStore &m_conf;
    // The revision stored last: stored again when the download replaces conf.xml itself.
    QString m_storedRevision;
};

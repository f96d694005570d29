/*
 * Keeps page files in step with the server. checkSynchronize sends the package's MD5 with the
 * stored revision. Reply code 0 is answered at once; code 1 requests the file and fetches it on a
 * download thread; code 2 writes and uploads the package. Each revision the server hands out goes
 * into conf.xml's client synchronize attribute and the conf value. The callback gets one answer
 * through succeed or fail. Workers and the download thread are children and go with this object.
 */
#include "profiles/synchronizeConf.h"

#include "common/AppDirectory.h"
#include "common/AtomicFile.h"
#include "common/Log.h"
#include "common/SameFile.h"
#include "common/WorkingFolder.h"
#include "net/ApiServer.h"
#include "net/DownloadThread.h"
#include "net/HttpRequestWorker.h"
#include "net/PsynfileDownLoader.h"
#include "profiles/ConfStore.h"
#include "profiles/SyncPackage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>

namespace {

const char *const kSource = "synchronize";

// The reply codes the Sync check handles; any other code is an unknown reply.
enum Code { Current = 0, Download = 1, Upload = 2 };

QString text(const char *answer)
{
    return QString::fromLatin1(answer);
}

const char kUnknownReply[] = "unknow erro";

// What the server hands out: "revision", and "file" for a download.
QJsonObject handedOut(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("ret")).toObject();
}

QString revisionIn(const QJsonObject &ret)
{
    return ret.value(QStringLiteral("revision")).toString();
}

} // namespace

synchronizeConf::synchronizeConf(ConfStore &conf, const QStringList &files, const QString &deviceId,
                                 const QString &serialNumber, const CallbackPtr &callback, QObject *parent)
    : QObject(parent), deviceId(deviceId), serialNumber(serialNumber), files(files), callback(callback), m_conf(conf)
{
}

// The workers and the download thread are children: they go with the object, the thread after it
// has stopped.
synchronizeConf::~synchronizeConf() = default;

// The upload package is written here and is removed once the server accepts the upload.
QString synchronizeConf::packagePath()
{
    return AppDirectory::filePath(QStringLiteral("tupload/upload/synchronize.dat"));
}

void synchronizeConf::checkSynchronize(const QString &revision)
{
    QByteArray package;
    // A package that cannot be built fails the callback and sends nothing.
    if (!SyncPackage::build(files, &package)) {
        fail(text("calculate md5 falied!"));
        return;
    }
    HttpRequestRecord record(apiServer() + QStringLiteral("/api/system/Sync"));
    record.addVariable(QStringLiteral("deviceid"), deviceId);
    record.addVariable(QStringLiteral("sn"), serialNumber);
    // Only the package's MD5 goes with the check; its bytes are dropped here and rebuilt by
    // upload().
    record.addVariable(QStringLiteral("md5"),
                       QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex()));
    record.addVariable(QStringLiteral("revision"), revision);
    record.addVariable(QStringLiteral("noencrypt"), QString());
    checkWorker = send(record, &synchronizeConf::handle_doCheckSynchronize);
}

// Each request gets its own worker parented to this object, and its reply is routed to the given
// handler.
HttpRequestWorker *synchronizeConf::send(HttpRequestRecord &record, void (synchronizeConf::*handler)(HttpRequestWorker *))
{
    auto *worker = new HttpRequestWorker(this);
    connect(worker, &HttpRequestWorker::on_execution_finished, this, handler);
    worker->send(record);
    return worker;
}

// Network errors and replies without a code both fail the callback here, so handlers act only on a
// true return.
bool synchronizeConf::readReply(HttpRequestWorker *worker, QJsonObject *reply, int *code)
{
    if (worker->errorType != QNetworkReply::NoError) {
        VLOG(kSource, QStringLiteral("Error: %1 %2").arg(worker->errorText, QString::fromUtf8(worker->response)));
        fail(text("get api failed"));
        return false;
    }
    // A reply without a code cannot be acted on: it is an unknown reply, not one to wait for.
    const QJsonDocument document = QJsonDocument::fromJson(worker->response);
    *reply = document.object();
    if (!document.isObject() || !reply->contains(QStringLiteral("code"))) {
        VLOG(kSource, QStringLiteral("Error: the server's reply has no code: %1").arg(QString::fromUtf8(worker->response)));
        fail(text(kUnknownReply));
        return false;
    }
    *code = reply->value(QStringLiteral("code")).toInt(-1);
    return true;
}

void synchronizeConf::handle_doCheckSynchronize(HttpRequestWorker *worker)
{
    QJsonObject reply;
    int code = 0;
    if (!readReply(worker, &reply, &code))
        return;
    switch (code) {
    case Current:
        succeed(text("current version is new"));
        break;
    case Download: {
        HttpRequestRecord record(apiServer() + QStringLiteral("/api/system/sync/down"));
        record.addVariable(QStringLiteral("deviceid"), deviceId);
        record.addVariable(QStringLiteral("noencrypt"), QString());
        downloadWorker = send(record, &synchronizeConf::handle_doDownLoadSynFile);
        // When the check reply carries "ret", its revision is stored now, before the download
        // reply arrives.
        if (reply.contains(QStringLiteral("ret")))
            setRevision(revisionIn(handedOut(reply)));
        break;
    }
    case Upload:
        upload();
        break;
    default:
        fail(text(kUnknownReply));
    }
}

void synchronizeConf::upload()
{
    const QString package = packagePath();
    WorkingFolder::clearFiles(AppDirectory::filePath(QStringLiteral("tupload")), package);
    WorkingFolder::clearFiles(AppDirectory::filePath(QStringLiteral("tupload/upload")), package);
    QByteArray bytes;
    QString error;
    // The package is rebuilt from the files as they are now and written atomically; a build
    // failure leaves error empty, so only a write failure is logged.
    if (!SyncPackage::build(files, &bytes) || !writeFileAtomically(package, bytes, &error)) {
        if (!error.isEmpty())
            VLOG(kSource, QStringLiteral("Error: the package cannot be written: %1").arg(error));
        fail(text("package file failed"));
        return;
    }
    HttpRequestRecord record(apiServer() + QStringLiteral("/api/system/Sync/upload"), QStringLiteral("POST"));
    record.addVariable(QStringLiteral("deviceid"), deviceId);
    record.addVariable(QStringLiteral("noencrypt"), QString());
    // An empty upload name: the part carries the package file's own name.
    record.addFile(QStringLiteral("file"), package, QString(), QStringLiteral("binary/octet-stream"));
    uploadWorker = send(record, &synchronizeConf::handle_doUploadSynFiles);
}

bool synchronizeConf::readHandedOut(HttpRequestWorker *worker, QJsonObject *ret)
{
    QJsonObject reply;
    int code = 0;
    if (!readReply(worker, &reply, &code))
        return false;
    // Upload and download replies must carry code 0 and "ret"; any other code, even 1 or 2, counts
    // as an unknown reply.
    if (code != 0 || !reply.contains(QStringLiteral("ret"))) {
        fail(text(kUnknownReply));
        return false;
    }
    *ret = handedOut(reply);
    return true;
}

void synchronizeConf::handle_doUploadSynFiles(HttpRequestWorker *worker)
{
    QJsonObject ret;
    if (!readHandedOut(worker, &ret))
        return;
    setRevision(revisionIn(ret));
    // The server's new revision is stored before the local package file is deleted and success is
    // answered.
    QFile::remove(packagePath());
    succeed(text("upload synchrosize file success"));
}

void synchronizeConf::handle_doDownLoadSynFile(HttpRequestWorker *worker)
{
    QJsonObject ret;
    if (!readHandedOut(worker, &ret))
        return;
    // The download starts before the revision is stored; onFilesReplaced later writes
    // m_storedRevision back if the replaced files include conf.xml.
    download(ret.value(QStringLiteral("file")).toString());
    setRevision(revisionIn(ret));
}

void synchronizeConf::download(const QString &url)
{
    downloadThread = new DownloadThread(this);
    auto *downloader = new PsynfileDownLoader(downloadThread->workerThread(), url, QString());
    connect(downloader, &PsynfileDownLoader::filesReplaced, this, &synchronizeConf::onFilesReplaced);
    connect(downloader, &PsynfileDownLoader::unpressFinished, this, &synchronizeConf::on_downloadSynfileFinished);
    connect(downloader, &RangedDownloader::downLoadFailed, this, &synchronizeConf::on_downloadSynfileFaild);
    downloadThread->adopt(downloader);
    downloadThread->start();
}

void synchronizeConf::onFilesReplaced(const QStringList &paths)
{
    // The signal is passed on before the revision is rewritten; a null m_storedRevision means no
    // revision was stored yet, so conf.xml is left as downloaded.
    emit filesReplaced(paths);
    // conf.xml from the server carries the server's idea of the revision; the one just handed
    // out is the one to keep.
    if (isAmongFiles(m_conf.filePath(), paths) && !m_storedRevision.isNull())
        setRevision(m_storedRevision);
}

void synchronizeConf::on_downloadSynfileFinished()
{
    // The download thread is released before the callback is answered, on failure as on success.
    stopDownload();
    succeed(text("download synchronize file success"));
}

void synchronizeConf::on_downloadSynfileFaild()
{
    stopDownload();
    fail(text("on_downloadSynfileFaild"));
}

void synchronizeConf::stopDownload()
{
    // deleteLater deletes the thread object once control returns to the event loop; the pointer is
    // cleared so that a second call does nothing.
    if (downloadThread)
        downloadThread->deleteLater();
    downloadThread = nullptr;
}

void synchronizeConf::setRevision(const QString &revision)
{
    const QByteArray value = revision.toUtf8();
    // set_value on a missing attribute changes nothing, so a conf.xml without
    // root/client/@synchronize gets no revision written.
    const ConfStore::EditResult edited = m_conf.editConfText([&value](pugi::xml_document &document) {
        // Only an existing attribute changes.
        document.child("root").child("client").attribute("synchronize").set_value(value.constData());
    });
    // On any failed edit, the conf value and m_storedRevision keep their old values; only a save
    // failure is logged.
    if (!edited) {
        if (edited.status == ConfStore::EditResult::NotSaved)
            VLOG(kSource, QStringLiteral("Error: the revision %1 could not be stored: %2").arg(revision, edited.error));
        return;
    }
    m_conf.setConfValue(QStringLiteral("synchronize"), revision);
    m_storedRevision = revision;
}

void synchronizeConf::succeed(const QString &answer)
{
    replySuccess(callback, answer);
    // Reset after answering, so this object no longer holds the callback.
    callback.reset();
}

void synchronizeConf::fail(const QString &answer)
{
    replyFailure(callback, 0, answer);
    callback.reset();
}

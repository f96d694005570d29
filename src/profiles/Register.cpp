/*
 * Asks the API server for a device's product information, writes it into conf.xml, and fetches the
 * device's page package when its folder is missing. A getInfo reply whose productNO is a plain
 * folder name is written as a record. If the folder is absent and a clientDevice URL is given,
 * pageDownloadWanted asks the owner to call startPageDownload, which downloads and installs the
 * package. Every outcome goes through end().
 */
#include "profiles/Register.h"

#include "common/ContainedPath.h"
#include "common/Log.h"
#include "net/ApiServer.h"
#include "net/HtmlPackageInstaller.h"
#include "net/HttpRequestWorker.h"
#include "net/PsUpdateDownloader.h"
#include "net/UpdateDownload.h"
#include "profiles/ConfStore.h"
#include "profiles/ProductRecord.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char *const kSource = "register";
} // namespace

Register::Register(ConfStore &conf, const DeviceEntry &entry, QObject *parent)
    : QObject(parent), m_conf(conf), deviceEntry(entry)
{
}

Register::Register(ConfStore &conf, const QString &id, QObject *parent)
    : QObject(parent), m_conf(conf), deviceId(id)
{
}

QString Register::recordId() const
{
    // Each constructor sets only one of deviceEntry and deviceId, so an empty deviceId means the
    // library-device form and its DeviceID is used.
    return deviceId.isEmpty() ? deviceEntry.DeviceID : deviceId;
}

void Register::send()
{
    // Both forms send both fwversion and sid; whichever the constructor did not set comes from a
    // default-constructed member.
    HttpRequestRecord record(apiServer() + QStringLiteral("/api/system/product/getInfo"), QStringLiteral("GET"));
    record.addVariable(QStringLiteral("fwversion"), deviceEntry.Version);
    record.addVariable(QStringLiteral("version"), m_conf.getConfValue(QStringLiteral("version")));
    record.addVariable(QStringLiteral("sid"), deviceId);
    record.addVariable(QStringLiteral("noencrypt"), QStringLiteral("1"));
    // The worker is a child of this lookup and is deleted with it.
    lookupWorker = new HttpRequestWorker(this);
    connect(lookupWorker, &HttpRequestWorker::on_execution_finished, this, &Register::handle_dogetInfo);
    lookupWorker->send(record);
}

void Register::handle_dogetInfo(HttpRequestWorker *worker)
{
    if (worker->errorType != 0) {
        VLOG(kSource, QStringLiteral("Error: %1 %2").arg(worker->errorText, QString::fromUtf8(worker->response)));
        return end();
    }
    const QJsonDocument document = QJsonDocument::fromJson(worker->response);
    const QJsonObject reply = document.object();
    // Only a JSON object whose code reads as 0 and which carries "ret" is acted on; any other
    // reply ends the lookup without a log line.
    if (!document.isObject() || !reply.contains(QStringLiteral("code"))
        || reply.value(QStringLiteral("code")).toInt() != 0 || !reply.contains(QStringLiteral("ret")))
        return end();
    const QJsonObject ret = reply.value(QStringLiteral("ret")).toObject();
    m_pageName = ret.value(QStringLiteral("productNO")).toString();
    // The product number names a folder below view/device/: one plain name or nothing at all.
    if (!ContainedPath::isPlainName(m_pageName)) {
        VLOG(kSource, QStringLiteral("Application Error: product number '%1' is not a folder name, record ignored")
                          .arg(m_pageName));
        return end();
    }
    // The record is written before the page check, so a device whose folder already exists still
    // gets its product record updated.
    writeRecord(ret);
    m_pageUrl = ret.value(QStringLiteral("clientDevice")).toString();
    // An existing folder or an empty clientDevice URL leaves nothing to fetch; otherwise the owner
    // is told through pageDownloadWanted and must call startPageDownload.
    if (QDir(ProductRecord::pageFolder(m_pageName)).exists() || m_pageUrl.isEmpty())
        return end();
    emit pageDownloadWanted(this);
}

void Register::writeRecord(const QJsonObject &ret)
{
    ProductRecord::Info info;
    info.productType = ret.value(QStringLiteral("productType")).toString();
    info.productCategory = ret.value(QStringLiteral("productCategory")).toString();
    info.productName = ret.value(QStringLiteral("productName")).toString();
    info.productNO = m_pageName;
    const ConfStore::EditResult result = m_conf.editConfText(
        [&](pugi::xml_document &document) { ProductRecord::write(document, recordId(), info); });
    if (result.status == ConfStore::EditResult::NotParsed)
        VLOG(kSource, QStringLiteral("load conf.xml file failed!"));
}

void Register::startPageDownload()
{
    // Another lookup may have installed it meanwhile.
    if (QDir(ProductRecord::pageFolder(m_pageName)).exists())
        return end();
    // The downloader fetches the html package; unpressFinished or downLoadFailed decides how the
    // lookup ends.
    packageDownloader = UpdateDownload::create(this, m_pageUrl, QStringLiteral("html"));
    connect(packageDownloader, &PsUpdateDownloader::unpressFinished, this, &Register::on_htmlPackageDownLoadFinished);
    connect(packageDownloader, &RangedDownloader::downLoadFailed, this, &Register::on_htmlPackageDownLoadFailed);
    UpdateDownload::start(packageDownloader);
}

void Register::on_htmlPackageDownLoadFinished(QString)
{
    VLOG(kSource, QStringLiteral("on_htmlPackageDownLoadFinished"));
    // The download's thread and downloader remove themselves.
    packageDownloader = nullptr;
    m_installer = new HtmlPackageInstaller(this);
    // pageInstalled is emitted only after the installer finishes, and always before ended.
    connect(m_installer, &HtmlPackageInstaller::finished, this, [this] {
        emit pageInstalled();
        end();
    });
    m_installer->start();
}

void Register::on_htmlPackageDownLoadFailed()
{
    VLOG(kSource, QStringLiteral("on_htmlPackageDownLoadFailed"));
    // The pointer is cleared as on the finished path; end() then closes the lookup without
    // installing anything.
    packageDownloader = nullptr;
    end();
}

void Register::end()
{
    // Several paths reach end(); the flag keeps ended emitted at most once per lookup.
    if (m_ended)
        return;
    m_ended = true;
    emit ended(this);
}

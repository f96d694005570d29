#pragma once

#include "device/DeviceEntry.h"

#include <QObject>
#include <QString>

class ConfStore;
class HtmlPackageInstaller;
class HttpRequestWorker;
class PsUpdateDownloader;

// One product-information lookup: asks the vendor API server about a device, writes its product
// record into conf.xml and, when the device's page folder is missing, downloads and installs its
// page package. A device of the maker is asked about by its firmware version, another maker's
// device by its vendor and product ids.
class Register : public QObject
{
    Q_OBJECT
public:
    // The library-device check: a device of the maker.
    Register(ConfStore &conf, const DeviceEntry &entry, QObject *parent = nullptr);
    // The arrival check: another maker's device by its joined vendor and product ids.
    Register(ConfStore &conf, const QString &deviceId, QObject *parent = nullptr);

    // The id its record is kept under: the DeviceID, or the vendor and product ids.
    QString recordId() const;

    void send();
    // Downloads the page package the reply named (when its folder is still missing).
    void startPageDownload();

signals:
    // The reply named a page package whose folder is missing; startPageDownload() fetches it.
    void pageDownloadWanted(Register *lookup);
    // The page package is in place: the page should list the device again.
    void pageInstalled();
    // Nothing more will happen for this lookup.
    void ended(Register *lookup);

public slots:
    void handle_dogetInfo(HttpRequestWorker *worker);
    void on_htmlPackageDownLoadFinished(QString version);
    void on_htmlPackageDownLoadFailed();

private:
    void writeRecord(const QJsonObject &ret);
    void end();

    ConfStore &m_conf;
    HttpRequestWorker *lookupWorker = nullptr;
    DeviceEntry deviceEntry;
    QString deviceId;
    PsUpdateDownloader *packageDownloader = nullptr;
    HtmlPackageInstaller *m_installer = nullptr;
    QString m_pageUrl;
    QString m_pageName;
    bool m_ended = false;
};

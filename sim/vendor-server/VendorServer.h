#pragma once

#include "Faults.h"
#include "HttpMessage.h"
#include "RequestLog.h"
#include "ServerDescription.h"
#include "SyncCopy.h"

#include <QTcpServer>

#include <memory>

class HttpConnection;

// The local stand-in for the vendor API server: API routes from a JSON description, static files
// below "/files/" with byte ranges, and switchable faults.
class VendorServer : public QTcpServer
{
    Q_OBJECT
public:
    VendorServer(const ServerDescription &description, const Faults &commandLineFaults, RequestLog *log,
                 QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void handle(HttpConnection *connection, const HttpRequest &request);
    HttpResponse apiResponse(const QJsonValue &reply, const HttpRequest &request, const Faults &faults) const;
    // The file below `root` (never above it), with byte ranges.
    HttpResponse fileResponse(const QString &root, const QString &relative, const HttpRequest &request,
                              const Faults &faults) const;
    void saveUpload(const ServerDescription::Route &route, const HttpRequest &request) const;
    QByteArray baseUrl() const;

    ServerDescription m_description;
    std::unique_ptr<SyncCopy> m_syncCopy;
    Faults m_faults;
    RequestLog *m_log;
};

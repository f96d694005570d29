/*
 * Sends one HttpRequestRecord through the worker's own QNetworkAccessManager. send resets the
 * result fields, settles the variable layout, encodes the body with HttpEncoding and picks the
 * manager call by method. The manager's finished signal reaches on_manager_finished, which fills
 * errorType and errorText, or response, before emitting on_execution_finished.
 */
#include "net/HttpRequestWorker.h"

#include "net/HttpEncoding.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

HttpRequestWorker::HttpRequestWorker(QObject *parent)
    : QObject(parent)
    , manager(new QNetworkAccessManager(this))
{
    connect(manager, &QNetworkAccessManager::finished, this, &HttpRequestWorker::on_manager_finished);
}

HttpRequestWorker::~HttpRequestWorker()
{
    manager->deleteLater();
}

void HttpRequestWorker::send(HttpRequestRecord &record)
{
    // These are cleared so that a reused worker does not report the previous call's result.
    response.clear();
    errorType = QNetworkReply::NoError;
    errorText.clear();
    QByteArray body;

    // Files force multipart whatever layout was set. Otherwise an unset layout puts the variables
    // into the query for GET and HEAD, and into a form-encoded body for every other method.
    if (!record.files.isEmpty())
        record.layout = VariableLayout::Multipart;
    if (record.layout == VariableLayout::Unset) {
        const bool bodiless = record.method == QLatin1String("GET") || record.method == QLatin1String("HEAD");
        record.layout = bodiless ? VariableLayout::InQuery : VariableLayout::FormEncoded;
    }

    QString urlText = record.url;
    QByteArray boundary;
    if (record.layout == VariableLayout::Multipart) {
        boundary = HttpEncoding::makeBoundary();
        body = HttpEncoding::multipartBody(record.variables, record.files, boundary);
    } else if (!record.variables.isEmpty()) {
        body = HttpEncoding::formEncoded(record.variables);
        if (record.layout == VariableLayout::InQuery) {
            // Example: url ".../api" with variables a=1 and b="x y" becomes ".../api?a=1&b=x%20y".
            // The body is then cleared, so nothing is sent in it.
            urlText += QLatin1Char('?') + QString::fromLatin1(body);
            body.clear();
        }
    }

    QNetworkRequest request(QUrl(urlText, QUrl::TolerantMode));
    request.setRawHeader("User-Agent", "Agent name goes here");
    request.setTransferTimeout(stallTimeoutMs);
    if (record.layout == VariableLayout::FormEncoded)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    else if (record.layout == VariableLayout::Multipart)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=") + boundary);

    // Methods are compared case-sensitively. Any other name, such as PATCH, goes out as a custom
    // request that carries the body.
    const QString &method = record.method;
    if (method == QLatin1String("GET")) {
        manager->get(request);
    } else if (method == QLatin1String("POST")) {
        manager->post(request, body);
    } else if (method == QLatin1String("PUT")) {
        manager->put(request, body);
    } else if (method == QLatin1String("HEAD")) {
        manager->head(request);
    } else if (method == QLatin1String("DELETE")) {
        manager->deleteResource(request);
    } else {
        // The body device has to outlive the upload, so the reply owns it.
        auto *device = new QBuffer;
        device->setData(body);
        device->open(QIODevice::ReadOnly);
        QNetworkReply *reply = manager->sendCustomRequest(request, method.toLatin1(), device);
        device->setParent(reply);
    }
}

void HttpRequestWorker::on_manager_finished(QNetworkReply *reply)
{
    errorType = reply->error();
    if (errorType != QNetworkReply::NoError)
        errorText = reply->errorString();
    else
        response = reply->readAll();
    reply->deleteLater();
    emit on_execution_finished(this);
}

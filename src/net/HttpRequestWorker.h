#pragma once

#include "net/HttpRequestRecord.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

// One asynchronous call to the vendor API server. Emits on_execution_finished exactly once per
// send, also when the call fails or stalls; the handler then reads errorType, errorText, response.
class HttpRequestWorker : public QObject
{
    Q_OBJECT
public:
    // A request during which nothing moves for this long ends with a network error.
    static constexpr int DefaultStallTimeoutMs = 30000;

    explicit HttpRequestWorker(QObject *parent = nullptr);
    ~HttpRequestWorker() override;

    // Builds and sends the request; the record may go away as soon as this returns.
    void send(HttpRequestRecord &record);

    void setStallTimeout(int milliseconds) { stallTimeoutMs = milliseconds; }

    QByteArray response;
    int errorType = QNetworkReply::NoError;
    QString errorText;

signals:
    void on_execution_finished(HttpRequestWorker *worker);

private slots:
    void on_manager_finished(QNetworkReply *reply);

private:
    QNetworkAccessManager *manager = nullptr;
    int stallTimeoutMs = DefaultStallTimeoutMs;
};

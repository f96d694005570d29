#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the vendor server's answer to the update check asks of the client: offer the update in
// the dialog ("code" 0 with a "ret" whose "type" is "0" and whose "deployment" is not empty), say
// that the installed versions are the newest (a manual check answered with "code" 1), or nothing.
struct UpdateReply {
    enum class Action { Nothing, Offer, Newest };

    // The worker's result: its error type (0: none), error text and response body.
    static UpdateReply read(int errorType, const QString &errorText, const QByteArray &response, bool manual);

    Action action = Action::Nothing;
    bool foundNewVersion = false; // "code" 0 with a "ret", whatever else it holds
    QStringList deployment;       // split at every ",", empty items kept
    QJsonObject ret;
    QString logText; // the response, or "Error: <error text> <response>"
};

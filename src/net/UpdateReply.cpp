/*
 * Turns the worker's result into an UpdateReply by stepping down the JSON answer; each early
 * return leaves action at Nothing.
 */
#include "net/UpdateReply.h"

#include <QJsonDocument>

UpdateReply UpdateReply::read(int errorType, const QString &errorText, const QByteArray &response, bool manual)
{
    UpdateReply reply;
    const QString responseText = QString::fromUtf8(response);
    reply.logText = responseText;
    if (errorType != 0) {
        reply.logText = QStringLiteral("Error: %1 %2").arg(errorText, responseText);
        return reply;
    }
    const QJsonDocument document = QJsonDocument::fromJson(response);
    const QJsonObject object = document.object();
    if (!document.isObject() || !object.contains(QStringLiteral("code")))
        return reply;
    const int code = object.value(QStringLiteral("code")).toInt();
    // An automatic check answered with code 1 does not match here and returns Nothing at the next
    // test.
    if (code == 1 && manual) {
        reply.action = Action::Newest;
        return reply;
    }
    if (code != 0 || !object.contains(QStringLiteral("ret")))
        return reply;
    reply.foundNewVersion = true;
    const QJsonObject ret = object.value(QStringLiteral("ret")).toObject();
    const QString deployment = ret.value(QStringLiteral("deployment")).toString();
    // type must be the string "0": a JSON number 0 converts to an empty string and gives no offer.
    if (deployment.isEmpty() || ret.value(QStringLiteral("type")).toString() != QLatin1String("0"))
        return reply;
    reply.action = Action::Offer;
    reply.deployment = deployment.split(QLatin1Char(','));
    reply.ret = ret;
    return reply;
}

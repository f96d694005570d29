/*
 * Parses one page request as a JSON object; the kind stays Dropped unless parsing succeeds and
 * "funcname" is present.
 */
#include "window/JsRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

JsRequest JsRequest::parse(const QString &request)
{
    JsRequest result;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return result;
    // The arguments keep every member, "funcname" included.
    result.args = document.object().toVariantMap();
    if (!result.args.contains(QStringLiteral("funcname")))
        return result;
    result.funcname = Args::text(result.args, "funcname");
    result.kind = Command;
    return result;
}

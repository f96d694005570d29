#include "window/JsRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
const QLatin1String kMaximise("{\"funcname\":\"maxsizeWindow\"}");
const QLatin1String kRestore("{\"funcname\":\"restoreWindow\"}");
} // namespace

JsRequest JsRequest::parse(const QString &request)
{
    JsRequest result;
    if (request == kMaximise) {
        result.kind = Maximise;
        return result;
    }
    if (request == kRestore) {
        result.kind = Restore;
        return result;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return result;
    result.args = document.object().toVariantMap();
    if (!result.args.contains(QStringLiteral("funcname")))
        return result;
    result.funcname = Args::text(result.args, "funcname");
    result.kind = Command;
    return result;
}

/*
 * Returns the first "/"-segment that is followed directly by "?" or the end.
 */
#include "common/UrlFileName.h"

#include <QRegularExpression>

QString fileNameFromUrl(const QString &url)
{
    static const QRegularExpression lastSegment(QStringLiteral("/([^/\\?]+)(\\?|$)"));
    return lastSegment.match(url).captured(1);
}

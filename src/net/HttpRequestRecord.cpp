/*
 * Builds the request description that the worker sends. An empty method becomes GET, and
 * addVariable's QMap insert keeps one value per key, the last one given.
 */
#include "net/HttpRequestRecord.h"

HttpRequestRecord::HttpRequestRecord(const QString &url, const QString &method)
    : url(url)
    , method(method.isEmpty() ? QStringLiteral("GET") : method)
{
}

void HttpRequestRecord::addVariable(const QString &key, const QString &value)
{
    variables.insert(key, value);
}

void HttpRequestRecord::addFile(const QString &fieldName, const QString &localPath, const QString &uploadName,
                                const QString &mimeType)
{
    files.append(HttpRequestFile{fieldName, localPath, uploadName, mimeType});
}

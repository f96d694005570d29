#pragma once

#include "net/HttpRequestRecord.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// The byte forms a request's variables and files take on the wire.
namespace HttpEncoding {

// key=value pairs in key order joined by "&", keys and values percent-encoded (RFC 3986:
// only letters, digits, "-", ".", "_" and "~" stay as they are).
QByteArray formEncoded(const QMap<QString, QString> &variables);

// The attribute text of a Content-Disposition line: name="plain", followed by the RFC 5987
// form name*=utf-8''... when the value has bytes the plain form cannot carry.
QString encodeHeaderAttribute(const QString &name, const QString &value);

// "__" + 23 hyphens + the time in seconds + a pseudo-random number.
QByteArray makeBoundary();

// The multipart/form-data body: one text part per variable, one part per usable file (files that
// cannot be read are left out), then the closing delimiter without a line end. Fills in the
// upload name of files that have none.
QByteArray multipartBody(const QMap<QString, QString> &variables, QList<HttpRequestFile> &files,
                         const QByteArray &boundary);

} // namespace HttpEncoding

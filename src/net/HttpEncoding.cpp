/*
 * Turns a request's variables and files into wire bytes. formEncoded joins percent-encoded pairs,
 * and multipartBody writes one part per variable and per readable file between boundary
 * delimiters. encodeHeaderAttribute builds the name and filename attributes of each part's
 * Content-Disposition line. makeBoundary supplies the delimiter text, which the caller must also
 * put into the Content-Type header.
 */
#include "net/HttpEncoding.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// These are the bytes the quoted plain form leaves out: backslash, slash, control bytes and every
// byte outside printable ASCII, which includes each byte of a multi-byte UTF-8 character. Any one
// of them makes encodeHeaderAttribute add the extended form.
bool plainFormDrops(unsigned char byte)
{
    return byte == '\\' || byte == '/' || byte < 0x20 || byte > 0x7E;
}

// Only ASCII letters and digits pass through; every other byte becomes "%" and two upper-case hex
// digits. For example, a space becomes "%20", a tab (byte 9) becomes "%09" through the
// right-justify, and the UTF-8 bytes of "é" become "%C3%A9".
QByteArray extendedForm(const QByteArray &utf8)
{
    QByteArray ext;
    for (const char c : utf8) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
            ext.append(c);
        else
            ext.append('%').append(QByteArray::number(byte, 16).rightJustified(2, '0').toUpper());
    }
    return ext;
}

// Reads the whole file when it is a readable regular file; false means "leave it out".
bool readUploadFile(const HttpRequestFile &file, QByteArray *content)
{
    // A file without a path or field name is treated like an unreadable one, so multipartBody
    // writes no part for it.
    if (file.localPath.isEmpty() || file.fieldName.isEmpty())
        return false;
    const QFileInfo info(file.localPath);
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return false;
    QFile in(file.localPath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    *content = in.readAll();
    return true;
}

} // namespace

namespace HttpEncoding {

QByteArray formEncoded(const QMap<QString, QString> &variables)
{
    QByteArray body;
    // QMap iterates in key order, so the same variables always give the same body. The "&" goes
    // only between pairs, and an empty map gives an empty body.
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        if (!body.isEmpty())
            body.append('&');
        body.append(QUrl::toPercentEncoding(it.key())).append('=').append(QUrl::toPercentEncoding(it.value()));
    }
    return body;
}

QString encodeHeaderAttribute(const QString &name, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    QByteArray plain;
    bool needsExtended = false;
    // Example: the value a/b"c gives the plain text ab\"c and sets needsExtended because of the
    // slash. The result is name="ab\"c"; name*=utf-8''a%2Fb%22c.
    for (const char c : utf8) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (plainFormDrops(byte))
            needsExtended = true;
        else if (byte == '"')
            plain.append("\\\"");
        else
            plain.append(c);
    }
    // A value whose bytes were all dropped would otherwise leave only an empty quoted form, so the
    // extended form is added to carry it.
    if (plain.isEmpty())
        needsExtended = true;
    const QString plainText = QString::fromUtf8(plain);
    if (!needsExtended)
        return QStringLiteral("%1=\"%2\"").arg(name, plainText);
    return QStringLiteral("%1=\"%2\"; %1*=utf-8''%3").arg(name, plainText, QString::fromLatin1(extendedForm(utf8)));
}

QByteArray makeBoundary()
{
    return QByteArrayLiteral("__-----------------------")
           + QByteArray::number(QDateTime::currentSecsSinceEpoch())
           + QByteArray::number(QRandomGenerator::global()->bounded(RAND_MAX));
}

QByteArray multipartBody(const QMap<QString, QString> &variables, QList<HttpRequestFile> &files,
                         const QByteArray &boundary)
{
    // Each part opens with "--", the boundary and CRLF. The closing line at the end adds "--"
    // after the boundary and no line end.
    const QByteArray delimiter = QByteArrayLiteral("--") + boundary + kLineEnd;
    QByteArray body;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        body.append(delimiter);
        body.append("Content-Disposition: form-data; ")
            .append(encodeHeaderAttribute(QStringLiteral("name"), it.key()).toUtf8())
            .append(kLineEnd);
        body.append("Content-Type: text/plain").append(kLineEnd).append(kLineEnd);
        body.append(it.value().toUtf8()).append(kLineEnd);
    }
    for (HttpRequestFile &file : files) {
        QByteArray content;
        // Files that cannot be read are skipped without any report. The list is taken by
        // reference, so the upload names filled in below stay in the caller's record.
        if (!readUploadFile(file, &content))
            continue;
        // The announced name falls back from uploadName to the file name of localPath, and then to
        // "file".
        if (file.uploadName.isEmpty())
            file.uploadName = QFileInfo(file.localPath).fileName();
        if (file.uploadName.isEmpty())
            file.uploadName = QStringLiteral("file");
        body.append(delimiter);
        body.append(QStringLiteral("Content-Disposition: form-data; %1; %2")
                        .arg(encodeHeaderAttribute(QStringLiteral("name"), file.fieldName),
                             encodeHeaderAttribute(QStringLiteral("filename"), file.uploadName))
                        .toUtf8())
            .append(kLineEnd);
        if (!file.mimeType.isEmpty())
            body.append("Content-Type: ").append(file.mimeType.toUtf8()).append(kLineEnd);
        body.append("Content-Transfer-Encoding: binary").append(kLineEnd).append(kLineEnd);
        // The content goes in raw. The CRLF after it separates it from the next delimiter.
        body.append(content).append(kLineEnd);
    }
    body.append("--").append(boundary).append("--");
    return body;
}

} // namespace HttpEncoding

// libFuzzer target for what the HTTP worker puts on the wire: the query / form encoding of a
// request's variables, the Content-Disposition attributes and the multipart body. Input: variables
// separated by 0x1E, each a key and a value separated by 0x1F.
// Rules: the form encoding decodes back to the variables; a header attribute never holds a line
// end or NUL (no header of a server's choosing can be smuggled in), its plain form is one quoted
// string and its extended form decodes back to the value; the multipart body holds one part per
// variable, each naming its key and carrying its value unchanged.
#include "FuzzSupport.h"

#include "net/HttpEncoding.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

const char kTarget[] = "http_encoding_fuzzer";
const QByteArray kBoundary = "__-----------------------fuzz0123456789";

QMap<QString, QString> variables(const QByteArray &input)
{
    QMap<QString, QString> result;
    for (const QByteArray &record : input.split('\x1e')) {
        const int separator = record.indexOf('\x1f');
        if (separator >= 0)
            result.insert(QString::fromUtf8(record.left(separator)), QString::fromUtf8(record.mid(separator + 1)));
    }
    return result;
}

void checkFormEncoding(const QMap<QString, QString> &vars, const QByteArray &input)
{
    const QByteArray body = HttpEncoding::formEncoded(vars);
    QMap<QString, QString> decoded;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty() && vars.isEmpty())
            continue;
        const int equals = pair.indexOf('=');
        if (equals < 0)
            FuzzSupport::fail(kTarget, QStringLiteral("form pair without '='"), input);
        decoded.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals))),
                       QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1))));
    }
    if (decoded != vars)
        FuzzSupport::fail(kTarget, QStringLiteral("form encoding does not decode back"), input);
}

// name="plain" or name="plain"; name*=utf-8''extended
void checkHeaderAttribute(const QString &value, const QByteArray &input)
{
    const QString attribute = HttpEncoding::encodeHeaderAttribute(QStringLiteral("name"), value);
    if (attribute.contains(QLatin1Char('\r')) || attribute.contains(QLatin1Char('\n')) || attribute.contains(QChar(0)))
        FuzzSupport::fail(kTarget, QStringLiteral("header attribute holds a line end: %1").arg(attribute), input);
    if (!attribute.startsWith(QLatin1String("name=\"")))
        FuzzSupport::fail(kTarget, QStringLiteral("header attribute does not start with name=\""), input);
    int i = 6;
    for (; i < attribute.size() && attribute.at(i) != QLatin1Char('"'); ++i) {
        if (attribute.at(i) == QLatin1Char('\\'))
            ++i;
    }
    if (i >= attribute.size())
        FuzzSupport::fail(kTarget, QStringLiteral("quoted string does not end: %1").arg(attribute), input);
    const QString rest = attribute.mid(i + 1);
    if (rest.isEmpty())
        return;
    const QString prefix = QStringLiteral("; name*=utf-8''");
    if (!rest.startsWith(prefix))
        FuzzSupport::fail(kTarget, QStringLiteral("unexpected text after the quoted string: %1").arg(rest), input);
    const QByteArray extended = rest.mid(prefix.size()).toLatin1();
    for (const char c : extended) {
        if (!(QChar::isLetterOrNumber(uint(uchar(c))) && uchar(c) < 0x80) && c != '%')
            FuzzSupport::fail(kTarget, QStringLiteral("extended form holds '%1'").arg(QLatin1Char(c)), input);
    }
    if (QByteArray::fromPercentEncoding(extended) != value.toUtf8())
        FuzzSupport::fail(kTarget, QStringLiteral("extended form does not decode back"), input);
}

void checkMultipart(const QMap<QString, QString> &vars, const QByteArray &input)
{
    // A boundary inside the data is what the random boundary guards against. The key is looked
    // at as written: its plain form drops bytes, which can join a boundary out of its pieces.
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) {
        const QByteArray writtenKey = HttpEncoding::encodeHeaderAttribute(QStringLiteral("name"), it.key()).toUtf8();
        if (writtenKey.contains(kBoundary) || it.value().toUtf8().contains(kBoundary))
            return;
    }
    QList<HttpRequestFile> noFiles;
    const QByteArray body = HttpEncoding::multipartBody(vars, noFiles, kBoundary);
    const QByteArray closing = "--" + kBoundary + "--";
    if (!body.endsWith(closing))
        FuzzSupport::fail(kTarget, QStringLiteral("multipart body does not end with its closing delimiter"), input);
    const QByteArray delimiter = "--" + kBoundary + "\r\n";
    int at = 0;
    auto it = vars.cbegin();
    while (body.mid(at, delimiter.size()) == delimiter) {
        const int next = body.indexOf("--" + kBoundary, at + delimiter.size());
        const QByteArray part = body.mid(at + delimiter.size(), next - at - delimiter.size());
        if (it == vars.cend())
            FuzzSupport::fail(kTarget, QStringLiteral("more parts than variables"), input);
        const QByteArray expected = "Content-Disposition: form-data; "
            + HttpEncoding::encodeHeaderAttribute(QStringLiteral("name"), it.key()).toUtf8()
            + "\r\nContent-Type: text/plain\r\n\r\n" + it.value().toUtf8() + "\r\n";
        if (part != expected)
            FuzzSupport::fail(kTarget, QStringLiteral("part of '%1' is not its variable").arg(it.key()), input);
        ++it;
        at = next;
    }
    if (it != vars.cend() || at != body.size() - closing.size())
        FuzzSupport::fail(kTarget, QStringLiteral("fewer parts than variables"), input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    const QMap<QString, QString> vars = variables(input);
    checkFormEncoding(vars, input);
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) {
        checkHeaderAttribute(it.key(), input);
        checkHeaderAttribute(it.value(), input);
    }
    checkMultipart(vars, input);
    return 0;
}

/*
 * Checks the HttpEncoding helpers against exact expected bytes: form encoding of a variable map,
 * quoting of Content-Disposition attributes, the boundary format and the assembled multipart body.
 * Each data-driven slot pairs a _data table with a slot that fetches one row and compares a single
 * call's result, so every row passes or fails on its own. The multipart tests write real files
 * into a QTemporaryDir because the encoder reads both the contents and the file names from disk.
 */
#include "tst_HttpEncoding.h"

#include "net/HttpEncoding.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Variables = QMap<QString, QString>;

void HttpEncodingTest::formEncoded_data()
{
    // Variables is a QMap, so a row may list its keys in any order and the encoder still sees them
    // sorted by key; every expected string relies on that order.
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("keys sorted, space encoded")
        << Variables{{"version", "1.2"}, {"deviceid", "A B"}} << QByteArray("deviceid=A%20B&version=1.2");
    // QMap orders keys by code unit, and 'Z' (0x5A) is below 'a' (0x61), so "Z=1" comes first.
    QTest::newRow("upper case sorts first") << Variables{{"a", "2"}, {"Z", "1"}} << QByteArray("Z=1&a=2");
    // Each reserved character, including '+' and '/', is percent-encoded, so a value cannot be
    // split into extra pairs when the receiver parses it.
    QTest::newRow("reserved characters") << Variables{{"k", "a&b=c/d?e+f"}}
                                         << QByteArray("k=a%26b%3Dc%2Fd%3Fe%2Bf");
    QTest::newRow("unreserved kept") << Variables{{"k", "Az09-._~"}} << QByteArray("k=Az09-._~");
    // Keys and values are both turned into UTF-8 bytes before encoding: ü becomes two escaped
    // bytes and € becomes three.
    QTest::newRow("UTF-8 bytes") << Variables{{QString::fromUtf8("schlüssel"), QString::fromUtf8("€")}}
                                 << QByteArray("schl%C3%BCssel=%E2%82%AC");
    QTest::newRow("empty value") << Variables{{"noencrypt", ""}, {"deviceid", ""}}
                                 << QByteArray("deviceid=&noencrypt=");
    // An empty map gives an empty QByteArray, not a lone '=' or '&'.
    QTest::newRow("no variables") << Variables{} << QByteArray();
}

void HttpEncodingTest::formEncoded()
{
    QFETCH(Variables, variables);
    QFETCH(QByteArray, expected);
    QCOMPARE(HttpEncoding::formEncoded(variables), expected);
}

void HttpEncodingTest::encodeHeaderAttribute_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // A value made only of printable ASCII keeps the quoted form alone, with no filename* part.
    QTest::newRow("plain") << "name" << "file" << "name=\"file\"";
    QTest::newRow("quote escaped") << "filename" << "a\"b" << "filename=\"a\\\"b\"";
    // Slash, backslash, control bytes, non-ASCII and DEL are dropped from the quoted fallback and
    // kept, percent-encoded, in the UTF-8 filename* form that follows it.
    QTest::newRow("slash") << "filename" << "a/b" << "filename=\"ab\"; filename*=utf-8''a%2Fb";
    QTest::newRow("backslash") << "filename" << "a\\b" << "filename=\"ab\"; filename*=utf-8''a%5Cb";
    QTest::newRow("control byte") << "filename" << "a\tb" << "filename=\"ab\"; filename*=utf-8''a%09b";
    // In the extended form the dot is also percent-encoded (%2E), while in a plain value such as
    // "my file.dat" it stays as it is.
    QTest::newRow("non-ASCII") << "filename" << QString::fromUtf8("ü.txt")
                               << "filename=\".txt\"; filename*=utf-8''%C3%BC%2Etxt";
    QTest::newRow("DEL") << "filename" << QString(QChar(0x7F)) << "filename=\"\"; filename*=utf-8''%7F";
    // An empty value takes the extended form, ending in an empty filename* after the charset
    // prefix.
    QTest::newRow("empty") << "filename" << "" << "filename=\"\"; filename*=utf-8''";
    QTest::newRow("space and dot stay plain") << "filename" << "my file.dat" << "filename=\"my file.dat\"";
}

void HttpEncodingTest::encodeHeaderAttribute()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(HttpEncoding::encodeHeaderAttribute(name, value), expected);
}

void HttpEncodingTest::boundaryShape()
{
    // The boundary is two underscores, exactly 23 dashes, then one or more digits with nothing
    // after them.
    static const QRegularExpression shape(QStringLiteral("^__-{23}\\d+$"));
    QVERIFY(shape.match(QString::fromLatin1(HttpEncoding::makeBoundary())).hasMatch());
}

void HttpEncodingTest::multipartBody()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("synchronize.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("ab\0c", 4));
    file.close();

    // The second entry names a file that was never written; the body must skip it rather than
    // fail.
    QList<HttpRequestFile> files{{QStringLiteral("file"), path, QString(), QStringLiteral("binary/octet-stream")},
                                 {QStringLiteral("other"), dir.filePath(QStringLiteral("missing")), QString(), QString()}};
    const QByteArray body = HttpEncoding::multipartBody(
        Variables{{QStringLiteral("noencrypt"), QString()}, {QStringLiteral("deviceid"), QStringLiteral("D1")}}, files,
        "BOUND");
    // Parts follow the map order, deviceid before noencrypt, and files come after all variables;
    // an empty value still gets its blank line, and the closing delimiter has no CRLF after it.
    const QByteArray expected = QByteArray("--BOUND\r\n"
                                           "Content-Disposition: form-data; name=\"deviceid\"\r\n"
                                           "Content-Type: text/plain\r\n"
                                           "\r\n"
                                           "D1\r\n"
                                           "--BOUND\r\n"
                                           "Content-Disposition: form-data; name=\"noencrypt\"\r\n"
                                           "Content-Type: text/plain\r\n"
                                           "\r\n"
                                           "\r\n"
                                           "--BOUND\r\n"
                                           "Content-Disposition: form-data; name=\"file\"; filename=\"synchronize.dat\"\r\n"
                                           "Content-Type: binary/octet-stream\r\n"
                                           "Content-Transfer-Encoding: binary\r\n"
                                           "\r\n")
                                + QByteArray("ab\0c", 4) + QByteArray("\r\n--BOUND--");
    QCOMPARE(body, expected);
    // multipartBody takes the list by reference and sets uploadName from the file name on disk,
    // but only for the files it includes.
    QCOMPARE(files.at(0).uploadName, QStringLiteral("synchronize.dat"));
    QCOMPARE(files.at(1).uploadName, QString()); // left out, untouched
}

void HttpEncodingTest::multipartWithoutUsableFiles()
{
    QTemporaryDir dir;
    // A missing path, a directory and an entry with no field name are each dropped, leaving only
    // the variable part.
    QList<HttpRequestFile> files{{QStringLiteral("file"), dir.filePath(QStringLiteral("missing")), QString(), QString()},
                                 {QStringLiteral("file"), dir.path(), QString(), QString()},
                                 {QString(), dir.path(), QString(), QString()}};
    const QByteArray body = HttpEncoding::multipartBody(Variables{{QStringLiteral("deviceid"), QStringLiteral("D1")}},
                                                        files, "B");
    QCOMPARE(body, QByteArray("--B\r\nContent-Disposition: form-data; name=\"deviceid\"\r\n"
                              "Content-Type: text/plain\r\n\r\nD1\r\n--B--"));
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Reads and checks one package file without writing anything: the container, its digest, the
// LZMA payload and the list of files in it. Every failure leaves the log line that describes it
// in errorLine(). Peak memory is the package plus its payload; the package bytes are released as
// soon as the payload is decoded.
class PackageReader
{
public:
    struct Entry {
        QString name;
        int offset = 0; // of the data within the payload
        int size = 0;
    };

    // Reads the whole file and checks that it can hold a stream.
    bool load(const QString &path);
    // Checks the digest, decodes the payload and lists its files. Update packages start with a
    // version string, sync packages do not.
    bool verify(bool hasVersion);

    QString errorLine() const { return m_error; }
    QString version() const { return m_version; }
    const QVector<Entry> &entries() const { return m_entries; }
    // A view into the payload; valid while the reader lives.
    QByteArray data(const Entry &entry) const;
    qint64 payloadSize() const { return m_payload.size(); }

private:
    bool fail(const QString &line);
    bool checkDigest();
    bool decodePayload();
    bool readEntries(bool hasVersion);

    QByteArray m_package;
    QByteArray m_payload;
    QString m_version;
    QVector<Entry> m_entries;
    QString m_error;
};

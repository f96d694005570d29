#pragma once

#include "package/PackageKeys.h"
#include "package/UnpackBudget.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

// Reads and checks one package file without writing anything: the container, its digest, the
// LZMA payload and the list of files in it. Every failure leaves the log line that describes it
// in errorLine(). Peak memory is the package plus its payload; the package bytes are released as
// soon as the payload is decoded. Both count against the UnpackBudget shared by every reader.
class PackageReader
{
public:
    struct Entry {
        QString name;
        int offset = 0; // of the data within the payload
        int size = 0;
    };

    // Called for each file as soon as it is decoded and checked, while decoding goes on.
    using EntryHandler = std::function<void(const Entry &entry)>;
    // Told the version as soon as it is decoded, before any file is handed out: an empty answer
    // lets the package go on, any other is the log line that rejects it.
    using VersionGate = std::function<QString(const QString &version)>;

    // Reads the whole file and checks that it can hold a stream and is no larger than its header
    // allows.
    bool load(const QString &path);
    // Checks the signature before anything is decoded; false (the package refused) unless the
    // keys accept it or no key is configured.
    bool authenticate(const PackageKeys &keys);
    PackageKeys::Verdict verdict() const { return m_verdict; }
    // Checks the digest, decodes the payload and lists its files. Update packages start with a
    // version string, sync packages do not. A handler sees the files that check out before the
    // whole package has; a false result still rejects the package as a whole.
    bool verify(bool hasVersion, const EntryHandler &onEntry = {}, const VersionGate &versionGate = {});
    // Whether the version gate rejected the package.
    bool versionRefused() const { return m_versionRefused; }

    QString errorLine() const { return m_error; }
    QString version() const { return m_version; }
    const QVector<Entry> &entries() const { return m_entries; }
    // A view into the payload; valid while the reader lives.
    QByteArray data(const Entry &entry) const;
    qint64 payloadSize() const { return m_payload.size(); }

private:
    bool fail(const QString &line);
    static QString budgetLine();
    bool decodePayload(bool hasVersion, const EntryHandler &onEntry);
    // Lists the files that lie wholly within the first `decoded` bytes of the payload. Until the
    // end (`final`), running out of bytes only means "wait for more".
    void readEntries(bool hasVersion, qint64 decoded, bool final, const EntryHandler &onEntry);

    UnpackBudget m_budget;
    QByteArray m_package;
    QByteArray m_payload;
    // Shares the payload's buffer once files are handed out while decoding: a stream that breaks
    // later frees the payload, and the views already handed out must stay readable.
    QByteArray m_handedOutPayload;
    PackageKeys::Verdict m_verdict = PackageKeys::Verdict::Unverified;
    VersionGate m_versionGate;
    bool m_versionRefused = false;
    QString m_version;
    QVector<Entry> m_entries;
    QString m_error;
    // Where listing stopped: the stream position, whether the header was read, the file count.
    qint64 m_parsed = 0;
    bool m_headerRead = false;
    quint32 m_count = 0;
    QString m_entriesError;
};

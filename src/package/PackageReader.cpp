/*
 * Loads an update or sync package into memory, checks its signature, then decodes its LZMA payload
 * and indexes the files in it without copying them. load() judges the header's declared sizes
 * before reading the rest and takes the file's size from m_budget; authenticate() needs the whole
 * container, so it runs before verify(), which releases it. verify() hashes the container on a
 * second thread while decodePayload() fills m_payload, and readEntries() parses entries from the
 * decoded prefix as it grows, handing each to the caller. Every failure stores its log line
 * through fail().
 */
#include "package/PackageReader.h"

#include "package/LzmaCodec.h"
#include "package/PackageFormat.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <limits>
#include <thread>

namespace {

// Names are paths below the folder a package is unpacked into: relative, "/"-separated, and never
// climbing out of that folder.
bool isSafeEntryName(const QString &name)
{
    // Refuses empty names, paths starting with either slash, names whose second character is a
    // colon (drive letters such as "C:x") and names holding a NUL.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    // Split on both separators, so "a\\..\\b" is caught as well as "a/../b"; only a part that is
    // exactly ".." is refused.
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

// A QByteArray as QDataStream writes it, without copying its bytes: the length (0xFFFFFFFF for a
// null array), then the bytes, which are skipped.
bool skipByteArray(QDataStream &in, qint64 *offset, quint32 *length)
{
    quint32 declared = 0;
    in >> declared;
    if (in.status() != QDataStream::Ok)
        return false;
    *length = declared == 0xFFFFFFFFu ? 0 : declared;
    *offset = in.device()->pos();
    // A length past what an int holds cannot be in the payload (and QIODevice warns about it).
    const bool fits = *length <= quint32(std::numeric_limits<int>::max());
    // Marked ReadPastEnd when the bytes are not there, so readEntries can tell a not-yet-decoded
    // array from a broken one.
    if (*length > 0 && (!fits || in.skipRawData(static_cast<int>(*length)) != static_cast<int>(*length))) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return true;
}

} // namespace

bool PackageReader::fail(const QString &line)
{
    m_error = line;
    return false;
}

bool PackageReader::load(const QString &path)
{
    m_error.clear();
    m_package.clear();
    m_budget.release();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Update Erro: cant read updates file!"));
    const qint64 size = file.size();
    // A file no larger than the header has no stream byte at all.
    if (size - PackageFormat::HeaderSize <= 0)
        return fail(QStringLiteral("Update Error: bad compressed size: %1").arg(size));
    // Judged from the header before the rest is read: junk never gets into memory whole.
    const QByteArray header = file.peek(PackageFormat::HeaderSize);
    const quint32 declared = qFromLittleEndian<quint32>(header.constData() + PackageFormat::PayloadSizeOffset);
    // Example: a file of 1,000 bytes has 843 stream bytes, so a declared payload above 843 × 8192
    // = 6,905,856 bytes is refused.
    if (declared > PackageFormat::MaxPayloadSize || declared > (size - PackageFormat::HeaderSize) * PackageFormat::MaxExpansion)
        return fail(QStringLiteral("Update Error: bad uncompressed size: %1").arg(declared));
    // Example: a declared payload of 1,048,576 bytes allows at most 157 + 1,048,576 + 32,768 +
    // 1,048,576 = 2,130,077 bytes.
    const qint64 largest = PackageFormat::maxContainerSizeFor(header);
    if (size > largest)
        return fail(QStringLiteral("Update Error: package of %1 bytes is larger than its header allows (%2 bytes)")
                        .arg(size)
                        .arg(largest));
    // The file's size is taken from the budget before readAll allocates it; verify gives it back.
    if (!m_budget.take(size))
        return fail(budgetLine());
    m_package = file.readAll();
    if (m_package.size() != size)
        return fail(QStringLiteral("Update Erro: cant read updates file!"));
    return true;
}

QString PackageReader::budgetLine()
{
    return QStringLiteral("Update Error: packages unpacked at the same time would hold more than %1 bytes, refused")
        .arg(UnpackBudget::total());
}

bool PackageReader::authenticate(const PackageKeys &keys)
{
    // Judged on the whole container, so this must follow load and come before verify, which
    // releases the container.
    m_verdict = keys.check(m_package);
    if (m_verdict == PackageKeys::Verdict::Accepted || m_verdict == PackageKeys::Verdict::Unverified)
        return true;
    return fail(keys.lineFor(m_verdict));
}

bool PackageReader::verify(bool hasVersion, const EntryHandler &onEntry, const VersionGate &versionGate)
{
    // All parse state is reset, so every call starts again from the payload's first byte.
    m_versionGate = versionGate;
    m_versionRefused = false;
    m_entries.clear();
    m_parsed = 0;
    m_headerRead = false;
    m_count = 0;
    m_entriesError.clear();
    // The digest is computed on another core while the payload is decoded; nothing that decoding
    // hands out leaves the caller's staging area unless both succeed. A bad digest is reported
    // as such, whatever the decoding found.
    bool digestMatches = false;
    // Both this thread and decodePayload only read m_package; digestMatches is read only after
    // join, and the container is released only after it.
    std::thread digest([this, &digestMatches] {
        digestMatches = PackageFormat::digestOf(m_package)
                        == m_package.mid(PackageFormat::DigestOffset, PackageFormat::DigestSize);
    });
    const bool decoded = decodePayload(hasVersion, onEntry);
    digest.join();
    // The container's share of the budget is returned once both have finished with it; the
    // payload's share stays taken while m_payload is held.
    m_budget.giveBack(m_package.size());
    m_package = QByteArray();
    if (!digestMatches || !decoded)
        m_versionRefused = false; // reported as what it is: a damaged package
    if (!digestMatches)
        return fail(QStringLiteral("Update Error: bad SHA1 hash of update file!"));
    if (!decoded)
        return false;
    // The final pass treats running out of bytes as an error. Without a handler no progress calls
    // were made, so every entry is parsed here; otherwise only those not yet read.
    readEntries(hasVersion, m_payload.size(), true, onEntry);
    return m_entriesError.isEmpty() || fail(m_entriesError);
}

QByteArray PackageReader::data(const Entry &entry) const
{
    // Points into m_payload without copying, so the result is valid only while m_payload is
    // unchanged.
    return QByteArray::fromRawData(m_payload.constData() + entry.offset, entry.size);
}

bool PackageReader::decodePayload(bool hasVersion, const EntryHandler &onEntry)
{
    const quint32 declared =
        qFromLittleEndian<quint32>(m_package.constData() + PackageFormat::PayloadSizeOffset);
    // Checked before anything is allocated for it.
    if (declared > PackageFormat::MaxPayloadSize)
        return fail(QStringLiteral("Update Error: bad uncompressed size: %1").arg(declared));
    // The declared payload is taken from the budget before decode allocates it.
    if (!m_budget.take(declared))
        return fail(budgetLine());
    LzmaCodec::Progress progress;
    if (onEntry)
        progress = [&](qint64 decoded) {
            m_handedOutPayload = m_payload;
            // Called after each decoded step with the length of the decoded prefix; entries
            // complete within it are parsed and handed out.
            readEntries(hasVersion, decoded, false, onEntry);
        };
    const LzmaCodec::Result result = LzmaCodec::decode(
        m_package.constData() + PackageFormat::PropertiesOffset, m_package.constData() + PackageFormat::HeaderSize,
        m_package.size() - PackageFormat::HeaderSize, declared, &m_payload, progress);
    // A broken stream is reported as such, even when the files read so far had a fault too.
    if (result != LzmaCodec::Ok)
        return fail(QStringLiteral("Update Error: could not uncompress lzma, code: %1").arg(result));
    return true;
}

void PackageReader::readEntries(bool hasVersion, qint64 decoded, bool final, const EntryHandler &onEntry)
{
    // Returns at once after an error or once all m_count entries are read, so later progress calls
    // and the final pass do nothing.
    if (!m_entriesError.isEmpty() || (m_headerRead && quint32(m_entries.size()) == m_count))
        return;
    // Only the decoded prefix is wrapped, without a copy; reading restarts at m_parsed, so an
    // entry cut off at the end is read again in full next time.
    QByteArray available = QByteArray::fromRawData(m_payload.constData(), static_cast<int>(decoded));
    QBuffer buffer(&available);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(m_parsed);
    QDataStream in(&buffer);
    in.setVersion(PackageFormat::StreamVersion);
    in.setByteOrder(QDataStream::BigEndian);
    // Out of bytes before the end: the rest is still being decoded.
    const auto waitForMore = [&] { return !final && in.status() == QDataStream::ReadPastEnd; };
    const auto failWith = [&](const QString &line) { m_entriesError = line; };

    if (!m_headerRead) {
        if (hasVersion)
            in >> m_version;
        // m_parsed moves only after both version and count are read, so a header cut off is read
        // again from the start next time.
        if (waitForMore())
            return;
        if (in.status() != QDataStream::Ok)
            return failWith(QStringLiteral("Update Error: cant read version from downloaded stream, status: %1")
                                .arg(in.status()));
        in >> m_count;
        if (waitForMore())
            return;
        if (in.status() != QDataStream::Ok)
            return failWith(QStringLiteral("Update Error: cant read files count from downloaded stream, status: %1")
                                .arg(in.status()));
        if (m_count == 0)
            return failWith(QStringLiteral("Update Error: update is empty!"));
        // Asked once, as soon as the version is known and before any entry; a refusal sets
        // m_versionRefused, which verify clears when the digest or decoding failed as well.
        if (m_versionGate) {
            const QString refusal = m_versionGate(m_version);
            if (!refusal.isEmpty()) {
                m_versionRefused = true;
                return failWith(refusal);
            }
        }
        m_headerRead = true;
        m_parsed = buffer.pos();
    }

    while (quint32(m_entries.size()) < m_count) {
        Entry entry;
        quint32 size = 0;
        qint64 offset = 0;
        quint32 length = 0;
        in >> entry.name >> size;
        // The array is skipped only when name and size were read without fault.
        const bool complete = in.status() == QDataStream::Ok && skipByteArray(in, &offset, &length);
        if (waitForMore())
            return;
        if (!complete)
            return failWith(QStringLiteral("Update Error: cant read file from downloaded stream, status: %1")
                                .arg(in.status()));
        // Example: a stored size of 10 with an array of 12 bytes is refused.
        if (size != length)
            return failWith(
                QStringLiteral("Update Error: bad file size %1 not matching data size %2").arg(size).arg(length));
        if (!isSafeEntryName(entry.name))
            return failWith(QStringLiteral("Update Error: bad file name '%1'").arg(entry.name));
        // Both fit in an int: skipByteArray limits the length, and the offset lies within a
        // payload of at most 1 GiB.
        entry.offset = static_cast<int>(offset);
        entry.size = static_cast<int>(length);
        m_entries.append(entry);
        m_parsed = buffer.pos();
        // Called once per entry, in package order, from progress calls or from the final pass.
        if (onEntry)
            onEntry(entry);
    }
}

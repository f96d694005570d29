/*
 * Parses a minidump held in memory: the constructor walks the stream directory and decodes the
 * thread, module, memory, exception and system-info streams into public fields. Lookups by thread
 * id, module file name and address then scan those vectors. Every read goes through u32 or slice,
 * which check bounds against the buffer. On failure they store a message in error and return 0 or
 * an empty array, so parsing always runs to the end: a bad dump shows up as zeroed fields plus the
 * last error hit. buildIdOfFile reads an ELF file from disk so a test can compare its build ID
 * with the one the dump recorded.
 */
#include "MinidumpReader.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <elf.h>

namespace {
// Stream types matched against each directory entry; entries of any other type are only kept raw
// in streams.
constexpr quint32 kThreadList = 3, kModuleList = 4, kMemoryList = 5, kException = 6, kSystemInfo = 7;
// Byte offsets inside a thread context of the one size readContext accepts.
constexpr quint32 kContextFlagsAt = 0x30, kRspAt = 0x98, kRipAt = 0xf8;
} // namespace

MinidumpReader::MinidumpReader(const QByteArray &bytes) : m_bytes(bytes)
{
    // On a mismatch nothing else is parsed, so every field keeps its default and streams stays
    // empty.
    if (u32(0) != 0x504d444d) {
        error = QStringLiteral("no MDMP signature");
        return;
    }
    version = u32(4);
    const quint32 count = u32(8);
    const quint32 directory = u32(12);
    for (quint32 i = 0; i < count; ++i) {
        // Each directory entry is 12 bytes: type, data size, data offset. Example: directory 32
        // and i 2 give the entry at 56, with the size at 60 and the offset at 64.
        const quint32 entry = directory + i * 12;
        const quint32 type = u32(entry), at = u32(entry + 8);
        // A repeated stream type replaces the stored bytes in the map, but its records are still
        // appended to the vectors.
        streams.insert(type, slice(at, u32(entry + 4)));
        if (type == kThreadList) {
            for (quint32 t = 0, n = u32(at); t < n; ++t) {
                // Records follow a 4-byte count at 48-byte strides; each record's context location
                // is its size at +40 and its offset at +44.
                const quint32 record = at + 4 + t * 48;
                Thread thread = readContext(u32(record + 40), u32(record + 44));
                thread.tid = u32(record);
                thread.stackStart = u64(record + 24);
                thread.stackSize = u32(record + 32);
                threads.append(thread);
            }
        } else if (type == kModuleList) {
            for (quint32 m = 0, n = u32(at); m < n; ++m) {
                const quint32 record = at + 4 + m * 108;
                Module module;
                module.base = u64(record);
                module.size = u32(record + 8);
                module.name = string(u32(record + 20));
                // The location is stored as size at +76, then offset at +80; slice takes the
                // offset first.
                const QByteArray codeView = slice(u32(record + 80), u32(record + 76));
                // Only a record with this leading signature yields a build ID: every byte after
                // the 4-byte signature.
                if (codeView.size() > 4 && qFromLittleEndian<quint32>(codeView.constData()) == 0x4270454c)
                    module.buildId = codeView.mid(4);
                modules.append(module);
            }
        } else if (type == kMemoryList) {
            for (quint32 r = 0, n = u32(at); r < n; ++r)
                memoryRanges.append({u64(at + 4 + r * 16), u32(at + 4 + r * 16 + 8)});
        } else if (type == kException) {
            exceptionThread = u32(at);
            exceptionCode = u32(at + 8);
            exceptionAddress = u64(at + 24);
            // The instruction pointer comes from the exception record's own context, not from the
            // crashed thread's.
            exceptionRip = readContext(u32(at + 160), u32(at + 164)).rip;
        } else if (type == kSystemInfo) {
            architecture = quint16(u32(at) & 0xffff);
            platform = u32(at + 20);
        }
    }
}

const MinidumpReader::Thread *MinidumpReader::thread(quint32 tid) const
{
    for (const Thread &t : threads) {
        if (t.tid == tid)
            return &t;
    }
    return nullptr;
}

const MinidumpReader::Module *MinidumpReader::moduleNamed(const QString &fileName) const
{
    for (const Module &m : modules) {
        if (QFileInfo(m.name).fileName() == fileName)
            return &m;
    }
    return nullptr;
}

const MinidumpReader::Module *MinidumpReader::moduleAt(quint64 address) const
{
    for (const Module &m : modules) {
        // Half-open range: an address equal to base + size belongs to the next module, not this
        // one.
        if (address >= m.base && address < m.base + m.size)
            return &m;
    }
    return nullptr;
}

quint32 MinidumpReader::u32(quint32 offset)
{
    // Widened to 64 bits so an offset near the top of the 32-bit range cannot wrap past the check.
    if (quint64(offset) + 4 > quint64(m_bytes.size())) {
        error = QStringLiteral("read past the end at %1").arg(offset);
        return 0;
    }
    return qFromLittleEndian<quint32>(m_bytes.constData() + offset);
}

quint64 MinidumpReader::u64(quint32 offset)
{
    // Low word first; a failed read of either half leaves that half 0 and sets error.
    return quint64(u32(offset)) | quint64(u32(offset + 4)) << 32;
}

QByteArray MinidumpReader::slice(quint32 rva, quint32 size)
{
    if (quint64(rva) + size > quint64(m_bytes.size())) {
        error = QStringLiteral("location past the end: %1+%2").arg(rva).arg(size);
        return {};
    }
    return m_bytes.mid(int(rva), int(size));
}

QString MinidumpReader::string(quint32 rva)
{
    // A 4-byte length in bytes, then UTF-16 units; an odd length drops its last byte.
    const QByteArray units = slice(rva + 4, u32(rva));
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(units.constData()), units.size() / 2);
}

MinidumpReader::Thread MinidumpReader::readContext(quint32 size, quint32 rva)
{
    Thread thread;
    // Any other size gives a Thread with zero registers and sets error.
    if (size != 1232) {
        error = QStringLiteral("context of %1 bytes").arg(size);
        return thread;
    }
    thread.contextFlags = u32(rva + kContextFlagsAt);
    thread.rsp = u64(rva + kRspAt);
    thread.rip = u64(rva + kRipAt);
    return thread;
}

QByteArray buildIdOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray elf = file.readAll();
    if (elf.size() < int(sizeof(Elf64_Ehdr)))
        return {};
    Elf64_Ehdr header;
    memcpy(&header, elf.constData(), sizeof header);
    // Section headers lie at e_shoff in steps of e_shentsize; a header that would run past the
    // file ends the search with an empty result.
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        const qint64 at = qint64(header.e_shoff) + qint64(i) * header.e_shentsize;
        if (at + qint64(sizeof section) > elf.size())
            return {};
        memcpy(&section, elf.constData() + at, sizeof section);
        if (section.sh_type != SHT_NOTE)
            continue;
        const QByteArray notes = elf.mid(int(section.sh_offset), int(section.sh_size));
        Elf64_Nhdr note;
        // Only the first note of each note section is examined.
        if (notes.size() < int(sizeof note))
            continue;
        memcpy(&note, notes.constData(), sizeof note);
        // A name size of 4 fits "GNU" with its terminator; the descriptor follows the note header
        // and that 4-byte name.
        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4)
            return notes.mid(int(sizeof note + 4), int(note.n_descsz));
    }
    return {};
}

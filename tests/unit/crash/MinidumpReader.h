#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

// Reads the parts of a minidump the tests check, field by field at the offsets the format
// defines (independent of the writer's own record definitions).
struct MinidumpReader {
    struct Thread {
        quint32 tid = 0;
        quint32 contextFlags = 0;
        quint64 rip = 0;
        quint64 rsp = 0;
        quint64 stackStart = 0;
        quint32 stackSize = 0;
    };
    struct Module {
        quint64 base = 0;
        quint32 size = 0;
        QString name;
        QByteArray buildId;
    };

    explicit MinidumpReader(const QByteArray &bytes);

    QString error; // empty when the dump could be read
    quint32 version = 0;
    QMap<quint32, QByteArray> streams;
    QVector<Thread> threads;
    QVector<Module> modules;
    QVector<QPair<quint64, quint32>> memoryRanges;
    quint32 exceptionThread = 0;
    quint32 exceptionCode = 0;
    quint64 exceptionAddress = 0;
    quint64 exceptionRip = 0;
    quint16 architecture = 0;
    quint32 platform = 0;

    const Thread *thread(quint32 tid) const;
    const Module *moduleNamed(const QString &fileName) const;
    const Module *moduleAt(quint64 address) const;

private:
    quint32 u32(quint32 offset);
    quint64 u64(quint32 offset);
    QByteArray slice(quint32 rva, quint32 size);
    QString string(quint32 rva);
    Thread readContext(quint32 size, quint32 rva);

    QByteArray m_bytes;
};

// The GNU build ID of an ELF file on disk.
QByteArray buildIdOfFile(const QString &path);

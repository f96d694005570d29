#pragma once

#include <QByteArray>

#include <functional>

// Raw LZMA1 streams with separate 5-byte properties and the uncompressed size kept outside the
// stream, as the package container stores them. Results use the classic one-call codes so log
// lines read the same whatever library does the work.
namespace LzmaCodec {

enum Result {
    Ok = 0,
    DataError = 1,   // corrupt stream
    MemoryError = 2,
    Unsupported = 4, // properties out of range
    ParamError = 5,
    InputEnded = 6,  // the stream ended before the declared size was reached
    OutputFull = 7,  // the output area was too small
    Failed = 11,
};

constexpr int PropertiesSize = 5;

// Told how many bytes at the start of the output are decoded so far.
using Progress = std::function<void(qint64 decoded)>;

// Decodes exactly `size` bytes. Succeeds only when the stream ends right there (with or without
// an end marker); `out` is resized to `size` before decoding starts and never moves while
// decoding, so `progress` may read the decoded part of it.
Result decode(const char *properties, const char *stream, qint64 streamSize, qint64 size, QByteArray *out,
              const Progress &progress = {});

// Level 5, 16 MiB dictionary, lc 3 lp 0 pb 2, 32 fast bytes, no end marker. The stream may take
// at most `maxStreamSize` bytes.
Result encode(const QByteArray &payload, qint64 maxStreamSize, QByteArray *properties, QByteArray *stream);

} // namespace LzmaCodec

#pragma once

#include <QByteArray>

// The classic LZMA SDK one-call encoder and decoder (built from its C sources for the tests
// only), as a reference the program's codec must agree with.
namespace LzmaSdkReference {

// Level 5, dictionary 16 MiB, lc 3 lp 0 pb 2, 32 fast bytes. Returns the SDK's result code.
int encode(const QByteArray &payload, bool endMarker, QByteArray *properties, QByteArray *stream);
// Decodes exactly `size` bytes; returns the SDK's result code (0 on success).
int decode(const QByteArray &properties, const QByteArray &stream, int size, QByteArray *out);

} // namespace LzmaSdkReference

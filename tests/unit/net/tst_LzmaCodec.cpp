/*
 * Tests LzmaCodec against a reference LZMA SDK wrapper and against liblzma. It covers round trips
 * in both directions, streams that end before or after the declared size, bad properties, an
 * output limit that is too small and a forged dictionary size. The last test measures the densest
 * LZMA1 output liblzma can produce, to show that a real encoder never reaches
 * PackageFormat::MaxExpansion. Payloads come from seeded random bytes, repetitive text and runs of
 * zeros, covering incompressible, typical and extremely compressible input.
 */
#include "tst_LzmaCodec.h"

#include "LzmaSdkReference.h"
#include "package/LzmaCodec.h"
#include "package/PackageFormat.h"

#include <QRandomGenerator>
#include <QTest>

#include <lzma.h>
#include <malloc.h>

namespace {

QByteArray randomBytes(int size, quint32 seed)
{
    // A fixed seed gives the same bytes on every run so failures reproduce, and the bytes hardly
    // compress.
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(seed);
    for (char &c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

QByteArray textBytes()
{
    QByteArray text;
    // 5000 short lines cycling through 97 keys give roughly 175 KB of text that compresses well.
    for (int i = 0; i < 5000; ++i)
        text += "<profile key=\"" + QByteArray::number(i % 97) + "\" value=\"macro\"/>\r\n";
    return text;
}

LzmaCodec::Result decodeWithUs(const QByteArray &properties, const QByteArray &stream, int size, QByteArray *out)
{
    return LzmaCodec::decode(properties.constData(), stream.constData(), stream.size(), size, out);
}

} // namespace

void LzmaCodecTest::compatibleWithTheSdk_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("profile text") << textBytes();
    QTest::newRow("random") << randomBytes(300000, 7);
    QTest::newRow("zeros") << QByteArray(1 << 20, '\0');
}

void LzmaCodecTest::compatibleWithTheSdk()
{
    QFETCH(QByteArray, payload);

    QByteArray ourProps, ourStream, decoded;
    // The output limit leaves 1 MiB of slack over the payload size, so even random input that
    // grows slightly still fits.
    QCOMPARE(LzmaCodec::encode(payload, payload.size() + (1 << 20), &ourProps, &ourStream), LzmaCodec::Ok);
    QCOMPARE(decodeWithUs(ourProps, ourStream, payload.size(), &decoded), LzmaCodec::Ok);
    QCOMPARE(decoded, payload);
    QCOMPARE(LzmaSdkReference::decode(ourProps, ourStream, payload.size(), &decoded), 0);
    QCOMPARE(decoded, payload);

    // The SDK encoder runs with and without an end marker; our decoder must accept both forms,
    // since it is also given the size.
    for (const bool endMarker : {false, true}) {
        QByteArray sdkProps, sdkStream;
        QCOMPARE(LzmaSdkReference::encode(payload, endMarker, &sdkProps, &sdkStream), 0);
        QCOMPARE(sdkProps, ourProps); // same settings, same properties block
        QCOMPARE(decodeWithUs(sdkProps, sdkStream, payload.size(), &decoded), LzmaCodec::Ok);
        QCOMPARE(decoded, payload);
    }
}

void LzmaCodecTest::rejectsStreamsThatDoNotEndAtTheSize_data()
{
    QTest::addColumn<int>("cut");       // bytes removed from the end of the stream
    QTest::addColumn<int>("sizeDelta"); // added to the declared size
    QTest::addColumn<int>("expected");
    QTest::newRow("stream cut short") << 20 << 0 << int(LzmaCodec::InputEnded);
    QTest::newRow("declared size too large") << 0 << 1 << int(LzmaCodec::InputEnded);
    QTest::newRow("declared size too small") << 0 << -1 << int(LzmaCodec::DataError);
}

void LzmaCodecTest::rejectsStreamsThatDoNotEndAtTheSize()
{
    QFETCH(int, cut);
    QFETCH(int, sizeDelta);
    QFETCH(int, expected);
    const QByteArray payload = textBytes();
    QByteArray props, stream, decoded;
    QCOMPARE(LzmaCodec::encode(payload, payload.size() * 2, &props, &stream), LzmaCodec::Ok);
    // Chopping bytes ends the input early, and raising the declared size asks for more than the
    // stream holds; both give InputEnded. Lowering the size leaves stream data after the last
    // expected byte, which gives DataError.
    stream.chop(cut);
    QCOMPARE(int(decodeWithUs(props, stream, payload.size() + sizeDelta, &decoded)), expected);
    // On any failure, decode leaves the output empty rather than partly filled.
    QVERIFY(decoded.isEmpty());
}

void LzmaCodecTest::rejectsBadProperties()
{
    QByteArray props, stream, decoded;
    QCOMPARE(LzmaCodec::encode(textBytes(), 1 << 20, &props, &stream), LzmaCodec::Ok);
    props[0] = static_cast<char>(225); // lc/lp/pb byte out of range
    // The damaged properties byte is rejected as Unsupported.
    QCOMPARE(decodeWithUs(props, stream, textBytes().size(), &decoded), LzmaCodec::Unsupported);
}

void LzmaCodecTest::reportsTooSmallOutputArea()
{
    QByteArray props, stream;
    // 10000 random bytes cannot shrink into 100, so encode stops with OutputFull instead of
    // writing past the limit.
    QCOMPARE(LzmaCodec::encode(randomBytes(10000, 3), 100, &props, &stream), LzmaCodec::OutputFull);
}

// The header names the dictionary size; a hostile one (4 GiB) must not become an allocation.
void LzmaCodecTest::dictionaryIsNoLargerThanThePayload()
{
    const QByteArray payload = textBytes();
    QByteArray props, stream, decoded;
    QCOMPARE(LzmaCodec::encode(payload, payload.size() * 2, &props, &stream), LzmaCodec::Ok);
    // Bytes 1 to 4 of the properties block hold the dictionary size; setting all of them to 0xff
    // claims the largest value.
    props.replace(1, 4, QByteArray(4, '\xff'));
    size_t mostMapped = 0;
    // mallinfo2 comes from glibc; hblkhd counts the bytes held in mmap-backed blocks, where large
    // allocations go, and it is sampled at each progress callback to keep the peak.
    const auto watchMemory = [&](qint64) { mostMapped = std::max(mostMapped, mallinfo2().hblkhd); };
    QCOMPARE(LzmaCodec::decode(props.constData(), stream.constData(), stream.size(), payload.size(), &decoded,
                               watchMemory),
             LzmaCodec::Ok);
    QCOMPARE(decoded, payload);
    // Decoding still succeeds while the peak stays under 64 MiB, so the dictionary is sized from
    // the payload rather than from the header.
    QVERIFY2(mostMapped < 64u * 1024 * 1024, qPrintable(QString::number(mostMapped)));
}

// Packages declaring more than MaxExpansion payload bytes per stream byte are refused: no encoder
// may get there. A run of zeros, with liblzma's strongest settings and longest matches, is the
// most LZMA1 compresses.
void LzmaCodecTest::strongestCompressionStaysWithinTheExpansionBound()
{
    const QByteArray zeros(32 * 1024 * 1024, '\0');
    lzma_options_lzma options;
    QVERIFY(!lzma_lzma_preset(&options, 9 | LZMA_PRESET_EXTREME));
    // 273 is the longest match LZMA allows, so each match covers as many zeros as possible.
    options.nice_len = 273;
    lzma_stream encoder = LZMA_STREAM_INIT;
    QCOMPARE(lzma_alone_encoder(&encoder, &options), LZMA_OK);
    // 1 MiB of output is ample for 32 MiB of zeros; if it filled up, lzma_code would not return
    // LZMA_STREAM_END and the check below would fail.
    QByteArray out(1024 * 1024, '\0');
    encoder.next_in = reinterpret_cast<const uint8_t *>(zeros.constData());
    encoder.avail_in = static_cast<size_t>(zeros.size());
    encoder.next_out = reinterpret_cast<uint8_t *>(out.data());
    encoder.avail_out = static_cast<size_t>(out.size());
    const lzma_ret ret = lzma_code(&encoder, LZMA_FINISH);
    const qint64 streamSize = out.size() - static_cast<qint64>(encoder.avail_out) - 13; // less the .lzma header
    lzma_end(&encoder);
    QCOMPARE(ret, LZMA_STREAM_END);
    // Holds when even this densest stream expands by less than MaxExpansion per stream byte, so
    // the refusal rule cannot reject a package a real encoder made.
    QVERIFY2(zeros.size() < streamSize * PackageFormat::MaxExpansion,
             qPrintable(QStringLiteral("%1 bytes from %2").arg(zeros.size()).arg(streamSize)));
}

// libFuzzer target for the firmware image reader: the input makes tupdates/firmware/ready/update.bin.
// With bit 0 of its first byte clear, the rest of the input is the file. With it set (so that
// small inputs reach whole images), the file is as long as the layout plus 9 bytes for each step
// of the first byte's other bits, holds the input from its second byte on at its start and the
// input's last 12 bytes as the length and check fields. An image that loads is then cut into the
// 2,000-byte chunks the flasher writes.
// Rules: an accepted image has a length of 1 to 65,849 bytes and its check value; every chunk
// lies within the declared length and is as long as asked; a chunk outside it is refused (empty).
#include "FuzzSupport.h"

#include "net/FirmwareFlasher.h"
#include "net/FirmwareImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char kTarget[] = "firmware_image_fuzzer";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input = FuzzSupport::bytes(data, size);
    QByteArray image = input.mid(1);
    if (data[0] & 1) {
        const QByteArray fields = image.right(12);
        image.chop(fields.size());
        image = image.leftJustified(FirmwareImage::MinimumFileSize + (data[0] >> 1) * 9, '\0', true);
        image.replace(FirmwareImage::LengthOffset, fields.size(), fields);
    }
    FuzzSupport::scratchAppDirectory();
    const QString path = FirmwareImage::readyPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
        FuzzSupport::fail(kTarget, QStringLiteral("cannot write the image"));
    file.close();

    FirmwareImage firmware;
    if (!firmware.load(path)) {
        if (firmware.errorLine().isEmpty())
            FuzzSupport::fail(kTarget, QStringLiteral("refused without a reason"), input);
        return 0;
    }
    if (firmware.length() < 1 || firmware.length() > FirmwareImage::MaxFirmwareLength
        || image.size() > FirmwareImage::BufferSize || image.size() < FirmwareImage::MinimumFileSize)
        FuzzSupport::fail(kTarget, QStringLiteral("accepted a length of %1").arg(firmware.length()), input);
    for (qint64 offset = 0; offset < firmware.length(); offset += FirmwareFlasher::ChunkSize) {
        const int chunk = int(qMin<qint64>(FirmwareFlasher::ChunkSize, firmware.length() - offset));
        if (firmware.firmware(offset, chunk).size() != chunk)
            FuzzSupport::fail(kTarget, QStringLiteral("chunk at %1 is not %2 bytes").arg(offset).arg(chunk), input);
    }
    if (!firmware.firmware(firmware.length(), 1).isEmpty() || !firmware.firmware(-1, 1).isEmpty())
        FuzzSupport::fail(kTarget, QStringLiteral("a chunk outside the declared length"), input);
    return 0;
}

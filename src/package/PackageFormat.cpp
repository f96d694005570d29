#include "package/PackageFormat.h"

#include <QtEndian>

#include <openssl/evp.h>

namespace PackageFormat {

qint64 maxContainerSizeFor(const QByteArray &head)
{
    if (head.size() < HeaderSize)
        return MaxContainerSize;
    const quint32 declared = qFromLittleEndian<quint32>(head.constData() + PayloadSizeOffset);
    return declared > MaxPayloadSize ? 0 : maxContainerSize(declared);
}

// OpenSSL's SHA-1 uses the processor's SHA instructions where there are any: about three times
// as fast as Qt's own, which counts while a package is unpacked on a busy machine.
QByteArray digestOf(const QByteArray &container)
{
    QByteArray digest(DigestSize, '\0');
    unsigned int length = 0;
    if (container.size() < PropertiesOffset
        || !EVP_Digest(container.constData() + PropertiesOffset, static_cast<size_t>(container.size() - PropertiesOffset),
                       reinterpret_cast<unsigned char *>(digest.data()), &length, EVP_sha1(), nullptr)
        || length != DigestSize)
        return QByteArray();
    return digest;
}

} // namespace PackageFormat

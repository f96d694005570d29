/*
 * Signs and checks package containers with libsodium's Ed25519 detached signatures. The signature
 * covers every byte after the reserved area and is stored inside that area, after the marker, so
 * writing it does not change the bytes it signs. Keys are expanded from a seed each time they are
 * needed. The expanded secret key is wiped as soon as it has been used.
 */
#include "package/PackageSignature.h"

#include "package/PackageFormat.h"

#include <sodium.h>

namespace {

// One byte longer than MarkerSize to hold the string's terminator; only the first MarkerSize bytes
// are written or compared.
const char kMarker[PackageSignature::MarkerSize + 1] = "VELSIGN1";

const unsigned char *bytes(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

bool ready()
{
    // sodium_init returns 0 on its first success and 1 when the library is already initialised, so
    // any non-negative result means it can be used; calling it before each operation costs nothing
    // further.
    return sodium_init() >= 0;
}

// The signed part: everything after the reserved area.
const unsigned char *signedPart(const QByteArray &container)
{
    return bytes(container) + PackageFormat::ReservedSize;
}

unsigned long long signedSize(const QByteArray &container)
{
    // Both callers first make sure the container is longer than the reserved area, so this
    // difference is always positive.
    return static_cast<unsigned long long>(container.size() - PackageFormat::ReservedSize);
}

bool expandSeed(const QByteArray &seed, QByteArray *publicKey, QByteArray *secretKey)
{
    if (seed.size() != PackageSignature::SeedSize || !ready())
        return false;
    publicKey->resize(crypto_sign_PUBLICKEYBYTES);
    secretKey->resize(crypto_sign_SECRETKEYBYTES);
    return crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(publicKey->data()),
                                    reinterpret_cast<unsigned char *>(secretKey->data()), bytes(seed))
        == 0;
}

} // namespace

namespace PackageSignature {

static_assert(SignatureSize == crypto_sign_BYTES, "Ed25519 signature size");
static_assert(PublicKeySize == crypto_sign_PUBLICKEYBYTES, "Ed25519 public key size");
static_assert(SeedSize == crypto_sign_SEEDBYTES, "Ed25519 seed size");
static_assert(SignatureOffset + SignatureSize <= PackageFormat::ReservedSize, "fits the reserved area");

bool isSigned(const QByteArray &container)
{
    return container.size() > PackageFormat::ReservedSize && container.startsWith(kMarker);
}

bool sign(QByteArray *container, const QByteArray &seed)
{
    QByteArray publicKey;
    QByteArray secretKey;
    if (container->size() <= PackageFormat::ReservedSize || !expandSeed(seed, &publicKey, &secretKey))
        return false;
    // The reserved area is rebuilt from zeros, so anything it held before, an older signature
    // included, is replaced by the marker, the new signature and zero padding.
    QByteArray reserved(PackageFormat::ReservedSize, '\0');
    reserved.replace(0, MarkerSize, kMarker, MarkerSize);
    unsigned char *signature = reinterpret_cast<unsigned char *>(reserved.data()) + SignatureOffset;
    const bool signedOk =
        crypto_sign_detached(signature, nullptr, signedPart(*container), signedSize(*container), bytes(secretKey))
        == 0;
    // The key is wiped before the result is checked, so a failed signing also leaves no key
    // behind.
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    if (!signedOk)
        return false;
    container->replace(0, PackageFormat::ReservedSize, reserved);
    return true;
}

bool verify(const QByteArray &container, const QByteArray &publicKey)
{
    if (!isSigned(container) || publicKey.size() != PublicKeySize || !ready())
        return false;
    return crypto_sign_verify_detached(bytes(container) + SignatureOffset, signedPart(container),
                                       signedSize(container), bytes(publicKey))
        == 0;
}

bool makeKeyPair(QByteArray *seed, QByteArray *publicKey)
{
    if (!ready())
        return false;
    seed->resize(SeedSize);
    randombytes_buf(seed->data(), static_cast<size_t>(seed->size()));
    *publicKey = publicKeyOf(*seed);
    return !publicKey->isEmpty();
}

QByteArray publicKeyOf(const QByteArray &seed)
{
    QByteArray publicKey;
    QByteArray secretKey;
    if (!expandSeed(seed, &publicKey, &secretKey))
        return QByteArray();
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    return publicKey;
}

} // namespace PackageSignature

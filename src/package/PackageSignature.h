#pragma once

#include <QByteArray>

// The signature a package carries in its reserved area (the first 128 bytes, which the digest
// does not cover):
//   0    8  marker "VELSIGN1"
//   8   64  Ed25519 signature of every byte from offset 128 to the end
//   72  56  zero
// Packages made before signatures have zeros there: without the marker a package is unsigned.
namespace PackageSignature {

constexpr int MarkerSize = 8;
constexpr int SignatureOffset = 8;
constexpr int SignatureSize = 64;
constexpr int PublicKeySize = 32;
constexpr int SeedSize = 32; // what a private key file holds

// The container carries the marker (its signature may still be wrong).
bool isSigned(const QByteArray &container);

// Writes the marker and the signature made with the private key's seed. False when the container
// has no bytes after its reserved area or the seed has the wrong size.
bool sign(QByteArray *container, const QByteArray &seed);

// The container carries the marker and a signature the public key verifies.
bool verify(const QByteArray &container, const QByteArray &publicKey);

// A new key pair from the system's random source.
bool makeKeyPair(QByteArray *seed, QByteArray *publicKey);
// The public key that belongs to a private key's seed; empty for a seed of the wrong size.
QByteArray publicKeyOf(const QByteArray &seed);

} // namespace PackageSignature

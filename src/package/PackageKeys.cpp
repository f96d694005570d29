/*
 * Gathers the public keys packages are checked against, from a hexadecimal key built into the
 * program and a key file beside the executable, and judges containers with them. configured() uses
 * the key file only when ProtectedFile finds it protected within the program path and readKeyFile
 * can parse it; otherwise the reason is kept, and check() refuses every package before any key is
 * tried. lineFor and summary turn that state and each verdict into log lines, and writeKeyFile
 * writes the format readKeyFile reads.
 */
#include "package/PackageKeys.h"

#include "common/AppDirectory.h"
#include "package/PackageSignature.h"
#include "platform/ProtectedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The key built into the program, as hexadecimal text; empty when the build set none.
const char kBuiltInKey[] = VELMORA_PACKAGE_PUBLIC_KEY;

} // namespace

QString PackageKeys::fileName()
{
    return QStringLiteral("package-key.pub");
}

QString PackageKeys::builtInKey()
{
    return QString::fromLatin1(kBuiltInKey);
}

PackageKeys PackageKeys::configured(const QString &builtInHex)
{
    PackageKeys keys;
    // QByteArray::fromHex skips characters that are not hex digits, so the built-in key counts
    // only when it decodes to exactly PublicKeySize bytes; otherwise it is left out without a
    // word.
    const QByteArray builtIn = QByteArray::fromHex(builtInHex.toLatin1());
    if (builtIn.size() == PackageSignature::PublicKeySize)
        keys.m_keys.append(builtIn);
    // Beside the executable: an installed client's application directory belongs to its user.
    keys.m_keyFile = AppDirectory::programFilePath(fileName());
    // exists() follows links, so a dangling link reports false; testing isSymLink too sends such a
    // link through the checks below instead of treating it as no key file.
    if (!QFileInfo(keys.m_keyFile).exists() && !QFileInfo(keys.m_keyFile).isSymLink())
        return keys;
    QString why;
    QByteArray key;
    // Protection is checked before the file is read; either failure's text becomes m_untrusted and
    // the file's key is not added, while any built-in key stays in m_keys.
    if (!ProtectedFile::isProtected(keys.m_keyFile, AppDirectory::programPath(), &why)
        || !readKeyFile(keys.m_keyFile, PackageSignature::PublicKeySize, &key, &why))
        keys.m_untrusted = why;
    else
        keys.m_keys.append(key);
    return keys;
}

PackageKeys PackageKeys::of(const QList<QByteArray> &publicKeys)
{
    PackageKeys keys;
    keys.m_keys = publicKeys;
    return keys;
}

PackageKeys::Verdict PackageKeys::check(const QByteArray &container) const
{
    // Checked first, so even a valid built-in key cannot outweigh an untrusted key file; with no
    // keys at all nothing else is looked at.
    if (!m_untrusted.isEmpty())
        return Verdict::UntrustedKey;
    if (m_keys.isEmpty())
        return Verdict::Unverified;
    if (!PackageSignature::isSigned(container))
        return Verdict::Unsigned;
    // Any one key is enough: with a built-in key and a file key, a package signed with either is
    // accepted.
    for (const QByteArray &key : m_keys) {
        if (PackageSignature::verify(container, key))
            return Verdict::Accepted;
    }
    return Verdict::BadSignature;
}

QString PackageKeys::lineFor(Verdict verdict) const
{
    switch (verdict) {
    case Verdict::Unsigned: return QStringLiteral("Update Error: package is not signed, refused");
    case Verdict::BadSignature:
        return QStringLiteral("Update Error: package signature does not match the package key, refused");
    case Verdict::UntrustedKey:
        return QStringLiteral("Update Error: package key file '%1' is not trusted (%2), every package is refused")
            .arg(m_keyFile, m_untrusted);
    case Verdict::Accepted:
    // These two verdicts have no line, so the empty string is returned.
    case Verdict::Unverified: break;
    }
    return QString();
}

QString PackageKeys::summary() const
{
    if (!m_untrusted.isEmpty())
        return lineFor(Verdict::UntrustedKey);
    if (m_keys.isEmpty())
        return QStringLiteral("Update Info: packages are not verified: no package key is configured");
    return QStringLiteral("Update Info: packages must be signed with one of %1 package key(s)").arg(m_keys.size());
}

bool PackageKeys::readKeyFile(const QString &path, int size, QByteArray *key, QString *error)
{
    QFile file(path);
    // A file above 4096 bytes is reported exactly like one that cannot be opened.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4096) {
        *error = QStringLiteral("cannot be read");
        return false;
    }
    QByteArray hex;
    // Lines are trimmed and comment lines dropped; the rest is joined, so the hex digits may span
    // several lines.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QByteArray text = line.trimmed();
        if (!text.startsWith('#'))
            hex += text;
    }
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9a-fA-F]*$"));
    *key = QByteArray::fromHex(hex);
    // The digit test runs on the joined text because fromHex alone would skip stray characters; a
    // key of 32 bytes needs exactly 64 digits, and on any failure the key is cleared.
    if (!hexDigits.match(QString::fromLatin1(hex)).hasMatch() || hex.size() != 2 * size) {
        *error = QStringLiteral("not a key of %1 bytes in hexadecimal").arg(size);
        key->clear();
        return false;
    }
    return true;
}

bool PackageKeys::writeKeyFile(const QString &path, const QString &comment, const QByteArray &key, bool secret)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Narrowed while the file is still empty: a secret is never readable by others.
    if (secret && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray text = "# " + comment.toUtf8() + "\n" + key.toHex() + "\n";
    // True only when every byte was written and flushed; the single comment line and the hex line
    // are what readKeyFile reads back.
    return file.write(text) == text.size() && file.flush();
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The public keys every package must be signed with. They come from the build (the setting
// VELMORA_PACKAGE_PUBLIC_KEY) and from the key file beside the executable, which counts only
// while nobody but the administrator or the installation's owner can change it; a key file that
// others could change makes every package refused (it may have been swapped). Without any key,
// packages are unpacked unverified, as before signatures existed.
class PackageKeys
{
public:
    enum class Verdict {
        Accepted,     // signed with one of the keys
        Unverified,   // no key configured: not checked
        Unsigned,     // a key is configured and the package carries no signature
        BadSignature, // the signature is not one of the keys'
        UntrustedKey, // the key file could have been changed by someone else
    };

    // The key file's name in the program directory (beside the executable).
    static QString fileName();

    // The keys as configured now: the one built into the program (or, for tests, the one given in
    // hexadecimal) and the key file's.
    static PackageKeys configured(const QString &builtInHex = builtInKey());
    static QString builtInKey();
    // Exactly these keys (tools and tests).
    static PackageKeys of(const QList<QByteArray> &publicKeys);

    bool verifies() const { return !m_keys.isEmpty() || !m_untrusted.isEmpty(); }
    Verdict check(const QByteArray &container) const;
    // The log line that goes with a verdict other than Accepted.
    QString lineFor(Verdict verdict) const;
    // One line for app.log saying whether and how packages are verified.
    QString summary() const;

    // A key file: lines starting with "#" are comments, the rest is the key in hexadecimal.
    static bool readKeyFile(const QString &path, int size, QByteArray *key, QString *error);
    // A secret key file is readable by its owner only.
    static bool writeKeyFile(const QString &path, const QString &comment, const QByteArray &key, bool secret);

private:
    QList<QByteArray> m_keys;
    QString m_untrusted; // why the key file is not trusted; empty when it is or there is none
    QString m_keyFile;
};

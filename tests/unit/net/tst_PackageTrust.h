/*
 * Declares the QtTest class run by tst_PackageTrust.cpp. Each slot is one test case, and each slot
 * ending in _data supplies the rows QtTest feeds to the slot of the same name without it.
 */
#pragma once

#include <QObject>

// Signatures, the package keys, version refusal and the unpack budget.
class PackageTrustTest : public QObject
{
    Q_OBJECT
private slots:
    void keyFilesReadBack();
    void signatureCoversEverythingAfterTheReservedArea();
    void unpackingFollowsTheKeys_data();
    void unpackingFollowsTheKeys();
    void keyFileMustBeProtected_data();
    void keyFileMustBeProtected();
    void builtInKeyCounts();
    void versionsCompare_data();
    void versionsCompare();
    void updatesNotNewerAreRefused_data();
    void updatesNotNewerAreRefused();
    void packagesUnpackedTogetherShareOneBound();
    void oversizedPackageIsNotReadWhole();
};

/*
 * Declares a QtTest class whose private slots QtTest runs as test cases; rejectsBadPackages_data
 * supplies the rows for rejectsBadPackages. The slots cover writing packages, unpacking updates
 * and syncs, and cleanup after failures.
 */
#pragma once

#include <QObject>

class PackageTest : public QObject
{
    Q_OBJECT
private slots:
    void writerBuildsWhatTheReaderReads();
    void writerRefusesWhatItCannotPack();
    void unpacksUpdateIntoReadyFolder();
    void reservedAreaIsNotRead();
    void largeUpdateIsWrittenWhileDecoding();
    void lateFaultInLargeUpdateLeavesNothing();
    void streamBreakingAfterFilesWereHandedOutLeavesNothing();
    void unpacksSyncIntoApplicationDirectory();
    void rejectsBadPackages_data();
    void rejectsBadPackages();
    void blockedReadyFolderStopsUnpacking();
    void failedWriteLeavesNoReadyFolder();
    void syncTargetFolderMustExist();
};

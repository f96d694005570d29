#pragma once

#include <QObject>
#include <QTemporaryDir>

class VendorServerProcess;

class DownloadersTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void freshDownload();
    void resumeAfterCutConnection();
    void wholePartsThenRangeEndCompletes();
    void fileShorterThanOnePartStartsOver();
    void serverIgnoringRangeStartsOver();
    void badStatusTakesFatalPath_data();
    void badStatusTakesFatalPath();
    void syncFatalPathStaysInsideApplicationDirectory();
    void unwritableOutputFails();
    void stalledDownloadFails();
    void pageFoldersLeavingTheApplicationFailWithoutARequest();
    void ownerLettingGoStopsTheDownload();
    void fallbackNames();
    void foldersArePreparedBeforeStart();
    void updatePackageIsUnpacked();
    void syncPackageIsUnpacked_data();
    void syncPackageIsUnpacked();
    void badPackageTakesFatalPath_data();
    void badPackageTakesFatalPath();

private:
    bool startServer(VendorServerProcess &server, const QStringList &faults = {});

    QTemporaryDir m_served;
    QByteArray m_data;
};

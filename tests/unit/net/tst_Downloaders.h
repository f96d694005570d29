#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class DownloadWatcher;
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
    void downloadOutgrowingItsPackageIsStopped_data();
    void downloadOutgrowingItsPackageIsStopped();

private:
    bool startServer(VendorServerProcess &server, const QStringList &faults = {});
    // Serves the bytes under the name and fetches them with a downloader of the kind ("common",
    // "update", "sync") until it has ended; false when the server did not start or it timed out.
    bool fetchServed(VendorServerProcess &server, const QString &kind, const QString &place, const QString &name,
                     const QByteArray &bytes, std::unique_ptr<DownloadWatcher> *watcher);

    QTemporaryDir m_served;
    QByteArray m_data;
};

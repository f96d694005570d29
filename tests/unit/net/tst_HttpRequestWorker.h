/*
 * Declares the HttpRequestWorker tests, which share one recording server that initTestCase starts.
 */
#pragma once

#include "VendorServerProcess.h"

#include <QObject>

class HttpRequestWorkerTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void requestOnTheWire_data();
    void requestOnTheWire();
    void multipartUpload();
    void successKeepsBody();
    void httpErrorReportsOnce();
    void connectionRefused();
    void stallEndsAsError();
    void serverFaults_data();
    void serverFaults();
    void apiServerSetting();

private:
    /* Started once in initTestCase; its request log accumulates across all tests of the class. */
    VendorServerProcess m_server;
};

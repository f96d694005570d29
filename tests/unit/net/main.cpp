// The network tests: encodings, the worker, LZMA, packages and the downloaders.
#include "tst_Downloaders.h"
#include "tst_HttpEncoding.h"
#include "tst_HttpRequestWorker.h"
#include "tst_LzmaCodec.h"
#include "tst_Package.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    HttpEncodingTest encoding;
    failures += QTest::qExec(&encoding, argc, argv);
    HttpRequestWorkerTest worker;
    failures += QTest::qExec(&worker, argc, argv);
    LzmaCodecTest lzma;
    failures += QTest::qExec(&lzma, argc, argv);
    PackageTest package;
    failures += QTest::qExec(&package, argc, argv);
    DownloadersTest downloaders;
    failures += QTest::qExec(&downloaders, argc, argv);
    return failures == 0 ? 0 : 1;
}

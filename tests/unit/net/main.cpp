// The network tests: encodings, the worker, LZMA, packages (signatures, bounds) and the downloaders.
#include "TestSuites.h"
#include "tst_Downloaders.h"
#include "tst_HttpEncoding.h"
#include "tst_HttpRequestWorker.h"
#include "tst_LzmaCodec.h"
#include "tst_Package.h"
#include "tst_PackageTrust.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runSuites(argc, argv, {runSuite<HttpEncodingTest>, runSuite<HttpRequestWorkerTest>,
                                  runSuite<LzmaCodecTest>, runSuite<PackageTest>, runSuite<PackageTrustTest>,
                                  runSuite<DownloadersTest>});
}

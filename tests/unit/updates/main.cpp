// The update area: firmware images and flashing (against the simulated device library), the HTML
// and client installations, the update check and the update dialog (against the local vendor
// server), and the product-information lookup that installs devices' pages.
#include "SimulatedRizer.h"
#include "UpdateTestSuites.h"

#include <QApplication>

int main(int argc, char **argv)
{
    SimulatedRizer rizer(QStringLiteral("updates/sim-one-keyboard.json"));
    QApplication app(argc, argv);
    int failures = 0;
    failures += runFirmwareTests(argc, argv, rizer);
    failures += runHtmlInstallTests(argc, argv);
    failures += runClientUpdateTests(argc, argv);
    failures += runUpdateCheckTests(argc, argv, rizer);
    failures += runUpdateDialogTests(argc, argv, rizer);
    failures += runProductLookupTests(argc, argv, rizer);
    return failures == 0 ? 0 : 1;
}

#include "crashreporter/CrashReporterDialog.h"

#include <QApplication>

// CrashReporter DUMP_PATH: started by the client's crash handler after the client crashed.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString dumpPath = arguments.size() > 1 ? arguments.at(1) : QString();
    CrashReporterDialog dialog(dumpPath, QCoreApplication::applicationDirPath() + QStringLiteral("/Velclient"));
    dialog.show();
    return app.exec();
}

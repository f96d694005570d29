/*
 * Implements autostart on Linux by writing or removing an XDG desktop entry in the user's config
 * folder; the entry starts the client's executable with -autostart.
 */
#include "platform/Autostart.h"

#include "common/AppDirectory.h"
#include "common/AtomicFile.h"
#include "common/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Quotes a path for the Exec key of a desktop entry: inside double quotes '"', '`', '$' and
// '\' take a backslash, '%' is doubled (field codes), and the value's own escaping doubles
// every backslash once more.
QString quotedExecArgument(const QString &path)
{
    // Example: the path a$b%c becomes "a\\$b%%c". The dollar sign first gets one backslash, the
    // percent sign is then doubled, and the last step doubles that backslash.
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// An XDG autostart entry: $XDG_CONFIG_HOME/autostart/velmora.desktop.
class XdgAutostart : public Autostart
{
public:
    void setAutoStart(bool enable) override
    {
        // The entry holds the absolute path, so it does not depend on the folder the session
        // starts from.
        const QString executable =
            QFileInfo(AppDirectory::programFilePath(QStringLiteral("Velclient"))).absoluteFilePath();
        qCDebug(lcPlatform).noquote() << QStringLiteral("toNativeSeparators==") + QDir::toNativeSeparators(executable);

        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/autostart");
        const QString entry = folder + QStringLiteral("/velmora.desktop");
        // Disabling only deletes the entry file; a failed removal is not reported, which the
        // interface allows.
        if (!enable) {
            QFile::remove(entry);
            return;
        }
        const QString text = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Velmora\n"
                                            "Comment=Velmora keyboard and mouse companion\n"
                                            "Exec=%1 -autostart\n"
                                            "Terminal=false\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(quotedExecArgument(executable));
        // Without the folder nothing is written; the write's result is ignored, in line with the
        // interface's silent failures.
        if (QDir().mkpath(folder))
            writeFileAtomically(entry, text.toUtf8());
    }
};

} // namespace

std::unique_ptr<Autostart> Autostart::createSystem()
{
    return std::make_unique<XdgAutostart>();
}

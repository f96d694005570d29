// Writes pictures of the shipped pages, in English and Chinese, for people to look at:
// page_screenshots OUTPUT_FOLDER. Runs the real program with the simulated devices (the
// demo file beside the simulated library) and captures the page through DevTools.
#include "E2eApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTextStream>
#include <QVector>

namespace {

// One picture: name becomes part of the file name, address is the page opened below view/.
struct Screen {
    const char *name;
    const char *address; // relative to view/
};

// Order matters: the dark and maximised runs pick entries by index (0 devices, 2 device, 5
// macro-editor).
const Screen kScreens[] = {
    {"devices", "index.html#devices"},
    {"settings", "index.html#settings"},
    {"device", "device/VK870/index.html#device=VK870-0001"},
    {"mouse", "device/VM310/index.html#device=VM310-0001"},
    {"macros", "device/VK870/index.html#device=VK870-0001&tab=macros"},
    {"macro-editor", "device/VK870/index.html#device=VK870-0001&tab=macros&edit=0"},
    {"backup", "device/我的键盘/index.html#tab=backup"},
    {"quick-settings", "device/VM310/seting.html"},
    {"test-tool", "testtool/index.html"},
};

// The page has drawn what it waits for: nothing says it is still reading.
const char kSettled[] =
    "new Promise(function (done) {"
    "  var start = Date.now();"
    "  (function look() {"
    "    var busy = /…|\\.\\.\\./.test(document.body.innerText) && /(Looking|Reading|正在)/.test(document.body.innerText);"
    "    if ((document.readyState === 'complete' && !busy) || Date.now() - start > 8000) setTimeout(function () { done(true); }, 600);"
    "    else setTimeout(look, 100);"
    "  })();"
    "})";

bool capture(E2eApp &app, const QString &path)
{
    // Gives the capture up to 20 s; the reply carries the PNG as base64 in its data field.
    const QJsonObject shot = app.devtools(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}}, 20000);
    const QByteArray png = QByteArray::fromBase64(shot.value(QStringLiteral("data")).toString().toLatin1());
    QFile file(path);
    // Missing data decodes to nothing, so the empty check fails before any file is opened; a short
    // write also counts as failure.
    return !png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

bool show(E2eApp &app, const QString &address)
{
    // Waits up to 15 s for kSettled's promise, which resolves 600 ms after the page settles, or
    // after about 8.6 s at most once its 8 s limit passes.
    return app.openPage(address) && app.eval(QString::fromLatin1(kSettled), 15000).toBool();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Captures each screen into OUT/PREFIX-NAME.png; the number that failed.
int shoot(E2eApp &app, const QDir &out, const QString &prefix, const QVector<Screen> &screens)
{
    int failures = 0;
    for (const Screen &screen : screens) {
        // e.g. prefix zh and name devices give OUT/zh-devices.png.
        const QString file = out.filePath(QStringLiteral("%1-%2.png").arg(prefix, QLatin1String(screen.name)));
        // A failed screen is counted and reported, and the loop goes on to the rest.
        if (!show(app, QString::fromUtf8(screen.address)) || !capture(app, file)) {
            QTextStream(stderr) << "could not capture " << file << "\n";
            ++failures;
        }
    }
    return failures;
}

void emulateDarkMode(E2eApp &app, bool dark)
{
    QJsonArray features;
    // With dark false the feature list stays empty, and that empty list is what is sent.
    if (dark)
        features.append(QJsonObject{{"name", "prefers-color-scheme"}, {"value", "dark"}});
    app.devtools(QStringLiteral("Emulation.setEmulatedMedia"), {{"features", features}});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: page_screenshots OUTPUT_FOLDER\n";
        // Exit status 2 is kept for wrong usage; failed pictures give 1.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates any missing parent folders.
    QDir().mkpath(out.path());

    E2eApp app;
    // Both files are written before start so the program opens with the shipped settings and the
    // keyboard's macro fixture.
    app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), readFile(QStringLiteral(VELMORA_SHIPPED_CONF)));
    app.writeFile(QStringLiteral("view/device/VK870/xml/configuration.xml"),
                  readFile(QStringLiteral(VELMORA_FIXTURES "/page/keyboard-macros.xml")));
    if (!app.start({QStringLiteral("--api-server=http://127.0.0.1:9")})) {
        QTextStream(stderr) << "the program did not show its page\n";
        return 1;
    }
    const QVector<Screen> all(std::begin(kScreens), std::end(kScreens));
    int failures = 0;
    // Each language is set through query first, so both passes take the same screens, one with the
    // en prefix and one with zh.
    for (const char *language : {"en", "zh"}) {
        app.query(QStringLiteral(R"({"funcname":"setConf","confKey":"language","confValue":"%1"})").arg(QLatin1String(language)));
        failures += shoot(app, out, QLatin1String(language), all);
    }
    // Back to English so the dark and maximised pictures are in English; dark emulation is
    // switched off again before the maximised run.
    app.query(QStringLiteral(R"({"funcname":"setConf","confKey":"language","confValue":"en"})"));
    emulateDarkMode(app, true);
    failures += shoot(app, out, QStringLiteral("dark"), {kScreens[0], kScreens[2], kScreens[5]});
    emulateDarkMode(app, false);
    // Maximised, the window covers the screen's work area.
    app.query(QStringLiteral(R"({"funcname":"maxsizeWindow"})"), 500);
    // Only the devices and device screens are taken maximised.
    failures += shoot(app, out, QStringLiteral("maximised"), {kScreens[0], kScreens[2]});
    app.stop();
    QTextStream(stdout) << "pictures of the pages in " << out.absolutePath() << "\n";
    // Exit status 1 if any picture failed in any pass.
    return failures ? 1 : 0;
}

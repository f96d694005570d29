// libFuzzer target for the page's request path without a browser: the window requests served
// before the dispatcher ("moveWindow..." and the exact minimise, maximise and restore texts), then
// onJsMessage's parse and the dispatcher over a table of every command name of app/CommandList.h,
// built or still pending. The commands only record what they got.
#include "app/CommandList.h"
#include "common/CommandArgs.h"
#include "window/CommandDispatcher.h"
#include "window/JsRequest.h"
#include "window/WindowRequests.h"

#include "RecordingCallback.h"

#include <QRect>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QStringList &commandNames()
{
    static const QStringList names = CommandList::names();
    return names;
}

// Work areas a window may be fitted into: a usual screen, one left of the primary, a tiny one.
const QRect kWorkAreas[] = {QRect(0, 0, 1600, 1000), QRect(-1920, 0, 1920, 1040), QRect(5, 5, 1, 1)};

struct Ran {
    QString name;
    int calls = 0;
};
Ran g_ran;

[[noreturn]] void fail(const char *what, const QString &request)
{
    std::fprintf(stderr, "request path invariant broken: %s\nrequest: %s\n", what,
                 request.toUtf8().constData());
    std::abort();
}

// A command that records its name and reads every argument the way commands read them.
CommandFn recordingCommand(const QString &name)
{
    return [name](const CommandArgs &args, const CallbackPtr &callback) {
        g_ran.name = name;
        ++g_ran.calls;
        QString digest;
        for (auto it = args.begin(); it != args.end(); ++it) {
            const QByteArray key = it.key().toUtf8();
            digest += Args::text(args, key.constData());
            digest += QString::number(Args::integer(args, key.constData()));
        }
        replySuccess(callback, digest);
    };
}

const CommandDispatcher &dispatcher()
{
    static const CommandDispatcher instance = [] {
        QVector<CommandDispatcher::Entry> table;
        for (const QString &name : commandNames())
            table.append({name, recordingCommand(name)});
        CommandDispatcher d;
        d.setTable(std::move(table));
        return d;
    }();
    return instance;
}

bool isCommandName(const QString &name)
{
    return commandNames().contains(name);
}

void fuzzMoveWindow(const QString &request)
{
    QRect wanted;
    if (!WindowRequests::parseMoveWindow(request, &wanted))
        return;
    for (const QRect &workArea : kWorkAreas) {
        const QRect fitted = WindowRequests::fitIntoWorkArea(wanted, workArea);
        if (fitted.width() > 0 && fitted.height() > 0 && !workArea.contains(fitted))
            fail("a fitted window lies outside its work area", request);
    }
}

void fuzzJsMessage(const QString &request)
{
    const JsRequest parsed = JsRequest::parse(request);
    if (parsed.kind != JsRequest::Command)
        return;
    if (!parsed.args.contains(QStringLiteral("funcname")))
        fail("a command without funcname", request);

    g_ran = Ran();
    auto recorder = makeRecorder();
    const bool dispatched = dispatcher().dispatch(parsed.funcname, parsed.args, recorder);
    const bool known = isCommandName(parsed.funcname);
    if (dispatched != known)
        fail("dispatch disagrees with the command table", request);
    if (known && (g_ran.calls != 1 || g_ran.name != parsed.funcname))
        fail("not exactly the named command ran", request);
    if (recorder->answers.size() != (known ? 1 : 0))
        fail("a request was answered other than once per command", request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString request = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    // The order of the browser side: the window requests, then everything else to onJsMessage.
    if (WindowRequests::isMoveWindow(request))
        fuzzMoveWindow(request);
    else if (request != QLatin1String(WindowRequests::kMinimise) && request != QLatin1String(WindowRequests::kMaximise)
             && request != QLatin1String(WindowRequests::kRestore))
        fuzzJsMessage(request);
    return 0;
}

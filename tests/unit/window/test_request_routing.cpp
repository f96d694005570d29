// How a page request becomes a command call, or nothing.
#include "RecordingCallback.h"
#include "window/CommandDispatcher.h"
#include "window/JsRequest.h"

#include <QtTest>

// JsRequest::parse turns a page text into a kind and a funcname, and CommandDispatcher looks that
// funcname up in its table.
class RequestRoutingTest : public QObject
{
    Q_OBJECT

private slots:
    // Leading or inner blanks still give a command. A non-string funcname becomes its JSON text,
    // so 12 gives "12" and true gives "true". Anything that is not a JSON object with a funcname
    // member is Dropped with an empty funcname.
    void parse_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("funcname");
        // The exact window texts never get here (MainWindowRequests serves them); anything else is JSON.
        QTest::newRow("maximise with a blank is a command") << R"( {"funcname":"maxsizeWindow"})"
                                                            << int(JsRequest::Command) << "maxsizeWindow";
        QTest::newRow("maximise with spaces inside") << R"({ "funcname" : "maxsizeWindow" })"
                                                     << int(JsRequest::Command) << "maxsizeWindow";
        QTest::newRow("command") << R"({"funcname":"goback","x":1})" << int(JsRequest::Command) << "goback";
        QTest::newRow("funcname a number") << R"({"funcname":12})" << int(JsRequest::Command) << "12";
        QTest::newRow("funcname true") << R"({"funcname":true})" << int(JsRequest::Command) << "true";
        QTest::newRow("not JSON") << "goback" << int(JsRequest::Dropped) << "";
        QTest::newRow("truncated JSON") << R"({"funcname":"goback")" << int(JsRequest::Dropped) << "";
        QTest::newRow("array") << R"([{"funcname":"goback"}])" << int(JsRequest::Dropped) << "";
        QTest::newRow("string scalar") << R"("goback")" << int(JsRequest::Dropped) << "";
        QTest::newRow("number scalar") << "42" << int(JsRequest::Dropped) << "";
        QTest::newRow("no funcname") << R"({"name":"goback"})" << int(JsRequest::Dropped) << "";
        QTest::newRow("empty") << "" << int(JsRequest::Dropped) << "";
    }

    // kind is carried as an int in the data table, so the parsed enum is cast before it is
    // compared.
    void parse()
    {
        QFETCH(QString, request);
        QFETCH(int, kind);
        QFETCH(QString, funcname);
        const JsRequest parsed = JsRequest::parse(request);
        QCOMPARE(int(parsed.kind), kind);
        QCOMPARE(parsed.funcname, funcname);
    }

    // Every member of the object, funcname included, ends up in args. Args::text renders numbers
    // and booleans as JSON text, such as "16", "true" and "1.5", and gives a null QString for
    // null.
    void argumentsAreTheObjectsMembers()
    {
        const JsRequest parsed = JsRequest::parse(
            R"({"funcname":"readByAddr","PARAMSIZE":16,"flag":true,"name":"x","ratio":1.5,"n":null})");
        QCOMPARE(Args::text(parsed.args, "PARAMSIZE"), QStringLiteral("16"));
        QCOMPARE(Args::integer(parsed.args, "PARAMSIZE"), 16);
        QCOMPARE(Args::text(parsed.args, "flag"), QStringLiteral("true"));
        QCOMPARE(Args::text(parsed.args, "ratio"), QStringLiteral("1.5"));
        QCOMPARE(Args::text(parsed.args, "n"), QString());
        // Anything that is not a JSON number reads as 0, a numeric text included.
        QCOMPARE(Args::integer(parsed.args, "name"), 0);
        QCOMPARE(Args::integer(JsRequest::parse(R"({"funcname":"f","v":"12"})").args, "v"), 0);
        // Even a real JSON number reads as 0 once it is past the int range, as 1e300 is.
        QCOMPARE(Args::integer(JsRequest::parse(R"({"funcname":"f","v":1e300})").args, "v"), 0);
    }

    // The table holds goback twice. Only the first entry runs, and its reply reaches the callback
    // as "ok:first". Names must match exactly, with the same case and no trimming or prefix match.
    // A name that matches nothing returns false and leaves the callback unanswered, so calls stays
    // at one entry.
    void dispatcherRunsTheFirstEqualNameOnly()
    {
        QStringList calls;
        CommandDispatcher dispatcher;
        // Builds a command that appends its tag to calls and replies success with that same tag,
        // so the summary shows which table entry ran.
        auto recorder = [&calls](const QString &tag) {
            return [&calls, tag](const CommandArgs &, const CallbackPtr &cb) {
                calls << tag;
                replySuccess(cb, tag);
            };
        };
        dispatcher.setTable({{"goback", recorder("first")}, {"goforward", recorder("forward")},
                             {"goback", recorder("second")}});

        auto cb = makeRecorder();
        QVERIFY(dispatcher.dispatch("goback", {}, cb));
        QCOMPARE(calls, QStringList{"first"});
        QCOMPARE(cb->summary(), QStringLiteral("ok:first"));

        for (const char *name : {"GoBack", "goBack", "goback ", "", "go"}) {
            auto none = makeRecorder();
            QVERIFY2(!dispatcher.dispatch(QString::fromLatin1(name), {}, none), name);
            QVERIFY(!none->answered());
        }
        QCOMPARE(calls.size(), 1);
    }
};

int runRequestRoutingTests(int argc, char **argv)
{
    RequestRoutingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_request_routing.moc"

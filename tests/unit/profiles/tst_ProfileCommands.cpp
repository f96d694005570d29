/*
 * Table-driven tests of every profile command: each data row names a command and its arguments,
 * the exact answer expected, and a second command whose answer shows what the first left in the
 * profile. runRow builds a fresh ProfileCache and ProfileCommands over the fixture for each row,
 * so rows never see one another's edits. The commands test then compares the profile file on disk
 * with the fixture's bytes. Separate data sets cover the 256-level nesting limit and the dropping
 * of characters XML 1.0 forbids; the second also saves the result and parses it strictly with
 * QXmlStreamReader.
 */
#include "ProfileFixture.h"
#include "ProfileTests.h"

#include "profiles/ProfileCache.h"
#include "profiles/ProfileCommands.h"

#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Expected queryProfile answer for //keys: one line per element, children indented by one tab, and
// key 3 printed with no label because it has none.
const char keysPrinted[] = "<keys>\n"
                           "\t<key id=\"1\" code=\"0x01,%,0x00,%\" label=\"left\" />\n"
                           "\t<key id=\"2\" code=\"0x02,0x00\" label=\"right\" />\n"
                           "\t<key id=\"3\" code=\"0x03\" />\n"
                           "</keys>\n";
// The title as printed; row() uses it as the default check answer, so a row that should leave the
// title alone needs no check arguments of its own.
const char titlePrinted[] = "<title>Main</title>\n";
const CommandArgs titleQuery = CommandArgs{{"filePath", "{M}"}, {"xpath", "//title"}};
const CommandArgs keysQuery = CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys"}};
// The first child element of keys, used to see edits made to key 1.
const CommandArgs firstKeyQuery = CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys/*[1]"}};
// Key 1 printed alone has no leading tab, while keysPrinted shows it indented by one, so
// indentation counts from the matched node and not from its place in the file.
const char key1Printed[] = "<key id=\"1\" code=\"0x01,%,0x00,%\" label=\"left\" />\n";

// Elements nested `levels` deep.
QByteArray nested(int levels)
{
    // Opens every level, then closes every level, so nested(3) is "<e><e><e></e></e></e>": three
    // elements, with the innermost at depth 3 and no children.
    return QByteArray("<e>").repeated(levels) + QByteArray("</e>").repeated(levels);
}

} // namespace

// Every command's answers, and what a later query sees of the profile afterwards.
class ProfileCommandsTest : public QObject
{
    Q_OBJECT

private:
    // A row: the command and its arguments, its answer, then a second command that shows the
    // effect on the profile, and that command's answer.
    static void row(const char *name, const char *command, const CommandArgs &args, const QString &answer,
                    const char *checkCommand = "queryProfile", const CommandArgs &checkArgs = titleQuery,
                    const QString &checkAnswer = QStringLiteral("ok:") + titlePrinted)
    {
        // Values go in the order columns() declares them; QTest matches row values to columns by
        // position, so changing one order without the other breaks every data function.
        QTest::newRow(name) << QString(command) << args << answer << QString(checkCommand) << checkArgs
                            << checkAnswer;
    }

    // Runs the current row's command and its check on a fresh cache.
    static void runRow(const ProfileFixture &fixture)
    {
        // Each fetch must name a column that columns() declared with the same type.
        QFETCH(QString, command);
        QFETCH(CommandArgs, args);
        QFETCH(QString, answer);
        QFETCH(QString, checkCommand);
        QFETCH(CommandArgs, checkArgs);
        QFETCH(QString, checkAnswer);
        // A new cache for each row, so every row starts from the fixture's files and not from an
        // earlier row's edits.
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        QCOMPARE(fixture.run(commands, command, args), answer);
        // The check runs on the same commands object, so it sees the first command's edits held in
        // the cache.
        QCOMPARE(fixture.run(commands, checkCommand, checkArgs), checkAnswer);
    }

    // Shared by all three data functions, so that all of their rows fit runRow.
    static void columns()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<CommandArgs>("args");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("checkCommand");
        QTest::addColumn<CommandArgs>("checkArgs");
        QTest::addColumn<QString>("checkAnswer");
    }

private slots:
    // Rows are grouped by command; most groups cover success, no match, a bad XPath and a missing
    // required argument.
    void commands_data()
    {
        columns();
        // Several commands besides modifyProfile give this modifyProfile failure text
        // (queryHexByte, modifyRemoveProfile, modifyAddProfile), as the rows below expect.
        const QString loadFailed = "fail:0:modifyProfile load xml file failed!";
        // modifyReplaceSubNode gives modifyReplaceProfile's texts as well.
        const QString replaceFailed = "fail:0:modifyReplaceProfile load xml file failed!";
        const QString replaced = "ok:modifyReplaceProfile success";
        const QString keys = QString("ok:") + keysPrinted;

        // queryProfile
        row("query: two matches, one after the other", "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//color"}},
            "ok:<color r=\"255\" g=\"0\" b=\"0\" />\n<color r=\"0\" g=\"0\" b=\"255\" />\n");
        row("query: no match is empty text", "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//none"}}, "ok:");
        // Key 1 comes before title in the answer although the XPath names title first, because a
        // union prints in document order.
        row("query: a union comes in document order", "queryProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//title | //key[@id='1']"}}, QString("ok:") + key1Printed + titlePrinted);
        // Attribute nodes match but print nothing, so the answer is the same empty text as no
        // match.
        row("query: attribute matches are skipped", "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//key/@id"}}, "ok:");
        row("query: a text node prints without line end", "queryProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//title/text()"}}, "ok:Main");
        // Printing the document node gives {F}'s root element only, without the XML declaration.
        row("query: the document prints its element, no declaration", "queryProfile",
            CommandArgs{{"filePath", "{F}"}, {"xpath", "/"}},
            "ok:<profile name=\"factory\">\n\t<keys>\n\t\t<key id=\"9\" code=\"0x09\" label=\"factory\" />\n"
            "\t</keys>\n\t<lights mode=\"static\" speed=\"1\">\n\t\t<color r=\"1\" g=\"2\" b=\"3\" />\n"
            "\t</lights>\n</profile>\n");
        // An XPath that does not compile gives the same message as a file that fails to load.
        row("query: XPath that does not compile", "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//key["}},
            "fail:0:queryProfile load xml file failed!");
        // A number result is refused like a bad expression instead of being printed.
        row("query: XPath that gives a number", "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "count(//key)"}},
            "fail:0:queryProfile load xml file failed!");
        row("query: missing file", "queryProfile", CommandArgs{{"filePath", "profiles/none.xml"}, {"xpath", "/"}},
            "fail:0:queryProfile load xml file failed!");
        row("query: file not well-formed", "queryProfile", CommandArgs{{"filePath", "{X}"}, {"xpath", "/"}},
            "fail:0:queryProfile load xml file failed!");
        // A missing required argument gives the bare answer "none" instead of a fail: message.
        row("query: no xpath, no answer", "queryProfile", CommandArgs{{"filePath", "{M}"}}, "none");

        // nodeCounterProfile
        row("count: three elements between whitespace", "nodeCounterProfile", keysQuery, "ok:3");
        row("count: text counts", "nodeCounterProfile", titleQuery, "ok:1");
        row("count: no match is 0", "nodeCounterProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//none"}}, "ok:0");
        // The count is of the children of each match: the document node has one child, the root
        // element.
        row("count: the document holds its element only", "nodeCounterProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "/"}}, "ok:1");
        row("count: bad XPath", "nodeCounterProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "]"}},
            "fail:0:nodeCounterProfile load xml file failed!");
        row("count: no file path, no answer", "nodeCounterProfile", CommandArgs{{"xpath", "/"}}, "none");

        // modifyProfile
        row("modify: empty parts dropped before counting", "modifyProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//color"}, {"attribute", "r;;b"}, {"attributeValue", "1;2"}},
            "ok:modifyProfile success!", "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//color"}},
            "ok:<color r=\"1\" g=\"0\" b=\"2\" />\n<color r=\"1\" g=\"0\" b=\"2\" />\n");
        // colour is not an attribute of key 1 and is skipped without failing; label still becomes
        // L.
        row("modify: a missing attribute is not created", "modifyProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//key[@id='1']"}, {"attribute", "colour;label"}, {"attributeValue", "red;L"}},
            "ok:modifyProfile success!", "queryProfile", firstKeyQuery,
            "ok:<key id=\"1\" code=\"0x01,%,0x00,%\" label=\"L\" />\n");
        // Two names against one value fail before any edit, so key 1 prints as before.
        row("modify: count mismatch changes nothing", "modifyProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//key[@id='1']"}, {"attribute", "id;label"}, {"attributeValue", "9"}},
            "fail:0:attribute count isn't equal attributeValue count", "queryProfile", firstKeyQuery,
            QString("ok:") + key1Printed);
        // <, ", & and the tab are escaped in the written attribute; > is left as it is.
        row("modify: values are escaped", "modifyProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//key[@id='1']"}, {"attribute", "label"}, {"attributeValue", "<\"&\t>"}},
            "ok:modifyProfile success!", "queryProfile", firstKeyQuery,
            "ok:<key id=\"1\" code=\"0x01,%,0x00,%\" label=\"&lt;&quot;&amp;&#09;>\" />\n");
        row("modify: bad XPath", "modifyProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "/["}, {"attribute", "a"}, {"attributeValue", "b"}}, loadFailed);
        row("modify: no attributeValue, no answer", "modifyProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//key"}, {"attribute", "a"}}, "none");

        // modifyProfileEx
        row("modifyEx: the first match receives, the second is emptied", "modifyProfileEx",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys | //lights"}, {"subTreeString", "<key id='8'/><key id='9'/>"}},
            "ok:modifyProfileEx success", "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "/profile/*[position() < 3]"}},
            "ok:<keys>\n\t<key id=\"8\" />\n\t<key id=\"9\" />\n</keys>\n<lights mode=\"breathing\" speed=\"3\" />\n");
        // The unclosed fragment "<a><b>" is not refused: the elements parsed before it ended are
        // inserted, with b inside a.
        row("modifyEx: what a broken fragment parsed is used", "modifyProfileEx",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//title"}, {"subTreeString", "<a><b>"}}, "ok:modifyProfileEx success",
            "queryProfile", titleQuery, "ok:<title>\n\t<a>\n\t\t<b />\n\t</a>\n</title>\n");
        // The key matches lie inside keys; keys ends up holding only the new k.
        row("modifyEx: nested matches", "modifyProfileEx",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//key | //keys"}, {"subTreeString", "<k/>"}}, "ok:modifyProfileEx success",
            "queryProfile", keysQuery, "ok:<keys>\n\t<k />\n</keys>\n");
        // Putting plain text under the document node would leave it with no root element, so the
        // command fails.
        row("modifyEx: the document left without element is refused", "modifyProfileEx",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "/"}, {"subTreeString", "only text"}},
            "fail:0:modifyProfileEx load xml file failed!");
        row("modifyEx: bad XPath", "modifyProfileEx", CommandArgs{{"filePath", "{M}"}, {"xpath", "("}, {"subTreeString", "<a/>"}},
            "fail:0:modifyProfileEx load xml file failed!");

        // modifyRemoveProfile
        row("remove: two nodes", "modifyRemoveProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//key[@id='2'] | //key[@id='3']"}},
            "ok:modifyRemoveProfile success", "queryProfile", keysQuery,
            QString("ok:<keys>\n\t") + key1Printed + "</keys>\n");
        // keys and the keys inside it both match; after removal the keys query matches nothing, so
        // its answer is empty.
        row("remove: nested matches", "modifyRemoveProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys | //key"}},
            "ok:modifyRemoveProfile success", "queryProfile", keysQuery, "ok:");
        row("remove: the root element is refused", "modifyRemoveProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "/*"}}, loadFailed);
        row("remove: not well-formed", "modifyRemoveProfile", CommandArgs{{"filePath", "{X}"}, {"xpath", "//a"}}, loadFailed);

        // modifyAddProfile
        row("add: repeated names give repeated attributes", "modifyAddProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys"}, {"attribute", "id;id;code"}, {"attributeValue", "4;5;0x04"}, {"addNodeName", "key"}},
            "ok:modifyAddProfile success", "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys/*[last()]"}},
            "ok:<key id=\"4\" id=\"5\" code=\"0x04\" />\n");
        // Each refused add is checked with the keys query, which must still give keysPrinted.
        row("add: without addNodeName refused", "modifyAddProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys"}, {"attribute", "id"}, {"attributeValue", "4"}}, loadFailed,
            "queryProfile", keysQuery, keys);
        // Element and attribute names must be valid XML names: "a b" and, in the next row, "x=y"
        // are not.
        row("add: a node name with a blank refused", "modifyAddProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys"}, {"attribute", "id"}, {"attributeValue", "4"}, {"addNodeName", "a b"}},
            loadFailed, "queryProfile", keysQuery, keys);
        row("add: an attribute name that is not a name refused", "modifyAddProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys"}, {"attribute", "x=y"}, {"attributeValue", "4"}, {"addNodeName", "key"}},
            loadFailed, "queryProfile", keysQuery, keys);
        // An empty attributeValue gives no parts, so one name against zero values fails.
        row("add: count mismatch", "modifyAddProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys"}, {"attribute", "id"}, {"attributeValue", ""}, {"addNodeName", "key"}},
            "fail:0:attribute count isn't equal attributeValue count");

        // modifyReplaceProfile
        row("replace: the first child stays first", "modifyReplaceProfile",
            CommandArgs{{"srcFilePath", "{F}"}, {"desFilePath", "{M}"}, {"srcXpath", "//key"}, {"desXpath", "//key[1]"}}, replaced,
            "queryProfile", firstKeyQuery, "ok:<key id=\"9\" code=\"0x09\" label=\"factory\" />\n");
        // lights is the second child of {M}'s root; {F}'s lights replaces it in that position,
        // with {F}'s attributes and children.
        row("replace: a node in the middle keeps its place", "modifyReplaceProfile",
            CommandArgs{{"srcFilePath", "{F}"}, {"desFilePath", "{M}"}, {"srcXpath", "//lights"}, {"desXpath", "//lights"}}, replaced,
            "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "/profile/*[2]"}},
            "ok:<lights mode=\"static\" speed=\"1\">\n\t<color r=\"1\" g=\"2\" b=\"3\" />\n</lights>\n");
        // With no source node nothing is replaced, and key 1 still prints as before.
        row("replace: a source that matches nothing is refused", "modifyReplaceProfile",
            CommandArgs{{"srcFilePath", "{F}"}, {"desFilePath", "{M}"}, {"srcXpath", "//none"}, {"desXpath", "//key[1]"}}, replaceFailed,
            "queryProfile", firstKeyQuery, QString("ok:") + key1Printed);
        // The copied keys still holds all three original keys although it now sits where key 2
        // was, so //keys/keys has 3 children.
        row("replace: same file, the source holds the destination", "modifyReplaceProfile",
            CommandArgs{{"srcFilePath", "{M}"}, {"desFilePath", "{M}"}, {"srcXpath", "//keys"}, {"desXpath", "//key[2]"}}, replaced,
            "nodeCounterProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys/keys"}}, "ok:3");
        // Replacing the root element with a text node is refused.
        row("replace: the root element by text is refused", "modifyReplaceProfile",
            CommandArgs{{"srcFilePath", "{M}"}, {"desFilePath", "{M}"}, {"srcXpath", "//title/text()"}, {"desXpath", "/*"}}, replaceFailed);
        // A destination that matches nothing still gives success; nothing is replaced.
        row("replace: destination matches nothing", "modifyReplaceProfile",
            CommandArgs{{"srcFilePath", "{F}"}, {"desFilePath", "{M}"}, {"srcXpath", "//key"}, {"desXpath", "//none"}}, replaced);
        row("replace: source not well-formed", "modifyReplaceProfile",
            CommandArgs{{"srcFilePath", "{X}"}, {"desFilePath", "{M}"}, {"srcXpath", "/"}, {"desXpath", "/"}}, replaceFailed);
        row("replace: no desXpath, no answer", "modifyReplaceProfile",
            CommandArgs{{"srcFilePath", "{F}"}, {"desFilePath", "{M}"}, {"srcXpath", "//key"}}, "none");

        // modifyReplaceSubNode
        row("replace children: the node keeps its own attributes", "modifyReplaceSubNode",
            CommandArgs{{"srcFilePath", "{F}"}, {"desFilePath", "{M}"}, {"srcXpath", "//lights"}, {"desXpath", "//lights"}}, replaced,
            "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//lights"}},
            "ok:<lights mode=\"breathing\" speed=\"3\">\n\t<color r=\"1\" g=\"2\" b=\"3\" />\n</lights>\n");
        row("replace children: a source that matches nothing is refused", "modifyReplaceSubNode",
            CommandArgs{{"srcFilePath", "{F}"}, {"desFilePath", "{M}"}, {"srcXpath", "//none"}, {"desXpath", "//keys"}}, replaceFailed,
            "queryProfile", keysQuery, keys);
        // Replacing keys' children with its own children leaves keys as it was.
        row("replace children: same file, from the node itself", "modifyReplaceSubNode",
            CommandArgs{{"srcFilePath", "{M}"}, {"desFilePath", "{M}"}, {"srcXpath", "//keys"}, {"desXpath", "//keys"}}, replaced,
            "queryProfile", keysQuery, keys);
        row("replace children: same file, from an ancestor", "modifyReplaceSubNode",
            CommandArgs{{"srcFilePath", "{M}"}, {"desFilePath", "{M}"}, {"srcXpath", "/profile"}, {"desXpath", "//keys"}}, replaced,
            "nodeCounterProfile", keysQuery, "ok:4");

        // resetProfile
        row("reset: the source's text over the destination", "resetProfile",
            CommandArgs{{"srcFilePath", "{F}"}, {"desFilePath", "{M}"}}, "ok:resetProfile success", "queryProfile",
            firstKeyQuery, "ok:<key id=\"9\" code=\"0x09\" label=\"factory\" />\n");
        row("reset: a missing source is refused", "resetProfile",
            CommandArgs{{"srcFilePath", "profiles/none.xml"}, {"desFilePath", "{M}"}}, "fail:0:resetProfile load xml file failed!");
        row("reset: a source not well-formed is refused", "resetProfile",
            CommandArgs{{"srcFilePath", "{X}"}, {"desFilePath", "{M}"}}, "fail:0:resetProfile load xml file failed!");
        row("reset: no desFilePath, no answer", "resetProfile", CommandArgs{{"srcFilePath", "{F}"}}, "none");

        // queryHexByte
        row("hex: placeholders take the arguments in order", "queryHexByte",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//code[@id='example']"}, {"args", "A,B"}}, "ok:A,1,B,3");
        // Empty pieces of args are dropped: ",0xAA,,0xBB," leaves 0xAA and 0xBB, which fill the
        // two % fields of "0x01,%,0x00,%".
        row("hex: empty arguments are skipped", "queryHexByte",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//key[@id='1']"}, {"args", ",0xAA,,0xBB,"}}, "ok:0x01,0xAA,0x00,0xBB");
        row("hex: a code without placeholder is kept", "queryHexByte",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//key[@id='2']"}, {"args", "A"}}, "ok:0x02,0x00");
        // A code with fewer than four fields is still filled.
        row("hex: fewer than four fields", "queryHexByte",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//code[@id='short']"}, {"args", "A,B"}}, "ok:A,B");
        // Only the first four fields take arguments, so a % in the fifth field is returned
        // unchanged.
        row("hex: a fifth field is not filled", "queryHexByte",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//code[@id='fifth']"}, {"args", "A"}}, "ok:1,2,3,4,%");
        // The example code has two placeholders; a single argument is too few, and the command
        // fails.
        row("hex: too few arguments", "queryHexByte",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//code[@id='example']"}, {"args", "A"}}, loadFailed);
        row("hex: no match is empty text", "queryHexByte", CommandArgs{{"filePath", "{M}"}, {"xpath", "//none"}, {"args", "A"}}, "ok:");
        // Matches that are attributes are skipped, as queryProfile also does.
        row("hex: an attribute match is skipped", "queryHexByte",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//key/@code"}, {"args", "A"}}, "ok:");
        row("hex: bad XPath", "queryHexByte", CommandArgs{{"filePath", "{M}"}, {"xpath", "@@"}, {"args", "A"}}, loadFailed);
        row("hex: no args, no answer", "queryHexByte", CommandArgs{{"filePath", "{M}"}, {"xpath", "//key"}}, "none");

        // savexml and saveXmlAs answers (their files: the cache and export tests)
        row("savexml: nothing cached, no answer", "savexml", CommandArgs{}, "none");
        // The //keys match is exported to a file in the exports folder.
        row("saveXmlAs: success", "saveXmlAs",
            CommandArgs{{"srcFilePath", "{M}"}, {"desFilePath", "{app}/exports/keys.vel"}, {"xpath", "//keys"}}, "ok:saveXmlAs success");
        row("saveXmlAs: nothing matches, nothing to export", "saveXmlAs",
            CommandArgs{{"srcFilePath", "{M}"}, {"desFilePath", "{app}/exports/none.vel"}, {"xpath", "//none"}},
            "fail:0:saveXmlAs load xml file failed!");
        row("saveXmlAs: a text node cannot be exported", "saveXmlAs",
            CommandArgs{{"srcFilePath", "{M}"}, {"desFilePath", "{app}/exports/none.vel"}, {"xpath", "//title/text()"}},
            "fail:0:saveXmlAs load xml file failed!");
        // A destination folder that does not exist gives its own message, not the load failure.
        row("saveXmlAs: a folder that does not exist", "saveXmlAs",
            CommandArgs{{"srcFilePath", "{M}"}, {"desFilePath", "{app}/missing/keys.vel"}, {"xpath", "//keys"}},
            "fail:0:saveXmlAs desFilePath is failed!");
        row("saveXmlAs: no xpath, no answer", "saveXmlAs",
            CommandArgs{{"srcFilePath", "{M}"}, {"desFilePath", "{app}/exports/keys.vel"}}, "none");
    }

    void commands()
    {
        ProfileFixture fixture;
        // Each row runs in its own fixture, so the file on disk can be compared with the fixture's
        // bytes afterwards.
        runRow(fixture);
        // Nothing reaches the disk before a flush.
        QCOMPARE(fixture.app.read(mouseProfile), fixtureBytes(mouseProfile));
    }

    // Writing indents by depth: a deep profile's text grows with the square of its size.
    void nestingLimit_data()
    {
        columns();
        const QString loadFailed = "fail:0:modifyProfile load xml file failed!";
        const CommandArgs deepest{{"filePath", "profiles/deep-256.xml"}, {"xpath", "//*[not(*)]"}};
        // nested(257) is one level deeper than 256 and is not read at all.
        row("a profile nested 257 deep is not read", "queryProfile",
            CommandArgs{{"filePath", "profiles/deep-257.xml"}, {"xpath", "/"}}, "fail:0:queryProfile load xml file failed!");
        row("a profile nested 256 deep is read", "nodeCounterProfile", deepest, "ok:0");
        // A child of the innermost element would be at depth 257, so the add is refused and the
        // innermost element still has 0 children.
        row("no element added below the deepest level", "modifyAddProfile",
            CommandArgs{{"filePath", "profiles/deep-256.xml"}, {"xpath", "//*[not(*)]"}, {"attribute", "a"},
                        {"attributeValue", "1"}, {"addNodeName", "n"}},
            loadFailed, "nodeCounterProfile", deepest, "ok:0");
        row("no fragment moved below the deepest level", "modifyProfileEx",
            CommandArgs{{"filePath", "profiles/deep-256.xml"}, {"xpath", "//*[not(*)]"}, {"subTreeString", "<n/>"}},
            "fail:0:modifyProfileEx load xml file failed!", "nodeCounterProfile", deepest, "ok:0");
        // A fragment 300 levels deep is refused even under title.
        row("no fragment deeper than the limit", "modifyProfileEx",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//title"}, {"subTreeString", QString(nested(300))}},
            "fail:0:modifyProfileEx load xml file failed!");
        // The root of deep-256 has 255 levels below it; copied under keys, at depth 2, they would
        // reach 257, so the copy is refused and keys keeps its 3 children.
        row("no copy that would end deeper than the limit", "modifyReplaceSubNode",
            CommandArgs{{"srcFilePath", "profiles/deep-256.xml"}, {"desFilePath", "{M}"}, {"srcXpath", "/*"},
                        {"desXpath", "//keys"}},
            "fail:0:modifyReplaceProfile load xml file failed!", "nodeCounterProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys"}}, "ok:3");
        // Under {M}'s root element, at depth 1, the same 255 levels end at depth 256, the limit
        // itself, and the copy succeeds.
        row("a copy that stays within the limit", "modifyReplaceSubNode",
            CommandArgs{{"srcFilePath", "profiles/deep-256.xml"}, {"desFilePath", "{M}"}, {"srcXpath", "/*"},
                        {"desXpath", "/*"}},
            "ok:modifyReplaceProfile success", "nodeCounterProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//*[not(*)]"}}, "ok:0");
    }

    void nestingLimit()
    {
        ProfileFixture fixture;
        // Both files are written before runRow, so rows can name them by path.
        fixture.app.write("profiles/deep-256.xml", nested(256));
        fixture.app.write("profiles/deep-257.xml", nested(257));
        runRow(fixture);
    }

    // Characters XML 1.0 forbids (here U+0001 and U+0002, also as "&#1;", and U+FFFE, U+FFFF) are
    // dropped: answers show what the file holds, and the file is XML that other tools read.
    void forbiddenCharactersAreDropped_data()
    {
        columns();
        // Two of the forbidden characters, reused in several rows.
        const QString forbidden = QString(QChar(0x01)) + QChar(0xFFFE);
        // The value is "le", the forbidden characters, "ft" and U+FFFF; once they are dropped it
        // reads left, key 1's own label, so key 1 prints unchanged.
        row("attribute value", "modifyProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//keys/*[1]"}, {"attribute", "label"},
                        {"attributeValue", "le" + forbidden + "ft" + QChar(0xFFFF)}},
            "ok:modifyProfile success!", "queryProfile", firstKeyQuery, QStringLiteral("ok:") + key1Printed);
        // The &#1; reference and the raw characters all go, leaving the text Main.
        row("text and reference in a fragment", "modifyProfileEx",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//title"}, {"subTreeString", "<t>M&#1;a" + forbidden + "in</t>"}},
            "ok:modifyProfileEx success", "queryProfile", titleQuery, "ok:<title>\n\t<t>Main</t>\n</title>\n");
        // A name must still be one: "\uFFFE1t" becomes "_1t"; an attribute that would repeat a name
        // beside it goes.
        row("names in a fragment", "modifyProfileEx",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//title"},
                        {"subTreeString", "<" + QString(QChar(0xFFFE)) + "1t id=\"1\" " + QChar(0xFFFE) + "id=\"2\"/>"}},
            "ok:modifyProfileEx success", "queryProfile", titleQuery, "ok:<title>\n\t<_1t id=\"1\" />\n</title>\n");
        // The CDATA section stays a CDATA section, with the forbidden character removed from
        // inside it.
        row("CDATA in a fragment", "modifyProfileEx",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//title"},
                        {"subTreeString", "<![CDATA[M" + QString(QChar(0x02)) + "ain]]>"}},
            "ok:modifyProfileEx success", "queryProfile", titleQuery, "ok:<title><![CDATA[Main]]></title>\n");
        // The new element's value is "1" followed by the forbidden characters, and it is written
        // as 1.
        row("new element's attribute", "modifyAddProfile",
            CommandArgs{{"filePath", "{M}"}, {"xpath", "//lights"}, {"attribute", "x"},
                        {"attributeValue", "1" + forbidden}, {"addNodeName", "c"}},
            "ok:modifyAddProfile success", "queryProfile", CommandArgs{{"filePath", "{M}"}, {"xpath", "//lights/c"}},
            "ok:<c x=\"1\" />\n");
    }

    // A profile given with characters XML 1.0 forbids is written anew, without them, when it is
    // copied; a copy of a clean one keeps its text as it stands.
    void copyOfAProfileLosesForbiddenCharacters()
    {
        ProfileFixture fixture;
        // The literal is split after the escapes because \x takes every hex digit that follows it;
        // if the parts were joined, the letter b would be read as part of the last escape.
        fixture.app.write(QStringLiteral("profiles/odd.xml"),
                          QByteArray("<?xml version=\"1.0\"?>\n<profile>\n\t<k v=\"a\xef\xbf\xbe" "b\" />\n</profile>\n"));
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        // resetProfile puts odd.xml's content in place of copy.xml in the cache, and savexml then
        // writes it, so the file can be read back.
        QCOMPARE(fixture.run(commands, "resetProfile",
                             CommandArgs{{"srcFilePath", "profiles/odd.xml"}, {"desFilePath", "profiles/copy.xml"}}),
                 QStringLiteral("ok:resetProfile success"));
        QCOMPARE(fixture.run(commands, "savexml", CommandArgs{}), QStringLiteral("ok:save xml success"));
        const QByteArray written = fixture.app.read(QStringLiteral("profiles/copy.xml"));
        // The bad bytes are gone, leaving a and b joined in the attribute, and they appear nowhere
        // in the file; on failure the written text is printed.
        QVERIFY2(written.contains("<k v=\"ab\" />") && !written.contains("\xef\xbf\xbe"), written.constData());
    }

    void forbiddenCharactersAreDropped()
    {
        ProfileFixture fixture;
        // runRow's cache is dropped without saving, so the command is run again below on a second
        // cache whose savexml writes the edit to disk.
        runRow(fixture);
        ProfileCache cache;
        ProfileCommands commands(cache, fixture.picked);
        QFETCH(QString, command);
        QFETCH(CommandArgs, args);
        fixture.run(commands, command, args);
        QCOMPARE(fixture.run(commands, "savexml", CommandArgs{}), QStringLiteral("ok:save xml success"));
        const QByteArray written = fixture.app.read(mouseProfile);
        // Reading to the end reports any well-formedness error, including forbidden characters or
        // references to them.
        QXmlStreamReader strict(written);
        while (!strict.atEnd())
            strict.readNext();
        QVERIFY2(!strict.hasError(), qPrintable(strict.errorString() + "\n" + written));
        // Raw bytes, references with a leading zero and two multi-byte sequences are each checked
        // for separately, beyond the parse above.
        for (const QByteArray &bad : {QByteArray("\x01"), QByteArray("\x02"), QByteArray("&#01;"), QByteArray("&#02;"),
                                      QByteArray("\xef\xbf\xbe"), QByteArray("\xef\xbf\xbf")})
            QVERIFY(!written.contains(bad));
    }
};

// Runs every test of this class with the given arguments and returns QTest::qExec's result, which
// is zero when all pass.
int runProfileCommandsTests(int argc, char **argv)
{
    ProfileCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProfileCommands.moc"

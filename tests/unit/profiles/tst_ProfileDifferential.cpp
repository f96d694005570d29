/*
 * Differential test of the profile cache: seeded random sequences of 100 commands are run once on
 * a store that reparses the text for every command and once on ProfileCache. Generator draws each
 * command and its arguments from fixed pools. runSequence replays a sequence on a fresh fixture
 * that also holds a large generated profile, and records an Outcome. The test requires equal
 * answers, cached texts, pending paths and flushed files for 150 seeds.
 */
#include "ProfileFixture.h"
#include "ProfileTests.h"
#include "ReparsingProfileStore.h"

#include "profiles/ProfileCache.h"
#include "profiles/ProfileCommands.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// File placeholders a sequence picks from; the last names a path that this file does not create.
const QStringList allFiles = {"{M}", "{F}", "{T}", "{B}", "{G}", "{X}", "profiles/none.xml"};
// "/" is listed twice so it is drawn more often; the list mixes every node kind, XPaths that match
// nothing, a number result and one that does not compile.
const QStringList xpaths = {
    "/", "/", "/*", "//*", "//text()", "//node()", "//key", "//key[1]", "//key[@id='2']", "//keys",
    "//lights", "//color", "//color[2]", "//title", "//title/text()", "//note", "//note/text()",
    "//mixed", "//mixed/node()", "//mixed/b", "//empty", "//odd", "//text", "//node()[3]", "//@id",
    "//item", "//item[5]", "//group[2]", "//group/item[last()]", "//group[1]/node()", "count(//key)",
    "//key[", "//keys | //key", "/profile/*[1]", "//none", "(//*)[7]", "//*[text()]", "//codes/code",
    // These see bytes that change when the text is written and read back.
    QString::fromUtf8("//*[@*='\uFFFD']"), QString::fromUtf8("//*[contains(text(), '\uFFFD')]"),
    "//*[contains(., '\r')]", "//*[text()='carriage\nreturn']"};
// Includes names with empty parts, a name containing a blank and an empty string, so splitting and
// name checks both take part.
const QStringList attributeNames = {"id", "label", "code", "id;label", "a;;b", "mode;speed", "x y", "",
                                    ";", "r;g;b", "value", "lone", "n"};
// Values with separators, whitespace, markup characters, a control character and empty text.
const QStringList values = {"1", "2;3", "x;y;z", "tab\tin", "cr\rin", "lf\nin", QString::fromUtf8("ü"),
                            "<&>\"'", QString(QChar(1)), "", "%,%", "a;b", "v"};
// Fragments include broken markup, bare text, empty and whitespace-only input, character
// references and 255 unclosed d elements near the nesting limit.
const QStringList fragments = {"<k a='1'/>", "text only", "<a><b>", "<x>a&#13;b</x>", "", "<![CDATA[c]]>",
                               "<p/>tail", "lead<q/>", "  ", "<r>&#xD800;</r>", "<s><t>deep</t></s><u/>",
                               "<key id='5' code='%,%,1'/>", "<![CDATA[a]]>b", "<y>c&#13;&#10;d</y>", "<z v='&#xDC00;'/>",
                               QString(QByteArray("<d>").repeated(255))};
const QStringList nodeNames = {"item", "item", "a b", "", QString::fromUtf8("ü"), "1x", "key", "x:y"};
const QStringList hexArguments = {"A,B", "", "1,,2", "A", "A,B,C,D"};

// A larger profile: groups of items with text between them (removing an item joins two texts).
QByteArray generatedProfile()
{
    // Six groups of twelve items; each group starts with the text "label N", and a comma text
    // follows each item; item 11's code is "%,0x01" because 11 % 10 is 1.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<profile>\n";
    for (int group = 0; group < 6; ++group) {
        xml += "  <group n=\"" + QByteArray::number(group) + "\">label " + QByteArray::number(group);
        for (int item = 0; item < 12; ++item)
            xml += "<item id=\"" + QByteArray::number(item) + "\" code=\"%,0x0" + QByteArray::number(item % 10)
                + "\">t" + QByteArray::number(item) + "</item>,";
        xml += "</group>\n";
    }
    return xml + "</profile>\n";
}

class Generator
{
public:
    // Each sequence works on three of the files, so that its commands meet each other's edits.
    explicit Generator(quint32 seed) : m_random(seed)
    {
        // Files are drawn with repeats, so a sequence may touch fewer than three distinct files.
        for (int i = 0; i < 3; ++i)
            m_files << pick(allFiles);
    }

    QString pick(const QStringList &list) { return list.at(m_random.bounded(list.size())); }

    // One command with random arguments; now and then a required one is missing.
    QPair<QString, QString> command()
    {
        // Built once; the extra names add weight to those commands in the draw.
        static const QStringList commands = profileCommandNames() + QStringList{"modifyProfile", "modifyProfile",
            "queryProfile", "modifyAddProfile", "modifyProfileEx", "modifyRemoveProfile"};
        const QString name = pick(commands);
        // Every argument is filled whatever the command, so arguments the command does not use are
        // present too.
        QJsonObject args{{"filePath", pick(m_files)}, {"xpath", pick(xpaths)}, {"attribute", pick(attributeNames)},
                         {"attributeValue", pick(values)}, {"subTreeString", pick(fragments)},
                         {"addNodeName", pick(nodeNames)}, {"srcFilePath", pick(m_files)}, {"desFilePath", pick(m_files)},
                         {"srcXpath", pick(xpaths)}, {"desXpath", pick(xpaths)}, {"args", pick(hexArguments)}};
        // saveXmlAs and modifyReplaceProfileEx share two export names, so one command's output can
        // feed the other.
        if (name == "saveXmlAs")
            args["desFilePath"] = "{app}/exports/" + pick({"a.vel", "b.vel"});
        if (name == "modifyReplaceProfileEx")
            args["srcFilePath"] = "{app}/exports/" + pick({"a.vel", "b.vel"});
        // About one command in twelve loses one randomly chosen argument.
        if (m_random.bounded(12) == 0)
            args.remove(args.keys().at(m_random.bounded(args.size())));
        return {name, QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact))};
    }

private:
    QRandomGenerator m_random;
    QStringList m_files;
};

// What one run of a sequence leaves: every answer, the texts, the pending paths and the files.
struct Outcome {
    QStringList answers;
    QMap<QString, QString> texts;
    QStringList pending;
    QMap<QString, QByteArray> files;
};

template <typename Store>
Outcome runSequence(const QList<QPair<QString, QString>> &sequence, Store &store)
{
    // A fresh fixture for each run, so both stores start from the same files.
    ProfileFixture fixture;
    fixture.app.write("profiles/generated.xml", generatedProfile());
    ProfileCommands commands(store, fixture.picked);
    Outcome outcome;
    for (const auto &step : sequence) {
        // {T}, {B} and {G} become fixed profile paths here; other placeholders pass through to
        // fixture.run unchanged.
        QString args = step.second;
        args.replace("{T}", "profiles/text-that-reads-back-changed.xml")
            .replace("{B}", "profiles/bytes-that-read-back-changed.xml")
            .replace("{G}", "profiles/generated.xml");
        // Each answer line holds the command and its expanded arguments, so a mismatch names the
        // step.
        outcome.answers << step.first + " " + args + " -> " + fixture.run(commands, step.first, args);
    }
    const QString prefix = fixture.app.path() + "/";
    // Paths are made relative to the app folder so they compare across the two fixtures.
    for (const QString &path : store.pendingPaths())
        outcome.pending << QString(path).remove(prefix);
    QDirIterator it(fixture.app.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Texts are taken before the final savexml, so they show what each store holds while edits
        // are still unsaved.
        outcome.texts.insert(QString(path).remove(prefix), store.cachedText(path));
    }
    // The final savexml writes every pending edit, so the file comparison covers what each store
    // writes.
    outcome.answers << "final savexml -> " + fixture.run(commands, "savexml", "{}");
    QDirIterator written(fixture.app.path(), QDir::Files, QDirIterator::Subdirectories);
    while (written.hasNext()) {
        const QString path = written.next();
        outcome.files.insert(QString(path).remove(prefix), fixture.app.read(QString(path).remove(prefix)));
    }
    return outcome;
}

} // namespace

// The profile cache keeps parsed documents; the reference parses the text for every command.
// Random command sequences must give the same answers, texts and files both ways.
class ProfileDifferentialTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsParsingEveryTime_data()
    {
        QTest::addColumn<quint32>("seed");
        // Each seed fixes the whole sequence, so one failing row can be rerun alone.
        for (quint32 seed = 1; seed <= 150; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void sameAsParsingEveryTime()
    {
        QFETCH(quint32, seed);
        Generator generator(seed);
        QList<QPair<QString, QString>> sequence;
        for (int i = 0; i < 100; ++i)
            sequence << generator.command();

        // Both runs take the same sequence; only the store differs.
        ReparsingProfileStore reparsing;
        ProfileCache cache;
        const Outcome reference = runSequence(sequence, reparsing);
        const Outcome cached = runSequence(sequence, cache);
        QCOMPARE(reparsing.unreadableCommits(), 0);
        // Answers are compared one at a time, so a failure points at the first step that differs.
        for (int i = 0; i < reference.answers.size(); ++i)
            QCOMPARE(cached.answers.at(i), reference.answers.at(i));
        QCOMPARE(cached.pending, reference.pending);
        QCOMPARE(cached.texts, reference.texts);
        QCOMPARE(cached.files, reference.files);
    }
};

int runProfileDifferentialTests(int argc, char **argv)
{
    ProfileDifferentialTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProfileDifferential.moc"

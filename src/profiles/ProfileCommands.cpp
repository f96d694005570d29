/*
 * Turns the page's profile commands into jobs on a runner, and each job replies through its
 * callback with text on success or a fixed failure message. Most commands go through selectThen.
 * It resolves each path inside the application directory, fetches the document from the store,
 * lets the runner evaluate the XPaths and then runs a body on the matches. Edits record what they
 * did in a ProfileChanges and pass it to commitProfile, which brings text and document back in
 * step. A command missing a required argument returns at once, with no job and no reply.
 */
#include "profiles/ProfileCommands.h"

#include "common/PagePaths.h"
#include "common/LogCategories.h"
#include "common/XmlText.h"
#include "profiles/ProfileChanges.h"
#include "profiles/ProfileEdits.h"
#include "profiles/ProfileExportFile.h"
#include "profiles/ProfileHexCode.h"
#include "profiles/ProfileStore.h"
#include "profiles/ProfileText.h"

#include <iterator>
#include <sstream>

namespace {

// These strings are the replies the page receives on failure. Several commands share modifyFailed.
const QString queryFailed = QStringLiteral("queryProfile load xml file failed!");
const QString counterFailed = QStringLiteral("nodeCounterProfile load xml file failed!");
const QString modifyFailed = QStringLiteral("modifyProfile load xml file failed!");
const QString modifyExFailed = QStringLiteral("modifyProfileEx load xml file failed!");
const QString replaceFailed = QStringLiteral("modifyReplaceProfile load xml file failed!");
const QString resetFailed = QStringLiteral("resetProfile load xml file failed!");
const QString saveAsFailed = QStringLiteral("saveXmlAs load xml file failed!");
const QString saveAsPathFailed = QStringLiteral("saveXmlAs desFilePath is failed!");
const QString countMismatch = QStringLiteral("attribute count isn't equal attributeValue count");
const QString replaceSucceeded = QStringLiteral("modifyReplaceProfile success");

// Empty when the page's path leaves the application directory: every command then fails.
QString profilePath(const CommandArgs &args, const char *key)
{
    // An empty result makes selectThen and resetProfile reply with their failure.
    return PagePaths::insideAppDirectory(Args::text(args, key));
}

QStringList nameList(const CommandArgs &args, const char *key)
{
    // Empty parts are dropped before names and values are counted. For example, "a;b" against
    // "1;;2" counts two and two and passes the check.
    return Args::text(args, key).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString printNodes(const std::vector<pugi::xml_node> &nodes)
{
    // Nodes are printed one after another with tab indent from depth 0. No matches give a
    // successful reply with empty text.
    std::ostringstream out;
    for (const pugi::xml_node &node : nodes)
        node.print(out, "\t", pugi::format_indent, pugi::encoding_auto, 0);
    return QString::fromStdString(out.str());
}

} // namespace

ProfileCommands::ProfileCommands(ProfileStore &store, const UserPickedFiles &picked)
    : m_store(store), m_picked(picked), m_runner(store)
{
}

void ProfileCommands::selectThen(const CommandArgs &args, std::vector<Wanted> wanted, const CallbackPtr &callback,
                                 const QString &failure, Body body)
{
    // All the work happens inside the job, so commands run in the order they arrive and see the
    // edits queued before them.
    m_runner.enqueue([this, args, wanted, callback, failure, body] {
        ProfileSelections selections;
        for (const Wanted &want : wanted) {
            ProfileSelection selection;
            selection.path = profilePath(args, want.pathKey);
            selection.xpath = Args::text(args, want.xpathKey);
            selection.firstOnly = want.firstOnly;
            // One bad path fails the whole command before any document is fetched.
            if (selection.path.isEmpty())
                return replyFailure(callback, 0, failure);
            selections.push_back(selection);
        }
        for (ProfileSelection &selection : selections) {
            // A path the store cannot read or parse gives a null document and the command's
            // failure reply.
            selection.document = m_store.document(selection.path);
            if (!selection.document)
                return replyFailure(callback, 0, failure);
        }
        // The body runs only when the runner reports the selection made. Otherwise the caller's
        // failure text is the reply.
        m_runner.select(std::move(selections), [callback, failure, body](bool selected, ProfileSelections &matches) {
            if (!selected)
                return replyFailure(callback, 0, failure);
            body(matches);
        });
    });
}

void ProfileCommands::queryProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"filePath", "xpath"}))
        return;
    qCDebug(lcProfiles) << "args.value(xpath).toString()" << Args::text(args, "xpath");
    selectThen(args, {{"filePath", "xpath", false}}, callback, queryFailed, [callback](ProfileSelections &selected) {
        replySuccess(callback, printNodes(selected.front().nodes));
    });
}

void ProfileCommands::nodeCounterProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"filePath", "xpath"}))
        return;
    selectThen(args, {{"filePath", "xpath", true}}, callback, counterFailed, [callback](ProfileSelections &selected) {
        // The count covers every kind of direct child of the first match, so text and comment
        // nodes count as well as elements.
        const auto children = selected.front().first().children();
        replySuccess(callback, QString::number(std::distance(children.begin(), children.end())));
    });
}

void ProfileCommands::modifyProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    editAttributes(args, callback, QStringLiteral("modifyProfile success!"),
                   [](const ProfileSelection &selected, const QStringList &names, const QStringList &values,
                      ProfileChanges *changes) {
                       ProfileEdits::setAttributes(selected.nodes, names, values, changes);
                       // The result of setAttributes is not checked, so once the counts match the
                       // reply is success.
                       return true;
                   });
}

void ProfileCommands::editAttributes(const CommandArgs &args, const CallbackPtr &callback, const QString &success,
                                     AttributeEdit edit)
{
    if (!Args::hasAll(args, {"filePath", "xpath", "attribute", "attributeValue"}))
        return;
    selectThen(args, {{"filePath", "xpath", false}}, callback, modifyFailed,
               [this, args, callback, success, edit](ProfileSelections &selected) {
                   const QStringList names = nameList(args, "attribute");
                   const QStringList values = nameList(args, "attributeValue");
                   // Checked before the edit runs, so a mismatch leaves the document untouched and
                   // nothing is committed.
                   if (names.size() != values.size())
                       return replyFailure(callback, 0, countMismatch);
                   ProfileChanges changes;
                   if (!edit(selected.front(), names, values, &changes))
                       return replyFailure(callback, 0, modifyFailed);
                   // The selected document is passed so the store can compare it with the one it
                   // holds.
                   m_store.commitProfile(selected.front().path, *selected.front().document, changes);
                   replySuccess(callback, success);
               });
}

void ProfileCommands::modifyProfileEx(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"filePath", "xpath", "subTreeString"}))
        return;
    selectThen(args, {{"filePath", "xpath", false}}, callback, modifyExFailed, [this, args, callback](ProfileSelections &selected) {
        // Whatever the fragment's parse produced is used, even after a parse error.
        pugi::xml_document fragment;
        fragment.load_string(Args::text(args, "subTreeString").toUtf8().constData(), pugi::parse_default);
        ProfileChanges changes;
        // An empty fragment or a failed move gives the failure reply, and nothing is committed.
        if (!ProfileEdits::moveFragmentInto(selected.front().nodes, &fragment, &changes))
            return replyFailure(callback, 0, modifyExFailed);
        m_store.commitProfile(selected.front().path, *selected.front().document, changes);
        replySuccess(callback, QStringLiteral("modifyProfileEx success"));
    });
}

void ProfileCommands::modifyRemoveProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"filePath", "xpath"}))
        return;
    selectThen(args, {{"filePath", "xpath", false}}, callback, modifyFailed, [this, callback](ProfileSelections &selected) {
        ProfileChanges changes;
        if (!ProfileEdits::removeNodes(selected.front().nodes, &changes))
            return replyFailure(callback, 0, modifyFailed);
        m_store.commitProfile(selected.front().path, *selected.front().document, changes);
        replySuccess(callback, QStringLiteral("modifyRemoveProfile success"));
    });
}

void ProfileCommands::modifyAddProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    // Without a node name the new element would have no name, and the profile would not read back.
    const bool named = Args::has(args, "addNodeName");
    const QString name = Args::text(args, "addNodeName");
    editAttributes(args, callback, QStringLiteral("modifyAddProfile success"),
                   [named, name](const ProfileSelection &selected, const QStringList &names, const QStringList &values,
                                 ProfileChanges *changes) {
                       return named && ProfileEdits::addElements(selected.nodes, name, names, values, changes);
                   });
}

void ProfileCommands::modifyReplaceProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    replaceFromProfile(args, callback, Replace::Node);
}

void ProfileCommands::modifyReplaceSubNode(const CommandArgs &args, const CallbackPtr &callback)
{
    replaceFromProfile(args, callback, Replace::Children);
}

void ProfileCommands::replaceFromProfile(const CommandArgs &args, const CallbackPtr &callback,
                                         Replace replace)
{
    if (!Args::hasAll(args, {"srcFilePath", "desFilePath", "srcXpath", "desXpath"}))
        return;
    // The destination is opened first. The same path twice gives the same document: the edits
    // copy the source aside first.
    selectThen(args, {{"desFilePath", "desXpath", true}, {"srcFilePath", "srcXpath", true}}, callback, replaceFailed,
               [this, callback, replace](ProfileSelections &selected) {
                   const ProfileSelection &destination = selected.at(0);
                   ProfileChanges changes;
                   // Node replaces the destination match itself, and Children replaces only its
                   // children, each with the source's first match.
                   const bool replaced = replace == Replace::Node
                       ? ProfileEdits::replaceNode(destination.first(), selected.at(1).first(), &changes)
                       : ProfileEdits::replaceChildren(destination.first(), selected.at(1).first(), &changes);
                   if (!replaced)
                       return replyFailure(callback, 0, replaceFailed);
                   m_store.commitProfile(destination.path, *destination.document, changes);
                   replySuccess(callback, replaceSucceeded);
               });
}

void ProfileCommands::modifyReplaceProfileEx(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"srcFilePath", "desFilePath", "srcXpath", "desXpath"}))
        return;
    // The export file is resolved with the user's picked files. An empty result still queues its
    // failure, so the reply keeps its place among the other commands.
    const QString exportPath = PagePaths::exportFile(Args::text(args, "srcFilePath"), m_picked);
    if (exportPath.isEmpty())
        return m_runner.enqueue([callback] { replyFailure(callback, 0, replaceFailed); });
    selectThen(args, {{"desFilePath", "desXpath", true}}, callback, replaceFailed,
               [this, exportPath, callback](ProfileSelections &selected) {
                   QByteArray exported;
                   pugi::xml_document imported;
                   ProfileChanges changes;
                   // The chain stops at the first step that fails, so a read or parse failure
                   // leaves the destination document unchanged.
                   if (!ProfileExportFile::read(exportPath, &exported)
                       || !ProfileText::parse(QString::fromUtf8(exported), &imported)
                       || !ProfileEdits::replaceChildren(selected.front().first(), imported.first_child(), &changes))
                       return replyFailure(callback, 0, replaceFailed);
                   m_store.commitProfile(selected.front().path, *selected.front().document, changes);
                   replySuccess(callback, replaceSucceeded);
               });
}

void ProfileCommands::resetProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"srcFilePath", "desFilePath"}))
        return;
    m_runner.enqueue([this, args, callback] {
        // A source that cannot be read or parsed would empty or break the destination.
        const QString sourcePath = profilePath(args, "srcFilePath");
        const QString destinationPath = profilePath(args, "desFilePath");
        // copyProfile fails when the source cannot be loaded or parsed, and the destination entry
        // is then left as it was.
        if (sourcePath.isEmpty() || destinationPath.isEmpty() || !m_store.copyProfile(sourcePath, destinationPath))
            return replyFailure(callback, 0, resetFailed);
        replySuccess(callback, QStringLiteral("resetProfile success"));
    });
}

void ProfileCommands::queryHexByte(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"filePath", "xpath", "args"}))
        return;
    selectThen(args, {{"filePath", "xpath", true}}, callback, modifyFailed, [args, callback](ProfileSelections &selected) {
        QString expanded;
        if (!ProfileHexCode::expand(QString::fromUtf8(selected.front().first().attribute("code").value()),
                                    Args::text(args, "args"), &expanded))
            return replyFailure(callback, 0, modifyFailed);
        replySuccess(callback, expanded);
    });
}

void ProfileCommands::savexml(const CommandArgs &, const CallbackPtr &callback)
{
    // After every edit that came before it.
    m_runner.enqueue([this, callback] {
        // An empty store or a failed flush gives no reply. The store logs the failed write.
        if (m_store.isEmpty() || !m_store.flushProfiles())
            return;
        replySuccess(callback, QStringLiteral("save xml success"));
    });
}

void ProfileCommands::saveXmlAs(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"srcFilePath", "desFilePath", "xpath"}))
        return;
    selectThen(args, {{"srcFilePath", "xpath", true}}, callback, saveAsFailed, [this, args, callback](ProfileSelections &selected) {
        pugi::xml_document exported;
        // Only the first match is copied, as the single child of a new document.
        exported.append_copy(selected.front().first());
        const QByteArray xml = XmlText::serialize(exported);
        // Only what the import can read back is exported (an element; not text, not nothing).
        pugi::xml_document check;
        if (!ProfileText::parse(QString::fromUtf8(xml), &check))
            return replyFailure(callback, 0, saveAsFailed);
        const QString exportPath = PagePaths::exportFile(Args::text(args, "desFilePath"), m_picked);
        // An empty export path and a failed write share the saveAsPathFailed reply.
        if (exportPath.isEmpty() || !ProfileExportFile::write(exportPath, xml))
            return replyFailure(callback, 0, saveAsPathFailed);
        // If a cached profile has the export path, dropping it keeps an old copy or a pending
        // write from replacing the new file.
        m_store.forget({exportPath});
        replySuccess(callback, QStringLiteral("saveXmlAs success"));
    });
}

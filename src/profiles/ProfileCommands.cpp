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
#include "profiles/ProfileXPath.h"

#include <iterator>
#include <sstream>

namespace {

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
    return PagePaths::insideAppDirectory(Args::text(args, key));
}

QStringList nameList(const CommandArgs &args, const char *key)
{
    return Args::text(args, key).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The profile named by "filePath" and the matches of "xpath" in it.
struct Selection {
    QString path;
    std::shared_ptr<pugi::xml_document> document;
    std::vector<pugi::xml_node> nodes;
    pugi::xml_node first;
};

// False when the profile is missing or malformed or the XPath selects no nodes: the failure answer.
bool selectAll(ProfileStore &store, const CommandArgs &args, Selection *selection)
{
    selection->path = profilePath(args, "filePath");
    selection->document = selection->path.isEmpty() ? nullptr : store.document(selection->path);
    return selection->document
        && ProfileXPath::selectAll(*selection->document, Args::text(args, "xpath"), &selection->nodes);
}

bool selectFirst(ProfileStore &store, const CommandArgs &args, const char *pathKey,
                 Selection *selection)
{
    selection->path = profilePath(args, pathKey);
    selection->document = selection->path.isEmpty() ? nullptr : store.document(selection->path);
    return selection->document
        && ProfileXPath::selectFirst(*selection->document, Args::text(args, "xpath"), &selection->first);
}

// The matches of modifyProfile and modifyAddProfile, with the names of "attribute" and the
// values of "attributeValue".
struct AttributeEdit {
    Selection selection;
    QStringList names;
    QStringList values;
};

// The common start of both commands. On false the command ends: a required argument is missing
// (no answer) or the failure has been answered.
bool beginAttributeEdit(ProfileStore &store, const CommandArgs &args, const CallbackPtr &callback,
                        AttributeEdit *edit)
{
    if (!Args::hasAll(args, {"filePath", "xpath", "attribute", "attributeValue"}))
        return false;
    if (!selectAll(store, args, &edit->selection)) {
        replyFailure(callback, 0, modifyFailed);
        return false;
    }
    edit->names = nameList(args, "attribute");
    edit->values = nameList(args, "attributeValue");
    if (edit->names.size() != edit->values.size()) {
        replyFailure(callback, 0, countMismatch);
        return false;
    }
    return true;
}

QString printNodes(const std::vector<pugi::xml_node> &nodes)
{
    std::ostringstream out;
    for (const pugi::xml_node &node : nodes)
        node.print(out, "\t", pugi::format_indent, pugi::encoding_auto, 0);
    return QString::fromStdString(out.str());
}

} // namespace

ProfileCommands::ProfileCommands(ProfileStore &store, const UserPickedFiles &picked)
    : m_store(store), m_picked(picked)
{
}

void ProfileCommands::queryProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"filePath", "xpath"}))
        return;
    qCDebug(lcProfiles) << "args.value(xpath).toString()" << Args::text(args, "xpath");
    Selection selection;
    if (!selectAll(m_store, args, &selection))
        return replyFailure(callback, 0, queryFailed);
    replySuccess(callback, printNodes(selection.nodes));
}

void ProfileCommands::nodeCounterProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"filePath", "xpath"}))
        return;
    Selection selection;
    if (!selectFirst(m_store, args, "filePath", &selection))
        return replyFailure(callback, 0, counterFailed);
    const auto children = selection.first.children();
    replySuccess(callback, QString::number(std::distance(children.begin(), children.end())));
}

void ProfileCommands::modifyProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    AttributeEdit edit;
    if (!beginAttributeEdit(m_store, args, callback, &edit))
        return;
    ProfileChanges changes;
    ProfileEdits::setAttributes(edit.selection.nodes, edit.names, edit.values, &changes);
    m_store.commitProfile(edit.selection.path, *edit.selection.document, changes);
    replySuccess(callback, QStringLiteral("modifyProfile success!"));
}

void ProfileCommands::modifyProfileEx(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"filePath", "xpath", "subTreeString"}))
        return;
    Selection selection;
    if (!selectAll(m_store, args, &selection))
        return replyFailure(callback, 0, modifyExFailed);
    // Whatever the fragment's parse produced is used, even after a parse error.
    pugi::xml_document fragment;
    fragment.load_string(Args::text(args, "subTreeString").toUtf8().constData(), pugi::parse_default);
    ProfileChanges changes;
    if (!ProfileEdits::moveFragmentInto(selection.nodes, &fragment, &changes))
        return replyFailure(callback, 0, modifyExFailed);
    m_store.commitProfile(selection.path, *selection.document, changes);
    replySuccess(callback, QStringLiteral("modifyProfileEx success"));
}

void ProfileCommands::modifyRemoveProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"filePath", "xpath"}))
        return;
    Selection selection;
    ProfileChanges changes;
    if (!selectAll(m_store, args, &selection) || !ProfileEdits::removeNodes(selection.nodes, &changes))
        return replyFailure(callback, 0, modifyFailed);
    m_store.commitProfile(selection.path, *selection.document, changes);
    replySuccess(callback, QStringLiteral("modifyRemoveProfile success"));
}

void ProfileCommands::modifyAddProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    AttributeEdit edit;
    if (!beginAttributeEdit(m_store, args, callback, &edit))
        return;
    // Without a node name the new element would have no name, and the profile would not read back.
    ProfileChanges changes;
    if (!Args::has(args, "addNodeName")
        || !ProfileEdits::addElements(edit.selection.nodes, Args::text(args, "addNodeName"),
                                      edit.names, edit.values, &changes))
        return replyFailure(callback, 0, modifyFailed);
    m_store.commitProfile(edit.selection.path, *edit.selection.document, changes);
    replySuccess(callback, QStringLiteral("modifyAddProfile success"));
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
    const QString destinationPath = profilePath(args, "desFilePath");
    const QString sourcePath = profilePath(args, "srcFilePath");
    if (destinationPath.isEmpty() || sourcePath.isEmpty())
        return replyFailure(callback, 0, replaceFailed);
    const auto destination = m_store.document(destinationPath);
    if (!destination)
        return replyFailure(callback, 0, replaceFailed);
    // The same path twice gives the same document: the edits copy the source aside first.
    const auto source = m_store.document(sourcePath);
    pugi::xml_node target;
    pugi::xml_node donor;
    if (!source || !ProfileXPath::selectFirst(*destination, Args::text(args, "desXpath"), &target)
        || !ProfileXPath::selectFirst(*source, Args::text(args, "srcXpath"), &donor))
        return replyFailure(callback, 0, replaceFailed);
    ProfileChanges changes;
    const bool replaced = replace == Replace::Node
        ? ProfileEdits::replaceNode(target, donor, &changes)
        : ProfileEdits::replaceChildren(target, donor, &changes);
    if (!replaced)
        return replyFailure(callback, 0, replaceFailed);
    m_store.commitProfile(destinationPath, *destination, changes);
    replySuccess(callback, replaceSucceeded);
}

void ProfileCommands::modifyReplaceProfileEx(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"srcFilePath", "desFilePath", "srcXpath", "desXpath"}))
        return;
    const QString destinationPath = profilePath(args, "desFilePath");
    const QString exportPath = PagePaths::exportFile(Args::text(args, "srcFilePath"), m_picked);
    if (destinationPath.isEmpty() || exportPath.isEmpty())
        return replyFailure(callback, 0, replaceFailed);
    const auto destination = m_store.document(destinationPath);
    QByteArray exported;
    pugi::xml_document imported;
    pugi::xml_node target;
    ProfileChanges changes;
    if (!destination || !ProfileExportFile::read(exportPath, &exported)
        || !ProfileText::parse(QString::fromUtf8(exported), &imported)
        || !ProfileXPath::selectFirst(*destination, Args::text(args, "desXpath"), &target)
        || !ProfileEdits::replaceChildren(target, imported.first_child(), &changes))
        return replyFailure(callback, 0, replaceFailed);
    m_store.commitProfile(destinationPath, *destination, changes);
    replySuccess(callback, replaceSucceeded);
}

void ProfileCommands::resetProfile(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"srcFilePath", "desFilePath"}))
        return;
    // A source that cannot be read or parsed would empty or break the destination.
    const QString sourcePath = profilePath(args, "srcFilePath");
    const QString destinationPath = profilePath(args, "desFilePath");
    if (sourcePath.isEmpty() || destinationPath.isEmpty() || !m_store.copyProfile(sourcePath, destinationPath))
        return replyFailure(callback, 0, resetFailed);
    replySuccess(callback, QStringLiteral("resetProfile success"));
}

void ProfileCommands::queryHexByte(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"filePath", "xpath", "args"}))
        return;
    Selection selection;
    QString expanded;
    if (!selectFirst(m_store, args, "filePath", &selection)
        || !ProfileHexCode::expand(QString::fromUtf8(selection.first.attribute("code").value()),
                                   Args::text(args, "args"), &expanded))
        return replyFailure(callback, 0, modifyFailed);
    replySuccess(callback, expanded);
}

void ProfileCommands::savexml(const CommandArgs &, const CallbackPtr &callback)
{
    if (m_store.isEmpty() || !m_store.flushProfiles())
        return;
    replySuccess(callback, QStringLiteral("save xml success"));
}

void ProfileCommands::saveXmlAs(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::hasAll(args, {"srcFilePath", "desFilePath", "xpath"}))
        return;
    Selection selection;
    if (!selectFirst(m_store, args, "srcFilePath", &selection))
        return replyFailure(callback, 0, saveAsFailed);
    pugi::xml_document exported;
    exported.append_copy(selection.first);
    const QByteArray xml = XmlText::serialize(exported);
    // Only what the import can read back is exported (an element; not text, not nothing).
    pugi::xml_document check;
    if (!ProfileText::parse(QString::fromUtf8(xml), &check))
        return replyFailure(callback, 0, saveAsFailed);
    const QString exportPath = PagePaths::exportFile(Args::text(args, "desFilePath"), m_picked);
    if (exportPath.isEmpty() || !ProfileExportFile::write(exportPath, xml))
        return replyFailure(callback, 0, saveAsPathFailed);
    replySuccess(callback, QStringLiteral("saveXmlAs success"));
}

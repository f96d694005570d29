/*
 * Implements the profile edits on pugixml nodes, reporting each changed attribute, emptied parent
 * and inserted subtree to ProfileChanges. The edits that can refuse check names, nesting depth and
 * the survival of a top-level element before they change anything. The helpers turn Qt strings
 * into UTF-8, reduce a match list to its outermost nodes, and copy a source aside when it shares
 * the target's document.
 */
#include "profiles/ProfileEdits.h"

#include "common/XmlDepth.h"
#include "profiles/ProfileChanges.h"
#include "profiles/ProfileRoundTrip.h"

#include <QByteArray>

#include <unordered_set>

namespace {

// The byte arrays are kept in a vector so that the constData pointers handed to pugixml stay valid
// for the whole edit loop.
std::vector<QByteArray> utf8List(const QStringList &texts)
{
    std::vector<QByteArray> out;
    out.reserve(static_cast<size_t>(texts.size()));
    for (const QString &text : texts)
        out.push_back(text.toUtf8());
    return out;
}

// The nodes that no other node of the list contains. Editing a node destroys or replaces what
// lies below it, so a node inside an earlier one must not be touched afterwards.
std::vector<pugi::xml_node> outermost(const std::vector<pugi::xml_node> &nodes)
{
    std::vector<pugi::xml_node> kept;
    std::unordered_set<const void *> keptSet;
    // internal_object identifies a node whatever handle refers to it. A node is dropped only when
    // one of its ancestors was kept before it, so a list in document order such as [a, a/b, c]
    // gives [a, c].
    for (const pugi::xml_node &node : nodes) {
        bool inside = false;
        for (pugi::xml_node up = node.parent(); up && !inside; up = up.parent())
            inside = keptSet.count(up.internal_object()) != 0;
        if (inside)
            continue;
        kept.push_back(node);
        keptSet.insert(node.internal_object());
    }
    return kept;
}

// Text and other non-element nodes are not counted.
int elementChildCount(const pugi::xml_node &node)
{
    int count = 0;
    for (const pugi::xml_node &child : node.children())
        count += child.type() == pugi::node_element ? 1 : 0;
    return count;
}

bool isTopLevelElement(const pugi::xml_node &node)
{
    return node.type() == pugi::node_element && node.parent().type() == pugi::node_document;
}

// A source inside the target's own document may lie inside the target: copy it aside first.
// For replaceNode the node itself is needed, for replaceChildren only its children.
pugi::xml_node setAside(const pugi::xml_node &source, const pugi::xml_node &target,
                        bool childrenOnly, pugi::xml_document *aside)
{
    // A source from another document is used directly; otherwise the copy lives in aside, which
    // the caller keeps alive while it copies from it.
    if (source.root() != target.root())
        return source;
    if (!childrenOnly)
        return aside->append_copy(source);
    for (const pugi::xml_node &child : source.children())
        aside->append_copy(child);
    // With childrenOnly the aside document itself is returned, and its children are the copies of
    // source's children.
    return *aside;
}

} // namespace

namespace ProfileEdits {

void setAttributes(const std::vector<pugi::xml_node> &nodes, const QStringList &names,
                   const QStringList &values, ProfileChanges *changes)
{
    const std::vector<QByteArray> nameBytes = utf8List(names);
    const std::vector<QByteArray> valueBytes = utf8List(values);
    for (const pugi::xml_node &node : nodes) {
        // values is indexed by the positions of names, so it needs at least as many entries. Only
        // attributes whose value was really set are recorded.
        for (size_t i = 0; i < nameBytes.size(); ++i) {
            pugi::xml_attribute attribute = node.attribute(nameBytes[i].constData());
            if (attribute && attribute.set_value(valueBytes[i].constData()))
                changes->attributeSet(attribute);
        }
    }
}

bool addElements(const std::vector<pugi::xml_node> &nodes, const QString &elementName,
                 const QStringList &names, const QStringList &values, ProfileChanges *changes)
{
    const QByteArray element = elementName.toUtf8();
    const std::vector<QByteArray> nameBytes = utf8List(names);
    const std::vector<QByteArray> valueBytes = utf8List(values);
    // All names and depths are checked before any node gets a child, so a refusal leaves every
    // node untouched.
    if (!ProfileRoundTrip::isName(element.constData()))
        return false;
    for (const QByteArray &name : nameBytes) {
        if (!ProfileRoundTrip::isName(name.constData()))
            return false;
    }
    for (const pugi::xml_node &node : nodes) {
        if (!XmlDepth::fitsBelow(node, 1))
            return false;
    }
    for (pugi::xml_node node : nodes) {
        // append_child gives an empty handle for a node that cannot hold children; that node is
        // skipped and the edit still succeeds.
        pugi::xml_node child = node.append_child(element.constData());
        if (!child)
            continue;
        for (size_t i = 0; i < nameBytes.size(); ++i)
            child.append_attribute(nameBytes[i].constData()).set_value(valueBytes[i].constData());
        changes->subtreeInserted(child);
    }
    return true;
}

bool moveFragmentInto(const std::vector<pugi::xml_node> &nodes, pugi::xml_document *fragment,
                      ProfileChanges *changes)
{
    const std::vector<pugi::xml_node> targets = outermost(nodes);
    // The document itself, when matched, is the only target and receives the fragment.
    if (!targets.empty() && targets.front().type() == pugi::node_document
        && elementChildCount(*fragment) == 0)
        return false;
    // Only the first target is checked for depth because only it receives nodes: the loop below
    // empties the fragment as it copies, so later targets are only emptied.
    if (!targets.empty() && !XmlDepth::fitsBelow(targets.front(), XmlDepth::height(*fragment)))
        return false;
    for (pugi::xml_node target : targets) {
        target.remove_children();
        changes->childrenChanged(target);
        while (pugi::xml_node top = fragment->first_child()) {
            changes->subtreeInserted(target.append_copy(top));
            fragment->remove_child(top);
        }
    }
    return true;
}

bool removeNodes(const std::vector<pugi::xml_node> &nodes, ProfileChanges *changes)
{
    const std::vector<pugi::xml_node> targets = outermost(nodes);
    int removedTopLevel = 0;
    for (const pugi::xml_node &target : targets)
        removedTopLevel += isTopLevelElement(target) ? 1 : 0;
    // Refuses when the removals would take every top-level element. For example, a document with
    // two top-level elements that are both matched counts 2 >= 2 and stays unchanged.
    if (removedTopLevel > 0 && removedTopLevel >= elementChildCount(targets.front().root()))
        return false;
    for (const pugi::xml_node &target : targets) {
        pugi::xml_node parent = target.parent();
        if (parent.remove_child(target))
            changes->childrenChanged(parent);
    }
    return true;
}

bool replaceNode(const pugi::xml_node &target, const pugi::xml_node &source, ProfileChanges *changes)
{
    if (!source || source.type() == pugi::node_document)
        return false;
    pugi::xml_node parent = target.parent();
    // A target without a parent is left alone, and the edit counts as done.
    if (!parent)
        return true;
    pugi::xml_document aside;
    // The copy is made before target is removed, because a source inside target would otherwise be
    // destroyed with it.
    const pugi::xml_node replacement = setAside(source, target, false, &aside);
    // Putting text or another non-element in place of the only top-level element would leave the
    // document without one.
    if (isTopLevelElement(target) && replacement.type() != pugi::node_element
        && elementChildCount(parent) == 1)
        return false;
    // parent gains one level for the replacement itself plus the levels below it.
    if (!XmlDepth::fitsBelow(parent, 1 + XmlDepth::height(replacement)))
        return false;
    // Inserting before target and then removing it keeps the replacement at target's place among
    // its siblings.
    const pugi::xml_node copy = parent.insert_copy_before(replacement, target);
    if (!copy)
        return false;
    parent.remove_child(target);
    changes->subtreeInserted(copy);
    return true;
}

bool replaceChildren(const pugi::xml_node &target, const pugi::xml_node &source,
                     ProfileChanges *changes)
{
    if (!source)
        return false;
    if (!target)
        return true;
    pugi::xml_document aside;
    const pugi::xml_node donor = setAside(source, target, true, &aside);
    // A document that is emptied needs at least one element among the donor's children to keep a
    // top-level element.
    if (target.type() == pugi::node_document && elementChildCount(donor) == 0)
        return false;
    if (!XmlDepth::fitsBelow(target, XmlDepth::height(donor)))
        return false;
    pugi::xml_node destination = target;
    destination.remove_children();
    changes->childrenChanged(destination);
    for (const pugi::xml_node &child : donor.children())
        changes->subtreeInserted(destination.append_copy(child));
    return true;
}

} // namespace ProfileEdits

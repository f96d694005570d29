/*
 * Holds each profile only as text keyed by its full path; document parses that text anew on every
 * call. A commit serializes the whole document back into text and queues the path; each path is
 * queued once, in order of first change. flushProfiles writes the queued texts and forget drops
 * texts and queue entries together.
 */
#include "ReparsingProfileStore.h"

#include "common/SameFile.h"
#include "common/XmlText.h"
#include "profiles/ProfileText.h"

void ReparsingProfileStore::loadProfile(const QString &fullPath)
{
    QString text;
    // A path already held is never read again, so edits kept in memory win over the file on disk;
    // a file that cannot be read leaves no entry.
    if (!m_texts.contains(fullPath) && ProfileText::readFile(fullPath, &text))
        m_texts.insert(fullPath, text);
}

std::shared_ptr<pugi::xml_document> ReparsingProfileStore::document(const QString &fullPath)
{
    loadProfile(fullPath);
    auto parsed = std::make_shared<pugi::xml_document>();
    // Null when the file could not be read or its held text does not parse.
    if (!m_texts.contains(fullPath) || !ProfileText::parse(m_texts.value(fullPath), parsed.get()))
        return nullptr;
    return parsed;
}

void ReparsingProfileStore::commitProfile(const QString &fullPath, const pugi::xml_document &document,
                                          const ProfileChanges &)
{
    const QString text = ProfileText::serialize(document);
    pugi::xml_document check;
    // The text is stored even when it no longer parses; such commits are only counted, and
    // unreadableCommits reports the count.
    if (!ProfileText::parse(text, &check))
        ++m_unreadableCommits;
    m_texts[fullPath] = text;
    markDirty(fullPath);
}

bool ReparsingProfileStore::copyProfile(const QString &sourcePath, const QString &destinationPath)
{
    const std::shared_ptr<pugi::xml_document> source = document(sourcePath);
    if (!source)
        return false;
    // The copy is built from the source's held text and its fresh parse, and is then queued for
    // writing like an edit.
    m_texts[destinationPath] = ProfileText::copyText(m_texts.value(sourcePath), *source);
    markDirty(destinationPath);
    return true;
}

bool ReparsingProfileStore::flushProfiles()
{
    // Writes in queue order and stops at the first failure: the failing path and every one after
    // it stay pending. E.g. with three pending and the second write failing, the second and third
    // remain.
    for (int written = 0; written < m_dirty.size(); ++written) {
        if (!XmlText::writeTextFile(m_dirty.at(written), m_texts.value(m_dirty.at(written)))) {
            m_dirty = m_dirty.mid(written);
            return false;
        }
    }
    m_dirty.clear();
    return true;
}

void ReparsingProfileStore::forget(const QStringList &replacedPaths)
{
    const QStringList held = m_texts.keys();
    for (const QString &path : held) {
        // Each held path that isAmongFiles matches against the replaced paths loses both its text
        // and its pending write, so the next load reads the file again.
        if (isAmongFiles(path, replacedPaths)) {
            m_texts.remove(path);
            m_dirty.removeAll(path);
        }
    }
}

void ReparsingProfileStore::markDirty(const QString &fullPath)
{
    if (!m_dirty.contains(fullPath))
        m_dirty.append(fullPath);
}

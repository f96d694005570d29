/*
 * Caches each profile path as an Entry with its text, a parsed document made on first need, and
 * flags that say which of the two is current. After an edit, commitProfile decides whether the
 * text may stay stale or must be rebuilt and parsed again at once. cachedText serialises a stale
 * document on demand. Changed paths join dirtyProfiles once, in order of first change.
 * flushProfiles writes them in that order and stops at the first failure, so the unwritten paths
 * stay pending.
 */
#include "profiles/ProfileCache.h"

#include "common/Log.h"
#include "common/SameFile.h"
#include "common/XmlText.h"
#include "profiles/ProfileRoundTrip.h"
#include "profiles/ProfileText.h"

void ProfileCache::loadProfile(const QString &fullPath)
{
    // A cached path is not read again, so later changes on disk are not seen until forget drops
    // the entry.
    if (profileCache.contains(fullPath))
        return;
    QString text;
    // An unreadable file gets no entry, and document and cachedText then give null and empty.
    if (!ProfileText::readFile(fullPath, &text))
        return;
    Entry entry;
    entry.text = text;
    profileCache.insert(fullPath, entry);
}

QString ProfileCache::cachedText(const QString &fullPath)
{
    Entry *cached = entry(fullPath);
    if (!cached)
        return QString();
    if (!cached->textCurrent)
        setTextFromDocument(*cached);
    return cached->text;
}

std::shared_ptr<pugi::xml_document> ProfileCache::document(const QString &fullPath)
{
    loadProfile(fullPath);
    Entry *cached = entry(fullPath);
    if (!cached)
        return nullptr;
    // A malformed entry is not parsed again on every call. It stays null until its text is
    // replaced.
    if (!cached->document && !cached->malformed)
        parseText(*cached);
    return cached->document;
}

void ProfileCache::detachDocument(const QString &fullPath)
{
    Entry *cached = entry(fullPath);
    if (!cached || !cached->document)
        return;
    auto copy = std::make_shared<pugi::xml_document>();
    // The copy is a separate document. Holders of the old shared pointer keep the old tree, and
    // later edits go to the copy only.
    copy->reset(*cached->document);
    cached->document = copy;
}

void ProfileCache::commitProfile(const QString &fullPath, const pugi::xml_document &document,
                                 const ProfileChanges &changes)
{
    Entry *cached = entry(fullPath);
    if (!cached)
        return;
    // For example, an edit made on a document that was detached before it: its text is taken as
    // is.
    if (cached->document.get() != &document) {
        // Not our document: take its text, parse it when next needed.
        cached->text = ProfileText::serialize(document);
        cached->textCurrent = true;
        cached->document.reset();
        cached->malformed = false;
    } else if (cached->survivesRoundTrip && ProfileRoundTrip::survives(changes)) {
        // Both the document and this edit read back unchanged, so the text is rebuilt only when
        // someone asks for it.
        cached->textCurrent = false;
    } else {
        // Reading the text back may change the document: do it now, once.
        setTextFromDocument(*cached);
        // parseText reuses the same document object, so holders of the shared pointer see the
        // re-read tree.
        parseText(*cached);
    }
    markDirty(fullPath);
}

bool ProfileCache::copyProfile(const QString &sourcePath, const QString &destinationPath)
{
    const std::shared_ptr<pugi::xml_document> source = document(sourcePath);
    if (!source)
        return false;
    // document() above guarantees the entry exists, so cachedText returns current text.
    const QString text = ProfileText::copyText(cachedText(sourcePath), *source);
    loadProfile(destinationPath);
    // operator[] creates the entry even when the destination file could not be read.
    Entry &destination = profileCache[destinationPath];
    // The old destination's document and flags are dropped, and the copied text is parsed on next
    // use.
    destination = Entry();
    destination.text = text;
    markDirty(destinationPath);
    return true;
}

bool ProfileCache::flushProfiles()
{
    if (profileCache.isEmpty())
        return true;
    while (!dirtyProfiles.isEmpty()) {
        const QString path = dirtyProfiles.first();
        QString error;
        // A path leaves the list only after its write succeeds, so the next flush starts again at
        // the path that failed.
        if (!XmlText::writeTextFile(path, cachedText(path), &error)) {
            Log::write(Log::Severity::Warning, "profiles", __LINE__,
                       QStringLiteral("profile not written: %1: %2").arg(path, error));
            return false;
        }
        dirtyProfiles.removeFirst();
    }
    return true;
}

void ProfileCache::forget(const QStringList &replacedPaths)
{
    const QStringList cached = profileCache.keys();
    for (const QString &path : cached) {
        if (isAmongFiles(path, replacedPaths)) {
            profileCache.remove(path);
            // Pending writes for those paths are dropped too, so a later flush does not write over
            // the replaced files.
            dirtyProfiles.removeAll(path);
        }
    }
}

ProfileCache::Entry *ProfileCache::entry(const QString &fullPath)
{
    auto it = profileCache.find(fullPath);
    return it == profileCache.end() ? nullptr : &it.value();
}

void ProfileCache::setTextFromDocument(Entry &entry)
{
    // Needs a document: callers reach this only when the entry holds one.
    entry.text = ProfileText::serialize(*entry.document);
    entry.textCurrent = true;
}

void ProfileCache::parseText(Entry &entry)
{
    if (!entry.document)
        entry.document = std::make_shared<pugi::xml_document>();
    entry.malformed = !ProfileText::parse(entry.text, entry.document.get());
    if (entry.malformed) {
        entry.document.reset();
        entry.survivesRoundTrip = false;
        return;
    }
    // Judged on the freshly parsed document, and used by the next commitProfile.
    entry.survivesRoundTrip = ProfileRoundTrip::survives(*entry.document);
}

void ProfileCache::markDirty(const QString &fullPath)
{
    if (!dirtyProfiles.contains(fullPath))
        dirtyProfiles.append(fullPath);
}

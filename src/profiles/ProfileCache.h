#pragma once

#include "profiles/ProfileStore.h"

#include <QHash>
#include <QStringList>

// The main window's cache of the page's profiles. Each profile is read from disk once and parsed
// once; edits change the parsed document in place, and its text is written out only when someone
// needs it (a flush, a copy, a reader of the text). Answers and files are the same as if every
// command parsed the cached text afresh: an edit whose result might read back differently (see
// ProfileRoundTrip) is settled by writing the text and parsing it again. Main thread only.
class ProfileCache : public ProfileStore
{
public:
    void loadProfile(const QString &fullPath) override;
    QString cachedText(const QString &fullPath) override;
    std::shared_ptr<pugi::xml_document> document(const QString &fullPath) override;
    void detachDocument(const QString &fullPath) override;
    void commitProfile(const QString &fullPath, const pugi::xml_document &document,
                       const ProfileChanges &changes) override;
    bool copyProfile(const QString &sourcePath, const QString &destinationPath) override;
    bool flushProfiles() override;
    void forget(const QStringList &replacedPaths) override;
    bool isEmpty() const override { return profileCache.isEmpty(); }

    // Paths changed since their last write, in the order of their first change.
    QStringList pendingPaths() const { return dirtyProfiles; }

private:
    struct Entry {
        QString text;
        bool textCurrent = true; // false while the document holds edits the text lacks
        std::shared_ptr<pugi::xml_document> document; // null until parsed
        bool malformed = false; // the text does not parse
        bool survivesRoundTrip = false;
    };

    Entry *entry(const QString &fullPath);
    void setTextFromDocument(Entry &entry);
    void parseText(Entry &entry);
    void markDirty(const QString &fullPath);

    QHash<QString, Entry> profileCache;
    QStringList dirtyProfiles;
};

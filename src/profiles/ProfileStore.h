#pragma once

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <memory>

class ProfileChanges;

// Where the profile commands find the profiles they read and edit, by full path. Every path is
// read from disk once; edits stay in memory until flushProfiles writes the changed ones.
class ProfileStore
{
public:
    virtual ~ProfileStore() = default;

    // Reads the file into the store when it is not there yet; an unreadable file is not entered.
    virtual void loadProfile(const QString &fullPath) = 0;
    // The stored text, empty when the path is not in the store.
    virtual QString cachedText(const QString &fullPath) = 0;
    // The parsed profile (loaded first when needed), nullptr when it is missing or not
    // well-formed. Edit it in place, then hand it to commitProfile.
    virtual std::shared_ptr<pugi::xml_document> document(const QString &fullPath) = 0;
    // The document handed out for the path may still be read elsewhere (an XPath evaluation that
    // was given up): later users get a copy of it to read and change.
    virtual void detachDocument(const QString &fullPath) = 0;
    // Takes the edited document as the profile's new content and marks the path as changed.
    virtual void commitProfile(const QString &fullPath, const pugi::xml_document &document,
                               const ProfileChanges &changes) = 0;
    // Copies the source's text over the destination's and marks the destination as changed.
    // False, changing nothing, when the source is missing or not well-formed.
    virtual bool copyProfile(const QString &sourcePath, const QString &destinationPath) = 0;
    // Writes every changed profile in the order of its first change. Stops at the first file that
    // cannot be written and returns false; that file and those after it stay pending.
    virtual bool flushProfiles() = 0;
    // These files were replaced on disk (a sync download, an unpacked package, an export written
    // over a profile): what the store holds for them, pending edits included, is dropped, and the
    // next use reads the new file.
    virtual void forget(const QStringList &replacedPaths) = 0;
    virtual bool isEmpty() const = 0;
};

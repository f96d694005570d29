#pragma once

#include "profiles/ProfileStore.h"

#include <QMap>
#include <QStringList>

// The plain way to hold profiles, kept as the reference for the profile cache: only texts are
// kept, every command parses the text afresh, every edit writes the whole text again.
class ReparsingProfileStore : public ProfileStore
{
public:
    void loadProfile(const QString &fullPath) override;
    QString cachedText(const QString &fullPath) override { return m_texts.value(fullPath); }
    std::shared_ptr<pugi::xml_document> document(const QString &fullPath) override;
    // Every document it hands out is a parse of its own.
    void detachDocument(const QString &) override {}
    void commitProfile(const QString &fullPath, const pugi::xml_document &document,
                       const ProfileChanges &changes) override;
    bool copyProfile(const QString &sourcePath, const QString &destinationPath) override;
    bool flushProfiles() override;
    void forget(const QStringList &replacedPaths) override;
    bool isEmpty() const override { return m_texts.isEmpty(); }

    QStringList pendingPaths() const { return m_dirty; }
    // Edits whose text no longer parses: there must be none.
    int unreadableCommits() const { return m_unreadableCommits; }

private:
    void markDirty(const QString &fullPath);

    QMap<QString, QString> m_texts;
    QStringList m_dirty;
    int m_unreadableCommits = 0;
};

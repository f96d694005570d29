#pragma once

#include "common/CommandArgs.h"
#include "profiles/ProfileQueryRunner.h"

class ProfileChanges;
class ProfileStore;
class UserPickedFiles;

// The page's XML profile commands. Paths the page gives are relative to the application
// directory and must stay inside it; the export file of modifyReplaceProfileEx ("srcFilePath")
// and of saveXmlAs ("desFilePath") may also be a file the user picked in a file dialog of this
// run. A path that leaves is refused with the command's failure answer. A command whose required
// argument is missing gives no answer; every failure answers with code 0. Commands run in the
// order they come, their XPath selections off the main thread (ProfileQueryRunner): an answer may
// come after the call has returned.
class ProfileCommands
{
public:
    ProfileCommands(ProfileStore &store, const UserPickedFiles &picked);

    // Every command given so far has run (and answered, if it answers).
    bool idle() const { return m_runner.idle(); }
    ProfileQueryRunner &runner() { return m_runner; }

    void queryProfile(const CommandArgs &args, const CallbackPtr &callback);
    void nodeCounterProfile(const CommandArgs &args, const CallbackPtr &callback);
    void modifyProfile(const CommandArgs &args, const CallbackPtr &callback);
    void modifyProfileEx(const CommandArgs &args, const CallbackPtr &callback);
    void modifyRemoveProfile(const CommandArgs &args, const CallbackPtr &callback);
    void modifyAddProfile(const CommandArgs &args, const CallbackPtr &callback);
    void modifyReplaceProfile(const CommandArgs &args, const CallbackPtr &callback);
    void modifyReplaceSubNode(const CommandArgs &args, const CallbackPtr &callback);
    void modifyReplaceProfileEx(const CommandArgs &args, const CallbackPtr &callback);
    void resetProfile(const CommandArgs &args, const CallbackPtr &callback);
    void queryHexByte(const CommandArgs &args, const CallbackPtr &callback);
    void savexml(const CommandArgs &args, const CallbackPtr &callback);
    void saveXmlAs(const CommandArgs &args, const CallbackPtr &callback);

private:
    enum class Replace { Node, Children };
    void replaceFromProfile(const CommandArgs &args, const CallbackPtr &callback, Replace replace);

    // What a selection names: the argument of its profile path and of its XPath, and whether only
    // the first match counts.
    struct Wanted {
        const char *pathKey;
        const char *xpathKey;
        bool firstOnly;
    };
    using Body = std::function<void(ProfileSelections &selections)>;
    // Runs in turn: opens each profile and evaluates its XPath, then runs the body with the
    // matches; answers `failure` instead when a path leaves the application directory, a profile is
    // missing or malformed, or an XPath selects no nodes (or runs past the bound).
    void selectThen(const CommandArgs &args, std::vector<Wanted> wanted, const CallbackPtr &callback,
                    const QString &failure, Body body);
    // modifyProfile and modifyAddProfile: the edit gets the matches of "xpath" and the names of
    // "attribute" with the values of "attributeValue" (as many of each, else the failure
    // "attribute count isn't equal attributeValue count"); false from it answers the failure.
    using AttributeEdit = std::function<bool(const ProfileSelection &selected, const QStringList &names,
                                             const QStringList &values, ProfileChanges *changes)>;
    void editAttributes(const CommandArgs &args, const CallbackPtr &callback, const QString &success,
                        AttributeEdit edit);

    ProfileStore &m_store;
    const UserPickedFiles &m_picked;
    ProfileQueryRunner m_runner;
};

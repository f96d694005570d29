#pragma once

#include "common/CommandArgs.h"

class ProfileStore;
class UserPickedFiles;

// The page's XML profile commands. Paths the page gives are relative to the application
// directory and must stay inside it; the export file of modifyReplaceProfileEx ("srcFilePath")
// and of saveXmlAs ("desFilePath") may also be a file the user picked in a file dialog of this
// run. A path that leaves is refused with the command's failure answer. A command whose required
// argument is missing gives no answer; every failure answers with code 0.
class ProfileCommands
{
public:
    ProfileCommands(ProfileStore &store, const UserPickedFiles &picked);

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

    ProfileStore &m_store;
    const UserPickedFiles &m_picked;
};

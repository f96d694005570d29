/*
 * Keeps the page's commands as an X-macro: VELMORA_COMMANDS takes a two-argument macro and applies
 * it to each of its 49 (name, class) pairs in order, so every list built from it, such as the
 * dispatcher table in ClientServices.cpp and names() here, has the same names in the same order.
 * Adding a command takes one X line plus a method of exactly that name on the class, callable with
 * the arguments and callback the dispatcher's binder passes. The class must also be one of the
 * types in the command tuple of ClientServices, because the binder finds its object with std::get
 * by type and does not compile otherwise. Each user defines its own helper macro, passes it in and
 * undefines it straight after.
 */
#pragma once

#include <QStringList>

// The page's commands in dispatch order: the name a request carries in "funcname", and the class
// whose method of that name runs it. This is the one list of commands: the composition root
// (ClientServices) builds the dispatcher's table from it, and the request fuzzer and the test of
// the shipped pages read their names from it.
#define VELMORA_COMMANDS(X)                                                                        \
    X(getDevicesList, DeviceListCommand)                                                           \
    X(downloadUrlError, PackageUrlCheck)                                                           \
    X(readDevicesProp, DeviceCommands)                                                             \
    X(writeDevicesProp, DeviceCommands)                                                            \
    X(readByAddr, DeviceCommands)                                                                  \
    X(writeByAddr, DeviceCommands)                                                                 \
    X(isPropEmpty, DeviceCommands)                                                                 \
    X(cleanMacroByAddr, DeviceCommands)                                                            \
    X(writeMacroByAddr, DeviceCommands)                                                            \
    X(loadurl, ViewCommands)                                                                       \
    X(queryProfile, ProfileCommands)                                                               \
    X(nodeCounterProfile, ProfileCommands)                                                         \
    X(modifyProfile, ProfileCommands)                                                              \
    X(modifyProfileEx, ProfileCommands)                                                            \
    X(modifyRemoveProfile, ProfileCommands)                                                        \
    X(modifyAddProfile, ProfileCommands)                                                           \
    X(modifyReplaceProfile, ProfileCommands)                                                       \
    X(modifyReplaceSubNode, ProfileCommands)                                                       \
    X(modifyReplaceProfileEx, ProfileCommands)                                                     \
    X(resetProfile, ProfileCommands)                                                               \
    X(queryHexByte, ProfileCommands)                                                               \
    X(goback, ViewCommands)                                                                        \
    X(goforward, ViewCommands)                                                                     \
    X(getConf, ConfCommands)                                                                       \
    X(getHotKey, HotkeyCommands)                                                                   \
    X(setHotKey, HotkeyCommands)                                                                   \
    X(setConf, ConfCommands)                                                                       \
    X(resetConf, ConfCommands)                                                                     \
    X(checkUpdate, UpdateCommands)                                                                 \
    X(savexml, ProfileCommands)                                                                    \
    X(saveXmlAs, ProfileCommands)                                                                  \
    X(modifyMouseSpeed, SystemInputCommands)                                                       \
    X(modifyMouseScrollLines, SystemInputCommands)                                                 \
    X(closeApp, CloseAppCommand)                                                                   \
    X(startRecord, MacroCommands)                                                                  \
    X(stopRecord, MacroCommands)                                                                   \
    X(startVDevice, MacroCommands)                                                                 \
    X(stopVDevice, MacroCommands)                                                                  \
    X(keyMapChanged, MacroCommands)                                                                \
    X(saveFileDialog, FileDialogCommands)                                                          \
    X(openFileDialog, FileDialogCommands)                                                          \
    X(openUrl, ViewCommands)                                                                       \
    X(downloadFile, FileDownloadCommand)                                                           \
    X(synchronizeConf, SyncCommand)                                                                \
    X(openView, ViewCommands)                                                                      \
    X(closeView, ViewCommands)                                                                     \
    X(sendMsgToMainBrowser, ViewCommands)                                                          \
    X(openFileDialogEx, FileDialogCommands)                                                        \
    X(setIME, SystemInputCommands)

namespace CommandList {

// Defined inline because the header may be included by several translation units; each call builds
// a fresh list, in dispatch order.
inline QStringList names()
{
// Only the name is used: #name turns the token into a string equal to the method's name, so
// X(getConf, ConfCommands) gives "getConf" and the class is dropped. Each expansion ends in a
// comma, which the braced list accepts after its last element.
#define VELMORA_COMMAND_NAME(name, Type) QStringLiteral(#name),
    // Names keep their case as written, so "savexml" and "saveXmlAs" stay separate entries; the
    // helper is undefined right after so it cannot clash with a macro of the same name in a file
    // that includes this header.
    return {VELMORA_COMMANDS(VELMORA_COMMAND_NAME)};
#undef VELMORA_COMMAND_NAME
}

} // namespace CommandList

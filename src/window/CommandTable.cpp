/*
 * Builds the table that Window's dispatcher looks page commands up in, binding each command name
 * to a method of the object that serves its area. The entries hold raw pointers taken from
 * Window's members, so each of those objects must exist when the table is built and outlive every
 * dispatch.
 */
#include "window/Window.h"

#include "device/DeviceCommands.h"
#include "device/DeviceListCommand.h"
#include "profiles/ConfCommands.h"
#include "profiles/ProfileCommands.h"
#include "window/PackageUrlCheck.h"
#include "window/ViewCommands.h"

// The page's command table in dispatch order. Each area's commands live in a class of their own.
QVector<CommandDispatcher::Entry> Window::buildCommandTable()
{
    // bind turns an object pointer and a member function into a CommandFn; being generic, it fits
    // any of the area classes, and the closure copies the pointer, not the object, so every call
    // reaches the live instance.
    auto bind = [](auto *object, auto method) -> CommandFn {
        return [object, method](const CommandArgs &args, const CallbackPtr &callback) {
            (object->*method)(args, callback);
        };
    };
    // get() lends raw pointers out of the members; a member still empty here would only show up as
    // a null call when its command runs.
    ViewCommands *view = m_viewCommands.get();
    ConfCommands *conf = m_confCommands.get();
    ProfileCommands *profile = m_profileCommands.get();
    DeviceCommands *device = m_deviceCommands.get();

    // Names must match what the page sends exactly, case included; order matters only for equal
    // names, where the first runs. A name not listed here is dropped without an answer.
    return {
        {QStringLiteral("getDevicesList"), bind(m_deviceListCommand, &DeviceListCommand::getDevicesList)},
        {QStringLiteral("downloadUrlError"), bind(m_packageUrlCheck, &PackageUrlCheck::downloadUrlError)},
        {QStringLiteral("readDevicesProp"), bind(device, &DeviceCommands::readDevicesProp)},
        {QStringLiteral("writeDevicesProp"), bind(device, &DeviceCommands::writeDevicesProp)},
        {QStringLiteral("readByAddr"), bind(device, &DeviceCommands::readByAddr)},
        {QStringLiteral("writeByAddr"), bind(device, &DeviceCommands::writeByAddr)},
        {QStringLiteral("isPropEmpty"), bind(device, &DeviceCommands::isPropEmpty)},
        {QStringLiteral("cleanMacroByAddr"), bind(device, &DeviceCommands::cleanMacroByAddr)},
        {QStringLiteral("writeMacroByAddr"), bind(device, &DeviceCommands::writeMacroByAddr)},
        {QStringLiteral("queryProfile"), bind(profile, &ProfileCommands::queryProfile)},
        {QStringLiteral("nodeCounterProfile"), bind(profile, &ProfileCommands::nodeCounterProfile)},
        {QStringLiteral("modifyProfile"), bind(profile, &ProfileCommands::modifyProfile)},
        {QStringLiteral("modifyProfileEx"), bind(profile, &ProfileCommands::modifyProfileEx)},
        {QStringLiteral("modifyRemoveProfile"), bind(profile, &ProfileCommands::modifyRemoveProfile)},
        {QStringLiteral("modifyAddProfile"), bind(profile, &ProfileCommands::modifyAddProfile)},
        {QStringLiteral("modifyReplaceProfile"), bind(profile, &ProfileCommands::modifyReplaceProfile)},
        {QStringLiteral("modifyReplaceSubNode"), bind(profile, &ProfileCommands::modifyReplaceSubNode)},
        {QStringLiteral("modifyReplaceProfileEx"), bind(profile, &ProfileCommands::modifyReplaceProfileEx)},
        {QStringLiteral("resetProfile"), bind(profile, &ProfileCommands::resetProfile)},
        {QStringLiteral("queryHexByte"), bind(profile, &ProfileCommands::queryHexByte)},
        {QStringLiteral("goback"), bind(view, &ViewCommands::goback)},
        {QStringLiteral("goforward"), bind(view, &ViewCommands::goforward)},
        {QStringLiteral("getConf"), bind(conf, &ConfCommands::getConf)},
        {QStringLiteral("setConf"), bind(conf, &ConfCommands::setConf)},
        {QStringLiteral("resetConf"), bind(conf, &ConfCommands::resetConf)},
        {QStringLiteral("savexml"), bind(profile, &ProfileCommands::savexml)},
        {QStringLiteral("saveXmlAs"), bind(profile, &ProfileCommands::saveXmlAs)},
    };
}

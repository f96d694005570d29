#pragma once

#include <QString>

class ConfStore;

// The versions an update package must be newer than: the client's (the client element's
// "version" in conf.xml) and the HTML package's (kept in conf.xml as <packageVersions html="..."/>
// once one has been installed through an update). Empty when unknown: the first package of a
// kind is taken whatever its version.
namespace InstalledVersions {

// For the kinds "client" and "html"; empty for any other kind.
QString of(const ConfStore &conf, const QString &kind);

// After an HTML package has been installed.
void recordHtml(ConfStore &conf, const QString &version);

} // namespace InstalledVersions

#pragma once

#include <QString>

// The byte code of a profile node with its placeholders filled: the code is a comma-separated
// list, and each of its first four fields that is exactly "%" takes the next value of the
// comma-separated arguments (empty arguments are skipped). A code without "%" is kept as it is.
namespace ProfileHexCode {

// False when a placeholder among the first four fields finds no argument left; a code with fewer
// than four fields fills the fields it has.
bool expand(const QString &code, const QString &arguments, QString *expanded);

} // namespace ProfileHexCode

/*
 * Fills the "%" placeholders of a byte code from an argument list, field by field.
 */
#include "profiles/ProfileHexCode.h"

#include <QStringList>

namespace ProfileHexCode {

bool expand(const QString &code, const QString &arguments, QString *expanded)
{
    if (!code.contains(QLatin1Char('%'))) {
        *expanded = code;
        return true;
    }
    const QStringList values = arguments.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList fields = code.split(QLatin1Char(','), Qt::KeepEmptyParts);
    int next = 0;
    // For example, code "%,%,05" with arguments "1,,2" takes the values 1 and 2 and gives
    // "1,2,05"; a "%" from the fifth field on stays as it is.
    const int placeholderFields = qMin(4, fields.size());
    for (int i = 0; i < placeholderFields; ++i) {
        if (fields.at(i) != QLatin1String("%"))
            continue;
        if (next >= values.size())
            return false;
        fields[i] = values.at(next++);
    }
    *expanded = fields.join(QLatin1Char(','));
    return true;
}

} // namespace ProfileHexCode

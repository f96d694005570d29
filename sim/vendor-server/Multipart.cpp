/*
 * Finds one named part of a multipart/form-data request body by walking the boundary delimiters in
 * order and checking each part's header block for name="<field>". It returns empty when the
 * Content-Type has no boundary or no complete part matches.
 */
#include "Multipart.h"

QByteArray multipartField(const HttpRequest &request, const QByteArray &name)
{
    const QByteArray type = request.header("Content-Type");
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return QByteArray();
    const QByteArray delimiter = "--" + type.mid(at + 9).trimmed();
    const QByteArray wanted = "name=\"" + name + "\"";
    int from = 0;
    while ((from = request.body.indexOf(delimiter, from)) >= 0) {
        // The +2 skips the CRLF after the delimiter. A part counts only when both its blank line
        // and a following CRLF-plus-delimiter exist, so a truncated last part is never returned.
        const int headStart = from + delimiter.size() + 2;
        const int headEnd = request.body.indexOf("\r\n\r\n", headStart);
        if (headEnd < 0)
            break;
        const int next = request.body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            break;
        if (request.body.mid(headStart, headEnd - headStart).contains(wanted))
            return request.body.mid(headEnd + 4, next - headEnd - 4);
        // next + 2 lands on the next delimiter itself, so the following search finds it at once.
        from = next + 2;
    }
    return QByteArray();
}

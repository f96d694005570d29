/*
 * Turns pugixml trees into bytes through a writer that appends to a QByteArray. When forbidden
 * characters are present, they are stripped from a copy before printing. Text files get CR LF line
 * ends and go through the atomic file writer.
 */
#include "common/XmlText.h"

#include "common/AtomicFile.h"
#include "common/XmlChars.h"

namespace {

class ByteArrayWriter : public pugi::xml_writer
{
public:
    explicit ByteArrayWriter(QByteArray &out) : m_out(out) {}
    void write(const void *data, size_t size) override
    {
        // pugixml hands over its output in chunks, and each chunk is appended as it arrives.
        m_out.append(static_cast<const char *>(data), static_cast<int>(size));
    }

private:
    QByteArray &m_out;
};

} // namespace

namespace XmlText {

QByteArray serialize(const pugi::xml_node &node, const char *indent, unsigned flags,
                     pugi::xml_encoding encoding)
{
    QByteArray out;
    ByteArrayWriter writer(out);
    if (!XmlChars::treeAllowed(node)) {
        // Characters XML 1.0 forbids are left out of a copy; the caller's tree stays as it is.
        pugi::xml_document clean;
        // A document is copied whole, so its declaration and top-level nodes stay. Any other node
        // becomes the copy's only child.
        if (node.type() == pugi::node_document)
            clean.reset(static_cast<const pugi::xml_document &>(node));
        else
            clean.append_copy(node);
        XmlChars::stripTree(clean);
        // The recursive call finds the copy allowed and prints it. For a single node, the copy's
        // first child is that node.
        return node.type() == pugi::node_document ? serialize(clean, indent, flags, encoding)
                                                  : serialize(clean.first_child(), indent, flags, encoding);
    }
    if (node.type() == pugi::node_document)
        static_cast<const pugi::xml_document &>(node).save(writer, indent, flags, encoding);
    else
        node.print(writer, indent, flags, encoding);
    return out;
}

QByteArray withCrLf(const QByteArray &text)
{
    QByteArray out;
    // Reserves room for one added CR per 16 bytes plus some slack; the array grows further when
    // needed.
    out.reserve(text.size() + text.size() / 16 + 16);
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const char c = text.at(i);
        // For example, "a\nb\r\n" becomes "a\r\nb\r\n". Checking the previous byte keeps a CR that
        // is already there from being doubled.
        if (c == '\n' && (i == 0 || text.at(i - 1) != '\r'))
            out.append('\r');
        out.append(c);
    }
    return out;
}

bool writeTextFile(const QString &path, const QString &text, QString *error)
{
    return writeFileAtomically(path, withCrLf(text.toUtf8()), error);
}

} // namespace XmlText

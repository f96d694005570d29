#pragma once

#include <QMap>
#include <QString>

#include <functional>

#include <pugixml.hpp>

class ClientIdentity;

// The client's configuration file Resources/profiles/conf.xml and the two copies kept of it:
// the settings map (attributes of <client> plus "MacAddress" and "IpAddress") and the whole
// text, which after loading is the master copy. Every writer of conf.xml goes through
// editConfText, so the file always holds exactly the serialisation of the last edit.
// Main thread only.
class ConfStore
{
public:
    using ConfMap = QMap<QString, QString>;
    using XmlEdit = std::function<void(pugi::xml_document &document)>;

    // The outcome of an edit; true only when the edit is in the text and on disk.
    struct EditResult {
        enum Status { Saved, NotParsed, NotSaved };
        Status status = Saved;
        QString error; // why the file could not be written
        explicit operator bool() const { return status == Saved; }
    };

    // The file below the application directory.
    static QString defaultPath();

    // Without a path the store uses defaultPath() as it stands when load() runs.
    explicit ConfStore(const QString &filePath = QString());

    // Reads the file once at start. A missing or malformed file, or one nested deeper than the
    // XML depth limit, leaves map and text empty.
    void load(const ClientIdentity &identity);
    // The file was replaced behind the store's back: map and text are read from it again, as a
    // start would (the identity values stay). A file that does not parse leaves both empty.
    void reload();

    ConfMap getConfMap() const { return confMap; }
    QString getConfValue(const QString &key) const { return confMap.value(key); }
    // Replaces the value of an existing key; an unknown key changes nothing and gives false.
    bool setConfValue(const QString &key, const QString &value);

    QString getConfText() const { return confText; }
    void setConfText(const QString &text) { confText = text; }
    // Writes the text over the file, whole and atomically (tab indent as given, UTF-8, CR LF).
    // When the file cannot be written it keeps its old content and *error says why.
    bool saveConfText(QString *error = nullptr) const;

    // Parses the text, applies the edit, serialises the document into the text and saves it.
    // NotParsed: the text does not parse (or nests too deep); nothing changed. NotSaved: the file
    // could not be written (read-only folder, full disk); the text is put back as it was, so that
    // the text and the file still agree.
    EditResult editConfText(const XmlEdit &edit);

    QString filePath() const { return m_filePath; }

private:
    void readFile(const QString &macAddress, const QString &ipAddress);

    QString m_filePath;
    ConfMap confMap;
    QString confText;
};

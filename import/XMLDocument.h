#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <stdexcept>

// An error of the XML reader or of the typed binding over it. The message is shown to the
// operator as it stands.
class XMLError : public std::runtime_error
{
public:
    explicit XMLError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// How an empty or missing attribute value converts to a number or to text: strict (an error) or
// lenient (0, or empty text). Process-wide; strict until someone switches it.
bool NullStrictConvert();
void SetNullStrictConvert(bool strict);

// The parsed tree and what the binding keeps next to it. Typed nodes share it, so a node read
// before the document was closed stays valid memory.
struct XmlDom
{
    // The text the tree was parsed from in place (names and values point into it); empty when
    // the parser kept a copy of its own.
    QByteArray text;
    pugi::xml_document doc;
    // Removed elements are moved under this hidden element instead of being freed, so a typed
    // node that still refers to one never touches freed memory.
    pugi::xml_node graveyard;
    // Raised by every change of the element structure; item lists cached by collections are
    // stale once it moves.
    quint64 version = 0;

    // The first element of the document that is not the graveyard.
    pugi::xml_node documentElement() const;
    pugi::xml_node bury(pugi::xml_node node);
};

// The XML document object: a file name, and while active, the parsed tree of that file.
// Files in UTF-8, UTF-16, ISO-8859-1 and Windows-1252 are read; the declaration or the byte
// order mark says which.
class TXMLDocument
{
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName);

    bool Active() const { return m_dom != nullptr; }
    // Activating reads and parses FileName (an XMLError when it cannot be read or is not
    // well-formed); deactivating drops the tree.
    void SetActive(bool active);
    // Parses the given bytes as if they were the file; the document becomes active.
    void LoadFromXML(const QByteArray &bytes);

    const std::shared_ptr<XmlDom> &Dom() const { return m_dom; }
    // Line and column of the document element's start tag in the parsed text (1-based).
    int DocumentElementLine() const { return m_rootLine; }
    int DocumentElementColumn() const { return m_rootColumn; }

private:
    QByteArray readFile() const;
    bool parseInPlace(QByteArray utf8);
    void parseCopy(const QByteArray &utf8);

    QString m_fileName;
    std::shared_ptr<XmlDom> m_dom;
    int m_rootLine = 0;
    int m_rootColumn = 0;
};

namespace XmlText {

// The bytes of an XML file as UTF-8, after its byte order mark or declaration; an XMLError
// for an encoding we cannot read, a byte sequence that is not valid in it, or a character
// that XML does not allow.
QByteArray toUtf8(const QByteArray &bytes);

// 1-based line and column of a byte offset in UTF-8 text; columns count characters.
void lineColumn(const QByteArray &utf8, qsizetype offset, int *line, int *column);

// "<what> at line L, column C"
QString at(const QString &what, int line, int column);

} // namespace XmlText

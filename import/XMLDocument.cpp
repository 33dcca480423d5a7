/*
 * Reads an XML file into a pugixml tree held in a shared XmlDom, first turning any supported
 * encoding into UTF-8, and reports each fault as an XMLError with a 1-based line and column.
 * XmlText::toUtf8 chooses the encoding from a byte order mark, from a leading '<' paired with a
 * zero byte, or from the declaration, and then checks the result byte by byte.
 * TXMLDocument::SetActive parses UTF-8 files in place and falls back to a copying parse only to
 * place an error; LoadFromXML and converted files go straight to the copying parse. Each parse
 * clears m_dom first and sets it only on success, so a failed parse leaves the document inactive.
 */
#include "XMLDocument.h"

#include "Cp1252.h"
#include "ImportText.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <atomic>

namespace {

// Read with a relaxed load: the flag guards no other data, so only its own value has to be seen.
std::atomic<bool> g_nullStrictConvert{true};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Encoding name from the declaration, lower case; empty when there is none. *valueOffset is
// where the name starts, for error positions.
QByteArray declaredEncoding(const QByteArray &bytes, qsizetype *valueOffset)
{
    *valueOffset = 0;
    // Only an opening "<?xml" followed by whitespace counts as a declaration, so an element named
    // like "<?xmlfoo" is not one.
    if (!bytes.startsWith("<?xml") || bytes.size() < 6 || !isSpace(bytes[5]))
        return {};
    // Without a closing "?>" the whole text is searched, so a cut-off declaration still yields its
    // encoding.
    qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        end = bytes.size();
    const QByteArray decl = bytes.left(end);
    qsizetype pos = 5;
    // The search starts at 5, so a hit is never at 0 and the loop ends only when indexOf returns
    // -1.
    while ((pos = decl.indexOf("encoding", pos)) > 0) {
        qsizetype i = pos + 8;
        const bool separated = isSpace(decl[pos - 1]);
        while (i < decl.size() && isSpace(decl[i]))
            ++i;
        // "encoding" must follow whitespace, so a pseudo-attribute such as "xencoding" is skipped.
        if (separated && i < decl.size() && decl[i] == '=') {
            ++i;
            while (i < decl.size() && isSpace(decl[i]))
                ++i;
            if (i < decl.size() && (decl[i] == '"' || decl[i] == '\'')) {
                const char quote = decl[i];
                const qsizetype close = decl.indexOf(quote, i + 1);
                if (close > i) {
                    *valueOffset = i + 1;
                    return decl.mid(i + 1, close - i - 1).toLower();
                }
            }
        }
        // Moving past this hit keeps a mismatch from being found again.
        pos += 8;
    }
    return {};
}

// Offset of the first byte that is not valid UTF-8 or starts a character XML does not allow;
// -1 when all is well.
qsizetype firstInvalid(const QByteArray &text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        // Printable ASCII is the common case and is passed without decoding.
        if (b >= 0x20 && b < 0x80) {
            ++i;
            continue;
        }
        if (b < 0x20) {
            if (b == '\t' || b == '\n' || b == '\r') {
                ++i;
                continue;
            }
            return i;
        }
        int len;
        char32_t cp;
        // Lead bytes C0, C1 and F5 to FF fall to the else branch, which rules out overlong
        // two-byte forms and values above U+10FFFF in four bytes. For example, E2 82 AC yields 2,
        // then 0x82, then 0x20AC, and passes.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is reported at its lead byte.
        if (i + len > n)
            return i;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Three- and four-byte forms are checked for overlong encoding here, because their
        // lead-byte ranges do not exclude it.
        const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE ||
            cp == 0xFFFF)
            return i;
        i += len;
    }
    return -1;
}

QByteArray fromUtf16(const QByteArray &bytes, QStringConverter::Encoding encoding)
{
    // The decoder is stateless, so each file is decoded on its own with nothing carried over.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return text.toUtf8();
}

} // namespace

bool NullStrictConvert()
{
    return g_nullStrictConvert.load(std::memory_order_relaxed);
}

void SetNullStrictConvert(bool strict)
{
    g_nullStrictConvert.store(strict);
}

// ---------------------------------------------------------------------------------------------

pugi::xml_node XmlDom::documentElement() const
{
    // The graveyard is an element child of doc, so it must be skipped here.
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && n != graveyard)
            return n;
    }
    return {};
}

pugi::xml_node XmlDom::bury(pugi::xml_node node)
{
    // The graveyard is created only on the first removal and is appended after the document
    // element, which therefore stays the first element.
    if (!graveyard)
        graveyard = doc.append_child(pugi::node_element);
    // Bumping version tells collections that their cached item lists are stale.
    ++version;
    return graveyard.append_move(node);
}

// ---------------------------------------------------------------------------------------------

namespace XmlText {

QString at(const QString &what, int line, int column)
{
    return QStringLiteral("%1 at line %2, column %3").arg(what).arg(line).arg(column);
}

void lineColumn(const QByteArray &utf8, qsizetype offset, int *line, int *column)
{
    // The offset is clamped, so an offset past the end gives the position at the end of the text.
    const qsizetype end = qBound<qsizetype>(0, offset, utf8.size());
    int l = 1, c = 1;
    for (qsizetype i = 0; i < end; ++i) {
        const char ch = utf8[i];
        if (ch == '\n') {
            if (i == 0 || utf8[i - 1] != '\r')
                ++l;
            c = 1;
        } else if (ch == '\r') {
            ++l;
            c = 1;
        } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            ++c;
        }
    }
    *line = l;
    *column = c;
}

QByteArray toUtf8(const QByteArray &bytes)
{
    QByteArray utf8;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        utf8 = bytes.mid(3);
    } else if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) ||
               bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))) {
        // This test comes before FF FE, because a little-endian UTF-32 mark begins with those same
        // two bytes.
        throw XMLError(at(QStringLiteral("UTF-32 text is not supported"), 1, 1));
    } else if (bytes.startsWith("\xFF\xFE")) {
        utf8 = fromUtf16(bytes.mid(2), QStringConverter::Utf16LE);
    } else if (bytes.startsWith("\xFE\xFF")) {
        utf8 = fromUtf16(bytes.mid(2), QStringConverter::Utf16BE);
    } else if (bytes.startsWith(QByteArray("<\0", 2))) {
        // With no byte order mark, a '<' next to a zero byte shows the byte order of UTF-16.
        utf8 = fromUtf16(bytes, QStringConverter::Utf16LE);
    } else if (bytes.startsWith(QByteArray("\0<", 2))) {
        utf8 = fromUtf16(bytes, QStringConverter::Utf16BE);
    } else {
        // The declaration is read from the raw bytes, which works only because those bytes are
        // ASCII-compatible in each accepted encoding.
        qsizetype valueAt = 0;
        const QByteArray enc = declaredEncoding(bytes, &valueAt);
        if (enc.isEmpty() || enc == "utf-8" || enc == "utf8" || enc == "us-ascii" ||
            enc == "ascii") {
            utf8 = bytes;
        } else if (enc == "windows-1252" || enc == "cp1252" || enc == "x-cp1252") {
            utf8 = Cp1252::decode(bytes).toUtf8();
        } else if (enc == "iso-8859-1" || enc == "iso8859-1" || enc == "iso_8859-1" ||
                   enc == "latin1" || enc == "latin-1" || enc == "l1") {
            utf8 = QString::fromLatin1(bytes).toUtf8();
        } else {
            int line, column;
            lineColumn(bytes, valueAt, &line, &column);
            throw XMLError(
                at(QStringLiteral("Unsupported encoding \"%1\"").arg(QString::fromLatin1(enc)),
                   line, column));
        }
    }
    // Converted text is checked too, so a control character that arrives through Windows-1252 or
    // Latin-1 is also rejected.
    const qsizetype bad = firstInvalid(utf8);
    if (bad >= 0) {
        int line, column;
        lineColumn(utf8, bad, &line, &column);
        throw XMLError(at(QStringLiteral("Invalid character in the text"), line, column));
    }
    return utf8;
}

} // namespace XmlText

// ---------------------------------------------------------------------------------------------

void TXMLDocument::SetFileName(const QString &fileName)
{
    m_fileName = fileName;
    // A new file name deactivates the document, so Active never refers to a tree of another file.
    m_dom.reset();
}

void TXMLDocument::SetActive(bool active)
{
    if (!active) {
        m_dom.reset();
        return;
    }
    // An active document is not read again.
    if (Active())
        return;
    QByteArray bytes = readFile();
    QByteArray utf8 = XmlText::toUtf8(bytes);
    // Assigning unconverted input shares the buffer, so identical data pointers mean the text was
    // already UTF-8.
    if (utf8.constData() != bytes.constData()) { // converted from another encoding
        parseCopy(utf8);
        return;
    }
    // A file that is UTF-8 already is parsed where it was read, without a copy. The parser
    // writes into that text, so a file it rejects is read and parsed once more, from a copy,
    // to word the fault at its exact line and column.
    bytes = QByteArray();
    // Clearing bytes above leaves utf8 as the only holder of the data, so the parser's writable
    // access does not force a copy.
    if (!parseInPlace(std::move(utf8)))
        parseCopy(XmlText::toUtf8(readFile()));
}

QByteArray TXMLDocument::readFile() const
{
    QFile file(m_fileName);
    if (m_fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        throw XMLError(QStringLiteral("Cannot open file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(m_fileName), file.errorString()));
    }
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > MaxImportFileSize)
        throw XMLError(ImportFileTooLargeText(m_fileName));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw XMLError(QStringLiteral("Cannot read file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(m_fileName), file.errorString()));
    }
    return bytes;
}

bool TXMLDocument::parseInPlace(QByteArray utf8)
{
    m_dom.reset();
    // Positions are counted in an untouched copy of the start of the text, which holds the
    // document element's start tag in any ordinary file.
    constexpr qsizetype kHead = 64 * 1024;
    // The head is copied before parsing, because in-place parsing overwrites the text.
    const QByteArray head(utf8.constData(), qMin(utf8.size(), kHead));
    auto dom = std::make_shared<XmlDom>();
    dom->text = std::move(utf8);
    if (dom->text.isEmpty())
        return false;
    const pugi::xml_parse_result result = dom->doc.load_buffer_inplace(
        dom->text.data(), size_t(dom->text.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        return false;
    const pugi::xml_node root = dom->documentElement();
    // Rejecting a second top-level element here lets parseCopy report it with its position.
    for (pugi::xml_node n = root.next_sibling(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            return false;
    }
    // offset_debug points at the name, so subtracting 1 gives the position of '<'.
    const qsizetype rootAt = qsizetype(root.offset_debug()) - 1;
    // A start tag beyond the head cannot be placed; the copying parse then handles the whole text.
    if (rootAt >= head.size())
        return false;
    XmlText::lineColumn(head, rootAt, &m_rootLine, &m_rootColumn);
    m_dom = std::move(dom);
    return true;
}

void TXMLDocument::LoadFromXML(const QByteArray &bytes)
{
    m_dom.reset();
    parseCopy(XmlText::toUtf8(bytes));
}

void TXMLDocument::parseCopy(const QByteArray &utf8)
{
    m_dom.reset();
    auto dom = std::make_shared<XmlDom>();
    // load_buffer keeps its own copy, so dom->text stays empty.
    const pugi::xml_parse_result result = dom->doc.load_buffer(
        utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    int line, column;
    if (!result) {
        XmlText::lineColumn(utf8, qsizetype(result.offset), &line, &column);
        throw XMLError(XmlText::at(QString::fromUtf8(result.description()), line, column));
    }
    // The parser accepts several top-level elements; a well-formed document has one.
    const pugi::xml_node root = dom->documentElement();
    for (pugi::xml_node n = root.next_sibling(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            XmlText::lineColumn(utf8, qsizetype(n.offset_debug()), &line, &column);
            throw XMLError(
                XmlText::at(QStringLiteral("Only one top level element is allowed"), line, column));
        }
    }
    // offset_debug points at the name, just after '<'.
    XmlText::lineColumn(utf8, qsizetype(root.offset_debug()) - 1, &m_rootLine, &m_rootColumn);
    // Set only after every check, so a throw above leaves m_dom null.
    m_dom = std::move(dom);
}

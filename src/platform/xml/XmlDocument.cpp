#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace xmlp
{
struct Node
{
    std::shared_ptr<pugi::xml_document> document;
    pugi::xml_node node;
};

namespace
{
Element Wrap(const std::shared_ptr<pugi::xml_document>& document, pugi::xml_node node)
{
    Element element;
    if (node)
        element.m_node = std::make_shared<Node>(Node{document, node});
    return element;
}

// Decodes one UTF-8 code point at text[i] and advances i. A byte that does not
// start a valid sequence is answered as itself plus 0x110000, so that two
// invalid bytes compare equal only when they are the same byte.
uint32_t NextCodePoint(const std::string& text, size_t& i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    uint32_t code = 0;
    if (lead < 0x80)
    {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        code = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        code = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        code = lead & 0x07;
    }
    if (length == 0 || i + length > text.size())
    {
        ++i;
        return 0x110000u + lead;
    }
    for (int k = 1; k < length; ++k)
    {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
        {
            ++i;
            return 0x110000u + lead;
        }
        code = (code << 6) | (next & 0x3F);
    }
    i += length;
    return code;
}

// Simple case folding to lower case for the letters of the scripts a name
// may reasonably use.
uint32_t FoldCase(uint32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0x80)
        return c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    return c;
}

bool SameName(const pugi::xml_node& node, const std::string& name)
{
    return node.type() == pugi::node_element && NamesEqual(node.name(), name);
}

// Line and column (both from 1) of a byte offset in a file's text.
void LineAndColumn(const std::string& text, ptrdiff_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    // A UTF-8 byte order mark takes no column.
    const ptrdiff_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (ptrdiff_t i = start; i < offset && i < static_cast<ptrdiff_t>(text.size()); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
        {
            ++column;
        }
    }
}

// xmlParser's code for a pugixml failure. An element still open at the end of
// the text is xmlParser's "missing end tag" (code 1); like every other code
// it makes the document unreadable.
int ErrorCodeOf(const pugi::xml_parse_result& result, const std::string& text)
{
    switch (result.status)
    {
    case pugi::status_ok:
        return kErrorNone;
    case pugi::status_file_not_found:
    case pugi::status_io_error:
        return kErrorFileNotFound;
    case pugi::status_no_document_element:
        return kErrorNoElements;
    case pugi::status_unrecognized_tag:
        return kErrorInvalidTag;
    case pugi::status_bad_start_element:
        return kErrorMissingStartTagName;
    case pugi::status_bad_end_element:
        return kErrorMissingEndTagName;
    case pugi::status_bad_attribute:
        return kErrorUnmatchedQuote;
    case pugi::status_bad_cdata:
        return kErrorUnmatchedClearTagEnd;
    case pugi::status_end_element_mismatch:
    {
        // pugixml stops on the last character when the text ends inside an
        // element; a wrong end tag stops on its name.
        const size_t at = static_cast<size_t>(result.offset);
        const bool atEnd = at + 1 >= text.size() && (at >= text.size() || std::strchr(" \t\r\n>", text[at]) != nullptr);
        return atEnd ? kErrorMissingEndTag : kErrorUnmatchedEndTag;
    }
    default:
        return kErrorUnexpectedToken;
    }
}
}

bool NamesEqual(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size())
    {
        if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = static_cast<uint32_t>(text[i]);
        // UTF-16 surrogate pairs (wchar_t of 16 bits) become one code point.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
        {
            const uint32_t low = static_cast<uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const char* ErrorText(int code)
{
    static const char* const texts[] = {"No error",
                                        "Warning: Unmatched end tag",
                                        "Error: No XML data",
                                        "Error: First token not start tag",
                                        "Error: Missing start tag name",
                                        "Error: Missing end tag name",
                                        "Error: Unmatched quote",
                                        "Error: Unmatched end tag",
                                        "Error: Unmatched clear tag end",
                                        "Error: Unexpected token found",
                                        "Error: Invalid tag found",
                                        "Error: No elements found",
                                        "Error: File not found",
                                        "Error: First Tag not found",
                                        "Error: Unknown character entity",
                                        "Error: unable to convert between UNICODE and MultiByte chars",
                                        "Error: unable to open file for writing",
                                        "Error: cannot write into file",
                                        "Warning: Base64-string length is not a multiple of 4",
                                        "Error: Base64-string contains an illegal character",
                                        "Warning: Base64-string is truncated",
                                        "Error: Base64 decode output buffer is too small"};
    static_assert(sizeof texts / sizeof texts[0] == 22, "codes 0 to 21");
    if (code < 0 || code >= static_cast<int>(sizeof texts / sizeof texts[0]))
        return "Unknown";
    return texts[code];
}

Element Element::Create(const std::string& name)
{
    auto document = std::make_shared<pugi::xml_document>();
    return Wrap(document, document->append_child(name.c_str()));
}

std::string Element::GetName() const
{
    return m_node ? m_node->node.name() : "";
}

bool Element::GetText(std::string& text) const
{
    if (!m_node)
        return false;
    for (pugi::xml_node child : m_node->node.children())
    {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
        {
            text = child.value();
            return true;
        }
    }
    return false;
}

int Element::CountChildren(const std::string& name) const
{
    int count = 0;
    if (m_node)
        for (pugi::xml_node child : m_node->node.children())
            if (SameName(child, name))
                ++count;
    return count;
}

Element Element::GetChild(const std::string& name, int index) const
{
    if (!m_node || index < 0)
        return {};
    for (pugi::xml_node child : m_node->node.children())
        if (SameName(child, name) && index-- == 0)
            return Wrap(m_node->document, child);
    return {};
}

int Element::CountAllChildren() const
{
    int count = 0;
    if (m_node)
        for (pugi::xml_node child : m_node->node.children())
            if (child.type() == pugi::node_element)
                ++count;
    return count;
}

Element Element::GetChildAt(int index) const
{
    if (!m_node || index < 0)
        return {};
    for (pugi::xml_node child : m_node->node.children())
        if (child.type() == pugi::node_element && index-- == 0)
            return Wrap(m_node->document, child);
    return {};
}

Element Element::AddChild(const std::string& name)
{
    if (!m_node)
        return {};
    return Wrap(m_node->document, m_node->node.append_child(name.c_str()));
}

void Element::AddText(const std::string& text)
{
    if (m_node)
        m_node->node.append_child(pugi::node_pcdata).set_value(text.c_str());
}

void Element::AttachChild(Element& child)
{
    if (!m_node || !child.m_node)
        return;
    pugi::xml_node copy = m_node->node.append_copy(child.m_node->node);
    if (!copy)
        return;
    // Every copy of the child's handle shares this Node: re-point it.
    child.m_node->document = m_node->document;
    child.m_node->node = copy;
}

Element ParseDocument(const std::string& text, ParseError& error)
{
    error = ParseError();
    if (text.empty())
    {
        error.code = kErrorNoXmlData;
        error.text = ErrorText(error.code);
        return {};
    }
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result =
        document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result)
    {
        error.code = ErrorCodeOf(result, text);
        error.text = ErrorText(error.code);
        LineAndColumn(text, result.offset, error.line, error.column);
        return {};
    }
    pugi::xml_node root = document->document_element();
    if (!root)
    {
        error.code = kErrorNoElements;
        error.text = ErrorText(error.code);
        return {};
    }
    return Wrap(document, root);
}

Element OpenDocument(const std::string& path, ParseError& error)
{
    error = ParseError();
    struct stat info;
    std::ifstream in;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        in.open(path, std::ios::binary);
    if (!in.is_open())
    {
        error.code = kErrorFileNotFound;
        error.text = ErrorText(error.code);
        return {};
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
    {
        error.code = kErrorFileNotFound;
        error.text = ErrorText(error.code);
        return {};
    }
    return ParseDocument(buffer.str(), error);
}

Element OpenDocument(const std::wstring& path, ParseError& error)
{
    return OpenDocument(WideToUtf8(path), error);
}

std::string FormatDocument(const Element& root)
{
    if (!root.m_node)
        return {};
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    document.append_copy(root.m_node->node);
    std::ostringstream out;
    // format_default indents with line breaks; the declaration gets a line of
    // its own after the byte order mark.
    document.save(out, "    ", pugi::format_default | pugi::format_write_bom, pugi::encoding_utf8);
    return out.str();
}

int WriteDocument(const Element& root, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return kErrorCannotOpenWriteFile;
    out << FormatDocument(root);
    out.flush();
    out.close();
    return out ? kErrorNone : kErrorCannotWriteFile;
}

int WriteDocument(const Element& root, const std::wstring& path)
{
    return WriteDocument(root, WideToUtf8(path));
}
}

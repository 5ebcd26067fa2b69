#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>

#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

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

bool SameName(const pugi::xml_node& node, const std::string& name)
{
    return node.type() == pugi::node_element && strcasecmp(node.name(), name.c_str()) == 0;
}

// Line and column (both from 1) of a byte offset in a file's text.
void LineAndColumn(const std::string& text, ptrdiff_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(text.size()); ++i)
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

int ErrorCode(pugi::xml_parse_status status)
{
    switch (status)
    {
    case pugi::status_ok: return 0;
    case pugi::status_file_not_found:
    case pugi::status_io_error: return 12;
    case pugi::status_no_document_element: return 11;
    case pugi::status_unrecognized_tag:
    case pugi::status_bad_start_element: return 10;
    case pugi::status_bad_end_element: return 5;
    case pugi::status_end_element_mismatch: return 7;
    case pugi::status_bad_attribute: return 6;
    default: return 9;
    }
}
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
    child = Wrap(m_node->document, copy);
}

Element OpenDocument(const std::string& path, ParseError& error)
{
    error = ParseError();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error.code = 12;
        error.text = ErrorText(12);
        return {};
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();

    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result =
        document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result)
    {
        error.code = ErrorCode(result.status);
        error.text = std::string(ErrorText(error.code)) + " (" + result.description() + ")";
        LineAndColumn(text, result.offset, error.line, error.column);
        return {};
    }
    pugi::xml_node root = document->document_element();
    if (!root)
    {
        error.code = 11;
        error.text = ErrorText(11);
        return {};
    }
    return Wrap(document, root);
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
    document.save(out, "    ", pugi::format_default | pugi::format_write_bom, pugi::encoding_utf8);
    return out.str();
}

int WriteDocument(const Element& root, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return 16;
    out << FormatDocument(root);
    out.flush();
    return out ? 0 : 17;
}
}

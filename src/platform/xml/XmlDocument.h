#pragma once
#include <memory>
#include <string>

// Our thin layer over pugixml: the document and element operations that the
// game's XML readers and writers need. Child names are matched without regard
// to case.
namespace xmlp
{
struct Node;

// A handle to one element. Copies share the element; an empty handle stands
// for no element.
class Element
{
public:
    Element() = default;

    bool IsEmpty() const { return !m_node; }
    explicit operator bool() const { return !IsEmpty(); }

    // A new element without a parent.
    static Element Create(const std::string& name);

    std::string GetName() const;
    // The first text segment; false when the element has none.
    bool GetText(std::string& text) const;

    int CountChildren(const std::string& name) const;
    // The index-th child of that name (counting only children of that name).
    Element GetChild(const std::string& name, int index = 0) const;
    int CountAllChildren() const;
    Element GetChildAt(int index) const;

    Element AddChild(const std::string& name);
    void AddText(const std::string& text);
    // Attaches an element made by Create as the last child; the handle then
    // names the attached element.
    void AttachChild(Element& child);

    std::shared_ptr<Node> m_node;
};

struct ParseError
{
    int code = 0;  // 0 for success; the parser's error codes otherwise
    std::string text;
    int line = 0;
    int column = 0;
};

// The text of an error code ("No error", "Error: File not found", ...).
const char* ErrorText(int code);

// Opens a document; on success the root element, otherwise an empty handle
// and the error with its line and column.
Element OpenDocument(const std::string& path, ParseError& error);

// Writes the element as a document: UTF-8 byte order mark, XML declaration,
// indented elements. Returns 0, 16 when the file cannot be opened for writing
// or 17 when writing fails.
int WriteDocument(const Element& root, const std::string& path);
std::string FormatDocument(const Element& root);
}

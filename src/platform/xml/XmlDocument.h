#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace pugi
{
struct xml_node_struct;
}

// Our thin layer over pugixml: the document and element operations that the
// game's XML readers and writers need. Child
// names are matched without regard to case, multi-byte aware: UTF-8 names are
// compared letter by letter after case folding (ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic letters).
namespace xmlp
{
struct Tree;
struct ElementAccess;
class ChildRange;

// The name of a child to make, given as a literal or a string and not
// copied: it must outlive the call it is given to.
class ChildName
{
public:
    ChildName(const char* text) : m_text(text) {}
    ChildName(const std::string& text) : m_text(text.c_str()) {}
    const char* c_str() const { return m_text; }

private:
    const char* m_text;
};

struct ParseError
{
    int code = 0;  // 0 for success; the parser's error codes otherwise
    std::string text;
    int line = 0;
    int column = 0;
};

// A handle to one element. Copies share the element; an empty handle stands
// for no element. Taking handles (finding a child, walking the children)
// allocates nothing. A document and the handles into it are used from one
// thread at a time.
class Element
{
public:
    Element() = default;

    bool IsEmpty() const { return !m_tree; }
    explicit operator bool() const { return !IsEmpty(); }

    // A new element without a parent. Elements made here on one thread share
    // one document while any of them is held, so that attaching one to
    // another moves it instead of copying it; one dropped without being
    // attached is freed.
    static Element Create(const std::string& name);

    std::string GetName() const;
    // The name as the document holds it ("" for an empty handle).
    const char* Name() const;
    // The first text segment; false when the element has none.
    bool GetText(std::string& text) const;
    // The same without a copy: null when the element has none (the text
    // lives as long as the element).
    const char* Text() const;
    // The first child of that name, as GetChild finds it, without a handle:
    // false when there is none, else its first text segment in text (null
    // when it has none; the text lives as long as the element).
    bool GetChildText(std::string_view name, const char*& text) const;

    int CountChildren(std::string_view name) const;
    // The index-th child of that name (counting only children of that name).
    Element GetChild(std::string_view name, int index = 0) const;
    int CountAllChildren() const;
    // Whether it has a child element at all.
    bool HasChildElements() const;
    // The child elements in document order, every one or only those of a
    // name (compared as GetChild compares): for (Element c : e.Children()).
    ChildRange Children() const;
    ChildRange Children(const std::string& name) const;

    Element AddChild(const std::string& name);
    // A new last child holding one text segment (what every value writer
    // makes), without a handle to it.
    void AddTextChild(const char* name, const char* text);
    // The same for a text of size bytes.
    void AddTextChild(const char* name, const char* text, size_t size);
    // Attaches an element made by Create as the last child. An element made
    // by Create on this thread and not yet attached is moved: the handle
    // given, every copy of it and every handle to its descendants then name
    // the attached element. Any other element (from a parsed document, or
    // already attached elsewhere) is copied, and only the handle given is
    // turned to the copy.
    void AttachChild(Element& child);

private:
    friend class ChildIterator;
    friend struct ElementAccess;

    Element(const std::shared_ptr<Tree>& tree, pugi::xml_node_struct* node) : m_tree(tree), m_node(node) {}

    // The tree keeps the document (and the element's place in it) alive.
    std::shared_ptr<Tree> m_tree;
    pugi::xml_node_struct* m_node = nullptr;
};

// Walks an element's child elements in document order.
class ChildIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using pointer = const Element*;
    using reference = Element;

    ChildIterator() = default;
    Element operator*() const { return Element(*m_tree, m_node); }
    ChildIterator& operator++();
    ChildIterator operator++(int)
    {
        ChildIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ChildIterator& other) const { return m_node == other.m_node; }
    bool operator!=(const ChildIterator& other) const { return m_node != other.m_node; }

private:
    friend class ChildRange;
    // At node (a match, or null for the end), or at the first match from node on when position is -1.
    ChildIterator(const std::shared_ptr<Tree>* tree, pugi::xml_node_struct* node, const std::string* name,
                  pugi::xml_node_struct* parent, int32_t position);
    void SkipToMatch();

    const std::shared_ptr<Tree>* m_tree = nullptr;
    pugi::xml_node_struct* m_node = nullptr;
    const std::string* m_name = nullptr;  // null: every element
    pugi::xml_node_struct* m_parent = nullptr;
    // The node's place in its parent's child index while that index lasts
    // (the next match is then taken from the index), -1 when unknown.
    int32_t m_position = -1;
};

// The children of one element; holds the element and the name, so it may be
// used after the expression that made it (as a range-for does).
class ChildRange
{
public:
    ChildIterator begin() const;
    ChildIterator end() const { return ChildIterator(); }
    bool Empty() const { return begin() == end(); }

private:
    friend class Element;
    ChildRange(const Element& parent, const std::string* name);

    std::shared_ptr<Tree> m_tree;
    pugi::xml_node_struct* m_parent = nullptr;
    bool m_byName = false;
    std::string m_name;
};

// The parser's error codes (the numbering our save files and messages use).
enum ErrorCode
{
    kErrorNone = 0,
    kErrorMissingEndTag = 1,
    kErrorNoXmlData = 2,
    kErrorFirstTokenNotStartTag = 3,
    kErrorMissingStartTagName = 4,
    kErrorMissingEndTagName = 5,
    kErrorUnmatchedQuote = 6,
    kErrorUnmatchedEndTag = 7,
    kErrorUnmatchedClearTagEnd = 8,
    kErrorUnexpectedToken = 9,
    kErrorInvalidTag = 10,
    kErrorNoElements = 11,
    kErrorFileNotFound = 12,
    kErrorFirstTagNotFound = 13,
    kErrorUnknownCharacterEntity = 14,
    kErrorCharConversion = 15,
    kErrorCannotOpenWriteFile = 16,
    kErrorCannotWriteFile = 17,
};

// The text of an error code ("No error", "Error: File not found", ...;
// "Unknown" for a code outside 0 to 21).
const char* ErrorText(int code);

// Name comparison of the layer: equal without regard to case, multi-byte
// aware (see above). ASCII is folded byte by byte; only names with other
// letters are decoded.
bool NamesEqual(const std::string& a, const std::string& b);
bool NamesEqual(const char* a, size_t aLength, const char* b, size_t bLength);

// Opens a document; on success the root element, otherwise an empty handle
// and the error (code and text) with its line and column (both from 1; 0 when
// the error has no place in the text, such as a missing file). A document
// whose elements nest more than 256 deep is refused as an invalid tag at the
// first element too deep. The encoding is guessed from the start of the file
// (byte order mark or declaration; UTF-8 otherwise).
Element OpenDocument(const std::string& path, ParseError& error);
// The same from a wide (UTF-16/32) path, converted to UTF-8.
Element OpenDocument(const std::wstring& path, ParseError& error);
// Parses a document from text (used by OpenDocument and by tests).
Element ParseDocument(const std::string& text, ParseError& error);

// Writes the element as a document: UTF-8 byte order mark, XML declaration
// (version "1.0", encoding "utf-8") on a line of its own, indented elements.
// The element is written where it is, straight to the file. Returns 0, 16
// when the file cannot be opened for writing or 17 when writing fails.
int WriteDocument(const Element& root, const std::string& path);
int WriteDocument(const Element& root, const std::wstring& path);
std::string FormatDocument(const Element& root);

// UTF-8 form of a wide path (each wchar_t is one code point).
std::string WideToUtf8(const std::wstring& text);
// Appends the UTF-8 form of one code point (at most 0x10FFFF).
void AppendCodePoint(std::string& out, uint32_t c);
// Decodes one UTF-8 code point at text[i] and advances i. A byte that does not
// start a valid sequence is answered as itself plus 0x110000, so that two
// invalid bytes compare equal only when they are the same byte.
uint32_t NextCodePoint(const std::string& text, size_t& i);
}

#pragma once
#include <memory>
#include <string>

// Our thin layer over pugixml: the document and element operations that the
// game's XML readers and writers need. Child
// names are matched without regard to case, multi-byte aware: UTF-8 names are
// compared letter by letter after case folding (ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic letters).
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
    // Attaches an element made by Create as the last child. The element is
    // copied into this element's document; the handle given, and every copy
    // of it, then names the attached element. (Handles to the element's
    // descendants taken before attaching keep naming the detached original.)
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
// aware (see above).
bool NamesEqual(const std::string& a, const std::string& b);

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
// Returns 0, 16 when the file cannot be opened for writing or 17 when writing
// fails.
int WriteDocument(const Element& root, const std::string& path);
int WriteDocument(const Element& root, const std::wstring& path);
std::string FormatDocument(const Element& root);

// UTF-8 form of a wide path (each wchar_t is one code point).
std::string WideToUtf8(const std::wstring& text);
}

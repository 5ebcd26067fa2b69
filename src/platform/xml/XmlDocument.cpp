#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/xml/ChildIndex.h"

namespace xmlp
{
// A document with the indexes of the children of the elements looked up
// most recently, so that reading many fields of one element walks its
// children once instead of once a field. Any change to the document drops
// them.
struct Document
{
    pugi::xml_document xml;

    struct Slot
    {
        pugi::xml_node_struct* parent = nullptr;
        unsigned lastUse = 0;
        ChildIndex children;
    };
    static constexpr int kSlots = 4;
    Slot slots[kSlots];
    int latest = 0;  // the slot used last
    unsigned uses = 0;

    void Changed()
    {
        for (Slot& slot : slots)
            slot.parent = nullptr;
    }

    // The index of the children of parent while one of the slots still
    // holds it; null otherwise (nothing is listed).
    const ChildIndex* Listed(pugi::xml_node_struct* parent)
    {
        for (Slot& slot : slots)
            if (slot.parent == parent)
            {
                slot.lastUse = ++uses;
                latest = static_cast<int>(&slot - slots);
                return &slot.children;
            }
        return nullptr;
    }

    // The index of the children of parent (an element), listed at its first
    // lookup.
    const ChildIndex& IndexOf(pugi::xml_node parent)
    {
        Slot* slot = &slots[latest];
        if (slot->parent != parent.internal_object())
        {
            for (Slot& other : slots)
            {
                if (other.parent == parent.internal_object())
                {
                    slot = &other;
                    break;
                }
                if (other.lastUse < slot->lastUse)
                    slot = &other;
            }
            latest = static_cast<int>(slot - slots);
        }
        slot->lastUse = ++uses;
        if (slot->parent != parent.internal_object())
        {
            slot->parent = parent.internal_object();
            slot->children.List(parent);
        }
        return slot->children;
    }
};

// What a handle holds on to: the document, and the element the tree was made
// for (a parsed document's root, or an element made by Element::Create).
struct Tree
{
    std::shared_ptr<Document> document;
    pugi::xml_node top;
    // Made by Element::Create: while it is not attached anywhere it is a
    // top-level node of the shared document, removed when the last handle
    // goes.
    bool created = false;
    // Once attached: the tree of the element it was attached to, kept alive
    // with it.
    std::shared_ptr<Tree> holder;

    ~Tree()
    {
        // Unless this is the document's last holder: the document then goes
        // whole, which frees its memory by the block instead of node by node.
        if (created && top && top.parent() == document->xml && document.use_count() > 1)
        {
            document->Changed();
            document->xml.remove_child(top);
        }
    }
};

struct ElementAccess
{
    static Element Make(const std::shared_ptr<Tree>& tree, pugi::xml_node node)
    {
        return node ? Element(tree, node.internal_object()) : Element();
    }
    static pugi::xml_node Node(const Element& element) { return pugi::xml_node(element.m_node); }
    static const std::shared_ptr<Tree>& TreeOf(const Element& element) { return element.m_tree; }
};

namespace
{
pugi::xml_node NodeOf(const Element& element)
{
    return ElementAccess::Node(element);
}

Element Wrap(const std::shared_ptr<Tree>& tree, pugi::xml_node node)
{
    return ElementAccess::Make(tree, node);
}

// A parsed document: every handle into it shares one tree.
Element WrapDocument(const std::shared_ptr<Document>& document, pugi::xml_node root)
{
    auto tree = std::make_shared<Tree>();
    tree->document = document;
    tree->top = root;
    return Wrap(tree, root);
}

// The document that elements made by Element::Create on this thread share,
// while any of them is held.
std::shared_ptr<Document> SharedDocument()
{
    thread_local std::weak_ptr<Document> shared;
    std::shared_ptr<Document> document = shared.lock();
    if (!document)
    {
        document = std::make_shared<Document>();
        shared = document;
    }
    return document;
}

// Decodes one UTF-8 code point at text[i] and advances i. A byte that does not
// start a valid sequence is answered as itself plus 0x110000, so that two
// invalid bytes compare equal only when they are the same byte.
uint32_t NextCodePoint(const char* text, size_t size, size_t& i)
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
    if (length == 0 || i + length > size)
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

inline unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool SameName(const pugi::xml_node& node, std::string_view name)
{
    if (node.type() != pugi::node_element)
        return false;
    const char* own = node.name();
    return NamesEqual(own, std::strlen(own), name.data(), name.size());
}

// An element's first text segment; null when it has none.
const char* FirstText(pugi::xml_node element)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata)
            return child.value();
    }
    return nullptr;
}

// The index-th child element of that name, the first one from 0; an empty
// node when there are not so many.
pugi::xml_node FindChild(Document& document, pugi::xml_node parent, std::string_view name, int index)
{
    if (index < 0 || !parent)
        return {};
    pugi::xml_node found;
    document.IndexOf(parent).ForEachNamed(name, [&](pugi::xml_node_struct* node) {
        if (index-- > 0)
            return true;
        found = pugi::xml_node(node);
        return false;
    });
    return found;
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

// Our error code (see ErrorText) for a pugixml failure. An element still open
// at the end of the text is "missing end tag" (code 1); like every other code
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

void SetError(ParseError& error, int code)
{
    error.code = code;
    error.text = ErrorText(code);
}

// The code and place of a parse failure, from the text that was parsed.
void DescribeFailure(const pugi::xml_parse_result& result, const std::string& text, ParseError& error)
{
    SetError(error, ErrorCodeOf(result, text));
    LineAndColumn(text, result.offset, error.line, error.column);
}

// An open file, closed when it goes.
struct FileHandle
{
    explicit FileHandle(int descriptor) : fd(descriptor) {}
    ~FileHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd;
};

// Reads a whole regular file into memory from allocate(size); false (with
// nothing allocated) when it is not a regular file or cannot be read.
template <class Allocate>
bool ReadRegularFile(const std::string& path, Allocate allocate, char*& data, size_t& size)
{
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size = static_cast<size_t>(info.st_size);
    data = allocate(size);
    if (!data)
        return false;
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = ::read(file.fd, data + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    // A file that shrank while being read is taken as far as it goes.
    size = done;
    return true;
}

// Receives the written document in large blocks and hands them on.
class BlockWriter : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override
    {
        const char* bytes = static_cast<const char*>(data);
        if (m_used + size > sizeof m_block)
        {
            Flush();
            if (size >= sizeof m_block)
            {
                Emit(bytes, size);
                return;
            }
        }
        std::memcpy(m_block + m_used, bytes, size);
        m_used += size;
    }
    void Flush()
    {
        if (m_used > 0)
            Emit(m_block, m_used);
        m_used = 0;
    }

protected:
    virtual void Emit(const char* data, size_t size) = 0;

private:
    char m_block[1 << 16];
    size_t m_used = 0;
};

class FileWriter : public BlockWriter
{
public:
    explicit FileWriter(int fd) : m_fd(fd) {}
    bool Failed() const { return m_failed; }

private:
    void Emit(const char* data, size_t size) override
    {
        while (size > 0 && !m_failed)
        {
            const ssize_t written = ::write(m_fd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                m_failed = true;
                return;
            }
            data += written;
            size -= static_cast<size_t>(written);
        }
    }
    int m_fd;
    bool m_failed = false;
};

// The parser's own writer buffers already: a string takes its blocks as
// they come.
class StringWriter : public pugi::xml_writer
{
public:
    explicit StringWriter(std::string& out) : m_out(out) {}
    void write(const void* data, size_t size) override { m_out.append(static_cast<const char*>(data), size); }

private:
    std::string& m_out;
};

// The document form of an element: byte order mark, declaration on a line of
// its own, then the element indented by four spaces a level.
void WriteElement(const Element& root, pugi::xml_writer& writer)
{
    static const char kHead[] = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    writer.write(kHead, sizeof kHead - 1);
    NodeOf(root).print(writer, "    ", pugi::format_default, pugi::encoding_utf8, 0);
}
}

bool NamesEqual(const char* a, size_t aLength, const char* b, size_t bLength)
{
    // Most names asked for are written as the document writes them.
    if (aLength == bLength && std::memcmp(a, b, aLength) == 0)
        return true;
    size_t i = 0;
    size_t j = 0;
    // ASCII letters fold on their own byte; anything else is decoded.
    while (i < aLength && j < bLength)
    {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[j]);
        if ((ca | cb) >= 0x80)
            break;
        if (ca != cb && FoldAscii(ca) != FoldAscii(cb))
            return false;
        ++i;
        ++j;
    }
    while (i < aLength && j < bLength)
    {
        if (FoldCase(NextCodePoint(a, aLength, i)) != FoldCase(NextCodePoint(b, bLength, j)))
            return false;
    }
    return i == aLength && j == bLength;
}

bool NamesEqual(const std::string& a, const std::string& b)
{
    return NamesEqual(a.data(), a.size(), b.data(), b.size());
}

uint32_t NextCodePoint(const std::string& text, size_t& i)
{
    return NextCodePoint(text.data(), text.size(), i);
}

void AppendCodePoint(std::string& out, uint32_t c)
{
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
        AppendCodePoint(out, c);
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
    auto tree = std::make_shared<Tree>();
    tree->document = SharedDocument();
    tree->document->Changed();
    tree->top = tree->document->xml.append_child(name.c_str());
    tree->created = true;
    return Wrap(tree, tree->top);
}

std::string Element::GetName() const
{
    return Name();
}

const char* Element::Name() const
{
    return NodeOf(*this).name();
}

bool Element::GetText(std::string& text) const
{
    const char* own = Text();
    if (!own)
        return false;
    text = own;
    return true;
}

const char* Element::Text() const
{
    return FirstText(NodeOf(*this));
}

bool Element::GetChildText(std::string_view name, const char*& text) const
{
    if (!m_tree)
        return false;
    const pugi::xml_node child = FindChild(*m_tree->document, NodeOf(*this), name, 0);
    if (!child)
        return false;
    text = FirstText(child);
    return true;
}

int Element::CountChildren(std::string_view name) const
{
    int count = 0;
    if (!m_tree)
        return count;
    m_tree->document->IndexOf(NodeOf(*this)).ForEachNamed(name, [&count](pugi::xml_node_struct*) {
        ++count;
        return true;
    });
    return count;
}

Element Element::GetChild(std::string_view name, int index) const
{
    if (!m_tree)
        return {};
    return Wrap(m_tree, FindChild(*m_tree->document, NodeOf(*this), name, index));
}

int Element::CountAllChildren() const
{
    int count = 0;
    for (pugi::xml_node child = NodeOf(*this).first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            ++count;
    return count;
}

bool Element::HasChildElements() const
{
    for (pugi::xml_node child = NodeOf(*this).first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return true;
    return false;
}

ChildRange Element::Children() const
{
    return ChildRange(*this, nullptr);
}

ChildRange Element::Children(const std::string& name) const
{
    return ChildRange(*this, &name);
}

Element Element::AddChild(const std::string& name)
{
    if (!m_tree)
        return {};
    m_tree->document->Changed();
    return Wrap(m_tree, NodeOf(*this).append_child(name.c_str()));
}

void Element::AddTextChild(const char* name, const char* text)
{
    if (!m_tree)
        return;
    m_tree->document->Changed();
    NodeOf(*this).append_child(name).append_child(pugi::node_pcdata).set_value(text);
}

void Element::AddTextChild(const char* name, const char* text, size_t size)
{
    if (!m_tree)
        return;
    m_tree->document->Changed();
    NodeOf(*this).append_child(name).append_child(pugi::node_pcdata).set_value(text, size);
}

void Element::AttachChild(Element& child)
{
    if (!m_tree || !child.m_tree)
        return;
    pugi::xml_node here = NodeOf(*this);
    const pugi::xml_node element = NodeOf(child);
    Tree& from = *child.m_tree;
    m_tree->document->Changed();
    // pugixml refuses to move an element into its own subtree; that case is
    // copied like any other.
    if (from.created && element == from.top && element.parent() == from.document->xml &&
        from.document == m_tree->document && here.append_move(element))
    {
        from.holder = m_tree;
        return;
    }
    const pugi::xml_node copy = here.append_copy(element);
    if (copy)
        child = Wrap(m_tree, copy);
}

ChildIterator::ChildIterator(const std::shared_ptr<Tree>* tree, pugi::xml_node_struct* node, const std::string* name,
                             pugi::xml_node_struct* parent, int32_t position)
    : m_tree(tree), m_node(node), m_name(name), m_parent(parent), m_position(position)
{
    if (position < 0)
        SkipToMatch();
}

ChildIterator& ChildIterator::operator++()
{
    // While the parent's index lasts and still holds the node where it was,
    // the next match is the index's; otherwise the siblings are walked.
    if (m_name && m_position >= 0 && m_tree && *m_tree)
    {
        const ChildIndex* index = (*m_tree)->document->Listed(m_parent);
        if (index && index->NodeAt(m_position) == m_node)
        {
            m_position = index->NextNamed(m_position, *m_name);
            m_node = index->NodeAt(m_position);
            return *this;
        }
    }
    m_position = -1;
    m_node = pugi::xml_node(m_node).next_sibling().internal_object();
    SkipToMatch();
    return *this;
}

void ChildIterator::SkipToMatch()
{
    pugi::xml_node node(m_node);
    while (node && (m_name ? !SameName(node, *m_name) : node.type() != pugi::node_element))
        node = node.next_sibling();
    m_node = node.internal_object();
}

ChildRange::ChildRange(const Element& parent, const std::string* name)
    : m_tree(ElementAccess::TreeOf(parent)), m_parent(NodeOf(parent).internal_object()), m_byName(name != nullptr)
{
    if (name)
        m_name = *name;
}

ChildIterator ChildRange::begin() const
{
    const pugi::xml_node parent(m_parent);
    if (!m_byName)
        return ChildIterator(&m_tree, parent.first_child().internal_object(), nullptr, m_parent, -1);
    if (!m_tree || !parent)
        return ChildIterator();
    // The first of the name is found as GetChild finds it; the rest follow
    // it in the index, as long as it lasts.
    const ChildIndex& index = m_tree->document->IndexOf(parent);
    const int32_t first = index.FirstNamed(m_name);
    return ChildIterator(&m_tree, index.NodeAt(first), &m_name, m_parent, first);
}

namespace
{
// Elements nested deeper than this are refused: readers walk documents
// recursively, and no file of the game nests more than a few levels, while
// a small hostile file can nest deep enough to exhaust the stack.
constexpr unsigned kMaxElementDepth = 256;

// The first element nested deeper than the limit (the root is at depth 1),
// or an empty node. Walks without recursion.
pugi::xml_node FirstTooDeep(pugi::xml_node root)
{
    struct Walker : pugi::xml_tree_walker
    {
        pugi::xml_node found;
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() != pugi::node_element || unsigned(depth()) + 2 <= kMaxElementDepth)
                return true;
            found = node;
            return false;
        }
    } walker;
    root.traverse(walker);
    return walker.found;
}

// Reports an element nested too deep, at the "<" before its name (the engine
// gives the offset of the name) in the document's own text.
void SetTooDeep(ParseError& error, const std::string& text, pugi::xml_node deep)
{
    error.code = kErrorInvalidTag;
    error.text = ErrorText(error.code);
    LineAndColumn(text, deep.offset_debug() - 1, error.line, error.column);
}
}

Element ParseDocument(const std::string& text, ParseError& error)
{
    error = ParseError();
    if (text.empty())
    {
        SetError(error, kErrorNoXmlData);
        return {};
    }
    auto document = std::make_shared<Document>();
    const pugi::xml_parse_result result =
        document->xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result)
    {
        DescribeFailure(result, text, error);
        return {};
    }
    pugi::xml_node root = document->xml.document_element();
    if (!root)
    {
        SetError(error, kErrorNoElements);
        return {};
    }
    if (const pugi::xml_node deep = FirstTooDeep(root))
    {
        SetTooDeep(error, text, deep);
        return {};
    }
    return WrapDocument(document, root);
}

Element OpenDocument(const std::string& path, ParseError& error)
{
    error = ParseError();
    // The file is read into memory the parser takes over and parses in place.
    char* buffer = nullptr;
    size_t size = 0;
    const auto allocate = [](size_t bytes) {
        return static_cast<char*>(pugi::get_memory_allocation_function()(bytes > 0 ? bytes : 1));
    };
    if (!ReadRegularFile(path, allocate, buffer, size))
    {
        SetError(error, kErrorFileNotFound);
        return {};
    }
    if (size == 0)
    {
        pugi::get_memory_deallocation_function()(buffer);
        SetError(error, kErrorNoXmlData);
        return {};
    }
    auto document = std::make_shared<Document>();
    const pugi::xml_parse_result result =
        document->xml.load_buffer_inplace_own(buffer, size, pugi::parse_default, pugi::encoding_auto);
    // The parser has changed its copy: the place of an error is found in the
    // file's own text.
    const auto fileText = [&path]() {
        std::string text;
        char* data = nullptr;
        size_t length = 0;
        const auto keep = [&text](size_t bytes) {
            text.resize(bytes);
            return &text[0];
        };
        ReadRegularFile(path, keep, data, length);
        text.resize(length);
        return text;
    };
    if (!result)
    {
        DescribeFailure(result, fileText(), error);
        return {};
    }
    pugi::xml_node root = document->xml.document_element();
    if (!root)
    {
        SetError(error, kErrorNoElements);
        return {};
    }
    if (const pugi::xml_node deep = FirstTooDeep(root))
    {
        SetTooDeep(error, fileText(), deep);
        return {};
    }
    return WrapDocument(document, root);
}

Element OpenDocument(const std::wstring& path, ParseError& error)
{
    return OpenDocument(WideToUtf8(path), error);
}

std::string FormatDocument(const Element& root)
{
    std::string out;
    if (!root)
        return out;
    StringWriter writer(out);
    WriteElement(root, writer);
    return out;
}

int WriteDocument(const Element& root, const std::string& path)
{
    FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.fd < 0)
        return kErrorCannotOpenWriteFile;
    if (!root)
        return kErrorNone;
    FileWriter writer(file.fd);
    WriteElement(root, writer);
    writer.Flush();
    const int fd = file.fd;
    file.fd = -1;
    const bool closed = ::close(fd) == 0;
    return !writer.Failed() && closed ? kErrorNone : kErrorCannotWriteFile;
}

int WriteDocument(const Element& root, const std::wstring& path)
{
    return WriteDocument(root, WideToUtf8(path));
}
}

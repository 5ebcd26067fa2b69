#pragma once
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/LogSystem.h"
#include "core/Numbers.h"
#include "platform/xml/XmlDocument.h"

using XmlElement = xmlp::Element;
// The name of a child the writers make: a literal or a string, not copied.
using XmlKey = xmlp::ChildName;
// The object id. Stored as a signed 32-bit value (-1 for templates) and
// written and read as the unsigned decimal of its 32 bits: -1 is written
// 4294967295 and reads back as -1.
using MID = int32_t;
using EnumTable = const char* const*;

// Base of every class read from or written to XML, and the typed readers and
// writers that every LoadXML and SaveXML is made of.
//
// Readers take (element, child name, value, required). A non-empty child name
// reads the text of the first child of that name (names compare without
// regard to case); an empty child name reads the element's own text. A
// missing child or a child without text is "missing": the output is left
// unchanged and an assertion is reported only when required (the two string
// readers instead read a present child without text as the empty string).
// The readers answer true when they found a value to convert.
//
// Numbers are hostile input: a float must be finite (text that reads as
// not-a-number, an infinity or beyond the float's range, such as "1e400"),
// and an integer must fit its type and the field's bounds. A number that
// does not is bad data: reported with the file being read, the key and the
// text, and the output is left as it was (the field's default); the reader
// then answers false. Vectors, rotations and colours are refused whole when
// one of their numbers is.
class XML
{
public:
    virtual ~XML() = default;
    virtual void LoadXML(const XmlElement& element);
    virtual XmlElement SaveXML(const std::string& name);

    static bool ReadBool(const XmlElement& e, std::string_view child, bool& value, bool required);
    static bool ReadInt(const XmlElement& e, std::string_view child, int& value, bool required,
                        IntBounds bounds = kAnyInt);
    static bool ReadUInt(const XmlElement& e, std::string_view child, uint32_t& value, bool required);
    static bool ReadMID(const XmlElement& e, std::string_view child, MID& value, bool required);
    static bool ReadFloat(const XmlElement& e, std::string_view child, float& value, bool required);
    static bool ReadStdString(const XmlElement& e, std::string_view child, std::string& value, bool required);
    static bool ReadEnum(const XmlElement& e, std::string_view child, int& value, EnumTable table, bool required);
    static bool ReadVector2(const XmlElement& e, std::string_view child, Ogre::Vector2& value, bool required);
    static bool ReadVector3(const XmlElement& e, std::string_view child, Ogre::Vector3& value, bool required);
    static bool ReadQuaternion(const XmlElement& e, std::string_view child, Ogre::Quaternion& value, bool required);
    static bool ReadColourValue(const XmlElement& e, std::string_view child, Ogre::ColourValue& value, bool required);

    static void WriteBool(XmlElement& parent, XmlKey child, bool value);
    static void WriteInt(XmlElement& parent, XmlKey child, int value);
    static void WriteUInt(XmlElement& parent, XmlKey child, uint32_t value);
    static void WriteMID(XmlElement& parent, XmlKey child, MID value);
    static void WriteFloat(XmlElement& parent, XmlKey child, float value);
    static void WriteStdString(XmlElement& parent, XmlKey child, const std::string& value);
    static void WriteEnum(XmlElement& parent, XmlKey child, int value, EnumTable table);
    static void WriteVector3(XmlElement& parent, XmlKey child, const Ogre::Vector3& value);
    static void WriteQuaternion(XmlElement& parent, XmlKey child, const Ogre::Quaternion& value);
    static void WriteColourValue(XmlElement& parent, XmlKey child, const Ogre::ColourValue& value);

    // Collections: replaced only when at least one child of the name exists.
    // Each child is read in its own-text form; a child without text adds the
    // element type's default (0, 0.0, empty string, enum value 0, zero
    // vector), after the reader's assertion when the read is required.
    static void ReadIntVector(const XmlElement& e, const std::string& child, std::vector<int>& values, bool required);
    static void ReadMIDVector(const XmlElement& e, const std::string& child, std::vector<MID>& values, bool required);
    static void WriteMIDVector(XmlElement& parent, XmlKey child, const std::vector<MID>& values);
    static void ReadFloatVector(const XmlElement& e, const std::string& child, std::vector<float>& values,
                                bool required);
    static void ReadStringVector(const XmlElement& e, const std::string& child, std::vector<std::string>& values,
                                 bool required);
    static void ReadStringList(const XmlElement& e, const std::string& child, std::list<std::string>& values);
    static void ReadIntSet(const XmlElement& e, const std::string& child, std::set<MID>& values);
    static void WriteIntSet(XmlElement& parent, XmlKey child, const std::set<MID>& values);
    static void ReadEnumVector(const XmlElement& e, const std::string& child, std::vector<int>& values, EnumTable table,
                               bool required);
    static void ReadVector3List(const XmlElement& e, const std::string& child, std::vector<Ogre::Vector3>& values,
                                bool required);
    static void ReadColourValueVector(const XmlElement& e, const std::string& child,
                                      std::vector<Ogre::ColourValue>& values, bool required);
    // The same, but an item without text or with text that is not a colour
    // (three or four numbers) adds `unreadable`.
    static void ReadColourValueVector(const XmlElement& e, const std::string& child,
                                      std::vector<Ogre::ColourValue>& values, bool required,
                                      const Ogre::ColourValue& unreadable);

    // Object readers.
    static void ReadObject(const XmlElement& e, std::string_view child, XML& object, bool required);
    template <class T>
    static void ReadObjectVector(const XmlElement& e, const std::string& child, std::vector<T*>& objects);
    // The same for objects held by value: a list of at least one child
    // replaces the whole vector.
    template <class T>
    static void ReadValueObjectVector(const XmlElement& e, const std::string& child, std::vector<T>& objects);

    // Opens a document and checks its root element (compared without regard
    // to case). A document that cannot be read or parsed, or has another
    // root, is fatal: the "XML Parsing error" message box text
    // "XML Parsing error inside file '<path>'.\n<parser error>\nAt line <l>,
    // column <c>.\n" followed, for a wrong root, by "First Tag should be
    // '<root>'.\n"; then the process exits with code 255.
    static XmlElement OpenDocument(const std::string& path, const std::string& expectedRoot);
    static XmlElement OpenDocument(const std::wstring& path, const std::string& expectedRoot);
    // As OpenDocument, but answers an empty handle and the message text
    // instead of ending the process.
    static XmlElement TryOpenDocument(const std::string& path, const std::string& expectedRoot, std::string& error);
    // Writes a document (UTF-8 byte order mark, declaration, indented
    // elements): 0, 16 when the file cannot be opened for writing, 17 when
    // writing fails.
    static int WriteDocument(const XmlElement& root, const std::string& path);
    static int WriteDocument(const XmlElement& root, const std::wstring& path);
    // The message text of a failed open (the "XML Parsing error" box text).
    static std::string FormatParseError(const std::string& path, const xmlp::ParseError& error,
                                        const std::string& expectedRootIfWrong);

    // Names the data file being read for as long as it lives, so that the
    // readers of nested records can name the file in their reports.
    class ReadingFile
    {
    public:
        explicit ReadingFile(const std::string& path);
        ~ReadingFile();
        ReadingFile(const ReadingFile&) = delete;
        ReadingFile& operator=(const ReadingFile&) = delete;

    private:
        std::string m_previous;
    };
    // The file being read; empty when none is named.
    static const std::string& CurrentFile();
    // Bad data: an assertion at the reader's source line and an error line
    // "<data file>: <what>" (the file being read, or "data" when none is named).
    static void ReportBadData(const char* sourceFile, int line, const std::string& what);
};

#define GAME_BAD_DATA(what) XML::ReportBadData(__FILE__, __LINE__, what)

template <class T>
void XML::ReadValueObjectVector(const XmlElement& e, const std::string& child, std::vector<T>& objects)
{
    const int count = e.CountChildren(child);
    if (count == 0)
        return;
    std::vector<T> read(count);
    auto next = read.begin();
    for (const XmlElement& node : e.Children(child))
        (next++)->LoadXML(node);
    objects.swap(read);
}

template <class T>
void XML::ReadObjectVector(const XmlElement& e, const std::string& child, std::vector<T*>& objects)
{
    const xmlp::ChildRange children = e.Children(child);
    if (children.Empty())
        return;
    if (!objects.empty())
    {
        GAME_ASSERT_FAIL();
        for (T* object : objects)
            delete object;
        objects.clear();
    }
    for (const XmlElement& node : children)
    {
        T* object = new T();
        object->LoadXML(node);
        objects.push_back(object);
    }
}

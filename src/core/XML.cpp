#include "core/XML.h"

#include <CEGUI/String.h>
#include <OgreStringConverter.h>

#include <cctype>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "core/EnumMap.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/StringUtil.h"
#include "platform/os/Os.h"

namespace
{
// Finds the text a reader converts: the first child of that name, or the
// element's own text when the name is empty. False when it is missing.
bool FindText(const XmlElement& e, const std::string& child, std::string& text, bool emptyChildIsEmptyText = false)
{
    if (child.empty())
        return e.GetText(text);
    XmlElement node = e.GetChild(child);
    if (!node)
        return false;
    if (node.GetText(text))
        return true;
    if (emptyChildIsEmptyText)
    {
        text.clear();
        return true;
    }
    return false;
}

std::string& ReadingFileName()
{
    static std::string name;
    return name;
}

// A value that is not there. A required one is reported, naming the data
// file while one is being read.
bool Missing(const XmlElement& e, const std::string& child, bool required)
{
    if (!required)
        return false;
    GAME_ASSERT_FAIL();
    if (!ReadingFileName().empty())
        LogErr(ReadingFileName() + ": \"" + e.GetName() + "\" lacks the required \"" + child + "\"", 2);
    return false;
}

// General notation with 6 significant digits, as a standard stream with
// precision 6 prints it (1.5, 0.1, 1.23457e+06), whatever the global locale.
std::string FormatFloat(float value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(6);
    out << value;
    return out.str();
}

XmlElement AddValue(XmlElement& parent, const std::string& child, const std::string& text)
{
    XmlElement node = parent.AddChild(child);
    node.AddText(text);
    return node;
}

uint32_t ParseUnsigned(const std::string& text)
{
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// Reads each child of that name in its own-text form into a collection.
template <class Collection, class Reader>
void ReadEach(const XmlElement& e, const std::string& child, Collection& values, Reader read)
{
    const int count = e.CountChildren(child);
    if (count == 0)
        return;
    values.clear();
    for (int i = 0; i < count; ++i)
        read(e.GetChild(child, i), values);
}
}

void XML::LoadXML(const XmlElement& element)
{
    GAME_ASSERT_FAIL();
}

XmlElement XML::SaveXML(const std::string& name)
{
    GAME_ASSERT_FAIL();
    return XmlElement::Create("bad call to XML::SaveXML");
}

bool XML::ReadBool(const XmlElement& e, const std::string& child, bool& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text))
        return Missing(e, child, required);
    if (EqualsNoCase(text, "true"))
        value = true;
    else if (EqualsNoCase(text, "false"))
        value = false;
    else
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

bool XML::ReadInt(const XmlElement& e, const std::string& child, int& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text))
        return Missing(e, child, required);
    if (!text.empty() && text[0] != '-' && !std::isdigit(static_cast<unsigned char>(text[0])))
    {
        GAME_ASSERT_FAIL();
        LogSystem* log = LogSystem::Get();
        if (log && log->IsInitialized())
        {
            const std::string node = child.empty() ? e.GetName() : child;
            log->LogError("Expecting integer value for node <" + node + "> but got value of \"" + text + "\"", 2);
        }
    }
    value = std::atoi(text.c_str());
    return true;
}

bool XML::ReadUInt(const XmlElement& e, const std::string& child, uint32_t& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text))
        return Missing(e, child, required);
    value = ParseUnsigned(text);
    return true;
}

bool XML::ReadMID(const XmlElement& e, const std::string& child, MID& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text))
        return Missing(e, child, required);
    value = static_cast<MID>(ParseUnsigned(text));
    return true;
}

bool XML::ReadFloat(const XmlElement& e, const std::string& child, float& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text))
        return Missing(e, child, required);
    value = static_cast<float>(std::atof(text.c_str()));
    return true;
}

bool XML::ReadStdString(const XmlElement& e, const std::string& child, std::string& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text, true))
        return Missing(e, child, required);
    value = text;
    return true;
}

bool XML::ReadString(const XmlElement& e, const std::string& child, CEGUI::String& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text, true))
        return Missing(e, child, required);
    value = CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text.c_str()));
    return true;
}

bool XML::ReadEnum(const XmlElement& e, const std::string& child, int& value, EnumTable table, bool required)
{
    std::string text;
    if (!FindText(e, child, text))
        return Missing(e, child, required);
    value = GetEnum(table, text.c_str());
    if (value == 0 && !ReadingFileName().empty() && !xmlp::NamesEqual(text, table[0]))
        LogErr(ReadingFileName() + ": unknown name \"" + text + "\" in \"" + (child.empty() ? e.GetName() : child) +
                   "\"",
               2);
    return true;
}

bool XML::ReadVector2(const XmlElement& e, const std::string& child, Ogre::Vector2& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text))
        return Missing(e, child, required);
    value = Ogre::StringConverter::parseVector2(text);
    return true;
}

bool XML::ReadVector3(const XmlElement& e, const std::string& child, Ogre::Vector3& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text))
        return Missing(e, child, required);
    value = Ogre::StringConverter::parseVector3(text);
    return true;
}

bool XML::ReadQuaternion(const XmlElement& e, const std::string& child, Ogre::Quaternion& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text))
        return Missing(e, child, required);
    value = Ogre::StringConverter::parseQuaternion(text);
    return true;
}

bool XML::ReadColourValue(const XmlElement& e, const std::string& child, Ogre::ColourValue& value, bool required)
{
    std::string text;
    if (!FindText(e, child, text))
        return Missing(e, child, required);
    value = Ogre::StringConverter::parseColourValue(text);
    return true;
}

bool XML::ReadReal(const XmlElement& e, const std::string& child, float& value)
{
    std::string text;
    if (!FindText(e, child, text))
        return false;
    value = Ogre::StringConverter::parseReal(text);
    return true;
}

void XML::WriteBool(XmlElement& parent, const std::string& child, bool value)
{
    AddValue(parent, child, value ? "true" : "false");
}

void XML::WriteInt(XmlElement& parent, const std::string& child, int value)
{
    AddValue(parent, child, std::to_string(value));
}

void XML::WriteUInt(XmlElement& parent, const std::string& child, uint32_t value)
{
    AddValue(parent, child, std::to_string(value));
}

void XML::WriteMID(XmlElement& parent, const std::string& child, MID value)
{
    AddValue(parent, child, std::to_string(static_cast<uint32_t>(value)));
}

void XML::WriteFloat(XmlElement& parent, const std::string& child, float value)
{
    AddValue(parent, child, FormatFloat(value));
}

void XML::WriteStdString(XmlElement& parent, const std::string& child, const std::string& value)
{
    AddValue(parent, child, value);
}

void XML::WriteString(XmlElement& parent, const std::string& child, const CEGUI::String& value)
{
    AddValue(parent, child, value.c_str());
}

void XML::WriteEnum(XmlElement& parent, const std::string& child, int value, EnumTable table)
{
    AddValue(parent, child, EnumMap::GetEnumName(table, value));
}

void XML::WriteVector3(XmlElement& parent, const std::string& child, const Ogre::Vector3& value)
{
    AddValue(parent, child, FormatFloat(value.x) + " " + FormatFloat(value.y) + " " + FormatFloat(value.z));
}

void XML::WriteQuaternion(XmlElement& parent, const std::string& child, const Ogre::Quaternion& value)
{
    AddValue(parent, child,
             FormatFloat(value.w) + " " + FormatFloat(value.x) + " " + FormatFloat(value.y) + " " +
                 FormatFloat(value.z));
}

void XML::WriteColourValue(XmlElement& parent, const std::string& child, const Ogre::ColourValue& value)
{
    AddValue(parent, child,
             FormatFloat(value.r) + " " + FormatFloat(value.g) + " " + FormatFloat(value.b) + " " +
                 FormatFloat(value.a));
}

// A repeated child without text appends the element type's default value
// (our choice for such children).
void XML::ReadIntList(const XmlElement& e, const std::string& child, std::list<uint32_t>& values)
{
    ReadEach(e, child, values, [](const XmlElement& node, std::list<uint32_t>& out) {
        MID value = 0;
        ReadMID(node, "", value, false);
        out.push_back(static_cast<uint32_t>(value));
    });
}

void XML::WriteIntList(XmlElement& parent, const std::string& child, const std::list<uint32_t>& values)
{
    for (uint32_t value : values)
        WriteMID(parent, child, static_cast<MID>(value));
}

void XML::ReadIntVector(const XmlElement& e, const std::string& child, std::vector<int>& values, bool required)
{
    ReadEach(e, child, values, [required](const XmlElement& node, std::vector<int>& out) {
        int value = 0;
        ReadInt(node, "", value, required);
        out.push_back(value);
    });
}

void XML::ReadMIDVector(const XmlElement& e, const std::string& child, std::vector<MID>& values, bool required)
{
    ReadEach(e, child, values, [required](const XmlElement& node, std::vector<MID>& out) {
        MID value = 0;
        ReadMID(node, "", value, required);
        out.push_back(value);
    });
}

void XML::WriteMIDVector(XmlElement& parent, const std::string& child, const std::vector<MID>& values)
{
    for (MID value : values)
        WriteMID(parent, child, value);
}

void XML::ReadFloatVector(const XmlElement& e, const std::string& child, std::vector<float>& values, bool required)
{
    ReadEach(e, child, values, [required](const XmlElement& node, std::vector<float>& out) {
        float value = 0.0f;
        ReadFloat(node, "", value, required);
        out.push_back(value);
    });
}

void XML::ReadStringVector(const XmlElement& e, const std::string& child, std::vector<std::string>& values,
                           bool required)
{
    ReadEach(e, child, values, [required](const XmlElement& node, std::vector<std::string>& out) {
        std::string value;
        ReadStdString(node, "", value, required);
        out.push_back(value);
    });
}

void XML::ReadStringList(const XmlElement& e, const std::string& child, std::list<std::string>& values)
{
    ReadEach(e, child, values, [](const XmlElement& node, std::list<std::string>& out) {
        std::string value;
        ReadStdString(node, "", value, false);
        out.push_back(value);
    });
}

void XML::ReadStringSet(const XmlElement& e, const std::string& child, std::set<std::string>& values)
{
    ReadEach(e, child, values, [](const XmlElement& node, std::set<std::string>& out) {
        std::string value;
        ReadStdString(node, "", value, false);
        out.insert(value);
    });
}

void XML::ReadIntSet(const XmlElement& e, const std::string& child, std::set<MID>& values)
{
    ReadEach(e, child, values, [](const XmlElement& node, std::set<MID>& out) {
        MID value = 0;
        ReadMID(node, "", value, false);
        out.insert(value);
    });
}

void XML::WriteIntSet(XmlElement& parent, const std::string& child, const std::set<MID>& values)
{
    for (MID value : values)
        WriteMID(parent, child, value);
}

void XML::ReadEnumVector(const XmlElement& e, const std::string& child, std::vector<int>& values, EnumTable table,
                         bool required)
{
    ReadEach(e, child, values, [table, required](const XmlElement& node, std::vector<int>& out) {
        int value = 0;
        ReadEnum(node, "", value, table, required);
        out.push_back(value);
    });
}

void XML::ReadVector3List(const XmlElement& e, const std::string& child, std::vector<Ogre::Vector3>& values,
                          bool required)
{
    ReadEach(e, child, values, [required](const XmlElement& node, std::vector<Ogre::Vector3>& out) {
        Ogre::Vector3 value = Ogre::Vector3::ZERO;
        ReadVector3(node, "", value, required);
        out.push_back(value);
    });
}

void XML::ReadObject(const XmlElement& e, const std::string& child, XML& object, bool required)
{
    if (child.empty())
    {
        object.LoadXML(e);
        return;
    }
    XmlElement node = e.GetChild(child);
    if (node)
        object.LoadXML(node);
    else if (required)
        GAME_ASSERT_FAIL();
}

std::string XML::FormatParseError(const std::string& path, const xmlp::ParseError& error,
                                  const std::string& expectedRootIfWrong)
{
    const bool wrongRoot = error.code == xmlp::kErrorFirstTagNotFound;
    // "XML Parsing error inside file '%s'.\n%s\nAt line %i, column %i.\n%s%s%s"
    std::string text = "XML Parsing error inside file '" + path + "'.\n" + error.text + "\nAt line " +
                       std::to_string(error.line) + ", column " + std::to_string(error.column) + ".\n";
    if (wrongRoot)
        text += "First Tag should be '" + expectedRootIfWrong + "'.\n";
    return text;
}

XmlElement XML::TryOpenDocument(const std::string& path, const std::string& expectedRoot, std::string& error)
{
    xmlp::ParseError parseError;
    XmlElement root = xmlp::OpenDocument(path, parseError);
    if (root && xmlp::NamesEqual(root.GetName(), expectedRoot))
    {
        error.clear();
        return root;
    }
    if (root)
    {
        // Parsed, but the root is another element: no place in the text.
        parseError.code = xmlp::kErrorFirstTagNotFound;
        parseError.text = xmlp::ErrorText(parseError.code);
        parseError.line = 0;
        parseError.column = 0;
    }
    error = FormatParseError(path, parseError, expectedRoot);
    return {};
}

XmlElement XML::OpenDocument(const std::string& path, const std::string& expectedRoot)
{
    std::string error;
    XmlElement root = TryOpenDocument(path, expectedRoot, error);
    if (root)
        return root;
    LogErr(error, 3);
    os::ShowFatalMessage("XML Parsing error", error);
    os::ExitProcess(255);
}

XmlElement XML::OpenDocument(const std::wstring& path, const std::string& expectedRoot)
{
    return OpenDocument(xmlp::WideToUtf8(path), expectedRoot);
}

int XML::WriteDocument(const XmlElement& root, const std::string& path)
{
    return xmlp::WriteDocument(root, path);
}

int XML::WriteDocument(const XmlElement& root, const std::wstring& path)
{
    return xmlp::WriteDocument(root, path);
}

XML::ReadingFile::ReadingFile(const std::string& path) : m_previous(ReadingFileName())
{
    ReadingFileName() = path;
}

XML::ReadingFile::~ReadingFile()
{
    ReadingFileName() = m_previous;
}

const std::string& XML::CurrentFile()
{
    return ReadingFileName();
}

void XML::ReportBadData(const char* sourceFile, int line, const std::string& what)
{
    ReportAssert(sourceFile, line);
    const std::string& file = ReadingFileName();
    LogErr((file.empty() ? std::string("data") : file) + ": " + what, 2);
}

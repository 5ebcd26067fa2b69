#include "core/XML.h"

#include <OgreStringConverter.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/StringUtil.h"
#include "platform/os/Os.h"

namespace
{
// Finds the text a reader converts: the first child of that name, or the
// element's own text when the name is empty. Null when it is missing. The
// text is the document's own (no copy), valid while the element is.
const char* FindText(const XmlElement& e, std::string_view child, bool emptyChildIsEmptyText = false)
{
    if (child.empty())
        return e.Text();
    const char* found = nullptr;
    if (!e.GetChildText(child, found))
        return nullptr;
    if (!found && emptyChildIsEmptyText)
        return "";
    return found;
}

// How a text of numbers reads.
enum class NumbersRead
{
    Read,
    Malformed,  // not count numbers
    NotFinite,  // count numbers, one of them not a finite float
};

// Reads count numbers the way the engine's string converter reads a vector:
// tokens separated by spaces, tabs or line feeds, each read in the C locale
// as a double and narrowed to float. Malformed unless there are exactly
// count tokens and each starts with a number; NotFinite when one of them is
// not-a-number, an infinity or beyond the float's range (out may then be
// partly written).
NumbersRead ParseFloats(const char* text, float* out, size_t count)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const auto delimiter = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    size_t tokens = 0;
    bool finite = true;
    const char* at = text;
    for (;;)
    {
        while (delimiter(*at))
            ++at;
        if (*at == '\0')
            break;
        const char* end = at;
        while (*end != '\0' && !delimiter(*end))
            ++end;
        if (tokens < count)
        {
            // A number never spans a delimiter: one read past the token
            // began after it, and the token alone holds no number.
            char* stop = nullptr;
            const double value = strtod_l(at, &stop, cLocale);
            if (stop == at || stop > end)
                return NumbersRead::Malformed;
            if (FitsFiniteFloat(value))
                out[tokens] = static_cast<float>(value);
            else
                finite = false;
        }
        ++tokens;
        at = end;
    }
    if (tokens != count)
        return NumbersRead::Malformed;
    return finite ? NumbersRead::Read : NumbersRead::NotFinite;
}

std::string& ReadingFileName()
{
    static std::string name;
    return name;
}

// A value that is not there. A required one is reported, naming the data
// file while one is being read.
bool Missing(const XmlElement& e, std::string_view child, bool required)
{
    if (!required)
        return false;
    GAME_ASSERT_FAIL();
    if (!ReadingFileName().empty())
        LogErr(ReadingFileName() + ": \"" + e.GetName() + "\" lacks the required \"" + std::string(child) + "\"", 2);
    return false;
}

// A number the field cannot take: bad data of the file being read, naming
// the key (the element's own name for the own-text form) and the text. The
// output stays as it was; answers false, as for a value not found.
bool RefuseNumber(const XmlElement& e, std::string_view child, const char* text, const std::string& why)
{
    const std::string key = child.empty() ? e.GetName() : std::string(child);
    std::string shown(text);
    if (shown.size() > 40)
        shown = shown.substr(0, 40) + "...";
    XML::ReportBadData(__FILE__, __LINE__,
                       "\"" + key + "\" holds \"" + ValidUtf8(shown) + "\", " + why + "; the value is not taken");
    return false;
}

bool RefuseNonFinite(const XmlElement& e, std::string_view child, const char* text)
{
    return RefuseNumber(e, child, text, "not a finite number");
}

// Room for any number text these writers make, with its terminating NUL.
constexpr size_t kNumberChars = 32;

// A float as text, the way a standard stream with precision 6 prints it
// (1.5, 0.1, 1.23457e-05, whatever the global locale) whenever those six
// significant digits read back as the same float. Otherwise as many digits
// as it takes to read back exactly, laid out the same way (1234567,
// 1.2345679e+08). Writes the NUL-terminated text to out and answers where
// it ends (its NUL).
char* FormatFloat(float value, char* out)
{
    char* const limit = out + kNumberChars - 1;
    // Whole numbers below a million (zeros, counts, health, identity
    // rotations): their digits, as both layouts below give them.
    if (std::fabs(value) < 1e6f && value == std::trunc(value))
    {
        if (value == 0.0f && std::signbit(value))
            *out++ = '-';
        char* const end = std::to_chars(out, limit, static_cast<int>(value)).ptr;
        *end = '\0';
        return end;
    }
    if (!std::isfinite(value) || (value != 0.0f && std::fabs(value) < FLT_MIN))
    {
        // Infinities, NaN and the subnormals (whose few significant bits may
        // read back from fewer digits than six).
        char* end = std::to_chars(out, limit, value, std::chars_format::general, 6).ptr;
        for (int precision = 7; precision <= 9 && std::isfinite(value); ++precision)
        {
            float back = 0.0f;
            const std::from_chars_result read = std::from_chars(out, end, back);
            if (read.ec == std::errc() && back == value)
                break;
            end = std::to_chars(out, limit, value, std::chars_format::general, precision).ptr;
        }
        *end = '\0';
        return end;
    }
    // The shortest digits that read back exactly. A normal float has fewer
    // than seven significant decimal digits of spacing, so when these are
    // six or fewer they are the six-digit rounding with its trailing zeros
    // dropped; when they are more, six digits do not read back.
    char shortest[kNumberChars];
    const char* const shortestEnd =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific).ptr;
    const char* p = shortest;
    if (*p == '-')
    {
        *out++ = '-';
        ++p;
    }
    char digits[kNumberChars];
    int count = 0;
    for (; p < shortestEnd && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int exponent = 0;
    if (p < shortestEnd)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), shortestEnd, exponent);
    // The %g layout: plain notation for exponents from -4 below the
    // precision, else scientific with at least two exponent digits.
    const int precision = std::max(6, count);
    if (exponent >= -4 && exponent < precision)
    {
        if (exponent >= 0)
        {
            for (int i = 0; i <= exponent; ++i)
                *out++ = i < count ? digits[i] : '0';
            if (count > exponent + 1)
            {
                *out++ = '.';
                for (int i = exponent + 1; i < count; ++i)
                    *out++ = digits[i];
            }
        }
        else
        {
            *out++ = '0';
            *out++ = '.';
            for (int i = -1; i > exponent; --i)
                *out++ = '0';
            for (int i = 0; i < count; ++i)
                *out++ = digits[i];
        }
    }
    else
    {
        *out++ = digits[0];
        if (count > 1)
        {
            *out++ = '.';
            for (int i = 1; i < count; ++i)
                *out++ = digits[i];
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            *out++ = '0';
        out = std::to_chars(out, limit, magnitude).ptr;
    }
    *out = '\0';
    return out;
}

// Floats separated by single spaces (vectors, rotations, colours); answers
// the text's length.
template <size_t N>
size_t FormatFloats(const float (&values)[N], char (&out)[N * kNumberChars])
{
    char* at = out;
    for (size_t i = 0; i < N; ++i)
    {
        if (i > 0)
            *at++ = ' ';
        at = FormatFloat(values[i], at);
    }
    return static_cast<size_t>(at - out);
}

// Answers the text's length.
template <class Integer>
size_t FormatInteger(Integer value, char (&out)[kNumberChars])
{
    char* const end = std::to_chars(out, out + kNumberChars - 1, value).ptr;
    *end = '\0';
    return static_cast<size_t>(end - out);
}

void AddValue(XmlElement& parent, XmlKey child, const char* text)
{
    parent.AddTextChild(child.c_str(), text);
}

// The same for a text whose length is known.
void AddValue(XmlElement& parent, XmlKey child, const char* text, size_t size)
{
    parent.AddTextChild(child.c_str(), text, size);
}

// Reads the leading decimal integer of a text as strtoll does (blanks
// before it, a sign, digits; 0 without any), saturated at the long long's
// limits, so that the caller can check it against its own range.
long long ParseInteger(const char* text)
{
    return std::strtoll(text, nullptr, 10);
}

// Whether a vector's, rotation's or colour's numbers are all finite.
template <class Value>
bool AllFinite(const Value& value, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(value[i]))
            return false;
    return true;
}

// Reads each child of that name in its own-text form into a collection.
template <class Collection, class Reader>
void ReadEach(const XmlElement& e, const std::string& child, Collection& values, Reader read)
{
    const xmlp::ChildRange children = e.Children(child);
    if (children.Empty())
        return;
    values.clear();
    for (const XmlElement& node : children)
        read(node, values);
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

bool XML::ReadBool(const XmlElement& e, std::string_view child, bool& value, bool required)
{
    const char* text = FindText(e, child);
    if (!text)
        return Missing(e, child, required);
    if (strcasecmp(text, "true") == 0)
        value = true;
    else if (strcasecmp(text, "false") == 0)
        value = false;
    else
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

bool XML::ReadInt(const XmlElement& e, std::string_view child, int& value, bool required, IntBounds bounds)
{
    const char* text = FindText(e, child);
    if (!text)
        return Missing(e, child, required);
    if (text[0] != '\0' && text[0] != '-' && !std::isdigit(static_cast<unsigned char>(text[0])))
    {
        GAME_ASSERT_FAIL();
        // Records are read by the tools and at start-up before the log exists.
        LogSystem* log = LogSystem::Get();
        if (log && log->IsInitialized())
        {
            const std::string node = child.empty() ? e.GetName() : std::string(child);
            log->LogError("Expecting integer value for node <" + node + "> but got value of \"" + text + "\"", 2);
        }
    }
    const long long read = ParseInteger(text);
    if (!bounds.Holds(read))
        return RefuseNumber(e, child, text,
                            "outside " + std::to_string(bounds.low) + " to " + std::to_string(bounds.high));
    value = static_cast<int>(read);
    return true;
}

bool XML::ReadUInt(const XmlElement& e, std::string_view child, uint32_t& value, bool required)
{
    const char* text = FindText(e, child);
    if (!text)
        return Missing(e, child, required);
    const long long read = ParseInteger(text);
    if (read < 0 || read > static_cast<long long>(UINT32_MAX))
        return RefuseNumber(e, child, text, "outside 0 to " + std::to_string(UINT32_MAX));
    value = static_cast<uint32_t>(read);
    return true;
}

bool XML::ReadMID(const XmlElement& e, std::string_view child, MID& value, bool required)
{
    const char* text = FindText(e, child);
    if (!text)
        return Missing(e, child, required);
    // Its 32 bits as unsigned decimal, or as signed (the -1 of templates).
    const long long read = ParseInteger(text);
    if (read < static_cast<long long>(INT32_MIN) || read > static_cast<long long>(UINT32_MAX))
        return RefuseNumber(e, child, text, "not a 32-bit id");
    value = static_cast<MID>(static_cast<uint32_t>(read));
    return true;
}

bool XML::ReadFloat(const XmlElement& e, std::string_view child, float& value, bool required)
{
    const char* text = FindText(e, child);
    if (!text)
        return Missing(e, child, required);
    // As atof reads it (leading number, 0 for none), but only a finite float.
    const double read = std::strtod(text, nullptr);
    if (!FitsFiniteFloat(read))
        return RefuseNonFinite(e, child, text);
    value = static_cast<float>(read);
    return true;
}

bool XML::ReadStdString(const XmlElement& e, std::string_view child, std::string& value, bool required)
{
    const char* text = FindText(e, child, true);
    if (!text)
        return Missing(e, child, required);
    value = text;
    return true;
}

bool XML::ReadEnum(const XmlElement& e, std::string_view child, int& value, EnumTable table, bool required)
{
    const char* text = FindText(e, child);
    if (!text)
        return Missing(e, child, required);
    value = GetEnum(table, text);
    if (value == 0 && !ReadingFileName().empty() && !xmlp::NamesEqual(text, table[0]))
        LogErr(ReadingFileName() + ": unknown name \"" + text + "\" in \"" +
                   (child.empty() ? e.GetName() : std::string(child)) + "\"",
               2);
    return true;
}

bool XML::ReadVector2(const XmlElement& e, std::string_view child, Ogre::Vector2& value, bool required)
{
    const char* text = FindText(e, child);
    if (!text)
        return Missing(e, child, required);
    const Ogre::Vector2 read = Ogre::StringConverter::parseVector2(std::string(text));
    if (!AllFinite(read, 2))
        return RefuseNonFinite(e, child, text);
    value = read;
    return true;
}

bool XML::ReadVector3(const XmlElement& e, std::string_view child, Ogre::Vector3& value, bool required)
{
    const char* text = FindText(e, child);
    if (!text)
        return Missing(e, child, required);
    float xyz[3];
    const NumbersRead read = ParseFloats(text, xyz, 3);
    if (read == NumbersRead::NotFinite)
        return RefuseNonFinite(e, child, text);
    value = read == NumbersRead::Read ? Ogre::Vector3(xyz[0], xyz[1], xyz[2]) : Ogre::Vector3::ZERO;
    return true;
}

bool XML::ReadQuaternion(const XmlElement& e, std::string_view child, Ogre::Quaternion& value, bool required)
{
    const char* text = FindText(e, child);
    if (!text)
        return Missing(e, child, required);
    float wxyz[4];
    const NumbersRead read = ParseFloats(text, wxyz, 4);
    if (read == NumbersRead::NotFinite)
        return RefuseNonFinite(e, child, text);
    value =
        read == NumbersRead::Read ? Ogre::Quaternion(wxyz[0], wxyz[1], wxyz[2], wxyz[3]) : Ogre::Quaternion::IDENTITY;
    return true;
}

bool XML::ReadColourValue(const XmlElement& e, std::string_view child, Ogre::ColourValue& value, bool required)
{
    const char* text = FindText(e, child);
    if (!text)
        return Missing(e, child, required);
    const Ogre::ColourValue read = Ogre::StringConverter::parseColourValue(std::string(text));
    if (!AllFinite(read.ptr(), 4))
        return RefuseNonFinite(e, child, text);
    value = read;
    return true;
}

void XML::WriteBool(XmlElement& parent, XmlKey child, bool value)
{
    AddValue(parent, child, value ? "true" : "false");
}

void XML::WriteInt(XmlElement& parent, XmlKey child, int value)
{
    char text[kNumberChars];
    AddValue(parent, child, text, FormatInteger(value, text));
}

void XML::WriteUInt(XmlElement& parent, XmlKey child, uint32_t value)
{
    char text[kNumberChars];
    AddValue(parent, child, text, FormatInteger(value, text));
}

void XML::WriteMID(XmlElement& parent, XmlKey child, MID value)
{
    char text[kNumberChars];
    AddValue(parent, child, text, FormatInteger(static_cast<uint32_t>(value), text));
}

void XML::WriteFloat(XmlElement& parent, XmlKey child, float value)
{
    char text[kNumberChars];
    AddValue(parent, child, text, static_cast<size_t>(FormatFloat(value, text) - text));
}

void XML::WriteStdString(XmlElement& parent, XmlKey child, const std::string& value)
{
    AddValue(parent, child, value.c_str());
}

void XML::WriteEnum(XmlElement& parent, XmlKey child, int value, EnumTable table)
{
    AddValue(parent, child, EnumMap::GetEnumName(table, value));
}

void XML::WriteVector3(XmlElement& parent, XmlKey child, const Ogre::Vector3& value)
{
    char text[3 * kNumberChars];
    AddValue(parent, child, text, FormatFloats({value.x, value.y, value.z}, text));
}

void XML::WriteQuaternion(XmlElement& parent, XmlKey child, const Ogre::Quaternion& value)
{
    char text[4 * kNumberChars];
    AddValue(parent, child, text, FormatFloats({value.w, value.x, value.y, value.z}, text));
}

void XML::WriteColourValue(XmlElement& parent, XmlKey child, const Ogre::ColourValue& value)
{
    char text[4 * kNumberChars];
    AddValue(parent, child, text, FormatFloats({value.r, value.g, value.b, value.a}, text));
}

// A repeated child without text appends the element type's default value
// (our choice for such children).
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

void XML::WriteMIDVector(XmlElement& parent, XmlKey child, const std::vector<MID>& values)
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

void XML::ReadIntSet(const XmlElement& e, const std::string& child, std::set<MID>& values)
{
    ReadEach(e, child, values, [](const XmlElement& node, std::set<MID>& out) {
        MID value = 0;
        ReadMID(node, "", value, false);
        out.insert(value);
    });
}

void XML::WriteIntSet(XmlElement& parent, XmlKey child, const std::set<MID>& values)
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

void XML::ReadColourValueVector(const XmlElement& e, const std::string& child, std::vector<Ogre::ColourValue>& values,
                                bool required)
{
    ReadEach(e, child, values, [required](const XmlElement& node, std::vector<Ogre::ColourValue>& out) {
        Ogre::ColourValue value = Ogre::ColourValue::ZERO;
        ReadColourValue(node, "", value, required);
        out.push_back(value);
    });
}

void XML::ReadColourValueVector(const XmlElement& e, const std::string& child, std::vector<Ogre::ColourValue>& values,
                                bool required, const Ogre::ColourValue& unreadable)
{
    ReadEach(e, child, values, [required, &unreadable](const XmlElement& node, std::vector<Ogre::ColourValue>& out) {
        const char* text = node.Text();
        if (!text)
            Missing(node, "", required);
        Ogre::ColourValue read = text ? Ogre::StringConverter::parseColourValue(text, unreadable) : unreadable;
        if (!AllFinite(read.ptr(), 4))
        {
            RefuseNonFinite(node, "", text);
            read = unreadable;
        }
        out.push_back(read);
    });
}

void XML::ReadObject(const XmlElement& e, std::string_view child, XML& object, bool required)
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

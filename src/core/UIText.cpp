#include "core/UIText.h"

#include <cstdio>

#include <CEGUI/String.h>

#include "core/LogSystem.h"
#include "platform/xml/XmlDocument.h"

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

bool IsEncodable(char32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Decodes one UTF-8 character at `i`, advancing it; an invalid sequence
// gives the replacement character.
char32_t DecodeUTF8(const std::string& text, size_t& i)
{
    const size_t start = i;
    const uint32_t code = xmlp::NextCodePoint(text, i);
    // An overlong form (a character in more bytes than it needs) is invalid too.
    static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    const size_t length = i - start;
    if (!IsEncodable(code) || (length > 1 && code < kSmallest[length]))
        return kReplacement;
    return code;
}

template <class Text, class Char>
void Unescape(Text& text, bool upperN)
{
    Text out;
    bool held = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const Char c = text[i];
        if (held)
        {
            held = false;
            if (c == 'n' || (upperN && c == 'N'))
            {
                out += '\n';
                continue;
            }
            out += '\\';
        }
        if (c == '\\')
            held = true;
        else
            out += c;
    }
    // A backslash that ends the text stays too.
    if (held)
        out += '\\';
    text = out;
}
}

CEGUI::String ToCEGUIString(const std::string& utf8)
{
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(utf8.c_str()));
}

std::string ToUTF8(const CEGUI::String& text)
{
    return std::string(text.c_str());
}

CEGUI::String WCharToURF8(const std::wstring& wide)
{
    // The UTF-8 form is built to the text's own size, however many bytes
    // each character needs. A fixed buffer of two bytes per character would
    // turn a text of many three-byte characters (Chinese or Japanese, say)
    // into "n/a"; only a character UTF-8 cannot hold fails here.
    CEGUI::String out;
    for (wchar_t c : wide)
    {
        if (!IsEncodable(static_cast<char32_t>(c)))
        {
            LogErr("WCharToURF8: Error when converting; invalid parameter", 3);
            return "n/a";
        }
        out += static_cast<CEGUI::utf32>(c);
    }
    return out;
}

// A CEGUI string already holds code points and a wide character on Linux
// is 32 bits, so each one copies across: there is no conversion to fail.
std::wstring UTF8ToWChar(const CEGUI::String& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        out += static_cast<wchar_t>(text[i]);
    return out;
}

// Narrow strings on Linux (file paths, the system's own texts) are UTF-8;
// there is no ANSI code page to go through, so they convert as UTF-8, and
// a byte sequence that is not UTF-8 gives the replacement character, the
// way a code page gives its default character.
std::wstring StringToWString(const std::string& narrow)
{
    std::wstring out;
    for (size_t i = 0; i < narrow.size();)
        out += static_cast<wchar_t>(DecodeUTF8(narrow, i));
    return out;
}

// Back to UTF-8 for the same reason, so no character is lost to a code
// page; one that UTF-8 cannot hold becomes '?', the code page's default.
std::string WStringToString(const std::wstring& wide)
{
    std::string out;
    for (wchar_t c : wide)
    {
        const auto code = static_cast<char32_t>(c);
        if (IsEncodable(code))
            xmlp::AppendCodePoint(out, code);
        else
            out += '?';
    }
    return out;
}

std::string CEGUIStringToString(const CEGUI::String& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

CEGUI::String InsertLineBreaks(const CEGUI::String& text, int count)
{
    CEGUI::String out;
    int visible = 0;
    bool inTag = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const CEGUI::utf32 c = text[i];
        if (c == '\n')
        {
            out += c;
            visible = 0;
        }
        else
        {
            if (!inTag && c != '[' && c != ']')
                ++visible;
            if (visible > count && c == ' ')
            {
                out += '\n';
                visible = 0;
            }
            else
            {
                out += c;
            }
        }
        if (c == '[')
            inTag = true;
        else if (c == ']')
            inTag = false;
    }
    return out;
}

std::string InsertLineBreaks(const std::string& text, int count)
{
    std::string out;
    int counted = 0;
    for (char c : text)
    {
        if (c == '\n' || (c == ' ' && counted > count))
        {
            out += '\n';
            counted = 0;
        }
        else
        {
            out += c;
        }
        ++counted;
    }
    return out;
}

void UnescapeNewlines(CEGUI::String& text)
{
    Unescape<CEGUI::String, CEGUI::utf32>(text, true);
}

void UnescapeNewlines(std::string& text)
{
    Unescape<std::string, char>(text, false);
}

CEGUI::String ToUpperOutsideMarkup(const CEGUI::String& text)
{
    CEGUI::String out = text;
    bool inTag = false;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const CEGUI::utf32 c = out[i];
        if (c == '[')
            inTag = true;
        else if (c == ']')
            inTag = false;
        else if (!inTag && c >= 'a' && c <= 'z')
            out[i] = c - 32;
    }
    return out;
}

CEGUI::String StripMarkup(const CEGUI::String& text)
{
    CEGUI::String out;
    bool inTag = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const CEGUI::utf32 c = text[i];
        if (!inTag && c == '[')
            inTag = true;
        else if (inTag && c == ']')
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}

std::string FormatTime(float seconds)
{
    const int s = static_cast<int>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}

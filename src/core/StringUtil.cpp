/*
 * Works on std::string byte by byte, without any shared state. The case and affix helpers compare
 * bytes, the path check walks the parts between slashes, and the UTF-8 repair rebuilds a text from
 * measured sequences. For that repair, one function judges the sequence at a position and tells
 * how far to advance, and ValidUtf8 copies or replaces it.
 */
#include "core/StringUtil.h"

#include <algorithm>
#include <cctype>

std::string ToLower(std::string text)
{
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF,
    // which bytes from 0x80 up would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    // The size test comes first, as std::equal would otherwise read past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare cuts the range to the text's length, so a text shorter than the prefix is simply
    // unequal.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The size test keeps the unsigned subtraction from wrapping round.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    // For "  ab " first is 2 and last is 3, so two characters from index 2 are kept.
    return text.substr(first, last - first + 1);
}

bool IsSafeRelativePath(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        // The whole part is compared: "a/../b" is refused at its second part, while "..a/b"
        // passes.
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

namespace
{
// Measures the UTF-8 sequence at text[at]: true with its length when it is
// well-formed, false with the length of the broken part (at least 1) that
// one replacement character stands for.
bool MeasureUtf8(const std::string& text, size_t at, size_t& length)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = 1;
    if (lead < 0x80)
        return true;
    size_t needed = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms, so they fall to the last branch with stray
    // continuation bytes and leads above F4, as broken parts of length 1.
    if (lead >= 0xC2 && lead <= 0xDF)
        needed = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        needed = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        needed = 4;
        if (lead == 0xF0)
            low = 0x90;  // no overlong forms
        else if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    }
    else
        return false;
    // The continuation bytes as far as they are right; the second one has
    // the lead's own narrower range.
    while (length < needed && at + length < text.size())
    {
        const unsigned char next = byte(at + length);
        // The byte that doesn't fit isn't counted, so the caller examines it again as a lead. For
        // E2 82 41 the length stops at 2: one replacement character is written and the 41 survives
        // as "A".
        if (next < (length == 1 ? low : 0x80) || next > (length == 1 ? high : 0xBF))
            break;
        ++length;
    }
    return length == needed;
}
}

std::string ValidUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size())
    {
        size_t length = 0;
        if (MeasureUtf8(text, at, length))
            out.append(text, at, length);
        else
            out += "\xEF\xBF\xBD";
        // The length is at least 1 even for a broken part, so the loop always moves on.
        at += length;
    }
    return out;
}

/*
 * Parses configuration text into an ordered list of sections, each with its key/value pairs in
 * order. Load reads the whole file into memory and hands it to LoadFromText, which does the
 * parsing and replaces what an earlier call stored. A Load that fails before that step leaves the
 * earlier sections in place.
 */
#include "core/ConfigFile.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace
{
const char* const kSeparators = "\t:=";

// Ogre's StringUtil::trim: blanks, tabs and carriage returns at both ends.
std::string TrimOgre(const std::string& text)
{
    const char* blanks = " \t\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
}

bool ConfigFile::Load(const std::string& path, bool trimWhitespace)
{
    struct stat info;
    // On Linux an ifstream can open a folder, so anything but a regular file is turned away by its
    // type.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    // Only a read error counts as failure. An empty file sets the fail bit on the text stream, not
    // on the input, and loads as one unnamed section without pairs.
    if (in.bad())
        return false;
    return LoadFromText(text.str(), trimWhitespace);
}

bool ConfigFile::LoadFromText(const std::string& text, bool trimWhitespace)
{
    m_sections.clear();
    m_sections.push_back({"", {}});
    size_t current = 0;
    std::istringstream lines(text);
    std::string raw;
    while (std::getline(lines, raw))
    {
        // Ogre's DataStream::getLine trims every line first.
        const std::string line = TrimOgre(raw);
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        // The name is not trimmed inside the brackets, and "[]" returns to the unnamed first
        // section.
        if (line.front() == '[' && line.back() == ']')
        {
            const std::string name = line.substr(1, line.size() - 2);
            // The size stands for "not found"; if no name matches, it is also the index of the
            // section appended next.
            current = m_sections.size();
            for (size_t i = 0; i < m_sections.size(); ++i)
                if (m_sections[i].name == name)
                    current = i;
            if (current == m_sections.size())
                m_sections.push_back({name, {}});
            continue;
        }
        const size_t separator = line.find_first_of(kSeparators);
        if (separator == std::string::npos)
            continue;
        std::string key = line.substr(0, separator);
        // For "a := b" the key is "a " and the search skips ":=", leaving " b"; trimming gives "a"
        // and "b". Later separators stay in the value, and "a=" keeps an empty value.
        const size_t valueStart = line.find_first_not_of(kSeparators, separator);
        std::string value = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
        if (trimWhitespace)
        {
            key = TrimOgre(key);
            value = TrimOgre(value);
        }
        m_sections[current].pairs.emplace_back(key, value);
    }
    return true;
}

#include "core/ConfigFile.h"

#include <fstream>
#include <sstream>

#include "core/StringUtil.h"

bool ConfigFile::Load(const std::string& path, bool trimWhitespace)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    return LoadFromText(text.str(), trimWhitespace);
}

bool ConfigFile::LoadFromText(const std::string& text, bool trimWhitespace)
{
    m_sections.clear();
    m_sections.push_back({"", {}});
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == '@')
            continue;
        if (trimmed.front() == '[' && trimmed.back() == ']')
        {
            m_sections.push_back({trimmed.substr(1, trimmed.size() - 2), {}});
            continue;
        }
        const size_t separator = line.find_first_of("\t:=");
        if (separator == std::string::npos)
            continue;
        std::string key = line.substr(0, separator);
        const size_t valueStart = line.find_first_not_of("\t:=", separator);
        std::string value = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
        if (trimWhitespace)
        {
            key = Trim(key);
            value = Trim(value);
        }
        m_sections.back().pairs.emplace_back(key, value);
    }
    return true;
}

#pragma once
#include <string>
#include <utility>
#include <vector>

// Reads an engine-style configuration file (sections in brackets, one
// key/value pair a line, separated by tab, ':' or '=') and keeps every
// section and pair in file order.
class ConfigFile
{
public:
    struct Section
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> pairs;
    };

    // False when the file cannot be read.
    bool Load(const std::string& path, bool trimWhitespace = true);
    bool LoadFromText(const std::string& text, bool trimWhitespace = true);
    const std::vector<Section>& GetSections() const { return m_sections; }

private:
    std::vector<Section> m_sections;
};

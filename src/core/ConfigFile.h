#pragma once
#include <string>
#include <utility>
#include <vector>

// Reads an engine-style configuration file as Ogre's ConfigFile::load does
// (sections in brackets, one key/value pair a line, separated by the first of
// tab, ':' or '=') but keeps every section and pair in file order, which
// Ogre 1.12's sorted maps lose.
//
// Rules, as Ogre's: each line is first trimmed of blanks, tabs and carriage
// returns; empty lines and lines starting with '#' or '@' are skipped; a line
// "[name]" starts (or, when the name was seen before, continues) a section; a
// line without a separator is skipped; the key is the text before the first
// separator, the value the text after the run of separators that follows it,
// both trimmed when trimWhitespace is set. Pairs before the first section
// belong to the section with the empty name, which always comes first.
// Duplicate keys are all kept in file order (a reader that stores them lets
// the later one win).
class ConfigFile
{
public:
    struct Section
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> pairs;
    };

    // False when the file cannot be read (missing, a folder, unreadable).
    bool Load(const std::string& path, bool trimWhitespace = true);
    bool LoadFromText(const std::string& text, bool trimWhitespace = true);
    const std::vector<Section>& GetSections() const { return m_sections; }

private:
    std::vector<Section> m_sections;
};

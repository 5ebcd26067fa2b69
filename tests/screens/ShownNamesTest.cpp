// The names the screens show of the sample galaxy's items, star systems and
// people: a name written as a key (lower case, or words run together) has a
// text of its own, so that the player reads "Med Stim", never "med stim" or
// "WormholeAlienStellar".
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace
{
std::string ShownMedia(const std::string& file)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/" + file;
}

std::set<std::string> ShownTextIds()
{
    std::set<std::string> ids;
    pugi::xml_document document;
    document.load_file(ShownMedia("spreadsheet/english_loc.xml").c_str());
    for (pugi::xml_node node : document.child("text").children("ID"))
        ids.insert(node.text().get());
    return ids;
}

// A name that reads as a key rather than as a name: it starts in lower case,
// or runs capitalised words together ("SkillItem").
bool ReadsAsKey(const std::string& name)
{
    if (name.empty())
        return false;
    if (std::islower(static_cast<unsigned char>(name[0])))
        return true;
    for (size_t i = 1; i < name.size(); ++i)
        if (std::islower(static_cast<unsigned char>(name[i - 1])) && std::isupper(static_cast<unsigned char>(name[i])))
            return true;
    return false;
}

// The names of one file that the screens show: XPath of the name nodes.
struct ShownNameSource
{
    std::string file;
    const char* names;
};

std::vector<ShownNameSource> ShownNameSources()
{
    std::vector<ShownNameSource> sources = {
        {"spreadsheet/item.xml", "/items/*/name"},
        {"spreadsheet/initial_game.xml", "//*[person_instance]/name"},
    };
    namespace fs = boost::filesystem;
    for (fs::directory_iterator it(ShownMedia("stellar")), end; it != end; ++it)
        sources.push_back({"stellar/" + it->path().filename().string(), "/stellar/name"});
    for (fs::directory_iterator it(ShownMedia("spreadsheet")), end; it != end; ++it)
        if (it->path().filename().string().compare(0, 4, "demo") == 0)
            sources.push_back({"spreadsheet/" + it->path().filename().string(), "//*[person_instance]/name"});
    return sources;
}

TEST(ShownNames, ReadsAsKeyTellsKeysFromNames)
{
    const std::pair<const char*, bool> cases[] = {
        {"med stim", true},
        {"WormholeAlienStellar", true},
        {"Battle Trance SkillItem", true},
        {"Velmora Prime", false},
        {"Phoenix 6", false},
        {"Zid", false},
        {"Rune of the Sun", false},
        {"", false},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(ReadsAsKey(name), key) << name;
}

TEST(ShownNames, EveryNameWrittenAsAKeyHasAText)
{
    const std::set<std::string> ids = ShownTextIds();
    ASSERT_GT(ids.size(), 100u);
    size_t names = 0;
    std::vector<std::string> missing;
    for (const ShownNameSource& source : ShownNameSources())
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(ShownMedia(source.file).c_str())) << source.file;
        for (pugi::xpath_node node : document.select_nodes(source.names))
        {
            ++names;
            const std::string name = node.node().text().get();
            if (ReadsAsKey(name) && !ids.count(name))
                missing.push_back(source.file + ": \"" + name + "\"");
        }
    }
    EXPECT_GT(names, 40u) << "the sample galaxy's names were not found";
    std::string all;
    for (const std::string& line : missing)
        all += "\n  " + line;
    EXPECT_TRUE(missing.empty()) << "names shown as their keys:" << all;
}
}

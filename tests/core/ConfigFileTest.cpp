// The ordered configuration-file reader that stands in for Ogre's ConfigFile
// (notes §4: Ogre 1.12 sorts sections and keys; options.cfg and the resource
// files need file order).
#include <gtest/gtest.h>

#include "core/ConfigFile.h"
#include "support/TestSupport.h"

using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace
{
// Every pair of every section, in the order the reader gives them.
Pairs AllPairs(const ConfigFile& config)
{
    // Flattens the sections and drops their names, so tests that care about which section a pair
    // belongs to read GetSections instead.
    Pairs pairs;
    for (const ConfigFile::Section& section : config.GetSections())
        pairs.insert(pairs.end(), section.pairs.begin(), section.pairs.end());
    return pairs;
}
}

TEST(ConfigFile, KeepsKeysInFileOrder)
{
    ConfigFile config;
    ASSERT_TRUE(config.LoadFromText("zeta=1\nalpha=2\nmiddle=3\n"));
    ASSERT_EQ(config.GetSections().size(), 1u);
    // Pairs that stand before any header go into a section with an empty name.
    EXPECT_EQ(config.GetSections()[0].name, "");
    EXPECT_EQ(config.GetSections()[0].pairs, (Pairs{{"zeta", "1"}, {"alpha", "2"}, {"middle", "3"}}));
}

TEST(ConfigFile, SeparatorsAreTabColonAndEqualsWithBlanksTrimmed)
{
    ConfigFile config;
    // The first separator splits the line and a run of them counts as one: "d  ==  four words"
    // gives d and "four words", while "e:f=g" splits at the colon and keeps "f=g". An empty key or
    // value is kept, but a line with no separator is dropped.
    ASSERT_TRUE(config.LoadFromText("a = 1\nb:2\nc\t3\n  d  ==  four words  \ne:f=g\nh=\n=orphan\nno separator\n"));
    EXPECT_EQ(
        AllPairs(config),
        (Pairs{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "four words"}, {"e", "f=g"}, {"h", ""}, {"", "orphan"}}));
}

TEST(ConfigFile, WithoutTrimmingOnlyTheLineIsTrimmed)
{
    ConfigFile config;
    // The outer blanks go first, leaving "key = value"; the split at the equals sign then keeps
    // the blank on either side of it.
    ASSERT_TRUE(config.LoadFromText("  key = value  \n", false));
    EXPECT_EQ(AllPairs(config), (Pairs{{"key ", " value"}}));
}

TEST(ConfigFile, CommentsBlankLinesAndCarriageReturnsAreSkipped)
{
    ConfigFile config;
    // Both # and @ mark a comment, also after leading blanks. The carriage return must go too, or
    // the value would end in one.
    ASSERT_TRUE(config.LoadFromText("# comment=1\r\n@include=2\r\n\r\n   # indented=3\r\nkey=value\r\n"));
    EXPECT_EQ(AllPairs(config), (Pairs{{"key", "value"}}));
}

TEST(ConfigFile, SectionsInFileOrderAndARepeatedSectionContinues)
{
    ConfigFile config;
    // The second Zed header, with blanks around it, adds z2 to the section already there, which
    // keeps its place before Alpha.
    ASSERT_TRUE(config.LoadFromText("top=0\n[Zed]\nFileSystem=z1\n[Alpha]\nZip=a1\n  [Zed]  \nFileSystem=z2\n"));
    const auto& sections = config.GetSections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name, "");
    EXPECT_EQ(sections[0].pairs, (Pairs{{"top", "0"}}));
    EXPECT_EQ(sections[1].name, "Zed");
    EXPECT_EQ(sections[1].pairs, (Pairs{{"FileSystem", "z1"}, {"FileSystem", "z2"}}));
    EXPECT_EQ(sections[2].name, "Alpha");
    EXPECT_EQ(sections[2].pairs, (Pairs{{"Zip", "a1"}}));
}

TEST(ConfigFile, DuplicateKeysAreAllKeptInOrder)
{
    ConfigFile config;
    // A key may repeat, so pairs are a list and not a map; a map would lose one of the two values.
    ASSERT_TRUE(config.LoadFromText("loading bar=true\nloading bar=false\n"));
    EXPECT_EQ(AllPairs(config), (Pairs{{"loading bar", "true"}, {"loading bar", "false"}}));
}

TEST(ConfigFile, LoadFromFileAndFailures)
{
    TempDir dir;
    ConfigFile config;
    // The last line has no line break and must still be read.
    const std::string path = dir.Write("options.cfg", "language=english\nlast line without break=1");
    ASSERT_TRUE(config.Load(path));
    EXPECT_EQ(AllPairs(config), (Pairs{{"language", "english"}, {"last line without break", "1"}}));

    EXPECT_FALSE(config.Load(dir.Path() + "/missing.cfg"));
    EXPECT_FALSE(config.Load(dir.Path()));  // a folder is not a file

    const std::string empty = dir.Write("empty.cfg", "");
    // An empty file loads successfully, unlike a missing one. The same reader held two pairs
    // before, so this also shows that a load does not add to earlier contents.
    ASSERT_TRUE(config.Load(empty));
    EXPECT_TRUE(AllPairs(config).empty());
}

// The typed readers and writers, the collection and object
// readers, and the fatal document open.
#include <gtest/gtest.h>

#include <OgreStringConverter.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <list>
#include <set>
#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/XML.h"
#include "support/TestSupport.h"

namespace
{
// The tests compare this total with fixed numbers, so a test that uses it opens a log of its own
// first and relies on the count starting at 0 there.
int Asserts()
{
    return LogSystem::Get()->GetCountedAssertTotal();
}

// A failed parse is recorded with the parser's message, but the element is still returned, as
// EXPECT does not stop a function that returns a value.
XmlElement Parse(const std::string& text)
{
    xmlp::ParseError error;
    XmlElement root = xmlp::ParseDocument(text, error);
    EXPECT_TRUE(root) << error.text;
    return root;
}

// The index counts among the children of that name, not among all children. The result of GetText
// is dropped, so a child without text and a child with empty text look the same to the caller.
std::string TextOf(const XmlElement& e, const std::string& child, int index = 0)
{
    std::string text;
    e.GetChild(child, index).GetText(text);
    return text;
}

// For the exit tests, which match their output against a regular expression. A file path contains
// dots and may contain other special characters; for example, a.xml becomes a\\.xml in a C++
// literal, so that the dot matches just a dot.
std::string EscapeRegex(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// A small loadable class for the object readers.
struct Item : XML
{
    // -1 marks an item that was never loaded. LoadXML reads the value as optional, so an element
    // without a count leaves the mark in place.
    int count = -1;
    void LoadXML(const XmlElement& e) override { ReadInt(e, "count", count, false); }
};
}

// ---------------------------------------------------------------- readers

TEST(XmlReaders, BoolIsTrueOrFalseWithoutRegardToCase)
{
    ScopedLog log;
    XmlElement e = Parse("<r><a>TRUE</a><b>False</b></r>");
    // Each variable starts as the opposite of what the document says, so a read that stored
    // nothing would be noticed.
    bool a = false;
    bool b = true;
    EXPECT_TRUE(XML::ReadBool(e, "a", a, true));
    EXPECT_TRUE(XML::ReadBool(e, "b", b, true));
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(Asserts(), 0);
}

TEST(XmlReaders, BoolYesAssertsAndKeepsTheValueEvenWhenOptional)
{
    ScopedLog log;
    XmlElement e = Parse("<r><flag>yes</flag></r>");
    bool flag = false;
    // Optional excuses a missing value, not a wrong one: the text is there but is neither true nor
    // false, so it is still reported, and the variable is left as it was.
    XML::ReadBool(e, "flag", flag, false);
    EXPECT_FALSE(flag);
    EXPECT_EQ(Asserts(), 1);
}

TEST(XmlReaders, MissingValueAssertsOnlyWhenRequired)
{
    ScopedLog log;
    // A number can be missing in two ways, with no child of the name or with a child that has no
    // text. Both are treated alike: the read returns false, keeps the variable and asserts if the
    // value was required.
    XmlElement e = Parse("<r><empty/></r>");
    bool flag = true;
    int count = 7;
    float speed = 2.5f;
    EXPECT_FALSE(XML::ReadBool(e, "absent", flag, false));
    EXPECT_FALSE(XML::ReadInt(e, "empty", count, false));
    EXPECT_FALSE(XML::ReadFloat(e, "absent", speed, false));
    EXPECT_EQ(Asserts(), 0);
    EXPECT_FALSE(XML::ReadInt(e, "absent", count, true));
    EXPECT_EQ(Asserts(), 1);
    EXPECT_FALSE(XML::ReadInt(e, "empty", count, true));
    // The total is now 2, one assertion for each of the two required reads, while the three
    // optional reads before them added none.
    EXPECT_EQ(Asserts(), 2);
    EXPECT_TRUE(flag);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(speed, 2.5f);
    // Nothing else is logged for a missing value.
    EXPECT_EQ(CountOccurrences(log.Text(), "[GAME_ERROR]"), 0);
}

TEST(XmlReaders, IntReadsLeadingDigitsWithoutReport)
{
    InitialisedLog log;
    XmlElement e = Parse("<r><count>12abc</count><neg>-7</neg><big> 42</big></r>");
    int count = 0;
    int negative = 0;
    // Reading stops at the first character that is not a digit, so 12abc gives 12. The check for
    // bad text is satisfied by a leading digit or minus sign and does not see what follows.
    XML::ReadInt(e, "count", count, true);
    XML::ReadInt(e, "neg", negative, true);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(negative, -7);
    EXPECT_EQ(log.Asserts(), 0);
    EXPECT_EQ(log.Text().find("Expecting integer value"), std::string::npos);
}

TEST(XmlReaders, IntOfTextReportsTheIntegerErrorAndStoresZero)
{
    InitialisedLog log;
    XmlElement e = Parse("<r><count>abc</count></r>");
    int count = 5;
    // Unlike ReadBool, which keeps the old value, this stores 0 over the 5. The read is optional,
    // yet present text that is not a number is reported all the same.
    XML::ReadInt(e, "count", count, false);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(log.Asserts(), 1);
    EXPECT_NE(log.Text().find("[GAME_ERROR]: Expecting integer value for node <count> but got value of \"abc\""),
              std::string::npos)
        << log.Text();
}

TEST(XmlReaders, IntCheckNamesTheTagInTheOwnTextForm)
{
    InitialisedLog log;
    // Both texts convert correctly, to 5 and 6, but begin with a plus sign or a blank, and the
    // check accepts neither. So the value is stored and the error is logged as well.
    XmlElement e = Parse("<r><Amount>+5</Amount><Amount> 6</Amount></r>");
    int value = 0;
    // An empty child name means the element itself is read. The child was looked up as amount, but
    // the message shows Amount, the spelling in the document.
    XML::ReadInt(e.GetChild("amount"), "", value, false);
    EXPECT_EQ(value, 5);
    XML::ReadInt(e.GetChild("amount", 1), "", value, false);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(CountOccurrences(log.Text(), "Expecting integer value for node <Amount> but got value of \"+5\""), 1);
    EXPECT_EQ(CountOccurrences(log.Text(), "Expecting integer value for node <Amount> but got value of \" 6\""), 1);
}

TEST(XmlReaders, IntErrorLineWaitsForTheInitialisedLog)
{
    // ScopedLog opens the log without initialising it: the assertion is
    // counted and written, the error line is not.
    ScopedLog log;
    XmlElement e = Parse("<r><count>abc</count></r>");
    int count = 5;
    XML::ReadInt(e, "count", count, false);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Asserts(), 1);
    // The assertion line appears exactly once and names the source file it was raised in, even
    // though the log is not yet initialised.
    EXPECT_EQ(CountOccurrences(log.Text(), "[GAME_ASSERT]: src/core/XML.cpp"), 1);
    EXPECT_EQ(log.Text().find("Expecting integer value"), std::string::npos);
}

TEST(XmlReaders, IntWithoutTextCountsAsMissing)
{
    ScopedLog log;
    XmlElement e = Parse("<r><count></count></r>");
    int count = 9;
    // A pair of tags with nothing between them is no different from a missing child, so the 9 is
    // kept and an optional read stays quiet.
    EXPECT_FALSE(XML::ReadInt(e, "count", count, false));
    EXPECT_EQ(count, 9);
    EXPECT_EQ(Asserts(), 0);
}

TEST(XmlReaders, ChildIsFoundWithoutRegardToCase)
{
    XmlElement e = Parse("<r><Position>1 2 3</Position></r>");
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    // The document spells the tag with a capital P and the caller does not. Files written with
    // other capitals therefore still load.
    EXPECT_TRUE(XML::ReadVector3(e, "position", position, true));
    EXPECT_EQ(position, Ogre::Vector3(1, 2, 3));
}

TEST(XmlReaders, StringOfPresentElementWithoutTextIsEmpty)
{
    ScopedLog log;
    // Strings differ from numbers here: an empty element is a valid empty string. It returns true,
    // replaces the old text and raises nothing even when required. A missing element is the one
    // case that keeps the variable.
    XmlElement e = Parse("<r><name/><title></title></r>");
    std::string name = "old";
    std::string absent = "kept";
    std::string title = "old title";
    EXPECT_TRUE(XML::ReadStdString(e, "name", name, true));
    EXPECT_TRUE(XML::ReadStdString(e, "title", title, true));
    EXPECT_FALSE(XML::ReadStdString(e, "missing", absent, false));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(title.empty());
    EXPECT_EQ(absent, "kept");
    EXPECT_EQ(Asserts(), 0);
    XML::ReadStdString(e, "missing", absent, true);
    EXPECT_EQ(Asserts(), 1);
}

TEST(XmlReaders, StringIsTakenUnchanged)
{
    XmlElement e = Parse("<r><s>  two  blanks </s></r>");
    std::string s;
    // Blanks at both ends and the double blank inside must come through, so neither the parser nor
    // the reader may trim or collapse text.
    XML::ReadStdString(e, "s", s, true);
    EXPECT_EQ(s, "  two  blanks ");
}

TEST(XmlReaders, UnsignedAndMidReadUnsignedDecimal)
{
    // 4294967295 is the largest unsigned 32-bit number. A MID is read as unsigned and then held as
    // signed, so the same text gives 4294967295 in the uint32_t and -1 in the MID.
    XmlElement e = Parse("<r><u>4294967295</u><m>4294967295</m><n>1000</n></r>");
    uint32_t u = 0;
    MID m = 0;
    MID n = 0;
    XML::ReadUInt(e, "u", u, true);
    XML::ReadMID(e, "m", m, true);
    XML::ReadMID(e, "n", n, true);
    EXPECT_EQ(u, 4294967295u);
    EXPECT_EQ(m, -1);
    EXPECT_EQ(n, 1000);
}

TEST(XmlReaders, FloatIsAtof)
{
    ScopedLog log;
    XmlElement e = Parse("<r><f>2.5x</f><bad>abc</bad></r>");
    float f = 0;
    float bad = 1;
    // Floats are read without a check: 2.5x gives 2.5, and abc gives 0 with no assertion, where
    // ReadInt would report the same text.
    XML::ReadFloat(e, "f", f, true);
    XML::ReadFloat(e, "bad", bad, true);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(bad, 0.0f);
    EXPECT_EQ(Asserts(), 0);
}

TEST(XmlReaders, OgreTextForms)
{
    // The number of values decides. A vector of three needs exactly three and otherwise becomes
    // zero, a rotation needs four and otherwise becomes identity, and a colour takes three or four
    // and otherwise becomes black.
    XmlElement e = Parse("<r><v2>1 2</v2><two>1 2</two><four>1 2 3 4</four><q>0 1 0 0</q><qbad>1 2</qbad>"
                         "<c3>0.5 0.25 1</c3><c4>1 0 0 0.5</c4><cbad>1</cbad></r>");
    Ogre::Vector2 v2;
    // The variables for the bad texts start at something other than their fallback, so the test
    // can tell a stored fallback from a value that was left alone.
    Ogre::Vector3 two(9, 9, 9);
    Ogre::Vector3 four(9, 9, 9);
    Ogre::Quaternion q;
    Ogre::Quaternion qbad(0, 1, 0, 0);
    Ogre::ColourValue c3;
    Ogre::ColourValue c4;
    Ogre::ColourValue cbad = Ogre::ColourValue::White;
    XML::ReadVector2(e, "v2", v2, true);
    XML::ReadVector3(e, "two", two, true);
    XML::ReadVector3(e, "four", four, true);
    XML::ReadQuaternion(e, "q", q, true);
    XML::ReadQuaternion(e, "qbad", qbad, true);
    XML::ReadColourValue(e, "c3", c3, true);
    XML::ReadColourValue(e, "c4", c4, true);
    XML::ReadColourValue(e, "cbad", cbad, true);
    EXPECT_EQ(v2, Ogre::Vector2(1, 2));
    EXPECT_EQ(two, Ogre::Vector3::ZERO);
    EXPECT_EQ(four, Ogre::Vector3::ZERO);
    EXPECT_EQ(q, Ogre::Quaternion(0, 1, 0, 0));  // w first
    EXPECT_EQ(qbad, Ogre::Quaternion::IDENTITY);
    // With three numbers the alpha is filled in as 1.
    EXPECT_EQ(c3, Ogre::ColourValue(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(c4, Ogre::ColourValue(1, 0, 0, 0.5f));
    EXPECT_EQ(cbad, Ogre::ColourValue::Black);
}

// Vectors and rotations are read as the engine's own converter reads them,
// whatever the spacing, number form or stray text, except that a text with a
// number that is not a finite float is refused and the value kept.
TEST(XmlReaders, VectorsReadAsTheEngineConverterReadsThem)
{
    // The texts mix odd spacing, values too large or too small for a float, infinity and
    // not-a-number, signs and bare points, too few and too many numbers, and letters or commas in
    // between. Each one is read both as a vector and as a rotation.
    const char* const texts[] = {
        "1 2 3",
        "  1\t2\n3  ",
        "1  2   3",
        "-0 1e-30 3.4e38",
        "1e39 -1e39 nan",
        "inf -inf 0x1p3",
        "+1 .5 5.",
        "1 2",
        "1 2 3 4",
        "1 x 3",
        "1 2x 3",
        "1 2 3\r",
        "\r 1 2",
        "1,2,3",
        "1.5e 2 3",
        "0.1 0.2 0.30000001",
        "16777217 1.17549435e-38 1.4e-45",
        "1 2 3 4 5",
    };
    for (const char* text : texts)
    {
        const std::string document = std::string("<r><v>") + text + "</v></r>";
        XmlElement e = Parse(document);
        // No text contains a 9, so finding 9 in every component afterwards means that the reader
        // refused the text and stored nothing.
        Ogre::Vector3 vector(9, 9, 9);
        Ogre::Quaternion rotation(9, 9, 9, 9);
        XML::ReadVector3(e, "v", vector, false);
        XML::ReadQuaternion(e, "v", rotation, false);
        std::string own;
        e.GetChild("v").GetText(own);
        // The converter is given the text as it came out of the parsed element, not the literal,
        // because the parser may change white space such as a carriage return. Both sides then
        // work from the same characters.
        const Ogre::Vector3 engineVector = Ogre::StringConverter::parseVector3(own);
        const Ogre::Quaternion engineRotation = Ogre::StringConverter::parseQuaternion(own);
        // Bit for bit, so that not-a-number and negative zero count too.
        const auto bits = [](float value) {
            // memcpy is the permitted way to look at a float's bits; reading it through a pointer
            // of another type would be undefined behaviour.
            uint32_t out;
            std::memcpy(&out, &value, sizeof out);
            return out;
        };
        const auto finite = [](const float* values, int count) {
            for (int i = 0; i < count; ++i)
                if (!std::isfinite(values[i]))
                    return false;
            return true;
        };
        // The converter's own result decides which rule applies: if a component is infinite or not
        // a number the old value must survive, otherwise each component must match it bit for bit.
        if (!finite(engineVector.ptr(), 3))
            EXPECT_EQ(vector, Ogre::Vector3(9, 9, 9)) << '"' << text << '"';
        else
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(bits(vector[i]), bits(engineVector[i])) << '"' << text << "\" " << i;
        // Judged separately from the vector, since the same text can end differently. For example,
        // 1 2 has too few numbers for a rotation and gives identity, which is finite and so has to
        // be stored.
        if (!finite(engineRotation.ptr(), 4))
            EXPECT_EQ(rotation, Ogre::Quaternion(9, 9, 9, 9)) << '"' << text << '"';
        else
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(bits(rotation[i]), bits(engineRotation[i])) << '"' << text << "\" " << i;
    }
}

TEST(XmlReaders, EnumByNameWithoutRegardToCase)
{
    ScopedLog log;
    // Stelar is not a name in the map. It is reported and replaced by 0, so the 3 held before does
    // not survive as it would for a missing child.
    XmlElement e = Parse("<r><kind>LANDSCAPE</kind><bad>Stelar</bad></r>");
    int kind = 0;
    int bad = 3;
    XML::ReadEnum(e, "kind", kind, EnumMap::SceneKind, true);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(Asserts(), 0);
    XML::ReadEnum(e, "bad", bad, EnumMap::SceneKind, true);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(Asserts(), 1);
}

TEST(XmlReaders, ListWithoutChildOfTheNameKeepsItsEntries)
{
    XmlElement e = Parse("<r><other>1</other></r>");
    // The lists start with entries because that is the case in question: if no child has the name,
    // they are left alone and not emptied. Defaults set before loading thus stay in force.
    std::list<std::string> ids = {"4", "5", "6"};
    std::vector<std::string> names = {"a"};
    std::vector<int> counts = {1, 2};
    XML::ReadStringList(e, "id", ids);
    XML::ReadStringVector(e, "name", names, false);
    XML::ReadIntVector(e, "count", counts, false);
    EXPECT_EQ(ids, (std::list<std::string>{"4", "5", "6"}));
    EXPECT_EQ(names, (std::vector<std::string>{"a"}));
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
}

TEST(XmlReaders, ListWithChildrenIsReplacedByExactlyThoseValues)
{
    // Both spellings of the tag count and the element between them is skipped. The three old
    // entries are dropped, not added to, once at least one child matches.
    XmlElement e = Parse("<r><id>10</id><x/><ID>-3</ID></r>");
    std::vector<int> ids = {4, 5, 6};
    XML::ReadIntVector(e, "id", ids, false);
    EXPECT_EQ(ids, (std::vector<int>{10, -3}));

    XmlElement s = Parse("<r><name>b</name><name>a</name></r>");
    std::vector<std::string> names = {"old"};
    std::list<std::string> list = {"old"};
    XML::ReadStringVector(s, "name", names, false);
    XML::ReadStringList(s, "name", list);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(list, (std::list<std::string>{"b", "a"}));
}

TEST(XmlReaders, IntSetCollapsesDuplicatesAndWritesAscending)
{
    XmlElement e = Parse("<r><mid>5</mid><mid>3</mid><mid>5</mid></r>");
    // The 99 has to disappear, as a set is replaced in the same way as a list, and the second 5
    // adds nothing.
    std::set<MID> mids = {99};
    XML::ReadIntSet(e, "mid", mids);
    EXPECT_EQ(mids, (std::set<MID>{3, 5}));

    XmlElement out = XmlElement::Create("r");
    // A set is walked in ascending order, so 3 is written before 5 although the document had 5
    // first. The order of the source is lost in a set.
    XML::WriteIntSet(out, "mid", mids);
    ASSERT_EQ(out.CountChildren("mid"), 2);
    EXPECT_EQ(TextOf(out, "mid", 0), "3");
    EXPECT_EQ(TextOf(out, "mid", 1), "5");
}

TEST(XmlReaders, OtherCollections)
{
    ScopedLog log;
    // Children of five names are mixed under one parent, and each reader must pick out its own. A
    // vector keeps the duplicate b that a set would drop, and the large number again becomes the
    // MID -1.
    XmlElement e = Parse("<r><s>b</s><s>a</s><s>b</s><f>1.5</f><f>2</f><m>4294967295</m><m>7</m>"
                         "<k>station</k><k>NONE</k><p>1 2 3</p><p>4 5 6</p></r>");
    std::vector<std::string> strings;
    std::vector<float> floats = {9};
    std::vector<MID> mids;
    std::vector<int> kinds;
    std::vector<Ogre::Vector3> points;
    XML::ReadStringVector(e, "s", strings, true);
    XML::ReadFloatVector(e, "f", floats, true);
    XML::ReadMIDVector(e, "m", mids, true);
    // Enum names ignore case in lists too: station is 3 and NONE is 0. NONE is a proper name in
    // the map, so its 0 comes without an assertion.
    XML::ReadEnumVector(e, "k", kinds, EnumMap::SceneKind, true);
    XML::ReadVector3List(e, "p", points, true);
    EXPECT_EQ(strings, (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(floats, (std::vector<float>{1.5f, 2.0f}));
    EXPECT_EQ(mids, (std::vector<MID>{-1, 7}));
    EXPECT_EQ(kinds, (std::vector<int>{3, 0}));
    EXPECT_EQ(points, (std::vector<Ogre::Vector3>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(Asserts(), 0);
}

TEST(XmlReaders, RepeatedChildWithoutTextAddsTheDefault)
{
    // Our choice: the element type's default,
    // after the reader's assertion when the read is required.
    ScopedLog log;
    XmlElement e = Parse("<r><n>4</n><n/><s>x</s><s/></r>");
    std::vector<int> numbers;
    std::vector<std::string> strings;
    XML::ReadIntVector(e, "n", numbers, false);
    XML::ReadStringVector(e, "s", strings, false);
    // The empty child keeps its place in the list as 0 instead of being skipped, so the entries
    // still line up with the children.
    EXPECT_EQ(numbers, (std::vector<int>{4, 0}));
    EXPECT_EQ(strings, (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(Asserts(), 0);
    // One of the two children has text, so the required read raises a single assertion, for the
    // empty one.
    XML::ReadIntVector(e, "n", numbers, true);
    EXPECT_EQ(Asserts(), 1);
}

TEST(XmlReaders, ReadObjectOnChildOrOnTheElementItself)
{
    ScopedLog log;
    XmlElement e = Parse("<r><count>1</count><Item><count>2</count></Item></r>");
    Item self;
    Item child;
    Item missing;
    // With an empty name the object is loaded from the element itself, so it sees the outer count
    // of 1 and not the 2 nested inside Item.
    XML::ReadObject(e, "", self, true);
    XML::ReadObject(e, "item", child, true);
    XML::ReadObject(e, "absent", missing, false);
    EXPECT_EQ(self.count, 1);
    EXPECT_EQ(child.count, 2);
    // An absent child means LoadXML is not called, so the object still carries its initial -1.
    EXPECT_EQ(missing.count, -1);
    EXPECT_EQ(Asserts(), 0);
    XML::ReadObject(e, "absent", missing, true);
    EXPECT_EQ(Asserts(), 1);
}

TEST(XmlReaders, ReadObjectVectorBuildsOneObjectPerChild)
{
    ScopedLog log;
    XmlElement e = Parse("<r><item><count>1</count></item><other/><ITEM><count>2</count></ITEM></r>");
    // The vector holds plain pointers to objects the reader creates with new; the caller has to
    // delete them, as the loop at the end does.
    std::vector<Item*> items;
    XML::ReadObjectVector(e, "item", items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->count, 1);
    EXPECT_EQ(items[1]->count, 2);
    EXPECT_EQ(Asserts(), 0);

    // No such child: unchanged. A non-empty vector with children: asserted,
    // emptied and refilled.
    XML::ReadObjectVector(e, "absent", items);
    EXPECT_EQ(items.size(), 2u);
    // The vector still holds two items, so this counts as a second load into the same list. It is
    // reported, and the size stays 2 because the new items replace the old ones and are not added
    // to them.
    XML::ReadObjectVector(e, "item", items);
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(Asserts(), 1);
    for (Item* item : items)
        delete item;
}

TEST(XmlReaders, BaseSlotsAssert)
{
    ScopedLog log;
    // Overrides neither LoadXML nor SaveXML, so both calls end in the base class, where reaching
    // them is an error.
    struct Plain : XML
    {
    } plain;
    plain.LoadXML(Parse("<r/>"));
    EXPECT_EQ(Asserts(), 1);
    XmlElement bad = plain.SaveXML("name");
    // The base returns a real element without children whose name carries the complaint, so a
    // caller that goes on to attach it leaves a visible trace in the output.
    EXPECT_EQ(bad.GetName(), "bad call to XML::SaveXML");
    EXPECT_EQ(bad.CountAllChildren(), 0);
    EXPECT_EQ(Asserts(), 2);
}

// ---------------------------------------------------------------- writers

TEST(XmlWriters, FloatWithSixSignificantDigitsWhenTheyReadBackExactly)
{
    // Each value is stored under its own tag so its text can be looked up afterwards. Six digits
    // are enough for a, b, d, e and f; c has seven digits and needs them all.
    XmlElement e = XmlElement::Create("r");
    XML::WriteFloat(e, "a", 1.5f);
    XML::WriteFloat(e, "b", 0.1f);
    XML::WriteFloat(e, "c", 1234567.0f);
    XML::WriteFloat(e, "d", 123456.0f);
    XML::WriteFloat(e, "e", -0.000012345f);
    XML::WriteFloat(e, "f", 3.0f);
    EXPECT_EQ(TextOf(e, "a"), "1.5");
    EXPECT_EQ(TextOf(e, "b"), "0.1");
    // Six digits would read back as 1234570.
    EXPECT_EQ(TextOf(e, "c"), "1234567");
    EXPECT_EQ(TextOf(e, "d"), "123456");
    // The format switches to an exponent for small numbers, and trailing zeros are left out.
    EXPECT_EQ(TextOf(e, "e"), "-1.2345e-05");
    EXPECT_EQ(TextOf(e, "f"), "3");
}

TEST(XmlWriters, ScalarsAndTextForms)
{
    XmlElement e = XmlElement::Create("r");
    XML::WriteBool(e, "t", true);
    XML::WriteBool(e, "f", false);
    XML::WriteInt(e, "i", -42);
    XML::WriteUInt(e, "u", 4294967295u);
    // The blanks at both ends are written as they are, the counterpart of reading a string
    // unchanged.
    XML::WriteStdString(e, "s", " as is ");
    XML::WriteEnum(e, "k", 3, EnumMap::SceneKind);
    XML::WriteVector3(e, "v", Ogre::Vector3(1, 2.5f, -3));
    XML::WriteQuaternion(e, "q", Ogre::Quaternion::IDENTITY);
    XML::WriteColourValue(e, "col", Ogre::ColourValue(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(TextOf(e, "t"), "true");
    EXPECT_EQ(TextOf(e, "f"), "false");
    EXPECT_EQ(TextOf(e, "i"), "-42");
    EXPECT_EQ(TextOf(e, "u"), "4294967295");
    EXPECT_EQ(TextOf(e, "s"), " as is ");
    EXPECT_EQ(TextOf(e, "k"), "station");
    EXPECT_EQ(TextOf(e, "v"), "1 2.5 -3");
    // w comes first, in the same order the reader expects, so identity is written as 1 0 0 0.
    EXPECT_EQ(TextOf(e, "q"), "1 0 0 0");
    // A colour is written with all four channels, even when alpha is the 1 that the reader would
    // fill in by itself.
    EXPECT_EQ(TextOf(e, "col"), "0.5 0.25 1 1");
}

TEST(XmlWriters, EachValueIsOneChildAtTheEnd)
{
    XmlElement e = XmlElement::Create("r");
    XML::WriteInt(e, "x", 1);
    XML::WriteInt(e, "y", 2);
    // Writing a name a second time appends another child and does not replace the first. Lists are
    // built on this, but a caller who writes a single value twice ends up with two.
    XML::WriteInt(e, "x", 3);
    ASSERT_EQ(e.CountAllChildren(), 3);
    std::vector<std::string> names;
    for (XmlElement c : e.Children())
        names.push_back(c.GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "x"}));
    EXPECT_EQ(TextOf(e, "x", 1), "3");
}

TEST(XmlWriters, MidIsWrittenUnsignedAndReadsBackUnchanged)
{
    XmlElement e = XmlElement::Create("r");
    // -1 and 4294967295 are the same 32 bits, so both of the first two writes give the text
    // 4294967295 and both come back as -1.
    XML::WriteMID(e, "none", -1);
    XML::WriteMID(e, "top", static_cast<MID>(4294967295u));
    XML::WriteMID(e, "first", 1000);
    EXPECT_EQ(TextOf(e, "none"), "4294967295");
    MID none = 0;
    MID top = 0;
    MID first = 0;
    XML::ReadMID(e, "none", none, true);
    XML::ReadMID(e, "top", top, true);
    XML::ReadMID(e, "first", first, true);
    EXPECT_EQ(none, -1);
    EXPECT_EQ(static_cast<uint32_t>(top), 4294967295u);
    EXPECT_EQ(first, 1000);
}

TEST(XmlWriters, CollectionsOneChildPerEntryInOrder)
{
    XmlElement e = XmlElement::Create("r");
    // The entries keep the order of the vector, and each follows the unsigned form of a single
    // MID.
    XML::WriteMIDVector(e, "v", {-1, 3});
    ASSERT_EQ(e.CountChildren("v"), 2);
    EXPECT_EQ(TextOf(e, "v", 0), "4294967295");
    EXPECT_EQ(TextOf(e, "v", 1), "3");
}

TEST(XmlWriters, NumbersReadBackExactlyFromASavedDocument)
{
    // Where six significant digits read back as the same float the text is
    // the six-digit one; otherwise the fewest digits that do.
    struct FloatCase
    {
        // The number to write. It is compared bit for bit after the round trip, so the text must
        // identify exactly this float.
        float value;
        const char* text;
    };
    // The table sits around the change from six digits to more. 999999 fits in six; 999999.5 would
    // round to 1e+06 and needs a seventh; 0.33333334 needs eight. Negative zero keeps its sign,
    // and the largest, smallest normal and smallest denormal floats mark the ends of the range.
    const FloatCase floats[] = {
        {3.0f, "3"},
        {-42.0f, "-42"},
        {1.5f, "1.5"},
        {0.1f, "0.1"},
        {-2.75f, "-2.75"},
        {123456.0f, "123456"},
        {999999.0f, "999999"},
        {-100000.0f, "-100000"},
        {999999.5f, "999999.5"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1e10f, "1e+10"},
        {1e6f, "1e+06"},
        {1e-5f, "1e-05"},
        {2.5e-7f, "2.5e-07"},
        {1e-30f, "1e-30"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {16777216.0f, "16777216"},
        {123456792.0f, "1.2345679e+08"},
        {0.33333334f, "0.33333334"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {-std::numeric_limits<float>::max(), "-3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
    };
    struct IntCase
    {
        int value;
        const char* text;
    };
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int, so the
    // minus sign would be applied to a wider type.
    const IntCase ints[] = {
        {0, "0"}, {7, "7"}, {-42, "-42"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};

    TempDir dir;
    const std::string path = dir.Path() + "/numbers.xml";
    XmlElement root = XmlElement::Create("savegame");
    // Each case adds one float and one vector, so the nth float and the nth vector in the file
    // belong to the same case. The read loop relies on this when it uses one index for both.
    for (const FloatCase& c : floats)
    {
        XML::WriteFloat(root, "float", c.value);
        XML::WriteVector3(root, "vector", Ogre::Vector3(c.value, -c.value, c.value));
    }
    for (const IntCase& c : ints)
        XML::WriteInt(root, "int", c.value);
    XML::WriteUInt(root, "uint", 4294967295u);
    XML::WriteMID(root, "mid", -1);
    // 0 means the file was written. An ASSERT is used because OpenDocument ends the process if the
    // file is missing.
    ASSERT_EQ(XML::WriteDocument(root, path), 0);

    const XmlElement read = XML::OpenDocument(path, "savegame");
    // Compares the bytes, since == would accept 0 for -0 and so miss a lost sign.
    const auto sameBits = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    int i = 0;
    for (const XmlElement& node : read.Children("float"))
    {
        const FloatCase& c = floats[i];
        std::string text;
        node.GetText(text);
        EXPECT_EQ(text, c.text) << i;
        // 1 is not among the cases, so a read that stored nothing cannot pass by chance.
        float back = 1.0f;
        XML::ReadFloat(node, "", back, true);
        EXPECT_TRUE(sameBits(back, c.value)) << c.text << " read back as " << back;
        Ogre::Vector3 vector;
        XML::ReadVector3(read.GetChild("vector", i), "", vector, true);
        EXPECT_TRUE(sameBits(vector.x, c.value) && sameBits(vector.y, -c.value) && sameBits(vector.z, c.value))
            << c.text << " read back as " << vector;
        ++i;
    }
    // Without this check, a file with no float elements would skip the loop and pass with nothing
    // compared.
    EXPECT_EQ(i, static_cast<int>(sizeof floats / sizeof floats[0]));
    i = 0;
    for (const XmlElement& node : read.Children("int"))
    {
        std::string text;
        node.GetText(text);
        EXPECT_EQ(text, ints[i].text);
        int back = 1;
        XML::ReadInt(node, "", back, true);
        EXPECT_EQ(back, ints[i].value);
        ++i;
    }
    EXPECT_EQ(i, static_cast<int>(sizeof ints / sizeof ints[0]));
    uint32_t unsignedBack = 0;
    MID midBack = 0;
    XML::ReadUInt(read, "uint", unsignedBack, true);
    XML::ReadMID(read, "mid", midBack, true);
    EXPECT_EQ(unsignedBack, 4294967295u);
    EXPECT_EQ(midBack, -1);
    EXPECT_EQ(TextOf(read, "mid"), "4294967295");
}

TEST(XmlReaders, TenThousandEntriesLoadInTheOrderTheyWereSaved)
{
    ScopedLog log;
    TempDir dir;
    const std::string path = dir.Path() + "/list.xml";
    std::vector<MID> mids;
    // 10007 is a prime and the multiplier is not a multiple of it, so the 10000 values are all
    // different and in scrambled order; a reader that sorted or reversed them would be caught.
    // Taking off 3 adds a few negative ids, starting with -3 for i = 0. The largest product is
    // about 79 million, well within an int.
    for (int i = 0; i < 10000; ++i)
        mids.push_back(static_cast<MID>((i * 7919) % 10007) - 3);
    XmlElement root = XmlElement::Create("savegame");
    XML::WriteMIDVector(root, "mid", mids);
    for (int i = 0; i < 10000; ++i)
    {
        XmlElement item = XmlElement::Create("item");
        XML::WriteInt(item, "count", i);
        root.AttachChild(item);
    }
    ASSERT_EQ(XML::WriteDocument(root, path), 0);

    const XmlElement read = XML::OpenDocument(path, "savegame");
    std::vector<MID> midsBack;
    // The file has mid and the reader asks for MID, so the lookup without regard to case is tested
    // on a long list too.
    XML::ReadMIDVector(read, "MID", midsBack, true);
    EXPECT_EQ(midsBack, mids);
    std::vector<Item*> items;
    XML::ReadObjectVector(read, "item", items);
    // Has to be an ASSERT, since the loop below indexes 10000 entries and would run past the end
    // of a shorter vector.
    ASSERT_EQ(items.size(), 10000u);
    for (int i = 0; i < 10000; ++i)
        EXPECT_EQ(items[i]->count, i) << i;
    for (Item* item : items)
        delete item;
    EXPECT_EQ(Asserts(), 0);
}

// ---------------------------------------------------------------- documents

TEST(XmlDocument, WriteThenOpenRoundTripWithBomAndDeclaration)
{
    TempDir dir;
    const std::string path = dir.Path() + "/save.xml";
    XmlElement root = XmlElement::Create("savegame");
    XML::WriteInt(root, "file_version", 102);
    XML::WriteMID(root, "next_MID", -1);
    XML::WriteFloat(root, "speed", 0.1f);
    XmlElement scene = XmlElement::Create("stellar");
    // The angle brackets, the ampersand and the quotes have a meaning in XML, so they must be
    // escaped when written and restored when read.
    XML::WriteStdString(scene, "name", "Kel <Dock> & \"Co\"");
    XML::WriteVector3(scene, "position", Ogre::Vector3(1, 2.5f, -3));
    root.AttachChild(scene);
    ASSERT_EQ(XML::WriteDocument(root, path), 0);

    const std::string bytes = ReadTextFile(path);
    // rfind with position 0 can match at the start alone, which makes it a test for a prefix: the
    // three bytes of the UTF-8 mark, then the declaration and a line end.
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u) << bytes;

    // The root was written as savegame; the name given here differs in case and must still be
    // accepted.
    XmlElement read = XML::OpenDocument(path, "SaveGame");
    int version = 0;
    MID next = 0;
    float speed = 0;
    std::string name;
    Ogre::Vector3 position;
    XML::ReadInt(read, "file_version", version, true);
    XML::ReadMID(read, "next_mid", next, true);
    XML::ReadFloat(read, "speed", speed, true);
    XML::ReadStdString(read.GetChild("stellar"), "name", name, true);
    XML::ReadVector3(read.GetChild("stellar"), "position", position, true);
    EXPECT_EQ(version, 102);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(speed, 0.1f);
    EXPECT_EQ(name, "Kel <Dock> & \"Co\"");
    EXPECT_EQ(position, Ogre::Vector3(1, 2.5f, -3));

    // Widens the path one character at a time, which is correct as long as the path is plain
    // ASCII.
    const std::wstring widePath(path.begin(), path.end());
    EXPECT_TRUE(XML::OpenDocument(widePath, "savegame"));
}

TEST(XmlDocument, WriteIntoMissingFolderGivesSixteen)
{
    TempDir dir;
    // The temporary folder exists but its subfolder does not. The writer does not create it and
    // reports the failure through its result, with no fatal exit.
    EXPECT_EQ(XML::WriteDocument(XmlElement::Create("a"), dir.Path() + "/missing/a.xml"), 16);
}

TEST(XmlDocument, FailedOpenMessageText)
{
    TempDir dir;
    const std::string wrong = dir.Write("wrong.xml", "<?xml version=\"1.0\"?>\n<settings/>\n");
    std::string error;
    EXPECT_FALSE(XML::TryOpenDocument(wrong, "dev_settings", error));
    EXPECT_EQ(error, "XML Parsing error inside file '" + wrong +
                         "'.\nError: First Tag not found\nAt line 0, column 0.\nFirst Tag should be 'dev_settings'.\n");

    const std::string missing = dir.Path() + "/missing.xml";
    EXPECT_FALSE(XML::TryOpenDocument(missing, "dev_settings", error));
    EXPECT_EQ(error, "XML Parsing error inside file '" + missing + "'.\nError: File not found\nAt line 0, column 0.\n");

    const std::string broken = dir.Write("broken.xml", "<dev_settings>\n<a>1</b>\n</dev_settings>\n");
    EXPECT_FALSE(XML::TryOpenDocument(broken, "dev_settings", error));
    EXPECT_EQ(
        error.rfind("XML Parsing error inside file '" + broken + "'.\nError: Unmatched end tag\nAt line 2, column ", 0),
        0u)
        << error;
    EXPECT_EQ(error.find("First Tag"), std::string::npos);

    // The same file as in the first case opens once the right root name is given, and the error
    // text left by the broken file is cleared.
    EXPECT_TRUE(XML::TryOpenDocument(wrong, "SETTINGS", error));
    EXPECT_EQ(error, "");
}

TEST(XmlDocument, WrongRootIsFatalWithCode255)
{
    TempDir dir;
    const std::string path = dir.Write("dev_settings.xml", "<?xml version=\"1.0\"?>\n<settings/>\n");
    // Removes DISPLAY for this test, so that no window can be opened on an X display and the
    // message can be read from the error output.
    ScopedEnv noDisplay("DISPLAY", nullptr);
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. It
    // compares the exit code and searches the child's error output for the pattern, which is why
    // the path and the dots are escaped.
    EXPECT_EXIT(XML::OpenDocument(path, "dev_settings"), testing::ExitedWithCode(255),
                "XML Parsing error inside file '" + EscapeRegex(path) +
                    "'\\.\nError: First Tag not found\nAt line 0, column 0\\.\nFirst Tag should be 'dev_settings'\\.");
}

TEST(XmlDocument, MalformedDocumentIsFatalWithCode255)
{
    TempDir dir;
    const std::string path = dir.Write("broken.xml", "<dev_settings>\n  <a>1</b>\n</dev_settings>\n");
    ScopedEnv noDisplay("DISPLAY", nullptr);
    // The line number is fixed but the column is matched as any number, so the test does not
    // depend on where in the line the parser notices the wrong end tag.
    EXPECT_EXIT(XML::OpenDocument(path, "dev_settings"), testing::ExitedWithCode(255),
                "XML Parsing error inside file '" + EscapeRegex(path) +
                    "'\\.\nError: Unmatched end tag\nAt line 2, column [0-9]+\\.\n");
}

TEST(XmlDocument, MissingDocumentIsFatalWithCode255)
{
    TempDir dir;
    const std::string path = dir.Path() + "/absent.xml";
    ScopedEnv noDisplay("DISPLAY", nullptr);
    // The file is never created, so opening it is what fails. The root name given does not matter,
    // since there is no document to compare it with.
    EXPECT_EXIT(XML::OpenDocument(path, "universe"), testing::ExitedWithCode(255),
                "XML Parsing error inside file '" + EscapeRegex(path) + "'\\.\nError: File not found\n");
}

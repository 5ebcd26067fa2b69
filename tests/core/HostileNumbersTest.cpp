// Numbers from files a player can edit: every field reader takes only
// finite floats and integers within its type and its field's bounds,
// reporting the rest with the file and the key and keeping the default;
// sums stop at their limits; a float becomes an int only through the
// checked conversion.
#include <gtest/gtest.h>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/FieldReader.h"
#include "core/IdAllocator.h"
#include "core/LogSystem.h"
#include "core/Numbers.h"
#include "core/XML.h"
#include "support/TestSupport.h"

namespace
{
// One field of every number kind the lists read, each with a default of its
// own so that a kept default shows.
struct NumberRecord : XML
{
    float m_speed = 2.5f;
    int m_offset = -3;
    int m_count = 4;
    int m_id = 5;
    int m_stock = 6;
    uint32_t m_serial = 7;
    MID m_owner = 8;
    Ogre::Vector2 m_size{9.0f, 9.0f};
    Ogre::Vector3 m_place{1.0f, 2.0f, 3.0f};
    Ogre::Quaternion m_turn{0.0f, 1.0f, 0.0f, 0.0f};
    Ogre::ColourValue m_tint{0.5f, 0.5f, 0.5f, 0.5f};
    std::vector<float> m_weights{1.0f};

    template <class Io>
    void Fields(Io& io)
    {
        io.Field("speed", m_speed);
        io.Field("offset", m_offset);
        io.Field("count", m_count, AsCount());
        io.Field("id", m_id, AsId(kRequired));
        io.Field("stock", m_stock, Within({0, 9999}, Omit(0)));
        io.Field("serial", m_serial);
        io.Mid("owner", m_owner);
        io.Field("size", m_size);
        io.Field("place", m_place);
        io.Field("turn", m_turn);
        io.Field("tint", m_tint);
        io.List("weight", m_weights);
    }
    void LoadXML(const XmlElement& e) override { FieldReader::Load(*this, e); }
};

XmlElement ParseNumbers(const std::string& text)
{
    xmlp::ParseError error;
    XmlElement root = xmlp::ParseDocument(text, error);
    EXPECT_TRUE(root) << error.text;
    return root;
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether the named field of the record holds what the case expects: the
// record's default when refused, the case's value when accepted.
using FieldCheck = bool (*)(const NumberRecord& read);

struct NumberCase
{
    const char* key;
    const char* text;
    bool accepted;
    FieldCheck holds;
};

const NumberRecord kDefaults;

#define HOLDS(expr) [](const NumberRecord& r) { return static_cast<bool>(expr); }
#define KEPT(member) [](const NumberRecord& r) { return r.member == kDefaults.member; }
}

TEST(HostileNumbers, EachFieldReaderRefusesWhatItsFieldCannotHoldAndKeepsTheDefault)
{
    const NumberCase cases[] = {
        // Floats: only finite values, whatever the text's form.
        {"speed", "nan", false, KEPT(m_speed)},
        {"speed", "-nan", false, KEPT(m_speed)},
        {"speed", "inf", false, KEPT(m_speed)},
        {"speed", "-inf", false, KEPT(m_speed)},
        {"speed", "infinity", false, KEPT(m_speed)},
        {"speed", "1e400", false, KEPT(m_speed)},
        {"speed", "-1e39", false, KEPT(m_speed)},
        {"speed", "-0", true, HOLDS(SameBits(r.m_speed, -0.0f))},
        {"speed", "3.4028235e+38", true, HOLDS(r.m_speed == std::numeric_limits<float>::max())},
        {"speed", "1e-400", true, HOLDS(r.m_speed == 0.0f)},
        {"speed", "12.5", true, HOLDS(r.m_speed == 12.5f)},
        // Integers: within the type.
        {"offset", "2147483647", true, HOLDS(r.m_offset == INT_MAX)},
        {"offset", "-2147483648", true, HOLDS(r.m_offset == INT_MIN)},
        {"offset", "2147483648", false, KEPT(m_offset)},
        {"offset", "-2147483649", false, KEPT(m_offset)},
        {"offset", "99999999999999999999999", false, KEPT(m_offset)},
        // A count is never negative.
        {"count", "-1", false, KEPT(m_count)},
        {"count", "0", true, HOLDS(r.m_count == 0)},
        {"count", "2147483647", true, HOLDS(r.m_count == INT_MAX)},
        // An id is positive and leaves room for the next one.
        {"id", "0", false, KEPT(m_id)},
        {"id", "-4", false, KEPT(m_id)},
        {"id", "2147483647", false, KEPT(m_id)},
        {"id", "2147483646", true, HOLDS(r.m_id == INT_MAX - 1)},
        // A field's own bounds.
        {"stock", "10000", false, KEPT(m_stock)},
        {"stock", "9999", true, HOLDS(r.m_stock == 9999)},
        // Unsigned: 32 bits, never negative.
        {"serial", "4294967295", true, HOLDS(r.m_serial == UINT32_MAX)},
        {"serial", "4294967296", false, KEPT(m_serial)},
        {"serial", "-1", false, KEPT(m_serial)},
        // An object id: its 32 bits, unsigned or signed.
        {"owner", "4294967295", true, HOLDS(r.m_owner == -1)},
        {"owner", "-1", true, HOLDS(r.m_owner == -1)},
        {"owner", "4294967296", false, KEPT(m_owner)},
        {"owner", "-2147483649", false, KEPT(m_owner)},
        // Vectors, rotations and colours are refused whole.
        {"size", "1 nan", false, KEPT(m_size)},
        {"size", "3 4", true, HOLDS(r.m_size == Ogre::Vector2(3.0f, 4.0f))},
        {"place", "1 nan 3", false, KEPT(m_place)},
        {"place", "1 2 1e39", false, KEPT(m_place)},
        {"place", "-inf 0 0", false, KEPT(m_place)},
        {"place", "-0 4 5", true, HOLDS(r.m_place == Ogre::Vector3(0.0f, 4.0f, 5.0f))},
        {"turn", "inf 0 0 0", false, KEPT(m_turn)},
        {"turn", "1 0 0 nan", false, KEPT(m_turn)},
        {"turn", "1 0 0 0", true, HOLDS(r.m_turn == Ogre::Quaternion::IDENTITY)},
        {"tint", "1 0 0 1", true, HOLDS(r.m_tint == Ogre::ColourValue::Red)},
        // A refused item of a list reads as the item default, 0.
        {"weight", "nan", false, HOLDS(r.m_weights.size() == 1 && r.m_weights[0] == 0.0f)},
    };
    for (const NumberCase& c : cases)
    {
        InitialisedLog log;
        const XML::ReadingFile file("Documents/hostile.xml");
        NumberRecord record;
        const std::string idKey = std::strcmp(c.key, "id") == 0 ? "" : "<id>9</id>";
        record.LoadXML(ParseNumbers(std::string("<r>") + idKey + "<" + c.key + ">" + c.text + "</" + c.key + "></r>"));
        const std::string line = std::string("Documents/hostile.xml: \"") + c.key + "\" holds \"" + c.text + "\"";
        EXPECT_TRUE(c.holds(record)) << c.key << " = " << c.text;
        if (c.accepted)
        {
            EXPECT_EQ(log.Errors(), 0) << c.key << " = " << c.text << "\n" << log.Text();
        }
        else
        {
            EXPECT_EQ(log.Errors(), 1) << c.key << " = " << c.text;
            EXPECT_NE(log.Text().find(line), std::string::npos) << line << "\n" << log.Text();
        }
    }
}

TEST(HostileNumbers, ColoursNeverReadAsNonFinite)
{
    // The engine's colour text reader gives black for what it cannot read;
    // what it reads is taken only when finite.
    for (const char* text : {"nan 0 0 1", "inf 1 1 1", "1e39 0 0 1", "0 0 0 -inf"})
    {
        InitialisedLog log;
        NumberRecord record;
        record.LoadXML(ParseNumbers(std::string("<r><id>9</id><tint>") + text + "</tint></r>"));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(std::isfinite(record.m_tint[i])) << text;
    }
}

TEST(HostileNumbers, ADirectReaderTakesTheSameBoundsAndTheReportNamesTheElementOfTheOwnText)
{
    InitialisedLog log;
    XmlElement e = ParseNumbers("<r><mission_id>2147483647</mission_id><amount>-5</amount></r>");
    int id = 11;
    EXPECT_FALSE(XML::ReadInt(e, "mission_id", id, true, kIdBounds));
    EXPECT_EQ(id, 11);
    int amount = 3;
    EXPECT_FALSE(XML::ReadInt(e.GetChild("amount"), "", amount, false, kCountBounds));
    EXPECT_EQ(amount, 3);
    // Without a file being read the report says "data".
    EXPECT_NE(log.Text().find("data: \"mission_id\" holds \"2147483647\", outside 1 to 2147483646"), std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find("data: \"amount\" holds \"-5\", outside 0 to 2147483647"), std::string::npos);
}

TEST(HostileNumbers, SumsStopAtTheLimitsOfTheirType)
{
    struct SumCase
    {
        int a;
        int b;
        int sum;
        int difference;
    };
    const SumCase cases[] = {
        {2, 3, 5, -1},
        {INT_MAX, 1, INT_MAX, INT_MAX - 1},
        {INT_MAX, INT_MAX, INT_MAX, 0},
        {INT_MIN, -1, INT_MIN, INT_MIN + 1},
        {INT_MIN, 1, INT_MIN + 1, INT_MIN},
        {-5, INT_MAX, INT_MAX - 5, INT_MIN},
        {0, INT_MIN, INT_MIN, INT_MAX},
    };
    for (const SumCase& c : cases)
    {
        EXPECT_EQ(AddSaturated(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SubtractSaturated(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

TEST(HostileNumbers, AnIdAllocatorHandsOutEachIdOnceAndThenRefuses)
{
    IdAllocator ids("test_id_allocator");
    EXPECT_EQ(ids.Take(), 1);
    EXPECT_EQ(ids.Take(), 2);
    // A saved counter behind the ids its save holds moves past them.
    ids.Restore(2, 7);
    EXPECT_EQ(ids.Take(), 8);
    ids.Restore(20, 7);
    EXPECT_EQ(ids.Take(), 20);
    // The last id is handed out once; a spent counter saves as the last id.
    ids.Restore(INT_MAX - 1, 0);
    EXPECT_EQ(ids.Take(), INT_MAX - 1);
    for (int again = 0; again < 3; ++again)
        EXPECT_EQ(ids.Take(), IdAllocator::kNoId);
    EXPECT_EQ(ids.GetSaved(), INT_MAX - 1);
    ids.Restore(5, INT_MAX - 1);
    EXPECT_EQ(ids.Take(), IdAllocator::kNoId) << "a save holding the last id leaves none to hand out";
    ids.Reset();
    EXPECT_EQ(ids.Take(), 1);
}

TEST(HostileNumbers, AFloatBecomesAnIntWithinTheBoundsAndNotANumberGivesTheFallback)
{
    struct ConversionCase
    {
        double value;
        IntBounds bounds;
        int expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ConversionCase cases[] = {
        {2.9, kAnyInt, 2},
        {-2.9, kAnyInt, -2},
        {1e30, kAnyInt, INT_MAX},
        {-1e30, kAnyInt, INT_MIN},
        {inf, kAnyInt, INT_MAX},
        {-inf, kAnyInt, INT_MIN},
        {nan, kAnyInt, -7},
        {2147483647.5, kAnyInt, INT_MAX},
        {-3.0, kCountBounds, 0},
        {0.0, kIdBounds, 1},
        {5e9, kIdBounds, INT_MAX - 1},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(ToIntChecked(c.value, -7, c.bounds), c.expected) << c.value;
}

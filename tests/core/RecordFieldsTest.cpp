// Records described once by a field list: reading and writing walk the same
// list, with the rules that say when a key is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "support/TestSupport.h"

namespace
{
// A nested record.
struct Part : XML
{
    std::string m_label;
    int m_count = 0;

    // Being a template over Io, the one list serves both FieldReader and FieldWriter. Its order is
    // the order of the written keys, and renaming a key here changes reading and writing together,
    // so files saved under the old name would no longer fill the field.
    template <class Io>
    void Fields(Io& io)
    {
        io.Field("label", m_label, Omit(std::string()));
        io.Field("count", m_count, Omit(0));
    }
    void LoadXML(const XmlElement& e) override { FieldReader::Load(*this, e); }
    XmlElement SaveXML(const std::string& name) override { return FieldWriter<Part>::Save(*this, name); }
    // The comparison of whole part lists in the tests rests on this, so a field added to Part has
    // to be added here too.
    bool operator==(const Part& o) const { return m_label == o.m_label && m_count == o.m_count; }
};

// A record with a field of every kind the lists know.
struct Sample : XML
{
    std::string m_name;
    float m_speed = 1.0f;
    bool m_active = true;
    int m_kind = 0;
    MID m_owner = 0;
    Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_turn = Ogre::Quaternion::IDENTITY;
    Ogre::ColourValue m_tint = Ogre::ColourValue::White;
    std::vector<std::string> m_tags;
    std::vector<MID> m_friends;
    Part m_core;
    std::vector<Part> m_parts;
    int m_legacy = 0;

    template <class Io>
    void Fields(Io& io)
    {
        // The third argument decides when a key is written. A required key is written even over a
        // template that has the same value, and its absence on reading raises an assert.
        io.Field("name", m_name, kRequired);
        // Compared with the template if there is one, otherwise with 1. Over a template of 2.5, a
        // speed of 2.5 is left out and a speed of 1 is written.
        io.Field("speed", m_speed, DeltaOr(1.0f));
        io.Field("active", m_active, Omit(true));
        // Without a template a delta field is written even at its default, so kind appears for the
        // value 0.
        io.Enum("kind", m_kind, EnumMap::SceneKind, kDelta);
        // Omit looks only at the given value and ignores a template: an owner equal to the
        // template's is still written unless it is 0.
        io.Mid("owner", m_owner, Omit(MID(0)));
        io.Field("offset", m_offset, kDelta);
        io.Field("turn", m_turn);
        io.Field("tint", m_tint, Omit(Ogre::ColourValue::White));
        io.List("tag", m_tags, kDelta);
        io.MidList("friend", m_friends);
        io.Record("core", m_core);
        io.Records("part", m_parts, kWithoutTemplate);
        // Lets old files still fill the field while new ones no longer carry the key.
        io.Field("legacy", m_legacy, kReadOnly);
    }
    void LoadXML(const XmlElement& e) override { FieldReader::Load(*this, e); }
    XmlElement SaveXML(const std::string& name) override { return FieldWriter<Sample>::Save(*this, name); }
};

// The names of an element's children, in document order.
std::vector<std::string> Keys(const XmlElement& e)
{
    // Repeated names are kept, so a list of two tags shows up as two entries.
    std::vector<std::string> keys;
    for (XmlElement child : e.Children())
        keys.push_back(child.GetName());
    return keys;
}

std::string Text(const XmlElement& e, const std::string& key)
{
    std::string text;
    e.GetChild(key).GetText(text);
    return text;
}

// Gives each listed field except legacy a value other than its default, so that none is left out
// when saving without a template. Legacy stays 0 because it is never written.
Sample Filled()
{
    Sample s;
    s.m_name = "probe";
    s.m_speed = 2.5f;
    s.m_active = false;
    s.m_kind = 2;
    s.m_owner = -1;
    s.m_offset = Ogre::Vector3(1, 2, 3);
    s.m_turn = Ogre::Quaternion(0, 1, 0, 0);
    s.m_tint = Ogre::ColourValue(0.5f, 0.25f, 1.0f, 1.0f);
    s.m_tags = {"a", "b"};
    s.m_friends = {1001, 1002};
    s.m_core.m_label = "heart";
    s.m_core.m_count = 3;
    s.m_parts = {Part{}, Part{}};
    s.m_parts[0].m_label = "left";
    s.m_parts[1].m_label = "right";
    s.m_parts[1].m_count = 7;
    return s;
}
}

TEST(RecordFields, AFilledRecordIsWrittenInListOrderAndReadBackWhole)
{
    ScopedLog log;
    Sample saved = Filled();
    const XmlElement e = saved.SaveXML("sample");
    EXPECT_EQ(Keys(e), (std::vector<std::string>{"name", "speed", "active", "kind", "owner", "offset", "turn", "tint",
                                                 "tag", "tag", "friend", "friend", "core", "part", "part"}));
    EXPECT_EQ(Text(e, "kind"), EnumMap::GetEnumName(EnumMap::SceneKind, 2)) << "enums by name";
    // The owner is -1, whose 32 bits read as unsigned are 4294967295; reading has to turn that
    // back into -1.
    EXPECT_EQ(Text(e, "owner"), "4294967295") << "ids as the unsigned value of their bits";

    Sample read;
    read.LoadXML(e);
    EXPECT_EQ(read.m_name, "probe");
    EXPECT_EQ(read.m_speed, 2.5f);
    EXPECT_FALSE(read.m_active);
    EXPECT_EQ(read.m_kind, 2);
    EXPECT_EQ(read.m_owner, -1);
    EXPECT_EQ(read.m_offset, Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(read.m_turn, Ogre::Quaternion(0, 1, 0, 0));
    EXPECT_EQ(read.m_tint, Ogre::ColourValue(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(read.m_tags, saved.m_tags);
    EXPECT_EQ(read.m_friends, saved.m_friends);
    EXPECT_TRUE(read.m_core == saved.m_core);
    EXPECT_TRUE(read.m_parts == saved.m_parts);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 0);
}

// Kind, offset and turn appear although they hold defaults, because their rules do not omit a
// default. Both fields of core are omitted, which leaves it without children, so no core element
// is attached.
TEST(RecordFields, DefaultsAreLeftOutAndAnEmptyNestedRecordIsNotAttached)
{
    ScopedLog log;
    Sample plain;
    plain.m_name = "plain";
    EXPECT_EQ(Keys(plain.SaveXML("sample")), (std::vector<std::string>{"name", "kind", "offset", "turn"}))
        << "written without a template: always, or when not the default";
}

// Speed, kind and the tags equal the template's and drop out. Active, owner and tint stay because
// their Omit rule compares with a fixed value, and turn and the friends have no rule at all.
TEST(RecordFields, SavedOverATemplateOnlyTheDifferencesOfDeltaFieldsAreWritten)
{
    ScopedLog log;
    Sample tmpl = Filled();
    Sample instance = Filled();
    instance.m_offset = Ogre::Vector3(9, 9, 9);
    const XmlElement same = FieldWriter<Sample>::Save(instance, "sample", &tmpl);
    // Delta fields equal to the template's go; the others follow their own
    // rule; the parts are the template's and never written.
    EXPECT_EQ(Keys(same), (std::vector<std::string>{"name", "active", "owner", "offset", "turn", "tint", "friend",
                                                    "friend", "core"}));
    EXPECT_EQ(Text(same, "offset"), "9 9 9");

    instance.m_speed = 1.0f;  // the default, but not the template's
    // The template has a and b. The one remaining tag is written as the full new list, since a
    // list found on reading replaces the old one and is not merged with it.
    instance.m_tags = {"a"};
    const XmlElement changed = FieldWriter<Sample>::Save(instance, "sample", &tmpl);
    EXPECT_EQ(Text(changed, "speed"), "1");
    EXPECT_EQ(changed.CountChildren("tag"), 1) << "a changed list is written whole";
}

TEST(RecordFields, MissingKeysKeepTheirValueAndAssertOnlyWhenRequired)
{
    ScopedLog log;
    xmlp::ParseError error;
    // Reading into a filled record, not a new one, shows that absent keys keep the present values
    // and are not set back to defaults.
    Sample s = Filled();
    s.LoadXML(xmlp::ParseDocument("<sample><legacy>4</legacy><tag>z</tag></sample>", error));
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 1) << "the required name is missing";
    EXPECT_EQ(s.m_name, "probe");
    EXPECT_EQ(s.m_speed, 2.5f);
    EXPECT_EQ(s.m_tags, std::vector<std::string>{"z"}) << "a list present replaces the old one";
    EXPECT_EQ(s.m_parts.size(), 2u) << "a list absent keeps the old one";
    EXPECT_EQ(s.m_legacy, 4) << "a read-only key is read";
    EXPECT_EQ(s.SaveXML("sample").CountChildren("legacy"), 0) << "and never written";
}

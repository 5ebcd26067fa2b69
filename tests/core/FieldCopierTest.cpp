// A record copied from its template by walking its field list: every kind of
// field the lists know arrives, so that a copy saves exactly as its template.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "support/TestSupport.h"

namespace
{
// A nested record, in a list and alone.
struct Piece : XML
{
    std::string m_label;
    int m_count = 0;
    float m_wear = 0.0f;  // not saved, but a copy takes it

    template <class Io>
    void Fields(Io& io)
    {
        io.Field("label", m_label, Omit(std::string()));
        io.Field("count", m_count, Omit(0));
        io.Copied("wear", m_wear);
    }
    void LoadXML(const XmlElement& e) override { FieldReader::Load(*this, e); }
    XmlElement SaveXML(const std::string& name) override { return FieldWriter<Piece>::Save(*this, name); }
    bool operator==(const Piece& o) const { return m_label == o.m_label && m_count == o.m_count; }
};

// A nested record without a field list, copied by its assignment.
struct Plain : XML
{
    std::string m_text;
    XmlElement SaveXML(const std::string& name) override
    {
        XmlElement e = XmlElement::Create(name);
        WriteStdString(e, "text", m_text);
        return e;
    }
};

// What the record and its copies share rather than copy.
struct Shared
{
    std::string m_mesh;
};

// A record with a field of every kind a field list knows.
struct Every : XML
{
    bool m_flag = false;
    int m_count = 0;
    uint32_t m_serial = 0;
    float m_speed = 0.0f;
    std::string m_name;
    Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_turn = Ogre::Quaternion::IDENTITY;
    Ogre::ColourValue m_tint = Ogre::ColourValue::White;
    MID m_owner = 0;
    int m_kind = 0;
    std::vector<std::string> m_tags;
    std::vector<int> m_levels;
    std::vector<float> m_weights;
    std::vector<Ogre::Vector3> m_points;
    std::vector<Ogre::ColourValue> m_colours;
    std::vector<MID> m_friends;
    std::vector<int> m_kinds;
    std::set<int> m_techs;  // saved through a list made on the spot
    Piece m_core;
    Plain m_note;
    std::vector<Piece> m_pieces;
    int m_legacy = 0;
    float m_radius = -1.0f;  // never saved: worked out, and a copy takes it
    MID m_id = 0;            // saved, but every copy has its own
    std::shared_ptr<Shared> m_look = std::make_shared<Shared>();

    template <class Io>
    void Fields(Io& io)
    {
        io.Field("flag", m_flag);
        io.Field("count", m_count, kDelta);
        io.Field("serial", m_serial);
        io.Field("speed", m_speed, DeltaOr(0.0f));
        io.Field("name", m_name, kRequired);
        io.Field("offset", m_offset);
        io.Field("turn", m_turn);
        io.Field("tint", m_tint, Omit(Ogre::ColourValue::White));
        io.Mid("owner", m_owner, Omit(MID(0)));
        io.Enum("kind", m_kind, EnumMap::SceneKind);
        io.List("tag", m_tags);
        io.List("level", m_levels);
        io.List("weight", m_weights);
        io.List("point", m_points);
        io.List("colour", m_colours);
        io.MidList("friend", m_friends);
        io.EnumList("kinds", m_kinds, EnumMap::SceneKind);
        std::vector<int> techs(m_techs.begin(), m_techs.end());
        io.List("tech", techs);
        if constexpr (Io::kReading || Io::kCopying)
            m_techs = std::set<int>(techs.begin(), techs.end());
        io.Record("core", m_core);
        io.Record("note", m_note);
        io.Records("piece", m_pieces);
        io.Field("legacy", m_legacy, kReadOnly);
        io.Copied("radius", m_radius);
        io.Mid("id", m_id, kNotCopied);
        io.Field("mesh", m_look->m_mesh);
    }
    void LoadXML(const XmlElement& e) override { FieldReader::Load(*this, e); }
    XmlElement SaveXML(const std::string& name) override { return FieldWriter<Every>::Save(*this, name); }
};

std::string Saved(Every& record)
{
    return xmlp::FormatDocument(record.SaveXML("every"));
}

Piece MakePiece(const std::string& label, int count, float wear)
{
    Piece piece;
    piece.m_label = label;
    piece.m_count = count;
    piece.m_wear = wear;
    return piece;
}

// Every field away from its default.
void Fill(Every& e)
{
    e.m_flag = true;
    e.m_count = 4;
    e.m_serial = 4000000000u;
    e.m_speed = 2.5f;
    e.m_name = "probe";
    e.m_offset = Ogre::Vector3(1, 2, 3);
    e.m_turn = Ogre::Quaternion(0, 1, 0, 0);
    e.m_tint = Ogre::ColourValue(0.5f, 0.25f, 1.0f, 1.0f);
    e.m_owner = 1234;
    e.m_kind = 2;
    e.m_tags = {"a", "b"};
    e.m_levels = {3, 1, 4};
    e.m_weights = {0.5f, 1.5f};
    e.m_points = {Ogre::Vector3(1, 0, 0), Ogre::Vector3(0, 0, 7)};
    e.m_colours = {Ogre::ColourValue::Red};
    e.m_friends = {1001, 1002};
    e.m_kinds = {1, 2};
    e.m_techs = {5, 9};
    e.m_core = MakePiece("heart", 3, 0.5f);
    e.m_note.m_text = "remember";
    e.m_pieces = {MakePiece("left", 0, 0.25f), MakePiece("right", 7, 0.75f)};
    e.m_legacy = 8;
    e.m_radius = 12.0f;
    e.m_id = -1;
    e.m_look->m_mesh = "probe.mesh";
}
}

TEST(FieldCopier, ACopyOfARecordWithEveryKindOfFieldSavesAsItsTemplate)
{
    ScopedLog log;
    Every tmpl;
    Fill(tmpl);
    Every fresh;
    fresh.m_name = "probe";
    ASSERT_NE(Saved(fresh), Saved(tmpl)) << "the template's values are not the defaults";

    // Copied into a fresh record, and into one that holds values (longer
    // lists) of its own: both end as the template.
    Every used;
    used.m_tags = {"x", "y", "z"};
    used.m_pieces = {MakePiece("old", 1, 1.0f), MakePiece("old", 2, 1.0f), MakePiece("old", 3, 1.0f)};
    used.m_techs = {1, 2, 3};
    used.m_speed = 9.0f;
    for (Every* copy : {&fresh, &used})
    {
        copy->m_id = tmpl.m_id;  // each record's own, not copied
        FieldCopier::Copy(*copy, tmpl);
        EXPECT_EQ(Saved(*copy), Saved(tmpl));
        // What the saved form does not show.
        EXPECT_EQ(copy->m_legacy, 8) << "read-only fields are copied";
        EXPECT_EQ(copy->m_radius, 12.0f) << "unsaved members are copied";
        EXPECT_EQ(copy->m_core.m_wear, 0.5f) << "and those of nested records";
        ASSERT_EQ(copy->m_pieces.size(), 2u);
        EXPECT_EQ(copy->m_pieces[1].m_wear, 0.75f);
        EXPECT_EQ(copy->m_techs, (std::set<int>{5, 9})) << "values saved through a list made on the spot";
    }
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 0);
}

TEST(FieldCopier, AFieldNotCopiedKeepsItsValueAndASharedPartIsLeftAsItIs)
{
    ScopedLog log;
    Every tmpl;
    Fill(tmpl);
    Every copy;
    copy.m_id = 1007;
    copy.m_look = tmpl.m_look;
    FieldCopier::Copy(copy, tmpl);
    EXPECT_EQ(copy.m_id, 1007);
    EXPECT_EQ(copy.m_look, tmpl.m_look);
    EXPECT_EQ(copy.m_look->m_mesh, "probe.mesh");

    // A part of its own takes the template's values.
    Every own;
    FieldCopier::Copy(own, tmpl);
    EXPECT_NE(own.m_look, tmpl.m_look);
    EXPECT_EQ(own.m_look->m_mesh, "probe.mesh");
    EXPECT_EQ(own.m_id, 0);
}

#include <gtest/gtest.h>

#include <OgreMath.h>

#include "support/PersonTestWorld.h"

namespace
{
XmlElement Parse(const std::string& text)
{
    xmlp::ParseError error;
    XmlElement root = xmlp::ParseDocument(text, error);
    EXPECT_TRUE(root) << error.text;
    return root;
}

// The keys a template must have, with one footstep per foot and material.
std::string RequiredKeys(const std::string& walkSpeed = "8")
{
    std::string text = "<capsule_radius>0.5</capsule_radius><capsule_height>1</capsule_height>"
                       "<box_width>-1</box_width><box_height>-1</box_height><box_depth>-1</box_depth>"
                       "<walk_speed>" +
                       walkSpeed +
                       "</walk_speed><walk_backwards_speed>3</walk_backwards_speed>"
                       "<run_speed>12</run_speed><seconds_jump>0.5</seconds_jump>";
    for (const char* s : {"metal", "snow", "rock", "vege"})
    {
        const std::string m = s;
        text += "<sound_footstep_left_" + m + ">" + m + "_l.wav</sound_footstep_left_" + m + ">";
        text += "<sound_footstep_right_" + m + ">" + m + "_r.wav</sound_footstep_right_" + m + ">";
        text += "<footstep_dist_full_vol_" + m + ">4</footstep_dist_full_vol_" + m + ">";
    }
    return text;
}

std::unique_ptr<Person> TemplateFrom(const std::string& movementKeys, const std::string& name = "walker")
{
    auto tmpl = std::make_unique<Person>();
    tmpl->SetTemplate(true);
    tmpl->LoadXML(Parse("<person><template>" + name + "</template><person_movement_data>" + movementKeys +
                        "</person_movement_data></person>"));
    tmpl->SetTemplateName(name);
    return tmpl;
}

TEST(PersonMovementDataRead, TemplateKeysAndTheStuckDistancesFollowingTheWalkSpeed)
{
    PersonTestWorld world;
    const int asserts = world.Asserts();
    auto tmpl = TemplateFrom(RequiredKeys("8") + "<footstep_vol_snow>0.8</footstep_vol_snow>"
                                                 "<align_to_slope_check_point>0 0 1</align_to_slope_check_point>"
                                                 "<align_to_slope_check_point>0 0 -1</align_to_slope_check_point>"
                                                 "<disable_walk_backwards>true</disable_walk_backwards>");
    EXPECT_EQ(asserts, world.Asserts());
    const PersonMovementData& data = *tmpl->GetMovementData();
    EXPECT_FLOAT_EQ(8.0f, data.walk_speed);
    EXPECT_FLOAT_EQ(8.0f, data.stuck_distance);
    EXPECT_FLOAT_EQ(16.0f, data.stuck_escape_distance);
    EXPECT_FLOAT_EQ(64.0f, data.GetStuckDistanceSquared());
    EXPECT_TRUE(data.HasCapsuleSize());
    EXPECT_FALSE(data.HasBoxSize());
    EXPECT_FALSE(data.HasExtendedBulletBox());
    EXPECT_FLOAT_EQ(0.8f, data.GetFootstepVolume(SurfaceMaterial_Snow));
    EXPECT_FLOAT_EQ(0.5f, data.GetFootstepVolume(SurfaceMaterial_Rock));
    EXPECT_FLOAT_EQ(4.0f, data.GetFootstepDistFullVolume(SurfaceMaterial_Vegetation));
    EXPECT_EQ("rock_r.wav", data.GetFootstepSoundRight(SurfaceMaterial_Rock));
    EXPECT_EQ("vege_l.wav", data.GetFootstepSoundLeft(SurfaceMaterial_Vegetation));
    ASSERT_EQ(2u, data.align_to_slope_check_point.size());
    EXPECT_EQ(Ogre::Vector3(0, 0, -1), data.align_to_slope_check_point[1]);
    EXPECT_TRUE(data.disable_walk_backwards);

    // An instance that names no stuck distances keeps the template's.
    Person instance(*tmpl);
    instance.SetTemplate(false);
    instance.GetMovementData()->LoadXML(Parse("<person_movement_data><run_speed>14</run_speed>"
                                              "</person_movement_data>"));
    EXPECT_FLOAT_EQ(8.0f, instance.GetMovementData()->stuck_distance);
    EXPECT_FLOAT_EQ(16.0f, instance.GetMovementData()->stuck_escape_distance);
    EXPECT_FLOAT_EQ(14.0f, instance.GetMovementData()->run_speed);
    EXPECT_EQ(asserts, world.Asserts());
}

TEST(PersonMovementDataRead, ANonMovingTemplateReadsOnlyTheGroundOffset)
{
    PersonTestWorld world;
    const int asserts = world.Asserts();
    auto tmpl = TemplateFrom("<ground_offset_tweak>0.3</ground_offset_tweak><non_moving>true</non_moving>"
                             "<walk_speed>2</walk_speed><capsule_radius>4</capsule_radius>");
    EXPECT_EQ(asserts, world.Asserts()) << "required keys are not asked of a non-moving person";
    const PersonMovementData& data = *tmpl->GetMovementData();
    EXPECT_TRUE(data.non_moving);
    EXPECT_FLOAT_EQ(0.3f, data.ground_offset_tweak);
    EXPECT_FLOAT_EQ(10.0f, data.walk_speed);
    EXPECT_FLOAT_EQ(-1.0f, data.capsule_radius);
}

TEST(PersonMovementDataRead, ATemplateMissingARequiredKeyIsReported)
{
    PersonTestWorld world;
    for (const char* key : {"walk_speed", "capsule_height", "sound_footstep_left_snow", "footstep_dist_full_vol_rock"})
    {
        SCOPED_TRACE(key);
        std::string keys = RequiredKeys();
        const std::string open = std::string("<") + key + ">";
        const std::string close = std::string("</") + key + ">";
        const size_t from = keys.find(open);
        ASSERT_NE(std::string::npos, from);
        keys.erase(from, keys.find(close, from) + close.size() - from);
        const int asserts = world.Asserts();
        TemplateFrom(keys);
        EXPECT_GT(world.Asserts(), asserts);
    }
}

TEST(PersonMovementDataSave, WritesOnlyWhatDiffersFromTheTemplateAndReadsBack)
{
    PersonTestWorld world;
    PersonFactory::Get()->LoadXML(Parse("<people><person><template>walker</template><person_movement_data>" +
                                        RequiredKeys() + "</person_movement_data></person></people>"));
    const Person* tmpl = PersonFactory::Get()->FindTemplate("walker");
    ASSERT_NE(nullptr, tmpl);

    Person same(*tmpl);
    same.SetTemplate(false);
    XmlElement unchanged = same.GetMovementData()->SaveXML("person_movement_data");
    EXPECT_EQ(0, unchanged.CountChildren("walk_speed"));
    EXPECT_EQ(0, unchanged.CountChildren("vel_strafe"));
    EXPECT_EQ(0, unchanged.CountChildren("capsule_radius")) << "sizes always come from the template";

    Person strafing(*tmpl);
    strafing.SetTemplate(false);
    PersonMovementData& data = *strafing.GetMovementData();
    data.vel_strafe = -10.0f;
    data.time_fall_start = 42.5f;
    data.align_to_slope_check_point = {Ogre::Vector3(1, 0, 0), Ogre::Vector3(-1, 0, 0)};
    data.capsule_radius = 9.0f;
    XmlElement saved = data.SaveXML("person_movement_data");
    EXPECT_EQ(1, saved.CountChildren("vel_strafe"));
    EXPECT_EQ(1, saved.CountChildren("time_fall_start"));
    EXPECT_EQ(2, saved.CountChildren("align_to_slope_check_point"));
    EXPECT_EQ(0, saved.CountChildren("walk_speed"));
    EXPECT_EQ(0, saved.CountChildren("capsule_radius"));

    // A person read back from the save gets the template's data plus the save.
    Person loaded;
    loaded.SetTemplateName("walker");
    XmlElement person = XmlElement::Create("person");
    XML::WriteStdString(person, "person_instance", "walker");
    person.AttachChild(saved);
    loaded.LoadXML(person);
    EXPECT_FLOAT_EQ(-10.0f, loaded.GetMovementData()->vel_strafe);
    EXPECT_FLOAT_EQ(42.5f, loaded.GetMovementData()->time_fall_start);
    EXPECT_FLOAT_EQ(0.5f, loaded.GetMovementData()->capsule_radius);
    EXPECT_EQ(2u, loaded.GetMovementData()->align_to_slope_check_point.size());
}

TEST(PersonMovementDataSave, WithoutATemplateNothingIsWritten)
{
    PersonTestWorld world;
    Person orphan;
    orphan.SetTemplateName("nobody");
    orphan.GetMovementData()->vel_strafe = 3.0f;
    const int asserts = world.Asserts();
    XmlElement saved = orphan.GetMovementData()->SaveXML("person_movement_data");
    EXPECT_EQ(0, saved.CountChildren("vel_strafe"));
    EXPECT_GT(world.Asserts(), asserts);
}

TEST(PersonMovementDataTurnRate, PlayerTacticAndIdleRates)
{
    PersonTestWorld world;
    auto tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    tmpl->GetMovementData()->npc_turn_rate = 200.0f;
    Person player(*tmpl);
    Person other(*tmpl);
    world.Control(&player);
    EXPECT_FLOAT_EQ(150.0f, player.GetMovementData()->GetTurnRate());
    EXPECT_FLOAT_EQ(90.0f, other.GetMovementData()->GetTurnRate());
}

TEST(PersonMovementDataFootsteps, ListsPerMaterialAndTheirFaults)
{
    PersonTestWorld world;
    auto tmpl = TemplateFrom(RequiredKeys());
    const PersonMovementData& data = *tmpl->GetMovementData();
    // One left sound on snow: every left step on snow plays it.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ("snow_l.wav", data.GetFootstepSoundLeft(SurfaceMaterial_Snow));

    // Materials outside metal..vegetation are reported and count as metal.
    for (int material : {0, 5, -1})
    {
        SCOPED_TRACE(material);
        const int asserts = world.Asserts();
        EXPECT_EQ("metal_r.wav", data.GetFootstepSoundRight(material));
        EXPECT_GT(world.Asserts(), asserts);
    }

    // No sounds at all: reported, and an empty name.
    PersonMovementData empty(tmpl.get());
    const int asserts = world.Asserts();
    EXPECT_EQ("", empty.GetFootstepSoundLeft(SurfaceMaterial_Snow));
    EXPECT_GT(world.Asserts(), asserts);
}

TEST(PersonMovementDataCopy, AnInstanceStartsWithNothingRunning)
{
    PersonTestWorld world;
    auto tmpl = TemplateFrom(RequiredKeys());
    PersonMovementData& t = *tmpl->GetMovementData();
    t.vel_strafe = 5.0f;
    t.time_fall_start = 3.0f;
    t.time_jump_start = 4.0f;
    t.time_stop_dust = 5.0f;
    t.SetPush(Ogre::Vector3(1, 2, 3));
    Person instance(*tmpl);
    const PersonMovementData& data = *instance.GetMovementData();
    EXPECT_EQ(0.0f, data.vel_strafe);
    EXPECT_EQ(-1.0f, data.time_fall_start);
    EXPECT_EQ(-1.0f, data.time_jump_start);
    EXPECT_EQ(-1.0f, data.time_stop_dust);
    EXPECT_EQ(Ogre::Vector3::ZERO, data.GetPush());
    EXPECT_FLOAT_EQ(8.0f, data.walk_speed);
    EXPECT_EQ("snow_r.wav", data.GetFootstepSoundRight(SurfaceMaterial_Snow));
}

TEST(PersonMovementDataSlope, TheBodyTiltsAtMostEightyDegreesPerSecond)
{
    struct Case
    {
        float degreesApart;
        float dt;
        float expectedTurn;
    };
    const Case cases[] = {
        {30.0f, 0.1f, 8.0f},   // capped
        {5.0f, 0.1f, 5.0f},    // reached
        {90.0f, 0.5f, 40.0f},  // capped
        {0.0f, 0.1f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degreesApart);
        const Ogre::Vector3 from = Ogre::Vector3::UNIT_Y;
        const Ogre::Vector3 to = Ogre::Quaternion(Ogre::Degree(c.degreesApart), Ogre::Vector3::UNIT_X) * from;
        const Ogre::Vector3 turned =
            PersonMovementData::TurnTowards(from, to, PersonMovementData::kAlignDegreesPerSecond * c.dt);
        EXPECT_NEAR(c.expectedTurn, from.angleBetween(turned).valueDegrees(), 0.01f);
        EXPECT_NEAR(c.degreesApart - c.expectedTurn, turned.angleBetween(to).valueDegrees(), 0.01f);
    }
}

TEST(PersonMovementDataSample, TheGamesPersonTemplatesRead)
{
    PersonTestWorld world;
    const int asserts = world.Asserts();
    world.LoadGameTemplates();
    EXPECT_EQ(asserts, world.Asserts());
    const Person* colonist = PersonFactory::Get()->FindTemplate("colonist");
    const Person* marine = PersonFactory::Get()->FindTemplate("marine");
    const Person* crawler = PersonFactory::Get()->FindTemplate("crawler");
    const Person* statue = PersonFactory::Get()->FindTemplate("statue");
    ASSERT_TRUE(colonist && marine && crawler && statue);
    EXPECT_TRUE(colonist->GetMovementData()->HasCapsuleSize());
    EXPECT_TRUE(marine->GetMovementData()->HasExtendedBulletBox());
    EXPECT_TRUE(crawler->GetMovementData()->HasBoxSize());
    EXPECT_FLOAT_EQ(3.0f, crawler->GetMovementData()->stuck_distance);
    EXPECT_TRUE(statue->GetMovementData()->non_moving);
}
}

// Name tags over the heads of people in view on the game's layout, with the
// persons' real shapes and a wall on real Bullet: the occupation of station
// crews in sight, nothing for troops, people without a job, hologram targets
// or the watched person, and a chosen person's own text anywhere.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/CombatData.h"
#include "core/TextDirectory.h"
#include "support/PersonHudWorld.h"
#include "ui/UINameTag.h"
#include "world/CrewRoles.h"

namespace
{
constexpr float kNameTagDt = 1.0f / 60.0f;

// The texts of the visible tags, in tag order.
std::vector<std::string> Tags()
{
    std::vector<std::string> shown;
    for (int n = 1; n <= UINameTag::kTags; ++n)
    {
        CEGUI::Window* tag = UISystem::FindWindow("NameTag/Name" + std::to_string(n));
        EXPECT_TRUE(tag) << n;
        if (tag && tag->isVisible())
            shown.push_back(tag->getText().c_str());
    }
    return shown;
}
std::string NameTagText(const char* id)
{
    return TextDirectory::Get()->LookupText(id);
}

// The player in a scene of a kind, with the game camera two metres up at
// the origin looking along -z.
class NameTags : public ::testing::Test
{
protected:
    explicit NameTags(int kind = Scene::KindStation) : m_world(kind)
    {
        m_world.StartCamera();
        m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, 5.0f));
        Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
        camera->getParentSceneNode()->setPosition(0.0f, 2.0f, 0.0f);
        camera->getParentSceneNode()->setOrientation(Ogre::Quaternion::IDENTITY);
        m_world.GetScreen<UINameTag>()->SetActive(true, false);
    }
    // A person of the player's faction with a job, standing at a point.
    Person* Crew(int occupation, const Ogre::Vector3& at)
    {
        Person* person = m_world.Add(Faction_Ostravine, at);
        person->SetOccupation(occupation);
        return person;
    }
    void Tick() { m_world.Frames(1, kNameTagDt); }

    PersonHudWorld m_world;
    Person* m_player = nullptr;
};

class NameTagsOnAPlanet : public NameTags
{
protected:
    NameTagsOnAPlanet() : NameTags(Scene::KindLandscape) {}
};
}

TEST_F(NameTags, CrewsInSightShowTheirOccupation)
{
    Crew(Occupation_Medic, Ogre::Vector3(-2.0f, 0.0f, -10.0f));
    Crew(Occupation_Engineer, Ogre::Vector3(2.0f, 0.0f, -10.0f));
    Tick();
    EXPECT_EQ(Tags(), (std::vector<std::string>{NameTagText("Medic"), NameTagText("Engineer")}));
    EXPECT_NE(NameTagText("Medic"), "INVALID");
    EXPECT_EQ(m_world.NewAsserts(), 0);
}

TEST_F(NameTags, NoTagForTroopsTheJoblessHologramsTheWatchedOrWhatCannotBeSeen)
{
    const struct
    {
        const char* what;
        int occupation;
        Ogre::Vector3 at;
        bool troop;
    } cases[] = {
        {"a troop", Occupation_Medic, Ogre::Vector3(0.0f, 0.0f, -10.0f), true},
        {"no job", Occupation_None, Ogre::Vector3(0.0f, 0.0f, -10.0f), false},
        {"a hologram target", Occupation_HoloTarget, Ogre::Vector3(0.0f, 0.0f, -10.0f), false},
        {"behind the camera", Occupation_Medic, Ogre::Vector3(0.0f, 0.0f, 10.0f), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Person* person = Crew(c.occupation, c.at);
        person->GetCombatData()->LoadXML(ParseXml(std::string("<combat_data><is_troop>") +
                                                  (c.troop ? "true" : "false") + "</is_troop></combat_data>"));
        Tick();
        EXPECT_TRUE(Tags().empty());
        person->SetOccupation(Occupation_None);  // out of the way of the next case
    }

    // The watched person gets none, though in view with a job.
    Person* watched = Crew(Occupation_Trainer, Ogre::Vector3(0.0f, 0.0f, -10.0f));
    CameraSystem::Get()->SetWatchedMID(watched->GetMID());
    Tick();
    EXPECT_TRUE(Tags().empty());
    CameraSystem::Get()->SetWatchedMID(m_player->GetMID());
    Tick();
    EXPECT_EQ(Tags(), std::vector<std::string>{NameTagText("Trainer")});

    // A wall between the camera and the head hides the tag.
    m_world.AddBox(Ogre::Vector3(0.0f, 1.0f, -5.0f), Ogre::Vector3(3.0f, 3.0f, 0.2f),
                   CollisionGroup_CollidableEnvironment);
    Tick();
    EXPECT_TRUE(Tags().empty());
}

// The visible tags' windows on the screen.
std::vector<CEGUI::Rectf> TagRects()
{
    std::vector<CEGUI::Rectf> rects;
    for (int n = 1; n <= UINameTag::kTags; ++n)
        if (CEGUI::Window* tag = UISystem::FindWindow("NameTag/Name" + std::to_string(n)); tag && tag->isVisible())
            rects.push_back(tag->getUnclippedOuterRect().get());
    return rects;
}

// Each tag stands over its own person's head, even where the heads of people
// standing together put their tags over each other.
TEST_F(NameTags, TagsOfPeopleStandingTogetherStayOverTheirHeads)
{
    Crew(Occupation_Medic, Ogre::Vector3(-0.2f, 0.0f, -10.0f));
    Crew(Occupation_Engineer, Ogre::Vector3(0.2f, 0.0f, -10.0f));
    for (int frame = 0; frame < 3; ++frame)
    {
        Tick();
        const std::vector<CEGUI::Rectf> rects = TagRects();
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_FLOAT_EQ(rects[0].top(), rects[1].top()) << "side by side in frame " << frame;
        EXPECT_LT(rects[0].left(), rects[1].left()) << "the left one over the left head";
        EXPECT_GT(rects[0].getIntersection(rects[1]).getWidth(), 0.0f) << "and over each other";
    }
}

TEST_F(NameTags, AtMostThreeTagsAreShown)
{
    for (int i = 0; i < 5; ++i)
        Crew(Occupation_Medic, Ogre::Vector3(-4.0f + 2.0f * i, 0.0f, -12.0f));
    Tick();
    EXPECT_EQ(Tags().size(), 3u);
}

TEST_F(NameTagsOnAPlanet, OnlyTheChosenPersonIsTaggedWithItsText)
{
    Person* medic = Crew(Occupation_Medic, Ogre::Vector3(-2.0f, 0.0f, -10.0f));
    Person* dummy = m_world.Add(Faction_Ostravine, Ogre::Vector3(2.0f, 0.0f, -10.0f));
    Tick();
    EXPECT_TRUE(Tags().empty()) << "outside stations nothing is tagged unless chosen";

    UINameTag* tags = m_world.GetScreen<UINameTag>();
    tags->SetTaggedMid(dummy->GetMID());
    tags->SetTagText("DPS: 42");
    Tick();
    EXPECT_EQ(Tags(), (std::vector<std::string>{NameTagText("Medic"), "DPS: 42"}))
        << "once computing, people in view are tagged too";
    (void)medic;

    // Hiding the tags hides every tag window.
    tags->SetActive(false, false);
    EXPECT_TRUE(Tags().empty());
}

TEST_F(NameTags, OnlyWallsGroundAndLevelMeshesHideAPersonShapesOfOtherGroupsDoNot)
{
    Crew(Occupation_Medic, Ogre::Vector3(0.0f, 0.0f, -10.0f));
    // One body between the camera and the head, taking each group in turn.
    physics::Actor* body = m_world.AddBox(Ogre::Vector3(0.0f, 1.0f, -5.0f), Ogre::Vector3(3.0f, 3.0f, 0.2f),
                                          CollisionGroup_CollidableEnvironment);
    ASSERT_TRUE(body && body->Shapes().size() == 1);
    const struct
    {
        const char* what;
        uint32_t group;
        bool tagged;
    } cases[] = {
        {"a wall", CollisionGroup_CollidableEnvironment, false},
        {"the ground", CollisionGroup_CollidableTerrain, false},
        {"a level mesh", CollisionGroup_TriangleMesh, false},
        {"a moving body", CollisionGroup_CollidableMovable, true},
        {"a fixed object", CollisionGroup_CollidableNonMovable, true},
        {"another person", CollisionGroup_CollidablePerson, true},
        {"a shield", CollisionGroup_Shield, true},
        {"a flier", CollisionGroup_Flier, true},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(body->Shapes()[0]->SetGroup(c.group)) << c.what;
        Tick();
        EXPECT_EQ(Tags(), c.tagged ? std::vector<std::string>{NameTagText("Medic")} : std::vector<std::string>{})
            << c.what;
    }
}

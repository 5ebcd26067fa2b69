// The statue riddle's swamp lets lizards climb out of the water beside the
// player: on the game's person templates, over a terrain that falls toward
// the west, with a water plane, real physics and the game's texts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "combat/CombatData.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "core/TextDirectory.h"
#include "screens/UITextMessage.h"
#include "story/AlaydroSceneScript.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"

namespace
{
// 65 samples over 256 units: each column a thousand raw steps higher than
// the last, so the ground rises about 0.38 a unit from west to east.
constexpr float kLizardWorld = 256.0f;
const Ogre::Vector3 kLizardPlayerAt(128.0f, 60.0f, 128.0f);

class SwampLizardSpawn : public ::testing::Test
{
protected:
    SwampLizardSpawn()
    {
        m_world.LoadGameTemplates();
        ActionDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/action.xml", "action_maps"));
        m_world.GetScene().Scene::LoadXML(
            ParseXml("<landscape><name>test scene</name><scene_script>Alaydro</scene_script><scene_script_data>"
                     "<mid_master_statue>9999</mid_master_statue><mid_riddle_statue>9998</mid_riddle_statue>"
                     "<pos_riddle_statue>4 0 -6</pos_riddle_statue></scene_script_data></landscape>"));
        m_player = m_world.AddPlayer(Faction_Ostravine, kLizardPlayerAt);
        m_asserts = m_world.Asserts();
    }
    ~SwampLizardSpawn() override
    {
        for (Mobile* lizard : Lizards())
            Remove(lizard);
    }

    AlaydroSceneScript* Script() const
    {
        return dynamic_cast<AlaydroSceneScript*>(m_world.GetScene().GetSceneScript());
    }
    Landscape& Land() { return *m_world.GetScene().AsLandscape(); }
    float Ground(float x, float z)
    {
        float height = 0.0f;
        EXPECT_TRUE(Land().InqTerrainHeight(x, z, height)) << x << " " << z;
        return height;
    }
    std::vector<Mobile*> Lizards() const
    {
        std::vector<Mobile*> found;
        for (const auto& entry : m_world.GetScene().GetMobiles())
            if (entry.second->GetTemplateName() == "swamplizard")
                found.push_back(entry.second);
        return found;
    }
    void Remove(Mobile* mobile)
    {
        mobile->RemoveFromScene();
        TakeFromScene(m_world.GetScene(), mobile);
        delete mobile;
    }
    std::string Message() const
    {
        auto* screen = m_world.GetScreen<UITextMessage>();
        return screen->IsActive() ? screen->GetText() : "";
    }

    PersonHudWorld m_world{Scene::KindLandscape};
    LandscapeTestTerrain m_terrain{
        m_world.GetSceneManager(), *m_world.GetScene().AsLandscape(), 65, kLizardWorld, 100.0f, [](int column, int) {
            return static_cast<unsigned>(column) * 1000u;
        }};
    Person* m_player = nullptr;
    int m_asserts = 0;
};
}

// The lowest ground of the circle of 30 round the player lies to his west,
// at the first of the points 20 degrees apart nearest to straight west (80
// degrees from straight ahead); a lizard climbs out there only when the
// water covers it, raised by its height on every axis, spawned there and
// keen to hunt within 150.
TEST_F(SwampLizardSpawn, ALizardClimbsOutAtTheLowestGroundRoundThePlayerOnlyWhereTheWaterCoversIt)
{
    ASSERT_TRUE(Script());
    const Ogre::Vector3 lowest =
        kLizardPlayerAt + Ogre::Quaternion(Ogre::Degree(80.0f), Ogre::Vector3::UNIT_Y) * Ogre::Vector3(0, 0, -30.0f);
    const float west = Ground(lowest.x, lowest.z);
    const float east = Ground(kLizardPlayerAt.x + 30.0f, kLizardPlayerAt.z);
    ASSERT_LT(west + 10.0f, east) << "the ground falls to the west";

    const struct
    {
        float water;
        bool spawns;
    } cases[] = {{west - 0.5f, false}, {west + 0.5f, true}, {east + 1.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.water);
        for (Mobile* lizard : Lizards())
            Remove(lizard);
        m_world.GetScreen<UITextMessage>()->SetActive(false, false);
        Land().SetWaterPlane(true, c.water);
        const MID made = Script()->CheckSwampLizard();
        const std::vector<Mobile*> lizards = Lizards();
        ASSERT_EQ(lizards.size(), c.spawns ? 1u : 0u);
        if (!c.spawns)
        {
            EXPECT_EQ(made, 0u);
            EXPECT_EQ(Message(), "");
            continue;
        }
        Mobile* lizard = lizards.front();
        EXPECT_EQ(made, lizard->GetMID());
        const float h = lizard->GetHeight();
        ASSERT_GT(h, 0.0f);
        const Ogre::Vector3 expected(lowest.x + h, west + h, lowest.z + h);
        EXPECT_TRUE(lizard->GetSpawnPosition().positionEquals(expected, 0.05f)) << lizard->GetSpawnPosition();
        EXPECT_TRUE(lizard->GetPosition().positionEquals(expected, 0.5f)) << lizard->GetPosition();
        ASSERT_TRUE(lizard->IsMobileType(MobileType_Person));
        ASSERT_TRUE(lizard->AsPerson()->GetCombatData());
        EXPECT_FLOAT_EQ(lizard->AsPerson()->GetCombatData()->GetDetectRadius(), 150.0f);
        EXPECT_EQ(Message(), TextDirectory::Get()->LookupText("ALAYDRO_SPAWN"));
        EXPECT_NE(m_world.LogText().find("SpawnSwampLizard pos: "), std::string::npos);
    }
    EXPECT_EQ(m_world.Asserts(), m_asserts) << m_world.LogText();
}

// With one other beside the player a lizard comes; with two (three objects
// about him) the swamp stays still.
TEST_F(SwampLizardSpawn, ThreeObjectsAboutThePlayerKeepTheLizardsAway)
{
    ASSERT_TRUE(Script());
    Land().SetWaterPlane(true, 90.0f);
    m_world.Add(Faction_Ostravine, kLizardPlayerAt + Ogre::Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_NE(Script()->CheckSwampLizard(), 0u);
    EXPECT_EQ(Lizards().size(), 1u);
    for (Mobile* lizard : Lizards())
        Remove(lizard);

    m_world.Add(Faction_Ostravine, kLizardPlayerAt + Ogre::Vector3(0.0f, 0.0f, 3.0f));
    EXPECT_EQ(Script()->CheckSwampLizard(), 0u);
    EXPECT_TRUE(Lizards().empty());
}

// Off the terrain no point of the circle has ground: the zero vector is
// weighed against the water.
TEST_F(SwampLizardSpawn, OffTheTerrainTheOriginIsWeighedAgainstTheWater)
{
    ASSERT_TRUE(Script());
    const Ogre::Vector3 away(-500.0f, 0.0f, -500.0f);
    EXPECT_TRUE(Script()->FindLowestGroundAround(away).positionEquals(Ogre::Vector3::ZERO));
    m_player->SetPosition(away);
    Land().SetWaterPlane(true, -1.0f);
    EXPECT_EQ(Script()->CheckSwampLizard(), 0u);
    Land().SetWaterPlane(true, 1.0f);
    ASSERT_NE(Script()->CheckSwampLizard(), 0u);
    Mobile* lizard = Lizards().front();
    const float h = lizard->GetHeight();
    EXPECT_TRUE(lizard->GetSpawnPosition().positionEquals(Ogre::Vector3(h, h, h), 0.05f));
}

// Over ten minutes of frames the swamp looks every 15 seconds and four times
// in ten a lizard comes; never two within 15 seconds.
TEST_F(SwampLizardSpawn, TheSwampLooksEveryFifteenSecondsAndALizardComesFourTimesInTen)
{
    ASSERT_TRUE(Script());
    Land().SetWaterPlane(true, 90.0f);
    MathUtil::SeedRandom(57);
    std::vector<float> times;
    const float dt = 0.5f;
    for (int frame = 0; frame < 3000; ++frame)
    {
        TimeSystem::Get()->AddGameTime(dt);
        Script()->Update(dt);
        for (Mobile* lizard : Lizards())
        {
            times.push_back(TimeSystem::Get()->GetGameTime());
            Remove(lizard);
        }
    }
    // 1500 s: one hundred looks.
    EXPECT_GE(times.size(), 25u);
    EXPECT_LE(times.size(), 55u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 15.0f - 1e-3f);
    MathUtil::ResetRandomSeed();
}

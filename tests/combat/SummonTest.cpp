// A creature's summon on the game's own "alienlegion" template, in a
// landscape with flat terrain, real physics and the game's particle scripts.
#include <gtest/gtest.h>

#include <OgreResourceGroupManager.h>

#include <map>
#include <string>
#include <vector>

#include "ai/TacticData.h"
#include "combat/CombatSystem.h"
#include "core/XML.h"
#include "objects/ActionDirectory.h"
#include "physics/PhysicsSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"

namespace
{
// Checks what CombatSystem::Summon makes for a creature standing on flat ground. The fixture loads
// the particle script, the templates and the action maps, then adds a player. The test writes the
// chosen place into the summoner's TacticData, summons, and finds the newcomer by comparing the
// scene's legionaries before and after the call. The destructor deletes those legionaries itself.
class Summons : public ::testing::Test
{
protected:
    Summons()
    {
        m_effects.Write("object_effects.particle",
                        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/object_effects.particle"));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_effects.Path(), "FileSystem", "SummonEffects");
        groups.initialiseResourceGroup("SummonEffects");
        m_world.LoadGameTemplates();
        const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "action.xml", "action_maps"));
        m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(128.0f, 1.0f, 200.0f));
    }

    ~Summons() override
    {
        // Walks a copy of the map, because the body takes mobiles out of the scene and erasing
        // from the walked map would invalidate the loop's iterator.
        for (const auto& entry : std::map<MID, Mobile*>(m_world.GetScene().GetMobiles()))
        {
            // These two came from m_world and are left to it; deleting them here as well would
            // free them twice.
            if (entry.second == m_player || entry.second == m_summoner)
                continue;
            entry.second->RemoveFromScene();
            TakeFromScene(m_world.GetScene(), entry.second);
            delete entry.second;
        }
        // Members are destroyed after this body, so m_world still stands while the deletion list
        // is handled.
        PhysicsSystem::Get()->HandleDeletionList();
    }

    std::vector<Person*> Legionaries() const
    {
        std::vector<Person*> found;
        // The summoner has the same template name, so it is left out by pointer. The unchecked
        // cast to Person rests on the name test.
        for (const auto& entry : m_world.GetScene().GetMobiles())
            if (entry.second->GetName() == "alienlegion" && entry.second != m_summoner)
                found.push_back(static_cast<Person*>(entry.second));
        return found;
    }

    PersonHudWorld m_world{Scene::KindLandscape};
    // Has to stay declared after m_world, since its initialiser reads the scene manager and the
    // landscape from it.
    LandscapeTestTerrain m_terrain{m_world.GetSceneManager(),  *m_world.GetScene().AsLandscape(), 65, 256.0f, 100.0f,
                                   [](int, int) { return 0u; }};
    TempDir m_effects;
    Person* m_player = nullptr;
    Person* m_summoner = nullptr;
};
}

TEST_F(Summons, ALegionaryAppearsWhereTheTacticChoseOnTheSummonersSideInABurstOfParticles)
{
    // The summoner is a wild beast turned a quarter round: the legionary
    // takes its side, not the template's, and its facing.
    m_summoner = m_world.Spawn("alienlegion", Ogre::Vector3(128.0f, 1.0f, 128.0f));
    m_summoner->SetFaction(Faction_Wild);
    const Ogre::Quaternion turned(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y);
    SceneSystem::PlaceMobile(m_summoner, m_summoner->GetPosition(), turned);
    TacticData& tactic = *m_summoner->GetTacticData();
    // The places lie on opposite sides of the summoner, at offsets (-8, 2) and (8, -6) in x and z,
    // so no fixed offset could satisfy both rows.
    const struct
    {
        Ogre::Vector3 at;
    } rows[] = {{Ogre::Vector3(120.0f, 1.0f, 130.0f)}, {Ogre::Vector3(136.0f, 1.0f, 122.0f)}};
    int count = 0;
    for (const auto& row : rows)
    {
        tactic.m_posSummon = row.at;
        const std::vector<Person*> before = Legionaries();
        CombatSystem::Get()->Summon(m_summoner);
        const std::vector<Person*> after = Legionaries();
        ASSERT_EQ(after.size(), before.size() + 1) << row.at;
        Person* legionary = nullptr;
        for (Person* person : after)
            if (std::find(before.begin(), before.end(), person) == before.end())
                legionary = person;
        ASSERT_NE(legionary, nullptr);
        EXPECT_EQ(legionary->GetFaction(), Faction_Wild);
        EXPECT_TRUE(legionary->IsSpawned());
        // The nearer place is about 8.2 from the summoner, so a legionary left at the summoner's
        // own spot fails this limit.
        EXPECT_LT(legionary->GetPosition().distance(row.at), 1.5f) << "at the chosen place";
        EXPECT_TRUE(legionary->GetOrientation().equals(turned, Ogre::Degree(1.0f)));
        EXPECT_NE(legionary->GetSceneNode(), nullptr) << "in the scene, drawn";
        EXPECT_TRUE(
            m_world.GetScene().Graph().HasParticleSystem("SummonParticles MID:" + std::to_string(legionary->GetMID())));
        EXPECT_EQ(tactic.m_numCreaturesSummoned, ++count);
        EXPECT_EQ(tactic.m_posSummon, Ogre::Vector3::ZERO) << "the place is used up";
    }
}

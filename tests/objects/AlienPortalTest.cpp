// The ground portals of the alien home world on the game's own portal and
// legionary templates, in a landscape with flat terrain, real physics and
// the game's particle scripts.
#include <gtest/gtest.h>

#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/DamageSystem.h"
#include "combat/WeaponStats.h"
#include "core/XML.h"
#include "objects/ActionDirectory.h"
#include "objects/AlienPortalCustomScript.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "physics/PhysicsSystem.h"
#include "story/AlienHomeSceneScript.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"

namespace
{
constexpr float kDt = 0.1f;
const char* const kLegionary = "alienlegion";
// The middle of the flat ground, where the portal stands.
const Ogre::Vector3 kPortalAt(128.0f, 0.0f, 128.0f);

// The home world: flat ground at 0, 256 a side, with its scene script, the
// game's person and device templates and object particles, and the player
// watched by the camera.
class AlienPortal : public ::testing::Test
{
protected:
    AlienPortal()
    {
        // Ogre parses the scripts it finds in a group's locations when the group is initialised.
        // The particle script is therefore copied alone into a temporary directory, so nothing
        // else from the materials folder is parsed with it.
        m_effects.Write("object_effects.particle",
                        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/object_effects.particle"));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_effects.Path(), "FileSystem", "AlienEffects");
        groups.initialiseResourceGroup("AlienEffects");
        m_world.LoadGameTemplates();
        const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        DeviceFactory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "device.xml", "devices"));
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "action.xml", "action_maps"));
        // The qualified call runs the base Scene's loader directly and bypasses any override in
        // the landscape class. The scene_script element names the script that Script() later
        // expects to find on the scene.
        m_world.GetScene().Scene::LoadXML(
            ParseXml("<landscape><name>test scene</name><scene_script>AlienHome</scene_script></landscape>"));
        // Thirty units from the portal along +z. That counts as near for the presence check, and
        // it sets the direction in which a summoned legionary is expected.
        m_player = m_world.AddPlayer(Faction_Ostravine, kPortalAt + Ogre::Vector3(0.0f, 1.0f, 30.0f));
    }

    // A destructor's body runs before the members are destroyed, so the world, its scene and
    // m_worldMade are still there for the sweep.
    ~AlienPortal() override { DeleteBroughtIn(); }

    // What the test and the portals brought in; the world deletes the
    // persons it made.
    void DeleteBroughtIn()
    {
        // Walks a copy of the map, since taking an object out of the scene while iterating the
        // scene's own map could invalidate the iterator.
        for (const auto& entry : std::map<MID, Mobile*>(m_world.GetScene().GetMobiles()))
        {
            // Each test puts the player in this set first, and PlacePerson adds its walkers.
            // Deleting one of them here would free it a second time when the world deletes its
            // own.
            if (m_worldMade.count(entry.second))
                continue;
            entry.second->RemoveFromScene();
            TakeFromScene(m_world.GetScene(), entry.second);
            delete entry.second;
        }
        PhysicsSystem::Get()->HandleDeletionList();
    }

    AlienHomeSceneScript* Script() const
    {
        return dynamic_cast<AlienHomeSceneScript*>(m_world.GetScene().GetSceneScript());
    }

    Device* PlacePortal(const Ogre::Vector3& at = kPortalAt)
    {
        // The portal is taken through the steps of entering a scene one by one, ending with
        // OnSceneActivated. It is not put in m_worldMade, so DeleteBroughtIn deletes it. The
        // checks are EXPECTs because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        Device* portal = DeviceFactory::Get()->Instantiate("AlienPortal");
        EXPECT_TRUE(portal);
        portal->SetStoredPosition(at);
        PutInScene(m_world.GetScene(), portal);
        EXPECT_TRUE(portal->AddToScene(&m_world.GetScene()));
        SceneSystem::PlaceMobile(portal, at, Ogre::Quaternion::IDENTITY);
        portal->OnSceneActivated(&m_world.GetScene());
        EXPECT_TRUE(dynamic_cast<AlienPortalCustomScript*>(portal->GetCustomScript()));
        return portal;
    }
    // A person of a game template entering the scene as the game brings
    // one in; the fixture deletes it.
    Person* EnterPerson(const std::string& templateName, const Ogre::Vector3& at)
    {
        Person* person = PersonFactory::Get()->Instantiate(templateName);
        EXPECT_TRUE(person) << templateName;
        SceneSystem::Get()->EnterScene(person, &m_world.GetScene(), at);
        return person;
    }
    Person* PlacePerson(const std::string& templateName, int faction, const Ogre::Vector3& at)
    {
        // The world made this person and deletes him, so he is recorded and outlives
        // DeleteBroughtIn. The faction is set over the template's, which lets one marine template
        // play trooper, beast and alien.
        Person* person = m_world.Spawn(templateName, at);
        person->SetPosition(at);
        person->SetFaction(faction);
        m_worldMade.insert(person);
        return person;
    }
    // Moves the object and lets physics report what it entered or left.
    static void Move(Mobile* mobile, const Ogre::Vector3& to)
    {
        // Neither the game time nor the portal's Update is moved on here, so a caller runs a frame
        // afterwards to let the portal act on what physics reported.
        PhysicsSystem::Get()->SetMobilePosition(to, mobile);
        PhysicsSystem::Get()->Simulate(0.02f);
        PhysicsSystem::Get()->FetchResults();
    }
    // Game frames of the portal.
    static void Run(Device* portal, float seconds)
    {
        // The small slack absorbs the rounding in the summed 0.1 steps. For 0.1 s, t is 0 and then
        // 0.1, which is not below 0.0999, so exactly one frame runs.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt)
        {
            TimeSystem::Get()->AddGameTime(kDt);
            portal->Update(kDt);
        }
    }
    bool Glows(const Device* portal) const
    {
        return m_world.GetScene().Graph().HasParticleSystem(portal->GetDebugName() + " particles") &&
               m_world.GetScene().Graph().HasLight(portal->GetDebugName() + " light");
    }
    std::vector<Mobile*> Legionaries() const
    {
        std::vector<Mobile*> found;
        for (const auto& entry : m_world.GetScene().GetMobiles())
            if (entry.second->GetName() == kLegionary)
                found.push_back(entry.second);
        return found;
    }

    // Declared first because m_terrain is built from its scene manager and landscape. Members are
    // destroyed in reverse order, so the terrain goes before the world does.
    PersonHudWorld m_world{Scene::KindLandscape};
    LandscapeTestTerrain m_terrain{m_world.GetSceneManager(),  *m_world.GetScene().AsLandscape(), 65, 256.0f, 100.0f,
                                   [](int, int) { return 0u; }};
    TempDir m_effects;
    Person* m_player = nullptr;
    std::set<Mobile*> m_worldMade;
};
}

TEST_F(AlienPortal, OnlyHarmOrSomeoneNeitherAlienNorWildOpensIt)
{
    ASSERT_TRUE(Script());
    m_worldMade.insert(m_player);
    struct Case
    {
        const char* what;
        bool byDamage;
        int faction;
        bool opens;
    };
    const Case cases[] = {
        {"the player shoots it", true, Faction_Ostravine, true},
        {"a trooper walks in", false, Faction_Zid, true},
        {"a beast walks in", false, Faction_Wild, false},
        {"an alien walks in", false, Faction_Alien, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Device* portal = PlacePortal();
        Run(portal, kDt);
        EXPECT_FALSE(Script()->IsAlienPortalRegistered(portal->GetMID()));
        EXPECT_FALSE(Glows(portal));
        Person* walker = nullptr;
        if (c.byDamage)
            DamageSystem::Get()->ApplyDamage(portal, 10.0f, DamageType_Energy, m_player->GetMID(), MobileType_Person,
                                             c.faction, false, kPortalAt, Ogre::ColourValue::White, nullptr);
        else
        {
            // He starts sixty units out and is then moved to six, so that physics has an entry to
            // report.
            walker = PlacePerson("marine", c.faction, kPortalAt + Ogre::Vector3(0.0f, 1.0f, 60.0f));
            Move(walker, kPortalAt + Ogre::Vector3(0.0f, 1.0f, 6.0f));
        }
        Run(portal, kDt);
        EXPECT_EQ(Script()->IsAlienPortalRegistered(portal->GetMID()), c.opens);
        EXPECT_EQ(Glows(portal), c.opens);

        // The walker outlives the portal, and the next case puts a new portal on the same spot.
        // Left at six units, the trooper could open the one that the beast is meant to leave
        // closed.
        if (walker)
            Move(walker, kPortalAt + Ogre::Vector3(0.0f, 1.0f, 60.0f));
        const MID mid = portal->GetMID();
        DeleteBroughtIn();
        EXPECT_FALSE(Script()->IsAlienPortalRegistered(mid)) << "a removed portal is closed";
    }
}

TEST_F(AlienPortal, ItSummonsBesideItTowardTheWatchedPersonUnlessThreeLegionariesAreAbout)
{
    ASSERT_TRUE(Script());
    m_worldMade.insert(m_player);
    struct Case
    {
        const char* what;
        int present;
        bool summons;
    };
    // Those about stand far from the player and the portal: anywhere in
    // the scene counts.
    const Case cases[] = {{"two about", 2, true}, {"three about", 3, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Mobile*> about;
        for (int i = 0; i < c.present; ++i)
            about.push_back(EnterPerson(kLegionary, Ogre::Vector3(20.0f + 4.0f * static_cast<float>(i), 1.0f, 20.0f)));
        Device* portal = PlacePortal();
        DamageSystem::Get()->ApplyDamage(portal, 10.0f, DamageType_Energy, m_player->GetMID(), MobileType_Person,
                                         Faction_Ostravine, false, kPortalAt, Ogre::ColourValue::White, nullptr);
        // No frame has run since the blow, so this is the moment of opening; the registration
        // checked next has to happen within ApplyDamage itself.
        const float opened = TimeSystem::Get()->GetGameTime();
        ASSERT_TRUE(Script()->IsAlienPortalRegistered(portal->GetMID()));

        // An opened portal first acts four seconds later.
        Run(portal, 3.9f);
        EXPECT_EQ(Legionaries().size(), static_cast<size_t>(c.present));
        // The opening stamp lies eleven seconds in the past, so four seconds after the opening it
        // is fifteen seconds old.
        EXPECT_FLOAT_EQ(Script()->GetAlienPortalSpawnTime(portal->GetMID()), opened - 11.0f);
        Run(portal, 0.2f);
        // Two frames take the portal from 3.9 to 4.1 s. The stamp must match the clock after the
        // second of them, and this holds with three about as well: an attempt that summons nobody
        // still starts a new wait.
        const float acted = TimeSystem::Get()->GetGameTime();
        EXPECT_FLOAT_EQ(Script()->GetAlienPortalSpawnTime(portal->GetMID()), acted);
        const std::vector<Mobile*> now = Legionaries();
        ASSERT_EQ(now.size(), static_cast<size_t>(c.present + (c.summons ? 1 : 0)));
        if (c.summons)
        {
            Mobile* summoned = nullptr;
            for (Mobile* legionary : now)
                if (std::find(about.begin(), about.end(), legionary) == about.end())
                    summoned = legionary;
            ASSERT_TRUE(summoned);
            // Eight out toward the player, on the ground and raised.
            const Ogre::Vector3 expected = kPortalAt + Ogre::Vector3(0.0f, 4.5f, 8.0f);
            EXPECT_LT(summoned->GetPosition().distance(expected), 0.6f) << summoned->GetPosition();
            EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem("SummonParticles MID:" +
                                                                     std::to_string(summoned->GetMID())));
        }
        // The next one waits a whole interval.
        Run(portal, AlienPortalCustomScript::kSummonInterval - 0.5f);
        EXPECT_EQ(Legionaries().size(), now.size());

        DeleteBroughtIn();
    }
}

TEST_F(AlienPortal, WithNobodyNearAtAPresenceCheckItFallsDormant)
{
    ASSERT_TRUE(Script());
    m_worldMade.insert(m_player);
    Device* portal = PlacePortal();
    DamageSystem::Get()->ApplyDamage(portal, 10.0f, DamageType_Energy, m_player->GetMID(), MobileType_Person,
                                     Faction_Ostravine, false, kPortalAt, Ogre::ColourValue::White, nullptr);
    Run(portal, 6.0f);
    EXPECT_TRUE(Script()->IsAlienPortalRegistered(portal->GetMID())) << "the player stands near";
    EXPECT_TRUE(Glows(portal));
    ASSERT_EQ(Legionaries().size(), 1u) << "and faces the first legionary";

    // The legionary falls and the player walks off.
    Mobile* legionary = Legionaries().front();
    // Same order as in DeleteBroughtIn. Once the legionary is out of the scene, the final sweep
    // cannot find it and delete it again.
    legionary->RemoveFromScene();
    TakeFromScene(m_world.GetScene(), legionary);
    delete legionary;
    Move(m_player, kPortalAt + Ogre::Vector3(0.0f, 1.0f, 400.0f));
    // One frame more than the interval, so a check falls within the run wherever the last one lay.
    Run(portal, AlienPortalCustomScript::kPresenceInterval + kDt);
    EXPECT_FALSE(Script()->IsAlienPortalRegistered(portal->GetMID()));
    EXPECT_FALSE(Glows(portal));
}

// A killed portal leaves its remains and a blood spray that lasts 90 s.
TEST_F(AlienPortal, AKilledPortalBleedsForNinetySeconds)
{
    ASSERT_TRUE(Script());
    m_worldMade.insert(m_player);
    Device* portal = PlacePortal();
    const float now = TimeSystem::Get()->GetGameTime();
    // Calls the script's handler directly instead of dealing damage, so the test covers just the
    // reaction to a death, and the clock stays at now.
    portal->GetCustomScript()->OnKilled(DamageType_Energy, m_player->GetMID(), Faction_Ostravine);
    const SceneParticles* spray = nullptr;
    for (const auto& entry : m_world.GetScene().Particles().GetAllSceneParticles())
        if (entry.second->m_particleSystemTemplate == "AlienPortalBloodSpray")
            spray = entry.second;
    ASSERT_TRUE(spray);
    EXPECT_FLOAT_EQ(spray->m_timeExpire, now + 90.0f);
}

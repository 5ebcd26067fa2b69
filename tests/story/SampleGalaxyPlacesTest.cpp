// The scripted objects of the sample galaxy as a new game finds them: the
// real initial game, universe, star system and landscape files and the
// templates they name. Velmora Prime holds the runes, a kit turret, a swamp
// lizard and a beacon; Virgo the shimmering nebula and an alien portal; the
// alien star system Phoenix 6 the mother ship with its arms, known to its
// story script; the aliens' home world Cinder Hollow a portal and the altar,
// under its own story script. Each object carries the script of its kind,
// and the places work together: the nebula pulls the player's ship into the
// passage that ends in Phoenix 6.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <OgreMaterialManager.h>
#include <OgreParticleSystemManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreTechnique.h>

#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "app/LoadSaveSystem.h"
#include "core/EnumMap.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "world/TriggerDesc.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "missions/MissionData.h"
#include "objects/AlienMotherShipArmCustomScript.h"
#include "objects/AlienMotherShipCustomScript.h"
#include "objects/AlienPortalCustomScript.h"
#include "objects/AlienSpacePortalCustomScript.h"
#include "objects/AltarOfSunAndVoidCustomScript.h"
#include "objects/ArtifactRuneCustomScript.h"
#include "objects/BeaconCustomScript.h"
#include "objects/ConstructedTurretCustomScript.h"
#include "objects/DeviceFactory.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShimmeringNebulaCustomScript.h"
#include "objects/SpaceTurret.h"
#include "objects/SpaceTurretFactory.h"
#include "objects/SwampLizardCustomScript.h"
#include "physics/PhysicsSystem.h"
#include "story/AlienHomeSceneScript.h"
#include "story/AlienStellarSceneScript.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "strategy/Faction.h"
#include "support/SampleStartUp.h"
#include "support/TestSupport.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"

namespace
{
constexpr float kDt = 0.05f;

class SampleGalaxyPlaces : public ::testing::Test
{
protected:
    SampleGalaxyPlaces()
    {
        EXPECT_TRUE(LinkStagedMedia(world.Folder()));
        const std::string sheets = "../../media/spreadsheet/";
        LoadSampleStartUp(sheets);
        DeviceFactory::Get()->LoadXML(XML::OpenDocument(sheets + "device.xml", "devices"));
        LoadSampleNewGame(sheets);
    }

    // The objects of a place by the name they show, each with its kind.
    static std::multimap<std::string, Mobile*> Objects(const Scene* place)
    {
        std::multimap<std::string, Mobile*> objects;
        for (const auto& entry : place->GetMobiles())
            objects.emplace(entry.second->GetName(), entry.second);
        return objects;
    }

    static void Enter(Scene* place)
    {
        SceneSystem* scenes = SceneSystem::Get();
        if (scenes->HasCurrentScene())
            scenes->DeactivateCurrentScene();
        scenes->ActivateScene(place);
        ASSERT_TRUE(scenes->IsCurrentScene(place));
    }

    scenetest::SceneWorld world{true, true};
};

// Each name's object in the place, exactly once, of its kind and with its
// script of the right class.
template <class Script>
Mobile* FindScripted(const std::multimap<std::string, Mobile*>& objects, const std::string& name, MobileType kind)
{
    if (objects.count(name) != 1)
    {
        ADD_FAILURE() << objects.count(name) << " objects named " << name;
        return nullptr;
    }
    Mobile* object = objects.find(name)->second;
    EXPECT_TRUE(object->IsMobileType(kind)) << name;
    EXPECT_NE(dynamic_cast<Script*>(object->GetCustomScript()), nullptr) << name;
    return object;
}
}

TEST_F(SampleGalaxyPlaces, VelmoraPrimeHoldsTheFiveRunesTheKitTurretTheSwampLizardAndTheBeacon)
{
    const Landscape* velmoraPrime = UniverseSystem::Get()->GetLandscape("Velmora Prime", false);
    ASSERT_NE(velmoraPrime, nullptr);
    const auto objects = Objects(velmoraPrime);
    for (const char* rune : {"Rune of the Sun", "Rune of the Void", "Rune of the Continuum", "Rune of Summoning",
                             "Rune of Celestial Oblivion"})
    {
        SCOPED_TRACE(rune);
        const Mobile* found = FindScripted<ArtifactRuneCustomScript>(objects, rune, MobileType_Device);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetScene(), velmoraPrime);
    }
    FindScripted<ConstructedTurretCustomScript>(objects, "Constructed Turret", MobileType_Device);
    FindScripted<SwampLizardCustomScript>(objects, "Swamp Lizard", MobileType_Person);
    FindScripted<BeaconCustomScript>(objects, "Signal Beacon", MobileType_Device);
    // None of them stands where a player comes down: each keeps 100 units
    // from the landscape's entrance.
    const Ogre::Vector3 entrance = velmoraPrime->GetEntrancePosition();
    for (const auto& entry : objects)
    {
        const Ogre::Vector3 apart = entry.second->GetPosition() - entrance;
        EXPECT_GT(Ogre::Vector2(apart.x, apart.z).length(), 100.0f) << entry.first;
    }
}

TEST_F(SampleGalaxyPlaces, TheNebulaInVirgoPullsTheShipIntoThePassageToPhoenixSixWhileThePortalLaunchesItsDefenders)
{
    Stellar* virgo = UniverseSystem::Get()->GetStellar("Virgo", false);
    ASSERT_NE(virgo, nullptr);
    const auto objects = Objects(virgo);
    Mobile* nebula = FindScripted<ShimmeringNebulaCustomScript>(objects, "Shimmering Nebula", MobileType_Device);
    Mobile* portal = FindScripted<AlienSpacePortalCustomScript>(objects, "Alien Portal", MobileType_Ship);
    ASSERT_TRUE(nebula && portal);
    // Not where any character starts.
    for (int option = 0; option < IntroSystem::Get()->GetCharacterOptionCount(); ++option)
        EXPECT_NE(IntroSystem::Get()->GetCharacterOptionAt(option)->GetStartScene(), "Virgo") << option;

    // The first character's ship, moved to Virgo, faces the nebula.
    ASSERT_TRUE(IntroSystem::Get()->CreatePlayerAndShip(0, 0));
    Ship* ship = UniverseSystem::Get()->GetPlayerShip();
    ASSERT_NE(ship, nullptr);
    ASSERT_EQ(InputSystem::Get()->GetControlledMID(), ship->GetMID());
    SceneSystem::Get()->ProcessSceneRequests();
    const Ogre::Vector3 start = nebula->GetPosition() + Ogre::Vector3(0.0f, 0.0f, 4000.0f);
    SceneSystem::Get()->EnterScene(ship, virgo, start, Ogre::Quaternion::IDENTITY);
    SceneSystem::Get()->ProcessSceneRequests();
    ASSERT_TRUE(SceneSystem::Get()->IsCurrentScene(virgo));
    ASSERT_EQ(ship->GetOwnScene(), virgo);

    // The portal has its fleet: with the player in Virgo it sends out its
    // defenders.
    const size_t shipsBefore = virgo->GetMobiles().size();
    for (int i = 0; i < 200; ++i)
    {
        TimeSystem::Get()->AddGameTime(kDt);
        portal->Update(kDt);
        portal->UpdateInactive(kDt);
    }
    EXPECT_GT(virgo->GetMobiles().size(), shipsBefore);

    PhysicsSystem::Get()->SetMobilePositionAndOrientation(ship, start, Ogre::Quaternion::IDENTITY);
    for (int i = 0; i < 420 && ship->GetOwnScene() == virgo; ++i)
    {
        TimeSystem::Get()->AddGameTime(kDt);
        nebula->Update(kDt);
    }
    const Stellar* passage = UniverseSystem::Get()->GetStellar("WormholeAlienStellar", false);
    ASSERT_NE(passage, nullptr);
    EXPECT_EQ(ship->GetOwnScene(), passage);
    EXPECT_EQ(passage->GetWormholeStability(), 4);
    EXPECT_TRUE(passage->HasStablePoints());
    const Stellar* exit = UniverseSystem::Get()->GetStellar(ship->GetWormholeExitScene(), false);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetName(), "Phoenix 6");
    EXPECT_NE(dynamic_cast<AlienStellarSceneScript*>(exit->GetSceneScript()), nullptr);
    SceneSystem::Get()->ProcessSceneRequests();
    EXPECT_TRUE(SceneSystem::Get()->IsCurrentScene(passage));
}

TEST_F(SampleGalaxyPlaces, PhoenixSixsStoryScriptKnowsTheMotherShipAndItsArms)
{
    Stellar* phoenix = UniverseSystem::Get()->GetStellar("Phoenix 6", false);
    ASSERT_NE(phoenix, nullptr);
    auto* script = dynamic_cast<AlienStellarSceneScript*>(phoenix->GetSceneScript());
    ASSERT_NE(script, nullptr);
    const auto objects = Objects(phoenix);
    Mobile* mother = FindScripted<AlienMotherShipCustomScript>(objects, "Alien Mothership", MobileType_Ship);
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(script->GetMotherShip(), mother->GetMID());

    // Every arm in the system is in the script's list, in order, and the
    // list names nothing else.
    std::set<MID> arms;
    for (const auto& entry : objects)
        if (entry.first == "Mothership Arm")
        {
            EXPECT_NE(dynamic_cast<AlienMotherShipArmCustomScript*>(entry.second->GetCustomScript()), nullptr);
            arms.insert(entry.second->GetMID());
        }
    ASSERT_GE(arms.size(), 3u);
    std::set<MID> listed;
    for (size_t i = 0; i < arms.size(); ++i)
        listed.insert(script->GetMotherShipArm(static_cast<int>(i)));
    EXPECT_EQ(listed, arms);
    EXPECT_FALSE(script->AreMotherShipArmsDestroyed());

    // In the system, an arm shot down leaves the list; the others stay.
    Enter(phoenix);
    const MID first = script->GetMotherShipArm(0);
    Mobile* arm = phoenix->GetMobile(first);
    ASSERT_NE(arm, nullptr);
    for (int blow = 0; blow < 10 && !arm->GetHealthData()->IsDead(); ++blow)
        DamageSystem::Get()->ApplyDamage(arm, 1e6f, DamageType_Energy, 0, 0, Faction_Ostravine, false,
                                         arm->GetPosition(), Ogre::ColourValue::White, nullptr);
    ASSERT_TRUE(arm->GetHealthData()->IsDead());
    EXPECT_EQ(script->GetMotherShipArm(0), 0);
    for (size_t i = 1; i < arms.size(); ++i)
        EXPECT_NE(script->GetMotherShipArm(static_cast<int>(i)), 0) << i;
    EXPECT_FALSE(script->AreMotherShipArmsDestroyed());
}

TEST_F(SampleGalaxyPlaces, CinderHollowIsAPlanetOfPhoenixSixWithItsPortalAndAltarUnderItsStoryScript)
{
    Landscape* hollow = UniverseSystem::Get()->GetLandscape("Alien Homeworld", false);
    ASSERT_NE(hollow, nullptr);
    auto* script = dynamic_cast<AlienHomeSceneScript*>(hollow->GetSceneScript());
    ASSERT_NE(script, nullptr);
    // Ships land on it from the alien star system.
    ASSERT_NE(hollow->GetPlanet(), nullptr);
    EXPECT_EQ(hollow->GetPlanetStellar(), UniverseSystem::Get()->GetStellar("Phoenix 6", false));

    const auto objects = Objects(hollow);
    Mobile* portal = FindScripted<AlienPortalCustomScript>(objects, "Alien Portal", MobileType_Device);
    FindScripted<AltarOfSunAndVoidCustomScript>(objects, "Altar of Sun and Void", MobileType_Device);
    ASSERT_NE(portal, nullptr);
    // The portal is closed until someone comes (an engine without a window
    // cannot make the landscape's sky and terrain: test_alien_home enters it).
    EXPECT_FALSE(script->IsAlienPortalRegistered(portal->GetMID()));

    // Its rocks and walls stand still: they are drawn as one batch.
    EXPECT_TRUE(hollow->UsesStaticGeometry());

    // Five rocks turn the moon, the maze darkens the sun and the arena's
    // floor calls the battle master: one trigger each.
    std::multiset<int> functions;
    for (const TriggerDesc& trigger : hollow->GetSceneTriggerDescs())
        functions.insert(trigger.m_function);
    for (int function :
         {TriggerFunction_AlienHomeMoonDir1, TriggerFunction_AlienHomeMoonDir2, TriggerFunction_AlienHomeMoonDir3,
          TriggerFunction_AlienHomeMoonDir4, TriggerFunction_AlienHomeMoonDir5, TriggerFunction_AlienHomeMaze,
          TriggerFunction_AlienArenaFight})
        EXPECT_EQ(functions.count(function), 1u) << function;
}

TEST_F(SampleGalaxyPlaces, AShotDownTurretOfTheMotherShipHurtsOnlyItsNearestArmAndOnlyInTheCurrentScene)
{
    Stellar* phoenix = UniverseSystem::Get()->GetStellar("Phoenix 6", false);
    ASSERT_NE(phoenix, nullptr);
    auto* script = dynamic_cast<AlienStellarSceneScript*>(phoenix->GetSceneScript());
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(SpaceTurretFactory::Get());
    SpaceTurretFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/spaceturret.xml", "spaceturrets"));
    const struct
    {
        bool current;
        bool hurts;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.current ? "in the current scene" : "in another scene");
        SceneSystem* scenes = SceneSystem::Get();
        if (c.current)
            Enter(phoenix);
        else if (scenes->HasCurrentScene())
            scenes->DeactivateCurrentScene();
        std::vector<float> before;
        for (int i = 0; i < 3; ++i)
            before.push_back(phoenix->GetMobile(script->GetMotherShipArm(i))->GetHealthData()->GetHealth());
        // A turret beside the first arm.
        SpaceTurret* turret = SpaceTurretFactory::Get()->Instantiate("cone turret");
        ASSERT_NE(turret, nullptr);
        const Ogre::Vector3 beside =
            phoenix->GetMobile(script->GetMotherShipArm(0))->GetPosition() + Ogre::Vector3(5.0f, 0.0f, 0.0f);
        scenes->EnterScene(turret, phoenix, beside);
        turret->OnKilled(0, 0, Faction_Ostravine);
        for (int i = 0; i < 3; ++i)
        {
            const float now = phoenix->GetMobile(script->GetMotherShipArm(i))->GetHealthData()->GetHealth();
            if (i == 0 && c.hurts)
                EXPECT_LT(now, before[i]);
            else
                EXPECT_FLOAT_EQ(now, before[i]) << "arm " << i;
        }
    }
}

// The places of the story's end: the aliens' home world circles Phoenix 6,
// Jalakar (where the last armies meet) Meridian, and the swamp planet
// Alaydro Umbra; each is a landscape with its own terrain.
TEST_F(SampleGalaxyPlaces, TheEndingsPlacesArePlanetsWithLandscapesOfTheirStarSystems)
{
    const struct
    {
        const char* place;
        const char* stellar;
        const char* terrain;
    } cases[] = {{"Alien Homeworld", "Phoenix 6", "alien_home_terrain.cfg"},
                 {"Jalakar", "Meridian", "jalakar_terrain.cfg"},
                 {"Alaydro", "Umbra", "alaydro_terrain.cfg"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.place);
        Landscape* landscape = UniverseSystem::Get()->GetLandscape(c.place, false);
        ASSERT_NE(landscape, nullptr);
        ASSERT_NE(landscape->GetPlanet(), nullptr);
        EXPECT_EQ(landscape->GetPlanetStellar(), UniverseSystem::Get()->GetStellar(c.stellar, false));
        EXPECT_EQ(landscape->GetTerrainConfig(), c.terrain);
        // No faction mines them.
        EXPECT_FLOAT_EQ(landscape->GetPlanet()->GetResourceExtractionRate(), 0.0f);
    }
    // The ending's persons have their templates.
    for (const char* person : {"alienlegion", "swamplizard", "battlemaster"})
        EXPECT_NE(PersonFactory::Get()->FindTemplate(person), nullptr) << person;
}

// Once the player has chosen a path, its sign appears 1500 s later far
// below Virgo 314: the shimmering nebula for the sun, the three red stars
// for the void.
TEST_F(SampleGalaxyPlaces, TheChosenPathsSignAppearsFarBelowVirgo314FifteenHundredSecondsLater)
{
    Stellar* virgo314 = UniverseSystem::Get()->GetStellar("Virgo 314", false);
    ASSERT_NE(virgo314, nullptr);
    EXPECT_EQ(virgo314->GetGalaxy(), "Virgo");
    const struct
    {
        const char* flag;
        const char* sign;
    } cases[] = {{"RuneOfTheSun", "ShimmeringNebula"}, {"RuneOfTheVoid", "ThreeRedStars"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flag);
        Person* player = PersonFactory::Get()->Instantiate("marine");
        ASSERT_NE(player, nullptr);
        SceneSystem::Get()->EnterScene(player, UniverseSystem::Get()->GetStellar("Velmora", false),
                                       Ogre::Vector3(0, 0, 100));
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, c.flag));
        StorySystem::Get()->ResetState();
        EventSystem::Get()->ResetState();

        StorySystem::Get()->QueuePathToAlienStellar();
        TimeSystem::Get()->AddGameTime(1499.0f);
        EventSystem::Get()->CheckEvents();
        EXPECT_EQ(StorySystem::Get()->GetPathOfTheSunOrVoid(), 0) << "not yet";
        TimeSystem::Get()->AddGameTime(4.0f);
        EventSystem::Get()->CheckEvents();
        const Mobile* sign = UniverseSystem::Get()->GetMobile(StorySystem::Get()->GetPathOfTheSunOrVoid());
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->GetName(), c.sign);
        EXPECT_EQ(sign->GetScene(), virgo314);
        EXPECT_TRUE(sign->GetPosition().positionEquals(Ogre::Vector3(0.0f, -5000000.0f, 0.0f), 1.0f))
            << sign->GetPosition();
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }
}

namespace
{
// The grey self-illumination of the material's first pass (-1 without it).
float ShieldGlow(const char* material)
{
    Ogre::MaterialPtr found = Ogre::MaterialManager::getSingleton().getByName(material);
    if (!found || found->getNumTechniques() == 0 || found->getTechnique(0)->getNumPasses() == 0)
        return -1.0f;
    return found->getTechnique(0)->getPass(0)->getSelfIllumination().r;
}
}

// The mother ship's shield is lit and its wormhole dark while any arm
// stands; the last arm shot down brings the wormhole's camera sequence (in
// which the shield fades: AlienStationLooksWindow), and a save made once
// the wormhole shows loads with it lit and the shield dark.
TEST_F(SampleGalaxyPlaces, TheMotherShipsShieldStandsUntilItsLastArmFallsAndASaveKeepsItsWormholeShowing)
{
    // The game's two materials without their pictures, which an engine
    // without a window cannot load.
    std::string looksText = ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/alien_station.material");
    for (size_t unit = looksText.find("texture_unit"); unit != std::string::npos; unit = looksText.find("texture_unit"))
        looksText.erase(unit, looksText.find('}', unit) + 1 - unit);
    TempDir looks;
    looks.Write("alien_station.material", looksText);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(looks.Path(), "FileSystem", "AlienStationLooks");
    groups.initialiseResourceGroup("AlienStationLooks");
    ASSERT_GE(ShieldGlow("AlienStationShield"), 0.0f);
    ASSERT_GE(ShieldGlow("AlienStationWormhole"), 0.0f);

    Stellar* phoenix = UniverseSystem::Get()->GetStellar("Phoenix 6", false);
    ASSERT_NE(phoenix, nullptr);
    auto* script = dynamic_cast<AlienStellarSceneScript*>(phoenix->GetSceneScript());
    ASSERT_NE(script, nullptr);
    // As a load restores it.
    script->LoadState(script->SaveState("scene_script"));
    EXPECT_FLOAT_EQ(ShieldGlow("AlienStationShield"), 1.0f);
    EXPECT_FLOAT_EQ(ShieldGlow("AlienStationWormhole"), 0.0f);

    Enter(phoenix);
    StoryCamSystem* cams = StoryCamSystem::Get();
    std::vector<Mobile*> arms;
    for (const auto& entry : Objects(phoenix))
        if (entry.first == "Mothership Arm")
            arms.push_back(entry.second);
    ASSERT_GE(arms.size(), 3u);
    for (Mobile* arm : arms)
    {
        SCOPED_TRACE(arm->GetDebugName());
        EXPECT_FALSE(cams->HasQueuedSequence()) << "an arm still stands";
        for (int blow = 0; blow < 10 && !arm->GetHealthData()->IsDead(); ++blow)
            DamageSystem::Get()->ApplyDamage(arm, 1e6f, DamageType_Energy, 0, 0, Faction_Ostravine, false,
                                             arm->GetPosition(), Ogre::ColourValue::White, nullptr);
        ASSERT_TRUE(arm->GetHealthData()->IsDead());
        EXPECT_FLOAT_EQ(ShieldGlow("AlienStationShield"), 1.0f);
    }
    EXPECT_TRUE(script->AreMotherShipArmsDestroyed());
    ASSERT_EQ(cams->GetQueuedSequence(), StoryCamSequence_AlienMotherShipWormhole);

    script->SetWormholeExposed();

    // A game whose wormhole is hidden loads with the shield up; one whose
    // wormhole shows, with the wormhole lit and the shield dark.
    const XmlElement saved = script->SaveState("scene_script");
    script->Reset();
    script->LoadState(XmlElement::Create("scene_script"));
    EXPECT_FLOAT_EQ(ShieldGlow("AlienStationShield"), 1.0f) << "a game without the exposed wormhole";
    script->LoadState(saved);
    EXPECT_FLOAT_EQ(ShieldGlow("AlienStationShield"), 0.0f);
    EXPECT_FLOAT_EQ(ShieldGlow("AlienStationWormhole"), 1.0f);
    cams->ResetState();
    groups.destroyResourceGroup("AlienStationLooks");
}

// Pyroclast's lava fields hold two ember crawlers, the fire creatures that
// lay lines and rings of fire and spit their ray; they roam well away from
// the altar and the way in, hostile to every side.
TEST_F(SampleGalaxyPlaces, PyroclastsLavaFieldsHoldTwoFireLayingEmberCrawlersAwayFromTheAltar)
{
    const Landscape* pyroclast = UniverseSystem::Get()->GetLandscape("Pyroclast", false);
    ASSERT_NE(pyroclast, nullptr);
    const auto objects = Objects(pyroclast);
    ASSERT_EQ(objects.count("Ember Crawler"), 2u);
    ASSERT_EQ(objects.count("Altar of Sun and Void"), 1u);
    const Ogre::Vector3 altar = objects.find("Altar of Sun and Void")->second->GetPosition();
    const auto crawlers = objects.equal_range("Ember Crawler");
    for (auto it = crawlers.first; it != crawlers.second; ++it)
    {
        const Person* crawler = it->second->AsPerson();
        ASSERT_NE(crawler, nullptr);
        EXPECT_EQ(crawler->GetFaction(), Faction_Wild);
        EXPECT_GT(crawler->GetPosition().distance(altar), 200.0f);
        EXPECT_GT(crawler->GetPosition().distance(pyroclast->GetEntrancePosition()), 200.0f);
    }
}

// The places' own looks and sounds: the alien home's dust and its dim red
// player light, the station's light and deck-plate clanks, the shot sparks
// of Velmora Prime, each naming what the staged media holds.
TEST_F(SampleGalaxyPlaces, TheAlienHomeTheStationAndVelmoraPrimeCarryTheirOwnLightsDustSparksAndSteps)
{
    const Landscape* home = UniverseSystem::Get()->GetLandscape("Alien Homeworld", false);
    const Station* station = UniverseSystem::Get()->GetStation("Velmora Station", false);
    const Landscape* velmora = UniverseSystem::Get()->GetLandscape("Velmora Prime", false);
    ASSERT_TRUE(home && station && velmora);
    Ogre::ParticleSystemManager& particles = Ogre::ParticleSystemManager::getSingleton();
    EXPECT_GT(home->GetCameraSettings().player_light_range, 0.0f);
    EXPECT_GT(station->GetCameraSettings().player_light_range, 0.0f);
    ASSERT_FALSE(home->GetDustParticles().empty());
    ASSERT_FALSE(velmora->GetBulletImpactParticles().empty());
    EXPECT_NE(particles.getTemplate(home->GetDustParticles()), nullptr) << home->GetDustParticles();
    EXPECT_NE(particles.getTemplate(velmora->GetBulletImpactParticles()), nullptr);
    ASSERT_EQ(station->GetAdditiveFootstepSounds().size(), 2u);
    for (const std::string& clank : station->GetAdditiveFootstepSounds())
        EXPECT_EQ(access(("../../media/sound/" + clank).c_str(), R_OK), 0) << clank;
    // On board a picked troop is lit blue, not the default grey, and the
    // crew are shown brighter under the dim deck lights.
    EXPECT_GT(station->GetCameraSettings().selection_light_colour.b, 0.6f);
    EXPECT_GT(station->GetPersonBrightnessMult(), 1.0f);
    // Beyond its windows lie the stars of its own system.
    const Stellar* stellar = UniverseSystem::Get()->GetStellar("Velmora", false);
    ASSERT_NE(stellar, nullptr);
    EXPECT_EQ(station->GetSkybox(), stellar->GetSkybox());
}

// Story place benchmark (no rendering): each story script of the game runs
// in a landscape of its own with 100 persons in it (the alien star system's
// script among them as fighters and turrets would stand: 50 of them in its
// faction's ranks), its sun and its saved state as the sample save gives
// it. Measures the script's frame over 600 frames of 1/60 s. The alien star
// system's script also runs where it belongs: a star system of the game's
// templates in which it has built the mother ship, with 20 guns on the
// ship, 30 alien fighters and the player's ship near (100 objects in all),
// through a whole attack cycle (the charge, the volleys, the launch and the
// rest). Fails when the median frame of any script takes 0.2 ms or more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <OgreLight.h>
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgreSceneManager.h>

#include "BenchTiming.h"
#include "core/TimeSystem.h"
#include "items/ItemFactory.h"
#include "objects/DeviceFactory.h"
#include "objects/MountedGunArray.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/SpaceTurret.h"
#include "objects/SpaceTurretFactory.h"
#include "objects/UsageDirectory.h"
#include "story/AlienStellarSceneScript.h"
#include "story/IntroSystem.h"
#include "story/SceneScript.h"
#include "strategy/Faction.h"
#include "support/PersonTestWorld.h"
#include "support/ShipWorld.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr int kStoryBenchObjects = 100;
constexpr int kStoryBenchFrames = 600;
constexpr float kStoryBenchDt = 1.0f / 60.0f;
constexpr double kStoryBenchLimitMs = 0.2;

struct StoryBenchPlace
{
    const char* script;
    const char* data;
    const char* state;
    int alienObjects;
};

XmlElement StoryBenchParse(const std::string& text)
{
    xmlp::ParseError error;
    XmlElement root = xmlp::ParseDocument(text, error);
    if (!root)
        std::fprintf(stderr, "%s in %s\n", error.text.c_str(), text.c_str());
    return root;
}

// The state an object's MID fills in: %1 the first person, %2 the second.
std::string Fill(std::string text, MID first, MID second)
{
    const std::initializer_list<std::pair<std::string, MID>> keys = {{"%1", first}, {"%2", second}};
    for (const auto& [key, mid] : keys)
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), std::to_string(mid));
    return text;
}

double RunPlace(const StoryBenchPlace& place)
{
    PersonTestWorld world(Scene::KindLandscape);
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    Ogre::Light* sun = world.GetSceneManager()->createLight("bench sun");
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    const auto tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    std::vector<Person*> persons;
    for (int i = 0; i < kStoryBenchObjects; ++i)
    {
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(float(i % 10) * 6.0f, 0.0f, float(i / 10) * 6.0f));
        person->SetFaction(i < place.alienObjects ? Faction_Alien : Faction_Ostravine);
        persons.push_back(person);
    }
    Person* player = persons.back();
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    world.GetScene().Scene::LoadXML(StoryBenchParse(std::string("<landscape><name>test scene</name><scene_script>") +
                                                    place.script + "</scene_script><scene_script_data>" +
                                                    Fill(place.data, persons[0]->GetMID(), persons[1]->GetMID()) +
                                                    "</scene_script_data></landscape>"));
    SceneScript* script = world.GetScene().GetSceneScript();
    if (!script)
    {
        std::fprintf(stderr, "no %s script\n", place.script);
        return 1e9;
    }
    script->LoadState(StoryBenchParse("<scene_script>" + Fill(place.state, persons[0]->GetMID(), persons[1]->GetMID()) +
                                      "</scene_script>"));
    script->OnSceneActivated();
    TimeSystem* time = TimeSystem::Get();
    std::vector<double> frames;
    for (int frame = 0; frame < kStoryBenchFrames; ++frame)
    {
        time->AddGameTime(kStoryBenchDt);
        const bench::Clock::time_point start = bench::Clock::now();
        script->Update(kStoryBenchDt);
        frames.push_back(bench::Seconds(start) * 1e3);
    }
    script->OnSceneDeactivated();
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    world.GetSceneManager()->destroyLight(sun);
    return bench::Median(frames);
}
}

// The alien star system with its mother ship, 20 guns, 30 fighters and the
// player's ship: the median frame over an attack cycle of 3 minutes, and
// the slowest (a volley's or a launch's) in worst.
double RunAlienStellar(double& worst)
{
    scenetest::SceneWorld world(true, true);
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    world.LoadUniverse("<universe><stellar><name>Hive</name><galaxy>Virgo</galaxy>"
                       "<scene_script>AlienStellar</scene_script></stellar></universe>");
    shiptest::LoadGameShips();
    ItemFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("item.xml"), "items"));
    PersonFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("person.xml"), "people"));
    DeviceFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("device.xml"), "devices"));
    SpaceTurretFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("spaceturret.xml"), "spaceturrets"));
    UsageDirectory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("usage.xml"), "usage"));
    world.SetGameTime(100.0f);
    Stellar* hive = UniverseSystem::Get()->GetStellar("Hive", false);
    SceneSystem* scenes = SceneSystem::Get();
    scenes->ActivateScene(hive);
    auto* script = dynamic_cast<AlienStellarSceneScript*>(hive->GetSceneScript());
    Mobile* mother = script ? UniverseSystem::Get()->GetMobile(script->GetMotherShip()) : nullptr;
    if (!mother || !mother->IsMobileType(MobileType_Ship))
    {
        std::fprintf(stderr, "no mother ship\n");
        return 1e9;
    }
    if (MountedGunArray* guns = mother->AsShip()->GetMountedGunArray())
        guns->Update(kStoryBenchDt);
    int turrets = 0;
    for (const auto& entry : hive->GetMobiles())
        turrets += entry.second->IsMobileType(MobileType_SpaceTurret) ? 1 : 0;
    for (; turrets < 20; ++turrets)
    {
        SpaceTurret* turret = SpaceTurretFactory::Get()->Instantiate(AlienStellarSceneScript::kScannedTurretTemplate);
        turret->SetMountedToShip(mother->GetMID());
        scenes->EnterScene(turret, hive, mother->GetPosition() + Ogre::Vector3(0.0f, 100.0f * turrets, 0.0f));
    }
    for (int i = 0; i < 30; ++i)
        scenes->EnterScene(ShipFactory::Get()->Instantiate(AlienStellarSceneScript::kFighterTemplate), hive,
                           mother->GetPosition() + Ogre::Vector3(200.0f * i, 3000.0f, 0.0f));
    Ship* player = ShipFactory::Get()->Instantiate("scout");
    scenes->EnterScene(player, hive, mother->GetPosition() + Ogre::Vector3(0.0f, 0.0f, 8000.0f));
    Person* pilot = PersonFactory::Get()->Instantiate("marine");
    scenes->EnterMobile(player, pilot);
    IntroSystem::Get()->SetPlayerMIDs(pilot->GetMID(), player->GetMID());
    // Others about the system, up to 100 objects.
    for (int i = static_cast<int>(hive->GetMobiles().size()); i < kStoryBenchObjects; ++i)
        scenes->EnterScene(ShipFactory::Get()->Instantiate("scout"), hive,
                           mother->GetPosition() + Ogre::Vector3(-300.0f * i, 0.0f, 6000.0f));
    TimeSystem* time = TimeSystem::Get();
    std::vector<double> frames;
    for (int frame = 0; frame < 180 * 60; ++frame)
    {
        time->AddGameTime(kStoryBenchDt);
        const bench::Clock::time_point start = bench::Clock::now();
        script->Update(kStoryBenchDt);
        frames.push_back(bench::Seconds(start) * 1e3);
    }
    const bool cycled = script->GetAttackStage() != AlienStellarSceneScript::Stage_InitialDelay;
    scenes->DeactivateCurrentScene();
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    if (!cycled)
    {
        std::fprintf(stderr, "the mother ship never woke\n");
        return 1e9;
    }
    worst = *std::max_element(frames.begin(), frames.end());
    return bench::Median(frames);
}

int main()
{
    const StoryBenchPlace places[] = {
        {"Alaydro",
         "<mid_master_statue>%1</mid_master_statue><mid_riddle_statue>%2</mid_riddle_statue>"
         "<pos_riddle_statue>0 0 0</pos_riddle_statue>",
         "", 0},
        {"AlienHome",
         "<moon_rotation>-170</moon_rotation><moon_rotation>-80</moon_rotation>"
         "<moon_rotation>10</moon_rotation><moon_rotation>100</moon_rotation>"
         "<moon_rotation>190</moon_rotation>",
         "", 20},
        {"AlienStellar", "", "", 50},
        {"Gema", "", "", 0},
        {"Vevudav", "", "", 0},
        {"Pyxis", "", "", 0},
        {"Pyroclast", "", "<mid_altar>%1</mid_altar>", 0},
        {"Ruva", "", "", 0},
    };
    bool within = true;
    for (const StoryBenchPlace& place : places)
    {
        const double median = RunPlace(place);
        std::printf("%-13s median frame %.4f ms (limit %.1f ms)\n", place.script, median, kStoryBenchLimitMs);
        within = within && median < kStoryBenchLimitMs;
    }
    double worst = 0.0;
    const double stellar = RunAlienStellar(worst);
    std::printf("%-13s median frame %.4f ms (limit %.1f ms) in its star system, through an attack cycle; slowest "
                "%.3f ms\n",
                "AlienStellar", stellar, kStoryBenchLimitMs, worst);
    within = within && stellar < kStoryBenchLimitMs;
    return within ? 0 : 1;
}

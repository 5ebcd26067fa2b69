// Story place benchmark (no rendering): each story script of the game runs
// in a landscape of its own with 100 persons in it (the alien star system's
// script among them as fighters and turrets would stand: 50 of them in its
// faction's ranks), its sun and its saved state as the sample save gives
// it. Measures the script's frame over 600 frames of 1/60 s. Fails when the
// median frame of any script takes 0.2 ms or more.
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
#include "objects/Person.h"
#include "story/IntroSystem.h"
#include "story/SceneScript.h"
#include "strategy/Faction.h"
#include "support/PersonTestWorld.h"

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
    return within ? 0 : 1;
}

// Activity benchmark (no rendering): 300 wild creatures wandering a flat
// surface with their Bullet controllers, and 400 persons of another place
// whose activities tick off-scene. Measures every ActivitySystem::UpdateMobile
// call of a frame together (the actions and the physics of the frame run
// outside the measure) over 600 frames. Target: median and 95th percentile
// under 1.5 ms a frame.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BenchTiming.h"
#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/ActivitySystem.h"
#include "ai/PathSystem.h"
#include "ai/TaskDirectory.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "physics/PhysicsSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/PersonWorld.h"
#include "support/SceneSupport.h"
#include "world/Landscape.h"

int main()
{
    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    // A flat ground of 512 x 512 units.
    LandscapeTestTerrain terrain{
        world.GetSceneManager(), *world.GetScene().AsLandscape(), 129, 512.0f, 100.0f, [](int, int) {
            return landscapetest::kFlatSample;
        }};
    Landscape* landscape = world.GetScene().AsLandscape();
    landscape->SetActive(true);
    landscape->BuildPathMap();
    PathSystem::Get()->OnLandscapeActivated(landscape);
    world.AddGround(landscapetest::kFlatHeight, 600.0f);

    // The game's action maps: the creatures walk, turn and roar as in the game.
    ActionDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/action.xml", "action_maps"));
    PersonFactory::Get()->LoadXML(ParseElement(PersonWorld::WithRequiredMovement(
        "<people><person><template>beast</template><faction>Wild</faction><mesh>Creature.mesh</mesh>"
        "<action_data><action_map>creature</action_map></action_data>"
        "<activity_data><activity>Wander</activity><is_broadcast_roar>true</is_broadcast_roar>"
        "</activity_data><person_movement_data><capsule_radius>0.5</capsule_radius>"
        "<capsule_height>1</capsule_height><walk_speed>4</walk_speed><run_speed>8</run_speed>"
        "</person_movement_data></person></people>")));
    ActivityDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/activity.xml", "activities"));
    TaskDirectory::Get()->RegisterTasks();
    const Person* tmpl = PersonFactory::Get()->FindTemplate("beast");
    if (!tmpl)
    {
        std::printf("no template\n");
        return 1;
    }

    MathUtil::SeedRandom(50);
    std::vector<Person*> wanderers;
    for (int i = 0; i < 300; ++i)
    {
        const Ogre::Vector3 at(16.0f + float(i % 20) * 24.0f, landscapetest::kFlatHeight + 1.5f,
                               16.0f + float(i / 20) * 30.0f);
        Person* beast = world.AddPerson(*tmpl, at);
        beast->SetSpawnPosition(at);
        wanderers.push_back(beast);
    }
    // Persons of a place the player is not in: their activities tick there.
    Scene elsewhere;
    elsewhere.SetName("elsewhere");
    std::vector<std::unique_ptr<Person>> away;
    for (int i = 0; i < 400; ++i)
    {
        auto person = std::make_unique<Person>(*tmpl);
        person->SetTemplate(false);
        PutInScene(elsewhere, person.get());
        person->GetActivityData()->StartActivity(i % 2 ? ActivityData::Activity_FollowLeader
                                                       : ActivityData::Activity_Wander);
        away.push_back(std::move(person));
    }

    const Ogre::Vector3 start = wanderers[0]->GetPosition();
    constexpr float dt = 1.0f / 60.0f;
    std::vector<double> frames;
    for (int frame = 0; frame < 600; ++frame)
    {
        TimeSystem::Get()->AddGameTime(dt);
        const auto begin = bench::Clock::now();
        for (Person* beast : wanderers)
            ActivitySystem::Get()->UpdateMobile(beast, dt);
        for (const auto& person : away)
            ActivitySystem::Get()->UpdateMobile(person.get(), dt);
        frames.push_back(bench::Seconds(begin));
        for (Person* beast : wanderers)
            ActionSystem::Get()->Update(beast, dt);
        PhysicsSystem::Get()->Tick(dt);
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double median = bench::Median(frames) * 1000.0;
    const double p95 = sorted[sorted.size() * 95 / 100] * 1000.0;
    const float moved = start.distance(wanderers[0]->GetPosition());
    std::printf("activities of 300 wanderers and 400 persons elsewhere: median %.3f ms, 95th percentile %.3f ms a "
                "frame (target 1.5 ms); the first wanderer moved %.1f\n",
                median, p95, moved);
    for (const auto& person : away)
        TakeFromScene(elsewhere, person.get());
    PathSystem::Get()->OnLandscapeDeactivated();
    return moved > 0.5f && p95 < 1.5 ? 0 : 1;
}

// An object's custom script: made from the object's "custom_script" name for
// each registered instance, told of the owner's life, and asked by the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "app/GameSystem.h"
#include "objects/Asteroid.h"
#include "objects/CustomScript.h"
#include "objects/CustomScriptDirectory.h"
#include "objects/DropShipCustomScript.h"
#include "objects/Ship.h"
#include "objects/Vehicle.h"
#include "support/SceneSupport.h"
#include "support/TemplatedShip.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"

namespace
{
// What a script was told, kept apart from the script, which goes with its
// owner.
using Calls = std::vector<std::string>;

class RecordingScript : public CustomScript
{
public:
    RecordingScript(Mobile* owner, std::shared_ptr<Calls> calls) : CustomScript(owner), m_calls(std::move(calls)) {}
    void Update(float) override { m_calls->push_back("Update"); }
    void UpdateInactive(float) override { m_calls->push_back("UpdateInactive"); }
    void OnDestroy() override { m_calls->push_back("OnDestroy"); }
    // What the owner's death had done by the time the script heard of it.
    void OnKilled(int, int killer, int) override
    {
        const std::string line = GetOwner()->GetName() + " was killed by MID:" + std::to_string(killer);
        m_calls->push_back(std::string("OnKilled") +
                           (m_log && m_log().find(line) != std::string::npos ? " logged" : "") +
                           (GetOwner()->IsDestroyed() ? " exploded" : ""));
    }
    std::function<std::string()> m_log;

private:
    std::shared_ptr<Calls> m_calls;
};

// A star system "Velmora" in a game without a window.
class CustomScriptTest : public ::testing::Test
{
protected:
    CustomScriptTest()
    {
        world.LoadUniverse("<universe><stellar><name>Velmora</name><galaxy>Inner Reach</galaxy>"
                           "</stellar></universe>");
        world.LoadTexts("<ID>GALAXY_NAME</ID><english>$NAME$ galaxy</english>"
                        "<ID>SOLAR_SYSTEM_NAME</ID><english>$NAME$ system</english>"
                        "<ID>Inner Reach</ID><english>Inner Reach</english><ID>Velmora</ID><english>Velmora</english>");
        m_startAsserts = Asserts();
    }
    // The assertions since the world was set up.
    int Asserts() const { return world.Asserts() - m_startAsserts; }
    Stellar* Velmora() const { return UniverseSystem::Get()->GetStellar("Velmora", false); }
    // A plain object with a mesh.
    Vehicle* Rock(const std::string& body)
    {
        auto* rock = new Vehicle();
        rock->LoadXML(scenetest::Parse("<vehicle><mesh>Beacon.mesh</mesh>" + body + "</vehicle>"));
        return rock;
    }
    int Count(const Calls& calls, const std::string& name) const
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    scenetest::SceneWorld world{true, true};
    int m_startAsserts = 0;
};
}

TEST_F(CustomScriptTest, NoneOrAnUnknownNameLeavesTheObjectWithoutScriptButWorking)
{
    SceneSystem::Get()->ActivateScene(Velmora());
    int mid = 1100;
    for (const char* name : {"None", "Lighthouse"})
    {
        const int assertsBefore = Asserts();
        Vehicle* rock = Rock("<MID>" + std::to_string(mid++) + "</MID><name>Rock</name><custom_script>" + name +
                             "</custom_script>");
        EXPECT_EQ(rock->GetCustomScript(), nullptr) << name;
        EXPECT_GE(Asserts(), assertsBefore + 1) << name;

        // It still enters its scene, runs and saves its script name as read.
        const int assertsLoaded = Asserts();
        SceneSystem::Get()->EnterScene(rock, Velmora(), Ogre::Vector3(5, 0, 0));
        EXPECT_TRUE(rock->IsEntityInScene());
        rock->Update(0.1f);
        EXPECT_TRUE(rock->GetPosition().positionEquals(Ogre::Vector3(5, 0, 0)));
        EXPECT_EQ(Asserts(), assertsLoaded) << name;
        const XmlElement saved = rock->SaveXML("vehicle");
        std::string savedName;
        if (XmlElement key = saved.GetChild("custom_script"))
            key.GetText(savedName);
        EXPECT_EQ(savedName, name);
    }

    // The directory refuses values outside the kinds; names are found
    // without regard to case.
    Asteroid owner;
    for (int kind : {0, -1, 21})
    {
        const int assertsBefore = Asserts();
        EXPECT_EQ(CustomScriptDirectory::CreateCustomScript(&owner, kind), nullptr) << kind;
        EXPECT_EQ(Asserts(), assertsBefore + 1) << kind;
    }
    std::unique_ptr<CustomScript> lander(CustomScriptDirectory::CreateCustomScriptByName(&owner, "dropSHIP"));
    EXPECT_NE(dynamic_cast<DropShipCustomScript*>(lander.get()), nullptr);
    EXPECT_EQ(lander->GetOwner(), &owner);
}

TEST_F(CustomScriptTest, EveryKindIsMadeForItsOwner)
{
    Asteroid owner;
    for (int kind = 1; kind <= 20; ++kind)
    {
        std::unique_ptr<CustomScript> script(CustomScriptDirectory::CreateCustomScriptByName(
            &owner, EnumMap::GetEnumName(EnumMap::CustomScriptKind, kind)));
        ASSERT_NE(script, nullptr) << kind;
        EXPECT_EQ(script->GetOwner(), &owner);
    }
    EXPECT_EQ(Asserts(), 0);
}

TEST_F(CustomScriptTest, TemplatesHaveNoScriptAndEachInstanceOwnsItsOwn)
{
    auto* tmpl = new Ship();
    tmpl->LoadXML(scenetest::Parse("<ship><name>Lander</name><custom_script>DropShip</custom_script></ship>"));
    tmpl->SetTemplate(true);
    std::unique_ptr<Ship> owned(tmpl);
    ASSERT_EQ(tmpl->GetMID(), -1);
    EXPECT_EQ(tmpl->GetCustomScript(), nullptr);

    TemplatedShip first(tmpl);
    TemplatedShip second(tmpl);
    ASSERT_NE(first.GetCustomScript(), nullptr);
    ASSERT_NE(second.GetCustomScript(), nullptr);
    EXPECT_NE(first.GetCustomScript(), second.GetCustomScript());
    EXPECT_EQ(first.GetCustomScript()->GetOwner(), &first);
    EXPECT_EQ(second.GetCustomScript()->GetOwner(), &second);
    EXPECT_NE(dynamic_cast<DropShipCustomScript*>(first.GetCustomScript()), nullptr);

    // An instance read from a save makes its own from the saved name.
    Vehicle* loaded = Rock("<MID>1300</MID><custom_script>Beacon</custom_script>");
    ASSERT_NE(loaded->GetCustomScript(), nullptr);
    EXPECT_EQ(loaded->GetCustomScript()->GetOwner(), loaded);
    delete loaded;
    EXPECT_EQ(Asserts(), 0);
}

TEST_F(CustomScriptTest, OnDestroyRunsOnlyWhenTheOwnerLeavesDuringPlay)
{
    // During play: deleting the owner tells the script first, also when
    // its scene's delete queue takes it.
    auto calls = std::make_shared<Calls>();
    Vehicle* rock = Rock("<MID>1100</MID>");
    rock->SetCustomScript(new RecordingScript(rock, calls));
    delete rock;
    EXPECT_EQ(*calls, Calls{"OnDestroy"});
    rock = Rock("<MID>1101</MID>");
    rock->SetCustomScript(new RecordingScript(rock, calls));
    SceneSystem::Get()->EnterScene(rock, Velmora(), Ogre::Vector3::ZERO);
    rock->QueueDelete(0.0f);
    SceneSystem::Get()->FlushDeleteQueues();
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1101), nullptr);
    EXPECT_EQ(Count(*calls, "OnDestroy"), 2);

    // Loading a save game deletes every object in the universe quietly.
    world.Write("home/Documents/Ostravine Talmirek/Saved Games/empty.xml",
                "<savegame><file_version>102</file_version><stellar><name>Velmora</name></stellar></savegame>");
    calls->clear();
    rock = Rock("<MID>1200</MID>");
    rock->SetCustomScript(new RecordingScript(rock, calls));
    SceneSystem::Get()->EnterScene(rock, Velmora(), Ogre::Vector3::ZERO);
    LoadSaveSystem::Get()->LoadGame("empty", false);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1200), nullptr) << "the load replaced the world";
    EXPECT_TRUE(calls->empty());

    // Quitting: the same.
    rock = Rock("<MID>1400</MID>");
    rock->SetCustomScript(new RecordingScript(rock, calls));
    GameSystem::Get()->RequestShutdown();
    delete rock;
    EXPECT_EQ(Count(*calls, "OnDestroy"), 0);
}

// A death is logged before the script hears of it, and the owner explodes
// only after its script has run.
TEST_F(CustomScriptTest, TheScriptHearsOfTheDeathAfterTheLogLineAndBeforeTheExplosion)
{
    auto calls = std::make_shared<Calls>();
    Vehicle* rock = Rock("<MID>1500</MID><name>Beacon</name>");
    auto* script = new RecordingScript(rock, calls);
    script->m_log = [this] { return world.LogText(); };
    rock->SetCustomScript(script);
    SceneSystem::Get()->EnterScene(rock, Velmora(), Ogre::Vector3::ZERO);
    rock->OnKilled(0, 77, 0);
    EXPECT_EQ(Count(*calls, "OnKilled logged"), 1) << (calls->empty() ? "" : calls->back());
    EXPECT_TRUE(rock->IsDestroyed());
}

TEST_F(CustomScriptTest, AnAttachedObjectsScriptIsNeverUpdated)
{
    Stellar& stellar = *Velmora();
    auto carrierCalls = std::make_shared<Calls>();
    auto riderCalls = std::make_shared<Calls>();
    Vehicle* carrier = Rock("<MID>1100</MID><name>Carrier</name>");
    Vehicle* rider = Rock("<MID>1101</MID><name>Rider</name>");
    carrier->SetCustomScript(new RecordingScript(carrier, carrierCalls));
    rider->SetCustomScript(new RecordingScript(rider, riderCalls));
    SceneSystem::Get()->EnterScene(carrier, &stellar, Ogre::Vector3::ZERO);
    SceneSystem::Get()->EnterScene(rider, &stellar, Ogre::Vector3::ZERO);
    SceneSystem::Get()->EnterMobile(carrier, rider);
    ASSERT_EQ(rider->GetParent(), carrier);

    // Outside the current scene the carrier's script gets the inactive
    // update, the rider's nothing.
    carrier->UpdateInactive(0.1f);
    // In the current scene the carrier's script is updated, the rider's not.
    SceneSystem::Get()->ActivateScene(&stellar);
    carrier->Update(0.1f);
    EXPECT_EQ(*carrierCalls, (Calls{"UpdateInactive", "Update"}));
    EXPECT_TRUE(riderCalls->empty());

    // Once out of the carrier, the rider's script is updated again.
    SceneSystem::Get()->EnterScene(rider, &stellar, Ogre::Vector3(0, 0, 20));
    ASSERT_EQ(rider->GetParent(), nullptr);
    rider->Update(0.1f);
    EXPECT_EQ(*riderCalls, Calls{"Update"});
    EXPECT_EQ(Asserts(), 0);
}

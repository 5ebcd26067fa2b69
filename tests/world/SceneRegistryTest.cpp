// A scene's objects: registration deferred while the scene walks them, the
// delete queue, trigger ids, spawn points across saves, the saved state,
// the decor list and the scene script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/MonolithMirrorCustomScript.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/Trigger.h"
#include "world/TriggerDesc.h"
#include "strategy/CommandSystem.h"
#include "input/InputSystem.h"
#include "objects/UsageType.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageData.h"
#include "story/AlaydroSceneScript.h"
#include "story/AlienHomeSceneScript.h"
#include "story/AlienStellarSceneScript.h"
#include "story/GemaSceneScript.h"
#include "story/MirrorPuzzle.h"
#include "story/PyroclastSceneScript.h"
#include "story/PyxisSceneScript.h"
#include "story/RuvaSceneScript.h"
#include "story/SceneScript.h"
#include "story/VevudavSceneScript.h"
#include "support/SceneSupport.h"
#include "world/Decor.h"
#include "world/LightColourAnimation.h"
#include "world/LightDesc.h"
#include "world/SpawnPoint.h"
#include "ai/ActivityData.h"
#include "world/SceneShipIndex.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"

using scenetest::MakeObject;
using scenetest::Parse;
using scenetest::SceneWorld;

namespace
{
// Velmora is the furnished scene: a decor file and two triggers, the second without position or
// data. Ashkar has just a name, so tests use it as a destination or load their own XML into it.
// The number of triggers matters: the trigger id test expects 1 and 2 for these two, with the
// spawned marine's talk trigger following as 3.
const char* const kSceneRegistryUniverse =
    "<universe>"
    "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy>"
    "<decor_file>stellar/velmora_decor.xml</decor_file>"
    "<scene_trigger><position>0 0 0</position><size>4 4 4</size>"
    "<function>DisplayMessage</function><data>HELLO</data></scene_trigger>"
    "<scene_trigger><size>2 2 2</size><function>TutorialArea</function></scene_trigger>"
    "</stellar>"
    "<stellar><name>Ashkar</name></stellar>"
    "<stellar><name>Void</name><never_tick>true</never_tick></stellar>"
    "</universe>";

// One prop, one light and one spawn point, and several tests count on exactly that. The light
// names no range, which lets the decor test see the default of 40. The spawn point stands at
// height 0, so a spawned person's greater height must come from the spawning itself.
const char* const kDecorList = "<decor_list>"
                               "<decor><mesh>Beacon.mesh</mesh><position>1 2 3</position><rotation>1 0 0 0</rotation>"
                               "</decor>"
                               "<light><type>point</type><position>0 5 0</position><colour>1 1 1 1</colour></light>"
                               "<spawn_point><template>marine</template><position>10 0 0</position>"
                               "<rotation>1 0 0 0</rotation><m_eActivityOverride>Wander</m_eActivityOverride>"
                               "</spawn_point>"
                               "</decor_list>";

// An object that records what the scene does to it.
struct Probe : Person
{
    // The body is placed inside the person element, so a test picks the MID and name by passing
    // those keys as text. An empty body leaves the person with whatever an empty element gives.
    explicit Probe(const std::string& body = "") { LoadXML(Parse("<person>" + body + "</person>")); }
    // The probe is gone by the time a test can look, so its last moments are reported through
    // pointers to flags the test holds. This body runs before the destructors of the base classes.
    ~Probe() override
    {
        // The pointers are null unless a test sets them, so a probe without flags is deleted
        // silently.
        if (deleted)
            *deleted = true;
        // Sampled at the moment of deletion, since the scene manager may be made directly
        // afterwards and a later look could not tell the order of the two. It needs both the flag
        // and the scene to look at.
        if (sceneManagerAtDelete && watchedScene)
            *sceneManagerAtDelete = watchedScene->GetSceneManager() != nullptr;
    }
    void RemoveFromScene() override
    {
        ++removals;
        Person::RemoveFromScene();
    }
    // This stands in place of the person's own update and does not call it, so a walk over
    // inactive objects does nothing to a probe but run its callback. That gives a test a way to
    // act from the middle of the scene's walk.
    void UpdateInactive(float dt) override
    {
        if (onUpdate)
            onUpdate();
    }
    int removals = 0;
    // Points to a flag the test owns, which must outlive the probe.
    bool* deleted = nullptr;
    // Whether that scene had its scene manager when the object was deleted.
    bool* sceneManagerAtDelete = nullptr;
    Scene* watchedScene = nullptr;
    // The tests' callbacks capture their locals by reference, so they may run during the test body
    // but not after it.
    std::function<void()> onUpdate;
};

// A second object under a MID another object has.
struct Impostor : Person
{
    // The MID is assigned directly and not read from XML, so the object can share a MID that is
    // already taken and be offered to a scene by hand.
    explicit Impostor(MID mid)
    {
        m_MID = mid;
        m_name = "Impostor";
    }
};

// A ship standing in for any other under its MID, registered under it as a
// ship read from a file is.
struct ShipProbe : Ship
{
    // The MID is assigned before AddMobile, because that call registers the ship as it then
    // stands. Tests can afterwards ask the universe for the ship by its MID, and see null once it
    // has been deleted.
    explicit ShipProbe(MID mid)
    {
        m_MID = mid;
        m_name = "Ship " + std::to_string(mid);
        UniverseSystem::Get()->AddMobile(this);
    }
};

// Gives each test a world of its own with the universe above loaded. Nothing is activated here: a
// test that needs triggers, a scene manager or spawned persons activates the scene itself, while
// props, lights and spawn point descriptions are there from loading.
class SceneRegistryTest : public ::testing::Test
{
protected:
    SceneRegistryTest()
    {
        // The decor file must be on disk before the universe is loaded, because loading reads it:
        // the decor list test finds the props without activating the scene.
        world.Write("media/stellar/velmora_decor.xml", kDecorList);
        world.LoadUniverse(kSceneRegistryUniverse);
        // The test's initial games are worlds to load, not new games.
        OptionSystem::Get()->m_skipCharGen = true;
    }
    Stellar* Velmora() const { return UniverseSystem::Get()->GetStellar("Velmora", false); }
    Stellar* Ashkar() const { return UniverseSystem::Get()->GetStellar("Ashkar", false); }

    // A member is built before the constructor body runs, so the systems the body asks for already
    // exist there. It outlives the locals of the test body.
    SceneWorld world;
};
}

// UpdateInactive walks the scene's objects and so calls the walker's callback, which sends one
// object in and another out. Both changes must leave the map alone until the walk ends, since
// changing a container while it is being iterated can invalidate the iterator in use.
TEST_F(SceneRegistryTest, RegistrationWaitsWhileTheSceneWalksItsObjects)
{
    Stellar* scene = Velmora();
    EXPECT_EQ(scene->GetMobile(0), nullptr);
    Probe* walker = new Probe("<MID>1100</MID>");
    Probe* arriving = new Probe("<MID>1101</MID>");
    Probe* leaving = new Probe("<MID>1102</MID>");
    SceneSystem* scenes = SceneSystem::Get();
    // The walker must be in the scene before the walk for its callback to run, and the leaving
    // object must be there to have something to leave. The arriving one is held back for the
    // callback.
    scenes->EnterScene(walker, scene, Ogre::Vector3::ZERO);
    scenes->EnterScene(leaving, scene, Ogre::Vector3::ZERO);

    bool checked = false;
    walker->onUpdate = [&]() {
        if (checked)
            return;
        // The flag makes the callback act once even if the walker is updated again. Checked after
        // the walk, it also proves that the expectations inside the callback were reached.
        checked = true;
        scenes->EnterScene(arriving, scene, Ogre::Vector3::ZERO);
        scenes->EnterScene(leaving, Ashkar(), Ogre::Vector3::ZERO);
        // Not in the map yet, but found; the leaving one still in the map.
        EXPECT_EQ(scene->GetMobiles().count(1101), 0u);
        // Lookup by MID also covers objects waiting to be registered, so code running during the
        // walk can find a newcomer that the map does not hold yet.
        EXPECT_EQ(scene->GetMobile(1101), arriving);
        EXPECT_EQ(scene->GetMobiles().count(1102), 1u);
        EXPECT_EQ(arriving->GetOwnScene(), scene);
    };
    // The walk. The callback runs inside this call, and the waiting changes are carried out before
    // it returns, which the checks below rely on.
    scene->UpdateInactive(0.1f);
    ASSERT_TRUE(checked);
    EXPECT_EQ(scene->GetMobiles().count(1101), 1u);
    EXPECT_EQ(scene->GetMobiles().count(1102), 0u);
    EXPECT_EQ(Ashkar()->GetMobile(1102), leaving);
}

// Registering the second object raises one assert and a log line, and the lookup still gives the
// first. Replacing it would leave the first object alive but no longer reachable by its MID.
TEST_F(SceneRegistryTest, ASecondObjectUnderARegisteredMIDNeverReplacesTheFirst)
{
    Probe* first = new Probe("<MID>1200</MID><name>First</name>");
    SceneSystem::Get()->EnterScene(first, Velmora(), Ogre::Vector3::ZERO);
    Impostor second(1200);
    // The scene is set by hand because the test calls AddMobile directly and does not go through
    // EnterScene.
    second.SetScene(Velmora());
    const int before = world.Asserts();
    Velmora()->AddMobile(&second);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(Velmora()->GetMobile(1200), first);
    EXPECT_NE(world.LogText().find("MID 1200 is already registered"), std::string::npos);
    // The second object is a local, so its link to the scene is cleared before its destructor runs
    // at the end of the test.
    second.SetScene(nullptr);
}

// The position is logged with six significant digits, as a default C++ stream writes floats:
// 1234567 becomes 1.23457e+06 and 123456.7 becomes 123457, while 99999.5 fits and stays whole.
// Negative zero keeps its sign, and 1e-7 is written as 1e-07.
TEST_F(SceneRegistryTest, EnteringLogsTheObjectAndThePositionInTheEnginesVectorText)
{
    const struct
    {
        Ogre::Vector3 position;
        const char* logged;
    } cases[] = {
        {Ogre::Vector3(1, 2.5f, -3), "EnterScene: Rock 1 MID:1401 -> Velmora: 1 2.5 -3\n"},
        {Ogre::Vector3(-0.0f, 1234567.0f, 0.1f), "EnterScene: Rock 2 MID:1402 -> Velmora: -0 1.23457e+06 0.1\n"},
        {Ogre::Vector3(1e-7f, 99999.5f, 123456.7f), "EnterScene: Rock 3 MID:1403 -> Velmora: 1e-07 99999.5 123457\n"},
    };
    int mid = 1401;
    for (const auto& c : cases)
    {
        // The name follows from the MID, so MID 1401 is called Rock 1, as the expected lines spell
        // out.
        Probe* probe =
            new Probe("<MID>" + std::to_string(mid) + "</MID><name>Rock " + std::to_string(mid - 1400) + "</name>");
        ++mid;
        SceneSystem::Get()->EnterScene(probe, Velmora(), c.position);
        // The same text as the engine's own vector form.
        EXPECT_NE(world.LogText().find(": " + Ogre::StringConverter::toString(c.position) + "\n"), std::string::npos);
        // The expected text ends with a line break, so a position followed by further text on its
        // line would not match.
        EXPECT_NE(world.LogText().find(c.logged), std::string::npos) << c.logged;
    }
}

// A delay of zero does not delete at once: the object is still there to answer IsDeleteQueued.
// Activation then empties the queue before it makes the scene manager, so the doomed object never
// gets to see one.
TEST_F(SceneRegistryTest, AnObjectQueuedWithNoDelayGoesAtActivationBeforeAnySceneManager)
{
    bool deleted = false;
    // Starts as true so that a false at the end can only have been written by the probe's
    // destructor.
    bool hadManager = true;
    Probe* doomed = new Probe("<MID>1300</MID>");
    doomed->deleted = &deleted;
    doomed->sceneManagerAtDelete = &hadManager;
    doomed->watchedScene = Velmora();
    SceneSystem::Get()->EnterScene(doomed, Velmora(), Ogre::Vector3::ZERO);
    SceneSystem::Get()->QueueDelete(doomed, 0.0f);
    EXPECT_TRUE(doomed->IsDeleteQueued());

    SceneSystem::Get()->ActivateScene(Velmora());
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(hadManager) << "deleted before the scene manager was made";
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1300), nullptr);
    EXPECT_NE(world.LogText().find("Deleting unknown MID:1300"), std::string::npos);
}

// Activation makes the triggers and deactivation removes them all. The numbering begins again at 1
// and does not go on from 4, so a scene's own triggers get the same ids each time it is entered.
TEST_F(SceneRegistryTest, TriggerIdsStartAtOneAndStartAgainAfterDeactivation)
{
    SceneSystem* scenes = SceneSystem::Get();
    scenes->ActivateScene(Velmora());
    std::vector<int> ids;
    for (const auto& entry : Velmora()->GetTriggers())
        ids.push_back(entry.first);
    // The scene's two triggers, then the talk trigger of the marine its
    // spawn point made.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(Velmora()->GetSceneTriggers().size(), 2u);
    EXPECT_EQ(Velmora()->GetSceneTriggers()[0]->GetFunction(), TriggerFunction_DisplayMessage);
    EXPECT_EQ(Velmora()->GetSceneTriggers()[0]->GetData(), "HELLO");

    scenes->DeactivateCurrentScene();
    EXPECT_TRUE(Velmora()->GetTriggers().empty());
    EXPECT_TRUE(Velmora()->GetSceneTriggers().empty());
    scenes->ActivateScene(Velmora());
    EXPECT_EQ(Velmora()->GetTriggers().begin()->first, 1);
}

// Whole games are loaded: every system of the game is there.
class SceneGameLoadTest : public ::testing::Test
{
protected:
    // The world is built with both of its switches on here, unlike in the fixture above, because
    // these tests run LoadGame, which needs the systems of a whole game.
    SceneGameLoadTest() : world(true, true)
    {
        world.Write("media/stellar/velmora_decor.xml", kDecorList);
        world.LoadUniverse(kSceneRegistryUniverse);
    }
    Stellar* Velmora() const { return UniverseSystem::Get()->GetStellar("Velmora", false); }

    SceneWorld world;
};

// The same XML is stored in two places, so the path alone decides the outcome. Loaded as the
// initial game, its ghost is added behind the marine of the decor file. Loaded as any other save,
// its list stands alone: the marine goes, and there is one ghost and not two.
TEST_F(SceneGameLoadTest, TheInitialSaveKeepsTheFilesSpawnPointsAndAnyOtherSaveReplacesThem)
{
    const std::string saved = "<savegame><file_version>102</file_version>"
                              "<stellar><name>Velmora</name>"
                              "<spawn_point><template>ghost</template><position>5 0 5</position>"
                              "<rotation>1 0 0 0</rotation><mid>77</mid></spawn_point></stellar></savegame>";
    world.Write("media/initial_game.xml", saved);
    world.Write("home/Documents/Ostravine Talmirek/Saved Games/later.xml", saved);
    // The starting point: loading the universe has already brought in the marine from the decor
    // list, before any game is loaded.
    ASSERT_EQ(Velmora()->GetSpawnPointTemplates(), std::vector<std::string>{"marine"});

    LoadSaveSystem::Get()->LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    EXPECT_EQ(Velmora()->GetSpawnPointTemplates(), (std::vector<std::string>{"marine", "ghost"}));
    // The marine's spawn point comes from the scene's file and has spawned nobody, so its MID is
    // 0. The ghost's carries the 77 written in the save.
    EXPECT_EQ(Velmora()->GetSpawnPoints()[0]->m_mid, 0);
    EXPECT_EQ(Velmora()->GetSpawnPoints()[1]->m_mid, 77);

    LoadSaveSystem::Get()->LoadGame("later", false);
    EXPECT_EQ(Velmora()->GetSpawnPointTemplates(), std::vector<std::string>{"ghost"});
}

// Again one XML under two paths. The person is saved with 20 of 100 health: the initial game
// raises him to 100, while the later save leaves him at 20.
TEST_F(SceneGameLoadTest, PersonsOfTheInitialSaveStartInFullHealthAndThoseOfAnyOtherSaveAsSaved)
{
    const std::string saved = "<savegame><file_version>102</file_version>"
                              "<stellar><name>Velmora</name>"
                              "<Person><person_instance>marine</person_instance><MID>1500</MID><name>Hurt</name>"
                              "<health_data><health>20</health><max_health>100</max_health></health_data>"
                              "</Person></stellar></savegame>";
    world.Write("media/initial_game.xml", saved);
    world.Write("home/Documents/Ostravine Talmirek/Saved Games/later.xml", saved);

    LoadSaveSystem::Get()->LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    const Mobile* fresh = Velmora()->GetMobile(1500);
    ASSERT_TRUE(fresh);
    EXPECT_FLOAT_EQ(fresh->GetHealthData()->GetMaxHealth(), 100.0f);
    EXPECT_FLOAT_EQ(fresh->GetHealthData()->GetHealth(), 100.0f);

    LoadSaveSystem::Get()->LoadGame("later", false);
    // Looked up afresh after the second load and not through the earlier pointer, which the load
    // may have left without an object.
    const Mobile* hurt = Velmora()->GetMobile(1500);
    ASSERT_TRUE(hurt);
    EXPECT_FLOAT_EQ(hurt->GetHealthData()->GetHealth(), 20.0f);
}

// An empty state is still written as an element, which keeps a scene whose script has nothing to
// tell apart from one without a script state. Reading it back must leave the script in place.
TEST_F(SceneRegistryTest, AScriptWithNothingToKeepStillSavesItsEmptyState)
{
    Stellar* scene = Ashkar();
    scene->LoadXML(Parse("<stellar><name>Ashkar</name><scene_script>Ruva</scene_script></stellar>"));
    ASSERT_TRUE(scene->HasSceneScript());
    // Makes sure the case is the intended one: should this script ever gain something to save, the
    // test stops here and needs another script.
    ASSERT_EQ(scene->GetSceneScript()->SaveState("scene_script").CountAllChildren(), 0);
    XmlElement parent = XmlElement::Create("savegame");
    scene->SaveState(parent, "stellar");
    const XmlElement saved = parent.GetChild("stellar").GetChild("scene_script");
    ASSERT_TRUE(saved) << "the element is there, empty";
    EXPECT_EQ(saved.CountAllChildren(), 0);
    // Read back, the script starts from that empty state.
    scene->LoadState(parent.GetChild("stellar"));
    EXPECT_TRUE(scene->HasSceneScript());
}

// The offer depends on two conditions, tested one after the other: the player must have been
// granted access, and the person entering must be the one being steered. OnEnter and OnLeave are
// called directly, so no physics step is needed to bring anyone into the trigger.
TEST_F(SceneRegistryTest, ACommunicationsAccessPointOffersTheChannelsOnlyToThePlayerWhoMayCall)
{
    // The usage type has to be described in the directory before the trigger offers it; this entry
    // supplies the description the test works with.
    UsageDirectory::Get()->LoadXML(Parse("<usage><usage_sequence><type>ComAccess</type><allowed_in_combat>true"
                                         "</allowed_in_combat><notify_message>USAGE_COM_ACCESS</notify_message>"
                                         "<priority>1</priority></usage_sequence></usage>"));
    SceneSystem::Get()->ActivateScene(Velmora());
    Probe* player = new Probe("<MID>1410</MID><name>Player</name>");
    Probe* crewman = new Probe("<MID>1411</MID><name>Crewman</name>");
    SceneSystem::Get()->EnterScene(player, Velmora(), Ogre::Vector3(0, 1, 0));
    SceneSystem::Get()->EnterScene(crewman, Velmora(), Ogre::Vector3(0, 1, 0));
    // Steering is decided by MID. This makes the first probe the player, and the crewman, standing
    // in the same place, differs from him in nothing else that the trigger is meant to look at.
    InputSystem::Get()->SetControlledMID(player->GetMID());
    Trigger access(Velmora(), Ogre::Vector3(2, 3, 2), Ogre::Vector3(0, 1.5f, 0));
    access.SetFunction(TriggerFunction_ComAccess, "");
    // A plain int, to match the type that GetBestUsage writes through its first argument.
    constexpr int kComAccess = UsageType_ComAccess;

    // Before the faction gives him command of its communications: nothing.
    access.OnEnter(player);
    EXPECT_EQ(player->GetUsageData()->GetNumEntries(), 0u);
    access.OnLeave(player);

    // The player left the trigger before this, so that the next OnEnter is a new entry made with
    // the access granted.
    CommandSystem::Get()->GrantComAccess();
    access.OnEnter(player);
    access.OnEnter(crewman);
    int type = 0;
    MID target = 0;
    std::string text;
    ASSERT_TRUE(player->GetUsageData()->GetBestUsage(type, target, text));
    EXPECT_EQ(type, kComAccess);
    EXPECT_EQ(target, player->GetMID()) << "the point offers itself through its user";
    EXPECT_EQ(text, "COMMUNICATIONS_ACCESS");
    EXPECT_EQ(crewman->GetUsageData()->GetNumEntries(), 0u) << "only the person the player steers";

    // Leaving must withdraw the offer, or the player could go on using the point from anywhere.
    access.OnLeave(player);
    access.OnLeave(crewman);
    EXPECT_FALSE(player->GetUsageData()->HasUsage(kComAccess, player->GetMID()));
    // The controlled MID is kept by the input system and not by the scene, so it is put back to 0
    // once the test is done with its player.
    InputSystem::Get()->SetControlledMID(0);
}

// The names are compared as a list, so both the set of keys and their order are fixed. The Person
// entry is there because one probe has entered; a new key that is written unconditionally would
// make this test fail.
TEST_F(SceneRegistryTest, TheSavedStateOfAPlainSceneHoldsOnlyItsFixedKeys)
{
    Probe* probe = new Probe("<MID>1400</MID><name>Probe</name>");
    SceneSystem::Get()->EnterScene(probe, Ashkar(), Ogre::Vector3(1, 2, 3));
    XmlElement parent = XmlElement::Create("savegame");
    Ashkar()->SaveState(parent, "stellar");
    const XmlElement state = parent.GetChild("stellar");
    ASSERT_TRUE(state);
    std::vector<std::string> names;
    for (const XmlElement child : state.Children())
        names.push_back(child.GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"name", "time_last_tick", "Person", "time_last_spawn_update",
                                               "id_scene_particle_next"}));

    // An active scene also writes when it became current; it reads that
    // back, so its next activation does not force its spawn points.
    SceneSystem::Get()->ActivateScene(Velmora());
    world.SetGameTime(12.0f);
    XmlElement active = XmlElement::Create("savegame");
    Velmora()->SaveState(active, "stellar");
    EXPECT_TRUE(active.GetChild("stellar").GetChild("time_activated"));
}

// Activation makes a marine for the spawn point and notes his MID there. Deactivation sets that
// MID back to 0 and leaves the person to the delete queue, so the two ends must be checked
// separately.
TEST_F(SceneRegistryTest, SpawnPointsFillTheSceneAtAFreshActivationOnly)
{
    SceneSystem* scenes = SceneSystem::Get();
    scenes->ActivateScene(Velmora());
    const MID spawned = Velmora()->GetSpawnPoints()[0]->m_mid;
    // A MID of 0 means that nothing was spawned, and the lookups below would then have no person
    // to examine.
    ASSERT_NE(spawned, 0);
    Mobile* person = Velmora()->GetMobile(spawned);
    ASSERT_TRUE(person);
    EXPECT_TRUE(person->IsSpawned());
    EXPECT_EQ(person->GetTemplateName(), "marine");
    // It starts the spawn point's activity.
    ASSERT_TRUE(person->AsPerson()->GetActivityData());
    EXPECT_EQ(person->AsPerson()->GetActivityData()->GetActivityType(), ActivityData::Activity_Wander);
    // Raised by the person's height above the spawn point.
    EXPECT_NEAR(person->GetStoredPosition().x, 10.0f, 1e-4f);
    // The spawn point lies at height 0, so anything above 0.5 shows the raise without tying the
    // test to the marine's exact height.
    EXPECT_GT(person->GetStoredPosition().y, 0.5f);

    // Leaving deletes what was spawned; the spawn point forgets it.
    scenes->DeactivateCurrentScene();
    EXPECT_EQ(Velmora()->GetSpawnPoints()[0]->m_mid, 0);
    // The queue is run by hand, as the scene is no longer active, and the universe is asked only
    // afterwards whether the person is gone.
    Velmora()->ProcessDeleteQueue(0.0f, false);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(spawned), nullptr);
}

// Everything here is present from loading alone. Reading the same file into a second scene must
// give its prop a higher id, so ids from different scenes cannot collide during one run.
TEST_F(SceneRegistryTest, ADecorListGivesTheSceneItsPropsLightsAndSpawnPoints)
{
    ASSERT_EQ(Velmora()->GetDecors().size(), 1u);
    const Decor* decor = Velmora()->GetDecors().begin()->second;
    EXPECT_EQ(decor->GetMesh(), "Beacon.mesh");
    EXPECT_EQ(decor->GetPosition(), Ogre::Vector3(1, 2, 3));
    ASSERT_EQ(Velmora()->GetLightDescs().size(), 1u);
    EXPECT_EQ(Velmora()->GetLightDescs()[0]->range, 40.0f);
    // Decor ids come from one counter of the run.
    Stellar other;
    other.LoadXML(Parse("<stellar><name>Other</name><decor_file>stellar/velmora_decor.xml</decor_file></stellar>"));
    EXPECT_GT(other.GetDecors().begin()->first, decor->GetId());
}

// The file lists the door first and the plain prop last, the reverse of what is expected. Ids
// therefore follow the kind and not the place in the file, and moving an entry to another kind
// changes the ids of others.
TEST_F(SceneRegistryTest, PropsTakeTheirIdsKindByKindPlainThenMovableThenDoors)
{
    world.Write("media/stellar/mixed_decor.xml",
                "<decor_list>"
                "<door><mesh>Door.mesh</mesh><position>0 0 0</position><rotation>1 0 0 0</rotation></door>"
                "<movable_decor><mesh>Lift.mesh</mesh><position>0 0 0</position><rotation>1 0 0 0</rotation>"
                "</movable_decor>"
                "<decor><mesh>Beacon.mesh</mesh><position>0 0 0</position><rotation>1 0 0 0</rotation></decor>"
                "</decor_list>");
    Stellar scene;
    scene.LoadXML(Parse("<stellar><name>Mixed</name><decor_file>stellar/mixed_decor.xml</decor_file></stellar>"));
    std::vector<std::string> meshes;
    for (const auto& entry : scene.GetDecors())
        meshes.push_back(entry.second->GetMesh());
    EXPECT_EQ(meshes, (std::vector<std::string>{"Beacon.mesh", "Lift.mesh", "Door.mesh"}));
}

// Each channel is low + (high - low) * (sin(2 * pi * time / period) + 1) / 2. For red, from 0.1 to
// 0.5 over 2 seconds: at 0.5 the sine is 1, giving 0.5; at 1.5 it is -1, giving 0.1; at 0 it is 0,
// giving the middle, 0.3.
TEST(SceneLights, APulsingLightSwingsEachChannelBetweenItsRangesOverItsPeriod)
{
    SceneWorld world;
    world.Write("media/stellar/pulse_decor.xml",
                "<decor_list><light><type>point</type><position>0 5 0</position><colour>0.4 1 0.5 1</colour>"
                "<use_colour_animation>true</use_colour_animation><colour_low_range>0.1 0.4 0.2 1</colour_low_range>"
                "<colour_high_range>0.5 1 0.6 1</colour_high_range><red_period>2</red_period>"
                "<green_period>4</green_period><blue_period>8</blue_period></light></decor_list>");
    world.LoadUniverse("<universe><stellar><name>Pulse</name><galaxy>Inner "
                       "Reach</galaxy><decor_file>stellar/pulse_decor.xml</decor_file>"
                       "</stellar></universe>");
    Stellar* scene = UniverseSystem::Get()->GetStellar("Pulse", false);
    ASSERT_TRUE(scene);
    // A light that names no colour is reported; it keeps the range of 40
    // and the files' full colour.
    const int before = world.Asserts();
    LightDesc plain;
    plain.LoadXML(Parse("<light><type>point</type><position>9 5 0</position></light>"));
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(plain.range, 40.0f);
    EXPECT_EQ(plain.colour, Ogre::ColourValue(255, 255, 255, 1));

    world.SetGameTime(0.5f);
    SceneSystem::Get()->ActivateScene(scene);
    ASSERT_EQ(scene->GetColourAnimatedLights().size(), 1u);
    LightColourAnimation* pulse = scene->GetColourAnimatedLights()[0];
    // The light's name is made of the scene's name and a number starting at 1. It is checked first
    // because Ogre's getLight throws for a name it does not know.
    ASSERT_TRUE(scene->GetSceneManager()->hasLight("Pulse: light #1"));
    const Ogre::Light* light = scene->GetSceneManager()->getLight("Pulse: light #1");
    struct Case
    {
        // The game time in seconds, followed by the colour expected at that time.
        float time;
        float red, green, blue;
    };
    // Red over 2 s: high at 0.5, low at 1.5, halfway at 0 and 1; green over
    // 4 s is high at 1; blue over 8 s at 2.
    const Case cases[] = {{0.5f, 0.5f, 0.4f + 0.6f * (std::sin(Ogre::Math::PI / 4) + 1) / 2,
                           0.2f + 0.4f * (std::sin(Ogre::Math::PI / 8) + 1) / 2},
                          {1.5f, 0.1f, 0.4f + 0.6f * (std::sin(3 * Ogre::Math::PI / 4) + 1) / 2,
                           0.2f + 0.4f * (std::sin(3 * Ogre::Math::PI / 8) + 1) / 2},
                          {0.0f, 0.3f, 0.7f, 0.4f},
                          {1.0f, 0.3f, 1.0f, 0.2f + 0.4f * (std::sin(Ogre::Math::PI / 4) + 1) / 2},
                          {2.0f, 0.3f, 0.7f, 0.6f}};
    // The times are not in rising order: after 1.5 comes 0. The colour must therefore follow from
    // the current game time alone, and an animation that added up elapsed time would fail here.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        world.SetGameTime(c.time);
        pulse->Update();
        EXPECT_NEAR(light->getDiffuseColour().r, c.red, 1e-4f);
        EXPECT_NEAR(light->getDiffuseColour().g, c.green, 1e-4f);
        EXPECT_NEAR(light->getDiffuseColour().b, c.blue, 1e-4f);
        // The animation sets the highlight colour along with the diffuse one, so highlights pulse
        // together with the light.
        EXPECT_EQ(light->getSpecularColour(), light->getDiffuseColour());
    }
}

// Each case holds one bad key. The scene must report it with an assert and a log line, and carry
// on as an empty scene without props or script.
TEST_F(SceneRegistryTest, BadDecorFilesAndScriptsAreReportedAndPlayGoesOn)
{
    // Well-formed XML under the wrong root element: the file opens, but must still count as giving
    // no props.
    world.Write("media/stellar/wrong_root.xml", "<props><decor/></props>");
    const struct
    {
        const char* keys;
        const char* logged;
    } cases[] = {
        {"<decor_file>stellar/missing.xml</decor_file>", "no props from the decor file \"stellar/missing.xml\""},
        {"<decor_file>stellar/wrong_root.xml</decor_file>", "no props from the decor file \"stellar/wrong_root.xml\""},
        {"<decor_file>../../etc/passwd</decor_file>", "refused the decor file \"../../etc/passwd\""},
        {"<scene_script>Nonesuch</scene_script>", "no scene script \"Nonesuch\""},
        {"<scene_trigger><size>1 1 1</size><function>Explode</function></scene_trigger>",
         "Unknown trigger function \"Explode\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        // A new scene for each case, so nothing loaded by one case can show up in the next.
        Stellar scene;
        const int before = world.Asserts();
        scene.LoadXML(Parse(std::string("<stellar><name>Bad</name>") + c.keys + "</stellar>"));
        // More than before, and not exactly one more, since a case may be reported at several
        // levels. The log is shared by all the cases, but each expects a text of its own, so an
        // earlier line cannot satisfy a later case.
        EXPECT_GT(world.Asserts(), before);
        EXPECT_NE(world.LogText().find(c.logged), std::string::npos);
        EXPECT_TRUE(scene.GetDecors().empty());
        EXPECT_FALSE(scene.HasSceneScript());
    }
}

// Two kinds of path lead out of the folder: one climbs with parent steps, the other is absolute.
// In both cases the path is dropped and logged. The particle effect that named the sound is still
// loaded, merely silent.
TEST_F(SceneRegistryTest, ASavedSoundOutsideTheMediaFolderIsRefused)
{
    Velmora()->LoadState(Parse("<stellar><name>Velmora</name>"
                               "<soundtrack_override>../../../home/music.ogg</soundtrack_override>"
                               "<soundtrack_override_volume>0.7</soundtrack_override_volume>"
                               "<scene_particles><particle_system_template>FireLine</particle_system_template>"
                               "<pos>0 0 0</pos><rot>1 0 0 0</rot><time_expire>-1</time_expire><id>3</id>"
                               "<sound>/etc/alarm.ogg</sound></scene_particles></stellar>"));
    EXPECT_TRUE(Velmora()->Soundtrack().GetSoundtrackOverride().empty());
    ASSERT_EQ(Velmora()->Particles().GetAllSceneParticles().count(3u), 1u);
    EXPECT_TRUE(Velmora()->Particles().GetAllSceneParticles().at(3u)->m_sound.empty());
    EXPECT_NE(world.LogText().find("refused the soundtrack \"../../../home/music.ogg\""), std::string::npos);
    EXPECT_NE(world.LogText().find("refused the sound \"/etc/alarm.ogg\""), std::string::npos);
}

// Both effects claim id 4. The clash raises one assert and leaves a single entry, told apart by
// its position: 1 2 3 belongs to the later one.
TEST_F(SceneRegistryTest, OfTwoSavedParticleEffectsUnderOneIdTheLaterStays)
{
    const int before = world.Asserts();
    Velmora()->LoadState(Parse("<stellar><name>Velmora</name>"
                               "<scene_particles><particle_system_template>FireLine</particle_system_template>"
                               "<pos>0 0 0</pos><rot>1 0 0 0</rot><time_expire>-1</time_expire><id>4</id>"
                               "</scene_particles>"
                               "<scene_particles><particle_system_template>SmokeLine</particle_system_template>"
                               "<pos>1 2 3</pos><rot>1 0 0 0</rot><time_expire>-1</time_expire><id>4</id>"
                               "</scene_particles></stellar>"));
    EXPECT_EQ(world.Asserts(), before + 1);
    ASSERT_EQ(Velmora()->Particles().GetAllSceneParticles().size(), 1u);
    EXPECT_EQ(Velmora()->Particles().GetAllSceneParticles().at(4u)->m_position, Ogre::Vector3(1, 2, 3));
}

namespace
{
template <class Kind>
bool IsKind(const SceneScript* script)
{
    // The cast gives null for a script of another kind and for a null script, so both answer
    // false. A class derived from the kind would answer true.
    return dynamic_cast<const Kind*>(script) != nullptr;
}

// The text of a child of a saved element; empty without it.
std::string Saved(const XmlElement& e, const char* key)
{
    std::string text;
    const XmlElement child = e.GetChild(key);
    if (child)
        child.GetText(text);
    return text;
}

// The device templates of the game, made for one test.
struct GameDevices
{
    // Templates are read from the source tree and not from the test's own media folder, so a test
    // can make real devices by name.
    GameDevices()
    {
        DeviceFactory::Create();
        DeviceFactory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/device.xml", "devices"));
    }
    // Tied to the lifetime of a local, so the factory is also taken down when a failed ASSERT
    // returns from the test early.
    ~GameDevices() { DeviceFactory::Destroy(); }
};
}

// The names are written in differing case, such as "alienhome" and "ALIENSTELLAR", because the
// lookup must not depend on it. Adding a script kind means adding a row here with the data its
// script requires.
TEST_F(SceneRegistryTest, EachScriptKindOfTheGameIsMadeForTheSceneThatNamesIt)
{
    // Each with the scene file data it needs (the statues' script
    // requires its statues).
    const struct
    {
        const char* name;
        // A pointer to the IsKind instance for the row's class, which lets one loop ask every
        // row's question of any script.
        bool (*isKind)(const SceneScript*);
        const char* data;
    } kinds[] = {{"Alaydro", IsKind<AlaydroSceneScript>,
                  "<mid_master_statue>1</mid_master_statue><mid_riddle_statue>2</mid_riddle_statue>"
                  "<pos_riddle_statue>0 0 0</pos_riddle_statue>"},
                 {"alienhome", IsKind<AlienHomeSceneScript>, ""},
                 {"ALIENSTELLAR", IsKind<AlienStellarSceneScript>, ""},
                 {"Gema", IsKind<GemaSceneScript>, ""},
                 {"Vevudav", IsKind<VevudavSceneScript>, ""},
                 {"pyxis", IsKind<PyxisSceneScript>, ""},
                 {"Pyroclast", IsKind<PyroclastSceneScript>, ""},
                 {"Ruva", IsKind<RuvaSceneScript>, ""}};
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        Stellar scene;
        scene.LoadXML(Parse(std::string("<stellar><name>Story</name><scene_script>") + kind.name +
                            "</scene_script><scene_script_data>" + kind.data + "</scene_script_data></stellar>"));
        ASSERT_TRUE(scene.HasSceneScript());
        EXPECT_EQ(scene.GetSceneScript()->GetScene(), &scene);
        // Each script is put to all the kinds and not just its own. With eight rows that makes 64
        // checks, of which just the eight on the diagonal may be true, so one kind must not derive
        // from another.
        for (const auto& other : kinds)
            EXPECT_EQ(&other == &kind, other.isKind(scene.GetSceneScript())) << other.name;
    }
}

// The script's values come from two sources. The scene file gives the statues and their places;
// the saved state gives the progress made. The same script object is used throughout, so loading a
// state and clearing the scene must change it in place and not make a new one.
TEST_F(SceneRegistryTest, TheSceneScriptReadsTheSceneFileAndTravelsWithTheSavedSceneUntilItIsCleared)
{
    Stellar* scene = Ashkar();
    scene->LoadXML(Parse("<stellar><name>Ashkar</name><scene_script>Alaydro</scene_script><scene_script_data>"
                         "<mid_master_statue>42</mid_master_statue><mid_riddle_statue>7</mid_riddle_statue>"
                         "<pos_riddle_statue>1 2 3</pos_riddle_statue></scene_script_data></stellar>"));
    auto* script = dynamic_cast<AlaydroSceneScript*>(scene->GetSceneScript());
    ASSERT_TRUE(script);
    EXPECT_EQ(script->GetMasterStatue(), 42);
    EXPECT_EQ(script->GetRiddleStatuePosition(7), Ogre::Vector3(1, 2, 3));

    // A saved game's state comes in with the scene's...
    scene->LoadState(Parse("<stellar><name>Ashkar</name><scene_script><statue_mid>7</statue_mid>"
                           "<statue_num_sacrifice>2</statue_num_sacrifice>"
                           "<time_riddle_statues_appear>12.5</time_riddle_statues_appear></scene_script></stellar>"));
    EXPECT_EQ(script->GetStatueEssenceCount(7), 2);
    EXPECT_FLOAT_EQ(script->GetTimeRiddleStatuesAppear(), 12.5f);

    // ...and goes out with it.
    EXPECT_EQ(script->AddStatueEssence(7), 3);
    XmlElement parent = XmlElement::Create("savegame");
    scene->SaveState(parent, "stellar");
    const XmlElement saved = parent.GetChild("stellar").GetChild("scene_script");
    ASSERT_TRUE(saved);
    EXPECT_EQ(Saved(saved, "mid_master_statue"), "42");
    EXPECT_EQ(Saved(saved, "statue_mid"), "7");
    EXPECT_EQ(Saved(saved, "statue_num_sacrifice"), "3");
    // Compared as a number, so the test does not depend on how many digits are written for 12.5.
    EXPECT_FLOAT_EQ(Ogre::StringConverter::parseReal(Saved(saved, "time_riddle_statues_appear")), 12.5f);

    // A cleared scene starts its script afresh; what the scene file gave stays.
    scene->Clear();
    // Progress returns to its starting values, 0 for the count and -1 for the time, while the
    // master statue's MID of 42 came from the scene file and must survive.
    EXPECT_EQ(script->GetStatueEssenceCount(7), 0);
    EXPECT_FLOAT_EQ(script->GetTimeRiddleStatuesAppear(), -1.0f);
    EXPECT_EQ(script->GetMasterStatue(), 42);
}

// The mirror puzzle's place is the landscape of its statue: coming into
// another scene that runs the puzzle's script (here a star system, whose
// statue is nowhere) leaves its mirrors as they stand. That the puzzle turns
// its mirrors to their saved directions in its own place is
// PuzzleScripts.AStatueAwakeInTheSaveGlowsAgainInItsPlaceAndTheBeamQueuesNoSecondSequence.
TEST_F(SceneRegistryTest, ComingIntoASceneWithoutThePuzzlesStatueLeavesItsMirrorsAsTheyStand)
{
    // Must come before the mirror is made, since Instantiate looks its template up in this
    // factory.
    GameDevices devices;
    Stellar* scene = Ashkar();
    scene->LoadXML(Parse("<stellar><name>Ashkar</name><scene_script>Gema</scene_script></stellar>"));
    auto* story = dynamic_cast<GemaSceneScript*>(scene->GetSceneScript());
    ASSERT_TRUE(story);
    // A mirror of a begun puzzle, saved facing north-east.
    Device* mirror = DeviceFactory::Get()->Instantiate("monolith mirror");
    ASSERT_TRUE(mirror);
    // The mirror enters the scene before the state is loaded, because that state refers to it by
    // MID.
    SceneSystem::Get()->EnterScene(mirror, scene, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    // No object of this test has the statue's MID 9999, which is what makes this scene a foreign
    // place for the puzzle. The saved direction differs from the mirror's present one, so a
    // wrongly applied turn would show.
    scene->LoadState(Parse("<stellar><name>Ashkar</name><scene_script><mirror_puzzle>"
                           "<time_puzzle_activated>3</time_puzzle_activated><statue_mid>9999</statue_mid>"
                           "<mirror><mid_device>" +
                           std::to_string(mirror->GetMID()) +
                           "</mid_device><cur_direction>NorthEast</cur_direction><row>4</row><col>3</col></mirror>"
                           "</mirror_puzzle></scene_script></stellar>"));
    // Without this the test could pass for the wrong reason: a puzzle that had not begun would
    // leave its mirrors alone in any scene.
    ASSERT_TRUE(story->GetMirrorPuzzle()->IsBegun());
    auto* turning = dynamic_cast<MonolithMirrorCustomScript*>(mirror->GetCustomScript());
    ASSERT_TRUE(turning);
    EXPECT_FLOAT_EQ(turning->GetAngle(), 0.0f);

    SceneSystem::Get()->ActivateScene(scene);
    EXPECT_FLOAT_EQ(turning->GetAngle(), 0.0f);
    EXPECT_EQ(turning->GetDirection(), MirrorDirection_None);
    SceneSystem::Get()->DeactivateCurrentScene();
    // The test disposes of the mirror itself: it is first taken out of the scene, so the scene
    // keeps no pointer to it, and is deleted while the device factory still exists.
    TakeFromScene(*scene, mirror);
    delete mirror;
}

// The portal is registered and confirmed while the scene is active, so its absence afterwards can
// be put down to the scene being left.
TEST_F(SceneRegistryTest, LeavingTheSceneTellsTheScript)
{
    // Leaving the alien home world closes its portals.
    Stellar* home = Ashkar();
    home->LoadXML(Parse("<stellar><name>Ashkar</name><scene_script>AlienHome</scene_script></stellar>"));
    auto* portals = dynamic_cast<AlienHomeSceneScript*>(home->GetSceneScript());
    ASSERT_TRUE(portals);
    SceneSystem::Get()->ActivateScene(home);
    portals->RegisterAlienPortal(5, true);
    ASSERT_TRUE(portals->IsAlienPortalRegistered(5));
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_FALSE(portals->IsAlienPortalRegistered(5));
}

// The index must agree with the scene's registered objects at each step: after entering, moving to
// another scene, a walk with changes waiting, and a deletion. Ships come in order of MID and not
// of arrival, so 1401 is listed before 1403 although it entered later.
TEST_F(SceneRegistryTest, TheShipIndexFollowsTheShipsThatComeGoAndWaitWhileTheSceneWalks)
{
    Stellar* scene = Velmora();
    SceneSystem* scenes = SceneSystem::Get();
    Probe* walker = new Probe("<MID>1400</MID>");
    // The ships are named for their place in the MID order, and are made and entered in a
    // different one, so a list kept in order of arrival would be caught.
    ShipProbe* late = new ShipProbe(1403);
    ShipProbe* early = new ShipProbe(1401);
    ShipProbe* middle = new ShipProbe(1402);
    using Ships = std::vector<Ship*>;
    EXPECT_TRUE(SceneShipIndex::GetShips(scene).empty());
    scenes->EnterScene(walker, scene, Ogre::Vector3::ZERO);
    scenes->EnterScene(late, scene, Ogre::Vector3::ZERO);
    EXPECT_EQ(SceneShipIndex::GetShips(scene), (Ships{late})) << "persons are left out";
    scenes->EnterScene(early, scene, Ogre::Vector3::ZERO);
    EXPECT_EQ(SceneShipIndex::GetShips(scene), (Ships{early, late})) << "in the objects' order";
    scenes->EnterScene(late, Ashkar(), Ogre::Vector3::ZERO);
    EXPECT_EQ(SceneShipIndex::GetShips(scene), (Ships{early}));
    EXPECT_EQ(SceneShipIndex::GetShips(Ashkar()), (Ships{late}));
    scenes->EnterScene(middle, Ashkar(), Ogre::Vector3::ZERO);
    EXPECT_EQ(SceneShipIndex::GetShips(Ashkar()), (Ships{middle, late}));

    // Changes made while the scene walks its objects count once they are
    // entered.
    bool walked = false;
    walker->onUpdate = [&]() {
        if (walked)
            return;
        walked = true;
        scenes->EnterScene(middle, scene, Ogre::Vector3::ZERO);
        scenes->EnterScene(early, Ashkar(), Ogre::Vector3::ZERO);
        // During the walk the index shows the state before the changes: the middle ship is not
        // listed yet and the early one still is.
        EXPECT_EQ(SceneShipIndex::GetShips(scene), (Ships{early}));
    };
    scene->UpdateInactive(0.1f);
    ASSERT_TRUE(walked);
    // After the walk the list is the scene's ships again, as entered.
    Ships entered;
    // The expected list is built from the scene's own map, with persons filtered out, so the
    // comparison covers both the contents and the order of the index.
    for (const auto& entry : scene->GetMobiles())
        if (entry.second->IsMobileType(MobileType_Ship))
            entered.push_back(entry.second->AsShip());
    EXPECT_EQ(SceneShipIndex::GetShips(scene), entered);
    EXPECT_EQ(std::count(entered.begin(), entered.end(), early), 0);
    EXPECT_EQ(std::count(entered.begin(), entered.end(), middle), 1) << "entered while the scene walked";
    // The middle ship has left Ashkar and the early one has arrived, so the list has changed from
    // 1402 and 1403 to 1401 and 1403.
    EXPECT_EQ(SceneShipIndex::GetShips(Ashkar()), (Ships{early, late}));

    // A deleted ship leaves the list.
    scenes->QueueDelete(late, 0.0f);
    // The deletion takes place here and not when it is queued. The index must drop the ship with
    // it, or later callers would be handed a pointer to a deleted object.
    Ashkar()->ProcessDeleteQueue(0.1f, true);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1403), nullptr);
    EXPECT_EQ(SceneShipIndex::GetShips(Ashkar()), (Ships{early}));
}

// A scene's objects: registration deferred while the scene walks them, the
// delete queue, trigger ids, spawn points across saves, the saved state,
// the decor list and the scene script.
#include <gtest/gtest.h>

#include <OgreSceneManager.h>
#include <OgreStringConverter.h>

#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/Trigger.h"
#include "story/SceneScript.h"
#include "story/SceneScriptDirectory.h"
#include "world/Decor.h"
#include "world/LightDesc.h"
#include "world/SpawnPoint.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"

using scenetest::MakeObject;
using scenetest::Parse;
using scenetest::SceneWorld;

namespace
{
const char* const kUniverse = "<universe>"
                              "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy>"
                              "<decor_file>stellar/velmora_decor.xml</decor_file>"
                              "<scene_trigger><position>0 0 0</position><size>4 4 4</size>"
                              "<function>DisplayMessage</function><data>HELLO</data></scene_trigger>"
                              "<scene_trigger><size>2 2 2</size><function>TutorialArea</function></scene_trigger>"
                              "</stellar>"
                              "<stellar><name>Ashkar</name></stellar>"
                              "<stellar><name>Void</name><never_tick>true</never_tick></stellar>"
                              "</universe>";

const char* const kDecorList = "<decor_list>"
                               "<decor><mesh>Beacon.mesh</mesh><position>1 2 3</position><rotation>1 0 0 0</rotation>"
                               "</decor>"
                               "<light><type>point</type><position>0 5 0</position><colour>1 1 1 1</colour></light>"
                               "<spawn_point><template>marine</template><position>10 0 0</position>"
                               "<rotation>1 0 0 0</rotation></spawn_point>"
                               "</decor_list>";

// An object that records what the scene does to it.
struct Probe : Person
{
    explicit Probe(const std::string& body = "") { LoadXML(Parse("<person>" + body + "</person>")); }
    ~Probe() override
    {
        if (deleted)
            *deleted = true;
        if (sceneManagerAtDelete && watchedScene)
            *sceneManagerAtDelete = watchedScene->GetSceneManager() != nullptr;
    }
    void RemoveFromScene() override
    {
        ++removals;
        Person::RemoveFromScene();
    }
    void UpdateInactive(float dt) override
    {
        if (onUpdate)
            onUpdate();
    }
    int removals = 0;
    bool* deleted = nullptr;
    // Whether that scene had its scene manager when the object was deleted.
    bool* sceneManagerAtDelete = nullptr;
    Scene* watchedScene = nullptr;
    std::function<void()> onUpdate;
};

// A second object under a MID another object has.
struct Impostor : Person
{
    explicit Impostor(MID mid)
    {
        m_MID = mid;
        m_name = "Impostor";
    }
};

class SceneRegistryTest : public ::testing::Test
{
protected:
    SceneRegistryTest()
    {
        world.Write("media/stellar/velmora_decor.xml", kDecorList);
        world.LoadUniverse(kUniverse);
        // The test's initial games are worlds to load, not new games.
        OptionSystem::Get()->m_skipCharGen = true;
    }
    Stellar* Velmora() const { return UniverseSystem::Get()->GetStellar("Velmora", false); }
    Stellar* Ashkar() const { return UniverseSystem::Get()->GetStellar("Ashkar", false); }

    SceneWorld world;
};
}

TEST_F(SceneRegistryTest, RegistrationWaitsWhileTheSceneWalksItsObjects)
{
    Stellar* scene = Velmora();
    EXPECT_EQ(scene->GetMobile(0), nullptr);
    Probe* walker = new Probe("<MID>1100</MID>");
    Probe* arriving = new Probe("<MID>1101</MID>");
    Probe* leaving = new Probe("<MID>1102</MID>");
    SceneSystem* scenes = SceneSystem::Get();
    scenes->EnterScene(walker, scene, Ogre::Vector3::ZERO);
    scenes->EnterScene(leaving, scene, Ogre::Vector3::ZERO);

    bool checked = false;
    walker->onUpdate = [&]() {
        if (checked)
            return;
        checked = true;
        scenes->EnterScene(arriving, scene, Ogre::Vector3::ZERO);
        scenes->EnterScene(leaving, Ashkar(), Ogre::Vector3::ZERO);
        // Not in the map yet, but found; the leaving one still in the map.
        EXPECT_EQ(scene->GetMobiles().count(1101), 0u);
        EXPECT_EQ(scene->GetMobile(1101), arriving);
        EXPECT_EQ(scene->GetMobiles().count(1102), 1u);
        EXPECT_EQ(arriving->GetOwnScene(), scene);
    };
    scene->UpdateInactive(0.1f);
    ASSERT_TRUE(checked);
    EXPECT_EQ(scene->GetMobiles().count(1101), 1u);
    EXPECT_EQ(scene->GetMobiles().count(1102), 0u);
    EXPECT_EQ(Ashkar()->GetMobile(1102), leaving);
}

TEST_F(SceneRegistryTest, ASecondObjectUnderARegisteredMIDNeverReplacesTheFirst)
{
    Probe* first = new Probe("<MID>1200</MID><name>First</name>");
    SceneSystem::Get()->EnterScene(first, Velmora(), Ogre::Vector3::ZERO);
    Impostor second(1200);
    second.SetScene(Velmora());
    const int before = world.Asserts();
    Velmora()->AddMobile(&second);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(Velmora()->GetMobile(1200), first);
    EXPECT_NE(world.LogText().find("MID 1200 is already registered"), std::string::npos);
    second.SetScene(nullptr);
}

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
        Probe* probe = new Probe("<MID>" + std::to_string(mid) + "</MID><name>Rock " + std::to_string(mid - 1400) +
                                 "</name>");
        ++mid;
        SceneSystem::Get()->EnterScene(probe, Velmora(), c.position);
        // The same text as the engine's own vector form.
        EXPECT_NE(world.LogText().find(": " + Ogre::StringConverter::toString(c.position) + "\n"), std::string::npos);
        EXPECT_NE(world.LogText().find(c.logged), std::string::npos) << c.logged;
    }
}

TEST_F(SceneRegistryTest, AnObjectQueuedWithNoDelayGoesAtActivationBeforeAnySceneManager)
{
    bool deleted = false;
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
    SceneGameLoadTest() : world(true, true)
    {
        world.Write("media/stellar/velmora_decor.xml", kDecorList);
        world.LoadUniverse(kUniverse);
    }
    Stellar* Velmora() const { return UniverseSystem::Get()->GetStellar("Velmora", false); }

    SceneWorld world;
};

TEST_F(SceneGameLoadTest, TheInitialSaveKeepsTheFilesSpawnPointsAndAnyOtherSaveReplacesThem)
{
    const std::string saved = "<savegame><file_version>102</file_version>"
                              "<stellar><name>Velmora</name>"
                              "<spawn_point><template>ghost</template><position>5 0 5</position>"
                              "<rotation>1 0 0 0</rotation><mid>77</mid></spawn_point></stellar></savegame>";
    world.Write("media/initial_game.xml", saved);
    world.Write("home/Documents/Ostravine Talmirek/Saved Games/later.xml", saved);
    ASSERT_EQ(Velmora()->GetSpawnPointTemplates(), std::vector<std::string>{"marine"});

    LoadSaveSystem::Get()->LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    EXPECT_EQ(Velmora()->GetSpawnPointTemplates(), (std::vector<std::string>{"marine", "ghost"}));
    EXPECT_EQ(Velmora()->GetSpawnPoints()[0]->m_mid, 0);
    EXPECT_EQ(Velmora()->GetSpawnPoints()[1]->m_mid, 77);

    LoadSaveSystem::Get()->LoadGame("later", false);
    EXPECT_EQ(Velmora()->GetSpawnPointTemplates(), std::vector<std::string>{"ghost"});
}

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

TEST_F(SceneRegistryTest, SpawnPointsFillTheSceneAtAFreshActivationOnly)
{
    SceneSystem* scenes = SceneSystem::Get();
    scenes->ActivateScene(Velmora());
    const MID spawned = Velmora()->GetSpawnPoints()[0]->m_mid;
    ASSERT_NE(spawned, 0);
    Mobile* person = Velmora()->GetMobile(spawned);
    ASSERT_TRUE(person);
    EXPECT_TRUE(person->IsSpawned());
    EXPECT_EQ(person->GetTemplateName(), "marine");
    // Raised by the person's height above the spawn point.
    EXPECT_NEAR(person->GetStoredPosition().x, 10.0f, 1e-4f);
    EXPECT_GT(person->GetStoredPosition().y, 0.5f);

    // Leaving deletes what was spawned; the spawn point forgets it.
    scenes->DeactivateCurrentScene();
    EXPECT_EQ(Velmora()->GetSpawnPoints()[0]->m_mid, 0);
    Velmora()->ProcessDeleteQueue(0.0f, false);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(spawned), nullptr);
}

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

TEST_F(SceneRegistryTest, BadDecorFilesAndScriptsAreReportedAndPlayGoesOn)
{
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
        Stellar scene;
        const int before = world.Asserts();
        scene.LoadXML(Parse(std::string("<stellar><name>Bad</name>") + c.keys + "</stellar>"));
        EXPECT_GT(world.Asserts(), before);
        EXPECT_NE(world.LogText().find(c.logged), std::string::npos);
        EXPECT_TRUE(scene.GetDecors().empty());
        EXPECT_FALSE(scene.HasSceneScript());
    }
}

TEST_F(SceneRegistryTest, ASavedSoundOutsideTheMediaFolderIsRefused)
{
    Velmora()->LoadState(Parse("<stellar><name>Velmora</name>"
                               "<soundtrack_override>../../../home/music.ogg</soundtrack_override>"
                               "<soundtrack_override_volume>0.7</soundtrack_override_volume>"
                               "<scene_particles><particle_system_template>FireLine</particle_system_template>"
                               "<pos>0 0 0</pos><rot>1 0 0 0</rot><time_expire>-1</time_expire><id>3</id>"
                               "<sound>/etc/alarm.ogg</sound></scene_particles></stellar>"));
    EXPECT_TRUE(Velmora()->GetSoundtrackOverride().empty());
    ASSERT_EQ(Velmora()->GetAllSceneParticles().count(3u), 1u);
    EXPECT_TRUE(Velmora()->GetAllSceneParticles().at(3u)->m_sound.empty());
    EXPECT_NE(world.LogText().find("refused the soundtrack \"../../../home/music.ogg\""), std::string::npos);
    EXPECT_NE(world.LogText().find("refused the sound \"/etc/alarm.ogg\""), std::string::npos);
}

namespace
{
// A script that counts the scene's calls.
struct CountingScript : SceneScript
{
    using SceneScript::SceneScript;
    void LoadXML(const XmlElement& e) override { XML::ReadInt(e, "answer", answer, false); }
    void OnSceneActivated() override { ++activated; }
    void OnSceneDeactivated() override { ++deactivated; }
    void Update(float) override { ++updates; }
    void Reset() override { ++resets; }
    XmlElement SaveState(const std::string& name) override
    {
        XmlElement e = XmlElement::Create(name);
        XML::WriteInt(e, "activations", activated);
        return e;
    }
    void LoadState(const XmlElement& e) override { XML::ReadInt(e, "activations", activated, false); }
    int answer = 0;
    int activated = 0;
    int deactivated = 0;
    int updates = 0;
    int resets = 0;
};
}

TEST_F(SceneRegistryTest, TheSceneScriptHearsOfActivationSavesAndClearing)
{
    SceneScriptDirectory::SetMaker(8, [](Scene* scene) { return new CountingScript(scene); });
    Stellar* scene = Ashkar();
    scene->LoadXML(Parse("<stellar><name>Ashkar</name><scene_script>ruva</scene_script>"
                         "<scene_script_data><answer>42</answer></scene_script_data></stellar>"));
    SceneScriptDirectory::SetMaker(8, nullptr);
    auto* script = dynamic_cast<CountingScript*>(scene->GetSceneScript());
    ASSERT_TRUE(script);
    EXPECT_EQ(script->answer, 42);

    SceneSystem::Get()->ActivateScene(scene);
    EXPECT_EQ(script->activated, 1);
    XmlElement parent = XmlElement::Create("savegame");
    scene->SaveState(parent, "stellar");
    std::string activations;
    EXPECT_TRUE(parent.GetChild("stellar").GetChild("scene_script").GetChild("activations").GetText(activations));
    EXPECT_EQ(activations, "1");
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_EQ(script->deactivated, 1);
    scene->Clear();
    EXPECT_EQ(script->resets, 1);
}

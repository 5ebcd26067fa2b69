// The story's ending on the game's person templates, in a landscape with
// the player watched by the game camera: the battle master's death keeps
// the player's control and sends the view to the home world's star system,
// the faction view on Jalakar and the swamp lizard's view on Alaydro stage
// their persons and pass the chain on, the last view ends in the credits'
// story text, and the mother ship's wormhole is shown only in a star
// system.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "missions/MissionData.h"
#include "objects/Planet.h"
#include <CEGUI/CEGUI.h>
#include <OgreBillboard.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>

#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraOperator.h"
#include "render/CameraSystem.h"
#include "world/SceneCameraWorld.h"
#include "sound/SoundSystem.h"
#include "story/AlienHomeSceneScript.h"
#include "story/AlienStellarSceneScript.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "objects/PersonFactory.h"
#include "story/IntroSystem.h"
#include "story/StoryWorld.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "ui/UISystem.h"
#include "world/SceneGraph.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
// Plays the story's closing camera sequences frame by frame and checks whom they stage, which
// scene they ask for and which sequence they queue next. One fixture makes a landscape the current
// scene and keeps the home world in a separate star system; the other makes a star system current
// and puts the home world in it. A test sets the place and the player's chosen path, begins a
// sequence, and gives it one update to look at the staging or many to see how it ends. The camera,
// story, scene and particle systems are singletons shared by the tests, so each fixture's
// destructor undoes what its sequences left there.
constexpr float kEndingDt = 0.1f;

// The places of the ending: the home world's star system with its planet,
// and the two plains of the last views.
const char* const kEndingUniverse =
    "<universe><stellar><name>Phoenix 6</name><galaxy>Virgo</galaxy><skybox>Sky/Test</skybox>"
    "<allow_pirates>false</allow_pirates></stellar>"
    "<landscape><name>Jalakar</name><entrance_position>1 1 1</entrance_position>"
    "<landing_position>1 1 1</landing_position><resource_planet>false</resource_planet></landscape>"
    "<landscape><name>Alaydro</name><entrance_position>1 1 1</entrance_position>"
    "<landing_position>1 1 1</landing_position><resource_planet>false</resource_planet></landscape>"
    "</universe>";

// Fixture for the views set on the ground. The constructor prepares only what the tests have in
// common; a test calls Place before ChoosePath, Spawn or a sequence, because Place creates the
// player and gives the scene its name and script.
class StoryEnding : public ::testing::Test
{
protected:
    StoryEnding()
    {
        m_world.LoadGameTemplates();
        // The effect script is copied into a temporary directory, so the resource group made below
        // holds that single file and not the whole materials folder.
        m_effects.Write("story_effects.particle",
                        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/story_effects.particle"));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_effects.Path(), "FileSystem", "EndingEffects");
        groups.initialiseResourceGroup("EndingEffects");
        // The sequences ask for their next scene by name, so the star system and both plains must
        // be in the loaded universe before a test runs.
        UniverseSystem::Get()->LoadUniverse(m_files.Write("universe.xml", kEndingUniverse));
        // The planet is entered into Phoenix 6, not the current scene. The destructor deletes it
        // through that star system's mobiles and not through this pointer, so a test that deletes
        // it early must also take it out of the scene.
        m_homeworld = new Planet();
        m_homeworld->LoadXML(ParseXml("<planet><MID>7701</MID><name>Alien Homeworld</name></planet>"));
        SceneSystem::Get()->EnterScene(m_homeworld, UniverseSystem::Get()->GetStellar("Phoenix 6", false),
                                       Ogre::Vector3(100, 0, 0));
    }
    ~StoryEnding() override
    {
        // The sequence, its text and the camera are ended first, while the persons they may still
        // refer to exist; the mobiles are deleted only after that.
        StoryCamSystem::Get()->ResetState();
        StorySystem::Get()->ClearStoryText();
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
        // What the story made; the world's own player goes with the world.
        Stellar* phoenix = UniverseSystem::Get()->GetStellar("Phoenix 6", false);
        // Both scenes are swept, since the staged persons are in the current one while the home
        // world, and in some tests the player, are in Phoenix 6. The loop walks a copy of the
        // mobiles because the sweep takes entries out of the scene's own map.
        for (Scene* scene : {static_cast<Scene*>(&m_world.GetScene()), static_cast<Scene*>(phoenix)})
            for (const auto& [mid, mobile] : std::map<MID, Mobile*>(scene->GetMobiles()))
                if (mobile && !(mobile == m_player && m_playerInWorld))
                {
                    // A mobile leaves the scene and its list before it is deleted, so that no
                    // scene is left holding a pointer to freed memory.
                    mobile->RemoveFromScene();
                    TakeFromScene(*scene, mobile);
                    delete mobile;
                }
        // Which effects exist depends on the path the test chose, so each is looked up by name and
        // those not found are skipped.
        for (const char* effect : {"RuneOfTheSunNebula", "BlackHoleRim", "BlackHoleLightning"})
            if (particles::ParticleEffect* made = particles::ParticleManager::Instance().Find(effect))
                m_world.GetScene().Graph().DestroyParticleSystem(made);
        // The constructor adds the group under the same name for each test, so it must be gone
        // before the next one. The temporary directory behind it still exists here, as members are
        // destroyed after this body.
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("EndingEffects");
    }

    // The current scene becomes the named place, with the script. The
    // player stands in it, or (as at the end of the game, when the views
    // go to other places) stays in the home world's star system.
    void Place(const std::string& name, const std::string& script = std::string(), bool playerHere = true)
    {
        // The qualified call runs Scene's own LoadXML even where the landscape class overrides it.
        // With no script named, the scene_script element is left out altogether instead of being
        // written empty.
        m_world.GetScene().Scene::LoadXML(ParseXml(
            "<landscape><name>" + name + "</name>" +
            (script.empty() ? std::string() : "<scene_script>" + script + "</scene_script>") + "</landscape>"));
        // Records who owns the player: one made by AddPlayer goes with the world, one made in the
        // other branch is deleted by the fixture's destructor. Mixing them up would delete him
        // twice or not at all.
        m_playerInWorld = playerHere;
        if (playerHere)
        {
            // He starts some distance from where the battle master's death puts him, x 440 against
            // 469.702, so a check of his position there shows that the sequence moved him.
            m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(440.0f, 40.0f, 1760.0f));
        }
        else
        {
            // The world's AddPlayer is not used here, so its work is done by hand: the person is
            // made from a template, given the player's faction and entered into the star system.
            m_player = PersonFactory::Get()->Instantiate("marine");
            m_player->SetFaction(Faction_Ostravine);
            SceneSystem::Get()->EnterScene(m_player, UniverseSystem::Get()->GetStellar("Phoenix 6", false),
                                           Ogre::Vector3(0, 0, 100));
            // Makes this person known as the player by his MID, which exists only once he has been
            // instantiated.
            IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
        }
        m_world.StartCamera();
        // The game's camera world of the scene, which finds its objects.
        m_world.GetScene().SetActive(true);
        SceneCameraWorld::OnSceneActivating(&m_world.GetScene());
    }
    // A person of the template in the current scene, as the story makes one.
    MID Spawn(const std::string& templateName, const std::string& name, const Ogre::Vector3& at) const
    {
        // Returns the new person's MID; the tests take 0 to mean that nobody was made and stop
        // there.
        return StoryWorld::Get()->SpawnPerson(templateName, name, &m_world.GetScene(), at, Ogre::Quaternion::IDENTITY);
    }
    void ChoosePath(bool sun) const
    {
        // The path is a story flag in the player's own mission data, so it is lost if Place is
        // called again and makes another player.
        m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, sun ? "RuneOfTheSun" : "RuneOfTheVoid"));
    }
    // Frames of the sequence with the camera and the UI, until it has ended
    // or the seconds are up; the seconds it took.
    float RunSequence(float seconds, const std::function<void()>& eachFrame = {}) const
    {
        // The limit keeps a sequence that does not end from hanging the test: 60 seconds are about
        // 600 frames, after which the caller's check of IsSequenceRunning fails.
        float t = 0.0f;
        for (; t < seconds && Cams()->IsSequenceRunning(); t += kEndingDt)
        {
            m_world.Frames(1, kEndingDt);
            CameraSystem::Get()->Tick(kEndingDt);
            // The sequence is updated after the world and the camera have had their frame, and
            // eachFrame runs after it. The callback therefore also sees the frame in which the
            // sequence ends.
            Cams()->UpdateSequence(kEndingDt);
            if (eachFrame)
                eachFrame();
        }
        // The time is stepped before the condition is tested again, so a sequence that ends in its
        // first frame gives 0.1, and 0 means that none was running.
        return t;
    }
    static StoryCamSystem* Cams() { return StoryCamSystem::Get(); }
    // The persons of the current scene by name.
    std::multimap<std::string, Mobile*> Named() const
    {
        // A multimap keeps persons who share a name, so a count of 1 proves that someone was
        // staged exactly once; a plain map would hide a duplicate.
        std::multimap<std::string, Mobile*> named;
        for (const auto& [mid, mobile] : m_world.GetScene().GetMobiles())
            if (mobile)
                named.emplace(mobile->GetName(), mobile);
        return named;
    }
    static bool IsRequested(const std::string& scene)
    {
        // The requested scene may be null, and the name alone is not enough: leaving the current
        // scene must have been requested too.
        const Scene* requested = SceneSystem::Get()->GetRequestedScene();
        return SceneSystem::Get()->IsDeactivateRequested() && requested && requested->GetName() == scene;
    }

    // The directories are declared before the world, so they are destroyed after it and their
    // files outlast whatever the world loaded.
    TempDir m_files;
    TempDir m_effects;
    PersonHudWorld m_world;
    Planet* m_homeworld = nullptr;
    Person* m_player = nullptr;
    // Tells the destructor whether the world deletes m_player; Place sets it.
    bool m_playerInWorld = true;
};
}

TEST_F(StoryEnding, TheBattleMasterDiesBeforeThePlayerWhoGetsNoControlBackAndTheViewLeavesForTheHomeworldsStar)
{
    Place("test scene", "AlienHome");
    ChoosePath(true);
    auto* script = dynamic_cast<AlienHomeSceneScript*>(m_world.GetScene().GetSceneScript());
    ASSERT_NE(script, nullptr);
    // The battle master must be in the scene before the sequence begins, because its first update
    // moves him to his mark.
    const MID master = script->SpawnBattleMaster();
    ASSERT_NE(master, 0);

    Cams()->BeginStoryCamSequence(StoryCamSequence_BattleMasterDeath);
    ASSERT_EQ(Cams()->GetCurrentSequence(), StoryCamSequence_BattleMasterDeath);
    Cams()->UpdateSequence(kEndingDt);
    // A MID of 0 stands for nobody: the sequence has no one to hand control back to, and nobody is
    // controlled now.
    EXPECT_EQ(Cams()->GetReturnControl(), 0);
    EXPECT_EQ(PlayerControl::Get()->GetControlledMID(), 0);
    const Mobile* battleMaster = UniverseSystem::Get()->GetMobile(master);
    EXPECT_TRUE(battleMaster->GetPosition().positionEquals(Ogre::Vector3(451.231f, 40.2f, 1758.49f), 0.01f))
        << battleMaster->GetPosition();
    EXPECT_TRUE(m_player->GetPosition().positionEquals(Ogre::Vector3(469.702f, 39.9f, 1767.6f), 0.01f))
        << m_player->GetPosition();
    // He faces the battle master, who stands to his -X.
    const Ogre::Vector3 facing = m_player->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // Multiplying by (1, 0, 1) drops the height, so the 0.3 between their marks does not count.
    // The marks give about (-18.5, 0, -9.1), normalised (-0.90, 0, -0.44), and a dot product above
    // 0.99 allows him to be some 8 degrees off.
    const Ogre::Vector3 towards = (battleMaster->GetPosition() - m_player->GetPosition()) * Ogre::Vector3(1, 0, 1);
    EXPECT_GT(facing.dotProduct(towards.normalisedCopy()), 0.99f);

    RunSequence(60.0f);
    EXPECT_FALSE(Cams()->IsSequenceRunning());
    EXPECT_TRUE(IsRequested("Phoenix 6")) << "the view goes to the home world's star system";
    EXPECT_EQ(Cams()->GetQueuedSequence(), StoryCamSequence_EndingSpaceView);
    EXPECT_EQ(PlayerControl::Get()->GetControlledMID(), 0) << "the control stays away through the ending";
    // The next view waits for the switch.
    TimeSystem::Get()->AddGameTime(1.0f);
    // A second of game time has gone by, yet the queued view must not start, as the star system
    // has been requested but not entered.
    Cams()->BeginQueuedSequence();
    EXPECT_FALSE(Cams()->IsSequenceRunning());
}

TEST_F(StoryEnding, WithoutTheHomeworldTheBattleMastersDeathIsReportedAndNoViewFollows)
{
    Place("test scene", "AlienHome");
    ChoosePath(false);
    auto* script = dynamic_cast<AlienHomeSceneScript*>(m_world.GetScene().GetSceneScript());
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->SpawnBattleMaster(), 0);
    // The planet leaves Phoenix 6's mobiles before it is deleted; if it stayed listed, the
    // fixture's destructor would delete it a second time.
    m_homeworld->RemoveFromScene();
    TakeFromScene(*UniverseSystem::Get()->GetStellar("Phoenix 6", false), m_homeworld);
    delete m_homeworld;
    m_homeworld = nullptr;

    // Counted after the setup, so that only reports made by the sequence itself can raise the
    // number.
    const int before = m_world.Asserts();
    Cams()->BeginStoryCamSequence(StoryCamSequence_BattleMasterDeath);
    RunSequence(60.0f);
    EXPECT_FALSE(Cams()->IsSequenceRunning());
    EXPECT_GT(m_world.Asserts(), before);
    // With no home world to show, the chain stops here: no next view is queued and no scene is
    // requested.
    EXPECT_FALSE(Cams()->HasQueuedSequence());
    EXPECT_EQ(SceneSystem::Get()->GetRequestedScene(), nullptr);
}

TEST_F(StoryEnding, OnJalakarTheLegionFacesThePlayersFactionAndTheChainGoesOnToAlaydro)
{
    // The player stays in Phoenix 6, so the friendly persons found on the plain are the sequence's
    // own and not him.
    Place("Jalakar", std::string(), false);
    ChoosePath(true);
    // Whoever stood on the plain before goes.
    const MID bystanderMid = Spawn("alienlegion", "bystander", Ogre::Vector3(10.0f, 0.0f, 10.0f));
    ASSERT_NE(bystanderMid, 0);

    Cams()->BeginStoryCamSequence(StoryCamSequence_EndingFactionView);
    // One update is enough to clear the plain, stage both sides and set the camera; the checks up
    // to the nebula look at this first frame.
    Cams()->UpdateSequence(kEndingDt);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(bystanderMid), nullptr);
    // Taken after the update, because the map holds plain pointers and the bystander has been
    // deleted by then.
    const auto named = Named();
    // Each side is staged on a single point, so its persons share a position in the first frame.
    // The two points are about 168 apart.
    const Ogre::Vector3 legion(1482.32f, 2.68432f, 509.626f);
    const Ogre::Vector3 friends(1630.04f, 2.60083f, 589.751f);
    const struct
    {
        std::string name;
        Ogre::Vector3 at;
        int faction;
    } cases[] = {{"zeek", legion, Faction_Alien},
                 {"AlienTroop1", legion, Faction_Alien},
                 {"AlienTroop5", legion, Faction_Alien},
                 {"FriendlyTroop1", friends, Faction_Ostravine},
                 {"FriendlyTroop5", friends, Faction_Ostravine}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This has to stop the test on failure, since the next line dereferences the iterator that
        // find returns.
        ASSERT_EQ(named.count(c.name), 1u);
        const Mobile* person = named.find(c.name)->second;
        EXPECT_TRUE(person->GetPosition().positionEquals(c.at, 0.01f)) << person->GetPosition();
        EXPECT_EQ(person->GetFaction(), c.faction);
    }
    // The cases find troops 1 and 5 on each side; the absence of a sixth sets the upper bound at
    // five.
    EXPECT_EQ(named.count("AlienTroop6") + named.count("FriendlyTroop6"), 0u);
    const CameraOperator* camera = CameraSystem::Get()->GetCurrentOperator();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetType(), CameraOperator_Watch);
    EXPECT_EQ(camera->GetAttachedMID(), named.find("zeek")->second->GetMID());
    // The sun's nebula hangs over the plain.
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem("RuneOfTheSunNebula"));

    RunSequence(60.0f);
    EXPECT_FALSE(Cams()->IsSequenceRunning());
    EXPECT_TRUE(IsRequested("Alaydro"));
    EXPECT_EQ(Cams()->GetQueuedSequence(), StoryCamSequence_EndingAlaydroView);
}

TEST_F(StoryEnding, OnAlaydroTheLizardWatchesTheVoidsSkyAndTheStoryEndsInItsLastText)
{
    Place("Alaydro", std::string(), false);
    ChoosePath(false);
    // Lizard and bystander stand 10 apart and differ in template, so the checks below show that
    // this view clears by kind, unlike the view on Jalakar, which also removes an alienlegion
    // bystander.
    const MID lizardMid = Spawn("swamplizard", "swamplizard", Ogre::Vector3(500.0f, 18.0f, 560.0f));
    const MID otherMid = Spawn("alienlegion", "bystander", Ogre::Vector3(510.0f, 18.0f, 560.0f));
    ASSERT_NE(lizardMid, 0);

    Cams()->BeginStoryCamSequence(StoryCamSequence_EndingAlaydroView);
    Cams()->UpdateSequence(kEndingDt);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(lizardMid), nullptr) << "the marsh's lizards go";
    EXPECT_NE(UniverseSystem::Get()->GetMobile(otherMid), nullptr) << "only the lizards";
    const auto named = Named();
    ASSERT_EQ(named.count("wally"), 1u);
    EXPECT_TRUE(
        named.find("wally")->second->GetPosition().positionEquals(Ogre::Vector3(523.619f, 18.0f, 578.378f), 0.01f));
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem("BlackHoleRim"));
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem("BlackHoleLightning"));
    // The path of the void shows the two black hole effects instead of the nebula, so the nebula
    // must be missing and not merely joined by them.
    EXPECT_FALSE(m_world.GetScene().Graph().HasParticleSystem("RuneOfTheSunNebula"));

    // Step by step: the steps' own times are kept by the sequence.
    std::vector<int> steps;
    // Latched once seen, since the text may be hidden again before the sequence is over.
    bool lastText = false;
    RunSequence(80.0f, [&] {
        // A step is noted only when it differs from the last one noted, so the list holds the
        // changes and not the frames. A step that began and ended within one update would not
        // appear in it.
        if (steps.empty() || steps.back() != Cams()->GetStep())
            steps.push_back(Cams()->GetStep());
        // The window may not exist in the early frames, hence the null test. The text is compared
        // with the directory's entry, so the check does not depend on its wording.
        const CEGUI::Window* fadeText = UISystem::FindWindow("Fade/StoryText");
        lastText = lastText || (fadeText && fadeText->isVisible() &&
                                fadeText->getText() == TextDirectory::Get()->LookupText("FINAL_BATTLE_ENDS"));
    });
    EXPECT_FALSE(Cams()->IsSequenceRunning());
    EXPECT_TRUE(lastText) << "the fade shows the story's last text";
    // The camera sequence had ended by the first frame (a test has none);
    // 6 waits for the fade.
    const std::vector<int> expected = {3, 4, 5, 6, 7, 0};
    // The list begins with 3 because the update before the staging checks has already run the
    // earlier steps. The closing 0 is noted in the frame in which the sequence ends.
    EXPECT_EQ(steps, expected);
    EXPECT_FALSE(Cams()->HasQueuedSequence()) << "the credits end the chain";
}

TEST_F(StoryEnding, TheMotherShipsWormholeIsShownOnlyInItsStarSystem)
{
    Place("test scene");
    Cams()->BeginStoryCamSequence(StoryCamSequence_AlienMotherShipWormhole);
    ASSERT_TRUE(Cams()->IsSequenceRunning());
    // Counted after the sequence has begun, so the comparison covers the update alone: it must end
    // the sequence without reporting anything.
    const int before = m_world.Asserts();
    Cams()->UpdateSequence(kEndingDt);
    EXPECT_FALSE(Cams()->IsSequenceRunning()) << "a landscape ends it at once";
    EXPECT_EQ(m_world.Asserts(), before);
    EXPECT_EQ(CameraSystem::Get()->GetWatchedMID(), m_player->GetMID()) << "the player is watched again";
}

TEST_F(StoryEnding, ABeatenBattleMasterOffersThePathsRuneOnceAndItsUseBringsHisDeathTwoSecondsLater)
{
    Place("test scene", "AlienHome");
    ChoosePath(true);
    auto* script = dynamic_cast<AlienHomeSceneScript*>(m_world.GetScene().GetSceneScript());
    ASSERT_NE(script, nullptr);
    const MID master = script->SpawnBattleMaster();
    ASSERT_NE(master, 0);
    // The pointer is held through the whole test, which works because the beaten battle master
    // stays in the scene instead of being deleted.
    HealthData* health = UniverseSystem::Get()->GetMobile(master)->GetHealthData();

    // Unbeaten, he is offered nothing and the rune does nothing here.
    script->OfferRuneUsage();
    // The saved state has this element only after the rune was offered, so its absence shows that
    // the call above did nothing.
    EXPECT_FALSE(script->SaveState("scene_script").GetChild("m_bActivateRuneUsageComplete"));
    EXPECT_FALSE(script->OnBattleMasterDefeated());
    EXPECT_FALSE(Cams()->HasQueuedSequence());

    // Beaten down, he does not die: he stays there, beaten, for the rune.
    Mobile* beaten = UniverseSystem::Get()->GetMobile(master);
    // Full health plus 100 would kill him whatever his template's health is, so surviving it is
    // not a matter of too little damage.
    beaten->TakeDamage(health->m_maxHealth + 100.0f, 0, m_player->GetMID(), 0);
    EXPECT_GT(health->m_health, 0.0f) << "not killed";
    // Being beaten shows as a remaining health between 0 and 1, and the offer below depends on
    // that.
    EXPECT_LT(health->m_health, 1.0f);
    script->OfferRuneUsage();
    EXPECT_TRUE(script->SaveState("scene_script").GetChild("m_bActivateRuneUsageComplete"));
    // A player who waits before using it finds him still beaten: he heals
    // no more (healed above 1, the offered rune would do nothing).
    for (int second = 0; second < 60; ++second)
        DamageSystem::Get()->UpdateRegeneration(beaten, 1.0f);
    // Sixty regeneration updates of one second each have left him under the limit of 1.
    EXPECT_LT(health->m_health, 1.0f);

    // Nothing advances the game clock between this reading and the call, so the begin time can be
    // compared with exactly 2 seconds more.
    const float now = TimeSystem::Get()->GetGameTime();
    EXPECT_TRUE(script->OnBattleMasterDefeated());
    EXPECT_EQ(Cams()->GetQueuedSequence(), StoryCamSequence_BattleMasterDeath);
    EXPECT_FLOAT_EQ(Cams()->GetQueuedBeginTime(), now + 2.0f);
    EXPECT_TRUE(m_player->GetHealthData()->m_neverDie) << "the player cannot die before the end";
}

namespace
{
// The alien home world in the current star system, where the first view of
// the end watches it.
class StorySpaceEnding : public ::testing::Test
{
protected:
    // Here the world's own scene is the star system, so the planet is entered into it directly.
    // The glow material is created before the planet whose XML names it.
    StorySpaceEnding()
    {
        m_effects.Write("story_effects.particle",
                        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/story_effects.particle"));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_effects.Path(), "FileSystem", "SpaceEndingEffects");
        groups.initialiseResourceGroup("SpaceEndingEffects");
        UniverseSystem::Get()->LoadUniverse(m_files.Write("universe.xml", kEndingUniverse));
        // The player comes before the camera is started and is made by AddPlayer, so the world
        // deletes him and the destructor leaves him alone.
        m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, 500.0f));
        m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "RuneOfTheSun"));
        m_world.StartCamera();
        m_world.GetScene().SetActive(true);
        SceneCameraWorld::OnSceneActivating(&m_world.GetScene());
        // A plain glow material of the test's own.
        if (!Ogre::MaterialManager::getSingleton().resourceExists("EndingTest/Glow"))
            Ogre::MaterialManager::getSingleton().create("EndingTest/Glow", Ogre::RGN_DEFAULT);
        m_planet = new Planet();
        m_planet->LoadXML(ParseXml("<planet><MID>7702</MID><name>Alien Homeworld</name>"
                                   "<planet_size_type>tiny moon</planet_size_type>"
                                   "<space_material>Stellar/AlienHomeworld</space_material>"
                                   "<atmosphere_material>EndingTest/Glow</atmosphere_material></planet>"));
        // The planet lies 100000 down the negative Z axis, while the player stands at 500 on the
        // positive side.
        SceneSystem::Get()->EnterScene(m_planet, &m_world.GetScene(), Ogre::Vector3(0, 0, -100000));
    }
    ~StorySpaceEnding() override
    {
        // The sequence and camera are stopped before the planet they watch is deleted.
        StoryCamSystem::Get()->ResetState();
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
        if (particles::ParticleEffect* nebula = particles::ParticleManager::Instance().Find("RuneOfTheSunNebula"))
            m_world.GetScene().Graph().DestroyParticleSystem(nebula);
        m_planet->RemoveFromScene();
        TakeFromScene(m_world.GetScene(), m_planet);
        delete m_planet;
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("SpaceEndingEffects");
    }

    TempDir m_files;
    TempDir m_effects;
    PersonHudWorld m_world{Scene::KindStellar};
    Person* m_player = nullptr;
    Planet* m_planet = nullptr;
};
}

TEST_F(StorySpaceEnding, OnThePathOfTheSunTheHomeworldDimsIntoAGrowingNebulaAndTheViewGoesOnToJalakar)
{
    // The cases below dereference the billboard, so without one the test must stop here.
    ASSERT_NE(m_planet->GetAtmosphereBillboard(), nullptr);
    const float size = m_planet->GetSize();
    // Up to and including 5 seconds the glow is full and there is no nebula. At 7.5 the glow is
    // halved and the nebula has 0.35 of three planet sizes; at 12 the glow is gone and the factor
    // is 0.8, a growth of 0.1 per second between these rows.
    const struct
    {
        float t;
        float glow;
        bool nebula;
        float scale;
    } cases[] = {{3.0f, 1.0f, false, 0.0f},
                 {5.0f, 1.0f, false, 0.0f},
                 {7.5f, 0.5f, true, 3.0f * size * 0.35f},
                 {12.0f, 0.0f, true, 3.0f * size * 0.8f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.t);
        // The time is handed in directly, so each moment is checked without playing the sequence
        // up to it.
        StoryCamSystem::Get()->UpdateSunEnding(m_planet->GetMID(), c.t);
        const Ogre::ColourValue glow = m_planet->GetAtmosphereBillboard()->getColour();
        EXPECT_NEAR(glow.r, c.glow, 1e-4f);
        EXPECT_NEAR(glow.b, c.glow, 1e-4f);
        // The glow fades by darkening its colour; its alpha stays at 1 throughout.
        EXPECT_FLOAT_EQ(glow.a, 1.0f);
        particles::ParticleEffect* nebula = particles::ParticleManager::Instance().Find("RuneOfTheSunNebula");
        EXPECT_EQ(nebula != nullptr, c.nebula);
        // Both are tested so that a nebula missing against expectation is reported above instead
        // of being dereferenced here.
        if (nebula && c.nebula)
        {
            // The tolerance is a ten-thousandth of the expected scale, because the scale follows
            // the planet's size.
            EXPECT_NEAR(nebula->GetScale(), c.scale, c.scale * 1e-4f);
        }
    }

    // The whole view: it ends after its camera sequence and sends the view
    // on to Jalakar.
    if (particles::ParticleEffect* nebula = particles::ParticleManager::Instance().Find("RuneOfTheSunNebula"))
        m_world.GetScene().Graph().DestroyParticleSystem(nebula);
    // The nebula left by the cases has been destroyed, so the full view starts from a sky without
    // one.
    StoryCamSystem* cams = StoryCamSystem::Get();
    cams->BeginStoryCamSequence(StoryCamSequence_EndingSpaceView);
    for (float t = 0.0f; t < 30.0f && cams->IsSequenceRunning(); t += kEndingDt)
    {
        m_world.Frames(1, kEndingDt);
        CameraSystem::Get()->Tick(kEndingDt);
        cams->UpdateSequence(kEndingDt);
    }
    EXPECT_FALSE(cams->IsSequenceRunning());
    const Scene* requested = SceneSystem::Get()->GetRequestedScene();
    ASSERT_NE(requested, nullptr);
    EXPECT_EQ(requested->GetName(), "Jalakar");
    // This is the sequence that stages the two sides on Jalakar, so the chain links up with that
    // view.
    EXPECT_EQ(cams->GetQueuedSequence(), StoryCamSequence_EndingFactionView);
}

TEST_F(StorySpaceEnding, WithoutItsMaterialsTheMotherShipsShieldIsDownAtOnceAndTheSaveKeepsWhenTheWormholeShowed)
{
    // The script is built on the stack for the current scene and called directly, without being
    // loaded as the scene's own script.
    AlienStellarSceneScript script(&m_world.GetScene());
    // A single step of 0.1 seconds already reports the shield as down, as there is no material to
    // fade.
    EXPECT_TRUE(script.LowerShieldStep(0.1f));

    EXPECT_FALSE(script.SaveState("scene_script").GetChild("m_tmAlienMotherShipWormholeExposed"));
    // Moves the clock well away from its starting value, so that a time that was never set could
    // not pass for the right one.
    TimeSystem::Get()->AddGameTime(42.0f);
    const float now = TimeSystem::Get()->GetGameTime();
    script.SetWormholeExposed();
    std::string saved;
    // Stops the test if the element or its text is missing, since std::stof throws on text that
    // holds no number.
    ASSERT_TRUE(script.SaveState("scene_script").GetChild("m_tmAlienMotherShipWormholeExposed").GetText(saved));
    // The time has been through text and back, so it is compared with a small tolerance.
    EXPECT_NEAR(std::stof(saved), now, 0.01f);
}

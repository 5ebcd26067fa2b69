// The custom scripts of the monolith's mirror puzzle, the statues of the
// entombed souls and of the swamp riddle, on the game's own templates and
// effects, in a landscape with real physics and particles, its story script
// loaded the way a saved game brings it.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreEntity.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/EnumMap.h"
#include "core/XML.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "missions/MissionData.h"
#include "objects/AltarOfSunAndVoidCustomScript.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/MonolithMirrorCustomScript.h"
#include "objects/MonolithRoomCustomScript.h"
#include "objects/StatueCustomScript.h"
#include "objects/StatueCustomScript2.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "screens/UITextMessage.h"
#include "objects/UsageData.h"
#include "story/Conversation.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "story/AlaydroSceneScript.h"
#include "story/MirrorPuzzle.h"
#include "story/StoryCamSystem.h"
#include "story/GemaSceneScript.h"
#include "support/DeviceSupport.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "ui/UIMessage.h"
#include "world/SceneSoundtrack.h"
#include "core/UIText.h"

namespace
{
// One frame at 60 frames a second. Many tolerances below are a little more than what one such
// frame changes.
constexpr float kPuzzleScriptsDt = 1.0f / 60.0f;

// Statues: a person with two hands, and a riddle statue 3 high.
const char* const kStatues =
    "<people>"
    "<person><template>entombed statue</template><name>Entombed Soul</name><mesh>Person.mesh</mesh>"
    "<custom_script>Statue</custom_script>"
    "<child_entity><child_name>left hand</child_name><mesh>Beacon.mesh</mesh><offset>-1 2 0</offset></child_entity>"
    "<child_entity><child_name>right hand</child_name><mesh>Beacon.mesh</mesh><offset>1 2 0</offset></child_entity>"
    "</person>"
    "<person><template>riddle statue</template><name>Riddle Statue</name><mesh>Person.mesh</mesh>"
    "<custom_script>Statue2</custom_script></person>"
    "<person><template>silent riddle statue</template><name>Silent Statue</name><mesh>Person.mesh</mesh>"
    "<custom_script>Statue2</custom_script><conversation_data><talk_disabled>true</talk_disabled>"
    "<conversation_script>Riddle Statue</conversation_script></conversation_data></person>"
    "</people>";

// The mirror puzzle's saved state: the statue, a mirror that turns between
// north-west and north-east, and one that cannot turn at all.
std::string PuzzleState(MID statue, MID turning, MID stuck, const std::string& extra = std::string())
{
    // The extra keys go between the statue and the mirrors. A mirror can turn only to directions
    // listed as possible_direction; the second mirror lists none, and that alone makes it stuck.
    return "<mirror_puzzle><statue_mid>" + std::to_string(statue) + "</statue_mid>" + extra + "<mirror><mid_device>" +
           std::to_string(turning) +
           "</mid_device><possible_direction>NorthWest</possible_direction>"
           "<possible_direction>NorthEast</possible_direction><cur_direction>NorthWest</cur_direction>"
           "<row>4</row><col>3</col></mirror>"
           "<mirror><mid_device>" +
           std::to_string(stuck) +
           "</mid_device><cur_direction>South</cur_direction><row>4</row><col>4</col></mirror></mirror_puzzle>";
}

// The player on a landscape whose story script is of the given type, with
// the game's device and item templates and the puzzles' effects.
class PuzzleScripts : public ::testing::Test
{
protected:
    // Templates are loaded before anything is spawned from them, with the device sheet last. The
    // camera starts before the player is added, and the assertion count is taken at the very end
    // so that those of the set-up do not count against a test.
    PuzzleScripts()
    {
        for (const char* file : {"object_effects.particle", "puzzle_effects.particle"})
            m_effects.Write(file, ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/" + file));
        // A resource group of their own lets the destructor remove just these effects. The folder
        // has to be filled and registered first, because Ogre parses particle scripts when the
        // group is initialised, not when a file turns up later.
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_effects.Path(), "FileSystem", "PuzzleEffects");
        groups.initialiseResourceGroup("PuzzleEffects");
        m_world.LoadGameTemplates();
        m_world.LoadTemplates(kStatues);
        DeviceFactory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/device.xml", "devices"));
        m_world.StartCamera();
        m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, 30.0f));
        m_startAsserts = m_world.Asserts();
    }
    // Assertions since the set-up (the second person spreadsheet replaces
    // the game's with an assertion).
    int NewAsserts() const { return m_world.Asserts() - m_startAsserts; }

    // Devices are deleted while the effects' resource group still exists. The members go only
    // after this body, in reverse order of declaration, so the temporary folder outlives the group
    // that points to it, and the world outlives both.
    ~PuzzleScripts() override
    {
        devicetest::DeleteDevices(m_world.GetScene());
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("PuzzleEffects");
    }

    // The scene's story script of that name, with its saved state.
    template <class Script>
    Script* LoadStory(const std::string& type, const std::string& data, const std::string& state)
    {
        // The qualified call runs the base class version of LoadXML even if the scene's own class
        // overrides it, so only the name and the script are read from this small element.
        m_world.GetScene().Scene::LoadXML(ParseXml("<landscape><name>test scene</name><scene_script>" + type +
                                                   "</scene_script><scene_script_data>" + data +
                                                   "</scene_script_data></landscape>"));
        // A missing script or one of another type gives null and a recorded failure. A fatal
        // ASSERT cannot be used in a function that returns a value, so each caller has to check
        // the result itself.
        auto* script = dynamic_cast<Script*>(m_world.GetScene().GetSceneScript());
        EXPECT_TRUE(script) << type;
        if (script)
            script->LoadState(ParseXml("<scene_script>" + state + "</scene_script>"));
        return script;
    }

    Device* PlaceDevice(const std::string& templateName, const Ogre::Vector3& at)
    {
        return devicetest::PlaceDevice(m_world.GetScene(), templateName, at);
    }

    // Frames of the game clock with the object's script update (the test
    // landscape has no terrain for persons to walk on).
    void Run(Mobile* mobile, float seconds)
    {
        // Adding a half rounds to the nearest frame; without it a product such as 179.99 would be
        // cut to 179. Three seconds give 180 frames and 2.95 seconds give 177. A single
        // kPuzzleScriptsDt gives one frame.
        const int frames = static_cast<int>(seconds / kPuzzleScriptsDt + 0.5f);
        for (int i = 0; i < frames; ++i)
        {
            m_world.Frames(1, kPuzzleScriptsDt);
            // The script is updated after the world's frame, so it sees the game time already
            // moved on. The object must have a custom script, as the pointer is used unchecked.
            mobile->GetCustomScript()->Update(kPuzzleScriptsDt);
        }
    }

    // The scene node that carries a named child entity, such as a roof cover or a hand. Scripts
    // move and turn these nodes and leave the object itself alone; null means there is no such
    // child.
    static Ogre::SceneNode* Part(const Mobile* mobile, const std::string& name)
    {
        Ogre::Entity* entity = mobile->SceneParts().GetChildEntity(name);
        return entity ? entity->getParentSceneNode() : nullptr;
    }
    static std::string Text(const std::string& id) { return TextDirectory::Get()->LookupText(id); }
    // Whether the speaker screen shows or holds the text from the speaker.
    bool Says(const Mobile* speaker, const std::string& id) const
    {
        // The id is turned into the shown text and then into CEGUI's string type, so both sides of
        // the comparisons below have gone through the same conversion.
        const CEGUI::String text = ToCEGUIString(Text(id));
        const UIMessage* messages = m_world.GetScreen<UIMessage>();
        CEGUI::Window* shown = UISystem::FindWindow("Message/MessageText");
        if (messages->IsShowingMessage() && shown && shown->getText() == text)
            return true;
        // A queued message must match the speaker as well as the text, while the one on screen is
        // matched by text alone. So a line already shown counts whoever speaks it.
        for (const UIMessage::QueuedMessage& message : messages->GetQueue())
            if (message.text == text && message.speaker == speaker->GetMID())
                return true;
        return false;
    }
    // The mirror puzzle's story script in the active scene, with its statue,
    // a mirror that turns and one that is stuck (their state from
    // PuzzleState).
    bool SetUpMirrors(const std::string& extra = std::string())
    {
        // The state is loaded twice. Mirrors and statue get their MIDs only when they are placed,
        // and the script has to be there before that, so a first state with a statue that is not
        // in the scene stands in until the real one can be written.
        m_gema = LoadStory<GemaSceneScript>("Gema", "", "<mirror_puzzle><statue_mid>9999</statue_mid></mirror_puzzle>");
        m_world.GetScene().SetActive(true);
        m_mirror = PlaceDevice("monolith mirror", Ogre::Vector3(5.0f, 0.0f, 0.0f));
        m_stuck = PlaceDevice("monolith mirror", Ogre::Vector3(8.0f, 0.0f, 0.0f));
        m_statue = m_world.Add(Faction_None, Ogre::Vector3(6.0f, 0.0f, -20.0f));
        if (!m_gema || !m_mirror || !m_stuck)
            return false;
        // From here the puzzle knows the real MIDs. It has not begun yet: a test calls Begin
        // itself or sends the player into the room.
        LoadState(m_gema, PuzzleState(m_statue->GetMID(), m_mirror->GetMID(), m_stuck->GetMID(), extra));
        return true;
    }
    static void LoadState(SceneScript* story, const std::string& state)
    {
        story->LoadState(ParseXml("<scene_script>" + state + "</scene_script>"));
    }

    // Declared first, so it is ready before the other members and is destroyed after them.
    PersonHudWorld m_world;
    TempDir m_effects;
    Person* m_player = nullptr;
    GemaSceneScript* m_gema = nullptr;
    Device* m_mirror = nullptr;
    Device* m_stuck = nullptr;
    Person* m_statue = nullptr;
    // The assertion count at the end of the set-up, which NewAsserts subtracts.
    int m_startAsserts = 0;
};

}

// Covers the room's part in the puzzle: the player's entry begins it, silences the statue, starts
// the drone and shows the mirrors, and then the room's own updates slide the roof open.
TEST_F(PuzzleScripts, TheRoomStartsThePuzzleForThePlayerOnlyAndItsRoofOpensInSixSeconds)
{
    ASSERT_TRUE(SetUpMirrors());
    GemaSceneScript* story = m_gema;
    Device* mirror = m_mirror;
    // Placed after SetUpMirrors, when the scene already has its story script, since entering the
    // room has to reach the puzzle through that script.
    Device* room = PlaceDevice("monolith room", Ogre::Vector3::ZERO);
    ASSERT_TRUE(dynamic_cast<MonolithRoomCustomScript*>(room->GetCustomScript()));
    MirrorPuzzle* puzzle = story->GetMirrorPuzzle();
    EXPECT_FALSE(mirror->GetEntity()->isVisible()) << "hidden until the puzzle begins";

    // Somebody else walking in changes nothing.
    Person* stranger = m_world.Add(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, 2.0f));
    // The trigger is called directly, without physics, so the answer depends only on who enters
    // and not on the shape of the trigger.
    room->OnTriggerEnter(stranger, nullptr);
    EXPECT_FALSE(puzzle->IsBegun());
    EXPECT_TRUE(m_world.GetScene().Soundtrack().GetSoundtrackOverride().empty());

    EXPECT_FALSE(m_statue->GetConversationData()->IsTalkDisabled());
    room->OnTriggerEnter(m_player, nullptr);
    EXPECT_TRUE(puzzle->IsBegun());
    EXPECT_TRUE(m_statue->GetConversationData()->IsTalkDisabled()) << "the statue falls silent";
    EXPECT_EQ(m_world.GetScene().Soundtrack().GetSoundtrackOverride(), MonolithRoomCustomScript::kDrone);
    EXPECT_TRUE(mirror->GetEntity()->isVisible());
    // Directions are angles clockwise from north in steps of 45 degrees: north 0, north-east 45,
    // south 180, north-west 315. The last is the mirror's saved direction.
    EXPECT_NEAR(static_cast<MonolithMirrorCustomScript*>(mirror->GetCustomScript())->GetAngle(), 315.0f, 1e-3f);

    // Each cover slides out along its diagonal, keeping its height.
    const std::tuple<const char*, float, float> kOpen[] = {{"RoofCoverNW", 20.0f, 20.0f},
                                                           {"RoofCoverSW", -20.0f, 20.0f},
                                                           {"RoofCoverSE", -20.0f, -20.0f},
                                                           {"RoofCoverNE", 20.0f, -20.0f}};
    // The times add up, as the room is not reset between rows: after 3 seconds half the way, after
    // 6 all of it, and after 8 still all of it, which shows that the covers stop at the end.
    const struct
    {
        float seconds;
        float share;
    } steps[] = {{3.0f, 0.5f}, {3.0f, 1.0f}, {2.0f, 1.0f}};
    for (const auto& step : steps)
    {
        Run(room, step.seconds);
        for (const auto& [cover, x, z] : kOpen)
        {
            Ogre::SceneNode* node = Part(room, cover);
            ASSERT_TRUE(node) << cover;
            // Halfway, the north-west cover should be at (10, 12, 10) and at the end at (20, 12,
            // 20). The height of 12 has no share in the movement.
            const Ogre::Vector3 expected(x * step.share, 12.0f, z * step.share);
            EXPECT_TRUE(node->getPosition().positionEquals(expected, 0.05f))
                << cover << " after " << step.seconds << " s: " << node->getPosition();
        }
    }

    // Leaving gives the scene its music back.
    room->OnTriggerLeave(m_player, nullptr);
    EXPECT_TRUE(m_world.GetScene().Soundtrack().GetSoundtrackOverride().empty());
    EXPECT_EQ(NewAsserts(), 0);
}

// The altar uses the same drone as the monolith room and switches it through the scene's
// soundtrack override: set on the player's entry, cleared on his leaving.
TEST_F(PuzzleScripts, TheAltarsDroneSoundsForThePlayerOnlyUntilHisChoiceIsMade)
{
    Device* altar = PlaceDevice("altar of sun and void", Ogre::Vector3::ZERO);
    ASSERT_TRUE(dynamic_cast<AltarOfSunAndVoidCustomScript*>(altar->GetCustomScript()));
    const SceneSoundtrack& music = m_world.GetScene().Soundtrack();

    // Somebody else walking up to it changes nothing.
    Person* stranger = m_world.Add(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, 2.0f));
    altar->OnTriggerEnter(stranger, nullptr);
    EXPECT_TRUE(music.GetSoundtrackOverride().empty());

    altar->OnTriggerEnter(m_player, nullptr);
    EXPECT_EQ(music.GetSoundtrackOverride(), MonolithRoomCustomScript::kDrone);
    altar->OnTriggerLeave(stranger, nullptr);
    EXPECT_EQ(music.GetSoundtrackOverride(), MonolithRoomCustomScript::kDrone) << "only the player's leaving counts";
    altar->OnTriggerLeave(m_player, nullptr);
    EXPECT_TRUE(music.GetSoundtrackOverride().empty());

    // Once he has chosen his path the altar is quiet.
    m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "AltarOfSunAndVoid_ChoiceComplete"));
    // The choice is a story flag in the player's own mission data. It is given after he has left,
    // so the empty override below shows that this new entry starts nothing, not that a running
    // drone was stopped.
    altar->OnTriggerEnter(m_player, nullptr);
    EXPECT_TRUE(music.GetSoundtrackOverride().empty());
    EXPECT_EQ(NewAsserts(), 0);
}

// Turns a mirror a quarter circle and follows it frame by frame, then uses one without any
// possible direction.
TEST_F(PuzzleScripts, AMirrorTurnsTheShorterWayThroughNorthAndAStuckOneSaysSo)
{
    ASSERT_TRUE(SetUpMirrors());
    GemaSceneScript* story = m_gema;
    Device* mirror = m_mirror;
    Device* stuck = m_stuck;
    // Begin gives the devices their saved directions, so the turning mirror starts at 315 degrees
    // and the stuck one at 180.
    story->GetMirrorPuzzle()->Begin();
    auto* script = dynamic_cast<MonolithMirrorCustomScript*>(mirror->GetCustomScript());
    ASSERT_TRUE(script);
    Ogre::SceneNode* glass = Part(mirror, "RotatingMirror");
    ASSERT_TRUE(glass);

    // From north-west (315) to north-east (45): forward through 0 at 60
    // degrees a second, never back past west.
    script->OnUse(m_player);
    // The direction changes at once on use, while the angle follows over the next frames. Code
    // that asks for the direction during a turn gets the target, not the pose.
    EXPECT_EQ(script->GetDirection(), MirrorDirection_NorthEast);
    std::vector<float> seen;
    for (int i = 0; i < 90; ++i)
    {
        // The device's own Update passes the frame on to its script here. Run is not used, since
        // it calls the script directly after the world's frame.
        mirror->Update(kPuzzleScriptsDt);
        seen.push_back(script->GetAngle());
    }
    // Index 29 is the thirtieth frame: 30 frames at one degree each bring 315 to 345. After sixty
    // frames the sum is 375, which wraps to 15.
    EXPECT_NEAR(seen[29], 345.0f, 0.01f) << "half a second";
    EXPECT_NEAR(seen[59], 15.0f, 0.01f) << "one second";
    for (float angle : seen)
        EXPECT_TRUE(angle >= 315.0f || angle <= 45.0f) << angle;
    // 90 frames cover the 90 degrees from 315 to 45 in a second and a half. The angle must end on
    // the target itself, neither short of it nor swinging past.
    EXPECT_FLOAT_EQ(seen.back(), 45.0f);
    // Turning a mirror changes the beam's path, so the puzzle has been asked to work it out again.
    EXPECT_TRUE(story->GetMirrorPuzzle()->IsBeamUpdateRequested());
    // The turn is about the negative Y axis, so a growing angle goes clockwise seen from above, as
    // on a compass.
    const Ogre::Quaternion expected(Ogre::Degree(45.0f), Ogre::Vector3::NEGATIVE_UNIT_Y);
    EXPECT_TRUE(glass->getOrientation().equals(expected, Ogre::Degree(0.01f)));
    EXPECT_EQ(story->GetMirrorPuzzle()->GetMirrorDirection(mirror), MirrorDirection_NorthEast);

    // A mirror with nowhere to turn stays and tells the player.
    auto* jammed = dynamic_cast<MonolithMirrorCustomScript*>(stuck->GetCustomScript());
    ASSERT_TRUE(jammed);
    jammed->OnUse(m_player);
    EXPECT_EQ(m_world.GetScreen<UITextMessage>()->GetText(), Text(MonolithMirrorCustomScript::kStuckText));
    // Makes sure the id has a text behind it, so the comparison above is not just one raw id
    // against another.
    EXPECT_NE(Text(MonolithMirrorCustomScript::kStuckText), MonolithMirrorCustomScript::kStuckText);
    // A whole second would be enough for 60 degrees of turning, yet the stuck mirror stays at
    // south, 180 degrees.
    stuck->Update(1.0f);
    EXPECT_FLOAT_EQ(jammed->GetAngle(), 180.0f);
    EXPECT_EQ(NewAsserts(), 0);
}

// The same mirror that turns in the test above must refuse here. Only the saved puzzle_solved key
// differs, so the refusal comes from the puzzle's state and not from the mirror's list of
// directions.
TEST_F(PuzzleScripts, OnceThePuzzleIsSolvedEveryMirrorIsStuck)
{
    ASSERT_TRUE(SetUpMirrors("<puzzle_solved>true</puzzle_solved>"));
    GemaSceneScript* story = m_gema;
    Device* mirror = m_mirror;
    story->GetMirrorPuzzle()->Begin();
    mirror->GetCustomScript()->OnUse(m_player);
    EXPECT_EQ(m_world.GetScreen<UITextMessage>()->GetText(), Text(MonolithMirrorCustomScript::kStuckText));
    EXPECT_EQ(story->GetMirrorPuzzle()->GetMirrorDirection(mirror), MirrorDirection_NorthWest);
    // The saved state keeps what the puzzle holds.
    XmlElement saved = story->SaveState("scene_script");
    std::string solved;
    EXPECT_TRUE(saved.GetChild("mirror_puzzle").GetChild("puzzle_solved").GetText(solved));
    // The stuck mirror is saved too, although it has no possible directions.
    EXPECT_EQ(saved.GetChild("mirror_puzzle").CountChildren("mirror"), 2);
}

TEST_F(PuzzleScripts, ASoulsStatueRaisesItsHandsInItsNightmareAndGlowsOnlyWhenTheyAreFullyUp)
{
    // The statue is spawned before the story is loaded, because the saved nightmare names it by
    // MID.
    Person* statue = m_world.Spawn("entombed statue", Ogre::Vector3(0.0f, 0.0f, -6.0f));
    auto* script = dynamic_cast<StatueCustomScript*>(statue->GetCustomScript());
    ASSERT_TRUE(script);
    // The nightmare's start time and the soul it belongs to are both in the saved state; the hands
    // rise only while the script holds this statue as the active one. Asking for the base
    // SceneScript is enough, since the test needs nothing of the derived type.
    ASSERT_TRUE(LoadStory<SceneScript>("Vevudav", "",
                                       "<m_tmNightmareBegan>1</m_tmNightmareBegan><m_midEntombedSoulActiveNightmare>" +
                                           std::to_string(statue->GetMID()) + "</m_midEntombedSoulActiveNightmare>"));
    const std::string glow = script->GetParticleName();

    // 30 degrees a second: up in six seconds, the magic only at 180.
    Run(statue, 3.0f);
    // Three seconds at 30 degrees each make 90. The tolerance of 0.6 leaves room for one frame
    // more or less, which is half a degree.
    EXPECT_NEAR(script->GetLeftHandAngle(), 90.0f, 0.6f);
    EXPECT_FALSE(m_world.GetScene().Graph().HasParticleSystem(glow));
    // Now 5.95 seconds in all, or 178.5 degrees: almost up, and still without the magic.
    Run(statue, 2.95f);
    EXPECT_LT(script->GetRightHandAngle(), 180.0f);
    EXPECT_FALSE(m_world.GetScene().Graph().HasParticleSystem(glow));
    Run(statue, 1.0f);
    // The further second would carry the hand to 208.5 degrees, so exactly 180 shows that it is
    // held at the top. The comparison is exact because the glow depends on reaching that value.
    EXPECT_EQ(script->GetRightHandAngle(), 180.0f);
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem(glow));
    EXPECT_EQ(particles::ParticleManager::Instance().Find(glow)->GetTemplateName(), "EntombedSoulHandMagic");
    const Ogre::Quaternion up(Ogre::Degree(180.0f), Ogre::Vector3::UNIT_Z);
    EXPECT_TRUE(Part(statue, "right hand")->getOrientation().equals(up, Ogre::Degree(0.01f)));

    // The nightmare over, the hands sink and the magic goes at once.
    m_world.GetScene().GetSceneScript()->Reset();
    // One second of sinking takes the hands from 180 to 150. The glow has to end with the first
    // drop below 180 and does not wait for the hands to be down.
    Run(statue, 1.0f);
    EXPECT_NEAR(script->GetLeftHandAngle(), 150.0f, 0.6f);
    EXPECT_FALSE(m_world.GetScene().Graph().HasParticleSystem(glow));
    EXPECT_EQ(NewAsserts(), 0);
}

TEST(RiddleFire, ItBurnsAsLargeAsTheEssencesInTheBowlAskFor)
{
    // One and two essences give 0.06 each. Zero gives the full 0.18, the size a solved riddle
    // burns at once its bowl is spent; whether a fire is wanted at all with an empty bowl is
    // decided outside this function. Any other count burns like a single essence.
    const struct
    {
        int essences;
        float scale;
    } cases[] = {{1, 0.06f}, {2, 0.12f}, {0, 0.18f}, {3, 0.06f}, {4, 0.06f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(StatueCustomScript2::FireScale(c.essences), c.scale) << c.essences;
}

TEST_F(PuzzleScripts, ARiddleStatueRisesWithTheOthersAndItsFireGrowsWithEachEssence)
{
    // Spawned ten units down, at a height that matters only until the first update: the script
    // then sets the statue from the place the story gives for it.
    Person* statue = m_world.Spawn("riddle statue", Ogre::Vector3(4.0f, -10.0f, -6.0f));
    auto* script = dynamic_cast<StatueCustomScript2*>(statue->GetCustomScript());
    ASSERT_TRUE(script);
    const std::string mid = std::to_string(statue->GetMID());
    // Statue and place are matched by their order in the data: this riddle statue is the first
    // listed and gets (4, 0, -6), so it rises to y 0. The master is a MID that is not in the
    // scene.
    SceneScript* story = LoadStory<SceneScript>("Alaydro",
                                                "<mid_master_statue>9999</mid_master_statue><mid_riddle_statue>" + mid +
                                                    "</mid_riddle_statue><pos_riddle_statue>4 0 -6</pos_riddle_statue>",
                                                "");
    ASSERT_TRUE(story);
    const float height = statue->GetHeight();
    // With a height of zero the checks for "below ground" and "risen" would compare the same
    // number and prove nothing.
    ASSERT_GT(height, 0.0f);

    // Below ground until the statues appear, then up in six seconds.
    Run(statue, kPuzzleScriptsDt);
    // Hidden means exactly one body height below its place, whatever height it was spawned at.
    EXPECT_NEAR(statue->GetPosition().y, -height, 0.05f);
    LoadState(story, "<time_riddle_statues_appear>" + std::to_string(TimeSystem::Get()->GetGameTime()) +
                         "</time_riddle_statues_appear>");
    Run(statue, 3.0f);
    // Three of the six seconds have passed, so half the height is still below ground.
    EXPECT_NEAR(statue->GetPosition().y, -height / 2.0f, 0.05f);
    Run(statue, 3.5f);
    // After 6.5 seconds in all the statue stands at its place and has not risen beyond it.
    EXPECT_NEAR(statue->GetPosition().y, 0.0f, 0.05f);
    EXPECT_FALSE(particles::ParticleManager::Instance().Find(script->GetFireName())) << "no essence, no fire";

    // Two essences carried; each placed one feeds the fire.
    EquipmentSystem* equipment = EquipmentSystem::Get();
    // Both essences are one stack of two in a single inventory slot, so each use has to lower the
    // count and not remove the item whole.
    ASSERT_TRUE(equipment->CreateItemInSlot(m_player, StatueCustomScript2::kEssence, ItemType_MissionItem,
                                            EquipmentType_None, EquipmentSlot_Inventory1, 2, false));
    const float widths[] = {0.06f, 0.12f};
    for (float scale : widths)
    {
        script->OnUse(m_player);
        // Using the statue only records the essence; the script's next update makes or resizes the
        // fire, hence the one frame.
        Run(statue, kPuzzleScriptsDt);
        particles::ParticleEffect* fire = particles::ParticleManager::Instance().Find(script->GetFireName());
        ASSERT_TRUE(fire);
        EXPECT_EQ(fire->GetTemplateName(), "RiddleStatueFire");
        // Size and particle speed are scaled alike, so a small fire is a true miniature. For one
        // essence the flames are 4 × 0.06 = 0.24 wide and rise at up to 20 × 0.06 = 1.2, and for
        // two it is 0.48 and 2.4.
        EXPECT_FLOAT_EQ(fire->GetScale(), scale);
        EXPECT_FLOAT_EQ(fire->GetScaleVelocity(), scale);
        // The template's flames are 4 across and rise at 10..20.
        EXPECT_NEAR(fire->GetSystem()->getDefaultWidth(), 4.0f * scale, 1e-4f);
        EXPECT_NEAR(fire->GetSystem()->getEmitter(0)->getMaxParticleVelocity(), 20.0f * scale, 1e-4f);
        EXPECT_EQ(fire->GetSystem()->getRenderQueueGroup(), 80);
        // It sits in the bowl before the statue.
        EXPECT_TRUE(
            fire->GetSystem()->getParentSceneNode()->getPosition().positionEquals(Ogre::Vector3(0.0f, -2.5f, -2.8f)));
    }
    EXPECT_FALSE(equipment->FindItem(m_player, StatueCustomScript2::kEssence, false)) << "both placed";

    // Nothing left to place.
    script->OnUse(m_player);
    EXPECT_EQ(m_world.GetScreen<UITextMessage>()->GetText(), Text("NO_ESSENCE_TO_PLACE"));

    // Checked before the statue speaks, because the speaker screen may itself assert in this
    // windowless set-up.
    EXPECT_EQ(NewAsserts(), 0);
    // Three seconds after the last essence the statue asks for more fire
    // (the speaker screen cannot show a portrait without a window).
    Run(statue, 3.1f);
    // The extra tenth of a second carries the clock just past the three seconds.
    EXPECT_TRUE(Says(statue, StatueCustomScript2::kMoreFireText));
}

// Out of the statue riddle's place a riddle statue has nowhere to rise to:
// it says so each frame and stays where it stands.
TEST_F(PuzzleScripts, ARiddleStatueOutsideTheRiddlesPlaceSaysSoAndStaysPut)
{
    // No story is loaded here, so the scene has no riddle place to look up for this statue.
    Person* statue = m_world.Spawn("riddle statue", Ogre::Vector3(4.0f, -10.0f, -6.0f));
    ASSERT_TRUE(dynamic_cast<StatueCustomScript2*>(statue->GetCustomScript()));
    const Ogre::Vector3 at = statue->GetPosition();
    const int asserts = m_world.Asserts();
    // One frame is enough: the report is made on each update, and the position is compared right
    // after it.
    Run(statue, kPuzzleScriptsDt);
    EXPECT_GT(m_world.Asserts(), asserts);
    EXPECT_TRUE(statue->GetPosition().positionEquals(at, 1e-3f));
}

TEST_F(PuzzleScripts, AStatueNobodyMayTalkToSpeaksOfThePlacedEssenceAndMayBeTalkedToAfter)
{
    Person* statue = m_world.Spawn("silent riddle statue", Ogre::Vector3(4.0f, 0.0f, -6.0f));
    ASSERT_TRUE(statue->GetCustomScript());
    // A single essence is all the player has, so this use also empties his stack.
    ASSERT_TRUE(EquipmentSystem::Get()->CreateItemInSlot(m_player, StatueCustomScript2::kEssence, ItemType_MissionItem,
                                                         EquipmentType_None, EquipmentSlot_Inventory1, 1, false));
    // The Talk entry is put in by hand so that its removal by the statue can be seen below.
    m_player->GetUsageData()->AddEntry(UsageType_Talk, statue->GetMID(), -1.0f, "");

    statue->GetCustomScript()->OnUse(m_player);
    const Conversation* talk = ConversationSystem::Get()->FindConversation(statue->GetMID());
    ASSERT_TRUE(talk) << "the essence opens the statue's conversation";
    // The conversation is found by the statue's MID and must have the player as its partner, not
    // merely exist.
    EXPECT_TRUE(talk->Involves(m_player->GetMID()));
    EXPECT_FALSE(statue->GetConversationData()->IsTalkDisabled()) << "its talking is switched on";
    EXPECT_FALSE(m_player->GetUsageData()->HasUsage(UsageType_Talk, statue->GetMID())) << "the Talk prompt is gone";
    // The conversation system outlives the scene's people, so the open conversation is cleared
    // before they are destroyed.
    ConversationSystem::Get()->ResetState();
}

TEST_F(PuzzleScripts, ASolvedRiddleStatueBurnsAtFullSizeAndRefusesMoreEssence)
{
    Person* statue = m_world.Spawn("riddle statue", Ogre::Vector3(4.0f, 0.0f, -6.0f));
    auto* script = dynamic_cast<StatueCustomScript2*>(statue->GetCustomScript());
    ASSERT_TRUE(script);
    const std::string mid = std::to_string(statue->GetMID());
    // The statue is its own master here, which lets one person fill both roles. In the saved state
    // a statue_mid is followed by its statue_num_sacrifice, so the bowl starts with two essences
    // and burns at 0.12.
    ASSERT_TRUE(
        LoadStory<SceneScript>("Alaydro",
                               "<mid_master_statue>" + mid + "</mid_master_statue><mid_riddle_statue>" + mid +
                                   "</mid_riddle_statue><pos_riddle_statue>4 0 -6</pos_riddle_statue>",
                               "<statue_mid>" + mid + "</statue_mid><statue_num_sacrifice>2</statue_num_sacrifice>"));
    Run(statue, kPuzzleScriptsDt);
    particles::ParticleEffect* fire = particles::ParticleManager::Instance().Find(script->GetFireName());
    ASSERT_TRUE(fire);
    EXPECT_FLOAT_EQ(fire->GetScaleVelocity(), 0.12f);

    // Solved, with the bowl emptied: the full fire.
    ASSERT_TRUE(statue->GetMissionData());
    // The flag goes to the statue's mission data and not to the player's: each riddle statue
    // carries its own solved mark.
    statue->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "StatueRiddle_NPC_Flag_RiddleComplete"));
    // Reset clears the story's state with the two essences in it, so the size below comes from the
    // solved flag alone.
    m_world.GetScene().GetSceneScript()->Reset();
    Run(statue, kPuzzleScriptsDt);
    // The effect is looked up again by name, since the pointer from before the reset may belong to
    // a fire that has been replaced.
    fire = particles::ParticleManager::Instance().Find(script->GetFireName());
    ASSERT_TRUE(fire);
    EXPECT_FLOAT_EQ(fire->GetScale(), 0.18f);
    EXPECT_FLOAT_EQ(fire->GetScaleVelocity(), 0.18f);

    // The test has given the player no essence, yet the answer is that the riddle is solved and
    // not that he has none. The solved mark is checked first.
    script->OnUse(m_player);
    EXPECT_EQ(m_world.GetScreen<UITextMessage>()->GetText(), Text("RIDDLE_ALREADY_SOLVED"));
    EXPECT_EQ(NewAsserts(), 0);
}

// After two wrong answers a bowl holds two essences; a third is counted too
// and burns as a single one, and the statue asks for more fire no more. The
// riddle answered spends the bowl's essences: the statue burns at full size
// of itself.
TEST_F(PuzzleScripts, AThirdEssenceIsCountedAndTheAnsweredRiddleSpendsTheBowl)
{
    // Spawned at ground level, and the saved appear time lies in the past, so the statue can be
    // used without waiting for its rise.
    Person* statue = m_world.Spawn("riddle statue", Ogre::Vector3(4.0f, 0.0f, -6.0f));
    auto* script = dynamic_cast<StatueCustomScript2*>(statue->GetCustomScript());
    ASSERT_TRUE(script);
    const std::string mid = std::to_string(statue->GetMID());
    auto* story = LoadStory<AlaydroSceneScript>("Alaydro",
                                                "<mid_master_statue>9999</mid_master_statue><mid_riddle_statue>" + mid +
                                                    "</mid_riddle_statue><pos_riddle_statue>4 0 -6</pos_riddle_statue>",
                                                "<time_riddle_statues_appear>1</time_riddle_statues_appear>");
    ASSERT_TRUE(story);
    // Three essences, one more than a bowl needs to reach the larger of the two growing sizes.
    ASSERT_TRUE(EquipmentSystem::Get()->CreateItemInSlot(m_player, StatueCustomScript2::kEssence, ItemType_MissionItem,
                                                         EquipmentType_None, EquipmentSlot_Inventory1, 3, false));
    const struct
    {
        int essences;
        float scale;
    } placed[] = {{1, 0.06f}, {2, 0.12f}, {3, 0.06f}};
    for (const auto& step : placed)
    {
        SCOPED_TRACE(step.essences);
        script->OnUse(m_player);
        Run(statue, kPuzzleScriptsDt);
        // The count goes on to 3 even though the fire shrinks back to 0.06. Fire size and count
        // are separate, and the save below must hold the true count.
        EXPECT_EQ(story->GetStatueEssenceCount(statue->GetMID()), step.essences);
        particles::ParticleEffect* fire = particles::ParticleManager::Instance().Find(script->GetFireName());
        ASSERT_TRUE(fire);
        EXPECT_FLOAT_EQ(fire->GetScaleVelocity(), step.scale);
        // Closed after each round so that a conversation opened by one use cannot affect the next.
        ConversationSystem::Get()->ResetState();
    }
    // Three essences: the statue keeps quiet about more fire.
    Run(statue, 3.1f);
    // The same wait makes the statue ask for more in the test with two essences, so the silence is
    // due to the third.
    EXPECT_FALSE(Says(statue, StatueCustomScript2::kMoreFireText));
    EXPECT_EQ(NewAsserts(), 0);
    const XmlElement saved = story->SaveState("Alaydro");
    // The argument of SaveState only names the element. The count is written as placed, with no
    // limit at two.
    EXPECT_EQ(ChildText(saved, "statue_num_sacrifice"), "3");

    ASSERT_TRUE(statue->GetMissionData());
    statue->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "StatueRiddle_NPC_Flag_RiddleComplete"));
    // The bowl is emptied the moment the flag is given, before any frame runs. The next update
    // then finds zero essences in a solved statue and asks for the full size of 0.18.
    EXPECT_EQ(story->GetStatueEssenceCount(statue->GetMID()), 0);
    Run(statue, kPuzzleScriptsDt);
    particles::ParticleEffect* fire = particles::ParticleManager::Instance().Find(script->GetFireName());
    ASSERT_TRUE(fire);
    EXPECT_FLOAT_EQ(fire->GetScaleVelocity(), 0.18f);
    EXPECT_EQ(NewAsserts(), 0);
}

namespace
{
// The statue riddle's story script with a master statue and two riddle
// statues standing in the scene.
std::string RiddleData(MID master, MID first, MID second)
{
    // The positions are listed in the same order as the riddle statues and belong to them by
    // index: the first statue goes to x 4, the second to x -4. A swap in one list alone would send
    // each to the other's place.
    return "<mid_master_statue>" + std::to_string(master) + "</mid_master_statue><mid_riddle_statue>" +
           std::to_string(first) + "</mid_riddle_statue><mid_riddle_statue>" + std::to_string(second) +
           "</mid_riddle_statue><pos_riddle_statue>4 0 -6</pos_riddle_statue><pos_riddle_statue>-4 0 -6"
           "</pos_riddle_statue>";
}

// The flags of the five riddles. The loop below gives the first four and keeps the last for the
// moment that completes the set.
const char* const kRiddles[] = {"StatueRiddle_SolvedCourage", "StatueRiddle_SolvedWisdom",
                                "StatueRiddle_SolvedVengeance", "StatueRiddle_SolvedSacrifice",
                                "StatueRiddle_SolvedSpirit"};
}

TEST_F(PuzzleScripts, TheFifthRiddleSolvedSolvesTheWholeRiddleOnceAndQueuesItsCameraSequence)
{
    Person* master = m_world.Spawn("riddle statue", Ogre::Vector3(0.0f, 0.0f, -10.0f));
    Person* first = m_world.Spawn("riddle statue", Ogre::Vector3(4.0f, 0.0f, -6.0f));
    Person* second = m_world.Spawn("riddle statue", Ogre::Vector3(-4.0f, 0.0f, -6.0f));
    // The base script type is enough, as everything checked here happens through story flags,
    // usage entries and the camera system.
    ASSERT_TRUE(LoadStory<SceneScript>("Alaydro", RiddleData(master->GetMID(), first->GetMID(), second->GetMID()), ""));
    const int all = GetEnum(EnumMap::StoryFlag, "StatueRiddle_SolvedAllRiddles");
    // The offers are added by hand: one riddle at each statue, and talk at the master, which has
    // to survive when the riddles are withdrawn.
    m_player->GetUsageData()->AddEntry(UsageType_Interact, first->GetMID(), -1.0f, "");
    m_player->GetUsageData()->AddEntry(UsageType_Interact, second->GetMID(), -1.0f, "");
    m_player->GetUsageData()->AddEntry(UsageType_Talk, master->GetMID(), -1.0f, "");

    // Four riddles: nothing yet.
    for (int i = 0; i < 4; ++i)
        m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, kRiddles[i]));
    EXPECT_FALSE(m_player->GetMissionData()->HasStoryFlag(all));
    EXPECT_FALSE(StoryCamSystem::Get()->HasQueuedSequence());

    // The fifth riddle solves them all.
    const float now = TimeSystem::Get()->GetGameTime();
    // The story script hears of each new flag. It finds all five now and gives the player the flag
    // for the whole riddle itself, within this call.
    m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, kRiddles[4]));
    EXPECT_TRUE(m_player->GetMissionData()->HasStoryFlag(all));
    EXPECT_NE(m_world.LogText().find("flag:StatueRiddle_SolvedAllRiddles"), std::string::npos);
    EXPECT_EQ(StoryCamSystem::Get()->GetQueuedSequence(), StoryCamSequence_StatueRiddleComplete);
    // The sequence starts one second after the last flag, counted from the game time read just
    // before it was given.
    EXPECT_FLOAT_EQ(StoryCamSystem::Get()->GetQueuedBeginTime(), now + 1.0f);
    // The statues' riddles are no longer offered; talking still is.
    EXPECT_FALSE(m_player->GetUsageData()->HasUsage(UsageType_Interact, 0));
    EXPECT_TRUE(m_player->GetUsageData()->HasUsage(UsageType_Talk, master->GetMID()));

    // Solved once: a later flag queues nothing more.
    StoryCamSystem::Get()->ResetState();
    // The queue was cleared just above, so a sequence found now would have to come from this flag.
    // The player already has the flag for the whole riddle, and that is what stops a second one.
    second->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "StatueRiddle_NPC_Flag_RiddleComplete"));
    EXPECT_FALSE(StoryCamSystem::Get()->HasQueuedSequence());

    // A flag given to any object of the scene checks the player's riddles.
    m_player->GetMissionData()->RemoveStoryFlag(all);
    // With the overall flag taken away and the five others still held, a flag on a statue is
    // enough to solve the riddle again. The check looks at the player's flags whoever received the
    // new one.
    first->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "StatueRiddle_NPC_Flag_RiddleComplete"));
    EXPECT_TRUE(m_player->GetMissionData()->HasStoryFlag(all));
    EXPECT_EQ(StoryCamSystem::Get()->GetQueuedSequence(), StoryCamSequence_StatueRiddleComplete);
    // The camera system keeps its queue beyond this test's scene, so it is emptied here.
    StoryCamSystem::Get()->ResetState();
    EXPECT_EQ(NewAsserts(), 0);
}

// Follows the story script from a spoken line to the rising statues, then places the rune by
// direct calls.
TEST_F(PuzzleScripts, AnsweringTheMasterStatuesGreetingRaisesTheRiddleStatuesAndTheRuneIsPlacedOnce)
{
    Person* master = m_world.Spawn("riddle statue", Ogre::Vector3(0.0f, 0.0f, -10.0f));
    Person* first = m_world.Spawn("riddle statue", Ogre::Vector3(4.0f, -5.0f, -6.0f));
    Person* second = m_world.Spawn("riddle statue", Ogre::Vector3(-4.0f, -5.0f, -6.0f));
    auto* story =
        LoadStory<AlaydroSceneScript>("Alaydro", RiddleData(master->GetMID(), first->GetMID(), second->GetMID()), "");
    ASSERT_TRUE(story);
    m_world.GetScene().SetActive(true);
    // Taken off the radar first, so the check below shows that the reply turned it on.
    first->SetShowOnRadar(false);
    // Moves the clock away from its start, so the recorded time can be told from a default value.
    TimeSystem::Get()->AddGameTime(3.0f);
    const float now = TimeSystem::Get()->GetGameTime();

    // Another line says nothing to the statues.
    story->OnDialogSaid(master, m_player->GetMID(), GetEnum(EnumMap::DialogType, "StatueRiddle_Greetings"));
    // A time of -1 means that the statues have not been called up yet.
    EXPECT_FLOAT_EQ(story->GetTimeRiddleStatuesAppear(), -1.0f);

    story->OnDialogSaid(master, m_player->GetMID(), GetEnum(EnumMap::DialogType, "StatueRiddle_Greetings_Reply"));
    // The moment of the reply is stored, and the statues' own scripts derive their height from the
    // time passed since then.
    EXPECT_FLOAT_EQ(story->GetTimeRiddleStatuesAppear(), now);
    EXPECT_TRUE(first->ShowsOnRadar());
    for (const Person* statue : {first, second})
    {
        const particles::ParticleEffect* dust =
            particles::ParticleManager::Instance().Find(statue->GetDebugName() + " rise particles");
        // Each riddle statue has an effect of its own, named after its debug name, so the two
        // clouds of dust do not replace one another.
        ASSERT_TRUE(dust) << statue->GetDebugName();
        EXPECT_EQ(dust->GetSystem()->getRenderQueueGroup(), 79);
    }
    EXPECT_TRUE(CameraSystem::Get()->GetShake().IsShaking());

    // The rune comes 14 units before the master statue, 1.5 above the
    // ground, and only once.
    story->PlaceContinuumRune();
    // The second call must find the first one remembered, or the count below would be two.
    story->PlaceContinuumRune();
    int runes = 0;
    for (const auto& [mid, mobile] : m_world.GetScene().GetMobiles())
        if (mobile->GetName() == "Rune of the Continuum")
        {
            ++runes;
            const Ogre::Vector3 at = mobile->GetPosition();
            EXPECT_NEAR(at.x, 0.0f, 0.01f);
            // The master stands at z -10 and the rune goes 14 units in front of it: -10 + 14 = 4.
            EXPECT_NEAR(at.z, 4.0f, 0.01f);
            EXPECT_NEAR(at.y, master->GetPosition().y + 1.5f, 0.01f);
        }
    EXPECT_EQ(runes, 1);
    EXPECT_TRUE(story->HasPlacedContinuumRune());
}

TEST(MirrorBeam, AMirrorTurnsTheBeamByItsFacingOrStopsIt)
{
    // Short names keep the table below readable. X stands for a beam that is stopped.
    const int N = MirrorDirection_North, E = MirrorDirection_East, S = MirrorDirection_South, W = MirrorDirection_West,
              X = MirrorDirection_None;
    // Beams North, East, South, West against mirrors NorthEast, SouthEast,
    // SouthWest, NorthWest and one facing North.
    const int mirrors[] = {MirrorDirection_NorthEast, MirrorDirection_SouthEast, MirrorDirection_SouthWest,
                           MirrorDirection_NorthWest, MirrorDirection_North};
    // One row per beam, one column per mirror. A beam arrives from the side opposite to its travel
    // and is turned only by a mirror facing diagonally between that side and another; it leaves by
    // the other. A beam going north arrives from the south, so a south-east mirror sends it east
    // and a south-west one west. A mirror facing straight along an axis stops every beam.
    const int expected[4][5] = {{X, E, W, X, X}, {X, X, S, N, X}, {E, X, X, W, X}, {N, S, X, X, X}};
    const int beams[] = {N, E, S, W};
    for (int b = 0; b < 4; ++b)
        for (int m = 0; m < 5; ++m)
            EXPECT_EQ(MirrorPuzzle::Reflect(beams[b], mirrors[m]), expected[b][m])
                << "beam " << beams[b] << " mirror " << mirrors[m];
}

namespace
{
std::string Mirror(MID device, const char* direction, int row, int column, const char* toStatue = nullptr)
{
    // Without toStatue the element is left out altogether, and the mirror has no way to the
    // statue. No possible directions are written either, so these mirrors keep the facing they are
    // given.
    return "<mirror><mid_device>" + std::to_string(device) + "</mid_device><cur_direction>" + direction +
           "</cur_direction><row>" + std::to_string(row) + "</row><col>" + std::to_string(column) + "</col>" +
           (toStatue ? std::string("<reflect_direction_to_statue>") + toStatue + "</reflect_direction_to_statue>"
                     : std::string()) +
           "</mirror>";
}
}

// Follows the whole path of a solved grid: the wait, the beam's points, the effects along them,
// the reward, and the end of the beam when the statue wakes.
TEST_F(PuzzleScripts, SixSecondsAfterThePuzzleBeganTheBeamRunsFromTheSkyOverTheMirrorsToTheStatue)
{
    Person* statue = m_world.Add(Faction_None, Ogre::Vector3(30.0f, 0.0f, -40.0f));
    m_gema = LoadStory<GemaSceneScript>("Gema", "", "<mirror_puzzle><statue_mid>9999</statue_mid></mirror_puzzle>");
    ASSERT_TRUE(m_gema);
    m_world.GetScene().SetActive(true);
    // The places agree with the grid cells given below, ten units to a cell: the source is at row
    // 4, column 3, the next mirror one row north at z -10, and the last one column east of that at
    // x 10. The corner mirror at row 1, column 1 is not on the beam's path.
    Device* source = PlaceDevice("monolith mirror", Ogre::Vector3(0.0f, 0.0f, 0.0f));
    Device* turn = PlaceDevice("monolith mirror", Ogre::Vector3(0.0f, 0.0f, -10.0f));
    Device* last = PlaceDevice("monolith mirror", Ogre::Vector3(10.0f, 0.0f, -10.0f));
    Device* corner = PlaceDevice("monolith mirror", Ogre::Vector3(-20.0f, 0.0f, -30.0f));
    // North from the source, east at the first mirror, north at the last,
    // which is the way to the statue.
    LoadState(m_gema, "<mirror_puzzle><statue_mid>" + std::to_string(statue->GetMID()) + "</statue_mid>" +
                          Mirror(source->GetMID(), "North", 4, 3) + Mirror(turn->GetMID(), "SouthEast", 3, 3) +
                          Mirror(last->GetMID(), "NorthWest", 3, 4, "North") + Mirror(corner->GetMID(), "East", 1, 1) +
                          "</mirror_puzzle>");
    // The state is loaded first, so Begin finds all four mirrors and the statue in the scene.
    MirrorPuzzle* puzzle = m_gema->GetMirrorPuzzle();
    puzzle->Begin();

    TimeSystem::Get()->AddGameTime(5.9f);
    m_gema->Update(0.1f);
    EXPECT_TRUE(puzzle->GetBeamPoints().empty()) << "no beam before six seconds";
    // The clock now stands at 6.1 seconds after Begin, just past the wait; the update before this
    // one came at 5.9.
    TimeSystem::Get()->AddGameTime(0.2f);
    m_gema->Update(0.1f);

    const Ogre::Vector3 lift(0.0f, 3.2f, 0.0f);
    // The first three points all lie in the source's column: 250 above it, 15 below it, then back
    // up to the height of the glass at 3.2. From there the beam goes on from mirror to mirror at
    // that height and ends 10 above the statue's feet.
    const std::vector<Ogre::Vector3> expected = {source->GetPosition() + Ogre::Vector3(0, 250, 0),
                                                 source->GetPosition() + Ogre::Vector3(0, -15, 0),
                                                 source->GetPosition() + lift,
                                                 turn->GetPosition() + lift,
                                                 last->GetPosition() + lift,
                                                 statue->GetPosition() + Ogre::Vector3(0, 10, 0)};
    // A fatal check, because the loop below indexes the points by the expected size.
    ASSERT_EQ(puzzle->GetBeamPoints().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(puzzle->GetBeamPoints()[i].positionEquals(expected[i], 0.01f)) << i;
    // Reaching the statue is what solves the puzzle. The same update marks it solved, queues the
    // camera sequence and gives the player his flag.
    EXPECT_TRUE(puzzle->IsSolved());
    EXPECT_EQ(StoryCamSystem::Get()->GetQueuedSequence(), StoryCamSequence_MirrorPuzzleComplete);
    EXPECT_TRUE(m_player->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, "MonolithPuzzle_SolvedPuzzle")));

    // An effect per point, each but the last aimed at the next point.
    ASSERT_EQ(puzzle->GetBeamEffectCount(), expected.size());
    // Written as i + 1 < size because the last point has no next one to aim at. The effects are
    // found by the index in their name.
    for (size_t i = 0; i + 1 < expected.size(); ++i)
    {
        const particles::ParticleEffect* beam =
            particles::ParticleManager::Instance().Find("MirrorPuzzleBeam " + std::to_string(i));
        ASSERT_TRUE(beam) << i;
        EXPECT_TRUE(
            beam->GetEmitter(0)->getDirection().directionEquals(expected[i + 1] - expected[i], Ogre::Degree(0.5f)))
            << i;
        EXPECT_TRUE(beam->IsEmitting()) << i;
    }

    // The statue wakes: it glows, and the beam is gone.
    puzzle->ActivateStatue();
    EXPECT_TRUE(puzzle->IsStatueActive());
    EXPECT_TRUE(particles::ParticleManager::Instance().Find("MonolithStatue"));
    // All beam effects are dropped together, so neither the count nor the first effect's name may
    // survive.
    EXPECT_EQ(puzzle->GetBeamEffectCount(), 0u);
    EXPECT_FALSE(particles::ParticleManager::Instance().Find("MirrorPuzzleBeam 0"));
    // The solved puzzle has left a sequence in the queue, which would otherwise still be there for
    // a later test.
    StoryCamSystem::Get()->ResetState();
}

// The shortest beam there is: it meets no second mirror, so it has the three points at the source
// and one end point.
TEST_F(PuzzleScripts, ASourceMirrorFacingSouthSendsTheBeamOutOfTheGridAtOnce)
{
    Person* statue = m_world.Add(Faction_None, Ogre::Vector3(30.0f, 0.0f, -40.0f));
    m_gema = LoadStory<GemaSceneScript>("Gema", "", "<mirror_puzzle><statue_mid>9999</statue_mid></mirror_puzzle>");
    ASSERT_TRUE(m_gema);
    m_world.GetScene().SetActive(true);
    Device* source = PlaceDevice("monolith mirror", Ogre::Vector3(0.0f, 0.0f, 0.0f));
    Device* corner = PlaceDevice("monolith mirror", Ogre::Vector3(-20.0f, 0.0f, -30.0f));
    LoadState(m_gema, "<mirror_puzzle><statue_mid>" + std::to_string(statue->GetMID()) + "</statue_mid>" +
                          Mirror(source->GetMID(), "South", 4, 3) + Mirror(corner->GetMID(), "East", 1, 1) +
                          "</mirror_puzzle>");
    MirrorPuzzle* puzzle = m_gema->GetMirrorPuzzle();
    puzzle->Begin();
    // One step past the six seconds is enough here, as the wait itself is tested above.
    TimeSystem::Get()->AddGameTime(6.1f);
    m_gema->Update(0.1f);
    const std::vector<Ogre::Vector3>& points = puzzle->GetBeamPoints();
    // Fatal, since the fourth point is read next.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_TRUE(points[3].positionEquals(source->GetPosition() + Ogre::Vector3(0.0f, 3.2f, -15.0f), 0.01f))
        << points[3];
    // A beam that leaves the grid is a normal outcome. It neither solves the puzzle nor raises an
    // assertion.
    EXPECT_FALSE(puzzle->IsSolved());
    EXPECT_EQ(NewAsserts(), 0);
}

// A save made while the statue was awake: entering its place lights the
// statue again and lets it talk; the beam that reaches it once more queues
// no second camera sequence. A scene without the statue is no place of the
// puzzle: its mirrors are left alone there.
TEST_F(PuzzleScripts, AStatueAwakeInTheSaveGlowsAgainInItsPlaceAndTheBeamQueuesNoSecondSequence)
{
    // The same solvable grid as in the test of the full beam, so the beam here can reach the
    // statue again.
    Person* statue = m_world.Add(Faction_None, Ogre::Vector3(30.0f, 0.0f, -40.0f));
    m_gema = LoadStory<GemaSceneScript>("Gema", "", "<mirror_puzzle><statue_mid>9999</statue_mid></mirror_puzzle>");
    ASSERT_TRUE(m_gema);
    m_world.GetScene().SetActive(true);
    Device* source = PlaceDevice("monolith mirror", Ogre::Vector3(0.0f, 0.0f, 0.0f));
    Device* turn = PlaceDevice("monolith mirror", Ogre::Vector3(0.0f, 0.0f, -10.0f));
    Device* last = PlaceDevice("monolith mirror", Ogre::Vector3(10.0f, 0.0f, -10.0f));
    Device* corner = PlaceDevice("monolith mirror", Ogre::Vector3(-20.0f, 0.0f, -30.0f));
    // Kept as one string because two states use it: one with a statue that is not in the scene,
    // and one with the real one.
    const std::string mirrors = Mirror(source->GetMID(), "North", 4, 3) + Mirror(turn->GetMID(), "SouthEast", 3, 3) +
                                Mirror(last->GetMID(), "NorthWest", 3, 4, "North") +
                                Mirror(corner->GetMID(), "East", 1, 1);
    const auto* sourceScript = dynamic_cast<MonolithMirrorCustomScript*>(source->GetCustomScript());
    ASSERT_TRUE(sourceScript);

    // Begun, but its statue is in no scene here.
    LoadState(m_gema, "<mirror_puzzle><time_puzzle_activated>0</time_puzzle_activated><statue_mid>9999</statue_mid>" +
                          mirrors + "</mirror_puzzle>");
    // An activation time of 0 already counts as begun, so the missing statue is the only thing
    // that keeps the mirrors from being set up.
    m_gema->OnSceneActivated();
    EXPECT_NE(sourceScript->GetDirection(), MirrorDirection_North) << "the mirrors are not set up";

    // Solved, awake now and awakened once before are three separate keys in the save. The glow and
    // the talking come back because the statue is marked as active.
    LoadState(m_gema, "<mirror_puzzle><time_puzzle_activated>0</time_puzzle_activated>"
                      "<puzzle_solved>true</puzzle_solved><statue_mid>" +
                          std::to_string(statue->GetMID()) + "</statue_mid>" + mirrors +
                          "<statue_currently_activated>true</statue_currently_activated>"
                          "<statue_ever_activated>true</statue_ever_activated></mirror_puzzle>");
    // Silenced by hand, so the check below shows that entering the scene lets it talk again.
    statue->GetConversationData()->SetTalkDisabled(true);
    m_gema->OnSceneActivated();
    MirrorPuzzle* puzzle = m_gema->GetMirrorPuzzle();
    EXPECT_EQ(sourceScript->GetDirection(), MirrorDirection_North);
    // The glow is made of two parts of the same name, a particle system and a light, and both have
    // to come back.
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem("MonolithStatue"));
    EXPECT_TRUE(m_world.GetScene().Graph().HasLight("MonolithStatue"));
    EXPECT_FALSE(statue->GetConversationData()->IsTalkDisabled());

    TimeSystem::Get()->AddGameTime(6.1f);
    m_gema->Update(0.1f);
    EXPECT_TRUE(puzzle->GetBeamPoints().empty()) << "an awakened statue needs no beam until one is asked for";
    // The request stands for what a turned mirror does. It brings the beam out once although the
    // statue is awake.
    puzzle->RequestBeamUpdate();
    m_gema->Update(0.1f);
    // Six points, as many as in the full solution, with the last again 10 above the statue.
    ASSERT_EQ(puzzle->GetBeamPoints().size(), 6u);
    EXPECT_TRUE(puzzle->GetBeamPoints().back().positionEquals(statue->GetPosition() + Ogre::Vector3(0, 10, 0), 0.01f));
    // A sequence of 0 means that nothing is queued. Without this rule every reload of such a save
    // could show the ending of the puzzle again.
    EXPECT_EQ(StoryCamSystem::Get()->GetQueuedSequence(), 0) << "the statue is awake already";
    EXPECT_EQ(NewAsserts(), 0);
}

// The puzzle runs in the current scene only while that scene runs: a current
// scene that has stopped is reported, and no beam shows until it runs again.
TEST_F(PuzzleScripts, AStoppedCurrentSceneIsReportedAndShowsNoBeam)
{
    // The grid is the one whose source faces south, so a running scene gives exactly four points.
    Person* statue = m_world.Add(Faction_None, Ogre::Vector3(30.0f, 0.0f, -40.0f));
    m_gema = LoadStory<GemaSceneScript>("Gema", "", "<mirror_puzzle><statue_mid>9999</statue_mid></mirror_puzzle>");
    ASSERT_TRUE(m_gema);
    m_world.GetScene().SetActive(true);
    Device* source = PlaceDevice("monolith mirror", Ogre::Vector3(0.0f, 0.0f, 0.0f));
    Device* corner = PlaceDevice("monolith mirror", Ogre::Vector3(-20.0f, 0.0f, -30.0f));
    LoadState(m_gema, "<mirror_puzzle><statue_mid>" + std::to_string(statue->GetMID()) + "</statue_mid>" +
                          Mirror(source->GetMID(), "South", 4, 3) + Mirror(corner->GetMID(), "East", 1, 1) +
                          "</mirror_puzzle>");
    MirrorPuzzle* puzzle = m_gema->GetMirrorPuzzle();
    puzzle->Begin();
    TimeSystem::Get()->AddGameTime(6.1f);
    // The scene is stopped after the six seconds are over, so the wait cannot be the reason that
    // no beam appears.
    m_world.GetScene().SetActive(false);
    // The puzzle is updated directly, without the story script, so the one assertion counted next
    // is its own.
    puzzle->Update();
    EXPECT_EQ(NewAsserts(), 1);
    EXPECT_TRUE(puzzle->GetBeamPoints().empty());
    m_world.GetScene().SetActive(true);
    // No time passes between the two updates. The beam was only held back, and the stopped update
    // has not spoiled the puzzle's state.
    puzzle->Update();
    EXPECT_EQ(puzzle->GetBeamPoints().size(), 4u);
    // Still the one assertion from before: the running scene adds none.
    EXPECT_EQ(NewAsserts(), 1);
}

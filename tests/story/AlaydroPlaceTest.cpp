// The swamp planet of the statue riddle as the sample galaxy has it: its
// landscape file (the riddle's story script, the swamp's water), its height
// map from the texture generator, and the statues of the new game's save,
// with the game's person templates, conversations, texts and devices, real
// physics and the UI on the Null renderer. A swamp lizard climbs out of a
// pool beside where a player comes down; answering the master statue's
// greeting raises the riddle statues out of the marsh; essences placed in
// their bowls make them ask their riddles, and the five answers win the
// Rune of the Continuum.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <OgreResourceGroupManager.h>

#include "ai/PathSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/EnumMap.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "items/EquipmentSystem.h"
#include "missions/MissionData.h"
#include "objects/ActionDirectory.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/Person.h"
#include "objects/StatueCustomScript2.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSystem.h"
#include "platform/particles/ParticleManager.h"
#include "screens/UICommunicateResponse.h"
#include "story/AlaydroSceneScript.h"
#include "story/Conversation.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationSystem.h"
#include "story/StoryCamSystem.h"
#include "support/ConversationAnswers.h"
#include "support/DeviceSupport.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonHudWorld.h"
#include "support/PlaceSheets.h"
#include "support/SampleStartUp.h"
#include "support/SampleStoryGame.h"
#include "support/SceneSupport.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/UniverseSystem.h"

namespace
{
const std::string kAlaydroSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

// The five riddle statues' conversations and the answer each takes.
const std::map<std::string, std::string> kAlaydroAnswers = {{"Statue of Courage", "StatueRiddle_Courage_Answer2"},
                                                            {"Statue of Wisdom", "StatueRiddle_Wisdom_Answer3"},
                                                            {"Statue of Vengeance", "StatueRiddle_Vengeance_Answer1"},
                                                            {"Statue of Sacrifice", "StatueRiddle_Sacrifice_Answer4"},
                                                            {"Statue of Spirit", "StatueRiddle_Spirit_Answer1"}};

int AlaydroFlag(const char* name)
{
    return GetEnum(EnumMap::StoryFlag, name);
}

// The new game's Alaydro, read as a saved game is read.
class AlaydroSample : public SampleStoryGame
{
};

// The sample's landscape file and the statues of the new game's save in the
// current landscape, over the generated height map of Alaydro.
class AlaydroSwamp : public ::testing::Test
{
protected:
    AlaydroSwamp()
    {
        LoadPlaceEffects(m_effects, "AlaydroEffects", {"object_effects.particle", "puzzle_effects.particle"});
        TextDirectory::Get()->LoadXML(XML::OpenDocument(kAlaydroSheets + "english_loc.xml", "text"));
        m_world.LoadGameTemplates();
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(kAlaydroSheets + "action.xml", "action_maps"));
        LoadPlaceUsesAndTalk(kAlaydroSheets);
        m_world.StartCamera();
        m_world.GetScene().SetActive(true);

        Land().DeleteSceneScript();
        Land().LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/landscape/alaydro.xml", "landscape"));
        m_script = dynamic_cast<AlaydroSceneScript*>(Land().GetSceneScript());
        m_terrain = std::make_unique<LandscapeTestTerrain>(
            m_world.GetSceneManager(), Land(), kAlaydroSamples, kAlaydroWorld, kAlaydroMaxHeight,
            [this](int column, int row) { return HeightSample(column, row); });

        Ogre::Vector3 entrance = Land().GetEntrancePosition();
        entrance.y = Ground(entrance.x, entrance.z) + 1.0f;
        m_player = m_world.AddPlayer(Faction_Ostravine, entrance);
        PlaceSavedStatues();
        TimeSystem::Get()->SetGameTime(100.0f);
        m_asserts = m_world.Asserts();
    }
    ~AlaydroSwamp() override
    {
        ConversationSystem::Get()->ResetState();
        UISystem* ui = UISystem::Get();
        for (int screen : {UIScreen_Communicate, UIScreen_CommunicateResponse})
            if (ui->IsScreenActive(screen))
                ui->SetScreenActive(screen, false, false);
        devicetest::DeleteDevices(m_world.GetScene());
        for (const auto& [mid, mobile] : std::map<MID, Mobile*>(m_world.GetScene().GetMobiles()))
            if (mobile != m_player && mobile->IsMobileType(MobileType_Person))
            {
                mobile->RemoveFromScene();
                TakeFromScene(m_world.GetScene(), mobile);
                delete mobile;
            }
        m_terrain.reset();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("AlaydroEffects");
    }

    Landscape& Land() { return *m_world.GetScene().AsLandscape(); }
    float Ground(float x, float z)
    {
        float height = 0.0f;
        EXPECT_TRUE(Land().InqTerrainHeight(x, z, height)) << x << " " << z;
        return height;
    }
    // The raw sample the texture generator wrote for a column and file row.
    unsigned HeightSample(int column, int row)
    {
        if (m_heights.empty())
        {
            std::ifstream raw(std::string(TALMIREK_STAGE_DIR) + "/media/landscape/alaydro_height.raw",
                              std::ios::binary);
            m_heights.assign(std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>());
            EXPECT_EQ(m_heights.size(), size_t(kAlaydroSamples) * kAlaydroSamples * 2);
            if (m_heights.size() != size_t(kAlaydroSamples) * kAlaydroSamples * 2)
                m_heights.assign(size_t(kAlaydroSamples) * kAlaydroSamples * 2, 0);
        }
        const size_t at = (size_t(row) * kAlaydroSamples + size_t(column)) * 2;
        return unsigned(static_cast<unsigned char>(m_heights[at])) |
               unsigned(static_cast<unsigned char>(m_heights[at + 1])) << 8;
    }

    // Every person of the save's Alaydro, read as a save is read and entered
    // into the scene where the save has it.
    void PlaceSavedStatues()
    {
        const XmlElement save = XML::OpenDocument(kAlaydroSheets + "initial_game.xml", "savegame");
        for (const XmlElement& place : save.Children("landscape"))
        {
            std::string name;
            if (!place.GetChild("name").GetText(name) || name != "Alaydro")
                continue;
            for (const XmlElement& node : place.Children("person"))
            {
                Person* person = new Person();
                person->LoadXML(node);
                SceneSystem::Get()->EnterScene(person, &m_world.GetScene(), person->GetStoredPosition(),
                                               person->GetRotation());
                (person->GetMID() == m_script->GetMasterStatue() ? m_master : m_riddleStatues[person->GetMID()]) =
                    person;
            }
        }
    }
    // The riddle statues' own updates and the conversations, a frame at a
    // time.
    void Later(float seconds)
    {
        constexpr float dt = 0.05f;
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            TimeSystem::Get()->AddGameTime(dt);
            for (const auto& [mid, statue] : m_riddleStatues)
                statue->GetCustomScript()->Update(dt);
            ConversationSystem::Get()->Tick();
            m_world.UI().Step(dt);
        }
    }
    // The statue has spoken the line; the player picks the answer.
    void Answer(const std::string& heard, const std::string& answer)
    {
        Later(1.1f);
        PickConversationAnswer(m_player, heard, answer, [this](float seconds) { Later(seconds); });
    }
    // The other has spoken its last line; the player's reply ends the
    // conversation and its window goes.
    void Finish(const std::string& heard, const std::string& reply)
    {
        Answer(heard, reply);
        Later(2.0f);
        EXPECT_EQ(ConversationSystem::Get()->FindConversation(m_player->GetMID()), nullptr) << heard << " ends it";
    }
    // An essence of a swamp lizard placed in the statue's bowl.
    void PlaceEssence(Person* statue)
    {
        ASSERT_TRUE(EquipmentSystem::Get()->CreateItemInSlot(m_player, StatueCustomScript2::kEssence,
                                                             ItemType_MissionItem, EquipmentType_None,
                                                             EquipmentSlot_Inventory1, 1, false));
        statue->GetCustomScript()->OnUse(m_player);
    }
    bool PlayerHas(const char* flag) const { return m_player->GetMissionData()->HasStoryFlag(AlaydroFlag(flag)); }

    static constexpr int kAlaydroSamples = 513;
    static constexpr float kAlaydroWorld = 2048.0f;
    static constexpr float kAlaydroMaxHeight = 50.0f;
    // The water of the swamp, and how far a riddle statue's middle stands
    // above its feet.
    static constexpr float kAlaydroWater = 17.0f;
    static constexpr float kRiddleStatueFeet = 3.5f;

    TempDir m_effects;
    PersonHudWorld m_world{Scene::KindLandscape};
    std::vector<char> m_heights;
    std::unique_ptr<LandscapeTestTerrain> m_terrain;
    AlaydroSceneScript* m_script = nullptr;
    Person* m_player = nullptr;
    Person* m_master = nullptr;
    std::map<MID, Person*> m_riddleStatues;
    int m_asserts = 0;
};
}

TEST_F(AlaydroSample, AlaydroRunsTheRiddleScriptOverItsSwampWithTheStatuesOfTheNewGame)
{
    Landscape* alaydro = UniverseSystem::Get()->GetLandscape("Alaydro", false);
    ASSERT_NE(alaydro, nullptr);
    auto* script = dynamic_cast<AlaydroSceneScript*>(alaydro->GetSceneScript());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(alaydro->GetTerrainConfig(), "alaydro_terrain.cfg");
    EXPECT_TRUE(alaydro->IsWaterPlaneEnabled());
    EXPECT_FLOAT_EQ(alaydro->GetWaterPlaneHeight(), 17.0f);

    const Mobile* master = alaydro->GetMobile(script->GetMasterStatue());
    ASSERT_NE(master, nullptr) << "the master statue stands in the place";
    ASSERT_TRUE(master->IsMobileType(MobileType_Person));
    EXPECT_EQ(master->GetName(), "Master Statue");
    const ConversationData* masterTalk = master->AsPerson()->GetConversationData();
    EXPECT_FALSE(masterTalk->IsTalkDisabled());
    EXPECT_NE(ConversationScriptDirectory::Get()->GetScript(masterTalk->GetConversationScript()), nullptr);

    std::set<std::string> riddles;
    for (const auto& [mid, mobile] : alaydro->GetMobiles())
    {
        if (mobile->GetTemplateName() != "riddle statue")
            continue;
        SCOPED_TRACE(mobile->GetName());
        const int asserts = LogSystem::Get()->GetCountedAssertTotal();
        EXPECT_TRUE(mobile->GetStoredPosition().positionEquals(script->GetRiddleStatuePosition(mid), 0.01f))
            << "each waits at its home";
        EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts) << "the script knows it";
        EXPECT_NE(dynamic_cast<StatueCustomScript2*>(mobile->GetCustomScript()), nullptr);
        EXPECT_FALSE(mobile->ShowsOnRadar());
        const ConversationData* talk = mobile->AsPerson()->GetConversationData();
        EXPECT_TRUE(talk->IsTalkDisabled()) << "only an essence makes it speak";
        EXPECT_NE(ConversationScriptDirectory::Get()->GetScript(talk->GetConversationScript()), nullptr);
        riddles.insert(talk->GetConversationScript());
    }
    EXPECT_EQ(riddles.size(), kAlaydroAnswers.size()) << "five statues, each with its own riddle";
    for (const std::string& riddle : riddles)
        EXPECT_EQ(kAlaydroAnswers.count(riddle), 1u) << riddle;
}

// Where a player comes down the marsh is dry, but the lowest ground of the
// circle round him lies in a pool under the swamp's water: a lizard climbs
// out there (its height added on every axis), and over ten minutes of the
// script's own looks they keep coming.
TEST_F(AlaydroSwamp, ALizardClimbsOutOfAPoolBesideWhereThePlayerComesDown)
{
    ASSERT_NE(m_script, nullptr);
    ASSERT_TRUE(Land().IsWaterPlaneEnabled());
    EXPECT_FLOAT_EQ(Land().GetWaterPlaneHeight(), kAlaydroWater);
    const Ogre::Vector3 at = m_player->GetPosition();
    EXPECT_GT(Ground(at.x, at.z), kAlaydroWater) << "the player stands on dry ground";

    const MID made = m_script->CheckSwampLizard();
    ASSERT_NE(made, 0u);
    Mobile* lizard = m_world.GetScene().GetMobile(made);
    ASSERT_NE(lizard, nullptr);
    EXPECT_EQ(lizard->GetTemplateName(), "swamplizard");
    const float h = lizard->GetHeight();
    const Ogre::Vector3 point = lizard->GetSpawnPosition() - Ogre::Vector3(h, h, h);
    EXPECT_NEAR(Ogre::Vector2(point.x - at.x, point.z - at.z).length(), 30.0f, 0.05f);
    EXPECT_NEAR(point.y, Ground(point.x, point.z), 0.05f);
    EXPECT_LT(point.y, kAlaydroWater) << "it came out of the water";
    EXPECT_NE(m_world.LogText().find("SpawnSwampLizard pos: "), std::string::npos);
    lizard->RemoveFromScene();
    TakeFromScene(m_world.GetScene(), lizard);
    delete lizard;

    MathUtil::SeedRandom(58);
    int lizards = 0;
    for (int frame = 0; frame < 1200; ++frame)
    {
        TimeSystem::Get()->AddGameTime(0.5f);
        m_script->Update(0.5f);
        for (const auto& [mid, mobile] : std::map<MID, Mobile*>(m_world.GetScene().GetMobiles()))
            if (mobile->GetTemplateName() == "swamplizard")
            {
                ++lizards;
                mobile->RemoveFromScene();
                TakeFromScene(m_world.GetScene(), mobile);
                delete mobile;
            }
    }
    MathUtil::ResetRandomSeed();
    // Forty looks, four in ten of them a lizard.
    EXPECT_GE(lizards, 8);
    EXPECT_LE(lizards, 26);
    EXPECT_EQ(m_world.Asserts(), m_asserts) << m_world.LogText();
}

// The riddle statues wait under the marsh; the answer to the master's
// greeting raises them to their homes in six seconds, standing on the marsh
// floor. An essence in each bowl makes its statue ask its riddle: a wrong
// answer solves nothing, the right one solves that riddle, and with the
// fifth the riddle is solved, its camera sequence queued, the master's
// farewell said and the rune laid before the master statue.
TEST_F(AlaydroSwamp, TheMastersGreetingRaisesTheStatuesAndTheirFiveRiddlesWinTheRune)
{
    ASSERT_NE(m_script, nullptr);
    ASSERT_NE(m_master, nullptr);
    ASSERT_EQ(m_riddleStatues.size(), 5u);
    Later(0.1f);
    for (const auto& [mid, statue] : m_riddleStatues)
    {
        const Ogre::Vector3 home = m_script->GetRiddleStatuePosition(mid);
        const float top = statue->GetPosition().y - kRiddleStatueFeet + statue->GetHeight();
        EXPECT_LE(top, Ground(home.x, home.z) + 0.1f) << statue->GetName() << " is hidden under the ground";
    }

    // On the planet's surface the master may be talked to, a riddle statue
    // not.
    UsageSystem::Get()->AddUsage(m_player, UsageType_Talk, m_master->GetMID(), -1.0f, "");
    EXPECT_TRUE(m_player->GetUsageData()->HasUsage(UsageType_Talk, m_master->GetMID()));
    const MID anyRiddleStatue = m_riddleStatues.begin()->first;
    UsageSystem::Get()->AddUsage(m_player, UsageType_Talk, anyRiddleStatue, -1.0f, "");
    EXPECT_FALSE(m_player->GetUsageData()->HasUsage(UsageType_Talk, anyRiddleStatue));

    ASSERT_GT(ConversationSystem::Get()->BeginConversation(m_player->GetMID(), m_master->GetMID()), 0);
    Answer("StatueRiddle_Greetings", "StatueRiddle_Greetings_Reply");
    EXPECT_NE(m_script->GetTimeRiddleStatuesAppear(), -1.0f) << "the statues rise";
    EXPECT_TRUE(PlayerHas("StatueRiddle_MetMaster"));
    for (const auto& [mid, statue] : m_riddleStatues)
        EXPECT_TRUE(particles::ParticleManager::Instance().Find(statue->GetDebugName() + " rise particles"))
            << statue->GetName();
    Finish("StatueRiddle_GiveRiddleInstructions", "StatueRiddle_GiveRiddleInstructions_Reply");

    Later(6.0f);
    for (const auto& [mid, statue] : m_riddleStatues)
    {
        SCOPED_TRACE(statue->GetName());
        const Ogre::Vector3 home = m_script->GetRiddleStatuePosition(mid);
        EXPECT_TRUE(statue->GetPosition().positionEquals(home, 0.05f)) << statue->GetPosition();
        EXPECT_NEAR(statue->GetPosition().y - kRiddleStatueFeet, Ground(home.x, home.z), 0.1f)
            << "it stands on the marsh floor, out of the water";
        EXPECT_GT(Ground(home.x, home.z), kAlaydroWater);
        EXPECT_TRUE(statue->ShowsOnRadar());
        EXPECT_TRUE(statue->CanBeSelected());
    }

    // A wrong answer first, to the statue of courage.
    Person* courage = nullptr;
    for (const auto& [mid, statue] : m_riddleStatues)
        if (statue->GetConversationData()->GetConversationScript() == "Statue of Courage")
            courage = statue;
    ASSERT_NE(courage, nullptr);
    PlaceEssence(courage);
    Answer("StatueRiddle_Courage", "StatueRiddle_Courage_Answer1");
    EXPECT_FALSE(PlayerHas("StatueRiddle_SolvedCourage"));
    Finish("StatueRiddle_Incorrect", "StatueRiddle_Incorrect_Reply");
    EXPECT_FALSE(PlayerHas("StatueRiddle_SolvedCourage"));

    int solved = 0;
    for (const auto& [mid, statue] : m_riddleStatues)
    {
        const std::string riddle = statue->GetConversationData()->GetConversationScript();
        SCOPED_TRACE(riddle);
        EXPECT_FALSE(PlayerHas("StatueRiddle_SolvedAllRiddles"));
        EXPECT_FALSE(StoryCamSystem::Get()->HasQueuedSequence());
        PlaceEssence(statue);
        const std::string name = riddle.substr(std::string("Statue of ").size());
        Answer("StatueRiddle_" + name, kAlaydroAnswers.at(riddle));
        EXPECT_TRUE(PlayerHas(("StatueRiddle_Solved" + name).c_str()));
        Finish("StatueRiddle_" + name + "_Correct", "StatueRiddle_Correct_Reply");
        EXPECT_TRUE(statue->GetMissionData()->HasStoryFlag(AlaydroFlag("StatueRiddle_NPC_Flag_RiddleComplete")));
        EXPECT_FALSE(EquipmentSystem::Get()->FindItem(m_player, StatueCustomScript2::kEssence, false))
            << "the essence burns in the bowl";
        ++solved;
    }
    EXPECT_EQ(solved, 5);
    EXPECT_TRUE(PlayerHas("StatueRiddle_SolvedAllRiddles"));
    EXPECT_EQ(StoryCamSystem::Get()->GetQueuedSequence(), StoryCamSequence_StatueRiddleComplete);
    // The master thanks the player and bids him farewell.
    ASSERT_GT(ConversationSystem::Get()->BeginConversation(m_player->GetMID(), m_master->GetMID()), 0);
    Answer("StatueRiddle_RiddleComplete", "StatueRiddle_RiddleComplete_Reply");
    Finish("StatueRiddle_Finale", "StatueRiddle_Finale_Reply");

    // The camera sequence's summary lays the rune before the master statue.
    m_script->PlaceContinuumRune();
    EXPECT_TRUE(m_script->HasPlacedContinuumRune());
    std::vector<Mobile*> runes;
    for (const auto& [mid, mobile] : m_world.GetScene().GetMobiles())
        if (mobile->GetTemplateName() == "Rune of the Continuum")
            runes.push_back(mobile);
    ASSERT_EQ(runes.size(), 1u);
    Ogre::Vector3 before = m_master->GetPosition() + m_master->GetOrientation() * Ogre::Vector3(0.0f, 0.0f, 14.0f);
    before.y = Ground(before.x, before.z) + 1.5f;
    EXPECT_TRUE(runes.front()->GetPosition().positionEquals(before, 0.1f)) << runes.front()->GetPosition();
    const Ogre::Vector3 away = before - m_player->GetPosition();
    EXPECT_GT(m_player->GetPosition().distance(m_master->GetPosition()), 20.0f);
    EXPECT_LT(Ogre::Vector2(away.x, away.z).length(), 120.0f) << "within sight of where the player comes down";
}

// The entombed souls' landscape: a soul's line opens its nightmare, which
// plays its own music (the window test shows its view), gives the
// player a rune fragment and sends lobe flayers, 7, 9 and 11 in the first
// three nightmares, each one closer after the last, on the player's world z
// axis behind him; killing all that came brings the next at once, and the
// nightmare ends when every flayer is dead or five minutes have passed.
// Four fragments in one stack make the Rune of Celestial Oblivion; in
// several stacks they only bring up the hint, outside a nightmare. The
// nightmare's texture scrolls with the camera's yaw and pitch. Flat ground
// with its path map, the game's person and item templates, the UI on the
// Null renderer; the saved state brings a running nightmare back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/PathSystem.h"
#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "objects/PersonFactory.h"
#include "render/CameraSystem.h"
#include "story/ConversationData.h"
#include "story/StorySystem.h"
#include "story/VevudavSceneScript.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "ui/UIHint.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/SceneSoundtrack.h"

namespace
{
constexpr float kNightDt = 0.25f;
const Ogre::Vector3 kNightPlayerAt(64.0f, landscapetest::kFlatHeight + 1.0f, 64.0f);
const Ogre::Vector3 kNightSoulAt(70.0f, landscapetest::kFlatHeight + 1.0f, 60.0f);

class Nightmare : public ::testing::Test
{
protected:
    Nightmare() : m_terrain(m_world.GetSceneManager(), *m_world.GetScene().AsLandscape())
    {
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
        m_world.LoadGameTemplates();
        m_world.StartCamera();
        m_player = m_world.AddPlayer(Faction_Ostravine, kNightPlayerAt);
        m_player->SetOrientation(Ogre::Quaternion(Ogre::Degree(30.0f), Ogre::Vector3::UNIT_Y));
        m_soul = m_world.Add(Faction_Ostravine, kNightSoulAt);
        Landscape* landscape = m_world.GetScene().AsLandscape();
        landscape->BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(landscape);
        m_world.GetScene().DeleteSceneScript();
        m_world.GetScene().Scene::LoadXML(
            ParseXml("<landscape><name>test scene</name><scene_script>Vevudav</scene_script></landscape>"));
        m_script = dynamic_cast<VevudavSceneScript*>(m_world.GetScene().GetSceneScript());
        EXPECT_TRUE(m_script);
        TimeSystem::Get()->SetGameTime(100.0f);
    }
    ~Nightmare() override
    {
        for (Mobile* flayer : Flayers())
            Remove(flayer);
        SceneSystem::Get()->ProcessSceneRequests();
        PathSystem::Get()->OnLandscapeDeactivated();
    }

    void Remove(Mobile* mobile) const
    {
        mobile->RemoveFromScene();
        TakeFromScene(m_world.GetScene(), mobile);
        delete mobile;
    }
    std::vector<Mobile*> Flayers() const
    {
        std::vector<Mobile*> found;
        for (const auto& [mid, mobile] : m_world.GetScene().GetMobiles())
            if (mobile && mobile->GetTemplateName() == VevudavSceneScript::kFlayerTemplate)
                found.push_back(mobile);
        return found;
    }
    // The flayers die by the player's hand and leave the scene.
    void KillFlayers() const
    {
        for (Mobile* flayer : Flayers())
        {
            flayer->OnKilled(0, m_player->GetMID(), 0);
            Remove(flayer);
        }
    }
    void Say(const char* line) const
    {
        m_script->OnDialogSaid(m_soul, m_soul->GetMID(), GetEnum(EnumMap::DialogType, line));
    }
    // Frames up to the game time, the scene taking in whoever entered or
    // left it; the times at which the count of flayers grew.
    std::vector<float> RunFor(float seconds) const
    {
        std::vector<float> grew;
        size_t count = Flayers().size();
        const float until = TimeSystem::Get()->GetGameTime() + seconds;
        for (float t = TimeSystem::Get()->GetGameTime(); t < until - 1e-4f; t += kNightDt)
        {
            TimeSystem::Get()->SetGameTime(t + kNightDt);
            m_script->Update(kNightDt);
            SceneSystem::Get()->ProcessSceneRequests();
            m_world.GetScene().ProcessDeleteQueue(kNightDt, false);
            if (Flayers().size() > count)
                grew.push_back(t + kNightDt);
            count = Flayers().size();
        }
        return grew;
    }
    std::string Music() const { return m_world.GetScene().Soundtrack().GetSoundtrackOverride(); }
    std::string HintText() const
    {
        const CEGUI::Window* text = UISystem::FindWindow("Hint/Text");
        return text ? std::string(text->getText().c_str()) : std::string();
    }
    int Fragments() const { return EquipmentSystem::Get()->CountItems(m_player, VevudavSceneScript::kFragment); }
    int Runes() const { return EquipmentSystem::Get()->CountItems(m_player, VevudavSceneScript::kFragmentRune); }

    PersonHudWorld m_world{Scene::KindLandscape};
    FlatTestTerrain m_terrain;
    Person* m_player = nullptr;
    Person* m_soul = nullptr;
    VevudavSceneScript* m_script = nullptr;
};
}

TEST_F(Nightmare, EachOfTheSoulsLinesOpensANightmareOfAGrowingWaveThatEndsWhenAllItsFlayersAreDead)
{
    ASSERT_TRUE(m_script);
    const struct
    {
        const char* line;
        size_t wave;
    } nightmares[] = {{"Entombed_ShadowLand_Freaky", 7},
                      {"Entombed_GiveFragment_Accept", 9},
                      {"Entombed_BeholdNightmareRealm_Ready", 11}};
    int fragments = 0;
    for (const auto& nightmare : nightmares)
    {
        SCOPED_TRACE(nightmare.line);
        const size_t logBefore = m_world.LogText().size();
        Say(nightmare.line);
        EXPECT_NE(m_world.LogText().find("StorySystem::BeginNightmare", logBefore), std::string::npos);
        ASSERT_TRUE(m_script->IsNightmareActive());
        EXPECT_EQ(m_script->GetEntombedSoul(), m_soul->GetMID());
        EXPECT_EQ(Music(), VevudavSceneScript::kNightmareTrack);
        EXPECT_TRUE(m_soul->GetConversationData()->IsTalkDisabled());
        EXPECT_EQ(Fragments(), ++fragments) << "a fragment for each nightmare";

        // Each flayer comes 10 s after the one before, 0.15 s sooner for
        // each one before it; the first one 10 s in.
        const float began = TimeSystem::Get()->GetGameTime();
        const std::vector<float> grew = RunFor(200.0f);
        ASSERT_EQ(grew.size(), nightmare.wave);
        float expected = began;
        for (size_t i = 0; i < grew.size(); ++i)
        {
            expected += 10.0f - 0.15f * float(i);
            EXPECT_NEAR(grew[i], expected, kNightDt + 1e-3f) << "flayer " << i;
            expected = grew[i];
        }
        EXPECT_TRUE(m_script->IsNightmareActive()) << "while flayers live";
        EXPECT_EQ(HintText(), "Lobe flayers left in the nightmare: " + std::to_string(nightmare.wave));

        KillFlayers();
        EXPECT_EQ(HintText(), "Lobe flayers left in the nightmare: 0");
        RunFor(kNightDt);
        EXPECT_FALSE(m_script->IsNightmareActive());
        EXPECT_EQ(m_script->GetEntombedSoul(), 0u);
        EXPECT_EQ(Music(), "");
        EXPECT_EQ(HintText(), "You carry " + std::to_string(fragments) + " of the 4 rune fragments.");
        EXPECT_TRUE(m_soul->GetConversationData()->IsTalkDisabled()) << "the soul stays silent";
    }
    // The triggered count is kept; the rest went back.
    const XmlElement saved = m_script->SaveState("scene_script");
    EXPECT_EQ(ChildText(saved, "m_nNumNightmaresTriggered"), "3");
    EXPECT_FALSE(saved.GetChild("m_nMaxToSpawn"));
    EXPECT_FALSE(saved.GetChild("m_tmNightmareBegan"));
}

TEST_F(Nightmare, FlayersComeOnThePlayersWorldZAxisBehindHimAndTheNextComesAtOnceWhenAllThatCameAreDead)
{
    ASSERT_TRUE(m_script);
    Say("Entombed_ShadowLand_Freaky");
    std::vector<float> grew = RunFor(20.0f);
    ASSERT_EQ(grew.size(), 2u);
    for (Mobile* flayer : Flayers())
    {
        const Ogre::Vector3 offset = flayer->GetSpawnPosition() - m_player->GetPosition();
        EXPECT_NEAR(offset.x, 0.0f, 1e-3f) << "on the world z axis only";
        EXPECT_LE(std::abs(offset.z), 25.0f + 1e-3f);
        EXPECT_NEAR(flayer->GetSpawnPosition().y, landscapetest::kFlatHeight + 0.75f * flayer->GetHeight(), 0.05f);
        const Ogre::Vector3 ahead = flayer->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const Ogre::Vector3 playerAhead = m_player->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        EXPECT_LT(ahead.dotProduct(playerAhead), -0.99f) << "turned from the player's way";
    }
    // Both dead: the third comes on the next frame, not 9.7 s later.
    KillFlayers();
    grew = RunFor(kNightDt);
    EXPECT_EQ(grew.size(), 1u);
    EXPECT_EQ(ChildText(m_script->SaveState("scene_script"), "n_nNumSpawnKilled"), "2");

    // Five minutes end the nightmare, the living flayers going with it.
    RunFor(VevudavSceneScript::kNightmareSeconds);
    EXPECT_FALSE(m_script->IsNightmareActive());
    RunFor(1.0f);
    EXPECT_TRUE(Flayers().empty());
}

TEST_F(Nightmare, FourFragmentsInOneStackBecomeTheRuneInSeveralStacksTheyBringUpTheHintOutsideANightmare)
{
    ASSERT_TRUE(m_script);
    EquipmentSystem* equipment = EquipmentSystem::Get();
    const std::string allCollected = TextDirectory::Get()->LookupText("RUNE_FRAGMENT_ALL_COLLECTED");
    const struct
    {
        const char* name;
        std::vector<int> stacks;
        bool nightmare;
        int runes;
        int fragments;
        bool hint;
    } cases[] = {
        {"one stack of four", {4}, false, 1, 0, false},
        {"three and one, no nightmare", {3, 1}, false, 0, 4, true},
        {"four single ones in a nightmare", {1, 1, 1, 1}, true, 0, 5, false},
        {"three only", {3}, false, 0, 3, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        equipment->RemoveAllItems(m_player);
        UISystem::Get()->GetScreen<UIHint>()->ClearTimer();
        UISystem::Get()->GetScreen<UIHint>()->SetActive(false, false);
        m_script->Reset();
        int slot = EquipmentSlot_Inventory1;
        for (int count : c.stacks)
            ASSERT_TRUE(equipment->CreateItemInSlot(m_player, VevudavSceneScript::kFragment, ItemType_MissionItem,
                                                    EquipmentType_None, slot++, count, false));
        if (c.nightmare)
            Say("Entombed_GiveFragment_Accept");
        RunFor(kNightDt);
        EXPECT_EQ(Runes(), c.runes);
        EXPECT_EQ(Fragments(), c.fragments);
        EXPECT_EQ(HintText() == allCollected && UISystem::Get()->GetScreen<UIHint>()->IsActive(), c.hint);
    }
}

TEST(NightmareScroll, TheNightmaresTextureScrollsByTheCamerasYawAndPitchOverMinusSixty)
{
    const struct
    {
        float yaw;
        float pitch;
    } views[] = {{0.0f, 0.0f}, {60.0f, 0.0f}, {-90.0f, 30.0f}, {120.0f, -45.0f}, {0.0f, 90.0f}};
    for (const auto& view : views)
    {
        SCOPED_TRACE(std::to_string(view.yaw) + " " + std::to_string(view.pitch));
        const Ogre::Quaternion orientation = Ogre::Quaternion(Ogre::Degree(view.yaw), Ogre::Vector3::UNIT_Y) *
                                             Ogre::Quaternion(Ogre::Degree(view.pitch), Ogre::Vector3::UNIT_X);
        const Ogre::Vector3 direction = orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const Ogre::Vector2 scroll = VevudavSceneScript::CameraScroll(orientation, direction);
        if (view.pitch < 90.0f)
        {
            EXPECT_NEAR(scroll.x, view.yaw / -60.0f, 1e-3f);
        }
        EXPECT_NEAR(scroll.y, view.pitch / -60.0f, 1e-3f);
    }
}

TEST_F(Nightmare, ASavedNightmareComesBackAndGoesOnWithItsWaveWhereItWas)
{
    ASSERT_TRUE(m_script);
    Say("Entombed_ShadowLand_Freaky");
    RunFor(20.0f);
    ASSERT_EQ(Flayers().size(), 2u);
    const XmlElement saved = m_script->SaveState("scene_script");
    // The keys as the saved games spell them, in the table's order.
    std::vector<std::string> keys;
    for (const XmlElement child : saved.Children())
        keys.push_back(child.GetName());
    const std::vector<std::string> expected = {"m_tmNightmareBegan",     "m_midEntombedSoulActiveNightmare",
                                               "m_tmLastNightmareSpawn", "m_nNumSpawned",
                                               "m_nMaxToSpawn",          "m_nNumNightmaresTriggered"};
    EXPECT_EQ(keys, expected) << "nothing killed yet, no battle master";

    m_script->Reset();
    EXPECT_FALSE(m_script->IsNightmareActive());
    EXPECT_EQ(m_script->SaveState("scene_script").CountAllChildren(), 0) << "a reset script saves nothing";
    m_script->LoadState(saved);
    EXPECT_TRUE(m_script->IsNightmareActive());
    EXPECT_EQ(m_script->GetEntombedSoul(), m_soul->GetMID());
    // Five more come, no more: the wave of seven goes on from two.
    RunFor(80.0f);
    EXPECT_EQ(Flayers().size(), 7u);
}

// A flayer that dies while its scene is not the current one is no kill of the
// nightmare: only the current scene's script hears of deaths.
TEST_F(Nightmare, AFlayersDeathOutsideTheCurrentSceneIsNotCounted)
{
    ASSERT_TRUE(m_script);
    Say("Entombed_ShadowLand_Freaky");
    RunFor(10.0f + kNightDt);
    const std::vector<Mobile*> flayers = Flayers();
    ASSERT_EQ(flayers.size(), 1u);
    Scene* current = SceneSystem::Get()->GetCurrentScene();
    SceneSystem::Get()->SetCurrentScene(nullptr);
    flayers[0]->OnKilled(0, m_player->GetMID(), 0);
    SceneSystem::Get()->SetCurrentScene(current);
    EXPECT_FALSE(m_script->SaveState("scene_script").GetChild("n_nNumSpawnKilled"));
    // The same death in the current scene counts.
    flayers[0]->OnKilled(0, m_player->GetMID(), 0);
    EXPECT_EQ(ChildText(m_script->SaveState("scene_script"), "n_nNumSpawnKilled"), "1");
}

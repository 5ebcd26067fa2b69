// The entombed souls' planet: in the sample galaxy, Vevudav circles Pyxis,
// the star system of the comets, and runs the nightmares' story script with
// an entombed soul on its floor. The soul's own conversation, on the game's
// dialogs and scripts and the UI on the Null renderer, leads by each of its
// three ways into a nightmare: the lobe flayers' music plays and the player
// holds a rune fragment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <OgreRoot.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/LoadSaveSystem.h"
#include "ai/PathSystem.h"
#include "core/EnumMap.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "items/EquipmentSystem.h"
#include "missions/MissionData.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSystem.h"
#include "objects/DeviceFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "screens/UICommunicateResponse.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationSystem.h"
#include "story/GemaSceneScript.h"
#include "story/PyroclastSceneScript.h"
#include "story/PyxisSceneScript.h"
#include "story/RuvaSceneScript.h"
#include "story/VevudavSceneScript.h"
#include "support/ConversationAnswers.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonHudWorld.h"
#include "support/SampleStartUp.h"
#include "support/SampleStoryGame.h"
#include "support/SceneSupport.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/SceneSoundtrack.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// One unit above the flat ground and two units from the soul along x, so the two stand side by
// side at the same height.
const Ogre::Vector3 kSoulTalkPlayerAt(64.0f, landscapetest::kFlatHeight + 1.0f, 64.0f);
const Ogre::Vector3 kSoulTalkSoulAt(66.0f, landscapetest::kFlatHeight + 1.0f, 64.0f);

// Adds nothing to the sample game; it gives these tests a suite name of their own.
class VevudavSample : public SampleStoryGame
{
};

// A soul of the game's template on flat ground beside the player, in a
// landscape that runs the nightmares, with the game's conversations.
class SoulTalk : public ::testing::Test
{
protected:
    // The terrain is built from the world's scene manager and landscape, which works only because
    // m_world is declared before m_terrain: members are initialised in the order of their
    // declaration.
    SoulTalk() : m_terrain(m_world.GetSceneManager(), *m_world.GetScene().AsLandscape())
    {
        // The texts, dialogs, scripts and usages are the game's own sheets, so the line and answer
        // names used in the tests must exist there.
        const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        TextDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "english_loc.xml", "text"));
        m_world.LoadGameTemplates();
        ConversationDialogDirectory::Get()->LoadXML(
            XML::OpenDocument(sheets + "conversation_dialog.xml", "dialog_sets"));
        ConversationScriptDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "conversation_script.xml", "scripts"));
        UsageDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "usage.xml", "usage"));
        m_world.StartCamera();
        m_world.GetScene().SetActive(true);
        m_player = m_world.AddPlayer(Faction_Ostravine, kSoulTalkPlayerAt);
        Landscape* landscape = m_world.GetScene().AsLandscape();
        // The path map is built before the path system is told of the landscape, so that it finds
        // a finished map.
        landscape->BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(landscape);
        // The world's scene may already have a script, so that is removed before the nightmares'
        // script is loaded. The call names Scene::LoadXML outright, which reads the scene's part
        // only and bypasses any override in Landscape.
        m_world.GetScene().DeleteSceneScript();
        m_world.GetScene().Scene::LoadXML(
            ParseXml("<landscape><name>Vevudav</name><scene_script>Vevudav</scene_script></landscape>"));
        // Null if the name in the XML led to another kind of script; a test that uses the pointer
        // has to assert it first.
        m_script = dynamic_cast<VevudavSceneScript*>(m_world.GetScene().GetSceneScript());
        TimeSystem::Get()->SetGameTime(100.0f);
    }
    // Runs while m_world still exists. The conversation is ended first, then its screens are
    // closed, then the flayers that a nightmare brought are removed, and the path system lets go
    // of the landscape last.
    ~SoulTalk() override
    {
        ConversationSystem::Get()->ResetState();
        UISystem* ui = UISystem::Get();
        // Closes only the screens that are open, since a test may end at any point of a
        // conversation.
        for (int screen : {UIScreen_Communicate, UIScreen_CommunicateResponse})
            if (ui->IsScreenActive(screen))
                ui->SetScreenActive(screen, false, false);
        // A copy of the map is walked because each removal changes the scene's own.
        for (const auto& [mid, mobile] : std::map<MID, Mobile*>(m_world.GetScene().GetMobiles()))
            if (mobile && mobile->GetTemplateName() == VevudavSceneScript::kFlayerTemplate)
            {
                mobile->RemoveFromScene();
                TakeFromScene(m_world.GetScene(), mobile);
                delete mobile;
            }
        PathSystem::Get()->OnLandscapeDeactivated();
    }

    // Returns null when the template can't be made. The check here is an EXPECT because an ASSERT
    // needs a function that returns nothing, so the callers assert the result themselves.
    Person* Soul()
    {
        Person* soul = PersonFactory::Get()->Instantiate("entombed soul");
        EXPECT_TRUE(soul);
        if (soul)
            SceneSystem::Get()->EnterScene(soul, &m_world.GetScene(), kSoulTalkSoulAt);
        return soul;
    }
    // Conversation frames with the interface, a frame at a time.
    void Later(float seconds)
    {
        constexpr float dt = 0.05f;
        // The steps of 0.05 add up with rounding errors. Without the small margin a sum that falls
        // just short of the goal would give one frame too many; with it, 1.1 seconds make 22
        // frames.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            // The clock moves first, so the conversation and then the interface both work with the
            // new time in the same frame.
            TimeSystem::Get()->AddGameTime(dt);
            ConversationSystem::Get()->Tick();
            m_world.UI().Step(dt);
        }
    }
    // The soul has spoken the line; the player picks the answer.
    void Answer(const char* heard, const char* answer)
    {
        Later(1.1f);
        // The helper is handed Later so that it can let frames pass itself while it picks the
        // answer.
        PickConversationAnswer(m_player, heard, answer, [this](float seconds) { Later(seconds); });
    }

    // Must stay above m_terrain, which is built from it and, as members go in reverse order, is
    // destroyed before it.
    PersonHudWorld m_world{Scene::KindLandscape};
    FlatTestTerrain m_terrain;
    Person* m_player = nullptr;
    VevudavSceneScript* m_script = nullptr;
};
}

TEST_F(VevudavSample, VevudavCirclesPyxisAndHoldsAnEntombedSoulUnderTheNightmaresScript)
{
    Stellar* pyxis = UniverseSystem::Get()->GetStellar("Pyxis", false);
    ASSERT_NE(pyxis, nullptr);
    EXPECT_NE(dynamic_cast<PyxisSceneScript*>(pyxis->GetSceneScript()), nullptr);
    Landscape* vevudav = UniverseSystem::Get()->GetLandscape("Vevudav", false);
    ASSERT_NE(vevudav, nullptr);
    EXPECT_NE(dynamic_cast<VevudavSceneScript*>(vevudav->GetSceneScript()), nullptr);
    ASSERT_NE(vevudav->GetPlanet(), nullptr);
    EXPECT_EQ(vevudav->GetPlanetStellar(), pyxis);
    EXPECT_EQ(vevudav->GetTerrainConfig(), "vevudav_terrain.cfg");

    // Gathered by template and not by name, and the count must be exactly one: a second soul would
    // fail the test as much as a missing one.
    std::vector<Person*> souls;
    for (const auto& [mid, mobile] : vevudav->GetMobiles())
        if (mobile->GetTemplateName() == "entombed soul")
            souls.push_back(mobile->AsPerson());
    ASSERT_EQ(souls.size(), 1u);
    EXPECT_EQ(souls[0]->GetName(), "Entombed Soul");
    EXPECT_EQ(souls[0]->GetConversationData()->GetConversationScript(), "Entombed Soul");
    EXPECT_NE(ConversationScriptDirectory::Get()->GetScript("Entombed Soul"), nullptr);
    // Not where a player comes down.
    const Ogre::Vector3 apart = souls[0]->GetPosition() - vevudav->GetEntrancePosition();
    // Measured on the ground plane, leaving the height out, so a soul directly below the entrance
    // would not pass as far away. Offsets of 12 and 16 give exactly 20 and would fail.
    EXPECT_GT(Ogre::Vector2(apart.x, apart.z).length(), 20.0f);
}

namespace
{
// A key's number in a staged terrain configuration (0 without it).
float PyxisTerrainSetting(const std::string& config, const std::string& key)
{
    std::ifstream in(config);
    // Searching backwards from position 0 can match only at the start of a line, and the equals
    // sign keeps a longer key from matching. For "PageWorldX=2048" the number begins after 11
    // characters. A file that can't be opened yields no lines and so ends at the 0 below.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            return std::stof(line.substr(key.size() + 1));
    return 0.0f;
}
}

// The other planets of Pyxis: each circles the star system with its own
// landscape under its story script, on a terrain the texture generator made,
// whose ground holds where the place's script and its visitors stand: the
// mirror puzzle's rune on Gema's high table, the chosen rune by Pyroclast's
// altar, and each place's way in just above its ground.
TEST_F(VevudavSample, GemaPyroclastAndRuvaCirclePyxisOnTheirOwnTerrainsUnderTheirScripts)
{
    Stellar* pyxis = UniverseSystem::Get()->GetStellar("Pyxis", false);
    ASSERT_NE(pyxis, nullptr);
    // One row for each planet. The name is the stem of its terrain files, and the spot is where
    // something of the story stands, with the height that the ground is measured against.
    const struct
    {
        const char* place;
        const char* name;
        float worldSize;
        // The script's class can't be stored as a value, so each row brings its own cast as a
        // function; lambdas without captures convert to such a pointer.
        bool (*scripted)(SceneScript*);
        Ogre::Vector3 spot;
    } cases[] = {
        {"Gema", "gema", 4096.0f, [](SceneScript* s) { return dynamic_cast<GemaSceneScript*>(s) != nullptr; },
         Ogre::Vector3(2095.5f, 217.0f, 1957.0f)},
        {"Pyroclast", "pyroclast", 2048.0f,
         [](SceneScript* s) { return dynamic_cast<PyroclastSceneScript*>(s) != nullptr; },
         Ogre::Vector3(740.808f, 22.0f, 356.23f)},
        {"Ruva", "ruva", 2048.0f, [](SceneScript* s) { return dynamic_cast<RuvaSceneScript*>(s) != nullptr; },
         Ogre::Vector3(1024.0f, 11.0f, 1024.0f)},
    };
    // One scene manager serves the terrains of all three planets. Each terrain lives within one
    // pass of the loop, so it is gone before the manager is destroyed at the end.
    Ogre::SceneManager* manager = Ogre::Root::getSingleton().createSceneManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.place);
        Landscape* landscape = UniverseSystem::Get()->GetLandscape(c.place, false);
        ASSERT_NE(landscape, nullptr);
        EXPECT_TRUE(c.scripted(landscape->GetSceneScript()));
        ASSERT_NE(landscape->GetPlanet(), nullptr);
        EXPECT_EQ(landscape->GetPlanetStellar(), pyxis);
        EXPECT_EQ(landscape->GetPlanet()->GetName(), c.place);
        EXPECT_FLOAT_EQ(landscape->GetPlanet()->GetResourceExtractionRate(), 0.0f);
        EXPECT_EQ(landscape->GetTerrainConfig(), std::string(c.name) + "_terrain.cfg");
        EXPECT_FLOAT_EQ(landscape->GetWorldSizeSetting(), c.worldSize);

        // The staged terrain, as the game reads it.
        const std::string folder = std::string(TALMIREK_STAGE_DIR) + "/media/landscape/";
        const std::string config = folder + landscape->GetTerrainConfig();
        // The terrain's configuration and the landscape's own setting both state the size of the
        // world, and they have to agree.
        EXPECT_FLOAT_EQ(PyxisTerrainSetting(config, "PageWorldX"), c.worldSize);
        // The reader returns 0 for a missing file or key, so this also catches a configuration
        // that was not staged.
        const float maxHeight = PyxisTerrainSetting(config, "MaxHeight");
        ASSERT_GT(maxHeight, 0.0f);
        std::ifstream raw(folder + c.name + "_height.raw", std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>()};
        constexpr int kPyxisSamples = 513;
        // 513 by 513 samples of two bytes make 526338 bytes. This must hold before the terrain is
        // built, because the lookup below reads the bytes without checking its index.
        ASSERT_EQ(bytes.size(), size_t(kPyxisSamples) * kPyxisSamples * 2);
        LandscapeTestTerrain terrain(manager, *landscape, kPyxisSamples, c.worldSize, maxHeight,
                                     [&bytes](int column, int row) {
                                         // The samples lie row after row with the low byte first.
                                         // Column 2 of row 1 starts at byte (513 + 2) * 2 = 1030,
                                         // and the bytes 0x34 and 0x12 there would give 0x1234.
                                         const size_t at = (size_t(row) * kPyxisSamples + size_t(column)) * 2;
                                         return unsigned(bytes[at]) | (unsigned(bytes[at + 1]) << 8);
                                     });
        float ground = 0.0f;
        // The ground must lie less than two units below the spot and never above it: for Ruva's
        // spot at 11 that means above 9 and up to 11.
        ASSERT_TRUE(landscape->InqTerrainHeight(c.spot.x, c.spot.z, ground));
        EXPECT_LE(ground, c.spot.y) << "the spot is not buried";
        EXPECT_GT(ground, c.spot.y - 2.0f) << "the spot lies on the ground";
        const Ogre::Vector3 entrance = landscape->GetEntrancePosition();
        // Overwrites the ground height, so the three checks that follow, the landing height among
        // them, are measured from the ground under the entrance.
        ASSERT_TRUE(landscape->InqTerrainHeight(entrance.x, entrance.z, ground));
        EXPECT_LE(ground, entrance.y) << "the way in is above the ground";
        EXPECT_GT(ground, entrance.y - 4.0f) << "the way in is near the ground";
        EXPECT_GT(landscape->GetLandingPosition().y, ground + 100.0f) << "ships come down from above";
    }
    Ogre::Root::getSingleton().destroySceneManager(manager);
}

TEST_F(SoulTalk, EachWayThroughTheSoulsConversationOpensItsNightmare)
{
    ASSERT_TRUE(m_script);
    const struct
    {
        const char* way;
        bool beenBefore;
        // The line the soul speaks, then the answer the player picks, in order; the last answer of
        // each way is the one that opens the nightmare.
        std::vector<std::pair<const char*, const char*>> turns;
    } ways[] = {
        {"to end its nightmare",
         false,
         {{"Entombed_Introduction1", "Entombed_NightmareQuery"},
          {"Entombed_NightmareExplained", "Entombed_OfferHelp"},
          {"Entombed_ShadowLand", "Entombed_ShadowLand_Freaky"}}},
        {"to take its fragment",
         false,
         {{"Entombed_Introduction1", "Entombed_HowFailed"},
          {"Entombed_ShatteredRune", "Entombed_NightmareQuery"},
          {"Entombed_NightmareExplained", "Entombed_Nightmare_DemandFragment"},
          {"Entombed_GiveFragment", "Entombed_GiveFragment_Accept"}}},
        {"to behold another", true, {{"Entombed_BeholdNightmareRealm", "Entombed_BeholdNightmareRealm_Ready"}}},
    };
    // Runs on across the three ways, because the same player keeps the fragments he was given
    // before.
    int fragments = 0;
    for (const auto& w : ways)
    {
        SCOPED_TRACE(w.way);
        // Marks a player who has already been through a nightmare with a soul. It decides which
        // line the soul opens with, and each way sets or clears it because the way before has left
        // it set.
        const int flag = GetEnum(EnumMap::StoryFlag, "EntombedSoul_TriggeredNightmare1");
        if (w.beenBefore)
            m_player->GetMissionData()->AddStoryFlag(flag);
        else
            m_player->GetMissionData()->RemoveStoryFlag(flag);
        // Each soul is met afresh in the place (the last one's nightmare
        // would still run).
        m_world.GetScene().DeleteSceneScript();
        m_world.GetScene().Scene::LoadXML(
            ParseXml("<landscape><name>Vevudav</name><scene_script>Vevudav</scene_script></landscape>"));
        // The old script was deleted with its nightmare, so the pointer has to be fetched again
        // before anything uses it.
        m_script = dynamic_cast<VevudavSceneScript*>(m_world.GetScene().GetSceneScript());
        ASSERT_TRUE(m_script);
        Person* soul = Soul();
        ASSERT_TRUE(soul);
        ASSERT_GT(ConversationSystem::Get()->BeginConversation(m_player->GetMID(), soul->GetMID()), 0);
        for (const auto& [heard, answer] : w.turns)
        {
            // Asked before every answer, so a nightmare that opened one turn too early would be
            // caught at that turn.
            EXPECT_FALSE(m_script->IsNightmareActive());
            Answer(heard, answer);
        }
        EXPECT_TRUE(m_script->IsNightmareActive());
        // A new soul is made for each way, and its MID shows that the nightmare belongs to the one
        // just spoken to.
        EXPECT_EQ(m_script->GetEntombedSoul(), soul->GetMID());
        EXPECT_EQ(m_world.GetScene().Soundtrack().GetSoundtrackOverride(),
                  "soundtrack/19 Creature - Lair - Nocturnal.ogg");
        // The increment comes before the comparison, so 1, 2 and 3 are expected in turn: every way
        // brings one fragment, not only the one that demands it.
        EXPECT_EQ(EquipmentSystem::Get()->CountItems(m_player, VevudavSceneScript::kFragment), ++fragments);
        EXPECT_TRUE(m_player->GetMissionData()->HasStoryFlag(flag)) << "the soul remembers the player";
        // Lets the conversation run on after the last answer before it is reset, so that the next
        // way can begin one of its own.
        Later(1.5f);
        ConversationSystem::Get()->ResetState();
    }
}

// On its planet's surface the player is offered to talk to the soul.
TEST_F(SoulTalk, TheSoulMayBeTalkedToOnItsPlanet)
{
    Person* soul = Soul();
    ASSERT_TRUE(soul);
    // The offer to talk is tested for a planet's surface, so the kind of scene is made sure of
    // first.
    ASSERT_EQ(m_player->GetScene()->GetKind(), Scene::KindLandscape);
    UsageSystem::Get()->AddUsage(m_player, UsageType_Talk, soul->GetMID(), -1.0f, "");
    // Reads the offer back from the player, since adding a usage does not by itself show that it
    // was accepted.
    EXPECT_TRUE(m_player->GetUsageData()->HasUsage(UsageType_Talk, soul->GetMID()));
}

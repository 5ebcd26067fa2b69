// The tutorial on a station with the game's interface (CEGUI on the Null
// renderer): the loading screen's hints and the tips read from tutorial
// files, the hint checks' pace, the gates other systems ask, the end of the
// combat tutorial, the save element and the tutorial steps.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/PossessionData.h"
#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "fleets/FleetSystem.h"
#include "fleets/Fleet.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "objects/PersonFactory.h"
#include "missions/MissionWorld.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "ui/UIMessage.h"
#include "screens/UITextMessage.h"
#include "story/ConversationData.h"
#include "sound/SoundSystem.h"
#include "story/ConversationTopic.h"
#include "story/EventSystem.h"
#include "story/HoloChallengeMelee.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/ShipWorld.h"
#include "support/TestSupport.h"
#include "objects/UsageData.h"
#include "objects/UsageType.h"
#include "ui/UIHint.h"
#include "ui/UISystem.h"
#include "objects/Ship.h"
#include "support/SceneSupport.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// Five hints anyone may see, and one of each condition.
const char* const kFadeHints = R"(<tutorials>
  <fade_screen_info><text>HELP_TOPIC_MOVING</text></fade_screen_info>
  <fade_screen_info><text>HELP_TOPIC_EQUIPMENT</text></fade_screen_info>
  <fade_screen_info><text>HELP_TOPIC_FLYING</text></fade_screen_info>
  <fade_screen_info><text>TIP_WORMHOLE_COLLAPSE</text></fade_screen_info>
  <fade_screen_info><text>TIP_SPACE_COMBAT_REPAIR</text></fade_screen_info>
</tutorials>)";

// The tutorial of a station with the game's texts and control schemes, the
// player an Ostravine of rank 1 in it.
class TutorialOnStation : public ::testing::Test
{
protected:
    TutorialOnStation()
    {
        LogSystem::Get()->OpenLog(m_logDir.Path(), false);
        m_world.LoadGameTemplates();
        m_world.GetScene().SetActive(true);
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
        InputSystem::Get()->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        InputSystem::Get()->LoadControlSchemes();
        UseScheme(Scheme_PersonKeyboard);
        m_player = m_world.AddPlayer(Faction_Ostravine);
        Tutorial()->Reset();
    }
    ~TutorialOnStation() override
    {
        Tutorial()->Reset();
        Tutorial()->LoadFadeScreenInfos(ParseElement("<tutorials/>"));
    }

    static TutorialSystem* Tutorial() { return TutorialSystem::Get(); }
    static void UseScheme(int type)
    {
        InputSystem::Get()->SetPersonSchemeType(type);
        InputSystem::Get()->ActivatePersonControlScheme();
    }
    // The tutorial's frames over game seconds.
    void Later(float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            TimeSystem::Get()->AddGameTime(dt);
            Tutorial()->Tick(dt);
            m_world.UI().Step(dt);
        }
    }
    static std::string HintBoxText() { return UISystem::FindWindow("Hint/Text")->getText().c_str(); }
    static std::string Text(const char* id) { return TextDirectory::Get()->LookupText(id); }
    bool HasFlag(const char* flag) const
    {
        return m_player->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, flag));
    }
    int Asserts() const { return m_world.NewAsserts(); }
    std::string LogText() const { return ReadLogFile(m_logDir.Path()); }
    // A seed whose first draw mod n is the wanted value, set.
    static void SeedFirstDraw(int n, int wanted)
    {
        for (unsigned seed = 1; seed < 1000; ++seed)
        {
            MathUtil::SeedRandom(seed);
            if (MathUtil::Rand() % n == wanted)
            {
                MathUtil::SeedRandom(seed);
                return;
            }
        }
        FAIL() << "no seed";
    }

    TempDir m_logDir;
    PersonHudWorld m_world{Scene::KindStation};
    Person* m_player = nullptr;
};
}

// --- Loading hints, help topics and tips -------------------------------------------

TEST_F(TutorialOnStation, EveryFittingLoadingHintShowsOnceBeforeAnyShowsAgain)
{
    Tutorial()->LoadFadeScreenInfos(ParseElement(kFadeHints));
    std::set<std::string> shown;
    for (int fade = 0; fade < 5; ++fade)
    {
        std::string hint;
        Tutorial()->SubstituteControlNames(hint);
        shown.insert(hint);
    }
    std::set<std::string> texts;
    for (const char* id : {"HELP_TOPIC_MOVING", "HELP_TOPIC_EQUIPMENT", "HELP_TOPIC_FLYING", "TIP_WORMHOLE_COLLAPSE",
                           "TIP_SPACE_COMBAT_REPAIR"})
        texts.insert(Text(id));
    EXPECT_EQ(texts, shown) << "five fades, five different hints";
    std::string sixth;
    Tutorial()->SubstituteControlNames(sixth);
    EXPECT_EQ(1u, shown.count(sixth));
    EXPECT_EQ(1u, Tutorial()->GetDisplayedFadeScreenInfo().size()) << "the sixth fade begins a new round";
}

TEST_F(TutorialOnStation, ALoadingHintShowsOnlyToThePlayerItsConditionsName)
{
    const struct
    {
        const char* what;
        const char* keys;
        int scheme;
        int rank;
        bool eligible;
    } cases[] = {
        {"keyboard only, keyboard", "<keyboard_only>true</keyboard_only>", Scheme_PersonKeyboard, 1, true},
        {"keyboard only, gamepad", "<keyboard_only>true</keyboard_only>", Scheme_PersonGamepad, 1, false},
        {"joystick only, gamepad", "<joystick_only>true</joystick_only>", Scheme_PersonGamepad, 1, true},
        {"joystick only, keyboard", "<joystick_only>true</joystick_only>", Scheme_PersonKeyboard, 1, false},
        {"rank 3, rank 1", "<min_rank>3</min_rank>", Scheme_PersonKeyboard, 1, false},
        {"rank 3, rank 3", "<min_rank>3</min_rank>", Scheme_PersonKeyboard, 3, true},
        {"the player's faction", "<faction>Ostravine</faction>", Scheme_PersonKeyboard, 1, true},
        {"another faction", "<faction>Zid</faction>", Scheme_PersonKeyboard, 1, false},
        {"in a ship, on foot", "<only_if_in_ship>true</only_if_in_ship>", Scheme_PersonKeyboard, 1, false},
        {"out of a ship, on foot", "<only_if_not_in_ship>true</only_if_not_in_ship>", Scheme_PersonKeyboard, 1, true},
        {"after the invasion, before it", "<only_if_alien_invasion_began>true</only_if_alien_invasion_began>",
         Scheme_PersonKeyboard, 1, false},
    };
    for (const auto& c : cases)
    {
        UseScheme(c.scheme);
        m_player->GetRankData()->SetRank(c.rank);
        FadeScreenInfo info;
        info.LoadXML(ParseElement(std::string("<fade_screen_info><text>X</text>") + c.keys + "</fade_screen_info>"));
        EXPECT_EQ(c.eligible, Tutorial()->IsFadeScreenInfoEligible(info, m_player->GetMID())) << c.what;
    }
}

TEST_F(TutorialOnStation, ALoadingHintNamesTheKeysOfItsControlsOrSaysTheyAreUnbound)
{
    Tutorial()->LoadFadeScreenInfos(
        ParseElement("<tutorials><fade_screen_info><text>FADE_HINT_SCANNER</text><control>Use</control>"
                     "<control2>Console</control2></fade_screen_info></tutorials>"));
    ControlScheme* keys = InputSystem::Get()->GetActiveControlScheme();
    ASSERT_TRUE(keys);
    ControlMapEntry use(Control_Use);
    use.m_inputs[0] = DeviceInput::Key(18);
    keys->SetControlMapEntry(use);
    keys->SetControlMapEntry(ControlMapEntry(Control_Console));
    std::string hint;
    Tutorial()->SubstituteControlNames(hint);
    std::string expected = Text("FADE_HINT_SCANNER");
    TextDirectory::InsertVar(expected, "$CONTROL$", InputSystem::Get()->GetKeyName(18));
    TextDirectory::InsertVar(expected, "$CONTROL2$", Text("UNMAPPED_KEY"));
    EXPECT_EQ(expected, hint);
    EXPECT_NE(std::string::npos, hint.find(Text("UNMAPPED_KEY")));
}

TEST_F(TutorialOnStation, TipsGoRoundTheirListsFromARandomStart)
{
    Tutorial()->LoadTips(ParseElement("<tutorials><space_combat_tip>T1</space_combat_tip>"
                                      "<space_combat_tip>T2</space_combat_tip><space_combat_tip>T3</space_combat_tip>"
                                      "<planet_combat_faction>Zid</planet_combat_faction>"
                                      "<planet_combat_tip>P1</planet_combat_tip>"
                                      "<planet_combat_faction>none</planet_combat_faction>"
                                      "<planet_combat_tip>P2</planet_combat_tip>"
                                      "<planet_combat_faction>Dade Ruvizuz</planet_combat_faction>"
                                      "<planet_combat_tip>P3</planet_combat_tip></tutorials>"));
    // The tip cursors live for the whole run: a fresh tutorial has its own.
    SeedFirstDraw(3, 1);
    std::vector<std::string> space;
    for (int i = 0; i < 4; ++i)
        space.push_back(Tutorial()->GetSpaceCombatTip());
    EXPECT_EQ((std::vector<std::string>{"T2", "T3", "T1", "T2"}), space);

    m_player->SetFaction(Faction_DadeRuvizuz);
    FactionSystem::Get()->ResetState();
    SeedFirstDraw(3, 0);
    std::vector<std::string> planet;
    for (int i = 0; i < 3; ++i)
        planet.push_back(Tutorial()->GetPlanetCombatTip());
    EXPECT_EQ((std::vector<std::string>{"P2", "P3", "P2"}), planet) << "Zid's tip is passed over";
    FactionSystem::Get()->ResetState();
}

TEST_F(TutorialOnStation, BadTutorialDataIsReportedAndPlayGoesOn)
{
    const int before = Asserts();
    Tutorial()->LoadHoloChallenges(ParseElement("<tutorials/>"));
    EXPECT_EQ(before + 3, Asserts()) << "one for each missing challenge";
    EXPECT_EQ(nullptr, Tutorial()->GetHoloChallenge(HoloChallenge_Race)) << "its type stays None";

    Tutorial()->LoadTips(ParseElement("<tutorials><planet_combat_faction>Zid</planet_combat_faction>"
                                      "<planet_combat_faction>none</planet_combat_faction>"
                                      "<planet_combat_tip>P1</planet_combat_tip></tutorials>"));
    EXPECT_EQ("P1", Tutorial()->GetPlanetCombatTip()) << "the one pair formed";

    const struct
    {
        const char* scale;
        bool fault;
    } scales[] = {{"1.0", false}, {"0", true}, {"1.5", true}, {"0.5", false}};
    for (const auto& c : scales)
    {
        const int was = Asserts();
        HelpTopic topic;
        topic.LoadXML(ParseElement(std::string("<help><help_topic>T</help_topic><help_text>B</help_text>"
                                               "<image_width_scale>") +
                                   c.scale + "</image_width_scale></help>"));
        EXPECT_EQ(c.fault ? was + 1 : was, Asserts()) << c.scale;
    }
    EXPECT_EQ(nullptr, Tutorial()->GetHelpTopic(99));

    const int beforeBarriers = Asserts();
    HoloChallengeMelee melee;
    melee.LoadXML(ParseElement("<holo_challenge_melee><type>Melee</type><barrier_position>1 0 0</barrier_position>"
                               "<barrier_position>2 0 0</barrier_position>"
                               "<barrier_orientation>1 0 0 0</barrier_orientation></holo_challenge_melee>"));
    EXPECT_LT(beforeBarriers, Asserts());
    EXPECT_EQ(2u, melee.GetBarrierPositions().size()) << "both lists stay as read";
    EXPECT_EQ(1u, melee.GetBarrierOrientations().size());
    EXPECT_NE(std::string::npos, LogText().find("2 barrier positions but 1 orientations"));
    // The game's own file reads without a fault.
    const std::string file = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/tutorial.xml";
    const int beforeGameFile = Asserts();
    Tutorial()->LoadHoloChallenges(XML::OpenDocument(file, "tutorials"));
    Tutorial()->LoadFadeScreenInfos(XML::OpenDocument(file, "tutorials"));
    Tutorial()->LoadHelpTopics(XML::OpenDocument(file, "tutorials"));
    Tutorial()->LoadTips(XML::OpenDocument(file, "tutorials"));
    EXPECT_EQ(beforeGameFile, Asserts());
    EXPECT_NE(nullptr, Tutorial()->GetHoloChallenge(HoloChallenge_Melee));
    EXPECT_TRUE(Tutorial()->GetHelpTopic(0)->HasImage());
    EXPECT_FALSE(Tutorial()->GetHelpTopic(2)->HasImage());
    EXPECT_NE(std::string::npos, LogText().find("planet combat factions but"));
    EXPECT_NE(std::string::npos, LogText().find("tutorial.xml has no \"holo_challenge_race\""));
}

// --- The frame, the gates and the end of the combat tutorial ---------------------------

TEST_F(TutorialOnStation, HintChecksRunAtMostEveryOneAndASeventhSeconds)
{
    UsageDirectory::Get()->LoadXML(ParseXml(AllUsageKinds()));
    Person* trainer = m_world.Add(Faction_Ostravine, Ogre::Vector3(2.0f, 0.0f, 0.0f));
    Tutorial()->Tick(0.0f);
    EXPECT_TRUE(Tutorial()->HasShownApproachTrainerHint()) << "the first check runs at once";
    EXPECT_NE(HintBoxText().find("in flight the mouse steers"), std::string::npos) << HintBoxText();
    // The player may talk now; the next check sees it only 1.17 s on.
    MissionWorld::Get()->AddUsage(m_player->GetMID(), 3, trainer->GetMID(), -1.0f);
    TimeSystem::Get()->AddGameTime(1.0f);
    Tutorial()->Tick(1.0f);
    EXPECT_FALSE(Tutorial()->HasShownTalkToTrainerHint()) << "1.0 s after the last check";
    TimeSystem::Get()->AddGameTime(0.2f);
    Tutorial()->Tick(0.2f);
    EXPECT_TRUE(Tutorial()->HasShownTalkToTrainerHint()) << "1.2 s after it";
    EXPECT_EQ(Text("TALK_TO_TRAINER_HINT").substr(0, 6), HintBoxText().substr(0, 6));
}

// The mission officer's call is up for ten seconds: its hint goes with it,
// so that Use, which then talks to whoever stands by the player, is not
// still said to answer the officer.
TEST_F(TutorialOnStation, TheMissionOfficersCallHintGoesWithHisCall)
{
    UsageDirectory::Get()->LoadXML(ParseXml(AllUsageKinds()));
    Person* officer = m_world.Add(Faction_Ostravine, Ogre::Vector3(30.0f, 0.0f, 0.0f));
    auto offered = std::make_unique<Mission>(MissionType_SpaceBattle, Faction_Ostravine);
    offered->SetContact(officer->GetMID());
    const int id = MissionSystem::Get()->RegisterMission(std::move(offered))->GetMissionId();
    UIHint* hint = UISystem::Get()->GetScreen<UIHint>();
    UsageData* usages = m_player->GetUsageData();
    usages->AddEntry(UsageType_MissionContact, officer->GetMID(), -1.0f, "");
    Later(1.5f);
    ASSERT_TRUE(Tutorial()->HasShownMissionOfficerHailHint());
    EXPECT_EQ(Text("MISSION_OFFICER_HAIL_HINT").substr(0, 6), HintBoxText().substr(0, 6));
    EXPECT_TRUE(hint->IsActive());
    Later(5.0f);
    EXPECT_TRUE(hint->IsActive()) << "the call is still up";
    // His ten seconds are over.
    usages->RemoveUsage(UsageType_MissionContact, officer->GetMID());
    Later(1.5f);
    EXPECT_FALSE(hint->IsActive()) << "the hint outstays the call";
    MissionSystem::Get()->RemoveMission(id);
}

// The hint to talk neither comes up over a screen that holds the mouse nor
// stays over one the talk opened; another hint over that screen stays.
TEST_F(TutorialOnStation, TheTalkHintKeepsOffScreensThatHoldTheMouse)
{
    UsageDirectory::Get()->LoadXML(ParseXml(AllUsageKinds()));
    Person* trainer = m_world.Add(Faction_Ostravine, Ogre::Vector3(2.0f, 0.0f, 0.0f));
    UISystem* ui = UISystem::Get();
    UIHint* hint = ui->GetScreen<UIHint>();
    Later(0.1f);
    ui->SetScreenActive(UIScreen_Shop, true, false);
    MissionWorld::Get()->AddUsage(m_player->GetMID(), 3, trainer->GetMID(), -1.0f);
    Later(1.5f);
    EXPECT_FALSE(Tutorial()->HasShownTalkToTrainerHint()) << "not over the shop";
    ui->SetScreenActive(UIScreen_Shop, false, false);
    Later(1.5f);
    ASSERT_TRUE(Tutorial()->HasShownTalkToTrainerHint()) << "once the shop has closed";
    EXPECT_EQ(Text("TALK_TO_TRAINER_HINT").substr(0, 6), HintBoxText().substr(0, 6));
    EXPECT_TRUE(hint->IsActive());
    // The talk opens the shop: the hint leaves, well before its ten seconds.
    ui->SetScreenActive(UIScreen_Shop, true, false);
    Later(1.5f);
    EXPECT_FALSE(hint->IsActive()) << "the talk hint over the shop";
    // A hint shown over the shop stays.
    hint->ShowHint(0, Text("TIP_WORMHOLE_COLLAPSE"), 30.0f);
    Later(2.5f);
    EXPECT_TRUE(hint->IsActive());
    EXPECT_EQ(Text("TIP_WORMHOLE_COLLAPSE"), HintBoxText());
    ui->SetScreenActive(UIScreen_Shop, false, false);
}

TEST_F(TutorialOnStation, TheBackKeyClosesOnlyWhatTheStepAsksForAndARefusalBlinks)
{
    UISystem* ui = UISystem::Get();
    UIHint* hint = ui->GetScreen<UIHint>();
    const struct
    {
        const char* step;
        std::vector<int> open;
        int screen;
        bool allowed;
    } cases[] = {
        {"CentralMenuOpened", {}, UIScreen_CentralMenu, true},
        {"Shoot", {}, UIScreen_CentralMenu, false},
        {"EquipmentPanelClosed", {UIScreen_Equipment}, UIScreen_Equipment, true},
        {"EquipmentPanelClosed", {UIScreen_Equipment}, UIScreen_CentralMenu, false},
        {"CentralMenuOpened", {UIScreen_CentralMenu}, UIScreen_CentralMenu, false},
        {"EquipmentPanelOpened", {UIScreen_CentralMenu}, UIScreen_Equipment, true},
        {"EquipmentPanelOpened", {UIScreen_Equipment}, UIScreen_Equipment, false},
    };
    for (const auto& c : cases)
    {
        // The screens open (and finish opening) before the challenge and its step.
        for (int screen : c.open)
            ui->SetScreenActive(screen, true, false);
        m_world.UI().Step(1.0f);
        Tutorial()->SetActiveHoloChallenge(HoloChallenge_Race);
        Tutorial()->SetSolvedFunction(GetEnum(TutorialFunctionName, c.step));
        const float blinkBefore = hint->GetBlinkStart();
        m_world.UI().Step(0.1f);
        EXPECT_EQ(c.allowed, Tutorial()->AllowBackKey(c.screen, true)) << c.step << " " << c.screen;
        EXPECT_EQ(!c.allowed, hint->GetBlinkStart() > blinkBefore) << c.step << " blinks when refused";
        Tutorial()->SetActiveHoloChallenge(HoloChallenge_None);
        Tutorial()->SetSolvedFunction(0);
        for (int screen : c.open)
            ui->SetScreenActive(screen, false, false);
        m_world.UI().Step(1.0f);
    }
    Tutorial()->SetSolvedFunction(GetEnum(TutorialFunctionName, "Shoot"));
    EXPECT_TRUE(Tutorial()->AllowBackKey(UIScreen_CentralMenu, true)) << "no challenge, no instruction";
    Tutorial()->SetActiveHoloChallenge(HoloChallenge_Race);
    Tutorial()->SetSolvedFunction(0);
    EXPECT_TRUE(Tutorial()->AllowBackKey(UIScreen_CentralMenu, true)) << "between steps, without a talk";
    Tutorial()->SetActiveHoloChallenge(HoloChallenge_None);
}

TEST_F(TutorialOnStation, InTheMeleeChallengeOnlyTheStepsWeaponSlotMayBeChosen)
{
    Tutorial()->LoadHoloChallenges(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/tutorial.xml", "tutorials"));
    const struct
    {
        int challenge;
        const char* step;
        int slot;
        bool allowed;
    } cases[] = {
        {HoloChallenge_Melee, "none", 2, false},
        {HoloChallenge_Melee, "SwitchToWeapon2", 2, true},
        {HoloChallenge_Melee, "SwitchToWeapon2", 3, false},
        {HoloChallenge_Race, "none", 2, true},
        {HoloChallenge_None, "none", 3, true},
    };
    for (const auto& c : cases)
    {
        Tutorial()->SetActiveHoloChallenge(c.challenge);
        Tutorial()->SetSolvedFunction(GetEnum(TutorialFunctionName, c.step));
        EXPECT_EQ(c.allowed, Tutorial()->CanSelectWeaponSlot(c.slot)) << c.challenge << " " << c.step << " " << c.slot;
    }
    Tutorial()->SetActiveHoloChallenge(HoloChallenge_None);
}

TEST_F(TutorialOnStation, AnAbandonedCombatTutorialPaysTheTrainersCreditsOnceAMomentLater)
{
    Person* trainer = m_world.Add(Faction_Ostravine, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    static_cast<Station&>(m_world.GetScene()).SetCombatTrainer(trainer->GetMID());
    const int credits = m_player->GetPossessionData()->GetCredits();
    Tutorial()->OnCombatTutorialFinished(true);
    EXPECT_TRUE(HasFlag("Tutorial_CombatTutorialAbandoned"));
    EXPECT_EQ(Text("TUTORIAL_ABANDONED"), UISystem::Get()->GetScreen<UITextMessage>()->GetText());
    // A second end (a repeated line) changes nothing.
    Tutorial()->OnCombatTutorialFinished(true);
    Tutorial()->OnCombatTutorialFinished(false);
    EXPECT_FALSE(HasFlag("Tutorial_CombatTutorialComplete"));
    for (float t = 0.0f; t < 4.4f; t += 0.1f)
    {
        TimeSystem::Get()->AddGameTime(0.1f);
        EventSystem::Get()->CheckEvents();
    }
    EXPECT_EQ(credits, m_player->GetPossessionData()->GetCredits()) << "not before 4.5 s";
    for (float t = 0.0f; t < 8.0f; t += 0.1f)
    {
        TimeSystem::Get()->AddGameTime(0.1f);
        EventSystem::Get()->CheckEvents();
    }
    EXPECT_EQ(credits + 550, m_player->GetPossessionData()->GetCredits()) << "once, though it ended three times";
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::OnCombatTutorialFinished i_bAbandoned-1"));
}

TEST_F(TutorialOnStation, ASaveWithNoTutorialRunningHoldsTheFourTimesAndTheShownLoadingHints)
{
    Tutorial()->LoadFadeScreenInfos(ParseElement(kFadeHints));
    std::string hint;
    Tutorial()->SubstituteControlNames(hint);
    XmlElement saved = Tutorial()->SaveState();
    std::vector<std::string> keys;
    for (const XmlElement& child : saved.Children())
        keys.push_back(child.Name());
    EXPECT_EQ((std::vector<std::string>{"time_last_flight_instructor_reminder", "time_last_instructor_reminder_check",
                                        "time_next_faction_command_reminder", "faction_command_executed",
                                        "displayed_fade_screen_info"}),
              keys);
    const std::set<int> shown = Tutorial()->GetDisplayedFadeScreenInfo();
    Tutorial()->Reset();
    EXPECT_TRUE(Tutorial()->GetDisplayedFadeScreenInfo().empty());
    Tutorial()->LoadState(saved);
    EXPECT_EQ(shown, Tutorial()->GetDisplayedFadeScreenInfo());
}

TEST_F(TutorialOnStation, ASavedStepAndStageComeBackAndABadStageIsReported)
{
    Tutorial()->SetTutorialStepDirect(0, GetEnum(TutorialFunctionName, "Reloading"), "HINT_RELOAD", 7, Control_Reload);
    const XmlElement saved = Tutorial()->SaveState();
    Tutorial()->Reset();
    Tutorial()->LoadState(saved);
    EXPECT_EQ(GetEnum(TutorialFunctionName, "Reloading"), Tutorial()->GetSolvedFunction());
    EXPECT_EQ("HINT_RELOAD", Tutorial()->GetHintText());
    EXPECT_EQ(7u, Tutorial()->GetStepConversationId());
    EXPECT_EQ(Control_Reload, Tutorial()->GetHintControl());

    const int before = Asserts();
    Tutorial()->LoadState(ParseElement("<TutorialSystem><holo_stage>Sideways</holo_stage>"
                                       "<solved_function>Juggling</solved_function></TutorialSystem>"));
    EXPECT_LT(before, Asserts());
    EXPECT_EQ(HoloStage_None, Tutorial()->GetHoloStage());
    EXPECT_NE(std::string::npos, LogText().find("unknown holo_stage \"Sideways\""));
    EXPECT_NE(std::string::npos, LogText().find("unknown solved_function \"Juggling\""));
}

TEST_F(TutorialOnStation, OnceThePlayerIsGoneTheDeadHintShowsOnceWithTheMainMenuKey)
{
    // The player's person is gone; on a station no tip is added.
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID() + 500, 0);
    Later(0.1f);
    EXPECT_TRUE(Tutorial()->HasShownPlayerDeadMessage());
    EXPECT_EQ(UIHint::InsertControlNames(Text("PLAYER_DEAD_HINT"), Control_MainMenu), HintBoxText());
    // Another hint takes the box; later checks do not bring the dead hint back.
    UISystem::Get()->GetScreen<UIHint>()->ShowHint(0, Text("TIP_WORMHOLE_COLLAPSE"), 30.0f);
    Later(2.5f);
    EXPECT_EQ(Text("TIP_WORMHOLE_COLLAPSE"), HintBoxText()) << "shown once";
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
}

// The tip under the dead hint comes from the place the player died in.
TEST_F(TutorialOnStation, TheDeadHintsTipIsThePlacesWormholeSpaceOrPlanetCombatTip)
{
    Stellar space;
    space.LoadXML(ParseElement("<stellar><name>Open Space</name></stellar>"));
    Stellar tunnel;
    tunnel.LoadXML(ParseElement("<stellar><name>Tunnel</name><stable_point>0 0 500</stable_point></stellar>"));
    Landscape resource;
    resource.LoadXML(ParseElement("<landscape><name>Farm World</name><resource_planet>true</resource_planet>"
                                  "</landscape>"));
    Landscape barren;
    barren.LoadXML(ParseElement("<landscape><name>Barren</name><resource_planet>false</resource_planet>"
                                "</landscape>"));
    const struct
    {
        Scene* place;
        const char* tip;  // none: the hint alone
    } cases[] = {
        {&m_world.GetScene(), nullptr},
        {&space, "TIP_SPACE_COMBAT_REPAIR"},
        {&tunnel, "TIP_WORMHOLE_COLLAPSE"},
        {&resource, "TIP_PLANET_COMBAT_COVER"},
        {&barren, nullptr},
    };
    CEGUI::Window* details = UISystem::FindWindow("Hint/AdditionalText");
    CEGUI::Window* detailsFrame = UISystem::FindWindow("Hint/AdditionalText/Frame");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.place->GetName());
        Tutorial()->Reset();
        Tutorial()->LoadTips(ParseElement("<tutorials><space_combat_tip>TIP_SPACE_COMBAT_REPAIR</space_combat_tip>"
                                          "<wormhole_tip>TIP_WORMHOLE_COLLAPSE</wormhole_tip>"
                                          "<planet_combat_faction>none</planet_combat_faction>"
                                          "<planet_combat_tip>TIP_PLANET_COMBAT_COVER</planet_combat_tip>"
                                          "</tutorials>"));
        c.place->SetActive(true);
        SceneSystem::Get()->SetCurrentScene(c.place);
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID() + 500, 0);
        Later(0.1f);
        SceneSystem::Get()->SetCurrentScene(&m_world.GetScene());
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
        ASSERT_TRUE(Tutorial()->HasShownPlayerDeadMessage());
        EXPECT_EQ(UIHint::InsertControlNames(Text("PLAYER_DEAD_HINT"), Control_MainMenu), HintBoxText());
        EXPECT_EQ(detailsFrame->isVisible(), c.tip != nullptr);
        if (c.tip)
        {
            EXPECT_EQ(Text(c.tip), std::string(details->getText().c_str()));
        }
    }
}

// Six seconds after the player's ship came to Pyxis the land-on-planet hint
// shows, unless the ship is still on its jump: then it is spent unseen.
TEST_F(TutorialOnStation, InPyxisTheLandOnPlanetHintWaitsSixSecondsAndAJumpSpendsItUnseen)
{
    const struct
    {
        const char* jump;  // the ship's saved jump start, or none
        bool shown;
    } cases[] = {{"", true}, {"<time_jump_init>99</time_jump_init>", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        Tutorial()->Reset();
        UISystem::Get()->GetScreen<UIHint>()->ShowHint(0, Text("TIP_WORMHOLE_COLLAPSE"), 999.0f);
        Stellar pyxis;
        pyxis.LoadXML(ParseElement("<stellar><name>Pyxis</name></stellar>"));
        pyxis.SetActive(true);
        Ship ship;
        ship.LoadXML(ParseElement(std::string("<ship><name>Kestrel</name><MID>4321</MID>") + c.jump + "</ship>"));
        UniverseSystem::Get()->AddMobile(&ship);
        PutInScene(pyxis, &ship);
        ship.SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), ship.GetMID());
        SceneSystem::Get()->SetCurrentScene(&pyxis);
        Later(5.5f);
        EXPECT_FALSE(Tutorial()->HasShownLandOnPlanetHint()) << "not before six seconds";
        Later(2.0f);
        EXPECT_TRUE(Tutorial()->HasShownLandOnPlanetHint());
        EXPECT_EQ(HintBoxText() == Text("LAND_ON_PLANET_HINT"), c.shown);
        SceneSystem::Get()->SetCurrentScene(&m_world.GetScene());
        TakeFromScene(pyxis, &ship);
        UniverseSystem::Get()->RemoveMobile(&ship);
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
    }
}

// Fifteen seconds after the player came down on a planet he is told how to
// get back to his ship, once a game.
TEST_F(TutorialOnStation, OnAPlanetTheReturnToShipHintWaitsFifteenSecondsAndComesOnce)
{
    Landscape dunes;
    dunes.LoadXML(ParseElement("<landscape><name>Dunes</name><entrance_position>0 1 0</entrance_position>"
                               "<landing_position>0 1 0</landing_position><sun_light_direction>0.3 -1 "
                               "0.2</sun_light_direction><resource_planet>false</resource_planet>"
                               "</landscape>"));
    dunes.SetActive(true);
    SceneSystem::Get()->SetCurrentScene(&dunes);
    m_player->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
    Later(14.5f);
    EXPECT_NE(Text("RETURN_TO_SHIP_HINT"), HintBoxText()) << "not before fifteen seconds";
    EXPECT_FALSE(Tutorial()->SaveState().GetChild("showed_return_to_ship_hint"));
    // The hint checks come every 1.17 s.
    Later(1.7f);
    EXPECT_EQ(Text("RETURN_TO_SHIP_HINT"), HintBoxText());
    EXPECT_TRUE(Tutorial()->SaveState().GetChild("showed_return_to_ship_hint"));
    // Another hint in the box and another landing: it does not come again.
    UISystem::Get()->GetScreen<UIHint>()->ShowHint(0, Text("TIP_WORMHOLE_COLLAPSE"), 999.0f);
    m_player->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
    Later(17.0f);
    EXPECT_EQ(Text("TIP_WORMHOLE_COLLAPSE"), HintBoxText());
    // In a station there is no ship to go back to.
    Tutorial()->Reset();
    SceneSystem::Get()->SetCurrentScene(&m_world.GetScene());
    m_player->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
    Later(17.0f);
    EXPECT_FALSE(Tutorial()->SaveState().GetChild("showed_return_to_ship_hint"));
    // Nor on a resource planet, where the player fights for his colony.
    std::string spots;
    for (const auto& [spot, count] :
         {std::pair<const char*, int>{"building_spot", 7}, {"turret_spot", 5}, {"troop_spot", 20}})
        for (int i = 0; i < count; ++i)
            spots += std::string("<") + spot + ">" + std::to_string(i) + " 1 0</" + spot + ">";
    Landscape colony;
    colony.LoadXML(ParseElement("<landscape><name>Kesh</name><entrance_position>0 1 0</entrance_position>"
                                "<landing_position>0 1 0</landing_position><sun_light_direction>0.3 -1 "
                                "0.2</sun_light_direction><resource_planet>true</resource_planet>"
                                "<depart_height_to_exit>50</depart_height_to_exit><colony_center>0 1 0</colony_center>"
                                "<max_height_diff_to_build>2</max_height_diff_to_build><mech_spot>0 1 0</mech_spot>" +
                                spots + "</landscape>"));
    ASSERT_TRUE(colony.IsResourcePlanet());
    colony.SetActive(true);
    SceneSystem::Get()->SetCurrentScene(&colony);
    m_player->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
    Later(17.0f);
    EXPECT_FALSE(Tutorial()->SaveState().GetChild("showed_return_to_ship_hint"));
    SceneSystem::Get()->SetCurrentScene(&m_world.GetScene());
}

// The target asteroid takes the first point of its outward spiral (50 more
// units and 60 degrees on at each step) farther than 1500 units from the
// player's ship and clear of any shape within 100 units.
TEST_F(TutorialOnStation, TheTargetAsteroidLiesBeyondFifteenHundredUnitsOfTheShipAndClearOfOtherShapes)
{
    Ship ship;
    ship.LoadXML(ParseElement("<ship><name>Kestrel</name><MID>4321</MID></ship>"));
    ship.SetStoredPosition(Ogre::Vector3::ZERO);
    UniverseSystem::Get()->AddMobile(&ship);
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), ship.GetMID());
    const auto candidate = [](int i) {
        return Ogre::Quaternion(Ogre::Degree(60.0f * static_cast<float>(i)), Ogre::Vector3::UNIT_Y) *
               Ogre::Vector3(-50.0f * static_cast<float>(i), 0.0f, 0.0f);
    };
    const struct
    {
        bool blocked;  // a person stands on the first point beyond 1500 units
        int expected;
    } cases[] = {{false, 31}, {true, 32}};
    for (const auto& c : cases)
    {
        if (c.blocked)
            m_world.Add(Faction_Ostravine, candidate(31));
        const Ogre::Vector3 at = Tutorial()->FindTargetAsteroidPosition();
        EXPECT_LT(at.distance(candidate(c.expected)), 0.01f) << c.expected << ": " << at;
        EXPECT_GT(at.length(), 1500.0f);
    }
    UniverseSystem::Get()->RemoveMobile(&ship);
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
}

// Once the player may command his faction, the first hint check sets the
// reminder 120 s ahead; the faction's mission officer then reminds him every
// 120 s while he is free for messages, until he gives a command.
TEST_F(TutorialOnStation, TheFactionCommandReminderComesEveryTwoMinutesUntilACommandIsGiven)
{
    Person* officer = m_world.Add(Faction_Ostravine, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    auto& station = static_cast<Station&>(m_world.GetScene());
    station.SetFaction(Faction_Ostravine);
    station.SetMissionOfficer(officer->GetMID());
    UniverseSystem::Get()->AddDynamicStation(&station);
    m_player->GetRankData()->SetRank(8);
    auto* messages = UISystem::Get()->GetScreen<UIMessage>();
    CEGUI::Window* messageText = UISystem::FindWindow("Message/MessageText");
    const auto reminded = [&] {
        return messages->IsShowingMessage() &&
               std::string(messageText->getText().c_str()) == Text("FACTION_COMMAND_REMINDER");
    };
    const float start = TimeSystem::Get()->GetGameTime();
    Later(1.3f);
    ASSERT_NEAR(Tutorial()->GetTimeNextFactionCommandReminder(), start + 120.0f, 1.3f);
    const float due = Tutorial()->GetTimeNextFactionCommandReminder();
    Later(due - TimeSystem::Get()->GetGameTime() - 0.5f, 0.1f);
    EXPECT_FALSE(reminded()) << "not before two minutes";
    Later(1.5f, 0.1f);
    EXPECT_TRUE(reminded());
    EXPECT_NEAR(Tutorial()->GetTimeNextFactionCommandReminder(), due + 120.0f, 1.3f) << "the next in two minutes";
    // A command given: no more reminders.
    Tutorial()->ShowFactionCommandReminder();
    EXPECT_TRUE(Tutorial()->IsFactionCommandExecuted());
    EXPECT_FALSE(reminded()) << "the waiting reminder goes";
    Later(125.0f, 0.25f);
    EXPECT_FALSE(reminded());
    UniverseSystem::Get()->RemoveDynamicStation(&station);
}

// --- Tutorial steps ----------------------------------------------------------------

TEST_F(TutorialOnStation, AStepTakesTheJoystickHintUnderAGamepadAndTheConversationWaitsASecondAfterIt)
{
    ConversationTopic topic;
    topic.LoadXML(ParseElement("<topic><dialog>Trainer_Introduction</dialog>"
                               "<tutorial_solved>EquipmentPanelOpened</tutorial_solved>"
                               "<hint_text>FADE_HINT_RUN</hint_text><hint_control>Items Panel</hint_control>"
                               "<hint_text_joystick>FADE_HINT_GAMEPAD_AIM</hint_text_joystick>"
                               "<hint_control_joystick>Central Menu</hint_control_joystick></topic>"));
    const struct
    {
        int scheme;
        const char* hint;
        const char* control;
    } cases[] = {{Scheme_PersonKeyboard, "FADE_HINT_RUN", "Items Panel"},
                 {Scheme_PersonGamepad, "FADE_HINT_GAMEPAD_AIM", "Central Menu"}};
    for (const auto& c : cases)
    {
        UseScheme(c.scheme);
        Tutorial()->SetTutorialStep(topic, 3);
        EXPECT_EQ(c.hint, Tutorial()->GetHintText());
        EXPECT_EQ(GetEnum(EnumMap::InputControl, c.control), Tutorial()->GetHintControl());
    }
    // The step's hint shows in the hint box while nothing else does.
    m_world.UI().Step(0.1f);
    EXPECT_EQ(UIHint::InsertControlNames(Text("FADE_HINT_GAMEPAD_AIM"), Control_CentralMenu), HintBoxText());

    UISystem::Get()->SetScreenActive(UIScreen_Equipment, true, false);
    Later(0.05f);
    EXPECT_FALSE(Tutorial()->IsStepWaitingForSolution()) << "the panel opened";
    EXPECT_TRUE(Tutorial()->IsTutorialStepActive(true)) << "within the second";
    EXPECT_FALSE(Tutorial()->IsTutorialStepActive(false));
    Later(1.05f);
    EXPECT_FALSE(Tutorial()->IsTutorialStepActive(true));
    UISystem::Get()->SetScreenActive(UIScreen_Equipment, false, false);
}

TEST_F(TutorialOnStation, StepsThatCannotBeSeenDoneNeverEndByThemselves)
{
    for (const char* step : {"GunDestroyed", "DockingRequested", "InDockingBeam", "EquipWeapon1"})
    {
        const int before = Asserts();
        Tutorial()->SetTutorialStepDirect(0, GetEnum(TutorialFunctionName, step), "", 1, 0);
        Later(0.1f);
        EXPECT_TRUE(Tutorial()->IsStepWaitingForSolution()) << step;
        EXPECT_LT(before, Asserts()) << step;
    }
    // A name no step has is reported as the topic is read, and reads as none.
    const int before = Asserts();
    ConversationTopic topic;
    topic.LoadXML(ParseElement("<topic><dialog>Trainer_Introduction</dialog>"
                               "<tutorial_solved>SwimAcross</tutorial_solved></topic>"));
    EXPECT_EQ(0, topic.tutorialSolved);
    EXPECT_LT(before, Asserts());
}

TEST_F(TutorialOnStation, AStimStepGivesThreeStimsAndEndsOnceOneIsOnTheBelt)
{
    Tutorial()->SetTutorialStepDirect(GetEnum(TutorialFunctionName, "AddStim"),
                                      GetEnum(TutorialFunctionName, "StimEquipped"), "HINT", 1, 0);
    EquipmentSystem* equipment = EquipmentSystem::Get();
    const Item* stims = equipment->GetItemInSlot(m_player, 13);
    ASSERT_NE(nullptr, stims);
    EXPECT_EQ("Stim Capsule: Nano-Surgery", stims->GetName());
    Later(0.1f);
    EXPECT_TRUE(Tutorial()->IsStepWaitingForSolution());
    ASSERT_TRUE(equipment->MoveItem(m_player, const_cast<Item*>(stims), 13, 5));
    Later(0.1f);
    EXPECT_FALSE(Tutorial()->IsStepWaitingForSolution());
}

// Near the training area's exit the player in training is warned once, in
// a dialog whose button waits a moment; a person he does not control, a
// player whom the trainer has not spoken to yet (walking onto the deck, the
// warning waits for his way out), or a player done with the tutorial, is not
// warned.
TEST_F(TutorialOnStation, ThePlayerIsWarnedOnceNearTheTrainingExit)
{
    Person* other = m_world.Add(Faction_Ostravine, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    Tutorial()->WarnTutorialExit(other);
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog)) << "not the player";
    Tutorial()->WarnTutorialExit(m_player);
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog)) << "no training begun";
    EXPECT_FALSE(Tutorial()->SaveState().GetChild("displayed_tutorial_exit_warning"));
    m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_TalkedToTrainer"));
    Tutorial()->WarnTutorialExit(m_player);
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    const CEGUI::Window* dialog = UISystem::FindWindow("Dialog/OK");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(std::string::npos, std::string(dialog->getText().c_str()).find(Text("TUTORIAL_EXIT_WARNING")));
    EXPECT_TRUE(Tutorial()->SaveState().GetChild("displayed_tutorial_exit_warning"));
    UISystem::Get()->CloseScreen(UIScreen_Dialog, false);
    m_world.UI().Step(0.5f);
    Tutorial()->WarnTutorialExit(m_player);
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog)) << "once a game";

    // A new game's player who finished the tutorial hears no warning.
    Tutorial()->Reset();
    m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_CombatTutorialComplete"));
    Tutorial()->WarnTutorialExit(m_player);
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
}

// Finishing the combat tutorial marks the player, shows the training's end
// with the two rank points it gives, and awards them.
TEST_F(TutorialOnStation, FinishingTheCombatTutorialAwardsTwoRankPointsAndSaysSo)
{
    const int points = m_player->GetRankData()->GetRankPoints();
    Tutorial()->OnCombatTutorialFinished(false);
    EXPECT_TRUE(HasFlag("Tutorial_CombatTutorialComplete"));
    EXPECT_FALSE(HasFlag("Tutorial_CombatTutorialAbandoned"));
    EXPECT_EQ(points + 2, m_player->GetRankData()->GetRankPoints());
    m_world.UI().Step(0.05f);
    EXPECT_EQ(Text("TRAINING_COMPLETE"), HintBoxText());
    std::string details = Text("PLUS_RANK_POINTS");
    TextDirectory::InsertVar(details, "$POINTS$", 2);
    const CEGUI::Window* detailsText = UISystem::FindWindow("Hint/AdditionalText");
    ASSERT_NE(detailsText, nullptr);
    EXPECT_EQ(details, std::string(detailsText->getText().c_str()));
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::OnCombatTutorialFinished i_bAbandoned-0"));
}

// The flight instruction's end: completed, the player is marked and earns
// three rank points; abandoned, he is marked so and told. Either way the
// instructor goes back to his own script and post and flies home, and no
// instruction runs any more.
TEST_F(TutorialOnStation, TheFlightInstructionEndsWithItsMarkItsPointsAndTheInstructorsOwnPost)
{
    const struct
    {
        bool abandoned;
        const char* flag;
        int points;
    } ends[] = {{false, "Tutorial_SpaceTutorialComplete", 3}, {true, "Tutorial_SpaceTutorialAbandoned", 0}};
    for (const auto& end : ends)
    {
        Person* instructor = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Instructor", -1);
        ASSERT_NE(instructor, nullptr);
        const Person* own = PersonFactory::Get()->FindTemplate("ostravine troop");
        instructor->GetConversationData()->SetConversationScript("FlightInstructor");
        instructor->SetOccupation(Occupation_FlightInstructor);
        Tutorial()->SetFlightInstructor(instructor->GetMID(), 0);
        Tutorial()->SetTutorialStepDirect(TutorialFunction_None, TutorialFunction_FullEngineSpeed, "HINT", 7, 0);
        const int points = m_player->GetRankData()->GetRankPoints();
        Tutorial()->OnFlightInstructionFinished(end.abandoned);
        EXPECT_TRUE(HasFlag(end.flag)) << end.flag;
        EXPECT_EQ(points + end.points, m_player->GetRankData()->GetRankPoints()) << end.flag;
        EXPECT_EQ(0u, Tutorial()->GetFlightInstructorMID());
        EXPECT_EQ(TutorialFunction_None, Tutorial()->GetSolvedFunction());
        EXPECT_EQ(own->GetConversationData()->GetConversationScript(),
                  instructor->GetConversationData()->GetConversationScript());
        EXPECT_EQ(own->GetOccupation(), instructor->GetOccupation());
        EXPECT_EQ(ActivityData::Activity_ReturnToHomeBase, instructor->GetActivityData()->GetActivityType());
        if (end.abandoned)
        {
            EXPECT_EQ(Text("TUTORIAL_ABANDONED"), UISystem::Get()->GetScreen<UITextMessage>()->GetText());
        }
        delete instructor;
    }
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::OnFlightInstructionFinished i_bAbandoned-0"));
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::OnFlightInstructionFinished i_bAbandoned-1"));
}

// While the flight instruction runs and the player stands in a station with
// his ship waiting, the instructor calls him back out: the first message names
// the player's ship, the second follows it, and he does so once in three
// minutes. When the instructor is gone, the next reminder abandons the
// instruction instead.
TEST_F(TutorialOnStation, TheFlightInstructorCallsThePlayerBackToHisShipEveryThreeMinutes)
{
    auto* ship = new Ship();
    ship->LoadXML(ParseElement("<ship><MID>7703</MID><name>Player Ship</name><mesh>ShipFighter.mesh</mesh>"
                               "<faction>Ostravine</faction></ship>"));
    SceneSystem::Get()->EnterScene(ship, &m_world.GetScene(), Ogre::Vector3(40.0f, 0.0f, 0.0f));
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), ship->GetMID());
    Person* instructor = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Instructor", -1);
    ASSERT_NE(instructor, nullptr);
    const MID instructorMID = instructor->GetMID();
    Tutorial()->SetFlightInstructor(instructorMID, 4321);
    auto* messages = UISystem::Get()->GetScreen<UIMessage>();
    CEGUI::Window* messageText = UISystem::FindWindow("Message/MessageText");
    // The texts on the message screen and waiting behind it, in order.
    const auto said = [&] {
        std::vector<std::string> texts;
        if (messages->IsShowingMessage())
            texts.emplace_back(messageText->getText().c_str());
        for (const UIMessage::QueuedMessage& m : messages->GetQueue())
        {
            EXPECT_EQ(instructorMID, m.speaker);
            texts.emplace_back(m.text.c_str());
        }
        return texts;
    };
    std::string first = Text("FLIGHT_INSTRUCTOR_REMINDER_1");
    TextDirectory::InsertVar(first, "$SHIP_NAME$", "Player Ship");
    ASSERT_EQ(std::string::npos, first.find("$SHIP_NAME$"));
    const std::vector<std::string> reminder = {first, Text("FLIGHT_INSTRUCTOR_REMINDER_2")};

    // Held in the queue: the first by priority 6, the second by 5, both
    // bound to the scene.
    messages->SetQueueHold(1.0f);
    Later(0.2f);
    EXPECT_EQ(reminder, said());
    std::vector<std::pair<int, bool>> kept;
    for (const UIMessage::QueuedMessage& m : messages->GetQueue())
        kept.emplace_back(m.priority, m.sceneBound);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{6, true}, {5, true}}), kept);
    messages->ClearQueue(true);
    Later(170.0f, 0.25f);
    EXPECT_TRUE(said().empty()) << "not again within three minutes";
    Later(15.0f, 0.25f);
    EXPECT_EQ(reminder, said()) << "again after three minutes";
    messages->ClearQueue(true);

    // The instructor gone: the next reminder gives the instruction up.
    delete instructor;
    Later(186.0f, 0.25f);
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(0u, Tutorial()->GetFlightInstructorMID());
    EXPECT_TRUE(HasFlag("Tutorial_SpaceTutorialAbandoned"));
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::AbandonFlightInstruction"));
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
}

// The flight steps' targets: a step may lock the radar on the instructor's
// ship or let go of the lock; the step to destroy the target asteroid ends
// once it is gone from the scene, and takes the asteroid and the lock along.
TEST_F(TutorialOnStation, TargetStepsLockAndReleaseAndTheAsteroidStepEndsWhenItIsGone)
{
    Person* instructor = m_world.Add(Faction_Ostravine, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    AsteroidFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/asteroid.xml", "asteroids"));
    Asteroid* rock = AsteroidFactory::Get()->Instantiate("Small Asteroid 1");
    ASSERT_NE(rock, nullptr);
    SceneSystem::Get()->EnterScene(rock, &m_world.GetScene(), Ogre::Vector3(-30.0f, 0.0f, 0.0f));
    Tutorial()->SetFlightInstructor(instructor->GetMID(), 4321);
    const int lockOn = GetEnum(TutorialFunctionName, "TargetLockOnInstructor");
    const int clear = GetEnum(TutorialFunctionName, "ClearTargetLock");
    const int destroyed = GetEnum(TutorialFunctionName, "AsteroidDestroyed");
    Tutorial()->SetTutorialStepDirect(lockOn, GetEnum(TutorialFunctionName, "ValidSelection"), "HINT", 1, 0);
    EXPECT_EQ(4321u, Tutorial()->GetTargetLockMID());
    Tutorial()->SetTutorialStepDirect(clear, GetEnum(TutorialFunctionName, "ValidSelection"), "HINT", 1, 0);
    EXPECT_EQ(0u, Tutorial()->GetTargetLockMID());

    Tutorial()->SetTargetAsteroidMID(rock->GetMID());
    Tutorial()->SetTargetLockMID(rock->GetMID());
    Tutorial()->SetTutorialStepDirect(0, destroyed, "HINT", 1, 0);
    Later(0.1f);
    EXPECT_TRUE(Tutorial()->IsStepWaitingForSolution()) << "the asteroid is still there";
    rock->QueueDelete(0.0f);
    m_world.GetScene().ProcessDeleteQueue(0.0f, true);
    Later(0.1f);
    EXPECT_FALSE(Tutorial()->IsStepWaitingForSolution());
    EXPECT_EQ(0u, Tutorial()->GetTargetAsteroidMID());
    EXPECT_EQ(0u, Tutorial()->GetTargetLockMID());
    EXPECT_EQ("HINT", Tutorial()->GetHintText()) << "the hint text stays";
}

// The galaxy map's two hints, with the map's controls open and no other
// hint showing: first how to move the map by the keys the scheme binds, then
// its buttons; each once. Under a gamepad the moving hint names the stick.
TEST_F(TutorialOnStation, TheGalaxyMapTeachesMovingFirstThenItsButtonsOnce)
{
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyViewControls, true, false);
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_GalaxyViewControls));
    Tutorial()->UpdateGalaxyMapHints();
    std::string moving = Text("GALAXY_MAP_NAV_HINT");
    InputSystem* input = InputSystem::Get();
    for (const auto& [token, control] : {std::pair("$FORWARD$", "Forward"), std::pair("$BACKWARD$", "Backward"),
                                         std::pair("$LEFT$", "Strafe Left"), std::pair("$RIGHT$", "Strafe Right")})
        TextDirectory::InsertVar(
            moving, token,
            input->GetBindingText(input->GetActiveControlScheme(), GetEnum(EnumMap::InputControl, control), 0));
    m_world.UI().Step(0.05f);
    EXPECT_EQ(moving, HintBoxText());
    EXPECT_EQ(std::string::npos, HintBoxText().find('$')) << "every key named";
    Tutorial()->UpdateGalaxyMapHints();
    EXPECT_EQ(moving, HintBoxText()) << "not while a hint shows";
    UIHint::CancelHint(moving);
    m_world.UI().Step(0.5f);
    Tutorial()->UpdateGalaxyMapHints();
    m_world.UI().Step(0.05f);
    EXPECT_EQ(Text("GALAXY_MAP_BUTTONS_HINT"), HintBoxText());
    const XmlElement saved = Tutorial()->SaveState();
    EXPECT_TRUE(saved.GetChild("showed_galaxy_view_nav_hint"));
    EXPECT_TRUE(saved.GetChild("showed_galaxy_view_buttons_hint"));

    Tutorial()->Reset();
    UseScheme(Scheme_PersonGamepad);
    UIHint::CancelHint(Text("GALAXY_MAP_BUTTONS_HINT"));
    m_world.UI().Step(0.5f);
    Tutorial()->UpdateGalaxyMapHints();
    m_world.UI().Step(0.05f);
    std::string stick = Text("GALAXY_MAP_NAV_HINT_JOYSTICK");
    TextDirectory::InsertVar(stick, "$AIM$", input->GetBindingText(input->GetActiveControlScheme(), Control_Aim, 0));
    EXPECT_EQ(stick, HintBoxText());
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyViewControls, false, false);
}

// The hints other screens ask for come once a game: the repair and the
// gamepad navigation dialogs, and the jump hint, spent even when the player
// has no ship to jump with.
TEST_F(TutorialOnStation, RequestedHintsComeOnceAGame)
{
    Tutorial()->ShowRepairShipHint();
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    EXPECT_NE(std::string::npos,
              std::string(UISystem::FindWindow("Dialog/OK")->getText().c_str()).find(Text("REPAIR_SHIP_HINT")));
    UISystem::Get()->CloseScreen(UIScreen_Dialog, false);
    m_world.UI().Step(0.5f);
    Tutorial()->ShowRepairShipHint();
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    Tutorial()->ShowDPadNavHint();
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    EXPECT_NE(std::string::npos,
              std::string(UISystem::FindWindow("Dialog/OK")->getText().c_str()).find(Text("DPAD_NAV_HINT")));
    UISystem::Get()->CloseScreen(UIScreen_Dialog, false);

    Tutorial()->ShowEngageJumpHint();
    const XmlElement saved = Tutorial()->SaveState();
    for (const char* key : {"m_bShowedRepairShipHint", "m_bShowedDPadNavigationHint", "m_bShowedEngageJumpHint"})
        EXPECT_TRUE(saved.GetChild(key)) << key;
}

// Queued at rank two, the flight instruction begins once the player has
// stood five seconds on foot in his start station: the first ship of the
// station's fleet there, with its pilot aboard, is the instructor's; the
// pilot takes the instructor's script and post, and his ship is queued to
// launch.
TEST_F(TutorialOnStation, AQueuedFlightInstructionBeginsFiveSecondsIntoTheStartStation)
{
    Station& station = static_cast<Station&>(m_world.GetScene());
    // The station's ship, by the station's name (standing in the station
    // itself: this world has no star system).
    auto* stationShip = new Ship();
    stationShip->LoadXML(ParseElement("<ship><MID>7700</MID><name>" + station.GetName() +
                                      "</name><mesh>ShipStation.mesh</mesh><faction>Ostravine</faction>"
                                      "<is_station>true</is_station></ship>"));
    SceneSystem::Get()->EnterScene(stationShip, &station, Ogre::Vector3(0.0f, -500.0f, 0.0f));
    station.SetAssociatedShip(stationShip);
    IntroSystem::Get()->SetStartStationMID(stationShip->GetMID());
    Fleet* fleet = FleetSystem::Get()->CreateStationFleet(stationShip);
    ASSERT_NE(fleet, nullptr);
    auto* scout = new Ship();
    scout->LoadXML(ParseElement("<ship><MID>7701</MID><name>Scout</name><mesh>ShipFighter.mesh</mesh>"
                                "<faction>Ostravine</faction></ship>"));
    SceneSystem::Get()->EnterScene(scout, &station, Ogre::Vector3(20.0f, 0.0f, 0.0f));
    FleetSystem::Get()->BindToFleet(fleet, scout);
    Person* pilot = PersonFactory::Get()->InstantiateNamed("ostravine troop", "Scout Pilot", -1);
    ASSERT_NE(pilot, nullptr);
    scout->SetPilotMID(pilot->GetMID());
    SceneSystem::Get()->EnterMobile(scout, pilot);
    ASSERT_EQ(pilot, FlightSystem::Get()->GetPilotOfShip(scout, true));

    const float entered = m_player->GetTimeEnteredScene();
    TimeSystem::Get()->SetGameTime(entered + 1.0f);
    Tutorial()->QueueFlightInstruction();
    Later(3.0f);
    EXPECT_EQ(0u, Tutorial()->GetFlightInstructorMID()) << "four seconds in";
    EXPECT_TRUE(Tutorial()->SaveState().GetChild("m_bQueueFlightInstruction"));
    Later(1.5f);
    EXPECT_EQ(pilot->GetMID(), Tutorial()->GetFlightInstructorMID());
    EXPECT_EQ(scout->GetMID(), Tutorial()->GetInstructorShipMID());
    EXPECT_FALSE(Tutorial()->SaveState().GetChild("m_bQueueFlightInstruction"));
    EXPECT_EQ("FlightInstructor", pilot->GetConversationData()->GetConversationScript());
    EXPECT_EQ(Occupation_FlightInstructor, pilot->GetOccupation());
    EXPECT_NE(std::string::npos, LogText().find("TutorialSystem::BeginFlightInstruction"));
    Tutorial()->AbandonFlightInstruction();
    IntroSystem::Get()->SetStartStationMID(0);
}

// The lead's call to jump is followed by the jump hint, which also says what
// to do where Jump answers that the target is too close.
TEST_F(TutorialOnStation, TheJumpHintSaysWhatToDoWhenTooCloseToJump)
{
    auto* ship = new Ship();
    ship->LoadXML(ParseElement("<ship><MID>7703</MID><name>Player Ship</name><mesh>ShipFighter.mesh</mesh>"
                               "<faction>Ostravine</faction></ship>"));
    SceneSystem::Get()->EnterScene(ship, &m_world.GetScene(), Ogre::Vector3(40.0f, 0.0f, 0.0f));
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), ship->GetMID());
    Tutorial()->ShowEngageJumpHint();
    m_world.UI().Step(0.05f);
    EXPECT_EQ(Text("ENGAGE_JUMP_HINT"), HintBoxText());
    EXPECT_NE(HintBoxText().find("too close to jump, fly there"), std::string::npos) << HintBoxText();
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
}

// Asked for once the player's ship is near a station, the docking hint
// shows for a ship that neither docks nor waits to, and never again.
TEST_F(TutorialOnStation, TheDockingHintShowsOnceForAShipThatDoesNotDockYet)
{
    auto* ship = new Ship();
    ship->LoadXML(ParseElement("<ship><MID>7702</MID><name>Player Ship</name><mesh>ShipFighter.mesh</mesh>"
                               "<faction>Ostravine</faction></ship>"));
    SceneSystem::Get()->EnterScene(ship, &m_world.GetScene(), Ogre::Vector3(40.0f, 0.0f, 0.0f));
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), ship->GetMID());
    Tutorial()->ShowDockHint();
    m_world.UI().Step(0.05f);
    EXPECT_EQ(Text("DOCK_HINT"), HintBoxText());
    // It says how: the scanner's Hail on the station.
    EXPECT_NE(HintBoxText().find("scanner"), std::string::npos);
    EXPECT_NE(HintBoxText().find("Hail"), std::string::npos);
    EXPECT_TRUE(Tutorial()->SaveState().GetChild("m_bShowedDockHint"));
    // Another hint in the box; a second request does not take it over.
    UISystem::Get()->GetScreen<UIHint>()->ShowHint(0, Text("LAND_ON_PLANET_HINT"), 10.0f);
    m_world.UI().Step(0.05f);
    Tutorial()->ShowDockHint();
    m_world.UI().Step(0.05f);
    EXPECT_EQ(Text("LAND_ON_PLANET_HINT"), HintBoxText()) << "once a game";
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
}

// The speed steps of the flight instruction, for the ship the player flies:
// full above nine tenths of the engine's top speed, zero below a tenth, half
// strictly between 45 and 55 %.
TEST(TutorialShipSteps, SpeedStepsAreMetAboveNineTenthsBelowATenthAndAroundHalf)
{
    shiptest::ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    ASSERT_NE(ship->GetEngine(), nullptr);
    InputSystem::Get()->SetControlledMID(ship->GetMID());
    TutorialSystem* tutorial = TutorialSystem::Get();
    const float top = ship->GetEngine()->GetTopSpeed();
    const struct
    {
        const char* step;
        float speed;  // in 120ths of the top speed
        bool met;
    } cases[] = {
        {"FullEngineSpeed", 108.0f, false}, {"FullEngineSpeed", 109.0f, true}, {"ZeroEngineSpeed", 12.0f, false},
        {"ZeroEngineSpeed", 11.0f, true},   {"HalfEngineSpeed", 54.0f, false}, {"HalfEngineSpeed", 55.0f, true},
        {"HalfEngineSpeed", 65.0f, true},   {"HalfEngineSpeed", 66.0f, false},
    };
    for (const auto& c : cases)
    {
        ship->Body().SetVelocity(top * c.speed / 120.0f);
        tutorial->SetTutorialStepDirect(0, GetEnum(TutorialFunctionName, c.step), "", 1, 0);
        EXPECT_EQ(c.met, tutorial->IsStepSolved()) << c.step << " at " << c.speed;
    }
    tutorial->ClearTutorialStep();
    // On foot there is no ship to fly fast.
    InputSystem::Get()->SetControlledMID(0);
    tutorial->SetTutorialStepDirect(0, GetEnum(TutorialFunctionName, "ZeroEngineSpeed"), "", 1, 0);
    EXPECT_FALSE(tutorial->IsStepSolved());
    tutorial->ClearTutorialStep();
}

// The strafe, roll and turn steps of the flight instruction ask for three
// quarters of the ship's steering range, and that range narrows with the
// thrust the ship flies at: at a quarter of its top speed the steps are met
// past 0.375 of the full rate, at top speed past 0.75.
TEST(TutorialShipSteps, SteeringStepsAreMetPastThreeQuartersOfTheThrustIntensity)
{
    shiptest::ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    Engine* engine = ship->GetEngine();
    ASSERT_NE(engine, nullptr);
    InputSystem::Get()->SetControlledMID(ship->GetMID());
    TutorialSystem* tutorial = TutorialSystem::Get();
    MobileBody& body = ship->Body();
    enum Axis
    {
        Strafe,
        Roll,
        Heading,
        Pitch
    };
    const struct
    {
        const char* step;
        Axis axis;
        float speed;  // fraction of the top speed
        float rate;   // fraction of the axis's full rate
        bool met;
    } cases[] = {
        {"StrafeLeft", Strafe, 0.25f, -0.37f, false},
        {"StrafeLeft", Strafe, 0.25f, -0.38f, true},
        {"StrafeLeft", Strafe, 0.25f, 0.9f, false},
        {"StrafeRight", Strafe, 0.25f, 0.38f, true},
        {"StrafeRight", Strafe, 1.0f, 0.74f, false},
        {"StrafeRight", Strafe, 1.0f, 0.76f, true},
        {"RollClockwise", Roll, 0.25f, -0.38f, true},
        {"RollClockwise", Roll, 0.25f, -0.37f, false},
        {"RollClockwise", Roll, 0.25f, 0.9f, false},
        {"RollCounterClockwise", Roll, 0.25f, 0.38f, true},
        {"RollCounterClockwise", Roll, 1.0f, 0.74f, false},
        {"TurnLeft", Heading, 0.25f, 0.38f, true},
        {"TurnLeft", Heading, 0.25f, 0.37f, false},
        {"TurnLeft", Heading, 0.25f, -0.9f, false},
        {"TurnRight", Heading, 0.25f, -0.38f, true},
        {"TurnRight", Heading, 1.0f, -0.74f, false},
        {"TurnRight", Heading, 1.0f, -0.76f, true},
        {"TurnUp", Pitch, 0.25f, 0.38f, true},
        {"TurnUp", Pitch, 0.25f, 0.37f, false},
        {"TurnDown", Pitch, 0.25f, -0.38f, true},
        {"TurnDown", Pitch, 0.25f, 0.9f, false},
    };
    for (const auto& c : cases)
    {
        body.SetVelocity(engine->GetTopSpeed() * c.speed);
        body.SetTurnRates(0.0f, 0.0f, 0.0f);
        body.SetStrafe(0.0f, 0.0f);
        switch (c.axis)
        {
        case Strafe:
            body.SetStrafe(c.rate * engine->GetMaxStrafeSpeed(), 0.0f);
            break;
        case Roll:
            body.SetTurnRates(0.0f, 0.0f, c.rate * engine->GetMaxRollRate());
            break;
        case Heading:
            body.SetTurnRates(c.rate * engine->GetMaxHeadingRate(), 0.0f, 0.0f);
            break;
        case Pitch:
            body.SetTurnRates(0.0f, c.rate * engine->GetMaxPitchRate(), 0.0f);
            break;
        }
        tutorial->SetTutorialStepDirect(0, GetEnum(TutorialFunctionName, c.step), "", 1, 0);
        EXPECT_EQ(c.met, tutorial->IsStepSolved()) << c.step << " at speed " << c.speed << ", rate " << c.rate;
    }
    tutorial->ClearTutorialStep();
    // On foot there is no ship to steer.
    body.SetTurnRates(engine->GetMaxHeadingRate(), 0.0f, 0.0f);
    InputSystem::Get()->SetControlledMID(0);
    tutorial->SetTutorialStepDirect(0, GetEnum(TutorialFunctionName, "TurnLeft"), "", 1, 0);
    EXPECT_FALSE(tutorial->IsStepSolved());
    tutorial->ClearTutorialStep();
}

// With game time paused only the galaxy map's hints run, and only while the
// map is open; the other hints wait for the game to go on.
TEST_F(TutorialOnStation, WhilePausedOnlyTheOpenGalaxyMapTeaches)
{
    TimeSystem::Get()->SetPaused(true, false);
    Tutorial()->Tick(0.05f);
    EXPECT_FALSE(Tutorial()->SaveState().GetChild("showed_approach_trainer_hint")) << "no hint checks while paused";
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyViewControls, true, false);
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, true, false);
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_GalaxyView));
    Tutorial()->Tick(0.05f);
    const XmlElement paused = Tutorial()->SaveState();
    EXPECT_TRUE(paused.GetChild("showed_galaxy_view_nav_hint"));
    EXPECT_FALSE(paused.GetChild("showed_approach_trainer_hint"));
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, false, false);
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyViewControls, false, false);
    TimeSystem::Get()->SetPaused(false, false);
    Tutorial()->Tick(0.05f);
    EXPECT_TRUE(Tutorial()->SaveState().GetChild("showed_approach_trainer_hint")) << "the game goes on";
}

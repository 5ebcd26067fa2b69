// The prompt of what "use" would do, on the game's layout with the game's
// usage kinds: the kind's notification and the target's name, a text of the
// use's own, out of the way of panels, its sound at most once in five
// seconds per use and target, a use whose target is gone withdrawn, a
// mission contact's best mission, a stored power named by the wielder's side,
// and the news named by its kind or, for a player of high rank, read in full.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/EnumMap.h"
#include "core/TechType.h"
#include "fleets/AlienPlanetInvasionNewsItem.h"
#include "fleets/AlienSpacePortalNewsItem.h"
#include "fleets/EnergyFluctuationNewsItem.h"
#include "fleets/NewBattleShipNewsItem.h"
#include "fleets/NewColonyNewsItem.h"
#include "fleets/NewStationNewsItem.h"
#include "fleets/NewTechNewsItem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "fleets/NewsSystem.h"
#include "input/InputSystem.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/ObjectNames.h"
#include "objects/Planet.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "objects/Person.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageType.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyView3D.h"
#include "screens/UIGalaxyView.h"
#include "support/HudWorld.h"
#include "support/SceneSupport.h"
#include "ui/UIUsage.h"

namespace
{
// One frame at sixty a second, the step of each Tick.
constexpr float kUsageDt = 1.0f / 60.0f;
// The frequency of the tone played in place of the attention sound; Notified listens for the same
// value.
constexpr double kAttention = 900.0;

// The player on foot in a star system (standing in for any place), with a
// ship nearby to hail; the usage kinds of the game and their sound on the
// loopback device.
class UsagePrompt : public ::testing::Test
{
protected:
    // Builds the scene first, then makes the player both the steered and the watched one, then
    // loads the usage kinds and starts the sound. An ASSERT here keeps the test body from running
    // on a missing ship or window.
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0, 0, -100));
        ASSERT_TRUE(m_ship);
        m_template.SetTemplate(true);
        // Made from the template, with the template mark cleared before it enters the scene. The
        // fixture owns it, and TearDown deletes it.
        m_player = new Person(m_template);
        m_player->SetTemplate(false);
        PutInScene(*m_stellar, m_player);
        // The game's controls on foot, as it has them from its start.
        InputSystem::Get()->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        // The folder set above has to be in place before this call, as the schemes are read from
        // it.
        InputSystem::Get()->LoadControlSchemes();
        InputSystem::Get()->SetControlledMID(m_player->GetMID());
        CameraSystem::Get()->SetWatchedMID(m_player->GetMID());
        UsageDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/usage.xml", "usage"));
        m_world.StartSound({{"ui/ui_attention.ogg", kAttention}});
        // The attention sound belongs to the UI group, which must not be muted, or Notified could
        // never hear it.
        SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::GroupUI);
        m_text = UISystem::FindWindow("Usage/Text");
        ASSERT_TRUE(m_text);
    }
    // The input and the camera let go of the player and the scene gives him up before he is
    // deleted. The world itself is a member and is destroyed only after this.
    void TearDown() override
    {
        InputSystem::Get()->SetControlledMID(0);
        CameraSystem::Get()->SetWatchedMID(0);
        TakeFromScene(*m_stellar, m_player);
        delete m_player;
    }

    UIUsage* Prompt() const { return m_world.GetScreen<UIUsage>(); }
    UsageData* Usages() const { return m_player->GetUsageData(); }
    void Tick() { m_world.Frames(1, kUsageDt); }
    // Whether the next frame shows the prompt with the notification sound.
    bool Notified()
    {
        // One frame is run, and the sound is measured right after it, so only a prompt that comes
        // up in this frame counts.
        Tick();
        const bool heard = m_world.ToneLevel(kAttention) > 0.01;
        // Renders 4.1 s of sound at 44100 samples a second. Without this the rest of the tone
        // would be heard by the next call and taken for a new one. It does not move the play
        // clock, so it adds nothing to the five-second interval.
        audiotest::Render(*SoundSystem::Get()->GetDevice(), 4 * 44100 + 4410);  // plays the tone out
        return heard;
    }
    std::string Shown() const { return m_text->getText().c_str(); }
    // Looks the text up in the directory the game itself reads, so the expected prompts follow the
    // game's wording instead of repeating it.
    static std::string Text(const char* id) { return TextDirectory::Get()->LookupText(id); }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
    Person m_template;
    Person* m_player = nullptr;
    CEGUI::Window* m_text = nullptr;
};
}

// Goes through the life of one prompt: nothing to use, a use offered, a panel over it, then two
// texts of the use's own. Each change is followed by a Tick, since the prompt takes notice of its
// uses and of panels only in a frame.
TEST_F(UsagePrompt, ShowsTheKindsNotificationAndTheTargetAndKeepsOutOfTheWayOfPanels)
{
    Tick();
    EXPECT_FALSE(Prompt()->IsActive()) << "nothing to use";

    Usages()->AddEntry(UsageType_Hail, m_ship->GetMID(), -1.0f, "");
    Tick();
    ASSERT_TRUE(Prompt()->IsActive());
    EXPECT_EQ(Prompt()->GetUsageType(), UsageType_Hail);
    // The form of a plain prompt: the kind's notification, a line break and the target's name.
    EXPECT_EQ(Shown(), Text("USAGE_HAIL") + "\n" + GetMobileName(m_ship));

    // A panel up: no prompt; gone again, the prompt is back the next frame.
    // (The talk window: the landing panel closes itself in a star system,
    // the bounty list opens only with bands out.)
    UIScreen* panel = UISystem::Get()->GetScreen(UIScreen_Communicate);
    ASSERT_TRUE(panel);
    panel->SetActive(true, false);
    Tick();
    // The use itself is still in the player's list; only the prompt is down, which is why it can
    // return without a new entry.
    EXPECT_FALSE(Prompt()->IsActive());
    panel->SetActive(false, false);
    Tick();
    EXPECT_TRUE(Prompt()->IsActive());

    // A text of the use's own replaces the whole prompt, with the name.
    Usages()->RemoveUsage(UsageType_Hail, m_ship->GetMID());
    // Lets the prompt go down before the next use is added, so that its text is put together anew.
    Tick();
    EXPECT_FALSE(Prompt()->IsActive());
    TextDirectory::Get()->LoadXML(ParseElement("<text><ID>HAIL_OLD_FRIEND</ID><english>Greet $NAME$</english></text>"));
    Usages()->AddEntry(UsageType_Hail, m_ship->GetMID(), -1.0f, "HAIL_OLD_FRIEND");
    Tick();
    // Neither the kind's notification nor a line break is left: the text with $NAME$ filled in is
    // the whole prompt.
    EXPECT_EQ(Shown(), "Greet " + GetMobileName(m_ship));

    // One that does not name its target is shown as it is, unreported.
    Usages()->RemoveUsage(UsageType_Hail, m_ship->GetMID());
    Tick();
    TextDirectory::Get()->LoadXML(ParseElement("<text><ID>HAIL_QUIETLY</ID><english>Hail quietly</english></text>"));
    // Counted after the text is loaded, so that only a report made by the prompt itself could
    // raise the number.
    const int asserts = m_world.Asserts();
    Usages()->AddEntry(UsageType_Hail, m_ship->GetMID(), -1.0f, "HAIL_QUIETLY");
    Tick();
    EXPECT_EQ(Shown(), "Hail quietly");
    EXPECT_EQ(m_world.Asserts(), asserts);
}

// Uses one target throughout and takes the entry out and puts it back to make the prompt go and
// come. Notified runs a frame of its own, so no Tick stands between adding the entry and
// listening.
TEST_F(UsagePrompt, TheSoundPlaysAtMostOnceInFiveSecondsForOneUseAndTarget)
{
    Usages()->AddEntry(UsageType_Hail, m_ship->GetMID(), -1.0f, "");
    EXPECT_TRUE(Notified());
    EXPECT_FALSE(Notified()) << "the same prompt stays up";

    // Walking away and back within five seconds: shown again, silently.
    Usages()->RemoveUsage(UsageType_Hail, m_ship->GetMID());
    Tick();
    ASSERT_FALSE(Prompt()->IsActive());
    Usages()->AddEntry(UsageType_Hail, m_ship->GetMID(), -1.0f, "");
    // Three frames of 1/60 s after the first sound, about 0.05 s of play time, so well within the
    // interval.
    EXPECT_FALSE(Notified());
    EXPECT_TRUE(Prompt()->IsActive());

    // Five seconds after it first sounded, it sounds again.
    Usages()->RemoveUsage(UsageType_Hail, m_ship->GetMID());
    // A single frame as long as the whole interval. It also takes the prompt down, since its use
    // was just removed. With the short frames around it the next prompt comes about 5.07 s after
    // the first sound.
    m_world.Frames(1, UIUsage::kNotifyInterval);
    Usages()->AddEntry(UsageType_Hail, m_ship->GetMID(), -1.0f, "");
    EXPECT_TRUE(Notified());
}

TEST_F(UsagePrompt, AUseWhoseTargetIsGoneIsWithdrawn)
{
    Ship* gone = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0, 0, -300));
    ASSERT_TRUE(gone);
    // Kept in a variable because the ship is deleted below, while the usage entry can still be
    // asked for by its number.
    const MID mid = gone->GetMID();
    Usages()->AddEntry(UsageType_Hail, mid, -1.0f, "");
    // The prompt is hidden by a panel while the ship goes; when the panel
    // closes the prompt looks for its use anew and finds it stale.
    UIScreen* panel = UISystem::Get()->GetScreen(UIScreen_Communicate);
    panel->SetActive(true, false);
    Tick();
    // The ship leaves the rendered scene, then the star system, and is deleted last, so neither is
    // left holding it.
    gone->RemoveFromScene();
    TakeFromScene(*m_stellar, gone);
    delete gone;
    panel->SetActive(false, false);
    // This frame finds the stale use and removes it; the prompt's own state is checked only after
    // one more frame.
    Tick();
    EXPECT_FALSE(Usages()->HasUsage(UsageType_Hail, mid));
    Tick();
    EXPECT_FALSE(Prompt()->IsActive()) << "nothing left to use";
}

// The same pending item is shown at ranks on both sides of the limit: 1 and 6 give the kind's
// name, 7 and 10 the full text. At the end the pending item is taken away to see the offer
// withdrawn.
TEST_F(UsagePrompt, NewsIsNamedByItsKindBelowTheSeventhRankAndReadInFullFromIt)
{
    // The landscape bears the same name as the planet loaded next; keep the two names alike.
    m_world.LoadUniverse("<universe><landscape><name>Velmora Prime</name></landscape></universe>");
    auto* planet = new Planet();
    planet->LoadXML(ParseElement("<planet><name>Velmora Prime</name><MID>600</MID><planet_type>rocky</planet_type>"
                                 "<planet_size_type>tiny moon</planet_size_type></planet>"));
    SceneSystem::Get()->EnterScene(planet, m_stellar, Ogre::Vector3(0, 0, -200000));
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
    // Taken after the planet is set up, so the check at the end covers only the prompt and the
    // news.
    const int asserts = m_world.Asserts();  // the sketchy planet's
    NewsSystem* news = NewsSystem::Get();
    // The news system takes the item over and the pending one is only a pointer to it, so the item
    // must stay in the system while it is pending.
    news->SetPendingNewsItem(
        news->AddNewsItem(std::make_unique<NewColonyNewsItem>(Faction_Zid, planet->GetMID(), 0.0f)));
    const MID kiosk = m_ship->GetMID();  // what offers the news

    const std::string kind = Text("USAGE_GALACTIC_NEWS") + "\n" + Text("NEW_COLONY");
    // Built by the same replacement the game offers, one variable after another, from the text
    // that still has its places open.
    std::string full = Text("NEW_COLONY_ADVANCED");
    TextDirectory::InsertVar(full, "$FACTION$", Text("Zid"));
    TextDirectory::InsertVar(full, "$PLANET$", GetMobileName(planet));
    // The rows hold references to the two strings above, which must therefore outlive the array.
    const struct
    {
        int rank;
        const std::string& shown;
    } cases[] = {{1, kind}, {6, kind}, {7, full}, {10, full}};
    for (const auto& c : cases)
    {
        m_player->GetRankData()->SetRank(c.rank);
        Usages()->AddEntry(UsageType_GalacticNews, kiosk, -1.0f, "");
        Tick();
        ASSERT_TRUE(Prompt()->IsActive()) << c.rank;
        EXPECT_EQ(Shown(), c.shown) << c.rank;
        // Each rank starts with the prompt down, so its text is made for the new rank and not
        // carried over from the last.
        Usages()->RemoveUsage(UsageType_GalacticNews, kiosk);
        Tick();
    }
    EXPECT_NE(full.find("Velmora Prime"), std::string::npos);
    // A place left open would be the same in the expected and the shown text, and the comparison
    // above would miss it; this check does not.
    EXPECT_EQ(full.find('$'), std::string::npos) << "every place filled in";

    // Read (nothing pending any more): the offer is withdrawn.
    news->SetPendingNewsItem(nullptr);
    Usages()->AddEntry(UsageType_GalacticNews, kiosk, -1.0f, "");
    Tick();
    Tick();
    EXPECT_FALSE(Prompt()->IsActive());
    int type = 0;
    MID target = 0;
    std::string textOverride;
    // Fills its three arguments; a type of 0 means that there is nothing to use.
    Usages()->GetBestUsage(type, target, textOverride);
    EXPECT_EQ(type, 0) << "the news offer is gone";
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    EXPECT_EQ(m_world.Asserts(), asserts);
}

// Queues two items and moves the game clock by hand between the news checks. The pending item
// shows whose turn it is, and the second may only follow once the use that offers the first is
// gone.
TEST_F(UsagePrompt, WhileTheNewsIsOfferedNoSecondItemIsOffered)
{
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
    NewsSystem* news = NewsSystem::Get();
    // Starts from an empty list, so that the indices 0 and 1 below are the two items added here.
    news->ResetState();
    TimeSystem::Get()->SetGameTime(1000.0f);
    news->AddEnergyFluctuationNews();
    news->AddEnergyFluctuationNews();
    // Picks the first item and enters a use for the player, with himself as the target; the prompt
    // sees it in the next frame.
    news->Update();
    Tick();
    ASSERT_TRUE(Prompt()->IsActive());
    EXPECT_EQ(Prompt()->GetUsageType(), UsageType_GalacticNews);
    const NewsItem* first = news->GetNewsItem(0);
    EXPECT_EQ(news->GetPendingNewsItem(), first);

    // Ten seconds on, the check runs again with the first offer still open and must change
    // nothing.
    TimeSystem::Get()->SetGameTime(1010.0f);
    news->Update();
    EXPECT_EQ(news->GetPendingNewsItem(), first);
    EXPECT_FALSE(news->GetNewsItem(1)->IsReported()) << "the second waits while the first is offered";

    // The offer runs out: the next check offers the second.
    Usages()->RemoveUsage(UsageType_GalacticNews, m_player->GetMID());
    // The prompt has to go down with the removed use before the next news check brings it up for
    // the second item.
    Tick();
    EXPECT_FALSE(Prompt()->IsActive());
    TimeSystem::Get()->SetGameTime(1020.0f);
    news->Update();
    EXPECT_EQ(news->GetPendingNewsItem(), news->GetNewsItem(1));
    Tick();
    EXPECT_TRUE(Prompt()->IsActive());

    // Takes back the offer, the news and the player's number while the player still exists; the
    // news system is shared with the tests that follow.
    Usages()->RemoveUsage(UsageType_GalacticNews, m_player->GetMID());
    news->ResetState();
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}

// News offered and then gone (read elsewhere, or dropped) takes its prompt
// with it: no "Read the galactic news" is left up with nothing to read.
TEST_F(UsagePrompt, NewsThatIsGoneTakesItsPromptAway)
{
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
    NewsSystem* news = NewsSystem::Get();
    news->ResetState();
    TimeSystem::Get()->SetGameTime(1000.0f);
    news->AddEnergyFluctuationNews();
    news->Update();
    Tick();
    ASSERT_TRUE(Prompt()->IsActive());
    ASSERT_EQ(Prompt()->GetUsageType(), UsageType_GalacticNews);
    // Drops the item behind the prompt's back: the use is still in the player's list, and only the
    // prompt can notice that nothing is pending.
    news->ResetState();
    ASSERT_EQ(news->GetPendingNewsItem(), nullptr);
    Tick();
    EXPECT_FALSE(Prompt()->IsActive()) << Shown();
    EXPECT_FALSE(Usages()->HasUsage(UsageType_GalacticNews, m_player->GetMID())) << "the offer is withdrawn";
    // A second frame, because a use left in the list would bring the prompt straight back.
    Tick();
    EXPECT_FALSE(Prompt()->IsActive()) << "and stays down: " << Shown();
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}

// The camera and the controls are on the ship, while the news is entered for the player aboard.
// The prompt therefore has to find the pilot's uses and not look only at the watched object.
TEST_F(UsagePrompt, TheNewsIsOfferedToThePlayerFlyingHisShip)
{
    // The player aboard his ship, which the camera watches and he steers.
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), m_ship->GetMID());
    // Being aboard is held in several places: the ship he possesses, his parent and the ship's
    // passenger list. All are set here and undone below.
    m_player->GetPossessionData()->SetShipMID(m_ship->GetMID());
    m_player->SetParent(m_ship);
    m_ship->AddPassenger(m_player);
    InputSystem::Get()->SetControlledMID(m_ship->GetMID());
    CameraSystem::Get()->SetWatchedMID(m_ship->GetMID());
    NewsSystem* news = NewsSystem::Get();
    news->ResetState();
    TimeSystem::Get()->SetGameTime(1000.0f);
    news->AddEnergyFluctuationNews();
    news->Update();
    // The entry is in the player's own list and targets him, though the ship is what is being
    // steered.
    EXPECT_TRUE(Usages()->HasUsage(UsageType_GalacticNews, m_player->GetMID())) << "offered to the pilot";
    Tick();
    EXPECT_TRUE(Prompt()->IsActive());
    EXPECT_EQ(Prompt()->GetUsageType(), UsageType_GalacticNews);

    // Undoes the boarding before TearDown, which takes the player out of the star system and
    // deletes him while the ship remains.
    Usages()->RemoveUsage(UsageType_GalacticNews, m_player->GetMID());
    m_ship->RemovePassenger(m_player);
    m_player->SetParent(nullptr);
    m_player->GetPossessionData()->SetShipMID(0);
    news->ResetState();
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}

// The mission is the only one with this officer as its contact, so it is the best one while it
// exists. Once it is removed, the contact has nothing to offer.
TEST_F(UsagePrompt, AMissionContactNamesItsBestMissionAndGoesWhenNoneIsLeft)
{
    Person* officer = new Person(m_template);
    officer->SetTemplate(false);
    PutInScene(*m_stellar, officer);
    MissionSystem* missions = MissionSystem::Get();
    auto offered = std::make_unique<Mission>(MissionType_SpaceBattle, Faction_Ostravine);
    // The contact is set before the mission is handed over; the pointer that RegisterMission
    // returns is the one to use from then on.
    offered->SetContact(officer->GetMID());
    Mission* mission = missions->RegisterMission(std::move(offered));
    // The number is read now, because it is what removes the mission later.
    const int id = mission->GetMissionId();
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);  // an officer in the player's star system

    Usages()->AddEntry(UsageType_MissionContact, officer->GetMID(), -1.0f, "");
    Tick();
    ASSERT_TRUE(Prompt()->IsActive());
    EXPECT_EQ(Prompt()->GetUsageType(), UsageType_MissionContact);
    EXPECT_EQ(Shown(), Text("USAGE_MISSION_CONTACT") + "\n" + missions->GetMissionTitle(mission));

    // Taken by someone else while a panel hid the prompt: nothing to offer.
    UIScreen* panel = UISystem::Get()->GetScreen(UIScreen_Communicate);
    panel->SetActive(true, false);
    Tick();
    // Done while the panel hides the prompt, so the prompt first meets the missing mission when it
    // comes back.
    missions->RemoveMission(id);
    panel->SetActive(false, false);
    Tick();
    EXPECT_FALSE(Prompt()->IsActive());
    EXPECT_FALSE(Usages()->HasUsage(UsageType_MissionContact, officer->GetMID())) << "the contact's offer is gone";

    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    // The officer was made by this test, so it also removes him from the scene and deletes him,
    // after his use is gone.
    TakeFromScene(*m_stellar, officer);
    delete officer;
}

// Both rounds store the very same effect, "Energy Drain". Only the wielder's faction differs, and
// with it the name shown: one side reads "Energy Drain", the other "Unleash Rage".
TEST_F(UsagePrompt, AStoredPowerIsNamedByTheWieldersSideAndASpentOneIsWithdrawn)
{
    // Loaded before an effect is stored, since the stored effect is given only by its template's
    // name.
    EffectSystem::Get()->LoadTemplates(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/effect.xml");
    const struct
    {
        int faction;
        const char* power;
    } sides[] = {{Faction_Ostravine, "Energy Drain"}, {Faction_ZozarOvizo, "Unleash Rage"}};
    for (const auto& side : sides)
    {
        m_player->SetFaction(side.faction);
        // Stored anew in each round, next to the faction, so that a round does not depend on what
        // the last one left.
        m_player->GetEffectData()->SetStoredEffect("Energy Drain");
        Usages()->AddEntry(UsageType_StoredEffect, m_player->GetMID(), -1.0f, "");
        Tick();
        ASSERT_TRUE(Prompt()->IsActive()) << side.power;
        EXPECT_EQ(Shown(), Text("USAGE_STORED_EFFECT") + "\n" + Text(side.power));
        // The shown and the expected name come from the same lookup, so a missing text would match
        // itself above; this rules out a failure message in its place.
        EXPECT_EQ(Text(side.power).find("Failed"), std::string::npos);
        Usages()->RemoveUsage(UsageType_StoredEffect, m_player->GetMID());
        Tick();
        EXPECT_FALSE(Prompt()->IsActive());
    }

    // An offer left behind by a power spent elsewhere is reported and goes.
    m_player->GetEffectData()->ClearStoredEffect();
    Usages()->AddEntry(UsageType_StoredEffect, m_player->GetMID(), -1.0f, "");
    // Taken right before the frame, so the report that is expected can only come from the prompt
    // meeting the empty offer.
    const int asserts = m_world.Asserts();
    Tick();
    // Asks only for more reports than before, not for an exact number.
    EXPECT_GT(m_world.Asserts(), asserts);
    EXPECT_FALSE(Prompt()->IsActive());
    EXPECT_FALSE(Usages()->HasUsage(UsageType_StoredEffect, m_player->GetMID()));
}

// Runs a table of news items through one prompt, each at rank 6 and at rank 7. A new kind of news
// is covered by adding a row with the item, its short name and its full text.
TEST_F(UsagePrompt, EveryKindOfNewsIsNamedBelowTheSeventhRankAndReadInFullFromIt)
{
    m_world.LoadUniverse("<universe><landscape><name>Velmora Prime</name></landscape></universe>");
    auto* planet = new Planet();
    planet->LoadXML(ParseElement("<planet><name>Velmora Prime</name><MID>600</MID><planet_type>rocky</planet_type>"
                                 "<planet_size_type>tiny moon</planet_size_type></planet>"));
    SceneSystem::Get()->EnterScene(planet, m_stellar, Ogre::Vector3(0, 0, -200000));
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
    // The items below name the star system "Velmora"; its text is added before the reports are
    // counted.
    TextDirectory::Get()->LoadXML(ParseElement("<text><ID>Velmora</ID><english>Velmora</english></text>"));
    const int asserts = m_world.Asserts();  // the sketchy planet's
    const MID prime = planet->GetMID();
    const std::string primeName = GetMobileName(planet);
    // Puts the values into the text in the order given; a token missing from a row stays visible
    // as a '$' and fails the check at the end of the loop.
    const auto fill = [](const char* id, std::initializer_list<std::pair<const char*, std::string>> values) {
        std::string text = Text(id);
        for (const auto& [token, value] : values)
            TextDirectory::InsertVar(text, token, value);
        return text;
    };
    // Heads the items whose full text is just their short name: the energy fluctuation and the new
    // technology.
    const std::string galactic = Text("Galactic News:") + "\n";
    const std::string zid = Text("Zid");
    const std::string ostravine = Text("Ostravine");
    const std::string alien = Text("Alien");
    const std::string newTech = Text("NEW_TECH") + "\n" + NewsSystem::GetNewTechTitle(TechType_Battleship);
    // The array owns the items; they are never added to the news system. The two
    // AlienPlanetInvasionNewsItem rows differ only in the third argument: true names the aliens as
    // winner and the faction as loser, false the other way round.
    const struct
    {
        std::unique_ptr<NewsItem> item;
        std::string kind;
        std::string full;
    } cases[] = {
        {std::make_unique<NewBattleShipNewsItem>(Faction_Zid, 0, "Iron Dawn", "", 0, "Velmora", "", 0.0f),
         Text("NEW_BATTLESHIP"), fill("NEW_BATTLESHIP_ADVANCED", {{"$FACTION$", zid}, {"$NAME$", "Iron Dawn"}})},
        {std::make_unique<NewStationNewsItem>(Faction_Zid, "Velmora Deep", 0, prime, "Velmora", "", 0.0f),
         Text("NEW_STATION"), fill("NEW_STATION_ADVANCED", {{"$FACTION$", zid}, {"$NAME$", "Velmora Deep"}})},
        {std::make_unique<PlanetBattleNewsItem>(Faction_Zid, Faction_Ostravine, Faction_Zid, prime, "Velmora", 0.0f),
         Text("PLANET_BATTLE"),
         fill("PLANET_BATTLE_ADVANCED", {{"$PLANET$", primeName}, {"$WINNER$", zid}, {"$LOSER$", ostravine}})},
        {std::make_unique<SpaceBattleNewsItem>("Velmora", Faction_Ostravine, std::vector<int>{}, Faction_Zid,
                                               std::vector<int>{}, "", 0.0f),
         Text("SPACE_BATTLE"),
         fill("SPACE_BATTLE_ADVANCED", {{"$LOCATION$", "Velmora"}, {"$WINNER$", ostravine}, {"$LOSER$", zid}})},
        {std::make_unique<EnergyFluctuationNewsItem>(0.0f), Text("ENERGY_FLUCTUATION"),
         galactic + Text("ENERGY_FLUCTUATION")},
        {std::make_unique<AlienSpacePortalNewsItem>(0, "Velmora", 0.0f), Text("ALIEN_INVASION"),
         fill("ALIEN_INVASION_ADVANCED", {{"$STELLAR$", "Velmora"}})},
        {std::make_unique<AlienPlanetInvasionNewsItem>(Faction_Zid, false, true, prime, "Velmora", "", 0.0f),
         Text("ALIEN_INVASION"),
         fill("ALIEN_PLANET_INVASION_ADVANCED", {{"$PLANET$", primeName}, {"$WINNER$", alien}, {"$LOSER$", zid}})},
        {std::make_unique<AlienPlanetInvasionNewsItem>(Faction_Zid, false, false, prime, "Velmora", "", 0.0f),
         Text("ALIEN_INVASION"),
         fill("ALIEN_PLANET_INVASION_ADVANCED", {{"$PLANET$", primeName}, {"$WINNER$", zid}, {"$LOSER$", alien}})},
        {std::make_unique<NewTechNewsItem>(TechType_Battleship, 0.0f), newTech, galactic + newTech},
    };
    NewsSystem* news = NewsSystem::Get();
    const MID kiosk = m_ship->GetMID();
    for (const auto& c : cases)
    {
        const NewsItem& item = *c.item;
        // Only the address is handed over, so the item has to live as long as it is pending.
        news->SetPendingNewsItem(&item);
        // The two ranks on either side of the limit, so a limit moved by one in either direction
        // fails.
        for (const int rank : {6, 7})
        {
            m_player->GetRankData()->SetRank(rank);
            Usages()->AddEntry(UsageType_GalacticNews, kiosk, -1.0f, "");
            Tick();
            ASSERT_TRUE(Prompt()->IsActive()) << item.GetType();
            // Below rank 7 the usage kind's line stands over the short name; from 7 on the full
            // text replaces both.
            EXPECT_EQ(Shown(), rank < 7 ? Text("USAGE_GALACTIC_NEWS") + "\n" + c.kind : c.full)
                << item.GetType() << " at rank " << rank;
            // Takes the prompt down so that the next rank or item gets a text of its own.
            Usages()->RemoveUsage(UsageType_GalacticNews, kiosk);
            Tick();
        }
        EXPECT_EQ(c.full.find('$'), std::string::npos) << item.GetType() << ": every place filled in";
    }
    // Has to come before the end of the test, where the array destroys its items and the pointer
    // would be left dangling.
    news->SetPendingNewsItem(nullptr);
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    EXPECT_EQ(m_world.Asserts(), asserts);
}

// The log cannot open while the map's scene is being taken down, so its opening is put off. During
// that wait no panel is active yet, but the prompt must already stay away as if the log were up.
TEST_F(UsagePrompt, NoPromptWhileTheMissionLogWaitsForTheMapToClose)
{
    auto given = std::make_unique<Mission>(MissionType_SpaceBattle, Faction_Ostravine);
    Mission* mission = MissionSystem::Get()->RegisterMission(std::move(given));
    // The mission is assigned to the player and put in his own list, so the log has something to
    // show.
    mission->SetAssignedTo(m_player->GetMID());
    m_player->GetMissionData()->AddMission(mission);
    Usages()->AddEntry(UsageType_Hail, m_ship->GetMID(), -1.0f, "");
    Tick();
    ASSERT_TRUE(Prompt()->IsActive());

    // The map's scene is going: the log opens only once it has gone.
    UIGalaxyView* map = m_world.GetScreen<UIGalaxyView>();
    ASSERT_TRUE(map);
    map->GetGalaxyView3D().RequestDestroy();
    UISystem::Get()->SetScreenActive(UIScreen_Mission, true, false);
    // Makes sure the opening was really put off; with the log already up, the check below would
    // only repeat the case of an open panel.
    ASSERT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Mission));
    Tick();
    EXPECT_FALSE(Prompt()->IsActive()) << "the log is about to open";

    // Ends the wait: with the scene gone, the next frame may open the log, which is then closed
    // again.
    UISystem::Get()->DestroyGalaxyMapScene();
    Tick();
    UISystem::Get()->SetScreenActive(UIScreen_Mission, false, false);
    Tick();
    EXPECT_TRUE(Prompt()->IsActive()) << "back once the log has come and gone";
    const int id = mission->GetMissionId();
    // Removed from the player's list first and from the mission system last, by a number read
    // while the mission still exists.
    m_player->GetMissionData()->RemoveMission(id);
    MissionSystem::Get()->RemoveMission(id);
}

// The medic has an occupation, so the second line of the prompt is the text for "Medic" and not a
// personal name as for the ship.
TEST_F(UsagePrompt, ATalkWithSomeoneOfAnOccupationNamesTheOccupation)
{
    Person* medic = new Person(m_template);
    medic->SetTemplate(false);
    medic->SetOccupation(Occupation_Medic);
    PutInScene(*m_stellar, medic);
    Usages()->AddEntry(UsageType_Talk, medic->GetMID(), -1.0f, "");
    Tick();
    ASSERT_TRUE(Prompt()->IsActive());
    EXPECT_EQ(Shown(), Text("USAGE_TALK") + "\n" + Text("Medic"));
    // The use goes before the medic does, so no entry is left pointing at a deleted person.
    Usages()->RemoveUsage(UsageType_Talk, medic->GetMID());
    Tick();
    TakeFromScene(*m_stellar, medic);
    delete medic;
}

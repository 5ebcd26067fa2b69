// The dialog's presentations that come unasked: the player's promotion with
// his faction's rank list, a defeated faction, and a rune just acquired,
// whose closing hints the player back to his ship.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "missions/RankData.h"
#include "missions/RankEntry.h"
#include "objects/Person.h"
#include "screens/UIDialog.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/ItemPlayer.h"
#include "support/LoopbackSound.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "ui/UIHint.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"

namespace
{
// Opens the dialog's promotion, defeat and rune layouts directly and compares their texts, images
// and focus with what the game's own tables give. DialogPresentation supplies a landscape world,
// three test runes and an Ostravine player; DialogPresentationSound adds a sound system whose
// output can be rendered and measured. A test shows a layout, checks it and closes it with confirm
// or back before it shows the next, because all of them share the one UIDialog and the UI's
// singletons.
const char* const kRunes = R"(<items>
  <rune><name>Ghost Rune</name><description>GHOST_RUNE_DESCRIPTION</description><item_type>rune</item_type><cost>1</cost>
    <icon>ICON</icon><auto_equip_on_pick_up>true</auto_equip_on_pick_up></rune>
  <rune><name>Rune of the Sun</name><description>RUNE_OF_THE_SUN_DESCRIPTION</description><item_type>rune</item_type><cost>1</cost>
    <icon>ICON</icon><auto_equip_on_pick_up>false</auto_equip_on_pick_up></rune>
  <rune><name>NO_SUCH_RUNE_NAME</name><description>NO_SUCH_RUNE_TEXT</description><item_type>rune</item_type>
    <cost>1</cost><icon>ICON</icon></rune>
</items>)";

// A missing window gives a text that names its path, so a comparison fails with a readable message
// instead of crashing on a null pointer.
std::string Text(const char* window)
{
    const CEGUI::Window* found = UISystem::FindWindow(window);
    return found ? found->getText().c_str() : "<no window " + std::string(window) + ">";
}

// Expected texts come from the text directory rather than being written out here, so rewording a
// text does not break the tests.
std::string Looked(const std::string& id)
{
    return TextDirectory::Get()->LookupTextOrSame(id);
}

// getline drops the line ends, and a final one adds no empty entry: "a", newline, "b", newline
// gives two lines, not three. A column therefore counts eight lines whether or not it ends in a
// line break.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class DialogPresentation : public ::testing::Test
{
protected:
    // The runes need an icon that exists, so each ICON placeholder is replaced with the Zid
    // faction's icon before the items are loaded.
    DialogPresentation()
    {
        std::string runes = kRunes;
        const std::string icon = FactionSystem::GetFactionIcon(Faction_Zid);
        // The search starts from the beginning each time and ends when no placeholder is left, so
        // the icon's path must not contain ICON itself. The search minds case, which leaves the
        // icon tags alone; 4 is the placeholder's length.
        for (size_t at; (at = runes.find("ICON")) != std::string::npos;)
            runes.replace(at, 4, icon);
        LoadTestItems(runes);
        m_player = AddItemPlayer(m_world, Faction_Ostravine);
    }
    static UIDialog* Dialog() { return UISystem::Get()->GetScreen<UIDialog>(); }
    // The screen being active is not enough, since all layouts share it; the layout must match
    // too.
    static bool Shown(int layout)
    {
        return UISystem::Get()->IsScreenActive(UIScreen_Dialog) && Dialog()->GetLayout() == layout;
    }

    // The world is built before the constructor's body, which adds the player to it and only then
    // fills in m_player.
    PersonHudWorld m_world{Scene::KindLandscape};
    Person* m_player = nullptr;
};
}

TEST_F(DialogPresentation, APromotionNamesTheNewRankAndHighlightsItsLineInEveryColumn)
{
    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    ASSERT_NE(ostravine, nullptr);
    // The first rank, one in the middle and the last, so the highlight is checked at both ends of
    // the eight lines.
    for (int rank : {1, 4, 8})
    {
        SCOPED_TRACE(rank);
        // ShowPromotion takes no rank: it reads the player's, so the rank must be set first.
        m_player->GetRankData()->SetRank(rank);
        Dialog()->ShowPromotion();
        ASSERT_TRUE(Shown(UIDialog::Layout_Promotion));
        std::string title = Looked("PROMOTION_TITLE");
        // InsertVar changes the title in place, putting the rank where $RANK$ stood.
        TextDirectory::InsertVar(title, "$RANK$", std::to_string(rank));
        EXPECT_EQ(Text("Dialog/Promotion/Title"), title);
        // If the text had lost its variable, the comparison above would still hold, as both sides
        // would lack the number; this check would not.
        EXPECT_NE(title.find(std::to_string(rank)), std::string::npos);
        EXPECT_EQ(Text("Dialog/Promotion/RankName"), Looked(ostravine->GetRankEntry(rank)->m_title));
        EXPECT_NE(Text("Dialog/Promotion/RankList/Title").find(Looked("Ostravine")), std::string::npos);
        EXPECT_FALSE(Text("Dialog/Promotion/Privilege").empty());
        for (const char* column : {"Dialog/Promotion/RankList/Column1", "Dialog/Promotion/RankList/Column2",
                                   "Dialog/Promotion/RankList/Column3"})
        {
            SCOPED_TRACE(column);
            const std::vector<std::string> lines = Lines(Text(column));
            // The lines are indexed below, so a wrong count must end the test here.
            ASSERT_EQ(lines.size(), 8u);
            for (int line = 1; line <= 8; ++line)
                EXPECT_EQ(lines[line - 1].rfind(line == rank ? "[colour='ff5493ff']" : "[colour='ffaaaaaa']", 0), 0u)
                    << lines[line - 1];
        }
        const std::vector<std::string> titles = Lines(Text("Dialog/Promotion/RankList/Column2"));
        // The eighth title is compared whole, tag and text, so nothing may follow the title on its
        // line; its colour is the highlight only when the rank is 8.
        EXPECT_EQ(titles[7], "[colour='" + std::string(rank == 8 ? "ff5493ff" : "ffaaaaaa") + "']" +
                                 Looked(ostravine->GetRankEntry(8)->m_title));
        std::string number = Looked("RANK_LIST_RANK_NUM");
        TextDirectory::InsertVar(number, "$NUM$", "3");
        EXPECT_NE(Lines(Text("Dialog/Promotion/RankList/Column1"))[2].find(number), std::string::npos);
        // The faction's emblem, rendered, is shown as the emblem window's
        // image (a window without one threw out of the frame loop).
        const CEGUI::Window* emblem = UISystem::FindWindow("Dialog/Promotion/FactionEmblem");
        ASSERT_NE(emblem, nullptr);
        EXPECT_TRUE(emblem->isPropertyPresent("Image"));
        EXPECT_EQ(Dialog()->GetFocusWindow(), UISystem::FindWindow("Dialog/Promotion/OKButton"));
        // Confirming closes the dialog, so the next rank starts with it shut.
        Dialog()->HandleConfirm();
        EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    }
}

TEST_F(DialogPresentation, AFactionsDefeatIsToldAsThePlayersOwnOnlyForHisFaction)
{
    struct Case
    {
        int faction;
        const char* details;
    };
    // The player is Ostravine, so the first case is his own faction's defeat and the second
    // another's.
    for (const Case& c : {Case{Faction_Ostravine, "PlAYER_FACTION_DEFEATED_DETAILS"},
                          Case{Faction_Zid, "NON_PlAYER_FACTION_DEFEATED_DETAILS"}})
    {
        SCOPED_TRACE(c.details);
        Dialog()->ShowFactionDefeated(c.faction);
        ASSERT_TRUE(Shown(UIDialog::Layout_FactionDefeated));
        const std::string name = Looked(EnumMap::GetEnumName(EnumMap::Faction, c.faction));
        std::string title = Looked("FACTION_DEFEATED");
        TextDirectory::InsertVar(title, "$FACTION$", name);
        std::string details = Looked(c.details);
        TextDirectory::InsertVar(details, "$FACTION$", name);
        EXPECT_EQ(Text("Dialog/FactionDefeated/Title"), title);
        // As with the promotion, this catches a title without its variable, which would pass the
        // comparison above.
        EXPECT_NE(title.find(name), std::string::npos);
        EXPECT_EQ(Text("Dialog/FactionDefeated/Text"), details);
        // The window's property holds a CEGUI image name, so the icon's path is converted before
        // the two are compared.
        EXPECT_EQ(std::string(UISystem::FindWindow("Dialog/FactionDefeated/Emblem")->getProperty("Image").c_str()),
                  ToCeguiImageName(FactionSystem::GetFactionIcon(c.faction)));
        Dialog()->HandleConfirm();
    }
}

TEST_F(DialogPresentation, WithoutAPlayerThePromotionAndTheDefeatDoNotStayOpen)
{
    // With both ids 0 there is no player to be found, although the person made by the fixture is
    // still in the world.
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    const std::function<void()> shows[] = {[] { Dialog()->ShowPromotion(); },
                                           [] { Dialog()->ShowFactionDefeated(Faction_Zid); }};
    for (const auto& show : shows)
    {
        show();
        // Nothing closes the dialog here, so it must be shut as soon as the call that shows it
        // returns.
        EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    }
}

TEST_F(DialogPresentation, ARuneTellsWhereItWentAndClosingItHintsTheWayBackToTheShip)
{
    struct Case
    {
        const char* rune;
        const char* usage;
        bool byBackKey;
    };
    // In kRunes the first rune is marked for automatic equipping and the second is not, and each
    // expects its own usage text. One is closed by confirm and the other by back, so both ways
    // must bring the hint.
    for (const Case& c : {Case{"Ghost Rune", "RUNE_ADDED_TO_STIM_BELT", false},
                          Case{"Rune of the Sun", "RUNE_ADDED_TO_EQUIPMENT", true}})
    {
        SCOPED_TRACE(c.rune);
        // The first case leaves the hint on screen; without this the second would find it there
        // before its rune is even closed.
        UISystem::Get()->SetScreenActive(UIScreen_Hint, false, false);
        Dialog()->ShowRune(c.rune);
        ASSERT_TRUE(Shown(UIDialog::Layout_Rune));
        EXPECT_EQ(Text("Dialog/Rune/Name"), TextDirectory::Get()->LookupText(c.rune));
        EXPECT_EQ(Text("Dialog/Rune/UsageHint"), Looked(c.usage));
        // The Zid icon is expected because the fixture put it in place of ICON.
        EXPECT_EQ(std::string(UISystem::FindWindow("Dialog/Rune/Icon")->getProperty("Image").c_str()),
                  ToCeguiImageName(FactionSystem::GetFactionIcon(Faction_Zid)));
        // The hint must wait for the closing and not come with the dialog.
        EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Hint));
        if (c.byBackKey)
            Dialog()->HandleBack();
        else
            Dialog()->HandleConfirm();
        EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
        EXPECT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Hint));
        EXPECT_EQ(Text("Hint/Text"), Looked("RUNE_ACQUIRED_RETREAT_TO_SHIP_HINT"));
    }
    // A rune whose name and description are no text ids is reported and
    // shows the invalid text, not its raw ids.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    Dialog()->ShowRune("NO_SUCH_RUNE_NAME");
    // One report for the name and one for the description make two.
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 2);
    EXPECT_NE(Text("Dialog/Rune/Name"), "NO_SUCH_RUNE_NAME");
    // Both ids are unknown, so both windows show the same text for invalid ids.
    EXPECT_EQ(Text("Dialog/Rune/Name"), Text("Dialog/Rune/Description"));
    Dialog()->HandleConfirm();
    // Other layouts close without the hint.
    UISystem::Get()->SetScreenActive(UIScreen_Hint, false, false);
    Dialog()->ShowFactionDefeated(Faction_Zid);
    Dialog()->HandleConfirm();
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Hint));
}

namespace
{
// The same over a sound system on the loopback device, each sound a tone of
// its own.
class DialogPresentationSound : public DialogPresentation
{
protected:
    // Each sound has a pitch of its own, with the two pieces of music at 300 and 200 Hz, so the
    // level at one frequency tells whether that sound is playing.
    static constexpr double kRankUpHz = 500.0;
    static constexpr double kVoiceHz = 700.0;
    // These names serve twice: the fixture writes its tones under them, and the test asks by them
    // which stream is active. They must match the files the dialog plays.
    static constexpr const char* kMusic = "soundtrack/MusicSciFi SFSE03_49.ogg";
    static constexpr const char* kDefeatMusic = "soundtrack/DroneDark TBD02_42.mp3";

    DialogPresentationSound()
    {
        m_oldCwd = StartLoopbackSound(m_files);
        // The one-shot sounds are short, so that the next dialog is heard alone.
        const auto tone = [this](const std::string& file, double hz, double seconds = 0.3) {
            const std::vector<char> data = audiotest::MakeToneFile(hz, seconds, 0.5f);
            m_files.Write("media/sound/" + file, std::string(data.begin(), data.end()));
        };
        tone(SoundSystem::Get()->GetLibrary().GetSoundFile(UISound_RankUp), kRankUpHz);
        // Only the third rank's voice is given a tone, so a test that listens for it must set the
        // player to rank 3.
        tone(FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetRankEntry(3)->m_voice, kVoiceHz);
        // The music runs for 3 seconds, ten times as long as the one-shot sounds, so it does not
        // end while a test is still listening.
        tone(kMusic, 300.0, 3.0);
        tone(kDefeatMusic, 200.0, 3.0);
    }
    // The loopback sound system is replaced with a new one while m_files still exists, since
    // members are destroyed after this body. Then the working directory goes back to where it was.
    ~DialogPresentationSound() override
    {
        SoundSystem::Destroy();
        SoundSystem::Create();
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }
    // The tick comes first so that sounds just asked for are brought up to date before the device
    // renders the stretch that is measured.
    static std::vector<float> Listen()
    {
        SoundSystem::Get()->Tick(0.05f);
        return audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410);
    }

    TempDir m_files;
    std::string m_oldCwd;
};
}

TEST_F(DialogPresentationSound, EachPresentationPlaysItsOwnSoundsAndMusic)
{
    SoundSystem* sound = SoundSystem::Get();
    // Rank 3 is the one whose voice the fixture wrote as a tone.
    m_player->GetRankData()->SetRank(3);
    Dialog()->ShowPromotion();
    EXPECT_TRUE(sound->IsSoundStreamActive(kMusic));
    EXPECT_FALSE(sound->IsSoundStreamActive(kDefeatMusic));
    const std::vector<float> promotion = Listen();
    // A level above 0.01 counts as heard and, further down, one below 0.005 as silent; the gap
    // keeps a faint remainder from passing for either.
    EXPECT_GT(audiotest::ToneLevel(promotion, kRankUpHz), 0.01) << "the rank-up sound";
    EXPECT_GT(audiotest::ToneLevel(promotion, kVoiceHz), 0.01) << "the rank's voice";
    Dialog()->HandleConfirm();
    // This output is thrown away. It is five times what Listen renders and lets the promotion's
    // short sounds run out, which would otherwise still be heard when the defeat is measured.
    audiotest::Render(*sound->GetDevice(), 22050);

    Dialog()->ShowFactionDefeated(Faction_Zid);
    EXPECT_TRUE(sound->IsSoundStreamActive(kDefeatMusic));
    const std::vector<float> defeat = Listen();
    EXPECT_LT(audiotest::ToneLevel(defeat, kRankUpHz), 0.005) << "no rank-up sound for a defeat";
    Dialog()->HandleConfirm();

    Dialog()->ShowRune("Ghost Rune");
    // The rune shares both its music and its 500 Hz sound with the promotion, so the same name and
    // frequency are checked again.
    EXPECT_TRUE(sound->IsSoundStreamActive(kMusic));
    EXPECT_GT(audiotest::ToneLevel(Listen(), kRankUpHz), 0.01) << "the rune's sound";
}

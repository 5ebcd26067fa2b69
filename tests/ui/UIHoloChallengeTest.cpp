// The holo-room challenge display on the game's layout: it is up only while
// a challenge runs, counts the seconds and targets left, and shows whether
// the challenge is under way, failed or complete.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/TimeSystem.h"
#include "core/XML.h"
#include "story/TutorialSystem.h"
#include "support/PersonHudWorld.h"
#include "ui/UIHoloChallenge.h"
#include "ui/UISystem.h"

namespace
{
// The race runs against the clock; the shooting counts targets.
const char* const kChallenges = "<tutorials>"
                                "<holo_challenge_race><type>Race</type><sec_time_limit>30</sec_time_limit>"
                                "<num_targets_to_complete>0</num_targets_to_complete></holo_challenge_race>"
                                "<holo_challenge_shoot><type>Shoot</type><sec_time_limit>-1</sec_time_limit>"
                                "<num_targets_to_complete>12</num_targets_to_complete></holo_challenge_shoot>"
                                "</tutorials>";

// Sets a challenge and a stage in the tutorial system, runs a frame, and reads what the display
// made of them from its windows. The display is not told of a change directly; it picks up the
// tutorial's state during the frame, so Run must be followed by Frame before anything is checked.
// Two challenges are loaded, a race with a 30 s limit and no targets, and a shoot with 12 targets
// and no limit, so each counter can be tested without the other. The screen and window pointers
// are borrowed and stay null until SetUp has found them.
class HoloChallengeDisplay : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the tests use the pointers
    // without checking them again.
    void SetUp() override
    {
        xmlp::ParseError error;
        TutorialSystem::Get()->LoadHoloChallenges(xmlp::ParseDocument(kChallenges, error));
        m_screen = m_world.GetScreen<UIHoloChallenge>();
        ASSERT_TRUE(m_screen);
        m_seconds = UISystem::FindWindow("HoloChallenge/SecondsLeft/Text");
        m_targets = UISystem::FindWindow("HoloChallenge/TargetsLeft/Text");
        m_icon = UISystem::FindWindow("HoloChallenge/StatusIcon");
        ASSERT_TRUE(m_seconds && m_targets && m_icon);
    }
    // The tutorial system is shared by the tests, so a challenge left running would carry over
    // into the next one.
    void TearDown() override { TutorialSystem::Get()->Reset(); }
    static void Run(int challenge, int stage)
    {
        TutorialSystem::Get()->SetActiveHoloChallenge(challenge);
        TutorialSystem::Get()->SetHoloStage(stage);
    }
    // A frame of the game clock (the display counts game time).
    void Frame(float seconds) const { m_world.Frames(1, seconds); }
    static std::string Shown(const CEGUI::Window* window) { return window->getText().c_str(); }

    PersonHudWorld m_world;
    UIHoloChallenge* m_screen = nullptr;
    CEGUI::Window* m_seconds = nullptr;
    CEGUI::Window* m_targets = nullptr;
    CEGUI::Window* m_icon = nullptr;
};
}

TEST_F(HoloChallengeDisplay, ShownOnlyFromUnderwayToTheSimulatorsVerdict)
{
    // The rows run in order on one display, so they also cover its changes: it opens at the second
    // row, stays up with a new icon through the verdicts, and closes at ExitHoloRoom. The last row
    // shows that an underway stage without a challenge does not open it.
    const struct
    {
        int challenge;
        int stage;
        bool shown;
        const char* icon;
    } rows[] = {
        {HoloChallenge_Race, HoloStage_ChallengeBegin, false, ""},
        {HoloChallenge_Race, HoloStage_ChallengeUnderway, true, "TaharezLook/Exclamation"},
        {HoloChallenge_Race, HoloStage_ChallengeFailed, true, "TaharezLook/XMark"},
        {HoloChallenge_Race, HoloStage_ChallengeComplete, true, "TaharezLook/CheckMark"},
        {HoloChallenge_Race, HoloStage_TalkSimulatorFailed, true, "TaharezLook/XMark"},
        {HoloChallenge_Race, HoloStage_TalkSimulatorComplete, true, "TaharezLook/CheckMark"},
        {HoloChallenge_Race, HoloStage_ExitHoloRoom, false, ""},
        {HoloChallenge_None, HoloStage_ChallengeUnderway, false, ""},
    };
    for (const auto& row : rows)
    {
        Run(row.challenge, row.stage);
        Frame(0.05f);
        EXPECT_EQ(m_screen->IsActive(), row.shown) << row.stage;
        if (row.shown)
        {
            EXPECT_EQ(std::string(m_icon->getProperty("Image").c_str()), row.icon) << row.stage;
        }
    }
    // Showing it without a running challenge is refused.
    const int before = m_world.NewAsserts();
    // The last row left no challenge set, so opening the screen by hand must fail and add exactly
    // one report.
    m_screen->SetActive(true, false);
    EXPECT_EQ(m_world.NewAsserts(), before + 1);
    EXPECT_FALSE(m_screen->IsActive());
    // So is a challenge the tutorial does not know (no melee here).
    Run(HoloChallenge_Melee, HoloStage_ChallengeUnderway);
    Frame(0.05f);
    EXPECT_FALSE(m_screen->IsActive());
    // One report was already counted above, so this needs at least one more from the unknown
    // challenge; the exact number is left open.
    EXPECT_GT(m_world.NewAsserts(), before + 1);
}

TEST_F(HoloChallengeDisplay, SecondsLeftAreCutToWholeSecondsWhileUnderway)
{
    Run(HoloChallenge_Race, HoloStage_ChallengeUnderway);
    // Elapsed times are totals, and the loop steps by the difference. From 30 s, 29.95 shows as
    // 29, 9.7 as 9 and 0.5 as 0, where rounding to nearest would give 30 and 10 for the first two.
    const struct
    {
        float elapsed;
        const char* shown;
    } rows[] = {{0.05f, "29"}, {20.3f, "9"}, {29.5f, "0"}};
    float now = 0.0f;
    for (const auto& row : rows)
    {
        Frame(row.elapsed - now);
        now = row.elapsed;
        EXPECT_EQ(Shown(m_seconds), row.shown) << row.elapsed;
    }
    // Once the race is decided the count stands.
    Run(HoloChallenge_Race, HoloStage_ChallengeComplete);
    // This brings the total to 34.5 s, past the limit, and the text must not go below zero or
    // change.
    Frame(5.0f);
    EXPECT_EQ(Shown(m_seconds), "0");
    EXPECT_EQ(Shown(m_targets), "") << "the race counts no targets";
}

TEST_F(HoloChallengeDisplay, TargetsLeftAreCountedAndAChallengeWithoutLimitShowsNoSeconds)
{
    // A marker the display would not write itself, so finding it at the end proves the seconds
    // were left alone.
    m_seconds->setText("-");
    Run(HoloChallenge_Shoot, HoloStage_ChallengeUnderway);
    // Starts at the full 12 and ends at 0, so a count of none left is still written as a number
    // and not left blank.
    const int counts[] = {12, 11, 4, 0};
    for (int left : counts)
    {
        TutorialSystem::Get()->SetNumTargetsLeft(left);
        Frame(0.05f);
        EXPECT_EQ(Shown(m_targets), std::to_string(left));
    }
    EXPECT_EQ(Shown(m_seconds), "-") << "no time limit: the seconds are never written";

    // Hidden and shown again, the display writes the count afresh.
    Run(HoloChallenge_Shoot, HoloStage_Done);
    Frame(0.05f);
    // Blanked while the display is hidden. The count is still 0, so the text returns only if
    // showing the display rewrites a value that has not changed.
    m_targets->setText("");
    Run(HoloChallenge_Shoot, HoloStage_ChallengeUnderway);
    Frame(0.05f);
    EXPECT_EQ(Shown(m_targets), "0");
}

// The game clock, pausing and the calendar.
#include <gtest/gtest.h>

#include <string>

#include "app/GameSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/StoryCamSystem.h"
#include "core/TextDirectory.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "support/UITestWorld.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

namespace
{
// A clock for the length of a test, and the systems it reports to (the
// paused message's text is its own id).
class ClockFixture
{
public:
    // The member initialiser creates the listed systems before the body runs, which the body needs
    // because TextDirectory::Get() is used straight away. The parse error is not looked at, as the
    // document is a fixed literal.
    ClockFixture()
        : m_systems({"OptionSystem", "CameraSystem", "SoundSystem", "StoryCamSystem", "TextDirectory", "TimeSystem",
                     "UISystem"})
    {
        xmlp::ParseError error;
        TextDirectory::Get()->LoadXML(
            xmlp::ParseDocument("<text><ID>GAME_PAUSED</ID><english>GAME_PAUSED</english></text>", error));
    }

    ClockFixture(const ClockFixture&) = delete;
    ClockFixture& operator=(const ClockFixture&) = delete;

    // Looks the singleton up on each call instead of keeping a pointer, so the fixture holds no
    // second reference to the clock.
    TimeSystem* Clock() const { return TimeSystem::Get(); }

    // Runs the whole staged initialisation with every system call skipped,
    // so that the game counts as initialised.
    static void InitialiseTheGame()
    {
        // An observer that returns true is what skips the system call, so the steps advance
        // without the real systems being initialised.
        GameSystem::Get()->SetCallObserver([](const std::string&, float) { return true; });
        // The bound is inclusive: steps 0 to kLastInitStep take kLastInitStep + 1 calls, one step
        // per call. The flag has to be false before each of them, so that it turns true through
        // the last step and no earlier one. A failed ASSERT returns from this helper alone, and
        // the calling test carries on.
        for (int step = 0; step <= GameSystem::kLastInitStep; ++step)
        {
            ASSERT_FALSE(GameSystem::Get()->IsInitialized()) << "before step " << step;
            GameSystem::Get()->InitializeSystems();
        }
        ASSERT_TRUE(GameSystem::Get()->IsInitialized());
    }

    static UITextMessage* TextMessageScreen()
    {
        return static_cast<UITextMessage*>(UISystem::Get()->GetScreen(UIScreen_TextMessage));
    }

private:
    TestSystems m_systems;
};
}

TEST(TimeSystem, StartsAtZeroAndNotPaused)
{
    ClockFixture fixture;
    EXPECT_EQ(fixture.Clock()->GetRealTime(), 0.0f);
    EXPECT_EQ(fixture.Clock()->GetGameTime(), 0.0f);
    EXPECT_EQ(fixture.Clock()->GetFrameTime(), 0.0f);
    EXPECT_FALSE(fixture.Clock()->IsPaused());
    EXPECT_EQ(TimeSystem::kStartYear, 2527);
}

TEST(TimeSystem, FrameTimeIsCappedAtAQuarterSecond)
{
    ClockFixture fixture;
    // Advance takes milliseconds. 400 ms would be 0.4 s and is cut to 0.25 s, 250 ms lies exactly
    // on the cap, and 249 ms is the first whole value below it.
    fixture.Clock()->Advance(400);
    EXPECT_EQ(fixture.Clock()->GetFrameTime(), 0.25f);
    fixture.Clock()->Advance(250);
    EXPECT_EQ(fixture.Clock()->GetFrameTime(), 0.25f);
    fixture.Clock()->Advance(249);
    EXPECT_FLOAT_EQ(fixture.Clock()->GetFrameTime(), 0.249f);
    EXPECT_LT(fixture.Clock()->GetFrameTime(), 0.25f);
    // Real time adds up the capped frames, not the raw ones: 0.25 + 0.25 + 0.249 = 0.749, where
    // the raw sum would be 0.899.
    EXPECT_FLOAT_EQ(fixture.Clock()->GetRealTime(), 0.749f);
    fixture.Clock()->Advance(0);
    EXPECT_EQ(fixture.Clock()->GetFrameTime(), 0.0f);
    // This value is above the largest signed 32-bit number, 2147483647. Held as a signed int it
    // would turn negative and slip under the cap, so the argument has to stay unsigned until it
    // has been limited.
    fixture.Clock()->Advance(4000000000u);
    EXPECT_EQ(fixture.Clock()->GetFrameTime(), 0.25f) << "a long stall is one frame of 0.25 s";
}

TEST(TimeSystem, UpdateMeasuresTheTimerAndStaysWithinTheCap)
{
    ClockFixture fixture;
    // Update measures the real timer, so the elapsed time differs from run to run and the test can
    // check ranges but no exact values.
    fixture.Clock()->Update();
    EXPECT_GE(fixture.Clock()->GetFrameTime(), 0.0f);
    EXPECT_LE(fixture.Clock()->GetFrameTime(), 0.25f);
    const float real = fixture.Clock()->GetRealTime();
    fixture.Clock()->Update();
    // Equality is allowed because two updates can fall within the same timer tick and add nothing.
    EXPECT_GE(fixture.Clock()->GetRealTime(), real);
}

TEST(TimeSystem, GameTimeStaysZeroBeforeTheGameIsInitialised)
{
    ClockFixture fixture;
    fixture.Clock()->Advance(100);
    EXPECT_EQ(fixture.Clock()->GetGameTime(), 0.0f) << "the game has not begun to initialise";
    GameSystem::Get()->SetCallObserver([](const std::string&, float) { return true; });
    // The bound is exclusive here, unlike in InitialiseTheGame, so exactly one initialisation step
    // is left over.
    for (int step = 0; step < GameSystem::kLastInitStep; ++step)
        GameSystem::Get()->InitializeSystems();
    ASSERT_FALSE(GameSystem::Get()->IsInitialized()) << "the last step is still to come";
    fixture.Clock()->Advance(100);
    EXPECT_EQ(fixture.Clock()->GetGameTime(), 0.0f);
    // Both frames so far count towards real time, 0.1 + 0.1, although neither has reached game
    // time.
    EXPECT_FLOAT_EQ(fixture.Clock()->GetRealTime(), 0.2f);

    GameSystem::Get()->InitializeSystems();
    ASSERT_TRUE(GameSystem::Get()->IsInitialized());
    fixture.Clock()->Advance(100);
    // Just the frame after the last step is counted. The 0.2 s that passed earlier is not made up
    // afterwards.
    EXPECT_FLOAT_EQ(fixture.Clock()->GetGameTime(), 0.1f);
}

TEST(TimeSystem, GameTimeStandsStillDuringAStorySequence)
{
    ClockFixture fixture;
    fixture.InitialiseTheGame();
    fixture.Clock()->Advance(100);
    EXPECT_FLOAT_EQ(fixture.Clock()->GetGameTime(), 0.1f);

    // Any sequence number other than 0 would do here; 0, set further down, stands for no sequence
    // running.
    StoryCamSystem::Get()->SetCurrentSequence(7);
    fixture.Clock()->Advance(200);
    fixture.Clock()->Advance(200);
    EXPECT_FLOAT_EQ(fixture.Clock()->GetGameTime(), 0.1f);
    EXPECT_FLOAT_EQ(fixture.Clock()->GetRealTime(), 0.5f) << "real time runs on";

    StoryCamSystem::Get()->SetCurrentSequence(0);
    fixture.Clock()->Advance(50);
    // Game time picks up from where it stopped, 0.1 + 0.05, and the 0.4 s spent in the sequence
    // stays out of it.
    EXPECT_FLOAT_EQ(fixture.Clock()->GetGameTime(), 0.15f);
}

TEST(TimeSystem, GameTimeStandsStillWhilePaused)
{
    ClockFixture fixture;
    fixture.InitialiseTheGame();
    // The second argument says whether the pause also covers sound. It is false because this test
    // looks at time alone.
    fixture.Clock()->SetPaused(true, false);
    EXPECT_TRUE(fixture.Clock()->IsPaused());
    fixture.Clock()->Advance(100);
    EXPECT_EQ(fixture.Clock()->GetGameTime(), 0.0f);
    EXPECT_FLOAT_EQ(fixture.Clock()->GetRealTime(), 0.1f);
    fixture.Clock()->TogglePause();
    EXPECT_FALSE(fixture.Clock()->IsPaused());
    fixture.Clock()->Advance(100);
    // Of the two 100 ms frames the paused one is lost to game time, so the total is 0.1 and not
    // 0.2.
    EXPECT_FLOAT_EQ(fixture.Clock()->GetGameTime(), 0.1f);
}

TEST(TimeSystem, AddGameTimeAndTheSavedState)
{
    ClockFixture fixture;
    // The game is not initialised in this test, which shows that AddGameTime is not held back by
    // the condition that stops Advance from adding game time.
    fixture.Clock()->AddGameTime(12.5f);
    fixture.Clock()->AddGameTime(0.25f);
    EXPECT_FLOAT_EQ(fixture.Clock()->GetGameTime(), 12.75f);

    XmlElement saved = fixture.Clock()->SaveState();
    EXPECT_EQ(saved.GetName(), "TimeSystem");
    std::string text;
    ASSERT_TRUE(saved.GetChild("game_time").GetText(text));
    // The saved value is text, so it is turned back into a number before comparing and the test
    // does not depend on how many digits were written.
    EXPECT_FLOAT_EQ(std::stof(text), 12.75f);

    // Moves the clock away from the saved value first. Without this, a LoadState that did nothing
    // would pass as well.
    fixture.Clock()->SetGameTime(1.0f);
    fixture.Clock()->LoadState(saved);
    EXPECT_FLOAT_EQ(fixture.Clock()->GetGameTime(), 12.75f);
}

TEST(TimeSystem, PausingSilencesTheFourGroupsAndFreezesTheEffectsAndResumingRestoresThem)
{
    ClockFixture fixture;
    SoundSystem* sound = SoundSystem::Get();
    fixture.Clock()->SetPaused(true, true);
    EXPECT_TRUE(particles::ParticleManager::Instance().IsPaused());
    // These four groups are the ones a pause with sound has to stop. The two checked after the
    // loop, the no-pause voices and the UI, must keep playing while the game stands still.
    for (int group :
         {SoundSystem::Group3D, SoundSystem::GroupSoundtrack, SoundSystem::GroupVoice, SoundSystem::GroupCutscene})
        EXPECT_TRUE(sound->IsChannelGroupPaused(group)) << group;
    EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::GroupVoiceNoPause));
    EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::GroupUI));
    EXPECT_TRUE(sound->IsEventCategoryPaused("soundtrack"));

    fixture.Clock()->SetPaused(false, true);
    // Covers the group ids 1 to 6, so it would also catch a resume that left a group paused
    // outside the four.
    for (int group = 1; group <= 6; ++group)
        EXPECT_FALSE(sound->IsChannelGroupPaused(group)) << group;
    EXPECT_FALSE(sound->IsEventCategoryPaused("soundtrack"));
    EXPECT_FALSE(particles::ParticleManager::Instance().IsPaused());
}

TEST(TimeSystem, AGroupPausedBeforehandStaysPausedAfterTheResume)
{
    ClockFixture fixture;
    SoundSystem* sound = SoundSystem::Get();
    // The group is paused by someone else before the clock is. The clock therefore has to know at
    // resume time which groups it stopped itself, since resuming all four would start a soundtrack
    // that was meant to be silent.
    sound->PauseChannelGroup(SoundSystem::GroupSoundtrack, true);
    fixture.Clock()->SetPaused(true, true);
    fixture.Clock()->SetPaused(false, true);
    EXPECT_TRUE(sound->IsChannelGroupPaused(SoundSystem::GroupSoundtrack));
    EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::Group3D));
    EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::GroupVoice));
    EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::GroupCutscene));
}

TEST(TimeSystem, PausingWithoutSoundLeavesTheGroupsAndResumingAlwaysUsesSound)
{
    ClockFixture fixture;
    SoundSystem* sound = SoundSystem::Get();
    // Pauses the clock alone: the sound groups and the soundtrack category must not notice.
    fixture.Clock()->SetPaused(true, false);
    for (int group = 1; group <= 6; ++group)
        EXPECT_FALSE(sound->IsChannelGroupPaused(group)) << group;
    EXPECT_FALSE(sound->IsEventCategoryPaused("soundtrack"));
    fixture.Clock()->SetPaused(false, false);
    EXPECT_FALSE(fixture.Clock()->IsPaused());

    // A pause with sound ended by a resume "without" sound still resumes.
    fixture.Clock()->SetPaused(true, true);
    // The false flag is ignored on the way out. If it were honoured, the groups stopped by the
    // pause above would stay silent with the clock running.
    fixture.Clock()->SetPaused(false, false);
    for (int group = 1; group <= 6; ++group)
        EXPECT_FALSE(sound->IsChannelGroupPaused(group)) << group;
    EXPECT_FALSE(sound->IsEventCategoryPaused("soundtrack"));
}

TEST(TimeSystem, PausingTwiceOrResumingTwiceDoesNothing)
{
    ClockFixture fixture;
    SoundSystem* sound = SoundSystem::Get();
    fixture.Clock()->SetPaused(true, true);
    // Sets a trace for the next call: if the second pause did its work again, it would stop this
    // group once more and the check below would fail.
    sound->PauseChannelGroup(SoundSystem::Group3D, false);  // someone else resumes it
    fixture.Clock()->SetPaused(true, true);
    EXPECT_FALSE(sound->IsChannelGroupPaused(SoundSystem::Group3D)) << "a second pause changes nothing";

    fixture.Clock()->SetPaused(false, true);
    // The same trace the other way round. A second resume that did its work would start this group
    // again.
    sound->PauseChannelGroup(SoundSystem::GroupVoice, true);
    fixture.Clock()->SetPaused(false, true);
    EXPECT_TRUE(sound->IsChannelGroupPaused(SoundSystem::GroupVoice)) << "a second resume changes nothing";
}

TEST(TimeSystem, ThePausedMessageShowsOnlyWithoutAPausingScreen)
{
    // This test needs real screens and a working UISystem, so it builds a UITestWorld in place of
    // the ClockFixture.
    UITestWorld world;
    TimeSystem* clock = TimeSystem::Get();
    UITextMessage* message = world.UI().GetScreen<UITextMessage>();
    ASSERT_NE(message, nullptr);
    ASSERT_FALSE(message->IsActive());

    clock->Advance(16);
    EXPECT_FALSE(message->IsActive()) << "not paused";

    clock->SetPaused(true, true);
    clock->Advance(16);
    EXPECT_TRUE(message->IsActive());
    // Compares with the directory's own answer instead of a fixed string, so the check holds
    // whatever text this world has loaded for the id.
    EXPECT_EQ(message->GetText(), TextDirectory::Get()->LookupText("GAME_PAUSED"));

    // The message lasts 0.2 s and each paused frame renews it.
    message->Update(0.15f);
    // The renewal is what keeps the message up: 0.15 s of its 0.2 s are used, this frame sets it
    // back to 0.2 s, and the next 0.15 s leave 0.05 s. Without the frame, 0.30 s would have
    // passed.
    clock->Advance(16);
    message->Update(0.15f);
    EXPECT_TRUE(message->IsActive());

    clock->SetPaused(false, true);
    // The clock is running again, so this frame does not renew the message. The 0.25 s update that
    // follows is longer than what is left and starts the fade.
    clock->Advance(250);
    message->Update(0.25f);
    EXPECT_TRUE(message->IsActive()) << "fading out once its time is over";
    // Long enough for the fade to finish, after which the screen is no longer active.
    message->Update(1.0f);
    EXPECT_FALSE(message->IsActive());
}

TEST(TimeSystem, ThePausedMessageIsNotShownWhileAPausingScreenIsOpen)
{
    UITestWorld world;
    TimeSystem* clock = TimeSystem::Get();
    UITextMessage* message = world.UI().GetScreen<UITextMessage>();
    ASSERT_NE(message, nullptr);

    // The pause comes from a screen here and not from SetPaused. The clock is paused just the
    // same, but the message must stay away because the open screen already shows that the game has
    // stopped.
    world.UI().PushPause(true);
    ASSERT_TRUE(clock->IsPaused()) << "the first pausing screen pauses the clock";
    clock->Advance(16);
    clock->Advance(16);
    EXPECT_FALSE(message->IsActive());

    // With its last pausing screen gone the UI resumes the clock, so the test does not call
    // SetPaused itself.
    world.UI().PopPause();
    EXPECT_FALSE(clock->IsPaused());
    clock->Advance(16);
    EXPECT_FALSE(message->IsActive());
}

TEST(TimeSystem, InitLogsItsName)
{
    ClockFixture fixture;
    ScopedLog log;
    fixture.Clock()->Init();
    // The search includes the level prefix and the line end, so the name has to stand as a
    // complete message, while other lines may surround it.
    EXPECT_NE(log.Text().find("[GAME_MSG]: TimeSystem::Init\n"), std::string::npos);
}

TEST(GameDate, TheFirstDayOfTheStartYear)
{
    // The start value -1 is not a possible result, so an output that ToGameDate failed to write
    // would show up.
    int year = -1, day = -1, hour = -1;
    TimeSystem::ToGameDate(0.0f, year, day, hour);
    EXPECT_EQ(year, 2527);
    EXPECT_EQ(day, 1);
    EXPECT_EQ(hour, 0);
    EXPECT_EQ(TimeSystem::FormatGameDate(0.0f), "2527:1:0");
}

TEST(GameDate, HalfAYearIsDay183Hour12)
{
    int year = -1, day = -1, hour = -1;
    // A game year is 10000 s, so 5000 s is half of it: 0.5 * 365 = 182.5 days. Days count from 1,
    // which makes it day 183, and the remaining half day is hour 12.
    TimeSystem::ToGameDate(5000.0f, year, day, hour);
    EXPECT_EQ(year, 2527);
    EXPECT_EQ(day, 183);
    EXPECT_EQ(hour, 12);
    EXPECT_EQ(TimeSystem::FormatGameDate(5000.0f), "2527:183:12");
}

TEST(GameDate, TenThousandSecondsIsTheNextYear)
{
    EXPECT_EQ(TimeSystem::FormatGameDate(10000.0f), "2528:1:0");
    EXPECT_EQ(TimeSystem::FormatGameDate(20000.0f), "2529:1:0");
}

TEST(GameDate, TheYearMovesInSingleFloatSteps)
{
    // The year is held as a float: steps of 1/4096 year, about 2.44 s.
    EXPECT_EQ(TimeSystem::FormatGameDate(1.14f), "2527:1:0") << "an hour of game time still gives hour 0";
    // Near 2527 a float moves in steps of 1/4096, and values round to the nearest step. 1.2 s is
    // just under half a step (1.22 s), so it still rounds down to the start of the year, while
    // 2.45 s lands on the first step: 365 * 24 / 4096 = 2.14 hours, shown as 2.
    EXPECT_EQ(TimeSystem::FormatGameDate(1.2f), "2527:1:0");
    EXPECT_EQ(TimeSystem::FormatGameDate(2.45f), "2527:1:2") << "one step is 2.14 hours";
}

TEST(GameDate, DaysAdvanceThroughTheYear)
{
    int year = 0, day = 0, hour = 0;
    // 0.999 * 365 = 364.6, which is the last day when counted from 1. The hour is checked by range
    // alone, as the float steps of the year shift it by up to about an hour.
    TimeSystem::ToGameDate(9990.0f, year, day, hour);
    EXPECT_EQ(year, 2527);
    EXPECT_EQ(day, 365);
    EXPECT_GE(hour, 0);
    EXPECT_LT(hour, 24);
    // Steps of 97 s are about 3.5 days, so the samples fall on different hours through the year.
    // The last one is 9991 s; 10000 s is left out because it belongs to 2528.
    for (float t = 0.0f; t < 10000.0f; t += 97.0f)
    {
        TimeSystem::ToGameDate(t, year, day, hour);
        EXPECT_EQ(year, 2527) << t;
        EXPECT_GE(day, 1) << t;
        EXPECT_LE(day, 365) << t;
        EXPECT_GE(hour, 0) << t;
        EXPECT_LT(hour, 24) << t;
    }
}

TEST(GameDate, TheCurrentGameTimeFormats)
{
    // Formatting needs no other system, so the clock is created on its own. Destroy at the end has
    // to match it, or the next test would find a clock left over; the checks are EXPECTs, which do
    // not leave the test early.
    TimeSystem::Create();
    EXPECT_EQ(TimeSystem::Get()->FormatGameDate(), "2527:1:0");
    TimeSystem::Get()->SetGameTime(5000.0f);
    EXPECT_EQ(TimeSystem::Get()->FormatGameDate(), "2527:183:12");
    TimeSystem::Destroy();
}

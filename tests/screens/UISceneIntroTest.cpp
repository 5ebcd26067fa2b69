// The caption naming the place the player has entered: typed a character at
// a time on the game clock, a pause after each line, held, faded, hidden.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "screens/UISceneIntro.h"
#include "story/StoryCamSystem.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"

namespace
{
class SceneCaption : public ::testing::Test
{
protected:
    UISceneIntro* Caption() const { return m_world.UI().GetScreen<UISceneIntro>(); }
    static std::string Shown() { return UISystem::FindWindow("SceneIntro/Text")->getText().c_str(); }
    static float Alpha() { return UISystem::FindWindow("SceneIntro")->getAlpha(); }
    // One frame of that many seconds of game time.
    void Frame(float seconds) const
    {
        TimeSystem::Get()->AddGameTime(seconds);
        m_world.UI().Update(seconds);
    }
    void Frames(int count, float seconds) const
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }

    UITestWorld m_world;
};

// Slightly longer than a character's interval, so that float sums never
// fall short of it.
constexpr float kCharFrame = 0.051f;
}

TEST_F(SceneCaption, TypesEachLineACharacterAtATimeWithAPauseAfterIt)
{
    m_world.UI().ShowSceneCaption("Virgo");
    m_world.UI().ShowSceneCaption("Velmora");
    ASSERT_TRUE(Caption()->IsActive()) << "the first line shows the caption";
    EXPECT_EQ(Shown(), "");
    Frame(kCharFrame);
    EXPECT_EQ(Shown(), "V");
    Frame(0.01f);
    EXPECT_EQ(Shown(), "V") << "the next character waits for its interval";
    Frames(4, kCharFrame);
    EXPECT_EQ(Shown(), "Virgo");
    Frame(kCharFrame);
    EXPECT_EQ(Shown(), "Virgo\n") << "the line break is typed as a chunk of its own";
    Frames(5, 0.25f);
    EXPECT_EQ(Shown(), "Virgo\n") << "1.5 s pass before the next line";
    Frame(0.26f);
    EXPECT_EQ(Shown(), "Virgo\nV");
    // A long frame types as many characters as fit in it, but not past the
    // line break.
    Frame(0.21f);
    EXPECT_EQ(Shown(), "Virgo\nVelmo");
    Frame(0.25f);
    EXPECT_EQ(Shown(), "Virgo\nVelmora\n");
    EXPECT_EQ(Caption()->GetPendingText(), "");
}

TEST_F(SceneCaption, ACharacterOfSeveralBytesIsTypedWhole)
{
    // The first character of "\xc3\x96tzal" and the second of "H\xc3\xb6he" are
    // two bytes of UTF-8 each.
    m_world.UI().ShowSceneCaption("\xc3\x96tzal");
    Frame(kCharFrame);
    EXPECT_EQ(Shown(), "\xc3\x96") << "both bytes of the first character";
    Frame(kCharFrame);
    EXPECT_EQ(Shown(), "\xc3\x96t");
    // A long frame counts characters, not bytes.
    m_world.UI().ShowSceneCaption("H\xc3\xb6he");
    Frames(4, kCharFrame);
    Frame(1.6f);
    ASSERT_EQ(Shown(), "\xc3\x96tzal\nH");
    Frame(0.11f);
    EXPECT_EQ(Shown(), "\xc3\x96tzal\nH\xc3\xb6h");
}

TEST_F(SceneCaption, HoldsTwoSecondsThenFadesOutAndHides)
{
    m_world.UI().ShowSceneCaption("Ab");
    Frames(3, kCharFrame);
    ASSERT_EQ(Shown(), "Ab\n");
    Frames(7, 0.25f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "held for 2 s";
    Frames(2, 0.25f);
    EXPECT_NEAR(Alpha(), 0.75f, 0.13f) << "fading half an alpha a second";
    Frames(8, 0.25f);
    EXPECT_FALSE(Caption()->IsActive()) << "gone after a 2 s fade";

    // Shown again, it starts clear and opaque.
    m_world.UI().ShowSceneCaption("Cd");
    EXPECT_EQ(Shown(), "");
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(SceneCaption, AnEmptyLineIsAFurtherPause)
{
    m_world.UI().ShowSceneCaption("A");
    m_world.UI().ShowSceneCaption("");
    m_world.UI().ShowSceneCaption("B");
    Frames(2, kCharFrame);
    ASSERT_EQ(Shown(), "A\n");
    Frames(6, 0.26f);
    EXPECT_EQ(Shown(), "A\n\n") << "the empty line comes after the pause";
    Frames(5, 0.25f);
    EXPECT_EQ(Shown(), "A\n\n") << "and makes one more";
    Frame(0.26f);
    EXPECT_EQ(Shown(), "A\n\nB");
}

TEST_F(SceneCaption, WaitsWhileGameTimeStandsStillAndDropsLinesWhileAStorySequenceRunsOrIsQueued)
{
    m_world.UI().ShowSceneCaption("Paused");
    Frame(kCharFrame);
    ASSERT_EQ(Shown(), "P");
    for (int i = 0; i < 10; ++i)
        m_world.UI().Update(0.1f);
    EXPECT_EQ(Shown(), "P") << "frames without game time type nothing";

    m_world.UI().SetScreenActive(UIScreen_SceneIntro, false, false);
    StoryCamSystem::Get()->SetCurrentSequence(1);
    m_world.UI().ShowSceneCaption("Dropped");
    EXPECT_FALSE(Caption()->IsActive());
    StoryCamSystem::Get()->SetCurrentSequence(0);
    // One queued to begin later drops it as well.
    StoryCamSystem::Get()->QueueStoryCamSequence(1, 30.0f);
    m_world.UI().ShowSceneCaption("Queued");
    EXPECT_FALSE(Caption()->IsActive()) << "a queued sequence drops the line";
    StoryCamSystem::Get()->ResetState();
    m_world.UI().ShowSceneCaption("Kept");
    Frames(4, kCharFrame);
    EXPECT_EQ(Shown(), "Kept") << "the dropped line is not delayed either";
    EXPECT_NE(m_world.LogText().find("UISceneIntro::ShowCaption: Dropped"), std::string::npos)
        << "every line asked for is logged";
}

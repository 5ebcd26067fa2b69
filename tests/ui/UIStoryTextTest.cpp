// The story caption on the game's windows: it fades in over a second, stays
// for its time, fades out over a second; showing the caption already shown
// only moves its end.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "support/UITestWorld.h"
#include "ui/UIStoryText.h"
#include "ui/UISystem.h"

TEST(StoryText, ACaptionFadesInStaysAndFadesOutAndARepeatOnlyMovesItsEnd)
{
    UITestWorld world;
    // Only reports after the start count (the small layout lacks windows
    // that the texts name).
    const int asserts = world.Asserts();
    UIStoryText* story = world.UI().GetScreen<UIStoryText>();
    CEGUI::Window* root = UISystem::FindWindow("StoryText");
    CEGUI::Window* text = UISystem::FindWindow("StoryText/Text");
    CEGUI::Window* shadow = UISystem::FindWindow("StoryText/TextShadow");
    ASSERT_TRUE(story && root && text && shadow);

    story->Show("The gate opens.", 2.0f, 1.0f);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(story->GetText(), "The gate opens.");
    EXPECT_EQ(shadow->getText(), "The gate opens.");
    EXPECT_NEAR(root->getYPosition().d_scale, 1.0f - root->getHeight().d_scale, 1e-5f) << "at the bottom";
    EXPECT_EQ(text->getAlpha(), 0.0f);
    world.Step(0.5f);
    EXPECT_NEAR(text->getAlpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(shadow->getAlpha(), 0.5f, 1e-4f);
    world.Step(0.6f);
    EXPECT_EQ(text->getAlpha(), 1.0f);

    // At 1.5 s the same caption again, for 3 s and at the top: it stays where
    // it is, fully shown, until 4.5 s.
    world.Step(0.4f);
    story->Show("The gate opens.", 3.0f, 0.0f);
    EXPECT_EQ(text->getAlpha(), 1.0f);
    EXPECT_NEAR(root->getYPosition().d_scale, 1.0f - root->getHeight().d_scale, 1e-5f);
    for (int i = 0; i < 11; ++i)
        world.Step(0.25f);
    EXPECT_EQ(text->getAlpha(), 1.0f) << "4.25 s";
    world.Step(0.5f);
    EXPECT_NEAR(text->getAlpha(), 0.5f, 1e-4f) << "fading out";
    world.Step(0.6f);
    EXPECT_FALSE(root->isVisible());

    // A caption of no duration fades in fully, then out at once.
    story->Show("Silence.", 0.0f, 0.5f);
    EXPECT_NEAR(root->getYPosition().d_scale, 0.5f * (1.0f - root->getHeight().d_scale), 1e-5f);
    world.Step(0.5f);
    EXPECT_NEAR(text->getAlpha(), 0.5f, 1e-4f) << "its fade-in first";
    world.Step(0.5f);
    world.Step(0.25f);
    EXPECT_NEAR(text->getAlpha(), 0.75f, 1e-4f) << "then straight out";
    story->Show("Silence.", 0.0f, 0.5f);

    EXPECT_EQ(world.Asserts(), asserts);

    // The dialog box hides it at once.
    world.UI().SetScreenActive(UIScreen_Dialog, true, false);
    world.Step(0.01f);
    EXPECT_FALSE(root->isVisible());
}

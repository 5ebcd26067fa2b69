// The hint box on the game's windows: a timed hint fades in over two seconds
// and leaves when its time is up; details are centred or, when long,
// left-aligned in a wider frame; a hint is cancelled only by its own text.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "support/UITestWorld.h"
#include "ui/UIHint.h"
#include "ui/UISystem.h"

TEST(Hint, ATimedHintFadesInAndLeavesWhenItsTimeIsUp)
{
    UITestWorld world;
    // Only reports after the start count (the small layout lacks windows
    // that the texts name).
    const int asserts = world.Asserts();
    UIHint* hint = world.UI().GetScreen<UIHint>();
    CEGUI::Window* text = UISystem::FindWindow("Hint/Text");
    ASSERT_TRUE(hint && text);

    // Without a control scheme the text keeps its placeholder.
    hint->ShowHint(13, "Press $CONTROL$ to talk.", 4.0f);
    EXPECT_TRUE(hint->IsActive());
    EXPECT_EQ(std::string(text->getText().c_str()), "Press $CONTROL$ to talk.");
    EXPECT_FALSE(UISystem::FindWindow("Hint/AdditionalText/Frame")->isVisible());
    EXPECT_EQ(text->getAlpha(), 0.0f);
    world.Step(1.0f);
    EXPECT_NEAR(text->getAlpha(), 0.5f, 1e-4f);
    world.Step(1.0f);
    EXPECT_EQ(text->getAlpha(), 1.0f);
    // The same text again keeps its alpha.
    hint->SetText("Press $CONTROL$ to talk.", 4.0f);
    EXPECT_EQ(text->getAlpha(), 1.0f);
    world.Step(3.9f);
    EXPECT_TRUE(hint->IsActive());
    world.Step(0.2f);
    EXPECT_FALSE(hint->IsActive()) << "its four seconds are up";
    EXPECT_TRUE(hint->IsSlidingOut());
    EXPECT_EQ(world.Asserts(), asserts);
}

TEST(Hint, DetailsOfTwentyCharactersOrMoreTakeTheWiderFrame)
{
    UITestWorld world;
    UIHint* hint = world.UI().GetScreen<UIHint>();
    CEGUI::Window* details = UISystem::FindWindow("Hint/AdditionalText");
    CEGUI::Window* extension = UISystem::FindWindow("Hint/AdditionalText/ExtensionFrame");
    const struct
    {
        const char* details;
        const char* formatting;
        float left, bottom;
    } cases[] = {{"Nineteen characters", "WordWrapCentreAligned", -0.45f, 1.0f},
                 {"Twenty characters ok", "WordWrapLeftAligned", -1.8f, 1.25f}};
    for (const auto& c : cases)
    {
        hint->ShowHintWithDetails("Shields", c.details, 10.0f);
        EXPECT_TRUE(UISystem::FindWindow("Hint/AdditionalText/Frame")->isVisible());
        EXPECT_EQ(std::string(details->getText().c_str()), c.details);
        EXPECT_EQ(std::string(details->getProperty("HorzFormatting").c_str()), c.formatting) << c.details;
        EXPECT_FLOAT_EQ(extension->getArea().d_min.d_x.d_scale, c.left) << c.details;
        EXPECT_FLOAT_EQ(extension->getArea().d_max.d_y.d_scale, c.bottom) << c.details;
    }
    // A plain hint closes the details panel.
    hint->SetText("Shields", 10.0f);
    EXPECT_FALSE(UISystem::FindWindow("Hint/AdditionalText/Frame")->isVisible());

    // Only the shown text cancels the hint.
    EXPECT_FALSE(UIHint::CancelHint("Engines"));
    world.Step(0.1f);
    EXPECT_TRUE(hint->IsActive());
    EXPECT_TRUE(UIHint::CancelHint("Shields"));
    world.Step(0.1f);
    EXPECT_FALSE(hint->IsActive());
}

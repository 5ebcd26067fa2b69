// What the HUD asks an object's custom script: the selection display shows a
// script's own text in place of its standard one, and a story target in the
// story colour.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/StringUtil.h"
#include "missions/MissionSystem.h"
#include "objects/CustomScript.h"
#include "render/CameraSystem.h"
#include "support/HudWorld.h"
#include "ui/UISelection.h"

namespace
{
constexpr float kCustomScriptHudDt = 1.0f / 60.0f;

// The two flags are independent, so a test can switch the story colour and the script's own text
// separately. The text is the same either way; HasSelectionText decides whether it counts.
class TalkingScript : public CustomScript
{
public:
    TalkingScript(Mobile* owner, bool story, bool ownText) : CustomScript(owner), m_story(story), m_ownText(ownText) {}
    bool IsStoryTarget() override { return m_story; }
    bool HasSelectionText() override { return m_ownText; }
    std::string GetSelectionText() override { return "Ancient Hauler"; }

private:
    bool m_story;
    bool m_ownText;
};

// Says it has a text but supplies none.
class MuteScript : public CustomScript
{
public:
    using CustomScript::CustomScript;
    bool HasSelectionText() override { return true; }
};

class CustomScriptHud : public ::testing::Test
{
protected:
    // The set-up is here and not in a constructor because the ASSERT macros return from the
    // function and need one that returns void.
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        ASSERT_TRUE(m_world.FlyPlayersShip(m_stellar));
        // These frames run before the camera is read, as the hauler is placed 800 units along its
        // view.
        m_world.Frames(2, kCustomScriptHudDt);
        CameraSystem* cameras = CameraSystem::Get();
        m_hauler = m_world.EnterShip("freighter", m_stellar,
                                     cameras->GetCameraPosition() + cameras->GetCameraDirection() * 800.0f);
        ASSERT_TRUE(m_hauler);
        m_world.GetScreen<UISelection>()->SetTarget(m_hauler->GetMID(), false);
    }
    std::string Shown() const { return UISystem::FindWindow("Selection/Text")->getText().c_str(); }
    // Lower case, so the search for a colour code does not depend on how the property spells its
    // hex digits.
    std::string Colours() const
    {
        return ToLower(UISystem::FindWindow("Selection/Text")->getProperty("TextColours").c_str());
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_hauler = nullptr;
};
}

TEST_F(CustomScriptHud, AScriptsOwnSelectionTextReplacesTheWholeStandardText)
{
    // Without a say of the script: name, distance and health.
    m_hauler->SetCustomScript(new TalkingScript(m_hauler, false, false));
    m_world.Frames(1, kCustomScriptHudDt);
    EXPECT_NE(Shown().find("Health 100%"), std::string::npos) << Shown();
    EXPECT_NE(Shown().find('\n'), std::string::npos);

    // Between this delete and the next line the ship still points at the old script, so no frame
    // may run in between.
    delete m_hauler->GetCustomScript();
    m_hauler->SetCustomScript(new TalkingScript(m_hauler, false, true));
    m_world.Frames(1, kCustomScriptHudDt);
    EXPECT_EQ(Shown(), "Ancient Hauler");
    EXPECT_EQ(m_world.Asserts(), 0);
}

TEST_F(CustomScriptHud, AStoryTargetIsShownInTheStoryColour)
{
    m_hauler->SetCustomScript(new TalkingScript(m_hauler, false, false));
    m_world.Frames(1, kCustomScriptHudDt);
    // The colours under a script that is no story target, kept as the baseline for the comparison
    // below.
    const std::string relationColours = Colours();
    EXPECT_FALSE(MissionSystem::Get()->IsStoryTarget(m_hauler));

    delete m_hauler->GetCustomScript();
    m_hauler->SetCustomScript(new TalkingScript(m_hauler, true, true));
    // No frame has run since the script was swapped: the answer comes from the script when asked,
    // while the display needs the next frame.
    EXPECT_TRUE(MissionSystem::Get()->IsStoryTarget(m_hauler));
    m_world.Frames(1, kCustomScriptHudDt);
    EXPECT_NE(Colours(), relationColours);
    EXPECT_NE(Colours().find("ffc606ff"), std::string::npos) << Colours();
    EXPECT_EQ(m_world.Asserts(), 0);
}

TEST_F(CustomScriptHud, AScriptThatClaimsATextWithoutOneShowsNothingAndAsserts)
{
    m_hauler->SetCustomScript(new MuteScript(m_hauler));
    m_world.Frames(1, kCustomScriptHudDt);
    EXPECT_EQ(Shown(), "");
    // A lower bound, so the number of reports made in the frame is left open.
    EXPECT_GE(m_world.Asserts(), 1);
}

// The ship meters on the game's layout: the energy, health and speed of the
// watched ship cut their bars, the health glow and warnings mark a ship in
// trouble, and the energy and speed glows answer the engine.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <functional>

#include "combat/HealthData.h"
#include "objects/EnergyBank.h"
#include "support/HudWorld.h"
#include "ui/UIEnergyMeter.h"
#include "ui/UIShieldMeter.h"
#include "ui/UISpeedMeter.h"

namespace
{
constexpr float kShipMetersDt = 1.0f / 60.0f;

CEGUI::Window* Window(const char* path)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    EXPECT_TRUE(window) << path;
    return window;
}

// The player's ship in a star system with the ship HUD slid in.
class ShipMeters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        m_world.Frames(30, kShipMetersDt);
    }

    void SetHealth(float fraction)
    {
        HealthData* health = m_ship->GetHealthData();
        health->m_health = fraction * health->m_maxHealth;
        m_world.Frames(1, kShipMetersDt);
    }

    // The glow rises to full over a quarter second and is gone after half.
    void ExpectOneFlash(CEGUI::Window* glow);

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
};
}

TEST_F(ShipMeters, TheBarsAreCutToTheWatchedShipsValues)
{
    for (float value : {1.0f, 0.75f, 0.25f, 0.0f})
    {
        SCOPED_TRACE(value);
        m_ship->GetEnergyBank()->SetEnergy(value * m_ship->GetEnergyBank()->GetMaxEnergy());
        m_ship->Body().SetVelocity(value * m_ship->GetEngine()->GetMaxSpeed());
        SetHealth(value);
        struct Meter
        {
            const char* root;
            bool vertical;
        };
        for (const Meter& meter : {Meter{"Energy", true}, Meter{"Speed", true}, Meter{"Shield", false}})
        {
            SCOPED_TRACE(meter.root);
            CEGUI::Window* percent = Window((std::string(meter.root) + "/Meter/Percent").c_str());
            CEGUI::Window* fill = Window((std::string(meter.root) + "/Meter/Percent/Fill").c_str());
            ASSERT_TRUE(percent && fill);
            if (value == 0.0f)
            {
                EXPECT_FALSE(percent->isVisible()) << "an empty meter shows no bar";
                continue;
            }
            EXPECT_TRUE(percent->isVisible());
            const CEGUI::URect area = percent->getArea();
            const CEGUI::URect fillArea = fill->getArea();
            if (meter.vertical)
            {
                // The top edge comes down; the fill still reaches the full
                // meter's top, above the cut window.
                EXPECT_NEAR(area.d_min.d_y.d_scale, 1.0f - value, 1e-5f);
                EXPECT_NEAR(area.d_min.d_x.d_scale, 0.0f, 1e-5f);
                EXPECT_NEAR(fillArea.d_min.d_y.d_scale, 1.0f - 1.0f / value, 1e-5f);
                EXPECT_NEAR(fillArea.d_max.d_y.d_scale, 1.0f, 1e-5f);
            }
            else
            {
                EXPECT_NEAR(area.d_min.d_x.d_scale, 1.0f - value, 1e-5f);
                EXPECT_NEAR(area.d_min.d_y.d_scale, 0.0f, 1e-5f);
                EXPECT_NEAR(fillArea.d_min.d_x.d_scale, 1.0f - 1.0f / value, 1e-5f);
            }
            // Drawn at full meter size whatever the cut.
            EXPECT_NEAR(fill->getPixelSize().d_height * (meter.vertical ? value : 1.0f),
                        percent->getPixelSize().d_height, 1.0f);
        }
    }
    EXPECT_EQ(m_world.Asserts(), 0);
}

TEST_F(ShipMeters, TheHealthGlowLightsBelowAThird)
{
    CEGUI::Window* glow = Window("Shield/Glow");
    ASSERT_TRUE(glow);
    const struct
    {
        float health;
        float alpha;
    } cases[] = {{1.0f, 0.0f}, {0.33f, 0.0f}, {0.3299f, 1.0f}, {0.1f, 1.0f}, {0.9f, 0.0f}};
    for (const auto& c : cases)
    {
        SetHealth(c.health);
        EXPECT_EQ(glow->getAlpha(), c.alpha) << c.health;
    }
}

TEST_F(ShipMeters, HealthWarningsSoundOnTheWayDownAtMostEveryFiveSeconds)
{
    const double kWarning = 500.0, kDanger = 1100.0;
    // The player's faction's own warnings.
    m_world.StartSound({{"effects/ostravine/shield_warning_ostravine.ogg", kWarning},
                        {"effects/ostravine/shield_danger_ostravine.ogg", kDanger}});
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    // What is heard after a change of health: the two warnings.
    const auto heard = [&](float health) {
        SetHealth(health);
        const bool warning = m_world.ToneLevel(kWarning) > 0.01, danger = m_world.ToneLevel(kDanger) > 0.01;
        // Plays the tones out (4 s each).
        audiotest::Render(*SoundSystem::Get()->GetDevice(), 4 * 44100 + 4410);
        return std::make_pair(warning, danger);
    };
    EXPECT_EQ(heard(0.6f), std::make_pair(false, false));
    EXPECT_EQ(heard(0.1f), std::make_pair(true, true)) << "one drop past both thresholds plays both";
    EXPECT_EQ(heard(0.9f), std::make_pair(false, false)) << "rising is quiet";
    EXPECT_EQ(heard(0.1f), std::make_pair(false, false)) << "within 5 s of game time";
    m_world.Frames(1, 5.0f);
    heard(0.9f);
    EXPECT_EQ(heard(0.4f), std::make_pair(true, false));
    // Showing the meter again starts the warnings afresh.
    heard(0.9f);
    UISystem::Get()->SetShipHUDVisible(false);
    UISystem::Get()->SetShipHUDVisible(true);
    EXPECT_EQ(heard(0.4f), std::make_pair(true, false));
}

TEST_F(ShipMeters, ARefusedStrafeOrBoostFlashesTheEnergyGlowForHalfASecond)
{
    CEGUI::Window* glow = Window("Energy/LowEnergyGlow");
    ASSERT_TRUE(glow);
    EXPECT_FALSE(glow->isVisible());
    const struct
    {
        const char* what;
        float energy;
        std::function<void(Engine*)> refused;
    } refusals[] = {
        {"strafe", 0.0f, [](Engine* engine) { engine->ApplyControl(Flight_StrafeLeft, 1.0f); }},
        // The boost needs a quarter of the bank to start.
        {"boost", 0.2f, [](Engine* engine) { engine->SetSpeedBoost(true); }},
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.what);
        m_world.Frames(1, 1.0f);
        ASSERT_FALSE(glow->isVisible());
        m_ship->GetEnergyBank()->SetEnergy(refusal.energy * m_ship->GetEnergyBank()->GetMaxEnergy());
        refusal.refused(m_ship->GetEngine());
        EXPECT_FALSE(m_ship->GetEngine()->IsSpeedBoostOn());
        ExpectOneFlash(glow);
    }
}

void ShipMeters::ExpectOneFlash(CEGUI::Window* glow)
{
    const struct
    {
        float at;
        bool visible;
        float alpha;
    } cases[] = {
        {0.125f, true, 0.5f}, {0.25f, true, 1.0f}, {0.375f, true, 0.5f}, {0.45f, true, 0.2f}, {0.625f, false, 0.0f}};
    float now = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at);
        m_world.Frames(1, c.at - now);
        now = c.at;
        EXPECT_EQ(glow->isVisible(), c.visible);
        if (c.visible)
        {
            EXPECT_NEAR(glow->getAlpha(), c.alpha, 1e-3f);
        }
    }
}

TEST_F(ShipMeters, TheSpeedGlowsFollowTheBoostAndACollision)
{
    CEGUI::Window* boost = Window("Speed/Glow");
    CEGUI::Window* warning = Window("Speed/LowSpeedWarningGlow");
    ASSERT_TRUE(boost && warning);
    m_world.Frames(1, kShipMetersDt);
    EXPECT_EQ(boost->getAlpha(), 0.0f) << "no boost, no glow";
    EXPECT_EQ(warning->getAlpha(), 0.0f);

    // A collision lights the warning at 4 a second.
    m_ship->Body().SetVelocity(0.1f * m_ship->GetEngine()->GetMaxSpeed());
    m_ship->Body().SetTimeLastCollision(TimeSystem::Get()->GetGameTime());
    m_world.Frames(1, 0.125f);
    EXPECT_NEAR(warning->getAlpha(), 0.5f, 1e-4f);
    m_world.Frames(2, 0.125f);
    EXPECT_EQ(warning->getAlpha(), 1.0f);
    // Speeding up past 0.35 of top speed ends it.
    m_ship->Body().SetVelocity(0.5f * m_ship->GetEngine()->GetMaxSpeed());
    m_world.Frames(1, 0.125f);
    EXPECT_NEAR(warning->getAlpha(), 0.5f, 1e-4f);
    m_world.Frames(2, 0.125f);
    EXPECT_EQ(warning->getAlpha(), 0.0f);
    // So does time: 10 s after another collision.
    m_ship->Body().SetVelocity(0.1f * m_ship->GetEngine()->GetMaxSpeed());
    m_ship->Body().SetTimeLastCollision(TimeSystem::Get()->GetGameTime());
    m_world.Frames(39, 0.25f);
    EXPECT_EQ(warning->getAlpha(), 1.0f);
    m_world.Frames(5, 0.25f);
    EXPECT_EQ(warning->getAlpha(), 0.0f);

    // The boost glow grows with the bonus the boost builds up: a second of
    // boost, a quarter.
    m_ship->GetEnergyBank()->SetEnergy(m_ship->GetEnergyBank()->GetMaxEnergy());
    m_ship->GetEngine()->SetSpeedBoost(true);
    m_world.RunFrames(60, kShipMetersDt);
    m_world.Frames(1, 0.0f);
    EXPECT_NEAR(boost->getAlpha(), 0.25f, 0.01f);
}

TEST(ShipMetersLayout, AMissingWindowIsReportedAndTheMeterRunsOn)
{
    // A layout whose speed meter lacks its collision warning.
    std::string layout = UITestWorld::SmallLayout({});
    const size_t start = layout.find("<Window type=\"TaharezLook/StaticImage\" name=\"LowSpeedWarningGlow\"");
    ASSERT_NE(start, std::string::npos);
    layout.erase(start, layout.find("</Window>", start) + 9 - start);
    // The reports of a world with the whole layout, for comparison.
    int whole = 0;
    {
        UITestWorld ui("english", {{"Main.layout", UITestWorld::SmallLayout({})}});
        whole = ui.Asserts();
    }
    UITestWorld ui("english", {{"Main.layout", layout}});
    EXPECT_EQ(ui.Asserts(), whole + 1);

    ui.UI().SetShipHUDVisible(true);
    ui.Step(0.1f);
    ui.Step(0.3f);
    CEGUI::Window* speed = UISystem::FindWindow("Speed");
    ASSERT_TRUE(speed);
    EXPECT_TRUE(speed->isVisible());
    EXPECT_EQ(speed->getPosition(), ui.Screen(UIScreen_SpeedMeter)->GetHomePosition()) << "slid in";
    EXPECT_EQ(ui.Asserts(), whole + 1);
}

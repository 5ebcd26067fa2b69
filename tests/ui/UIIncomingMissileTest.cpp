// The warning of missiles flying at the player's ship on the game's layout:
// the shots homing on it nearest first with their distance, red within its
// EMP's reach, the missiles its EMP has just destroyed above them, and the
// telemetry sound when more come in.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <cctype>
#include <memory>
#include <string>

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/WeaponStats.h"
#include "core/TextDirectory.h"
#include "objects/EMP.h"
#include "objects/ShipComponent.h"
#include "support/HudWorld.h"
#include "ui/UIIncomingMissile.h"

namespace
{
constexpr float kIncomingMissileDt = 1.0f / 60.0f;
const char* const kRed = "tl:ffdd1111 tr:ffdd1111 bl:ffdd1111 br:ffdd1111";
const char* const kAmber = "tl:ffaaaa00 tr:ffaaaa00 bl:ffaaaa00 br:ffaaaa00";
const char* const kGreen = "tl:ff33aa33 tr:ff33aa33 bl:ff33aa33 br:ff33aa33";

CEGUI::Window* Row(int n, const char* child = nullptr)
{
    const std::string path = "IncomingMissile/Display" + std::to_string(n) + (child ? std::string("/") + child : "");
    CEGUI::Window* window = UISystem::FindWindow(path);
    EXPECT_TRUE(window) << path;
    return window;
}
// A window's text colours as CEGUI keeps them (it writes hex digits in
// capitals), in small letters.
std::string Colours(const CEGUI::Window* window)
{
    std::string colours = window->getProperty("TextColours").c_str();
    for (char& c : colours)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return colours;
}
std::string Text(const char* id)
{
    return TextDirectory::Get()->LookupText(id);
}

// The player's scout (with its EMP) at the origin of a star system under the
// ship HUD, and a hostile ship far ahead firing slow missiles at it.
class IncomingMissile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.FlyPlayersShip(m_stellar);
        m_enemy = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0, 0, -5000));
        ASSERT_TRUE(m_ship && m_enemy);
        BulletSystem::Get()->m_descriptionPath = m_world.Write("media/bullet.xml", R"(<bullets>
  <bullet><name>missile</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material></bullet>
</bullets>)");
        BulletSystem::Get()->Init();
        m_missile.LoadXML(ParseElement("<weapon_stats><fire_type>Bullet</fire_type><damage>30</damage>"
                                       "<damage_type>Energy</damage_type><bullet_desc>missile</bullet_desc>"
                                       "<speed>1</speed><range>100000</range></weapon_stats>"));
        m_world.Frames(30, kIncomingMissileDt);
        ASSERT_TRUE(m_world.GetScreen<UIIncomingMissile>()->IsActive()) << "shown with the ship HUD";
    }
    void TearDown() override { BulletSystem::Get()->DestroyAllBullets(); }

    // A missile homing on the player's ship, this far in front of it.
    Bullet* FireAt(float distance)
    {
        Bullet* bullet = BulletSystem::Get()->FireBullet(m_enemy, Ogre::Vector3(0, 0, -distance), Ogre::Vector3::UNIT_Z,
                                                         m_ship, m_missile, 1.0f, false, true);
        EXPECT_TRUE(bullet);
        return bullet;
    }
    // Long enough for the rows to be rebuilt.
    void Refresh() { m_world.Frames(1, UIIncomingMissile::kRefreshInterval); }
    float Reach() const { return m_ship->GetEMP()->GetRange(); }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
    Ship* m_enemy = nullptr;
    WeaponStats m_missile;
};
}

TEST_F(IncomingMissile, MissilesShowNearestFirstWithTheirDistanceRedWithinTheEMPsReach)
{
    // Hundreds of units, truncated, as kilometres: 1234 reads 12.
    ASSERT_LT(Reach(), 1000.0f);
    FireAt(1234.0f);
    FireAt(Reach() - 10.0f);
    FireAt(3000.0f);
    FireAt(4000.0f);  // a fourth: no row left for it
    Refresh();
    const struct
    {
        int row;
        std::string distance;
        const char* colour;
    } rows[] = {
        {1, std::to_string(static_cast<int>((Reach() - 10.0f) / 100.0f)) + " " + Text("DISTANCE_KM"), kRed},
        {2, "12 " + Text("DISTANCE_KM"), kAmber},
        {3, "30 " + Text("DISTANCE_KM"), kAmber},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.row);
        ASSERT_TRUE(Row(r.row)->isVisible());
        EXPECT_EQ(Row(r.row)->getText(), Text("INCOMING_MISSILE"));
        EXPECT_NE(Row(r.row)->getText(), "INVALID");
        EXPECT_EQ(Colours(Row(r.row)), r.colour);
        EXPECT_EQ(Row(r.row)->getProperty("HorzFormatting"), "LeftAligned");
        EXPECT_TRUE(Row(r.row, "Distance")->isVisible());
        EXPECT_EQ(Row(r.row, "Distance")->getText(), r.distance);
        EXPECT_EQ(Colours(Row(r.row, "Distance")), r.colour);
    }

    // Without its EMP nothing is within reach.
    std::unique_ptr<ShipComponent> emp(m_ship->GetComponent(ShipComponent_EMP));
    ASSERT_TRUE(emp && m_ship->RemoveComponent(emp.get()));
    Refresh();
    EXPECT_EQ(Colours(Row(1)), kAmber);
}

TEST_F(IncomingMissile, DestroyedMissilesShowAboveTheIncomingOnesForASecond)
{
    FireAt(2000.0f);
    FireAt(2500.0f);
    m_world.GetScreen<UIIncomingMissile>()->AddDiffusedMissiles(2);
    Refresh();
    for (int n : {1, 2})
    {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Row(n)->isVisible());
        EXPECT_EQ(Row(n)->getText(), Text("MISSILE_DIFFUSED"));
        EXPECT_NE(Row(n)->getText(), "INVALID");
        EXPECT_EQ(Colours(Row(n)), kGreen);
        EXPECT_EQ(Row(n)->getProperty("HorzFormatting"), "CentreAligned");
        EXPECT_FALSE(Row(n, "Distance")->isVisible());
    }
    EXPECT_EQ(Row(3)->getText(), Text("INCOMING_MISSILE")) << "the nearest incoming fills the last row";
    EXPECT_EQ(Row(3, "Distance")->getText(), "20 " + Text("DISTANCE_KM"));

    // A second of game time later the destroyed ones are gone.
    m_world.Frames(1, 1.0f);
    Refresh();
    EXPECT_EQ(Row(1)->getText(), Text("INCOMING_MISSILE"));
    EXPECT_EQ(Row(2, "Distance")->getText(), "25 " + Text("DISTANCE_KM"));
    EXPECT_FALSE(Row(3)->isVisible());
    EXPECT_FALSE(Row(3, "Distance")->isVisible());

    // The last one ends: no row at all; hiding the HUD forgets the
    // destroyed ones.
    BulletSystem::Get()->DestroyAllBullets();
    m_world.GetScreen<UIIncomingMissile>()->AddDiffusedMissiles(1);
    UISystem::Get()->SetShipHUDVisible(false);
    UISystem::Get()->SetShipHUDVisible(true);
    Refresh();
    for (int n = 1; n <= UIIncomingMissile::kRows; ++n)
        EXPECT_FALSE(Row(n)->isVisible()) << n;
}

TEST_F(IncomingMissile, TheTelemetrySoundPlaysOnlyWhenMoreMissilesComeIn)
{
    const double kTelemetry = 700.0;
    m_world.StartSound({{"ui/Telemetry 8004_68.ogg", kTelemetry}});
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    const auto heard = [&] {
        Refresh();
        const bool played = m_world.ToneLevel(kTelemetry) > 0.01;
        audiotest::Render(*SoundSystem::Get()->GetDevice(), 4 * 44100 + 4410);  // plays the tone out
        return played;
    };
    EXPECT_FALSE(heard()) << "nothing incoming";
    FireAt(2000.0f);
    EXPECT_TRUE(heard()) << "one where there was none";
    EXPECT_FALSE(heard()) << "still one";
    Bullet* second = FireAt(3000.0f);
    EXPECT_TRUE(heard()) << "two where there was one";
    BulletSystem::Get()->DestroyBullet(second, true);
    EXPECT_FALSE(heard()) << "falling back to one is quiet";
}

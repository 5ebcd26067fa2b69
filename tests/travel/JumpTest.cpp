// The jump drive: how far a ship must be from its target to jump, the
// countdown and who hears it, the speed of a jump, where it ends, what the
// galaxy's restless energy costs on the way out, cancelling, and what the
// drive keeps in a save.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/GameJumpWorld.h"
#include "combat/HealthData.h"
#include "core/TextDirectory.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "platform/audio/AudioTestSupport.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "support/HudWorld.h"
#include "travel/JumpSystem.h"
#include "ui/UIMessage.h"
#include "ui/UISelection.h"
#include "world/SceneWorld.h"

namespace
{
class Jumps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameJumpWorld::Install();
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_own = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_own);
        m_jumps = JumpSystem::Get();
        m_jumps->Reset();
    }
    void TearDown() override { JumpSystem::Get()->Reset(); }

    Ship* ShipAt(const Ogre::Vector3& at) { return m_world.EnterShip("scout", m_stellar, at); }
    std::string Notice() const
    {
        const auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : "";
    }
    // Frames of the ships until the jump of the ship is over (or the frames
    // run out).
    void FlyUntilOut(Ship* ship, int frames = 2000) const
    {
        for (int i = 0; i < frames && (ship->IsJumpPending() || ship->IsJumpEngaged()); ++i)
            m_world.RunFrames(1, 0.05f);
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_own = nullptr;
    JumpSystem* m_jumps = nullptr;
};
}

TEST_F(Jumps, AShipMustBeTwelveThousandBeyondASmallTargetsSizeToJump)
{
    Ship* target = ShipAt(Ogre::Vector3(0, 0, -500000));
    ASSERT_TRUE(target);
    struct Case
    {
        float beyondSize;
        bool jumps;
    };
    for (const Case& c : {Case{11999.0f, false}, Case{12001.0f, true}})
    {
        const float at = target->GetBoundingRadius() + c.beyondSize;
        Ship* ship = ShipAt(target->GetPosition() + Ogre::Vector3(at, 0, 0));
        EXPECT_EQ(m_jumps->RequestJump(target, ship), c.jumps) << c.beyondSize;
        EXPECT_EQ(ship->IsJumpPending(), c.jumps) << c.beyondSize;
        EXPECT_EQ(Notice(), "") << "a ship nobody follows is refused quietly";
    }
}

TEST_F(Jumps, ThePlayerIsToldWhyAJumpIsRefused)
{
    // In the words the game ships with (the world loads its texts).
    Ship* near = ShipAt(Ogre::Vector3(0, 0, -3000));
    Ship* far = ShipAt(Ogre::Vector3(0, 0, -80000));
    ASSERT_TRUE(near && far);

    EXPECT_FALSE(m_jumps->RequestJump(near, m_own));
    EXPECT_EQ(Notice(), "Too close to jump there.");
    EXPECT_FALSE(m_own->IsJumpPending());

    ASSERT_TRUE(m_jumps->RequestJump(far, m_own));
    EXPECT_EQ(m_own->GetJumpDestination(), far->GetPosition()) << "the player goes straight to his target";
    EXPECT_FALSE(m_jumps->RequestJump(far, m_own));
    EXPECT_EQ(Notice(), "The jump drive is already engaged.");
}

TEST_F(Jumps, AJumpRacesAtATwentiethOfItsLengthButNeverBelowTenThousand)
{
    struct Case
    {
        float length;
        float speed;
    };
    for (const Case& c : {Case{30000.0f, 10000.0f}, Case{1000000.0f, 50000.0f}})
    {
        Ship* ship = ShipAt(Ogre::Vector3(0, 500, 0));
        // A target off to the side: the scatter of an unwatched arrival is
        // small beside these lengths.
        Ship* target = ShipAt(Ogre::Vector3(0, 500, -c.length));
        ASSERT_TRUE(m_jumps->RequestJump(target, ship));
        m_jumps->EngageJump(ship);
        m_world.RunFrames(1, 0.05f);
        ASSERT_TRUE(ship->IsJumpEngaged());
        EXPECT_NEAR(ship->GetJumpSpeed(), c.speed, c.speed * 0.02f) << c.length;
    }
}

TEST_F(Jumps, AJumpEndsNearItsTargetWithoutOvershootingIt)
{
    Ship* ship = ShipAt(Ogre::Vector3(0, 500, 0));
    Ship* target = ShipAt(Ogre::Vector3(0, 500, -60000));
    ASSERT_TRUE(m_jumps->RequestJump(target, ship));
    // Nobody follows it: it engages silently once eight seconds have passed.
    m_world.RunFrames(150, 0.05f);
    EXPECT_TRUE(ship->IsJumpPending());
    m_world.RunFrames(20, 0.05f);
    EXPECT_TRUE(ship->IsJumpEngaged());

    FlyUntilOut(ship);
    EXPECT_FALSE(ship->IsJumpEngaged());
    EXPECT_GT(ship->GetTimeJumpExit(), 0.0f);
    const float stop = m_jumps->GetMinJumpDistance(ship, target->GetMID());
    const float left = ship->GetPosition().distance(target->GetPosition());
    EXPECT_LT(left, stop + 1000.0f);
    EXPECT_GT(left, 0.25f * stop) << "it never overshoots";
    EXPECT_LT((ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z).angleBetween(Ogre::Vector3::NEGATIVE_UNIT_Z),
              Ogre::Degree(5.0f))
        << "it turned to face its target";
}

TEST_F(Jumps, TheGalaxysRestlessEnergyCostsAJumpingShipButNeverItsLife)
{
    m_jumps->AddEnergyFluctuation();
    m_jumps->AddEnergyFluctuation();
    EXPECT_FLOAT_EQ(m_jumps->GetBoltDamage(), 15.0f);
    Ship* ship = ShipAt(Ogre::Vector3(0, 500, 0));
    HealthData* health = ship->GetHealthData();
    ASSERT_TRUE(health);
    // The damage system scales what reaches the hull by the difficulty: the
    // steps stay 0, 15, 30 and 45 apart by that one factor.
    std::set<float> taken;
    for (int exit = 0; exit < 60; ++exit)
    {
        health->SetHealthToMax();
        const float before = health->GetHealth();
        m_jumps->ExitJump(ship);
        taken.insert(std::round((before - health->GetHealth()) * 100.0f) / 100.0f);
    }
    ASSERT_EQ(taken.size(), 4u);
    const std::vector<float> steps(taken.begin(), taken.end());
    const float scale = steps[1] / 15.0f;
    EXPECT_GT(scale, 0.0f);
    for (int step = 0; step < 4; ++step)
        EXPECT_NEAR(steps[step], 15.0f * step * scale, 0.02f) << step;

    // A ship that would die of it loses half of what it has instead.
    std::set<float> left;
    for (int exit = 0; exit < 40; ++exit)
    {
        health->SetHealthToMax();
        health->SubtractHealth(health->GetHealth() - 10.0f);
        m_jumps->ExitJump(ship);
        EXPECT_FALSE(health->IsDead());
        left.insert(std::round(health->GetHealth() * 100.0f) / 100.0f);
    }
    EXPECT_EQ(left, (std::set<float>{std::round((10.0f - 5.0f * scale) * 100.0f) / 100.0f, 10.0f}));
}

TEST_F(Jumps, TheDriveKeepsTheGalaxysEnergyAndItsBoltsInTheSave)
{
    m_jumps->AddEnergyFluctuation();
    m_jumps->SetLightningBoltSpeed(4500.0f);
    m_jumps->SetBoltIntervalRange(0.2f, 0.5f);
    const XmlElement saved = m_jumps->SaveState();
    m_jumps->Reset();
    m_jumps->SetLightningBoltSpeed(3000.0f);
    EXPECT_EQ(m_jumps->GetNumEnergyFluctuations(), 0);

    m_jumps->LoadState(saved);
    EXPECT_EQ(m_jumps->GetNumEnergyFluctuations(), 1);
    EXPECT_FLOAT_EQ(m_jumps->GetLightningBoltSpeed(), 4500.0f);
    EXPECT_FLOAT_EQ(m_jumps->GetBoltDamage(), 10.0f);
}

TEST_F(Jumps, TheLastFiveSecondsOfTheCountdownAreHeardForTheWatchedShipOnly)
{
    // Each second's sound is a tone of its own pitch.
    const double kPitch[6] = {0.0, 1500.0, 1200.0, 900.0, 700.0, 500.0};
    std::vector<std::pair<std::string, double>> tones;
    for (int second = 1; second <= 5; ++second)
        tones.push_back({"jump/jump_sequence" + std::to_string(second) + ".ogg", kPitch[second]});
    m_world.StartSound(tones);
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    // The frame (of a tenth of a second) each second's tone is first heard
    // in, counted from the jump's start; -1 when never.
    const auto listen = [&](Ship* ship) {
        std::vector<int> heard(6, -1);
        for (int frame = 0; frame < 90 && ship->IsJumpPending(); ++frame)
        {
            m_world.RunFrames(1, 0.1f);
            const std::vector<float> mix = audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410);
            for (int second = 1; second <= 5; ++second)
                if (heard[second] == -1 && audiotest::ToneLevel(mix, kPitch[second]) > 0.01)
                    heard[second] = frame;
        }
        return heard;
    };
    Ship* target = ShipAt(Ogre::Vector3(0, 0, -200000));
    Ship* other = ShipAt(Ogre::Vector3(2000, 0, 0));
    ASSERT_TRUE(m_jumps->RequestJump(target, other));
    EXPECT_EQ(listen(other), std::vector<int>(6, -1)) << "a ship nobody watches counts down in silence";
    EXPECT_EQ(other->GetEngine()->GetSpeedBonus(), 0.0f) << "nor winds up";

    ASSERT_TRUE(m_jumps->RequestJump(target, m_own));
    const std::vector<int> heard = listen(m_own);
    // The watched ship's engine winds up past its top speed over the last
    // seconds, by a second's worth a second up to 4.
    EXPECT_GT(m_own->GetEngine()->GetSpeedBonus(), 3.5f);
    for (int second = 5; second >= 1; --second)
        ASSERT_NE(heard[second], -1) << second;
    // Five seconds before the jump engages, then one a second down to one.
    EXPECT_NEAR(heard[5], 30, 1);
    for (int second = 4; second >= 1; --second)
        EXPECT_NEAR(heard[second] - heard[second + 1], 10, 1) << second;
}

TEST_F(Jumps, InJumpSpaceThePlayerLetsGoOfHisTargetAndTheFleetsCallsAndArrivesWithHisDestinationSelected)
{
    Ship* target = ShipAt(Ogre::Vector3(0, 0, -60000));
    Ship* other = ShipAt(Ogre::Vector3(2000, 0, 0));
    UISelection* selection = m_world.GetScreen<UISelection>();
    UIMessage* messages = m_world.GetScreen<UIMessage>();
    selection->SetTarget(other->GetMID(), false);
    messages->SetQueueHold(1000.0f);
    messages->AddMessage(other, "Hold position for the fleet.", "", 8, false);
    messages->AddMessage(other, "Docking bay three is free.", "", 9, false);
    ASSERT_EQ(messages->GetQueue().size(), 2u);

    ASSERT_TRUE(m_jumps->RequestJump(target, m_own));
    m_world.RunFrames(70, 0.1f);
    ASSERT_TRUE(m_own->IsJumpPending());
    EXPECT_EQ(selection->GetTarget(), other->GetMID()) << "kept through the countdown";
    m_world.RunFrames(15, 0.1f);
    ASSERT_TRUE(m_own->IsJumpEngaged());
    EXPECT_EQ(selection->GetTarget(), MID(0));
    ASSERT_EQ(messages->GetQueue().size(), 1u) << "only the fleet's calls are dropped";
    EXPECT_EQ(messages->GetQueue().front().priority, 9);

    FlyUntilOut(m_own);
    ASSERT_GT(m_own->GetTimeJumpExit(), 0.0f);
    EXPECT_EQ(selection->GetTarget(), target->GetMID());
}

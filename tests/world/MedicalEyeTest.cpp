// The medical scanner eye: it swings its head the short way round at its
// speeds, tilts back and scans with its beams on, with a motor sound while
// turning and a halt sound as it stops.
#include <gtest/gtest.h>

#include <cmath>

#include <OgreBone.h>
#include <OgreResourceGroupManager.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneNode.h>

#include "core/MathUtil.h"
#include "platform/particles/ParticleEffect.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"
#include "world/MedicalEye.h"
#include "world/StationRooms.h"

using scenetest::Prop;
using scenetest::StationRooms;

namespace
{
const char* const kMedicalPiece = "<room_piece><mesh>StationMedical.mesh</mesh><room_type>Medical</room_type>"
                                  "<join_point>0 3 0</join_point>"
                                  "<bounding_box_min>0 0 -8</bounding_box_min>"
                                  "<bounding_box_max>16 6 8</bounding_box_max></room_piece>";
constexpr float kFrame = 1.0f / 30.0f;

// A medical room with the given eyes hanging from its ceiling.
class EyeRoom
{
public:
    explicit EyeRoom(const std::string& eyes)
    {
        rooms.StartSound();
        // The beams' particle template, as the game reads it.
        if (!Ogre::ParticleSystemManager::getSingleton().getTemplate(MedicalEye::kBeamTemplate))
        {
            m_scripts.Write("station_effects.particle", ReadTextFile(std::string(TALMIREK_SOURCE_DIR) +
                                                                     "/media/materials/station_effects.particle"));
            Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
            groups.addResourceLocation(m_scripts.Path(), "FileSystem", "EyeTest");
            groups.initialiseResourceGroup("EyeTest");
        }
        station = rooms.Activate("<room_set><name>test</name>" + std::string(kMedicalPiece) + "</room_set>",
                                 Prop("StationMedical.mesh", Ogre::Vector3::ZERO) + eyes);
        for (const auto& entry : station ? station->GetDecors() : std::map<int, Decor*>{})
            if (auto* eye = dynamic_cast<MedicalEye*>(entry.second))
                this->eyes.push_back(eye);
    }
    // Frames of kFrame until the condition holds or the time runs out;
    // answers the seconds it took.
    template <class Condition>
    float RunUntil(MedicalEye* eye, Condition done, float limit)
    {
        float spent = 0;
        while (!done() && spent < limit)
        {
            m_time += kFrame;
            spent += kFrame;
            rooms.world.SetGameTime(m_time);
            eye->Update(kFrame);
        }
        return spent;
    }
    static std::string EyeAt(const Ogre::Vector3& at) { return Prop("MedicalEye.mesh", at, false, "medical_eye"); }
    static bool Emitting(const MedicalEye* eye, int beam)
    {
        return eye->GetBeam(beam) && eye->GetBeam(beam)->GetSystem()->getEmitting();
    }
    static bool EyeSoundIs(const MedicalEye* eye, const std::string& file)
    {
        const Sound3DInstance* sound = SoundSystem::Get()->Get3DSound(eye->GetEyeSoundId());
        return sound && sound->sound == SoundSystem::Get()->GetSoundSample3D(file) &&
               sound->node == eye->GetBeamNode(0);
    }

    StationRooms rooms;
    Station* station = nullptr;
    std::vector<MedicalEye*> eyes;

private:
    TempDir m_scripts;
    float m_time = 50.0f;
};
}

TEST(MedicalEyeTest, TheShortestTurnBetweenTwoAngles)
{
    const struct
    {
        float angle, target, turn;
    } cases[] = {{0, 150, 150},  {350, 20, 30}, {20, 350, -30}, {10, 190, 180},
                 {190, 10, 180}, {90, 90, 0},   {0, 359, -1},   {300, 100, 160}};
    for (const auto& c : cases)
        EXPECT_NEAR(MedicalEye::AngleDifference(c.angle, c.target), c.turn, 1e-4f) << c.angle << " to " << c.target;
}

TEST(MedicalEyeTest, TheHeadSwingsTheShortWayAtItsSpeedThenTiltsBackAndScans)
{
    EyeRoom room(EyeRoom::EyeAt(Ogre::Vector3(8, 6, 0)));
    ASSERT_EQ(room.eyes.size(), 1u);
    MedicalEye* eye = room.eyes[0];
    ASSERT_NE(eye->GetHorizontalBone(), nullptr);
    ASSERT_NE(eye->GetVerticalBone(), nullptr);
    ASSERT_NE(eye->GetBeam(0), nullptr);
    ASSERT_NE(eye->GetBeam(1), nullptr);

    for (int swing = 0; swing < 4; ++swing)
    {
        // The first frame of a swing: beams off, the motor loops.
        room.RunUntil(
            eye, [&] { return !eye->IsScanning(); }, 4);
        ASSERT_FALSE(eye->IsScanning());
        EXPECT_FALSE(EyeRoom::Emitting(eye, 0));
        EXPECT_FALSE(EyeRoom::Emitting(eye, 1));
        EXPECT_TRUE(EyeRoom::EyeSoundIs(eye, MedicalEye::kMotorSound));
        const float from = eye->GetHorizontalAngle();
        const float target = eye->GetHorizontalTarget();
        const float turn = MedicalEye::AngleDifference(from, target);
        // A swing of 120 to 180 degrees, less the step this first frame of
        // it already took.
        EXPECT_GE(std::abs(turn), 120.0f - 45.0f * kFrame - 1e-3f);
        EXPECT_LE(std::abs(turn), 180.0f + 1e-3f);
        EXPECT_TRUE(eye->GetVerticalTarget() == 25.0f || eye->GetVerticalTarget() == 345.0f)
            << eye->GetVerticalTarget();
        const Ogre::Quaternion yawBefore = eye->GetHorizontalBone()->getOrientation();

        // Yaw at 45 degrees a second, every frame the same way round.
        float previous = eye->GetHorizontalAngle();
        const float yawTime = room.RunUntil(
            eye,
            [&] {
                const float now = eye->GetHorizontalAngle();
                const float step = MedicalEye::AngleDifference(previous, now);
                EXPECT_LE(step * (turn > 0 ? 1 : -1), 45.0f * kFrame + 1e-3f);
                EXPECT_GE(step * (turn > 0 ? 1 : -1), -1e-4f);
                previous = now;
                return now == target;
            },
            10);
        EXPECT_NEAR(yawTime, std::abs(turn) / 45.0f, kFrame + 1e-3f);
        EXPECT_FALSE(eye->GetHorizontalBone()->getOrientation().equals(yawBefore, Ogre::Degree(1)));
        // The bone stands turned by the angle about y.
        EXPECT_TRUE(eye->GetHorizontalBone()->getOrientation().equals(
            Ogre::Quaternion(Ogre::Degree(eye->GetHorizontalAngle()), Ogre::Vector3::UNIT_Y), Ogre::Degree(0.1f)));

        // Then the tilt goes back to 5 degrees at 20 a second, and scanning
        // starts with the beams and the halt sound.
        const float tiltLeft = std::abs(MedicalEye::AngleDifference(eye->GetVerticalAngle(), 5.0f));
        const float tiltTime = room.RunUntil(
            eye, [&] { return eye->IsScanning(); }, 10);
        EXPECT_NEAR(tiltTime, tiltLeft / 20.0f, 2 * kFrame + 1e-3f);
        EXPECT_EQ(eye->GetVerticalAngle(), 5.0f);
        EXPECT_TRUE(EyeRoom::Emitting(eye, 0));
        EXPECT_TRUE(EyeRoom::Emitting(eye, 1));
        EXPECT_TRUE(EyeRoom::EyeSoundIs(eye, MedicalEye::kShutdownSound));

        // It scans between 2 and 3.2 s before the next swing.
        const float scan = room.RunUntil(
            eye, [&] { return !eye->IsScanning(); }, 5);
        EXPECT_GE(scan, 2.0f - kFrame);
        EXPECT_LE(scan, 3.2f + kFrame);
    }
}

TEST(MedicalEyeTest, TheBeamsFollowTheHead)
{
    EyeRoom room(EyeRoom::EyeAt(Ogre::Vector3(8, 6, 0)));
    ASSERT_EQ(room.eyes.size(), 1u);
    MedicalEye* eye = room.eyes[0];
    ASSERT_NE(eye->GetBeamNode(0), nullptr);
    room.RunUntil(
        eye, [&] { return !eye->IsScanning(); }, 1);
    const Ogre::Vector3 before = eye->GetBeamNode(0)->getPosition();
    room.RunUntil(
        eye, [&] { return eye->IsScanning(); }, 20);
    const Ogre::Vector3 after = eye->GetBeamNode(0)->getPosition();
    // The head turned by 120 degrees or more about the vertical: the beam
    // moved round the axis at the same distance from it.
    const Ogre::Vector2 flatBefore(before.x, before.z);
    const Ogre::Vector2 flatAfter(after.x, after.z);
    EXPECT_GT(flatBefore.length(), 1.0f);
    EXPECT_NEAR(flatBefore.length(), flatAfter.length(), 0.05f);
    EXPECT_GT(flatBefore.distance(flatAfter), flatBefore.length());
}

TEST(MedicalEyeTest, TwoEyesInOneRoomEachHaveTheirOwnBeams)
{
    EyeRoom room(EyeRoom::EyeAt(Ogre::Vector3(4, 6, 0)) + EyeRoom::EyeAt(Ogre::Vector3(12, 6, 0)));
    ASSERT_EQ(room.eyes.size(), 2u);
    for (MedicalEye* eye : room.eyes)
    {
        ASSERT_NE(eye->GetBeam(0), nullptr);
        ASSERT_NE(eye->GetBeam(1), nullptr);
        EXPECT_EQ(eye->GetBeam(0)->GetSystem()->getParentSceneNode(), eye->GetBeamNode(0));
    }
    EXPECT_NE(room.eyes[0]->GetBeam(0), room.eyes[1]->GetBeam(0));
    EXPECT_NE(room.eyes[0]->GetBeamName(0), room.eyes[1]->GetBeamName(0));

    // Leaving and coming back makes them anew.
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_EQ(room.eyes[0]->GetBeam(0), nullptr);
    SceneSystem::Get()->ActivateScene(room.station);
    for (MedicalEye* eye : room.eyes)
    {
        EXPECT_NE(eye->GetBeam(1), nullptr);
        EXPECT_NE(eye->GetVerticalBone(), nullptr);
    }
}

TEST(MedicalEyeTest, AnEyeWithoutItsBonesIsReportedAndStaysStill)
{
    EyeRoom room(Prop("StationHangarGateLower.mesh", Ogre::Vector3(8, 3, 0), false, "medical_eye"));
    ASSERT_EQ(room.eyes.size(), 1u);
    EXPECT_NE(room.rooms.world.LogText().find("MedicalEye StationHangarGateLower.mesh: no skeleton to turn"),
              std::string::npos);
    MedicalEye* eye = room.eyes[0];
    room.RunUntil(
        eye, [] { return false; }, 1);
    EXPECT_EQ(eye->GetHorizontalBone(), nullptr);
}

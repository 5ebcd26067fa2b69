// A gun in the selected weapon slot is held: its hand mesh hangs on the hand
// bone of the person's action map, drawn by the real GL render system in a
// window (under Xvfb), and it goes when the weapon does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <OgreBone.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreTagPoint.h>

#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "support/LitFrontCamera.h"
#include "support/PersonTestWorld.h"
#include "support/TestItems.h"

namespace
{
// The gun names a mesh for the primary hand and none for the secondary one, so the test can check
// that the other hand stays empty.
const char* const kHeldGunLooksItems = R"(<items>
  <gun><name>hand cannon</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <primary_hand_mesh>Debris.mesh</primary_hand_mesh><weapon_stats><fire_type>Bullet</fire_type></weapon_stats></gun>
</items>)";

class HeldGunLooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also skips the test body, so nothing below is used with the world still
        // unset.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display; run under xvfb-run";
        // The world comes first, since the loading calls and the camera after it work within it.
        m_world = std::make_unique<PersonTestWorld>(Scene::KindNone, -9.81f, true);
        LoadTestItems(kHeldGunLooksItems);
        xmlp::ParseError error;
        // The name "gunner" ties this map to the person template below, and the map ties each hand
        // to a bone. Changing a bone name here means changing it in the test's bone look-ups too.
        ActionDirectory::Get()->LoadXML(xmlp::ParseDocument(
            "<action_maps><action_map><template>gunner</template><primary_hand_bone>RightHand</primary_hand_bone>"
            "<secondary_hand_bone>LeftHand</secondary_hand_bone></action_map></action_maps>",
            error));
        m_template = std::make_unique<Person>();
        m_template->SetTemplate(true);
        m_template->LoadXML(xmlp::ParseDocument("<person><template>gunner</template><mesh>Person.mesh</mesh>"
                                                "<action_data><action_map>gunner</action_map></action_data></person>",
                                                error));

        m_camera =
            LitFrontCamera(m_world->GetSceneManager(), 0.4f, Ogre::Vector3(0, 1.0f, 5.0f), Ogre::Vector3(0, 0.9f, 0));
    }

    // Where a point of the world shows in the window, in pixels.
    Ogre::Vector2 OnScreen(const Ogre::Vector3& point) const
    {
        // Ogre divides by w when a Matrix4 multiplies a Vector3, so the result already lies
        // between -1 and 1 for a visible point.
        const Ogre::Vector3 clip = m_camera->getProjectionMatrix() * (m_camera->getViewMatrix() * point);
        // This shot is taken for its width and height alone.
        const Shot shot = m_world->Window()->Shoot(m_camera);
        // An x of 0 lands at half the width. The y is turned round because pixel rows count
        // downwards: a y of 1 is row 0.
        return Ogre::Vector2((clip.x + 1.0f) * 0.5f * shot.width, (1.0f - clip.y) * 0.5f * shot.height);
    }
    // Pixels of the box of that half size around a point that differ
    // clearly between two shots.
    static int Changed(const Shot& a, const Shot& b, const Ogre::Vector2& around, int half)
    {
        // Both shots must have the same size, since one index, built from the width of the first,
        // reads both. The box is cut off at the image's edges; with a half size of 6 it holds at
        // most 12 * 12 = 144 pixels.
        int count = 0;
        for (int y = std::max(0, int(around.y) - half); y < std::min(a.height, int(around.y) + half); ++y)
            for (int x = std::max(0, int(around.x) - half); x < std::min(a.width, int(around.x) + half); ++x)
            {
                const int i = 3 * (y * a.width + x);
                // The largest difference of the three colour channels counts, not their sum: 41 in
                // one channel is a change, while 40 in all three is not.
                int difference = 0;
                for (int c = 0; c < 3; ++c)
                    difference = std::max(difference, std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])));
                count += difference > 40;
            }
        return count;
    }

    // The middle of the pixels that differ clearly between two shots.
    static Ogre::Vector2 ChangedCentre(const Shot& a, const Shot& b)
    {
        Ogre::Vector2 sum = Ogre::Vector2::ZERO;
        int count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (Changed(a, b, Ogre::Vector2(x + 0.5f, y + 0.5f), 1) > 0)
                {
                    // Half a pixel is added to get from the pixel's corner to its middle.
                    sum += Ogre::Vector2(x + 0.5f, y + 0.5f);
                    ++count;
                }
        // Without a change there is nothing to divide by, so a point outside the window is
        // returned.
        return count ? sum / float(count) : Ogre::Vector2(-1.0f, -1.0f);
    }

    // Declared first so that it is destroyed last, after the person template that was made within
    // it.
    std::unique_ptr<PersonTestWorld> m_world;
    std::unique_ptr<Person> m_template;
    Ogre::Camera* m_camera = nullptr;
};
}

TEST_F(HeldGunLooksTest, TheSelectedGunHangsOnTheRightHandAndGoesWithTheWeapon)
{
    Person* person = m_world->AddPerson(*m_template, Ogre::Vector3(0, 1.0f, 0));
    ASSERT_NE(nullptr, person->GetEntity());
    EquipmentSystem& equipment = *EquipmentSystem::Get();
    // The reference picture. Person and camera stay as they are from here on, so a later
    // difference comes from the gun.
    const Shot empty = m_world->Window()->Shoot(m_camera);
    ASSERT_EQ(nullptr, equipment.FindHandMeshEntity(person, true));

    ASSERT_NE(nullptr, equipment.CreateItemInSlotByName(person, "hand cannon", EquipmentSlot_Weapon1));
    // The test asks for the update itself after each change of the slot, here and again after the
    // removal, before it looks at the hands.
    equipment.UpdateHeldWeaponMeshes(person);
    Ogre::Entity* gun = equipment.FindHandMeshEntity(person, true);
    ASSERT_NE(nullptr, gun);
    EXPECT_EQ("Debris.mesh", gun->getMesh()->getName());
    EXPECT_EQ(nullptr, equipment.FindHandMeshEntity(person, false)) << "no mesh for the other hand";
    // This has to hold before the cast below, which does no check of its own. Ogre hangs an object
    // on a bone through a tag point, whose parent is the bone.
    ASSERT_TRUE(gun->isParentTagPoint());
    const auto* tag = static_cast<const Ogre::TagPoint*>(gun->getParentNode());
    ASSERT_NE(nullptr, tag->getParent());
    EXPECT_EQ("RightHand", tag->getParent()->getName());

    // Drawn where the hand is, and nowhere near the other hand.
    Ogre::Entity* body = person->GetEntity();
    // A bone's derived position is relative to the entity, so it needs the transform of the
    // entity's node to become a point of the world.
    const Ogre::Matrix4 toWorld = body->getParentNode()->_getFullTransform();
    const Ogre::Vector2 right = OnScreen(toWorld * body->getSkeleton()->getBone("RightHand")->_getDerivedPosition());
    const Ogre::Vector2 left = OnScreen(toWorld * body->getSkeleton()->getBone("LeftHand")->_getDerivedPosition());
    const Shot held = m_world->Window()->Shoot(m_camera);
    // More than 20 of the box's 144 pixels must have changed, which a few stray edge pixels would
    // not reach.
    EXPECT_GT(Changed(empty, held, right, 6), 20) << "the gun covers the right hand at " << right;
    // The hands must show well apart, or the comparison of distances below would say little.
    EXPECT_GT(right.distance(left), 12.0f);
    const Ogre::Vector2 centre = ChangedCentre(empty, held);
    EXPECT_LT(centre.distance(right), centre.distance(left)) << "the gun drawn around " << centre;

    // A weapon slot without a gun empties the hands again.
    std::unique_ptr<Item> taken = person->GetEquipmentData()->RemoveSlot(EquipmentSlot_Weapon1);
    // The removed item is still alive in its pointer, so the mesh has to go because the slot is
    // empty, not because the item was destroyed.
    equipment.UpdateHeldWeaponMeshes(person);
    EXPECT_EQ(nullptr, equipment.FindHandMeshEntity(person, true));
    // The picture around the hand must match the reference again, which shows that the mesh is
    // gone from the scene and not merely from the look-up.
    EXPECT_EQ(0, Changed(empty, m_world->Window()->Shoot(m_camera), right, 6));
}

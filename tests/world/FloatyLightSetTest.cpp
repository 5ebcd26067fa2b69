// Floaty light sets: orbs on closed spline paths with trails, dust and
// lights, built in the current scene and moved by the frame time.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreKeyFrame.h>
#include <OgreLight.h>
#include <OgreResourceGroupManager.h>
#include <OgreRibbonTrail.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "support/TestSupport.h"
#include "world/FloatyLightSet.h"
#include "world/StationRooms.h"

using scenetest::Parse;
using scenetest::StationRooms;

namespace
{
// A set at 100 0 0 turned a quarter about y, with two orbs.
const char* const kSet = "<floaty_light_set><position>100 0 0</position>"
                         "<orientation>0.7071068 0 0.7071068 0</orientation><length>30</length>"
                         "<attach_light>true</attach_light>"
                         "<floaty_light><point>0 5 0</point><point>10 5 0</point><point>10 5 10</point>"
                         "<sec_per_point>2</sec_per_point><colour>1 0.5 0 1</colour></floaty_light>"
                         "<floaty_light><point>0 8 0</point><point>0 8 4</point>"
                         "<sec_per_point>1</sec_per_point></floaty_light></floaty_light_set>";

// A current station whose Ogre resources include the floaty light scripts. Tests declare their set
// after it, so the set is destroyed first, while the world it was built in is still there.
class FloatyWorld
{
public:
    FloatyWorld()
    {
        // The two scripts are copied into a directory of their own, so the resource group finds
        // just these and not the rest of the media folder.
        m_scripts.Write("floaty_light.particle",
                        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/floaty_light.particle"));
        m_scripts.Write("floaty_light.material",
                        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/floaty_light.material"));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // The location has to be added before the group is initialised, because initialising is
        // what parses the scripts found in it.
        groups.addResourceLocation(m_scripts.Path(), "FileSystem", "FloatyTest");
        groups.initialiseResourceGroup("FloatyTest");
        station = rooms.Activate("<room_set><name>test</name>" + std::string(scenetest::kHallwayPiece) + "</room_set>",
                                 scenetest::Prop("StationHallway.mesh", Ogre::Vector3::ZERO));
    }
    Ogre::SceneManager* Manager() const { return station->GetSceneManager(); }

    // Declared first, so it exists before the constructor's body asks for Ogre's resource groups,
    // and it is torn down last.
    StationRooms rooms;
    Station* station = nullptr;

private:
    TempDir m_scripts;
};
}

TEST(FloatyLightSetTest, EachOrbCirclesItsClosedPathInTheSetsFrame)
{
    FloatyWorld world;
    ASSERT_NE(world.station, nullptr);
    FloatyLightSet set;
    set.LoadXML(Parse(kSet));
    ASSERT_EQ(set.GetFloatyLights().size(), 2u);
    set.Activate(world.station);
    ASSERT_EQ(set.GetAnimationStates().size(), 2u);
    const std::string orb = set.GetOrbName(0);

    // Keyframes at 0, 2, 4 and 6: the three points turned and moved into
    // the world, then the first again.
    Ogre::Animation* path = world.Manager()->getAnimation(orb);
    ASSERT_NE(path, nullptr);
    // Three points at 2 s each make 6 s, since the way back from the last point to the first takes
    // its share too.
    EXPECT_FLOAT_EQ(path->getLength(), 6.0f);
    EXPECT_EQ(path->getInterpolationMode(), Ogre::Animation::IM_SPLINE);
    Ogre::NodeAnimationTrack* track = path->getNodeTrack(1);
    ASSERT_EQ(track->getNumKeyFrames(), 4u);
    // The quarter turn about y takes x, y, z to z, y, -x, and then the set's position is added.
    // The second point 10 5 0 becomes 0 5 -10 and so 100 5 -10; the third, 10 5 10, becomes 110 5
    // -10.
    const std::pair<float, Ogre::Vector3> keys[] = {{0, Ogre::Vector3(100, 5, 0)},
                                                    {2, Ogre::Vector3(100, 5, -10)},
                                                    {4, Ogre::Vector3(110, 5, -10)},
                                                    {6, Ogre::Vector3(100, 5, 0)}};
    for (unsigned short k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(track->getNodeKeyFrame(k)->getTime(), keys[k].first);
        EXPECT_TRUE(track->getNodeKeyFrame(k)->getTranslate().positionEquals(keys[k].second, 1e-3f))
            << k << ": " << track->getNodeKeyFrame(k)->getTranslate();
    }

    // The frame time moves the orb along: at 2 s on the second point, at
    // 6 s (looped) back on the first.
    Ogre::SceneNode* node = world.Manager()->getSceneNode(orb);
    // Update only advances the animation state. The node moves when the scene manager applies its
    // animations, which a rendered frame would do; here it has to be called by hand before the
    // position is read.
    set.Update(2);
    world.Manager()->_applySceneAnimations();
    EXPECT_TRUE(node->getPosition().positionEquals(Ogre::Vector3(100, 5, -10), 1e-3f)) << node->getPosition();
    // 2 s and 4 s add up to the full length of 6 s, where the path starts over.
    set.Update(4);
    world.Manager()->_applySceneAnimations();
    EXPECT_TRUE(node->getPosition().positionEquals(Ogre::Vector3(100, 5, 0), 1e-3f)) << node->getPosition();
    // One second past the loop the orb is between the first two points, well away from the start,
    // so it has not stopped after one round.
    set.Update(1);
    world.Manager()->_applySceneAnimations();
    EXPECT_FALSE(node->getPosition().positionEquals(Ogre::Vector3(100, 5, 0), 1e-1f));

    set.Deactivate();
    EXPECT_EQ(set.GetRibbonTrail(), nullptr);
    EXPECT_TRUE(set.GetAnimationStates().empty());
}

TEST(FloatyLightSetTest, AnOrbGlowsInItsColourWithTrailDustAndLight)
{
    FloatyWorld world;
    FloatyLightSet set;
    set.LoadXML(Parse(kSet));
    set.Activate(world.station);
    Ogre::RibbonTrail* trail = set.GetRibbonTrail();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getName(), set.GetTrailName());
    // One chain for each orb, all in a single trail object.
    EXPECT_EQ(trail->getNumberOfChains(), 2u);
    EXPECT_EQ(trail->getMaterialName(), FloatyLightSet::kTrailMaterial);
    EXPECT_FLOAT_EQ(trail->getTrailLength(), 30.0f);
    EXPECT_EQ(trail->getInitialColour(0), Ogre::ColourValue(1, 0.5f, 0, 1));
    // The widths follow from the length of 30: a trail starts 0.75 wide and loses 0.15 a second,
    // so it would thin to nothing in 5 s. One value is read from chain 0 and the other from chain
    // 1, so both orbs are touched.
    EXPECT_FLOAT_EQ(trail->getInitialWidth(0), 30 * 0.025f);
    EXPECT_FLOAT_EQ(trail->getWidthChange(1), 30 * 0.005f);
    // The distance between the iterator's ends is the number of nodes the trail follows, here both
    // orbs.
    EXPECT_EQ(trail->getNodeIterator().end() - trail->getNodeIterator().begin(), 2);

    const std::string id = std::to_string(set.GetId());
    Ogre::BillboardSet* orb = world.Manager()->getBillboardSet("Floaty Light " + id + " Orb 0");
    ASSERT_EQ(orb->getNumBillboards(), 1);
    EXPECT_EQ(orb->getBillboard(0)->getColour(), Ogre::ColourValue(1, 0.5f, 0, 1));
    // The description gives no size for the orb, so this width is the set's own.
    EXPECT_FLOAT_EQ(orb->getDefaultWidth(), 5.0f);
    EXPECT_EQ(orb->getParentSceneNode()->getName(), set.GetOrbName(0));
    // Asked of the second orb, which names no colour: it gets its dust all the same.
    EXPECT_TRUE(world.Manager()->hasParticleSystem(set.GetOrbName(1) + " particles"));
    // The light goes by the same name as the orb's node and its animation, and shares the colour
    // of the trail and the billboard.
    Ogre::Light* light = world.Manager()->getLight(set.GetOrbName(0));
    EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue(1, 0.5f, 0, 1));
    EXPECT_FALSE(light->getCastShadows());
}

TEST(FloatyLightSetTest, AnOrbWithoutPointsIsReportedAndTheOthersStillFloat)
{
    FloatyWorld world;
    FloatyLightSet set;
    // The orb without points comes first, so the second one floats only if the set carries on
    // after reporting it.
    set.LoadXML(Parse("<floaty_light_set><position>0 0 0</position>"
                      "<floaty_light><sec_per_point>1</sec_per_point></floaty_light>"
                      "<floaty_light><point>0 8 0</point><point>0 8 4</point>"
                      "<sec_per_point>1</sec_per_point></floaty_light></floaty_light_set>"));
    set.Activate(world.station);
    EXPECT_NE(world.rooms.world.LogText().find("the floaty light 0 has no points"), std::string::npos);
    // The skipped orb leaves no gap in the states: the only entry belongs to orb 1. Names still
    // count the skipped orb, so an index into the states need not match an orb's number.
    EXPECT_EQ(set.GetAnimationStates().size(), 1u);
    EXPECT_FALSE(world.Manager()->hasSceneNode(set.GetOrbName(0)));
    EXPECT_TRUE(world.Manager()->hasSceneNode(set.GetOrbName(1)));
    // Sets made later take the next ids.
    FloatyLightSet next;
    // The id is taken on construction, without loading or activating anything. Names are built
    // from it, which keeps the nodes and trails of several sets in one scene apart.
    EXPECT_EQ(next.GetId(), set.GetId() + 1);
}

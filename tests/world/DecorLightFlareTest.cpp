// Light flares of a station's props: the room set names the meshes that
// show them, and each such prop gets its billboards on its own node.
#include <gtest/gtest.h>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "world/Decor.h"
#include "world/RoomSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/StationRooms.h"

using scenetest::kHallwayPiece;
using scenetest::Prop;
using scenetest::StationRooms;

namespace
{
// The station's props by mesh, in id order.
std::vector<Decor*> PropsOf(const Scene& scene, const std::string& mesh)
{
    std::vector<Decor*> found;
    // The list borrows its pointers from the scene, which keeps the props, so it stays usable only
    // as long as they do.
    for (const auto& entry : scene.GetDecors())
        if (entry.second->GetMesh() == mesh)
            found.push_back(entry.second);
    return found;
}
}

TEST(DecorLightFlare, RoomSetFlaresShineOnTheirPropsInTheirColoursAndQueue)
{
    // Both cases use the same room set apart from the queue key. Without the key a flare lands in
    // queue 51 and its material is not marked as an override; with the key set to 60 it lands in
    // 60 and is marked.
    const struct
    {
        const char* queueKey;
        int queue;
        bool override;
    } cases[] = {{"", 51, false}, {"<render_queue_override>60</render_queue_override>", 60, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.queue);
        // Built anew for each case, so no prop, flare or override of the first can be mistaken for
        // one of the second.
        StationRooms station;
        // Three positions but only two colours, so the third billboard has to fall back to the
        // default.
        const std::string roomSet = "<room_set><name>test</name>" + std::string(kHallwayPiece) +
                                    "<light_flare><decor_mesh>Cube100x100x100.mesh</decor_mesh>"
                                    "<material>BaseWhite</material><size>2.5</size>"
                                    "<position>0 1 0</position><position>0 2 0</position><position>0 3 0</position>"
                                    "<colour>1 0 0 1</colour><colour>0 0 1 1</colour>" +
                                    c.queueKey + "</light_flare></room_set>";
        // Two props of one mesh in different places show that each gets a flare of its own instead
        // of sharing one.
        const std::string decors = Prop("StationHallway.mesh", Ogre::Vector3::ZERO) +
                                   Prop("Cube100x100x100.mesh", Ogre::Vector3(2, 1, 0), false) +
                                   Prop("Cube100x100x100.mesh", Ogre::Vector3(-2, 1, 0), false);
        Station* scene = station.Activate(roomSet, decors);
        ASSERT_NE(scene, nullptr);

        // The hallway itself has no flare.
        const std::vector<Decor*> hallways = PropsOf(*scene, "StationHallway.mesh");
        // Stops the test here if the count is wrong, because the next line indexes the list.
        ASSERT_EQ(hallways.size(), 1u);
        EXPECT_EQ(hallways[0]->GetLightFlare(), nullptr);

        const std::vector<Decor*> lamps = PropsOf(*scene, "Cube100x100x100.mesh");
        ASSERT_EQ(lamps.size(), 2u);
        for (Decor* lamp : lamps)
        {
            Ogre::BillboardSet* flare = lamp->GetLightFlare();
            ASSERT_NE(flare, nullptr);
            // The id keeps the names of the two lamps' flares apart; names of billboard sets must
            // be unique within a scene manager.
            const std::string name = "Cube100x100x100.mesh: id " + std::to_string(lamp->GetId());
            EXPECT_EQ(flare->getName(), name);
            EXPECT_EQ(scene->GetSceneManager()->getBillboardSet(name), flare);
            // Hanging on the prop's node makes the billboard positions relative to the prop. That
            // is why the same 0 1 0 is expected below for the lamps at x = 2 and x = -2.
            EXPECT_EQ(flare->getParentSceneNode(), lamp->GetSceneNode());
            EXPECT_EQ(flare->getMaterialName(), "BaseWhite");
            EXPECT_FLOAT_EQ(flare->getDefaultWidth(), 2.5f);
            EXPECT_FLOAT_EQ(flare->getDefaultHeight(), 2.5f);
            EXPECT_EQ(flare->getRenderQueueGroup(), c.queue);
            // One billboard per position; those without a colour stay white.
            ASSERT_EQ(flare->getNumBillboards(), 3);
            const Ogre::ColourValue colours[] = {Ogre::ColourValue::Red, Ogre::ColourValue::Blue,
                                                 Ogre::ColourValue::White};
            for (int i = 0; i < 3; ++i)
            {
                // Billboards keep the order of the position keys: 0, 1 and 2 stand at heights 1, 2
                // and 3.
                EXPECT_EQ(flare->getBillboard(i)->getPosition(), Ogre::Vector3(0.0f, 1.0f + i, 0.0f));
                EXPECT_EQ(flare->getBillboard(i)->getColour(), colours[i]);
            }
        }
        EXPECT_EQ(station.m_rooms->IsOverrideFlareMaterial("BaseWhite"), c.override);

        // Leaving the station takes the flares with it.
        const std::string first = lamps[0]->GetLightFlare()->getName();
        // The flare's name was copied out beforehand, since there is no flare left to ask once the
        // scene is deactivated.
        SceneSystem::Get()->DeactivateCurrentScene();
        // The prop itself outlives the deactivation and can still be asked; only its flare pointer
        // is cleared.
        EXPECT_EQ(lamps[0]->GetLightFlare(), nullptr);
        // The scene may have no manager any more after deactivation, and then there is nothing to
        // search.
        if (Ogre::SceneManager* manager = scene->GetSceneManager())
        {
            EXPECT_FALSE(manager->hasBillboardSet(first));
        }
    }
}

// Buildings, turrets and devices of the game's own spreadsheets stand where
// a save or a colony puts them, on real Ogre and Bullet: entering the scene
// leaves their node and their physics actor on the same spot, and neither the
// placement nor the physics steps after it move them (a stationary path
// obstacle that moves is reported).
#include <gtest/gtest.h>

#include <OgreSceneNode.h>

#include <string>
#include <vector>

#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/Turret.h"
#include "objects/TurretFactory.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"

namespace
{
constexpr float kStationaryObjectDt = 1.0f / 60.0f;

std::string StationaryObjectSheet(const std::string& name)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/" + name;
}

// A landscape with flat ground and the game's factions and templates.
class StandingWorld
{
public:
    StandingWorld()
    {
        FactionSystem::Get()->LoadXML(XML::OpenDocument(StationaryObjectSheet("faction.xml"), "factions"));
        TurretFactory::Get()->LoadXML(XML::OpenDocument(StationaryObjectSheet("turret.xml"), "turrets"));
        BuildingFactory::Get()->LoadXML(XML::OpenDocument(StationaryObjectSheet("building.xml"), "buildings"));
        DeviceFactory::Get()->LoadXML(XML::OpenDocument(StationaryObjectSheet("device.xml"), "devices"));
        TimeSystem::Get()->SetGameTime(100.0f);
        world.AddGround(0.0f, 400.0f);
    }

    ~StandingWorld()
    {
        for (Mobile* mobile : Loaded())
        {
            mobile->RemoveFromScene();
            TakeFromScene(world.GetScene(), mobile);
            delete mobile;
        }
        PhysicsSystem::Get()->HandleDeletionList();
    }

    std::vector<Mobile*> Loaded() const
    {
        std::vector<Mobile*> loaded;
        for (const auto& entry : world.GetScene().GetMobiles())
            loaded.push_back(entry.second);
        return loaded;
    }

    // Frames of the clock, the objects and the physics.
    void Run(int frames) const
    {
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->AddGameTime(kStationaryObjectDt);
            for (Mobile* mobile : Loaded())
                mobile->Update(kStationaryObjectDt);
            PhysicsSystem::Get()->Tick(kStationaryObjectDt);
        }
    }

    PersonTestWorld world{Scene::KindLandscape};
};

// A saved object of the kind, on a spot turned about the vertical.
std::string Saved(const std::string& tag, const std::string& templateName, int mid, const Ogre::Vector3& at)
{
    return "<" + tag + "><" + tag + "_instance>" + templateName + "</" + tag + "_instance><colony_id>0</colony_id>" +
           "<MID>" + std::to_string(mid) + "</MID><faction>Ostravine</faction><position>" + std::to_string(at.x) + " " +
           std::to_string(at.y) + " " + std::to_string(at.z) + "</position><rotate_degrees>40</rotate_degrees></" +
           tag + ">";
}
}

TEST(StationaryObjects, SavedObjectsStandStillOnTheirSpotThroughPlacementAndPhysics)
{
    const struct
    {
        const char* tag;
        const char* templateName;
        Ogre::Vector3 at;
    } cases[] = {
        {"building", "colony barracks", Ogre::Vector3(-30.0f, 0.0f, -20.0f)},
        {"turret", "colony twin turret", Ogre::Vector3(40.0f, 0.0f, 25.0f)},
        {"turret", "colony rotary gun", Ogre::Vector3(-45.0f, 0.0f, 35.0f)},
        {"device", "colony console", Ogre::Vector3(15.0f, 0.0f, -50.0f)},
    };
    // Once into the current scene (a load on the spot), once into a scene
    // that becomes current afterwards (the colony comes up with its surface).
    for (const bool whileCurrent : {true, false})
    {
        SCOPED_TRACE(whileCurrent ? "loaded into the current scene" : "loaded, then the scene comes up");
        StandingWorld w;
        Scene& scene = w.world.GetScene();
        std::string xml = "<landscape>";
        int mid = 1010;
        for (const auto& c : cases)
            xml += Saved(c.tag, c.templateName, mid++, c.at);
        xml += "</landscape>";
        if (!whileCurrent)
            SceneSystem::Get()->SetCurrentScene(nullptr);
        scene.LoadState(ParseElement(xml));
        if (!whileCurrent)
        {
            SceneSystem::Get()->SetCurrentScene(&scene);
            scene.AddMobilesToScene();
        }
        ASSERT_EQ(w.Loaded().size(), std::size(cases));
        EXPECT_EQ(w.world.Asserts(), 0) << "placing them moved nothing\n" << w.world.LogText();

        // A few seconds of play: the turrets sweep, the physics steps.
        w.Run(180);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.templateName);
            Mobile* standing = nullptr;
            for (Mobile* mobile : w.Loaded())
                if (mobile->GetTemplateName() == c.templateName)
                    standing = mobile;
            ASSERT_TRUE(standing);
            ASSERT_TRUE(standing->GetSceneNode());
            ASSERT_TRUE(standing->Body().GetActor()) << "it stands in the physics world";
            EXPECT_EQ(standing->GetPosition(), c.at);
            EXPECT_EQ(PhysicsSystem::ToOgre(standing->Body().GetActor()->GlobalPose().position), c.at);
            const Ogre::Vector3 facing = standing->GetOrientation() * Ogre::Vector3::UNIT_Z;
            const Ogre::Vector3 turned =
                Ogre::Quaternion(Ogre::Degree(40.0f), Ogre::Vector3::UNIT_Y) * Ogre::Vector3::UNIT_Z;
            EXPECT_LT(facing.distance(turned), 1e-4f) << "and keeps its turn";
        }
        EXPECT_EQ(w.world.Asserts(), 0) << w.world.LogText();
    }
}

// A colony as a player sees it in a real GL window (under Xvfb), built from
// the game's own spreadsheets: a turret whose swivel has turned its guns to
// the side, a hovering lander whose legs its script has lowered, and a
// barracks burning a hostile with its defence ray. Each shows in the
// picture where the game put it, and not before.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreDataStream.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreScriptCompiler.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "combat/HealthData.h"
#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/DropShip.h"
#include "objects/DropShipCustomScript.h"
#include "objects/DropShipFactory.h"
#include "objects/Turret.h"
#include "objects/TurretFactory.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"

namespace
{
constexpr float kColonyWindowDt = 1.0f / 60.0f;
// The middle of the test terrain.
const Ogre::Vector3 kCentre(64.0f, 0.0f, 64.0f);

std::string Sheet(const std::string& name)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/" + name;
}

// An unlit material of one colour, so that a part is told apart by it.
void FlatMaterial(const std::string& name, const Ogre::ColourValue& colour)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, "Models");
    // Lit by nothing but its own glow.
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(true);
    pass->setAmbient(Ogre::ColourValue::Black);
    pass->setDiffuse(Ogre::ColourValue::Black);
    pass->setSelfIllumination(colour);
}

// A rectangle of the picture around the projections of two world points,
// widened by a margin in pixels.
struct Area
{
    int left, top, right, bottom;
};

class ColonyView
{
public:
    ColonyView()
    {
        FactionSystem::Get()->LoadXML(XML::OpenDocument(Sheet("faction.xml"), "factions"));
        TurretFactory::Get()->LoadXML(XML::OpenDocument(Sheet("turret.xml"), "turrets"));
        BuildingFactory::Get()->LoadXML(XML::OpenDocument(Sheet("building.xml"), "buildings"));
        DropShipFactory::Get()->LoadXML(XML::OpenDocument(Sheet("drop_ship.xml"), "drop_ships"));
        // The defence ray's material beside the generated meshes.
        Ogre::DataStreamPtr stream(OGRE_NEW Ogre::MemoryDataStream(
            "colony.material", Ogre::DataStreamPtr(OGRE_NEW Ogre::FileStreamDataStream(OGRE_NEW std::ifstream(
                                   std::string(TALMIREK_SOURCE_DIR) + "/media/materials/colony.material")))));
        Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, "Models");
        FlatMaterial("Test/Barrel", Ogre::ColourValue(0.0f, 1.0f, 0.0f));
        FlatMaterial("Test/Leg", Ogre::ColourValue(1.0f, 0.0f, 0.0f));
        // The rest of the colony in plain white light.
        world.GetSceneManager()->setAmbientLight(Ogre::ColourValue(0.6f, 0.6f, 0.6f));
        TimeSystem::Get()->SetGameTime(100.0f);

        // Looking north at the colony from 40 units off, a little above the ground.
        m_camera = world.GetSceneManager()->createCamera("Onlooker");
        m_camera->setNearClipDistance(0.5f);
        m_camera->setFarClipDistance(2000.0f);
        world.GetSceneManager()
            ->getRootSceneNode()
            ->createChildSceneNode(kCentre + Ogre::Vector3(0.0f, 4.0f, 40.0f))
            ->attachObject(m_camera);
    }

    ~ColonyView()
    {
        for (Mobile* mobile : m_placed)
        {
            mobile->RemoveFromScene();
            TakeFromScene(world.GetScene(), mobile);
            delete mobile;
        }
        PhysicsSystem::Get()->HandleDeletionList();
    }

    template <class T>
    T* Place(T* mobile, const Ogre::Vector3& at, int faction = Faction_Ostravine)
    {
        mobile->SetFaction(faction);
        SceneSystem::Get()->EnterScene(mobile, &world.GetScene(), at, Ogre::Quaternion::IDENTITY, std::string());
        m_placed.push_back(mobile);
        return mobile;
    }

    // Frames of the clock, the colony and the physics.
    void Run(float seconds) const
    {
        for (int i = 0; i < static_cast<int>(seconds / kColonyWindowDt); ++i)
        {
            TimeSystem::Get()->AddGameTime(kColonyWindowDt);
            for (Mobile* mobile : m_placed)
                mobile->Update(kColonyWindowDt);
            PhysicsSystem::Get()->Tick(kColonyWindowDt);
        }
    }

    Shot Picture() const { return world.Window()->Shoot(m_camera); }

    // The pixel a world point is drawn at.
    Ogre::Vector2 Project(const Ogre::Vector3& at, const Shot& shot) const
    {
        const Ogre::Vector3 clip = m_camera->getProjectionMatrix() * (m_camera->getViewMatrix() * at);
        return Ogre::Vector2((clip.x + 1.0f) * 0.5f * shot.width, (1.0f - clip.y) * 0.5f * shot.height);
    }

    // The pixels between the projections of two world points.
    Area Between(const Ogre::Vector3& a, const Ogre::Vector3& b, const Shot& shot, int margin = 0) const
    {
        const Ogre::Vector2 p = Project(a, shot);
        const Ogre::Vector2 q = Project(b, shot);
        return {static_cast<int>(std::min(p.x, q.x)) - margin, static_cast<int>(std::min(p.y, q.y)) - margin,
                static_cast<int>(std::max(p.x, q.x)) + 1 + margin, static_cast<int>(std::max(p.y, q.y)) + 1 + margin};
    }

    PersonTestWorld world{Scene::KindLandscape, -9.81f, true};
    // Flat ground, drawn by nothing (the picture's background stays black).
    TestTerrain ground{world, world.GetSceneManager(), [](float, float) { return 0.0f; }};

private:
    Ogre::Camera* m_camera = nullptr;
    std::vector<Mobile*> m_placed;
};

int Count(const Shot& shot, const Ogre::ColourValue& low, const Ogre::ColourValue& high, const Area& area)
{
    return shot.Count(low, high, std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, shot.width),
                      std::min(area.bottom, shot.height));
}

const Ogre::ColourValue kGreenLow(0.0f, 0.6f, 0.0f), kGreenHigh(0.3f, 1.0f, 0.3f);
const Ogre::ColourValue kRedLow(0.6f, 0.0f, 0.0f), kRedHigh(1.0f, 0.3f, 0.3f);
}

TEST(ColonyWindow, TheSwivelledTurretTheLoweredLegsAndTheDefenceRayAreDrawnWhereTheGamePutThem)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    ColonyView view;
    const Ogre::Vector3 turretAt = kCentre + Ogre::Vector3(-11.0f, 0.0f, 0.0f);
    const Ogre::Vector3 landerAt = kCentre + Ogre::Vector3(11.0f, 8.0f, -10.0f);
    const Ogre::Vector3 barracksAt = kCentre + Ogre::Vector3(0.0f, 0.0f, -12.0f);
    const Ogre::Vector3 hostileAt = kCentre + Ogre::Vector3(5.0f, 1.0f, -12.0f);

    Turret* turret = view.Place(new Turret(*TurretFactory::Get()->FindTemplate("colony twin turret")), turretAt);
    DropShip* lander = view.Place(DropShipFactory::Get()->InstantiateNamed("troop lander", "Lander"), landerAt);
    Building* barracks = view.Place(BuildingFactory::Get()->Instantiate("colony barracks"), barracksAt);
    const auto walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    Person* hostile = view.world.AddPerson(*walker, hostileAt);
    hostile->SetFaction(Faction_Pirate);
    ASSERT_TRUE(turret->GetSceneNode() && lander->GetSceneNode() && barracks->GetSceneNode());
    for (size_t i = 0; turret->GetBarrelNode(i); ++i)
        static_cast<Ogre::Entity*>(turret->GetBarrelNode(i)->getAttachedObject(0))->setMaterialName("Test/Barrel");
    for (const char* leg : {"right front leg 1", "right back leg 1", "left front leg 1", "left back leg 1"})
    {
        ASSERT_TRUE(lander->SceneParts().GetChildEntity(leg)) << leg;
        lander->SceneParts().GetChildEntity(leg)->setMaterialName("Test/Leg");
    }
    auto* script = dynamic_cast<DropShipCustomScript*>(lander->GetCustomScript());
    ASSERT_TRUE(script);
    view.Run(0.5f);

    // Where the guns point once the swivel has turned a quarter to the
    // left (+y): out along +x, at the lift's height (1 + 1.5 above the base).
    const float gunHeight = 2.5f;
    const Area sideGuns = view.Between(turretAt + Ogre::Vector3(1.8f, gunHeight - 0.3f, -1.0f),
                                       turretAt + Ogre::Vector3(3.8f, gunHeight + 0.3f, 1.0f), view.Picture());
    // Below the lander's hull (its floor at the lander's height), where its
    // legs hang 3 units from their hinges while they are up.
    const Area underHull = view.Between(landerAt + Ogre::Vector3(-3.0f, -1.0f, 0.0f),
                                        landerAt + Ogre::Vector3(3.0f, -2.3f, 0.0f), view.Picture());
    // The ray from the barracks' emitter, 12 up, to the hostile: its middle
    // third.
    const Ogre::Vector3 emitter = barracksAt + Ogre::Vector3(0.0f, 12.0f, 0.0f);
    const Ogre::Vector3 rayMiddleA = emitter + (hostileAt - emitter) * 0.4f;
    const Ogre::Vector3 rayMiddleB = emitter + (hostileAt - emitter) * 0.6f;
    const Area rayMiddle = view.Between(rayMiddleA, rayMiddleB, view.Picture(), 2);

    const Shot before = view.Picture();
    EXPECT_GT(Count(before, kGreenLow, kGreenHigh, {0, 0, before.width, before.height}), 0) << "the guns are drawn";
    EXPECT_EQ(Count(before, kGreenLow, kGreenHigh, sideGuns), 0) << "the guns look along +z at rest";
    EXPECT_GT(Count(before, kRedLow, kRedHigh, underHull), 20) << "the legs hang under the hull while they are up";
    // The ray glows orange (its faction's material; where its near and far
    // sides overlap, twice as bright).
    const Ogre::ColourValue orangeLow(0.8f, 0.15f, 0.0f), orangeHigh(1.0f, 0.75f, 0.4f);
    EXPECT_EQ(Count(before, orangeLow, orangeHigh, rayMiddle), 0) << "no ray before the barracks is attacked";

    // The hostile hurts the barracks, whose ray answers at its next look
    // round (defence beams are researched) and burns the hostile for 3 s.
    // The swivel turns left for 3 s and brakes for 1 s: 90 degrees. The
    // lander lowers its legs (80 degrees a second, to 80).
    CommandSystem::Get()->UnlockTech(TechType_BuildingDefenseBeam);
    barracks->GetHealthData()->OnDamaged(hostile->GetMID(), Faction_Pirate, 50.0f, 0, Ogre::ColourValue::Red);
    script->LowerLegs();
    for (int i = 0; i < static_cast<int>(3.0f / kColonyWindowDt); ++i)
    {
        turret->Steer(kColonyWindowDt, 1);
        view.Run(kColonyWindowDt);
    }
    view.Run(1.0f);
    ASSERT_FALSE(barracks->GetDefenseBeams().empty());
    const BuildingDefenseBeam& ray = barracks->GetDefenseBeams()[0];
    for (int i = 0; i < static_cast<int>(3.0f / kColonyWindowDt) && !ray.IsFiring(); ++i)
        view.Run(kColonyWindowDt);
    // Half a second of sweeping brings the ray onto the hostile.
    view.Run(0.5f);
    EXPECT_NEAR(turret->GetSwivelOrientation().getYaw().valueDegrees(), 90.0f, 2.0f);
    EXPECT_TRUE(script->AreLegsDown());
    EXPECT_TRUE(ray.IsFiring()) << "the barracks fires at the hostile";

    const Shot after = view.Picture();
    EXPECT_GT(Count(after, kGreenLow, kGreenHigh, sideGuns), 15) << "the guns point out to the side";
    EXPECT_EQ(Count(after, kRedLow, kRedHigh, underHull), 0) << "the lowered legs no longer hang";
    EXPECT_GT(Count(after, kRedLow, kRedHigh, {0, 0, after.width, after.height}), 20) << "the legs are still drawn";
    EXPECT_GT(Count(after, orangeLow, orangeHigh, rayMiddle), 10) << "the ray runs from the barracks to the hostile";
    EXPECT_EQ(Count(after, orangeLow, orangeHigh, sideGuns), 0) << "and nowhere near the turret";
    EXPECT_EQ(view.world.Asserts(), 0) << view.world.LogText();
}

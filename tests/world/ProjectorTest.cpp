// Station projectors: the home galaxy's model floating over the table, its
// suns and planets, turned to the camera and about itself, and taken away
// with the station. On Ogre without a window, the generated meshes and the
// game's particle scripts.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include "objects/Planet.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyModel.h"
#include "world/Projector.h"
#include "world/StationRooms.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

using scenetest::kHallwayPiece;
using scenetest::Prop;
using scenetest::StationRooms;

namespace
{
const Ogre::Vector3 kTableAt(-5.0f, 0.0f, 2.0f);

// The home galaxy: a revealed system with two planets and a moon, one that is
// not revealed, a system of another galaxy and a second revealed one.
const std::string kGalaxies =
    "<stellar><name>Home</name><galaxy>Virgo</galaxy><skybox>Sky/Test</skybox><allow_pirates>true</allow_pirates>"
    "</stellar>"
    "<stellar><name>Hidden</name><galaxy>Virgo</galaxy><skybox>Sky/Test</skybox><allow_pirates>true</allow_pirates>"
    "</stellar>"
    "<stellar><name>Yonder</name><galaxy>Far Cluster</galaxy><skybox>Sky/Test</skybox>"
    "<allow_pirates>true</allow_pirates></stellar>"
    "<stellar><name>Second</name><galaxy>Virgo</galaxy><skybox>Sky/Test</skybox><allow_pirates>true</allow_pirates>"
    "</stellar>";

// The home system's planets, and the one system the player has not found.
void FillGalaxies()
{
    Stellar* home = UniverseSystem::Get()->GetStellar("Home", false);
    ASSERT_NE(home, nullptr);
    const char* const planets[][2] = {
        {"<MID>5001</MID><name>Inner</name><galaxy_view_material>Generated/Planet</galaxy_view_material>", "100 0 0"},
        {"<MID>5002</MID><name>Outer</name>", "900 0 0"},
        {"<MID>5003</MID><name>Pebble</name><moon_of>Inner</moon_of>", "110 0 0"}};
    for (const auto& planet : planets)
        SceneSystem::Get()->EnterScene(scenetest::MakeObject<Planet>(planet[0]).release(), home,
                                       Ogre::StringConverter::parseVector3(planet[1]));
    Stellar* hidden = UniverseSystem::Get()->GetStellar("Hidden", false);
    ASSERT_NE(hidden, nullptr);
    hidden->LoadState(scenetest::Parse("<stellar><name>Hidden</name><revealed>false</revealed></stellar>"));
    ASSERT_FALSE(hidden->IsRevealed());
}

// A hallway with projector tables in it, made current.
class ProjectorStation
{
public:
    explicit ProjectorStation(const std::string& props = Prop("StationHoloProjector.mesh", kTableAt, true, "projector"))
    {
        station = rooms.Activate("<room_set><name>test</name>" + std::string(kHallwayPiece) + "</room_set>",
                                 Prop("StationHallway.mesh", Ogre::Vector3::ZERO) + props, "", kGalaxies, FillGalaxies);
        if (station)
            for (const auto& entry : station->GetDecors())
                if (Projector* found = dynamic_cast<Projector*>(entry.second))
                    projectors.push_back(found);
    }
    ProjectorStation(const ProjectorStation&) = delete;
    ProjectorStation& operator=(const ProjectorStation&) = delete;

    static const GalaxyModel* Model(const Projector* projector)
    {
        return dynamic_cast<const GalaxyModel*>(projector->GetGalaxyModel());
    }
    // The game's particle effects hung on a node.
    static std::vector<const particles::ParticleEffect*> EffectsOn(const Ogre::SceneNode* node)
    {
        std::vector<const particles::ParticleEffect*> effects;
        for (const Ogre::MovableObject* object : node->getAttachedObjects())
            if (object->getMovableType() == "ParticleSystem")
                if (const particles::ParticleEffect* effect =
                        particles::ParticleManager::Instance().Find(object->getName()))
                    effects.push_back(effect);
        return effects;
    }

    StationRooms rooms;
    Station* station = nullptr;
    std::vector<Projector*> projectors;
};
}

TEST(ProjectorTest, TheHomeGalaxysSunsAndPlanetsFloatTiltedAboveTheTable)
{
    ProjectorStation view;
    ASSERT_EQ(view.projectors.size(), 1u);
    const Projector* projector = view.projectors[0];
    ASSERT_NE(projector->GetHologramNode(), nullptr);
    EXPECT_TRUE(projector->GetHologramNode()->_getDerivedPosition().positionEquals(kTableAt + Ogre::Vector3(0, 4, 0)));
    Ogre::SceneNode* modelNode = projector->GetModelNode();
    ASSERT_NE(modelNode, nullptr);
    EXPECT_TRUE(modelNode->getOrientation().equals(Ogre::Quaternion(Ogre::Degree(-45), Ogre::Vector3::UNIT_X),
                                                   Ogre::Degree(0.1f)));
    EXPECT_TRUE(modelNode->getScale().positionEquals(Ogre::Vector3(0.1f, 0.1f, 0.1f)));

    // Only the revealed systems of the home galaxy, in the universe's order.
    const GalaxyModel* model = view.Model(projector);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetStellarNodes().size(), 2u);
    const Ogre::SceneNode* home = model->FindStellarNode("Home");
    const Ogre::SceneNode* second = model->FindStellarNode("Second");
    ASSERT_NE(home, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(home->getParent(), modelNode);
    EXPECT_TRUE(home->getPosition().positionEquals(Ogre::Vector3(-18, 0, -18)));
    EXPECT_TRUE(second->getPosition().positionEquals(Ogre::Vector3(18, 0, 18)));
    for (const Ogre::SceneNode* stellar : {home, second})
    {
        const auto suns = view.EffectsOn(stellar);
        ASSERT_EQ(suns.size(), 1u);
        EXPECT_EQ(suns[0]->GetTemplateName(), "pu_GalaxyViewSun");
        EXPECT_TRUE(suns[0]->IsEmitting());
        EXPECT_FLOAT_EQ(suns[0]->GetScale(), 0.1f);
    }

    // The planets, moons left out, nearest first on a ring about their sun.
    ASSERT_EQ(home->numChildren(), 3u) << "two planets and the orbit grid";
    struct Ring
    {
        MID planet;
        Ogre::Vector3 at;
        std::string material;
    };
    const Ring rings[] = {{5001, Ogre::Vector3(-6, 0, 0), "Generated/Planet"}, {5002, Ogre::Vector3(8, 0, 0), ""}};
    for (const Ring& ring : rings)
    {
        SCOPED_TRACE(ring.planet);
        const auto* planet = dynamic_cast<const Planet*>(UniverseSystem::Get()->GetMobile(ring.planet));
        ASSERT_NE(planet, nullptr);
        const Ogre::SceneNode* node = model->FindPlanetNode(planet);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), home);
        EXPECT_TRUE(node->getPosition().positionEquals(ring.at, 1e-3f)) << node->getPosition();
        ASSERT_EQ(node->numAttachedObjects(), 1u);
        const auto* entity = static_cast<const Ogre::Entity*>(node->getAttachedObjects().front());
        EXPECT_EQ(entity->getMesh()->getName(), "GalaxyViewPlanet.mesh");
        EXPECT_FALSE(entity->getCastShadows());
        if (!ring.material.empty())
        {
            EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(), ring.material);
        }
    }
}

// The hologram faces the camera about the vertical only, whatever the
// camera's height; the galaxy turns at 10 degrees a second about its own
// (tilted) vertical, whatever the camera does.
TEST(ProjectorTest, TheHologramFacesTheCameraAndTheGalaxyTurnsAboutItself)
{
    ProjectorStation view;
    ASSERT_EQ(view.projectors.size(), 1u);
    Projector* projector = view.projectors[0];
    Ogre::SceneNode* hologram = projector->GetHologramNode();
    Ogre::SceneNode* modelNode = projector->GetModelNode();
    ASSERT_NE(modelNode, nullptr);
    const Ogre::Vector3 middle = hologram->_getDerivedPosition();
    const Ogre::Quaternion tilt = modelNode->getOrientation();

    const Ogre::Vector3 cameras[] = {middle + Ogre::Vector3(6, 5, 0), middle + Ogre::Vector3(-3, -2, -3),
                                     middle + Ogre::Vector3(0, 9, 7), middle + Ogre::Vector3(0.5f, 0, -8)};
    float turned = 0.0f;
    for (const Ogre::Vector3& camera : cameras)
    {
        view.rooms.CameraAt(camera);
        projector->Update(0.1f);
        turned -= 1.0f;
        Ogre::Vector3 flat = camera - middle;
        flat.y = 0.0f;
        flat.normalise();
        const Ogre::Quaternion facing = hologram->_getDerivedOrientation();
        EXPECT_TRUE((facing * Ogre::Vector3::NEGATIVE_UNIT_Z).positionEquals(flat, 1e-3f)) << camera;
        EXPECT_TRUE((facing * Ogre::Vector3::UNIT_Y).positionEquals(Ogre::Vector3::UNIT_Y, 1e-3f)) << camera;
        const Ogre::Quaternion expected = tilt * Ogre::Quaternion(Ogre::Degree(turned), Ogre::Vector3::UNIT_Y);
        EXPECT_TRUE(modelNode->getOrientation().equals(expected, Ogre::Degree(0.1f))) << turned;
    }
}

// A table turned in the room still shows the hologram's face to the camera.
TEST(ProjectorTest, ATurnedTableStillFacesItsHologramToTheCamera)
{
    ProjectorStation view("<projector><mesh>StationHoloProjector.mesh</mesh><position>-5 0 2</position>"
                          "<rotation>0.7071068 0 0.7071068 0</rotation></projector>");
    ASSERT_EQ(view.projectors.size(), 1u);
    Projector* projector = view.projectors[0];
    ASSERT_NE(projector->GetHologramNode(), nullptr);
    const Ogre::Vector3 middle = projector->GetHologramNode()->_getDerivedPosition();
    view.rooms.CameraAt(middle + Ogre::Vector3(0, 2, 6));
    projector->Update(0.02f);
    EXPECT_TRUE((projector->GetHologramNode()->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z)
                    .positionEquals(Ogre::Vector3::UNIT_Z, 1e-3f));
}

// Two tables in one station each show their own galaxy; taken out of the
// scene a projector takes only its own suns and nodes with it, and a station
// entered again shows the galaxy anew.
TEST(ProjectorTest, EachTableKeepsItsOwnModelAndTakesOnlyItsOwnObjectsAway)
{
    ProjectorStation view(Prop("StationHoloProjector.mesh", kTableAt, true, "projector") +
                          Prop("StationHoloProjector.mesh", Ogre::Vector3(5, 0, -2), true, "projector"));
    ASSERT_EQ(view.projectors.size(), 2u);
    Projector* first = view.projectors[0];
    Projector* other = view.projectors[1];
    ASSERT_NE(view.Model(first), nullptr);
    ASSERT_NE(view.Model(other), nullptr);
    const Ogre::SceneNode* otherHome = view.Model(other)->FindStellarNode("Home");
    ASSERT_NE(otherHome, nullptr);
    ASSERT_EQ(view.EffectsOn(otherHome).size(), 1u);
    const std::string otherSun = view.EffectsOn(otherHome)[0]->GetName();
    const std::string firstSun = view.EffectsOn(view.Model(first)->FindStellarNode("Home"))[0]->GetName();
    EXPECT_NE(firstSun, otherSun);

    // An effect of the station beside the tables stays.
    particles::ParticleEffect* station =
        view.station->Graph().CreateParticleSystem("Station Sparks", "pu_GalaxyViewSun", nullptr, true, 0.0f);
    ASSERT_NE(station, nullptr);

    first->RemoveFromScene(view.station, false, true);
    particles::ParticleManager& effects = particles::ParticleManager::Instance();
    EXPECT_EQ(effects.Find(firstSun), nullptr);
    EXPECT_NE(effects.Find(otherSun), nullptr);
    EXPECT_NE(effects.Find("Station Sparks"), nullptr);
    ASSERT_NE(first->GetModelNode(), nullptr);
    EXPECT_EQ(first->GetModelNode()->numChildren(), 0u);
    EXPECT_EQ(view.Model(other)->GetStellarNodes().size(), 2u);
    EXPECT_EQ(otherHome->numChildren(), 3u) << "its planets and orbit grid stay";

    // Leaving the station and entering it again.
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_EQ(other->GetGalaxyModel(), nullptr);
    EXPECT_EQ(other->GetHologramNode(), nullptr);
    EXPECT_EQ(effects.Find(otherSun), nullptr);
    SceneSystem::Get()->ActivateScene(view.station);
    for (const Projector* projector : view.projectors)
    {
        ASSERT_NE(view.Model(projector), nullptr);
        EXPECT_EQ(view.Model(projector)->GetStellarNodes().size(), 2u);
        const Ogre::SceneNode* home = view.Model(projector)->FindStellarNode("Home");
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(view.EffectsOn(home).size(), 1u);
    }
}

// A place loading its assets in the game's window (under Xvfb), with the
// game's own camera: one asset a frame, each as often as objects name it,
// then the camera is turned round and up by a counter growing in steps of 20
// degrees and looks ahead again at the end.
#include <gtest/gtest.h>

#include <OgreMeshManager.h>
#include <OgreSceneNode.h>

#include <string>
#include <vector>

#include "render/CameraSystem.h"
#include "support/TestSupport.h"
#include "world/SceneCameraWorld.h"
#include "world/StationWindow.h"

namespace
{
const Ogre::ColourValue kPreloadBall(0.1f, 0.9f, 0.2f);
// Meshes of the sample that nothing else loads here.
const std::vector<std::string> kPreloadMeshes = {
    "Beacon.mesh",         "ShipFighter.mesh", "DropShipHull.mesh", "DropShipRotor.mesh", "DropShipLeg.mesh",
    "DropShipEngine.mesh", "TurretBase.mesh",  "TurretSwivel.mesh", "TurretLift.mesh",    "TurretBarrel.mesh"};

bool MeshLoaded(const std::string& name)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(name);
    return mesh && mesh->isLoaded();
}

// The station of the window as the current place, seen by the game's own
// camera at the origin looking down -Z at a green ball 40 ahead.
class PreloadWindow
{
public:
    PreloadWindow()
    {
        SceneCameraWorld::OnSceneActivating(&view.station);
        EXPECT_NE(nullptr, CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic));
        Ogre::SceneNode* camera = CameraSystem::Get()->GetCameraNode();
        camera->setPosition(Ogre::Vector3::ZERO);
        camera->setOrientation(Ogre::Quaternion::IDENTITY);
        view.window.AddBall(Ogre::Vector3(0.0f, 0.0f, -40.0f), 6.0f, kPreloadBall);
    }
    ~PreloadWindow()
    {
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
    }
    PreloadWindow(const PreloadWindow&) = delete;
    PreloadWindow& operator=(const PreloadWindow&) = delete;

    ScenePreload& Preload() { return view.station.Preload(); }
    // The ball's pixels around the window's middle after a frame.
    int Middle()
    {
        view.window.Render(1);
        const int x = view.window.Width() / 2;
        const int y = view.window.Height() / 2;
        const int half = view.window.Height() / 8;
        return view.window.CountNear(kPreloadBall, x - half, y - half, x + half, y + half);
    }

    scenetest::StationWindow view;
};
}

TEST(ScenePreloadWindow, OneAssetAFrameThenTheCameraLooksRoundAndUpAndAheadAgain)
{
    PreloadWindow place;
    ASSERT_GT(place.Middle(), 0) << "the ball is not in the window's middle";

    place.Preload().StartPreloadSceneAssets();
    // Each mesh is used by two objects, the material by three.
    for (int user = 0; user < 2; ++user)
        for (const std::string& mesh : kPreloadMeshes)
            place.Preload().AddMesh(mesh);
    for (int user = 0; user < 3; ++user)
        place.Preload().AddMaterial("Station/Room");
    for (const std::string& mesh : kPreloadMeshes)
        ASSERT_FALSE(MeshLoaded(mesh)) << mesh << " was loaded before";

    ASSERT_TRUE(place.Preload().PreloadSceneAssets());
    EXPECT_TRUE(MeshLoaded(kPreloadMeshes.front()));
    for (size_t later = 1; later < kPreloadMeshes.size(); ++later)
        EXPECT_FALSE(MeshLoaded(kPreloadMeshes[later])) << kPreloadMeshes[later] << ": more than one asset a frame";

    // The rest: 22 more assets, then 18 steps round and 18 up, then the last
    // step that ends it. Each step of the sweep grows its counter by 20 and
    // turns the camera by the counter's value: round by 20, 40, ... 360
    // degrees, then up by as much.
    const Ogre::SceneNode* camera = CameraSystem::Get()->GetCameraNode();
    int frames = 1;
    float heading = 0.0f;
    float pitch = 0.0f;
    int sweepOff = 0;
    while (place.Preload().PreloadSceneAssets() && frames < 200)
    {
        ++frames;
        const int step = frames - (2 * 10 + 3);
        if (step < 1)
            continue;
        if (step <= 18)
            heading += 20.0f * step;
        else
            pitch += 20.0f * (step - 18);
        const Ogre::Quaternion expected = Ogre::Quaternion(Ogre::Degree(heading), Ogre::Vector3::UNIT_Y) *
                                          Ogre::Quaternion(Ogre::Degree(pitch), Ogre::Vector3::UNIT_X);
        if (!expected.equals(camera->getOrientation(), Ogre::Degree(0.5f)))
            ++sweepOff;
    }
    ++frames;
    EXPECT_FALSE(place.Preload().IsPreloading());
    for (const std::string& mesh : kPreloadMeshes)
        EXPECT_TRUE(MeshLoaded(mesh)) << mesh;
    EXPECT_EQ(2 * 10 + 3 + 18 + 18 + 1, frames);
    EXPECT_EQ(0, sweepOff) << "a step of the sweep did not turn the camera by its counter";
    EXPECT_GT(place.Middle(), 0) << "the camera does not look ahead again";
}

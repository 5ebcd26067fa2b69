// A place loading its assets in the game's window (under Xvfb), with the
// game's own camera: a mesh that many objects share is loaded once, several
// meshes in a frame, the camera is turned round and looks ahead again at the
// end.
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

TEST(ScenePreloadWindow, SharedMeshesLoadOnceSeveralAFrameThenTheCameraLooksRoundAndAheadAgain)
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
    int loaded = 0;
    for (const std::string& mesh : kPreloadMeshes)
        loaded += MeshLoaded(mesh) ? 1 : 0;
    EXPECT_GE(loaded, 4) << "one mesh a frame";

    // The rest: the assets, each once, then the camera's sweep around and
    // up (eight steps of 45 degrees each) and the last step. One asset a
    // frame, each as often as it is used, takes 23 frames before the sweep.
    int frames = 1;
    int ballAway = 0;
    while (place.Preload().PreloadSceneAssets() && frames < 200)
    {
        ++frames;
        if (place.Middle() == 0)
            ++ballAway;
    }
    ++frames;
    EXPECT_FALSE(place.Preload().IsPreloading());
    for (const std::string& mesh : kPreloadMeshes)
        EXPECT_TRUE(MeshLoaded(mesh)) << mesh;
    EXPECT_LE(frames, 3 + 16 + 1) << "the assets took more frames than a few at a time, each once";
    EXPECT_GE(ballAway, 8) << "the camera did not look round";
    EXPECT_GT(place.Middle(), 0) << "the camera does not look ahead again";
}

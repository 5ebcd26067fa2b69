/*
 * Picks the near and far clip distances by scene kind and sets up the camera's node for the death
 * view. The static functions map a scene to its distances; the getters feed them this camera's own
 * world, and CreateSceneNode applies the results once the camera hangs on its node.
 */
#include "render/DeathCam.h"

#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "core/SceneType.h"

float DeathCam::NearClipForScene(const CameraWorld* scene)
{
    // A null or inactive scene counts as SceneType_None and so reaches the default case: it
    // asserts, then uses the star-system value of 10.
    const int kind = scene && scene->IsActive() ? scene->GetKind() : SceneType_None;
    switch (kind)
    {
    case SceneType_Stellar:
        return 10.0f;
    case SceneType_Landscape:
        return 1.3f;
    case SceneType_Station:
        return 0.75f;
    default:
        GAME_ASSERT_FAIL();
        return 10.0f;
    }
}

float DeathCam::FarClipForScene(const CameraWorld* scene)
{
    const int kind = scene && scene->IsActive() ? scene->GetKind() : SceneType_None;
    switch (kind)
    {
    case SceneType_Stellar:
        return 100000000.0f;
    case SceneType_Landscape:
        return 2300.0f;
    case SceneType_Station:
        return 750.0f;
    default:
        GAME_ASSERT_FAIL();
        return 100000000.0f;
    }
}

float DeathCam::GetNearClipDistance() const
{
    return NearClipForScene(GetWorld());
}

float DeathCam::GetFarClipDistance() const
{
    return FarClipForScene(GetWorld());
}

void DeathCam::CreateSceneNode(CameraWorld* scene)
{
    Ogre::SceneNode* node = FindOrCreateRootNode("DeathCamSceneNode");
    if (!node)
        return;
    HangCameraOn(node);
    ApplyClipDistances(GetNearClipDistance(), GetFarClipDistance());
    // Yaw stays about a fixed axis where there is a ground or floor; in star systems the camera
    // may roll freely.
    const int kind = scene ? scene->GetKind() : SceneType_None;
    if (Ogre::SceneNode* cameraNode = GetCameraNode())
        cameraNode->setFixedYawAxis(kind == SceneType_Landscape || kind == SceneType_Station);
}

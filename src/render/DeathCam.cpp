#include "render/DeathCam.h"

#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "world/Scene.h"

float DeathCam::NearClipForScene(const CameraWorld* scene)
{
    const int kind = scene && scene->IsActive() ? scene->GetKind() : Scene::KindNone;
    switch (kind)
    {
    case Scene::KindStellar:
        return 10.0f;
    case Scene::KindLandscape:
        return 1.3f;
    case Scene::KindStation:
        return 0.75f;
    default:
        GAME_ASSERT_FAIL();
        return 10.0f;
    }
}

float DeathCam::FarClipForScene(const CameraWorld* scene)
{
    const int kind = scene && scene->IsActive() ? scene->GetKind() : Scene::KindNone;
    switch (kind)
    {
    case Scene::KindStellar:
        return 100000000.0f;
    case Scene::KindLandscape:
        return 2300.0f;
    case Scene::KindStation:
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
    const int kind = scene ? scene->GetKind() : Scene::KindNone;
    if (Ogre::SceneNode* cameraNode = GetCameraNode())
        cameraNode->setFixedYawAxis(kind == Scene::KindLandscape || kind == Scene::KindStation);
}

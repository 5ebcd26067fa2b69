/*
 * Parks the camera at the origin on a freshly made root-level node; attaching and targeting only
 * raise the assertion.
 */
#include "render/BasicCam.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"

namespace
{
const char* const kNodeName = "BasicCamSceneNode";
}

void BasicCam::CreateSceneNode(CameraWorld* scene)
{
    Ogre::SceneManager* manager = scene ? scene->GetSceneManager() : nullptr;
    if (!manager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (manager->hasSceneNode(kNodeName))
    {
        Ogre::SceneNode* old = manager->getSceneNode(kNodeName);
        // The camera is unhooked first, so that its old parent is destroyed without it.
        if (Ogre::SceneNode* cameraNode = GetCameraNode())
            if (cameraNode->getParent() == old)
                old->removeChild(cameraNode);
        manager->destroySceneNode(old);
    }
    Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode(kNodeName);
    HangCameraOn(node);
    ApplyClipDistances(GetNearClipDistance(), GetFarClipDistance());
    // Hanging keeps the local placement, so what an earlier operator left is cleared here.
    SetCameraPosition(Ogre::Vector3::ZERO);
    SetCameraOrientation(Ogre::Quaternion::IDENTITY);
}

void BasicCam::AttachTo(MID mid, const Ogre::Vector3& offset)
{
    GAME_ASSERT_FAIL();
}

void BasicCam::SetTarget(MID mid)
{
    GAME_ASSERT_FAIL();
}

#pragma once
// A scene lit by an ambient light and a low sun from the front left, seen by
// a camera "Front" at `eye` looking at `target`: how the window tests of
// persons draw them.
#include <OgreCamera.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

inline Ogre::Camera* LitFrontCamera(Ogre::SceneManager* manager, float ambient, const Ogre::Vector3& eye,
                                    const Ogre::Vector3& target)
{
    manager->setAmbientLight(Ogre::ColourValue(ambient, ambient, ambient));
    Ogre::Light* sun = manager->createLight("Sun");
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    manager->getRootSceneNode()->createChildSceneNode()->attachObject(sun);
    sun->getParentSceneNode()->setDirection(Ogre::Vector3(-0.3f, -0.5f, -1.0f));
    Ogre::Camera* camera = manager->createCamera("Front");
    camera->setNearClipDistance(0.1f);
    Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode(eye);
    node->attachObject(camera);
    node->lookAt(target, Ogre::Node::TS_WORLD);
    return camera;
}

#pragma once
#include <string>

#include <OgreMovableObject.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

// A vegetation batch page as the scene holds it: the drawn objects under
// the page's scene node, named after the page.
inline bool HasBatch(Ogre::SceneManager* manager, const std::string& page)
{
    return manager->hasSceneNode(page) && manager->getSceneNode(page)->numAttachedObjects() > 0;
}

// Whether every drawn object of a batch page is shown.
inline bool BatchVisible(Ogre::SceneManager* manager, const std::string& page)
{
    if (!HasBatch(manager, page))
        return false;
    Ogre::SceneNode* node = manager->getSceneNode(page);
    for (unsigned short i = 0; i < node->numAttachedObjects(); ++i)
        if (!node->getAttachedObject(i)->isVisible())
            return false;
    return true;
}

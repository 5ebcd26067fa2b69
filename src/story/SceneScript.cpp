/*
 * Finds the script that belongs to a scene, giving null for a null scene, and picks the first
 * directional light out of a scene manager as its sun.
 */
#include "story/SceneScript.h"

#include <OgreLight.h>
#include <OgreSceneManager.h>

#include "world/Scene.h"

SceneScript* SceneScript::Of(const Scene* scene)
{
    return scene ? scene->GetSceneScript() : nullptr;
}

Ogre::Light* SceneScript::FindSun(Ogre::SceneManager* manager)
{
    if (!manager)
        return nullptr;
    for (const auto& [name, object] : manager->getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME))
    {
        auto* light = static_cast<Ogre::Light*>(object);
        if (light->getType() == Ogre::Light::LT_DIRECTIONAL)
            return light;
    }
    return nullptr;
}

#pragma once
#include <vector>

#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "world/Scene.h"

// Puts an object into a scene the way entering it does: the object names the
// scene and the scene registers the object.
inline void PutInScene(Scene& scene, Mobile* mobile)
{
    mobile->SetScene(&scene);
    scene.AddMobile(mobile);
}

// Takes an object out of its scene again.
inline void TakeFromScene(Scene& scene, Mobile* mobile)
{
    scene.RemoveMobile(mobile);
    if (mobile->GetOwnScene() == &scene)
        mobile->SetScene(nullptr);
}

// Takes the objects of those MIDs that the universe still knows out of the
// scene and deletes them (what a test spawned into it).
inline void DeleteFromScene(Scene& scene, const std::vector<MID>& mids)
{
    for (MID mid : mids)
        if (Mobile* mobile = UniverseSystem::Get()->GetMobile(mid))
        {
            mobile->RemoveFromScene();
            TakeFromScene(scene, mobile);
            delete mobile;
        }
}

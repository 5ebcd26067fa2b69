#pragma once
#include "objects/Mobile.h"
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

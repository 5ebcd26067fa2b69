#pragma once
// Devices of the game's templates in a test scene, placed and taken away
// the way the scene does it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "support/SceneSupport.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace devicetest
{
// A device of a template placed at a point: in the scene, with its scene
// presence, and told it entered the current scene.
inline Device* PlaceDevice(Scene& scene, const std::string& templateName, const Ogre::Vector3& at)
{
    Device* device = DeviceFactory::Get()->Instantiate(templateName);
    EXPECT_TRUE(device) << templateName;
    if (!device)
        return nullptr;
    device->SetStoredPosition(at);
    PutInScene(scene, device);
    EXPECT_TRUE(device->AddToScene(&scene));
    SceneSystem::PlaceMobile(device, at, Ogre::Quaternion::IDENTITY);
    device->OnSceneActivated(&scene);
    return device;
}

// Takes every device out of the scene and deletes it.
inline void DeleteDevices(Scene& scene)
{
    std::vector<Mobile*> devices;
    for (const auto& entry : scene.GetMobiles())
        if (entry.second->IsMobileType(MobileType_Device))
            devices.push_back(entry.second);
    for (Mobile* device : devices)
    {
        device->RemoveFromScene();
        TakeFromScene(scene, device);
        delete device;
    }
}
}

#pragma once

// A star system without rendering where shots can fly: the ships' test world
// with its flight scene, a texture manager that keeps the names of the
// textures the shots' materials name, the generated shot materials, and the
// bullet system reading the game's bullet.xml.
#include <memory>

#include <OgreTextureManager.h>

#include "combat/BulletSystem.h"
#include "support/ShipWorld.h"

namespace bench
{
struct ShotWorld
{
    shiptest::ShipWorld world;
    Stellar* stellar = nullptr;
    std::unique_ptr<Ogre::TextureManager> textures;
    TempDir scripts;
    BulletSystem* bullets = nullptr;

    // name: the benchmark's, for its generated files.
    explicit ShotWorld(const char* name)
    {
        stellar = world.MakeFlightScene("Field");
        if (!Ogre::TextureManager::getSingletonPtr())
            textures = std::make_unique<Ogre::DefaultTextureManager>();
        AddGeneratedModels(scripts, {"bullet.material"}, name);
        bullets = BulletSystem::Get();
        bullets->m_descriptionPath = shiptest::SpreadsheetPath("bullet.xml");
        bullets->Init();
    }
};
}

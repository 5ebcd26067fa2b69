// The media a bench on a planet's surface loads: the PNG codec for the blend
// and density maps, our own particle emitters, and the materials, landscape,
// texture and terrain folders of the staged media. Answers the media folder.
#pragma once

#include <string>

#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include "platform/particles/ExplosionEmitters.h"
#include "sound/ParticleSoundEmitterFactory.h"

namespace bench
{
inline std::string LoadSurfaceMedia()
{
    Ogre::Root::getSingleton().loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/Codec_STBI");
    ParticleSoundEmitterFactory::Register();
    particles::RegisterExplosionEmitters();
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    const std::string media = std::string(TALMIREK_STAGE_DIR) + "/media/";
    resources.addResourceLocation(media + "materials", "FileSystem", Ogre::RGN_DEFAULT);
    resources.addResourceLocation(media + "landscape", "FileSystem", Ogre::RGN_DEFAULT);
    resources.addResourceLocation(media + "textures", "FileSystem", Ogre::RGN_DEFAULT);
    resources.addResourceLocation(media + "terrain", "FileSystem", "CG");
    resources.initialiseAllResourceGroups();
    return media;
}
}  // namespace bench

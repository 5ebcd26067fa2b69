#pragma once
#include <vector>

#include <OgreMesh.h>

// The generated meshes of colony objects.
namespace colonymeshes
{
std::vector<Ogre::MeshPtr> MakeAll();
}

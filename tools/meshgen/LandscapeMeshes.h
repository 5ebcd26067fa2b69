#pragma once
#include <vector>

#include <OgreMesh.h>

// The generated meshes of planet surfaces.
namespace landscapemeshes
{
std::vector<Ogre::MeshPtr> MakeAll();
}

#pragma once
#include <vector>

#include <OgreMesh.h>

// The shapes of the generated meshes, built in memory.
namespace meshshapes
{
// Skeleton bones of the person, parents before children.
extern const char* const kPersonBones[];

std::vector<Ogre::MeshPtr> MakeAll();
}

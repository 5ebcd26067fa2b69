#pragma once
#include <vector>

#include <OgreMesh.h>

// The shapes of the generated meshes, built in memory.
namespace meshshapes
{
// A ship hull mesh and its bounding radius.
struct ShipHullDesc
{
    const char* mesh;
    float radius;
};
extern const ShipHullDesc kShipHulls[4];

// Skeleton bones of the person, parents before children.
extern const char* const kPersonBones[];

std::vector<Ogre::MeshPtr> MakeAll();
}

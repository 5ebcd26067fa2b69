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

// A mesh of flat-faced boxes (low and high corners) of one material.
Ogre::MeshPtr BuildBoxes(const std::string& name, const std::string& material,
                         const std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>>& boxes);
// Vertices BuildBoxes makes per box, in box order.
constexpr unsigned kBoxVertices = 24;
// Boxes on the bones "Mount" (the first), "Horizontal_Rot" (the second: the
// mount's child, turning about y) and "Vertical_Rot" (the rest: the yoke's
// child at headPivot, tilting), with the skeleton NAME.skeleton; the mesh is
// NAME.mesh.
Ogre::MeshPtr BuildYawPitchRig(const std::string& name, const std::string& material,
                               const std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>>& parts,
                               const Ogre::Vector3& headPivot,
                               const Ogre::Quaternion& headOrientation = Ogre::Quaternion::IDENTITY);
// The room pieces of station interiors (StationMeshes.cpp).
void AddStationMeshes(std::vector<Ogre::MeshPtr>& meshes);
// Armed ships with turret pads (CombatMeshes.cpp).
void AddCombatMeshes(std::vector<Ogre::MeshPtr>& meshes);
}

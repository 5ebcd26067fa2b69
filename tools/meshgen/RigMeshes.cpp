// Skinned meshes of a mount, a yoke turning about y and a head that tilts:
// the medical scanner eye and the kit-built gun turret.
#include <OgreBone.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>
#include <OgreVertexBoneAssignment.h>

#include <algorithm>

#include "MeshShapes.h"

namespace meshshapes
{
// Puts all boxes in one submesh, binds each vertex to a single bone chosen by its box's index,
// then builds the skeleton in memory and attaches it to the mesh.
Ogre::MeshPtr BuildYawPitchRig(const std::string& name, const std::string& material,
                               const std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>>& parts,
                               const Ogre::Vector3& headPivot, const Ogre::Quaternion& headOrientation)
{
    Ogre::MeshPtr mesh = BuildBoxes(name + ".mesh", material, parts);
    Ogre::SubMesh* sub = mesh->getSubMesh(0);
    for (unsigned i = 0; i < parts.size() * kBoxVertices; ++i)
    {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = i;
        // Vertex 30 gives 30 / 24 = 1, the yoke; vertex 80 gives 3, capped to 2, the head.
        assignment.boneIndex = static_cast<unsigned short>(std::min(i / kBoxVertices, 2u));
        assignment.weight = 1.0f;
        sub->addBoneAssignment(assignment);
    }
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create(name + ".skeleton", Ogre::RGN_DEFAULT, true);
    skeleton->load();
    Ogre::Bone* mount = skeleton->createBone("Mount", 0);
    Ogre::Bone* yoke = skeleton->createBone("Horizontal_Rot", 1);
    Ogre::Bone* head = skeleton->createBone("Vertical_Rot", 2);
    mount->addChild(yoke);
    yoke->addChild(head);
    // Relative to the yoke, which stays at the origin like the mount, so headPivot is also in mesh
    // coordinates.
    head->setPosition(headPivot);
    head->setOrientation(headOrientation);
    // Must follow the head's placement: skinning is relative to this pose, so the boxes rest as
    // given even with a turned headOrientation.
    skeleton->setBindingPose();
    mesh->_notifySkeleton(skeleton);
    return mesh;
}
}

#pragma once
#include <cstdint>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class Mesh;
}

// Hit and line-of-sight queries.
class DetectSystem : public XML, public Singleton<DetectSystem>
{
public:
    DetectSystem();
    ~DetectSystem() override;

    void Init();

    // Every vertex position of the mesh (its shared vertex data once, then
    // each sub-mesh's own) placed as orientation x (position x scale) +
    // position, and every sub-mesh's triangle indices into that array.
    static void GetMeshInformation(const Ogre::Mesh& mesh, const Ogre::Vector3& position,
                                   const Ogre::Quaternion& orientation, const Ogre::Vector3& scale,
                                   std::vector<Ogre::Vector3>& vertices, std::vector<uint32_t>& indices);
};

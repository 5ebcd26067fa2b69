// Cooked collision meshes: the file's decoding and the mesh built from it.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/physics/CookedMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    physics::TriangleMeshData mesh;
    std::string error;
    if (physics::DecodeCookedMesh(data, size, mesh, &error))
        physics::TriangleMesh::Create(std::move(mesh), &error);
    return 0;
}

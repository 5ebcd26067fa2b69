// meshgen FOLDER: writes the game's generated meshes and skeletons into
// FOLDER. Runs at build time with no window: the buffers live in system
// memory (DefaultHardwareBufferManager).
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreRoot.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "ColonyMeshes.h"
#include "LandscapeMeshes.h"
#include "MeshShapes.h"

// Calls three maker functions in turn and exports each mesh they return, after its skeleton if it
// has one. The Ogre managers have to exist before the makers run, since the meshes register and
// allocate through them. A wrong argument count returns 2, an exception 1.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: meshgen FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    auto logs = std::make_unique<Ogre::LogManager>();
    // The last argument suppresses file output, so no meshgen.log appears; Root finds this log
    // manager and does not create its own.
    logs->createLog("meshgen.log", true, false, true);
    try
    {
        auto root = std::make_unique<Ogre::Root>("", "", "");
        auto buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        Ogre::MeshSerializer meshes;
        Ogre::SkeletonSerializer skeletons;
        for (const auto& make : {colonymeshes::MakeAll, landscapemeshes::MakeAll, meshshapes::MakeAll})
            for (const Ogre::MeshPtr& mesh : make())
            {
                if (mesh->hasSkeleton())
                    skeletons.exportSkeleton(mesh->getSkeleton().get(), folder + "/" + mesh->getSkeletonName());
                meshes.exportMesh(mesh.get(), folder + "/" + mesh->getName());
            }
        // Meshes hold buffers from the manager above, so the resource managers drop them before
        // the block's end destroys it.
        Ogre::MeshManager::getSingleton().removeAll();
        Ogre::SkeletonManager::getSingleton().removeAll();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "meshgen: %s\n", e.what());
        return 1;
    }
    return 0;
}

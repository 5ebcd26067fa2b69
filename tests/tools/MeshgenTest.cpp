// The meshes and skeletons that the build generates load back in Ogre.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeleton.h>
#include <OgreSubMesh.h>
#include <OgreTextureManager.h>

#include <memory>

#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"

TEST(Meshgen, GeneratedModelsLoadWithTheirSkeleton)
{
    ScopedLog log;
    HeadlessRoot root;
    // Only the models' own materials: the other scripts need a render system.
    // Their texture units are read by name; nothing is loaded.
    std::unique_ptr<Ogre::DefaultTextureManager> textureNames;
    if (!Ogre::TextureManager::getSingletonPtr())
        textureNames = std::make_unique<Ogre::DefaultTextureManager>();
    TempDir materials;
    AddGeneratedModels(materials, {"generated_models.material"}, "Models");
    for (const char* name : {"MotionCylinder.mesh", "Ship.mesh", "Debris.mesh", "PlanetSphere.mesh",
                             "PlanetSphereLow.mesh", "Person.mesh"})
    {
        SCOPED_TRACE(name);
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(name, "Models");
        ASSERT_TRUE(mesh);
        ASSERT_EQ(mesh->getNumSubMeshes(), 1u);
        EXPECT_GT(mesh->getSubMesh(0)->vertexData->vertexCount, 8u);
        EXPECT_EQ(mesh->getSubMesh(0)->indexData->indexCount % 3, 0u);
        EXPECT_GT(mesh->getBoundingSphereRadius(), 0.5f);
        EXPECT_EQ(mesh->getSubMesh(0)->getMaterialName().rfind("Generated/", 0), 0u) << "material name kept";
    }

    Ogre::MeshPtr person = Ogre::MeshManager::getSingleton().getByName("Person.mesh", "Models");
    ASSERT_TRUE(person->hasSkeleton());
    const Ogre::SkeletonPtr& skeleton = person->getSkeleton();
    for (const char* bone : {"Root", "Pelvis", "Spine", "Head", "LeftHand", "RightHand", "LeftLeg", "RightLeg"})
        EXPECT_TRUE(skeleton->hasBone(bone)) << bone;
    ASSERT_TRUE(skeleton->hasAnimation("Idle"));
    ASSERT_TRUE(skeleton->hasAnimation("Walk"));
    EXPECT_FLOAT_EQ(skeleton->getAnimation("Walk")->getLength(), 1.0f);
    EXPECT_EQ(person->getSubMesh(0)->getBoneAssignments().size(), person->getSubMesh(0)->vertexData->vertexCount);
    EXPECT_GT(skeleton->getBone("Head")->_getDerivedPosition().y, 1.5f);
}

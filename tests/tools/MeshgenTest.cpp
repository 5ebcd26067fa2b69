// The meshes and skeletons that the build generates load back in Ogre.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeleton.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"

// Loads the generated meshes by name through Ogre's managers and checks the geometry, skeleton and
// material colours that come back, without drawing anything. The two tests that load meshes build
// the same stack in order: log, root, a texture manager where the root brought none, then the
// folder of models and materials registered as the group "Models". Locals are destroyed in
// reverse, so the texture manager goes before the root it was made under. The last test needs no
// Ogre at all: it follows names from one spreadsheet into another.
TEST(Meshgen, GeneratedModelsLoadWithTheirSkeleton)
{
    ScopedLog log;
    HeadlessRoot root;
    // Only the models' own materials: the other scripts need a render system.
    // Their texture units are read by name; nothing is loaded.
    std::unique_ptr<Ogre::DefaultTextureManager> textureNames;
    // Ogre's managers are singletons and a second instance trips an assertion, so one is made here
    // just when the root has not made its own.
    if (!Ogre::TextureManager::getSingletonPtr())
        textureNames = std::make_unique<Ogre::DefaultTextureManager>();
    TempDir materials;
    AddGeneratedModels(materials, {"generated_models.material"}, "Models");
    for (const char* name : {"MotionCylinder.mesh", "Ship.mesh", "Debris.mesh", "PlanetSphere.mesh",
                             "PlanetSphereLow.mesh", "Person.mesh", "PersonAlt.mesh"})
    {
        SCOPED_TRACE(name);
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(name, "Models");
        ASSERT_TRUE(mesh);
        ASSERT_EQ(mesh->getNumSubMeshes(), 1u);
        // A plain box with shared corners has 8 vertices, so more than 8 asks for a richer shape
        // than that.
        EXPECT_GT(mesh->getSubMesh(0)->vertexData->vertexCount, 8u);
        // Triangle lists take three indices a face; a remainder would mean a cut-off triangle.
        EXPECT_EQ(mesh->getSubMesh(0)->indexData->indexCount % 3, 0u);
        EXPECT_GT(mesh->getBoundingSphereRadius(), 0.5f);
        // Searching backwards from position 0 can match at the very start or not at all, so a
        // result of 0 means the name begins with the prefix.
        EXPECT_EQ(mesh->getSubMesh(0)->getMaterialName().rfind("Generated/", 0), 0u) << "material name kept";
    }

    // Fetches the mesh the loop above has already loaded, so "Person.mesh" must stay in that list.
    Ogre::MeshPtr person = Ogre::MeshManager::getSingleton().getByName("Person.mesh", "Models");
    ASSERT_TRUE(person->hasSkeleton());
    const Ogre::SkeletonPtr& skeleton = person->getSkeleton();
    for (const char* bone : {"Root", "Pelvis", "Spine", "Head", "LeftHand", "RightHand", "LeftLeg", "RightLeg"})
        EXPECT_TRUE(skeleton->hasBone(bone)) << bone;
    ASSERT_TRUE(skeleton->hasAnimation("Idle"));
    ASSERT_TRUE(skeleton->hasAnimation("Walk"));
    EXPECT_FLOAT_EQ(skeleton->getAnimation("Walk")->getLength(), 1.0f);
    // The assignments hold one entry for each pair of vertex and bone. Equal sizes fit vertices
    // bound to a single bone; blending one vertex between two bones would add an entry and fail
    // here.
    EXPECT_EQ(person->getSubMesh(0)->getBoneAssignments().size(), person->getSubMesh(0)->vertexData->vertexCount);
    // The derived position adds up the parents' transforms, so this is the head's height in the
    // model's space, not its offset from the bone below.
    EXPECT_GT(skeleton->getBone("Head")->_getDerivedPosition().y, 1.5f);
}

// The factions' emblems each come in a colour of their own, none of them the
// hulls' grey.
TEST(Meshgen, TheFactionEmblemsEachHaveTheirFactionsColour)
{
    ScopedLog log;
    HeadlessRoot root;
    std::unique_ptr<Ogre::DefaultTextureManager> textureNames;
    if (!Ogre::TextureManager::getSingletonPtr())
        textureNames = std::make_unique<Ogre::DefaultTextureManager>();
    TempDir materials;
    AddGeneratedModels(materials, {"generated_models.material"}, "Models");
    std::vector<Ogre::ColourValue> colours;
    for (const char* name :
         {"FreeNationsLogo.mesh", "OstravineLogo.mesh", "ZidLogo.mesh", "DroneUnityLogo.mesh", "PirateLogo.mesh"})
    {
        SCOPED_TRACE(name);
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(name, "Models");
        ASSERT_TRUE(mesh);
        Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(mesh->getSubMesh(0)->getMaterialName(), "Models");
        ASSERT_TRUE(material) << mesh->getSubMesh(0)->getMaterialName();
        material->load();
        const Ogre::ColourValue diffuse = material->getTechnique(0)->getPass(0)->getDiffuse();
        // The gap between the strongest and weakest channel measures how far a colour is from
        // grey: (0.5, 0.5, 0.5) gives 0, while (0.8, 0.2, 0.3) gives 0.6.
        const float spread = std::max({diffuse.r, diffuse.g, diffuse.b}) - std::min({diffuse.r, diffuse.g, diffuse.b});
        EXPECT_GT(spread, 0.3f) << "a colour, not a grey";
        for (const Ogre::ColourValue& other : colours)
            EXPECT_NE(diffuse, other);
        // Added after the comparison, as a colour already in the list would be compared with
        // itself and fail.
        colours.push_back(diffuse);
    }
}

// Each character of the intro's options has faces that differ: the
// character screen's face arrows step through figures that do not look alike.
TEST(Meshgen, EachCharactersFacesAreFiguresOfTheirOwn)
{
    const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    pugi::xml_document intro, people;
    ASSERT_TRUE(intro.load_file((sheets + "intro.xml").c_str()));
    ASSERT_TRUE(people.load_file((sheets + "person.xml").c_str()));
    int characters = 0;
    for (const pugi::xpath_node option : intro.select_nodes("//character_option"))
    {
        const std::string name = option.node().child_value("person_template");
        // The template name ties the two sheets together. It is pasted between single quotes in
        // the query, so it must not contain one; a name with no matching person gives an empty
        // node, which the next line stops on.
        const pugi::xml_node person = people.select_node(("/people/person[template='" + name + "']").c_str()).node();
        ASSERT_TRUE(person) << name;
        std::set<std::string> faces;
        int count = 0;
        for (const pugi::xml_node face : person.children("alternate_mesh"))
        {
            faces.insert(face.child_value());
            ++count;
        }
        EXPECT_GE(count, 2) << name;
        // The set drops repeats while the counter does not: faces a, b, a give a count of 3 but a
        // set of 2, and the test fails.
        EXPECT_EQ(faces.size(), size_t(count)) << name << ": two faces are the same figure";
        ++characters;
    }
    // Also guards the loop itself: if the query matched nothing, no check above would have run.
    EXPECT_EQ(characters, 4);
}

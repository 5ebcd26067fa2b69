#include "ColonyMeshes.h"

#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <cmath>

#include "MeshShapes.h"

namespace colonymeshes
{
namespace
{
// An open tube of radius 0.5 from the origin to z = -1: a building's defence
// ray, scaled to its thickness and length.
Ogre::MeshPtr RayBeam()
{
    constexpr int kSegments = 12;
    // The builder looks its material up (the default one, made here); the
    // mesh names its own below.
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::ManualObject tube("RayBeamBuilder");
    tube.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int s = 0; s <= kSegments; ++s)
    {
        const float theta = Ogre::Math::TWO_PI * static_cast<float>(s) / kSegments;
        const Ogre::Vector3 out(std::cos(theta), std::sin(theta), 0.0f);
        for (int end = 0; end < 2; ++end)
        {
            tube.position(out * 0.5f + Ogre::Vector3(0.0f, 0.0f, -static_cast<float>(end)));
            tube.normal(out);
            tube.textureCoord(static_cast<float>(s) / kSegments, static_cast<float>(end));
        }
    }
    for (int s = 0; s < kSegments; ++s)
    {
        const Ogre::uint32 a = static_cast<Ogre::uint32>(s * 2);
        tube.triangle(a, a + 2, a + 1);
        tube.triangle(a + 1, a + 2, a + 3);
    }
    tube.end();
    Ogre::MeshPtr mesh = tube.convertToMesh("RayBeam.mesh");
    // The sub-mesh keeps the name only of a material that exists.
    if (!Ogre::MaterialManager::getSingleton().resourceExists("Generated/RayBeam", Ogre::RGN_DEFAULT))
        Ogre::MaterialManager::getSingleton().create("Generated/RayBeam", Ogre::RGN_DEFAULT);
    mesh->getSubMesh(0)->setMaterialName("Generated/RayBeam");
    return mesh;
}

using Boxes = std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>>;

// The parts of a ground turret, each about its own node's origin: a squat
// base, a swivel housing turning on it, a lift cradle tilting the guns and a
// barrel pointing along +z; and a space turret's dome with its gun.
std::vector<Ogre::MeshPtr> TurretParts()
{
    const std::string material = "BaseWhite";
    return {
        meshshapes::BuildBoxes("TurretBase.mesh", material, Boxes{{{-2.0f, 0.0f, -2.0f}, {2.0f, 1.0f, 2.0f}}}),
        meshshapes::BuildBoxes("TurretSwivel.mesh", material, Boxes{{{-1.5f, 0.0f, -1.5f}, {1.5f, 1.5f, 1.5f}}}),
        meshshapes::BuildBoxes("TurretLift.mesh", material, Boxes{{{-1.2f, -0.5f, -0.8f}, {1.2f, 0.5f, 0.8f}}}),
        meshshapes::BuildBoxes("TurretBarrel.mesh", material, Boxes{{{-0.15f, -0.15f, 0.0f}, {0.15f, 0.15f, 3.0f}}}),
        meshshapes::BuildBoxes(
            "SpaceTurret.mesh", material,
            Boxes{{{-3.0f, 0.0f, -3.0f}, {3.0f, 2.0f, 3.0f}}, {{-0.4f, 0.8f, -8.0f}, {0.4f, 1.6f, -3.0f}}}),
    };
}

// The troop lander: a hull, a flat rotor blade turning about its node's y,
// a leg hanging from its hinge at the node's origin and an engine pod.
std::vector<Ogre::MeshPtr> LanderParts()
{
    const std::string material = "BaseWhite";
    return {
        meshshapes::BuildBoxes(
            "DropShipHull.mesh", material,
            Boxes{{{-2.5f, 0.0f, -6.0f}, {2.5f, 3.0f, 6.0f}}, {{-1.5f, 3.0f, -1.5f}, {1.5f, 4.0f, 1.5f}}}),
        meshshapes::BuildBoxes("DropShipRotor.mesh", material, Boxes{{{-6.0f, -0.1f, -0.4f}, {6.0f, 0.1f, 0.4f}}}),
        meshshapes::BuildBoxes("DropShipLeg.mesh", material, Boxes{{{-0.2f, -3.0f, -0.2f}, {0.2f, 0.0f, 0.2f}}}),
        meshshapes::BuildBoxes("DropShipEngine.mesh", material, Boxes{{{-0.8f, -0.8f, -2.0f}, {0.8f, 0.8f, 2.0f}}}),
    };
}

// The gun turret a player builds from a kit: a squat base, a pedestal that
// turns and a gun housing whose barrel points along the owner's -z. The
// housing's bone carries its gun along its own +x and tilts about its -y, so
// its binding turn maps x to -z, y to -x and z to y.
Ogre::MeshPtr ConstructedTurret()
{
    using V = Ogre::Vector3;
    return meshshapes::BuildYawPitchRig("ConstructedTurret", "BaseWhite",
                                        {{V(-0.8f, 0.0f, -0.8f), V(0.8f, 0.6f, 0.8f)},
                                         {V(-0.3f, 0.6f, -0.3f), V(0.3f, 1.5f, 0.3f)},
                                         {V(-0.4f, 1.5f, -0.5f), V(0.4f, 2.1f, 0.5f)},
                                         {V(-0.1f, 1.7f, -2.0f), V(0.1f, 1.9f, -0.5f)}},
                                        V(0.0f, 1.8f, 0.0f), Ogre::Quaternion(V(0, 0, -1), V(-1, 0, 0), V(0, 1, 0)));
}
}

std::vector<Ogre::MeshPtr> MakeAll()
{
    std::vector<Ogre::MeshPtr> meshes{RayBeam(), ConstructedTurret()};
    for (const Ogre::MeshPtr& mesh : TurretParts())
        meshes.push_back(mesh);
    for (const Ogre::MeshPtr& mesh : LanderParts())
        meshes.push_back(mesh);
    return meshes;
}
}

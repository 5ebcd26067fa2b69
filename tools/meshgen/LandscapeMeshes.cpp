// The generated meshes of planet surfaces: the six-faced sky dome, the sky
// sphere, the mist cylinder that follows the camera, the vegetation and the
// swamp planet's statues.
#include "LandscapeMeshes.h"

#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>

#include <cmath>

namespace landscapemeshes
{
namespace
{
// Names a sub-mesh's material; the real one comes from the game's scripts,
// a stand-in of that name lets the mesh keep it.
void Name(Ogre::SubMesh* sub, const std::string& material)
{
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material, Ogre::RGN_DEFAULT))
        Ogre::MaterialManager::getSingleton().create(material, Ogre::RGN_DEFAULT);
    sub->setMaterialName(material);
}

constexpr int kFaceSteps = 8;

// One face of a cube of half size 1 pushed out onto the unit sphere, seen
// from inside: the centre of the face lies along `out`, `right` and `up`
// span it.
void SkyFace(Ogre::ManualObject& dome, const Ogre::Vector3& out, const Ogre::Vector3& right, const Ogre::Vector3& up)
{
    dome.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int j = 0; j <= kFaceSteps; ++j)
        for (int i = 0; i <= kFaceSteps; ++i)
        {
            const float u = static_cast<float>(i) / kFaceSteps;
            const float v = static_cast<float>(j) / kFaceSteps;
            const Ogre::Vector3 point = (out + right * (u * 2.0f - 1.0f) + up * (1.0f - v * 2.0f)).normalisedCopy();
            dome.position(point);
            dome.normal(-point);
            dome.textureCoord(u, v);
        }
    for (int j = 0; j < kFaceSteps; ++j)
        for (int i = 0; i < kFaceSteps; ++i)
        {
            const Ogre::uint32 a = static_cast<Ogre::uint32>(j * (kFaceSteps + 1) + i);
            const Ogre::uint32 b = a + kFaceSteps + 1;
            // Wound to face the middle.
            dome.triangle(a, a + 1, b);
            dome.triangle(a + 1, b + 1, b);
        }
    dome.end();
}

// The sky dome: six sub-meshes in the order up, down, front, left, right,
// back; the landscape gives each face its own clone of "SkyDome".
Ogre::MeshPtr SkyDome()
{
    Ogre::ManualObject dome("SkyDomeBuilder");
    using V = Ogre::Vector3;
    SkyFace(dome, V::UNIT_Y, V::UNIT_X, V::UNIT_Z);
    SkyFace(dome, V::NEGATIVE_UNIT_Y, V::UNIT_X, V::NEGATIVE_UNIT_Z);
    SkyFace(dome, V::NEGATIVE_UNIT_Z, V::UNIT_X, V::UNIT_Y);
    SkyFace(dome, V::NEGATIVE_UNIT_X, V::NEGATIVE_UNIT_Z, V::UNIT_Y);
    SkyFace(dome, V::UNIT_X, V::UNIT_Z, V::UNIT_Y);
    SkyFace(dome, V::UNIT_Z, V::NEGATIVE_UNIT_X, V::UNIT_Y);
    Ogre::MeshPtr mesh = dome.convertToMesh("SkyDome6.mesh");
    for (unsigned i = 0; i < 6; ++i)
        Name(mesh->getSubMesh(i), "SkyDome");
    return mesh;
}

// A unit sphere seen from inside, one sub-mesh.
Ogre::MeshPtr SkySphere()
{
    constexpr int kRings = 16;
    constexpr int kSegments = 24;
    Ogre::ManualObject sphere("SkySphereBuilder");
    sphere.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int r = 0; r <= kRings; ++r)
    {
        const float phi = Ogre::Math::PI * static_cast<float>(r) / kRings;
        for (int s = 0; s <= kSegments; ++s)
        {
            const float theta = Ogre::Math::TWO_PI * static_cast<float>(s) / kSegments;
            const Ogre::Vector3 point(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            sphere.position(point);
            sphere.normal(-point);
            sphere.textureCoord(static_cast<float>(s) / kSegments, static_cast<float>(r) / kRings);
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s)
        {
            const Ogre::uint32 a = static_cast<Ogre::uint32>(r * (kSegments + 1) + s);
            const Ogre::uint32 b = a + kSegments + 1;
            sphere.triangle(a, a + 1, b);
            sphere.triangle(a + 1, b + 1, b);
        }
    sphere.end();
    Ogre::MeshPtr mesh = sphere.convertToMesh("SkySphere.mesh");
    Name(mesh->getSubMesh(0), "Landscape/SkySphere");
    return mesh;
}

// An open tube of radius 1 from y = 0 to y = 1 facing inward: the wall of
// mist around the camera, scaled to its size.
Ogre::MeshPtr MistCylinder()
{
    constexpr int kSegments = 32;
    Ogre::ManualObject tube("MistCylinderBuilder");
    tube.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int s = 0; s <= kSegments; ++s)
    {
        const float theta = Ogre::Math::TWO_PI * static_cast<float>(s) / kSegments;
        const Ogre::Vector3 out(std::cos(theta), 0.0f, std::sin(theta));
        for (int end = 0; end < 2; ++end)
        {
            tube.position(out + Ogre::Vector3(0.0f, static_cast<float>(end), 0.0f));
            tube.normal(-out);
            tube.textureCoord(static_cast<float>(s) / kSegments * 4.0f, 1.0f - static_cast<float>(end));
        }
    }
    for (int s = 0; s < kSegments; ++s)
    {
        const Ogre::uint32 a = static_cast<Ogre::uint32>(s * 2);
        tube.triangle(a, a + 1, a + 2);
        tube.triangle(a + 1, a + 3, a + 2);
    }
    tube.end();
    Ogre::MeshPtr mesh = tube.convertToMesh("MistCylinder.mesh");
    Name(mesh->getSubMesh(0), "Landscape/Mist");
    return mesh;
}

using Boxes = std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>>;

// One section of flat-faced boxes (low and high corners) in one material.
void AddBoxes(Ogre::ManualObject& object, const std::string& material, const Boxes& boxes)
{
    object.begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    Ogre::uint32 base = 0;
    for (const auto& [lo, hi] : boxes)
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side)
            {
                // The face's normal and the two axes spanning it, wound outward.
                Ogre::Vector3 normal = Ogre::Vector3::ZERO;
                normal[size_t(axis)] = side ? 1.0f : -1.0f;
                const int a = (axis + (side ? 1 : 2)) % 3;
                const int b = (axis + (side ? 2 : 1)) % 3;
                for (int corner = 0; corner < 4; ++corner)
                {
                    Ogre::Vector3 p;
                    p[size_t(axis)] = side ? hi[size_t(axis)] : lo[size_t(axis)];
                    p[size_t(a)] = (corner == 1 || corner == 2) ? hi[size_t(a)] : lo[size_t(a)];
                    p[size_t(b)] = corner >= 2 ? hi[size_t(b)] : lo[size_t(b)];
                    object.position(p);
                    object.normal(normal);
                    object.textureCoord(corner == 1 || corner == 2 ? 1.0f : 0.0f, corner >= 2 ? 1.0f : 0.0f);
                }
                object.triangle(base, base + 1, base + 2);
                object.triangle(base, base + 2, base + 3);
                base += 4;
            }
    object.end();
}

// A tree of the planet surfaces: a trunk under three stacked crowns, about 9
// units tall, in two materials; a low rock; and a rock wall. All stand on
// their origin.
std::vector<Ogre::MeshPtr> Vegetation()
{
    Ogre::ManualObject tree("LandscapeTreeBuilder");
    AddBoxes(tree, "BaseWhite", Boxes{{{-0.3f, 0.0f, -0.3f}, {0.3f, 3.0f, 0.3f}}});
    AddBoxes(tree, "BaseWhite",
             Boxes{{{-2.0f, 3.0f, -2.0f}, {2.0f, 5.0f, 2.0f}},
                   {{-1.4f, 5.0f, -1.4f}, {1.4f, 7.0f, 1.4f}},
                   {{-0.7f, 7.0f, -0.7f}, {0.7f, 9.0f, 0.7f}}});
    Ogre::MeshPtr treeMesh = tree.convertToMesh("LandscapeTree.mesh");
    Name(treeMesh->getSubMesh(0), "Landscape/TreeBark");
    Name(treeMesh->getSubMesh(1), "Landscape/TreeLeaves");
    Ogre::ManualObject rock("LandscapeRockBuilder");
    AddBoxes(rock, "BaseWhite",
             Boxes{{{-1.2f, -0.3f, -0.9f}, {1.2f, 0.8f, 0.9f}}, {{-0.6f, 0.8f, -0.5f}, {0.7f, 1.3f, 0.6f}}});
    Ogre::MeshPtr rockMesh = rock.convertToMesh("LandscapeRock.mesh");
    Name(rockMesh->getSubMesh(0), "Landscape/Rock");
    // A wall of rock 20 long along x, 3 thick, standing 6 to 7 high above
    // its origin and reaching 5 below it into uneven ground. (A creature
    // walking round an obstacle aims past its far corner by the obstacle's
    // half diagonal, which clears the end of a wall about this long but not
    // of a much longer one.)
    Ogre::ManualObject wall("LandscapeRockWallBuilder");
    AddBoxes(wall, "BaseWhite",
             Boxes{{{-10.0f, -5.0f, -1.5f}, {-3.0f, 6.0f, 1.5f}},
                   {{-3.0f, -5.0f, -1.4f}, {3.0f, 7.0f, 1.4f}},
                   {{3.0f, -5.0f, -1.5f}, {10.0f, 6.5f, 1.5f}}});
    Ogre::MeshPtr wallMesh = wall.convertToMesh("LandscapeRockWall.mesh");
    Name(wallMesh->getSubMesh(0), "Landscape/Rock");
    return {treeMesh, rockMesh, wallMesh};
}

// The stone statues of Alaydro's riddle, in one material; each stands with
// its origin at its middle, as a statue is placed. A riddle statue (6.1
// high, its feet 3.5 below the origin) faces -z and holds out before it the
// bowl its fire burns in, 2.5 below the origin and 2.8 ahead. The master
// statue (7.4 high, its feet 4 below the origin) faces +z, holding a tablet.
std::vector<Ogre::MeshPtr> Statues()
{
    Ogre::ManualObject riddle("RiddleStatueBuilder");
    AddBoxes(riddle, "BaseWhite",
             Boxes{{{-1.2f, -3.5f, -1.2f}, {1.2f, -2.5f, 1.2f}},
                   {{-0.8f, -2.5f, -0.6f}, {0.8f, 1.5f, 0.6f}},
                   {{-0.5f, 1.5f, -0.5f}, {0.5f, 2.6f, 0.5f}},
                   {{-0.25f, -3.5f, -3.05f}, {0.25f, -2.9f, -2.55f}},
                   {{-0.6f, -2.9f, -3.4f}, {0.6f, -2.5f, -2.2f}},
                   {{-0.9f, 0.2f, -1.6f}, {-0.6f, 0.5f, -0.6f}},
                   {{0.6f, 0.2f, -1.6f}, {0.9f, 0.5f, -0.6f}}});
    Ogre::MeshPtr riddleMesh = riddle.convertToMesh("RiddleStatue.mesh");
    Name(riddleMesh->getSubMesh(0), "Alaydro/StatueStone");
    Ogre::ManualObject master("MasterStatueBuilder");
    AddBoxes(master, "BaseWhite",
             Boxes{{{-2.0f, -4.0f, -2.0f}, {2.0f, -3.0f, 2.0f}},
                   {{-1.2f, -3.0f, -0.9f}, {1.2f, 2.0f, 0.9f}},
                   {{-0.7f, 2.0f, -0.7f}, {0.7f, 3.4f, 0.7f}},
                   {{-1.0f, -1.0f, 0.9f}, {1.0f, 0.5f, 1.3f}}});
    Ogre::MeshPtr masterMesh = master.convertToMesh("MasterStatue.mesh");
    Name(masterMesh->getSubMesh(0), "Alaydro/StatueStone");
    return {riddleMesh, masterMesh};
}

// Pyroclast's altar of sun and void and its speaking pillars, of dark
// rock, each standing with its origin at its middle. The altar (3 high) is
// a wide block on a plinth; a pillar (8 high) is a column on a base with a
// ledge before it on its -z face, where its beam burns once it is answered.
std::vector<Ogre::MeshPtr> SunVoidAltar()
{
    Ogre::ManualObject altar("SunVoidAltarBuilder");
    AddBoxes(altar, "BaseWhite",
             Boxes{{{-2.5f, -1.5f, -2.0f}, {2.5f, -0.9f, 2.0f}}, {{-1.8f, -0.9f, -1.2f}, {1.8f, 1.5f, 1.2f}}});
    Ogre::MeshPtr altarMesh = altar.convertToMesh("SunVoidAltar.mesh");
    Name(altarMesh->getSubMesh(0), "Landscape/Rock");
    Ogre::ManualObject pillar("SunVoidPillarBuilder");
    AddBoxes(pillar, "BaseWhite",
             Boxes{{{-1.1f, -4.0f, -1.1f}, {1.1f, -3.2f, 1.1f}},
                   {{-0.7f, -3.2f, -0.7f}, {0.7f, 4.0f, 0.7f}},
                   {{-0.5f, -1.2f, -1.1f}, {0.5f, -0.9f, -0.7f}}});
    Ogre::MeshPtr pillarMesh = pillar.convertToMesh("SunVoidPillar.mesh");
    Name(pillarMesh->getSubMesh(0), "Landscape/Rock");
    return {altarMesh, pillarMesh};
}
}

// Gema's turning mirrors: a rock stand 1.5 high with its origin at its
// middle, and the mirror it carries 1.5 above that, a metal plate 1.6 square
// facing -z, which the puzzle turns about its upright.
std::vector<Ogre::MeshPtr> MonolithMirror()
{
    Ogre::ManualObject stand("MonolithMirrorStandBuilder");
    AddBoxes(stand, "BaseWhite",
             Boxes{{{-0.8f, -0.75f, -0.8f}, {0.8f, -0.5f, 0.8f}}, {{-0.15f, -0.5f, -0.15f}, {0.15f, 0.75f, 0.15f}}});
    Ogre::MeshPtr standMesh = stand.convertToMesh("MonolithMirrorStand.mesh");
    Name(standMesh->getSubMesh(0), "Landscape/Rock");
    Ogre::ManualObject plate("MonolithMirrorBuilder");
    AddBoxes(plate, "BaseWhite", Boxes{{{-0.8f, -0.8f, -0.05f}, {0.8f, 0.8f, 0.05f}}});
    Ogre::MeshPtr plateMesh = plate.convertToMesh("MonolithMirror.mesh");
    Name(plateMesh->getSubMesh(0), "Generated/ShipHull");
    return {standMesh, plateMesh};
}

std::vector<Ogre::MeshPtr> MakeAll()
{
    // The builders look their material up (made once per run).
    if (!Ogre::MaterialManager::getSingleton().resourceExists("BaseWhite", Ogre::RGN_DEFAULT))
        Ogre::MaterialManager::getSingleton().initialise();
    std::vector<Ogre::MeshPtr> meshes{SkyDome(), SkySphere(), MistCylinder()};
    for (const Ogre::MeshPtr& mesh : Vegetation())
        meshes.push_back(mesh);
    for (const Ogre::MeshPtr& mesh : Statues())
        meshes.push_back(mesh);
    for (const Ogre::MeshPtr& mesh : SunVoidAltar())
        meshes.push_back(mesh);
    for (const Ogre::MeshPtr& mesh : MonolithMirror())
        meshes.push_back(mesh);
    return meshes;
}
}

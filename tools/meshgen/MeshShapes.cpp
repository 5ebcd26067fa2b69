#include "MeshShapes.h"

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreHardwareBufferManager.h>
#include <OgreKeyFrame.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>
#include <OgreVertexBoneAssignment.h>

#include <cmath>
#include <cstring>

namespace
{
struct Vertex
{
    Ogre::Vector3 position;
    Ogre::Vector3 normal;
    Ogre::Vector2 uv;
};

// Triangles of one submesh, with the bone of each vertex when skinned.
struct Shape
{
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<unsigned short> bones;

    void Triangle(uint16_t a, uint16_t b, uint16_t c) { indices.insert(indices.end(), {a, b, c}); }
    // A box with flat faces, optionally skinned to one bone.
    void Box(const Ogre::Vector3& low, const Ogre::Vector3& high, int bone = -1)
    {
        const Ogre::Vector3 normals[6] = {Ogre::Vector3::UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_X,
                                          Ogre::Vector3::UNIT_Y, Ogre::Vector3::NEGATIVE_UNIT_Y,
                                          Ogre::Vector3::UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_Z};
        const Ogre::Vector3 centre = (low + high) * 0.5f;
        const Ogre::Vector3 half = (high - low) * 0.5f;
        for (const Ogre::Vector3& n : normals)
        {
            const Ogre::Vector3 u = n.perpendicular();
            const Ogre::Vector3 v = n.crossProduct(u);
            const uint16_t first = uint16_t(vertices.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners)
            {
                const Ogre::Vector3 p = n + u * c[0] + v * c[1];
                vertices.push_back({centre + p * half, n, Ogre::Vector2((c[0] + 1) / 2, (c[1] + 1) / 2)});
                if (bone >= 0)
                    bones.push_back(static_cast<unsigned short>(bone));
            }
            Triangle(first, first + 1, first + 2);
            Triangle(first, first + 2, first + 3);
        }
    }
};

// One submesh of a mesh: its material and its triangles.
struct Part
{
    std::string material;
    Shape shape;
};

void AddSubMesh(Ogre::Mesh& mesh, const Part& part, Ogre::AxisAlignedBox& bounds, float& radius)
{
    const Shape& shape = part.shape;
    Ogre::SubMesh* sub = mesh.createSubMesh();
    // The real materials come from the game's scripts; a stand-in of the
    // same name lets the submesh keep the name.
    if (!Ogre::MaterialManager::getSingleton().resourceExists(part.material, Ogre::RGN_DEFAULT))
        Ogre::MaterialManager::getSingleton().create(part.material, Ogre::RGN_DEFAULT);
    sub->setMaterialName(part.material);
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = shape.vertices.size();
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    size_t offset = 0;
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES).getSize();

    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer =
        buffers.createVertexBuffer(offset, shape.vertices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    std::vector<float> data;
    for (const Vertex& v : shape.vertices)
    {
        data.insert(data.end(),
                    {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.uv.x, v.uv.y});
        bounds.merge(v.position);
        radius = std::max(radius, v.position.length());
    }
    vertexBuffer->writeData(0, data.size() * sizeof(float), data.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);

    sub->indexData->indexCount = shape.indices.size();
    sub->indexData->indexBuffer = buffers.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, shape.indices.size(),
                                                            Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    sub->indexData->indexBuffer->writeData(0, shape.indices.size() * sizeof(uint16_t), shape.indices.data(), true);

    for (size_t i = 0; i < shape.bones.size(); ++i)
    {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = static_cast<unsigned int>(i);
        assignment.boneIndex = shape.bones[i];
        assignment.weight = 1.0f;
        sub->addBoneAssignment(assignment);
    }
}

// A mesh of one submesh per part.
Ogre::MeshPtr Build(const std::string& name, const std::vector<Part>& parts)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT);
    Ogre::AxisAlignedBox bounds;
    float radius = 0;
    for (const Part& part : parts)
        AddSubMesh(*mesh, part, bounds, radius);
    mesh->_setBounds(bounds);
    mesh->_setBoundingSphereRadius(radius);
    mesh->load();
    return mesh;
}

Ogre::MeshPtr Build(const std::string& name, const std::string& material, const Shape& shape)
{
    return Build(name, std::vector<Part>{{material, shape}});
}

// The shield gun's shield: a panel 2 wide and 2.4 high bulging 0.3 toward
// -z (the way its holder faces), its texture across (u) and up (v) it.
Shape CurvedPanel(int across, int up)
{
    constexpr float kHalfWidth = 1.0f;
    constexpr float kHalfHeight = 1.2f;
    constexpr float kBulge = 0.3f;
    Shape shape;
    for (int j = 0; j <= up; ++j)
        for (int i = 0; i <= across; ++i)
        {
            const float u = static_cast<float>(i) / across;
            const float v = static_cast<float>(j) / up;
            const float x = (u * 2.0f - 1.0f) * kHalfWidth;
            const float y = (v * 2.0f - 1.0f) * kHalfHeight;
            shape.vertices.push_back({Ogre::Vector3(x, y, -kBulge * (1.0f - x * x)),
                                      Ogre::Vector3(-2.0f * kBulge * x, 0.0f, -1.0f).normalisedCopy(),
                                      Ogre::Vector2(u, v)});
        }
    for (int j = 0; j < up; ++j)
        for (int i = 0; i < across; ++i)
        {
            const uint16_t a = static_cast<uint16_t>(j * (across + 1) + i);
            const uint16_t b = static_cast<uint16_t>(a + across + 1);
            shape.Triangle(a, b, a + 1);
            shape.Triangle(a + 1, b, b + 1);
        }
    return shape;
}

// A UV sphere of radius 1 with rings and segments.
Shape Sphere(int rings, int segments)
{
    Shape shape;
    for (int r = 0; r <= rings; ++r)
    {
        const float phi = Ogre::Math::PI * r / rings;
        for (int s = 0; s <= segments; ++s)
        {
            const float theta = Ogre::Math::TWO_PI * s / segments;
            const Ogre::Vector3 p(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            shape.vertices.push_back({p, p, Ogre::Vector2(float(s) / segments, float(r) / rings)});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const uint16_t a = uint16_t(r * (segments + 1) + s);
            const uint16_t b = uint16_t(a + segments + 1);
            shape.Triangle(a, a + 1, b);
            shape.Triangle(a + 1, b + 1, b);
        }
    return shape;
}

// An open tube along z from 0 to length, seen from inside (travel streaks).
Shape Cylinder(float radius, float length, int segments)
{
    Shape shape;
    for (int s = 0; s <= segments; ++s)
    {
        const float theta = Ogre::Math::TWO_PI * s / segments;
        const Ogre::Vector3 out(std::cos(theta), std::sin(theta), 0);
        for (int end = 0; end < 2; ++end)
            shape.vertices.push_back({out * radius + Ogre::Vector3(0, 0, end * length), -out,
                                      Ogre::Vector2(float(s) / segments, float(end))});
    }
    for (int s = 0; s < segments; ++s)
    {
        const uint16_t a = uint16_t(s * 2);
        shape.Triangle(a, a + 1, a + 2);
        shape.Triangle(a + 1, a + 3, a + 2);
    }
    return shape;
}

// A tube about the z axis from 0 to -length, its faces turned inward (for
// the inside of a wormhole's tunnel); the texture runs once around and once
// along it.
Shape InsideTube(float radius, float length, int segments, float start = 0.0f)
{
    Shape shape;
    for (int s = 0; s <= segments; ++s)
    {
        const float theta = Ogre::Math::TWO_PI * s / segments;
        const Ogre::Vector3 out(std::cos(theta), std::sin(theta), 0);
        for (int end = 0; end < 2; ++end)
            shape.vertices.push_back({out * radius + Ogre::Vector3(0, 0, start - end * length), -out,
                                      Ogre::Vector2(float(s) / segments, float(end))});
    }
    for (int s = 0; s < segments; ++s)
    {
        const uint16_t a = uint16_t(s * 2);
        shape.Triangle(a, a + 2, a + 1);
        shape.Triangle(a + 1, a + 2, a + 3);
    }
    return shape;
}

// A ring around the z axis: a tube of the given radius bent into a circle
// of the major radius (the gate of a stable wormhole).
Shape Torus(float major, float minor, int segments, int sides)
{
    Shape shape;
    for (int s = 0; s <= segments; ++s)
    {
        const float theta = Ogre::Math::TWO_PI * s / segments;
        const Ogre::Vector3 out(std::cos(theta), std::sin(theta), 0);
        for (int t = 0; t <= sides; ++t)
        {
            const float phi = Ogre::Math::TWO_PI * t / sides;
            const Ogre::Vector3 normal = out * std::cos(phi) + Ogre::Vector3::UNIT_Z * std::sin(phi);
            shape.vertices.push_back(
                {out * major + normal * minor, normal, Ogre::Vector2(float(s) / segments, float(t) / sides)});
        }
    }
    for (int s = 0; s < segments; ++s)
        for (int t = 0; t < sides; ++t)
        {
            const uint16_t a = uint16_t(s * (sides + 1) + t);
            const uint16_t b = uint16_t(a + sides + 1);
            shape.Triangle(a, b, a + 1);
            shape.Triangle(a + 1, b, b + 1);
        }
    return shape;
}

Shape Ship()
{
    Shape shape;
    shape.Box(Ogre::Vector3(-1.5f, -0.75f, -6), Ogre::Vector3(1.5f, 0.75f, 5));   // hull
    shape.Box(Ogre::Vector3(-6, -0.2f, -2), Ogre::Vector3(6, 0.2f, 1.5f));        // wings
    shape.Box(Ogre::Vector3(-0.8f, 0.75f, -1), Ogre::Vector3(0.8f, 1.5f, 2.5f));  // cockpit
    return shape;
}

// A shape scaled so that its farthest vertex lies at that radius (the mesh's
// bounding radius).
Shape WithRadius(Shape shape, float radius)
{
    float farthest = 0.0f;
    for (const Vertex& v : shape.vertices)
        farthest = std::max(farthest, v.position.length());
    for (Vertex& v : shape.vertices)
        v.position *= radius / farthest;
    return shape;
}

// A battleship: a long armoured hull with a bridge tower and engine blocks.
Shape Battleship()
{
    Shape shape;
    shape.Box(Ogre::Vector3(-2, -1.5f, -12), Ogre::Vector3(2, 1.5f, 10));    // hull
    shape.Box(Ogre::Vector3(-0.8f, 1.5f, 2), Ogre::Vector3(0.8f, 3.5f, 6));  // bridge
    shape.Box(Ogre::Vector3(-3.5f, -1, 6), Ogre::Vector3(-2, 1, 11));        // engines
    shape.Box(Ogre::Vector3(2, -1, 6), Ogre::Vector3(3.5f, 1, 11));
    return shape;
}

// A station ship: a core with a ring of four arms.
Shape StationShip()
{
    Shape shape;
    shape.Box(Ogre::Vector3(-2, -4, -2), Ogre::Vector3(2, 4, 2));        // core
    shape.Box(Ogre::Vector3(-8, -0.5f, -1), Ogre::Vector3(8, 0.5f, 1));  // arms
    shape.Box(Ogre::Vector3(-1, -0.5f, -8), Ogre::Vector3(1, 0.5f, 8));
    return shape;
}

// A freighter: a boxy cargo hull behind a small cabin.
Shape Freighter()
{
    Shape shape;
    shape.Box(Ogre::Vector3(-2.5f, -2, -3), Ogre::Vector3(2.5f, 2, 7));   // cargo
    shape.Box(Ogre::Vector3(-1, -0.8f, -6), Ogre::Vector3(1, 0.8f, -3));  // cabin
    return shape;
}

// The boarding beam: an open tube of radius 3 from y 0 down to y -1, seen
// from both sides; the ship stretches it down to the ground.
Shape BeamTube(int segments)
{
    Shape shape;
    for (int s = 0; s <= segments; ++s)
    {
        const float theta = Ogre::Math::TWO_PI * s / segments;
        const Ogre::Vector3 out(std::cos(theta), 0, std::sin(theta));
        for (int end = 0; end < 2; ++end)
            shape.vertices.push_back(
                {out * 3.0f - Ogre::Vector3(0, float(end), 0), out, Ogre::Vector2(float(s) / segments, float(end))});
    }
    for (int s = 0; s < segments; ++s)
    {
        const uint16_t a = uint16_t(s * 2);
        shape.Triangle(a, a + 2, a + 1);
        shape.Triangle(a + 1, a + 2, a + 3);
    }
    return shape;
}

// A flat picture: a square of two units a side in the XY plane, its face
// towards -Z, where a scene image's camera looks from. Seen from there, the
// texture reads upright and unmirrored.
Shape PicturePlane()
{
    Shape shape;
    const Ogre::Vector3 normal = Ogre::Vector3::NEGATIVE_UNIT_Z;
    shape.vertices.push_back({Ogre::Vector3(1, 1, 0), normal, Ogre::Vector2(0, 0)});
    shape.vertices.push_back({Ogre::Vector3(-1, 1, 0), normal, Ogre::Vector2(1, 0)});
    shape.vertices.push_back({Ogre::Vector3(-1, -1, 0), normal, Ogre::Vector2(1, 1)});
    shape.vertices.push_back({Ogre::Vector3(1, -1, 0), normal, Ogre::Vector2(0, 1)});
    shape.Triangle(0, 3, 2);
    shape.Triangle(0, 2, 1);
    return shape;
}

// A flat square of one unit a side in the x-z plane, centred on the origin
// and seen from above and below (the orbit grid under a sun of the map).
Shape FlatSquare()
{
    Shape shape;
    for (const float up : {1.0f, -1.0f})
    {
        const uint16_t first = uint16_t(shape.vertices.size());
        const Ogre::Vector3 normal(0, up, 0);
        shape.vertices.push_back({Ogre::Vector3(-0.5f, 0, -0.5f), normal, Ogre::Vector2(0, 0)});
        shape.vertices.push_back({Ogre::Vector3(0.5f, 0, -0.5f), normal, Ogre::Vector2(1, 0)});
        shape.vertices.push_back({Ogre::Vector3(0.5f, 0, 0.5f), normal, Ogre::Vector2(1, 1)});
        shape.vertices.push_back({Ogre::Vector3(-0.5f, 0, 0.5f), normal, Ogre::Vector2(0, 1)});
        if (up > 0)
        {
            shape.Triangle(first, first + 2, first + 1);
            shape.Triangle(first, first + 3, first + 2);
        }
        else
        {
            shape.Triangle(first, first + 1, first + 2);
            shape.Triangle(first, first + 2, first + 3);
        }
    }
    return shape;
}

// An arrow head pointing along -z: a flat wedge with a little thickness, one
// unit long.
Shape ArrowHead()
{
    Shape shape;
    const Ogre::Vector3 tip(0, 0, -0.5f);
    const Ogre::Vector3 left(-0.4f, 0, 0.5f);
    const Ogre::Vector3 right(0.4f, 0, 0.5f);
    for (const float up : {0.08f, -0.08f})
    {
        const uint16_t first = uint16_t(shape.vertices.size());
        const Ogre::Vector3 normal(0, up > 0 ? 1.0f : -1.0f, 0);
        const Ogre::Vector3 lift(0, up, 0);
        shape.vertices.push_back({tip + lift, normal, Ogre::Vector2(0.5f, 0)});
        shape.vertices.push_back({left + lift, normal, Ogre::Vector2(0, 1)});
        shape.vertices.push_back({right + lift, normal, Ogre::Vector2(1, 1)});
        if (up > 0)
            shape.Triangle(first, first + 1, first + 2);
        else
            shape.Triangle(first, first + 2, first + 1);
    }
    return shape;
}

// A signal beacon in three parts: a wide base, a mast and a lamp on top.
std::vector<Part> Beacon()
{
    Shape base;
    base.Box(Ogre::Vector3(-1.5f, 0, -1.5f), Ogre::Vector3(1.5f, 0.5f, 1.5f));
    Shape mast;
    mast.Box(Ogre::Vector3(-0.25f, 0.5f, -0.25f), Ogre::Vector3(0.25f, 3.5f, 0.25f));
    Shape lamp;
    lamp.Box(Ogre::Vector3(-0.6f, 3.5f, -0.6f), Ogre::Vector3(0.6f, 4.5f, 0.6f));
    return {{"Generated/BeaconBase", base}, {"Generated/BeaconMast", mast}, {"Generated/BeaconLamp", lamp}};
}

// The alien ground portal: an upright ring on a low plinth, its mouth five
// units up, where its glow rises.
std::vector<Part> AlienPortal()
{
    Shape ring = Torus(4.0f, 0.6f, 32, 8);
    for (Vertex& v : ring.vertices)
        v.position.y += 5.0f;
    Shape plinth;
    plinth.Box(Ogre::Vector3(-3.0f, 0, -1.2f), Ogre::Vector3(3.0f, 0.8f, 1.2f));
    return {{"Generated/AlienPortal", ring}, {"Generated/AlienHull", plinth}};
}

// The alien space portal as the galaxy map shows it: a flat glowing ring
// of 100 units, lying level so that the map's camera sees its mouth from
// above, with four dark spikes reaching out from it. The map scales it down
// to a marker beside a star system's planets.
std::vector<Part> AlienSpacePortal()
{
    Shape ring = Torus(100.0f, 18.0f, 40, 10);
    const Ogre::Quaternion level(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_X);
    for (Vertex& v : ring.vertices)
    {
        v.position = level * v.position;
        v.normal = level * v.normal;
    }
    Shape spikes;
    spikes.Box(Ogre::Vector3(110, -8, -8), Ogre::Vector3(170, 8, 8));
    spikes.Box(Ogre::Vector3(-170, -8, -8), Ogre::Vector3(-110, 8, 8));
    spikes.Box(Ogre::Vector3(-8, -8, 110), Ogre::Vector3(8, 8, 170));
    spikes.Box(Ogre::Vector3(-8, -8, -170), Ogre::Vector3(8, 8, -110));
    return {{"Generated/AlienPortal", ring}, {"Generated/AlienHull", spikes}};
}

// A lumpy rock: a sphere pushed in and out by a few waves of the seed's
// own phases, so that each seed gives another shape.
Shape Rock(int seed)
{
    Shape shape = Sphere(10, 14);
    const float a = 1.3f + 0.4f * seed;
    const float b = 0.7f * seed;
    for (Vertex& v : shape.vertices)
    {
        const Ogre::Vector3 p = v.position;
        const float bump = 1.0f + 0.18f * std::sin(p.x * 3.1f * a + b) * std::cos(p.y * 2.3f + a) +
                           0.1f * std::sin(p.z * 4.7f + p.y * 1.9f * a);
        v.position = Ogre::Vector3(p.x * 1.2f, p.y * 0.85f, p.z) * bump;
    }
    return shape;
}

Shape Debris()
{
    // A jagged chunk: a squashed, skewed box.
    Shape shape;
    shape.Box(Ogre::Vector3(-0.6f, -0.3f, -0.9f), Ogre::Vector3(0.8f, 0.4f, 0.7f));
    for (Vertex& v : shape.vertices)
        v.position += Ogre::Vector3(v.position.y * 0.5f, v.position.z * 0.3f, v.position.x * 0.2f);
    return shape;
}
}

namespace meshshapes
{
const ShipHullDesc kShipHulls[] = {
    {"ShipFighter.mesh", 10.0f},
    {"ShipFreighter.mesh", 40.0f},
    {"ShipBattleship.mesh", 250.0f},
    {"ShipStation.mesh", 800.0f},
};

const char* const kPersonBones[] = {"Root",     "Pelvis",    "Spine",   "Head",     "LeftArm", "RightArm",
                                    "LeftHand", "RightHand", "LeftLeg", "RightLeg", "Bone09",  nullptr};

namespace
{
struct BoneDesc
{
    const char* name;
    int parent;
    Ogre::Vector3 position;  // relative to the parent
};

const BoneDesc kBones[] = {
    {"Root", -1, {0, 0, 0}},
    {"Pelvis", 0, {0, 1.0f, 0}},
    {"Spine", 1, {0, 0.3f, 0}},
    {"Head", 2, {0, 0.5f, 0}},
    {"LeftArm", 2, {0.25f, 0.4f, 0}},
    {"RightArm", 2, {-0.25f, 0.4f, 0}},
    {"LeftHand", 4, {0, -0.6f, 0}},
    {"RightHand", 5, {0, -0.6f, 0}},
    {"LeftLeg", 1, {0.12f, -0.05f, 0}},
    {"RightLeg", 1, {-0.12f, -0.05f, 0}},
    // The ground under the feet, where a kick cracks the earth.
    {"Bone09", 1, {0, -1.0f, 0}},
};

void Key(Ogre::NodeAnimationTrack* track, float time, const Ogre::Quaternion& rotation,
         const Ogre::Vector3& translation = Ogre::Vector3::ZERO)
{
    Ogre::TransformKeyFrame* key = track->createNodeKeyFrame(time);
    key->setRotation(rotation);
    key->setTranslate(translation);
}

Ogre::Quaternion AboutX(float degrees)
{
    return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_X);
}

// How one bone moves in a generated animation, over its length L, about
// one axis: a swing (0, +a, 0, -a, 0 at quarters), an arc (0, a, 0), a ramp
// from 0 to a (a pose held at the end), a ramp from a back to 0, or a hold
// at a with a slight tremor.
enum class Curve
{
    Swing,
    Arc,
    Ramp,
    Unramp,
    Hold
};

struct Motion
{
    int bone;
    char axis;
    float degrees;
    Curve curve;
};

struct AnimationDesc
{
    const char* name;
    float length;
    std::vector<Motion> motions;
};

Ogre::Quaternion About(char axis, float degrees)
{
    const Ogre::Vector3 unit = axis == 'x'   ? Ogre::Vector3::UNIT_X
                               : axis == 'y' ? Ogre::Vector3::UNIT_Y
                                             : Ogre::Vector3::UNIT_Z;
    return Ogre::Quaternion(Ogre::Degree(degrees), unit);
}

void AddAnimation(Ogre::Skeleton& skeleton, const std::vector<Ogre::Bone*>& bones, const AnimationDesc& desc)
{
    Ogre::Animation* animation = skeleton.createAnimation(desc.name, desc.length);
    for (const Motion& m : desc.motions)
    {
        Ogre::NodeAnimationTrack* track =
            animation->createNodeTrack(static_cast<unsigned short>(m.bone), bones[m.bone]);
        std::vector<std::pair<float, float>> keys;  // (fraction of the length, fraction of the angle)
        switch (m.curve)
        {
        case Curve::Swing:
            keys = {{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, -1}, {1, 0}};
            break;
        case Curve::Arc:
            keys = {{0, 0}, {0.5f, 1}, {1, 0}};
            break;
        case Curve::Ramp:
            keys = {{0, 0}, {0.7f, 1}, {1, 1}};
            break;
        case Curve::Unramp:
            keys = {{0, 1}, {0.7f, 0}, {1, 0}};
            break;
        case Curve::Hold:
            keys = {{0, 1}, {0.5f, 1.1f}, {1, 1}};
            break;
        }
        for (const auto& key : keys)
            Key(track, key.first * desc.length, About(m.axis, m.degrees * key.second));
    }
}

// Bones of the person: 0 Root, 1 Pelvis, 2 Spine, 3 Head, 4 LeftArm,
// 5 RightArm, 6 LeftHand, 7 RightHand, 8 LeftLeg, 9 RightLeg.
const std::vector<AnimationDesc>& PersonAnimations()
{
    static const std::vector<AnimationDesc> animations = {
        {"IdleLook", 2.0f, {{3, 'y', 25, Curve::Swing}}},
        {"Run",
         0.6f,
         {{8, 'x', 45, Curve::Swing},
          {9, 'x', -45, Curve::Swing},
          {4, 'x', -35, Curve::Swing},
          {5, 'x', 35, Curve::Swing},
          {2, 'x', 10, Curve::Hold}}},
        {"WalkBackward", 1.0f, {{8, 'x', -25, Curve::Swing}, {9, 'x', 25, Curve::Swing}}},
        {"Turn", 0.8f, {{1, 'y', 15, Curve::Swing}, {8, 'x', 15, Curve::Swing}, {9, 'x', -15, Curve::Swing}}},
        {"Strafe", 1.0f, {{8, 'z', 20, Curve::Swing}, {9, 'z', 20, Curve::Swing}}},
        {"Jump",
         1.0f,
         {{8, 'x', -40, Curve::Arc}, {9, 'x', -40, Curve::Arc}, {4, 'z', 60, Curve::Arc}, {5, 'z', -60, Curve::Arc}}},
        {"Punch", 0.6f, {{5, 'x', -90, Curve::Arc}, {2, 'y', -20, Curve::Arc}}},
        {"Kick", 1.0f, {{9, 'x', -70, Curve::Arc}, {2, 'x', -10, Curve::Arc}}},
        {"Shoot", 0.5f, {{5, 'x', -85, Curve::Hold}, {7, 'x', -10, Curve::Hold}}},
        {"ChargedShot", 1.0f, {{5, 'x', -90, Curve::Ramp}, {4, 'x', -90, Curve::Ramp}}},
        {"Tendril", 1.0f, {{4, 'x', -100, Curve::Arc}}},
        {"Orb", 1.0f, {{4, 'x', -60, Curve::Arc}, {5, 'x', -60, Curve::Arc}}},
        {"ShieldRaise", 1.0f, {{4, 'z', 80, Curve::Ramp}}},
        {"Reload", 1.0f, {{4, 'x', -60, Curve::Arc}, {6, 'x', -30, Curve::Arc}, {5, 'x', -70, Curve::Hold}}},
        {"ReloadBomb", 1.0f, {{5, 'x', -120, Curve::Arc}}},
        {"Damaged", 0.5f, {{2, 'x', 20, Curve::Arc}, {3, 'x', 15, Curve::Arc}}},
        // The body topples onto its back (the pelvis turns and drops, see
        // PersonSkeleton) with its head raised a little and its arms flung
        // out.
        {"Die", 1.0f, {{3, 'x', -20, Curve::Ramp}, {4, 'z', 70, Curve::Ramp}, {5, 'z', -70, Curve::Ramp}}},
        {"InvokePower", 1.0f, {{4, 'x', -160, Curve::Arc}, {5, 'x', -160, Curve::Arc}}},
        {"WakeUp", 1.0f, {{2, 'x', 60, Curve::Unramp}, {3, 'x', 30, Curve::Unramp}}},
        {"Sleep", 1.0f, {{2, 'x', 60, Curve::Ramp}, {3, 'x', 30, Curve::Ramp}}},
        {"Roar", 1.2f, {{3, 'x', -30, Curve::Arc}, {4, 'z', 100, Curve::Arc}, {5, 'z', -100, Curve::Arc}}},
        {"Construct", 1.0f, {{4, 'x', -50, Curve::Swing}, {5, 'x', 50, Curve::Swing}}},
    };
    return animations;
}

Ogre::SkeletonPtr PersonSkeleton()
{
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("Person.skeleton", Ogre::RGN_DEFAULT, true);
    // Marked loaded before it is filled: a skeleton frees its bones and
    // animations only when it is unloaded, and one never loaded never is.
    skeleton->load();
    std::vector<Ogre::Bone*> bones;
    for (const BoneDesc& desc : kBones)
    {
        Ogre::Bone* bone = skeleton->createBone(desc.name, static_cast<unsigned short>(bones.size()));
        if (desc.parent >= 0)
            bones[desc.parent]->addChild(bone);
        bone->setPosition(desc.position);
        bones.push_back(bone);
    }
    skeleton->setBindingPose();

    // Idle: a slow breath of the spine and a nod of the head.
    Ogre::Animation* idle = skeleton->createAnimation("Idle", 2.0f);
    Ogre::NodeAnimationTrack* spine = idle->createNodeTrack(2, bones[2]);
    Ogre::NodeAnimationTrack* head = idle->createNodeTrack(3, bones[3]);
    for (float t : {0.0f, 1.0f, 2.0f})
    {
        const float amount = t == 1.0f ? 1.0f : 0.0f;
        Key(spine, t, AboutX(3 * amount), Ogre::Vector3(0, 0.01f * amount, 0));
        Key(head, t, AboutX(-5 * amount));
    }
    // Walk: legs and arms swing in opposition over one stride.
    Ogre::Animation* walk = skeleton->createAnimation("Walk", 1.0f);
    const struct
    {
        int bone;
        float swing;
    } limbs[] = {{8, 30}, {9, -30}, {4, -20}, {5, 20}};
    for (const auto& limb : limbs)
    {
        Ogre::NodeAnimationTrack* track = walk->createNodeTrack(limb.bone, bones[limb.bone]);
        Key(track, 0.0f, AboutX(limb.swing));
        Key(track, 0.5f, AboutX(-limb.swing));
        Key(track, 1.0f, AboutX(limb.swing));
    }
    Ogre::NodeAnimationTrack* pelvis = walk->createNodeTrack(1, bones[1]);
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        Key(pelvis, t, Ogre::Quaternion::IDENTITY,
            Ogre::Vector3(0, std::fabs(std::sin(t * Ogre::Math::TWO_PI)) * 0.03f, 0));
    for (const AnimationDesc& desc : PersonAnimations())
        AddAnimation(*skeleton, bones, desc);
    // Dying, the whole body falls on its back: the pelvis turns a quarter
    // about x and sinks from its metre to just above the ground, so that
    // the body, its limbs and whatever the hands hold lie on the floor.
    Ogre::Animation* die = skeleton->getAnimation("Die");
    Ogre::NodeAnimationTrack* fall = die->createNodeTrack(1, bones[1]);
    for (const auto& key : {std::make_pair(0.0f, 0.0f), std::make_pair(0.7f, 1.0f), std::make_pair(1.0f, 1.0f)})
        Key(fall, key.first * die->getLength(), AboutX(90 * key.second), Ogre::Vector3(0, -0.85f * key.second, 0));
    return skeleton;
}

// A four-legged box creature: a body, a head with a jaw and four legs.
const BoneDesc kCreatureBones[] = {
    {"Root", -1, {0, 0, 0}},
    {"Body", 0, {0, 0.8f, 0}},
    {"Head", 1, {0, 0.2f, -0.9f}},
    {"Jaw", 2, {0, -0.15f, -0.2f}},
    {"FrontLeftLeg", 1, {0.35f, -0.2f, -0.6f}},
    {"FrontRightLeg", 1, {-0.35f, -0.2f, -0.6f}},
    {"BackLeftLeg", 1, {0.35f, -0.2f, 0.6f}},
    {"BackRightLeg", 1, {-0.35f, -0.2f, 0.6f}},
    // The ray leaves from the mouth; the ground cracks under the body.
    {"Bone24", 3, {0, 0, -0.15f}},
    {"Bone09", 1, {0, -0.8f, 0}},
};

Ogre::SkeletonPtr CreatureSkeleton()
{
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("Creature.skeleton", Ogre::RGN_DEFAULT, true);
    // Loaded before it is filled, like the person's skeleton.
    skeleton->load();
    std::vector<Ogre::Bone*> bones;
    for (const BoneDesc& desc : kCreatureBones)
    {
        Ogre::Bone* bone = skeleton->createBone(desc.name, static_cast<unsigned short>(bones.size()));
        if (desc.parent >= 0)
            bones[desc.parent]->addChild(bone);
        bone->setPosition(desc.position);
        bones.push_back(bone);
    }
    skeleton->setBindingPose();
    const std::vector<AnimationDesc> animations = {
        {"Idle", 2.0f, {{1, 'x', 3, Curve::Arc}, {2, 'y', 10, Curve::Swing}}},
        {"Walk",
         1.0f,
         {{4, 'x', 30, Curve::Swing},
          {7, 'x', 30, Curve::Swing},
          {5, 'x', -30, Curve::Swing},
          {6, 'x', -30, Curve::Swing}}},
        {"Bite", 0.8f, {{2, 'x', 25, Curve::Arc}, {3, 'x', 40, Curve::Arc}}},
        {"Roar", 1.2f, {{2, 'x', -30, Curve::Arc}, {3, 'x', 50, Curve::Arc}}},
        {"Damaged", 0.5f, {{1, 'z', 15, Curve::Arc}}},
        {"Die", 1.0f, {{1, 'z', 90, Curve::Ramp}, {2, 'x', 30, Curve::Ramp}}},
    };
    for (const AnimationDesc& desc : animations)
        AddAnimation(*skeleton, bones, desc);
    return skeleton;
}

Shape Creature()
{
    Shape shape;
    shape.Box({-0.4f, 0.6f, -0.7f}, {0.4f, 1.1f, 0.7f}, 1);      // body
    shape.Box({-0.25f, 0.85f, -1.2f}, {0.25f, 1.2f, -0.7f}, 2);  // head
    shape.Box({-0.2f, 0.7f, -1.3f}, {0.2f, 0.85f, -0.85f}, 3);   // jaw
    shape.Box({0.25f, 0.0f, -0.7f}, {0.45f, 0.6f, -0.5f}, 4);    // front left leg
    shape.Box({-0.45f, 0.0f, -0.7f}, {-0.25f, 0.6f, -0.5f}, 5);  // front right leg
    shape.Box({0.25f, 0.0f, 0.5f}, {0.45f, 0.6f, 0.7f}, 6);      // back left leg
    shape.Box({-0.45f, 0.0f, 0.5f}, {-0.25f, 0.6f, 0.7f}, 7);    // back right leg
    return shape;
}

Shape Person()
{
    // One box per body part, each moved only by its own bone.
    Shape shape;
    shape.Box({-0.18f, 0.95f, -0.1f}, {0.18f, 1.15f, 0.1f}, 1);   // hips
    shape.Box({-0.2f, 1.15f, -0.12f}, {0.2f, 1.75f, 0.12f}, 2);   // chest
    shape.Box({-0.1f, 1.8f, -0.1f}, {0.1f, 2.05f, 0.1f}, 3);      // head
    shape.Box({0.22f, 1.1f, -0.05f}, {0.32f, 1.7f, 0.05f}, 4);    // left arm
    shape.Box({-0.32f, 1.1f, -0.05f}, {-0.22f, 1.7f, 0.05f}, 5);  // right arm
    shape.Box({0.22f, 1.0f, -0.05f}, {0.32f, 1.1f, 0.05f}, 6);    // left hand
    shape.Box({-0.32f, 1.0f, -0.05f}, {-0.22f, 1.1f, 0.05f}, 7);  // right hand
    shape.Box({0.04f, 0.0f, -0.07f}, {0.2f, 0.95f, 0.07f}, 8);    // left leg
    shape.Box({-0.2f, 0.0f, -0.07f}, {-0.04f, 0.95f, 0.07f}, 9);  // right leg
    return shape;
}
}

std::vector<Ogre::MeshPtr> MakeAll()
{
    std::vector<Ogre::MeshPtr> meshes;
    meshes.push_back(Build("MotionCylinder.mesh", "Generated/MotionCylinder", Cylinder(1.0f, 10.0f, 24)));
    meshes.push_back(Build("Ship.mesh", "Generated/ShipHull", Ship()));
    meshes.push_back(Build("Debris.mesh", "Generated/Debris", Debris()));
    // The rocks of the asteroid fields.
    meshes.push_back(Build("Asteroid1.mesh", "Generated/Asteroid", WithRadius(Rock(1), 20.0f)));
    meshes.push_back(Build("Asteroid2.mesh", "Generated/Asteroid", WithRadius(Rock(2), 35.0f)));
    // The decorative rocks the developer's console scatters (there is no
    // number 05).
    for (const int n : {1, 2, 3, 4, 6, 7, 8, 9, 10})
    {
        const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
        meshes.push_back(Build("Asteroid" + number + ".mesh", "Generated/Asteroid",
                               WithRadius(Rock(10 + n), 10.0f + 2.0f * static_cast<float>(n))));
    }
    meshes.push_back(Build("PlanetSphere.mesh", "Generated/Planet", Sphere(32, 48)));
    // The planets of each size class, their radius in the name.
    for (const int km : {30, 100, 300, 1000, 3000, 10000, 30000})
        meshes.push_back(Build("Sphere" + std::to_string(km) + "km.mesh", "Generated/Planet",
                               WithRadius(Sphere(32, 48), 1000.0f * static_cast<float>(km))));
    // The gate of a stable wormhole: a ring wide enough for its 470 unit
    // entrance.
    meshes.push_back(Build("WormholeRing.mesh", "Generated/WormholeRing", Torus(270.0f, 30.0f, 48, 12)));
    // The tunnel of a wormhole passage: a tube seen from inside reaching
    // 1000 along -z from its point (each segment is scaled to its length),
    // and the short joint piece where two segments meet.
    meshes.push_back(Build("WormholeCylinder.mesh", "WormholeCylinder", InsideTube(160.0f, 1000.0f, 32)));
    meshes.push_back(Build("WormholeJoint.mesh", "WormholeCylinder", InsideTube(165.0f, 50.0f, 32)));
    // Jump space around a jumping ship: a tube of radius 160 from behind the
    // ship to well past where its lightning forms, and the small glow at
    // the ends of a bolt.
    meshes.push_back(Build("JumpCylinder.mesh", "JumpCylinderInner", InsideTube(160.0f, 12000.0f, 32, 2000.0f)));
    meshes.push_back(Build("JumpSpaceLightningFlare.mesh", "JumpSpaceLightningFlare", WithRadius(Sphere(6, 8), 12.0f)));
    meshes.push_back(Build("PlanetSphereLow.mesh", "Generated/Planet", Sphere(12, 16)));
    // The planet of the galaxy map and of scene images, drawn with the
    // planet's own galaxy-view material.
    meshes.push_back(Build("GalaxyViewPlanet.mesh", "Generated/Planet", Sphere(24, 32)));
    // The galaxy map's wormhole lines, one unit long along -z from their
    // start (each is scaled to its length), its route arrows and the orbit
    // grid under each sun.
    Shape line;
    line.Box(Ogre::Vector3(-0.12f, -0.12f, -1.0f), Ogre::Vector3(0.12f, 0.12f, 0.0f));
    meshes.push_back(Build("GalaxyViewWormhole.mesh", "GalaxyViewWormhole", line));
    meshes.push_back(Build("GalaxyViewArrow.mesh", "GalaxyViewArrow", ArrowHead()));
    meshes.push_back(Build("Plane1x1.mesh", "GalaxyViewOrbitGrid", FlatSquare()));
    meshes.push_back(Build("AlienSpacePortal.mesh", AlienSpacePortal()));
    meshes.push_back(Build("Beacon.mesh", Beacon()));
    // The survey beacon as the mission screens' scene image shows it.
    meshes.push_back(Build("beacon_scan_image.mesh", Beacon()));
    meshes.push_back(Build("AlienPortal.mesh", AlienPortal()));
    // An arm of the alien mother ship: a spine reaching out along +x from
    // its root, with ribs that carry its turrets.
    meshes.push_back(BuildBoxes("AlienMotherShipArm.mesh", "Generated/AlienHull",
                                {{Ogre::Vector3(-150, -60, -60), Ogre::Vector3(1500, 60, 60)},
                                 {Ogre::Vector3(300, -140, -20), Ogre::Vector3(360, 140, 20)},
                                 {Ogre::Vector3(800, -120, -20), Ogre::Vector3(860, 120, 20)},
                                 {Ogre::Vector3(1300, -100, -20), Ogre::Vector3(1360, 100, 20)}}));
    // The mother ship's shield, a ball of 625 round the mouth of its
    // wormhole, and the wormhole just inside it: both hang above the ship
    // (the ship's template sets them where its wormhole trigger opens), and
    // the star system's script lights one or the other.
    meshes.push_back(Build("AlienMotherShipShield.mesh", "AlienStationShield", WithRadius(Sphere(24, 32), 625.0f)));
    meshes.push_back(Build("AlienMotherShipWormhole.mesh", "AlienStationWormhole", WithRadius(Sphere(24, 32), 590.0f)));
    // The flat pictures of scene images; the picture is the material given.
    meshes.push_back(Build("SceneImagePlane.mesh", "Generated/ImagePlane", PicturePlane()));
    // A cube of 100 units a side, centred on the origin: the carrier of
    // materials that are loaded ahead of use.
    Shape cube;
    cube.Box(Ogre::Vector3(-50, -50, -50), Ogre::Vector3(50, 50, 50));
    meshes.push_back(Build("Cube100x100x100.mesh", "Generated/Cube", cube));
    // A cube of one unit a side, for placing test meshes.
    Shape unitCube;
    unitCube.Box(Ogre::Vector3(-0.5f, -0.5f, -0.5f), Ogre::Vector3(0.5f, 0.5f, 0.5f));
    meshes.push_back(Build("Cube1x1x1.mesh", "Generated/Cube", unitCube));
    // Ship hulls of known sizes.
    for (const ShipHullDesc& hull : kShipHulls)
    {
        const Shape shape = std::string(hull.mesh) == "ShipBattleship.mesh"  ? Battleship()
                            : std::string(hull.mesh) == "ShipStation.mesh"   ? StationShip()
                            : std::string(hull.mesh) == "ShipFreighter.mesh" ? Freighter()
                                                                             : Ship();
        meshes.push_back(Build(hull.mesh, "Generated/ShipHull", WithRadius(shape, hull.radius)));
    }
    // The main menu's backdrop: a large station (its planet is the 30 km
    // sphere above, drawn with the backdrop's own material).
    meshes.push_back(Build("space-station-01.mesh", "Generated/ShipHull", WithRadius(StationShip(), 1500.0f)));
    // The factions' emblems that turn above the character on the character
    // creation screen and in the biography: rings of their own proportions,
    // each in its faction's colour.
    const struct
    {
        const char* mesh;
        const char* material;
        float ring;
        float tube;
        int sides;
    } logos[] = {{"FreeNationsLogo.mesh", "Generated/Logo/FreeNations", 1.0f, 0.2f, 6},
                 {"OstravineLogo.mesh", "Generated/Logo/Ostravine", 0.9f, 0.3f, 4},
                 {"ZidLogo.mesh", "Generated/Logo/Zid", 1.1f, 0.15f, 3},
                 {"DroneUnityLogo.mesh", "Generated/Logo/DroneUnity", 0.8f, 0.35f, 8},
                 {"PirateLogo.mesh", "Generated/Logo/Pirate", 1.0f, 0.25f, 5}};
    for (const auto& logo : logos)
        meshes.push_back(Build(logo.mesh, logo.material, Torus(logo.ring, logo.tube, logo.sides, 8)));
    meshes.push_back(Build("EnterShipBeam.mesh", "Generated/EnterShipBeam", BeamTube(24)));
    meshes.push_back(Build("dock_sphere.mesh", "Generated/DockSphere", Sphere(16, 24)));
    meshes.push_back(Build("EnergyShield.mesh", "EnergyShield", Sphere(16, 24)));
    meshes.push_back(Build("CombatShield.mesh", "CombatShield", CurvedPanel(8, 6)));
    // A missile's body: a slim tube three units long.
    meshes.push_back(Build("Missile.mesh", "Generated/Debris", Cylinder(0.25f, 3.0f, 12)));

    Ogre::SkeletonPtr skeleton = PersonSkeleton();
    Ogre::MeshPtr person = Build("Person.mesh", "Generated/Person", Person());
    person->_notifySkeleton(skeleton);
    meshes.push_back(person);
    // The characters' second face: the same figure, darker of skin.
    Ogre::MeshPtr personAlt = Build("PersonAlt.mesh", "Generated/PersonAlt", Person());
    personAlt->_notifySkeleton(skeleton);
    meshes.push_back(personAlt);

    Ogre::SkeletonPtr creatureSkeleton = CreatureSkeleton();
    Ogre::MeshPtr creature = Build("Creature.mesh", "Generated/Creature", Creature());
    creature->_notifySkeleton(creatureSkeleton);
    meshes.push_back(creature);
    // The swamp lizard's crest: three spines along the top of its head,
    // given from the head bone it rides on.
    meshes.push_back(BuildBoxes("LizardCrest.mesh", "Generated/Creature",
                                {{Ogre::Vector3(-0.04f, 0.2f, -0.25f), Ogre::Vector3(0.04f, 0.35f, -0.15f)},
                                 {Ogre::Vector3(-0.04f, 0.2f, -0.05f), Ogre::Vector3(0.04f, 0.4f, 0.05f)},
                                 {Ogre::Vector3(-0.04f, 0.2f, 0.15f), Ogre::Vector3(0.04f, 0.32f, 0.25f)}}));
    // An entombed soul's stone hand: a palm with four fingers, given from
    // the statue's wrist.
    meshes.push_back(BuildBoxes("StatueHand.mesh", "Generated/Cube",
                                {{Ogre::Vector3(-0.08f, -0.12f, -0.03f), Ogre::Vector3(0.08f, 0.0f, 0.03f)},
                                 {Ogre::Vector3(-0.08f, -0.24f, -0.02f), Ogre::Vector3(-0.05f, -0.12f, 0.02f)},
                                 {Ogre::Vector3(-0.035f, -0.26f, -0.02f), Ogre::Vector3(-0.005f, -0.12f, 0.02f)},
                                 {Ogre::Vector3(0.005f, -0.26f, -0.02f), Ogre::Vector3(0.035f, -0.12f, 0.02f)},
                                 {Ogre::Vector3(0.05f, -0.23f, -0.02f), Ogre::Vector3(0.08f, -0.12f, 0.02f)}}));
    AddStationMeshes(meshes);
    AddCombatMeshes(meshes);
    return meshes;
}

Ogre::MeshPtr BuildBoxes(const std::string& name, const std::string& material,
                         const std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>>& boxes)
{
    Shape shape;
    for (const auto& box : boxes)
        shape.Box(box.first, box.second);
    return Build(name, material, shape);
}
}

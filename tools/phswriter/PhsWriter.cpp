/*
 * Serialises a File description into a byte buffer and saves it, and builds three ready-made
 * descriptions. Encode walks the file top down, and the helpers append each field to one shared
 * Out, so the order of calls is the file layout. The version in the File decides which fields
 * appear, and it has to reach each actor and shape unchanged.
 */
#include "PhsWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace phswriter
{
namespace
{
// Append-only buffer that fixes the byte order itself, low byte first, whatever the host's order
// is.
class Out
{
public:
    void Int(int32_t v)
    {
        // Shifting the unsigned copy keeps negative values well defined: -1 becomes four ff bytes.
        const uint32_t u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(static_cast<uint8_t>(u >> shift));
    }
    void Float(float f)
    {
        // Copies the bit pattern without converting the number: 1.0f is 0x3f800000 and is stored
        // as 00 00 80 3f.
        int32_t v;
        std::memcpy(&v, &f, sizeof v);
        Int(v);
    }
    void Byte(bool b) { m_bytes.push_back(b ? 1 : 0); }
    void Zeros(size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    void V(const Vec& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void String(const std::string& s)
    {
        // The length goes first and no terminator follows, so "Shape" takes 4 + 5 bytes.
        Int(static_cast<int32_t>(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    }
    void U16(uint16_t v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        m_bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Raw(const std::vector<uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Used both for an actor's shapes and for the file's free shapes, so a change in the layout here
// affects both lists.
void WriteShape(Out& out, float version, const Shape& s)
{
    for (const Vec& column : s.rotation)
        out.V(column);
    out.V(s.position);
    out.Int(s.type);
    out.Zeros(32);
    out.Int(s.group);
    out.V(s.size);
    out.Int(s.material);
    out.Float(s.density);
    out.Float(s.mass);
    out.Float(s.skinWidth);
    out.String(s.name);
    const bool modern = version >= 1.2f;
    if (modern)
        out.String(s.cookedMesh);
    out.Byte(false);
    out.Byte(s.hasMeshData);
    // From version 1.2 the type alone announces the mesh block, and hasMeshData is merely stored;
    // before that the flag announces it.
    if (modern ? s.type == 9 : s.hasMeshData)
    {
        out.Byte(s.convex);
        out.Int(static_cast<int32_t>(s.meshVertices.size()));
        out.Int(static_cast<int32_t>(s.meshTriangles.size() / 3));
        for (const Vec& v : s.meshVertices)
            out.V(v);
        // One fixed vector for each vertex, after all the positions, so the vertex count above
        // covers both runs.
        for (size_t i = 0; i < s.meshVertices.size(); ++i)
            out.V(Vec{0, 1, 0});
        // Rounds down to whole triangles to agree with the count written above: 7 indices give 2
        // triangles and 6 indices.
        for (size_t i = 0; i < s.meshTriangles.size() / 3 * 3; ++i)
            out.U16(s.meshTriangles[i]);
        if (modern)
        {
            out.Byte(s.doubleSided);
            out.Byte(s.smoothSphereCollisions);
        }
    }
    if (modern)
    {
        out.Byte(s.fluidDrain);
        out.Byte(s.triggerOnEnter);
        out.Byte(false);
        out.Byte(s.triggerOnLeave);
    }
}

// Takes 100 bytes plus the name, so the default "Marker" comes to 106. It writes no count; the
// caller has to.
void WriteMarker(Out& out, const Marker& m)
{
    for (const Vec& column : {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}})
        out.V(column);
    out.V(m.position);
    out.Int(0);
    out.Zeros(32);
    out.String(m.name);
    out.V(Vec{});
}

void WriteMarkers(Out& out, const std::vector<Marker>& markers)
{
    out.Int(static_cast<int32_t>(markers.size()));
    for (const Marker& m : markers)
        WriteMarker(out, m);
}

// Shape, marker and block counts lead the record, and their contents follow at its end in that
// same order.
void WriteActor(Out& out, float version, const Actor& a)
{
    out.Int(static_cast<int32_t>(a.shapes.size()));
    out.Int(static_cast<int32_t>(a.markers.size()));
    out.Int(a.extraBlocks);
    out.Int(0);
    out.V(a.position);
    out.Int(0);
    out.Int(a.group);
    out.Byte(a.isStatic);
    out.Float(a.density);
    out.Float(a.angularDamping);
    out.Float(a.linearDamping);
    out.Zeros(32);
    out.Float(a.mass);
    out.Float(a.sleepLinearVelocity);
    out.Float(a.sleepAngularVelocity);
    out.V(a.centreOfMass);
    // Indices 0, 4 and 8 are the diagonal, which gives a 3 by 3 identity matrix.
    for (int i = 0; i < 9; ++i)
        out.Float(i % 4 == 0 ? 1.0f : 0.0f);
    // The version steps add up: a 1.4 file passes this test and the three below, a 1.1 file only
    // this one.
    if (version >= 1.1f)
        out.Byte(a.hasCentreOfMass);
    if (version >= 1.2f)
    {
        out.String(a.name);
        out.Byte(a.fluidCollisionOff);
        out.Byte(a.gravityOff);
    }
    if (version >= 1.3f)
        out.Int(a.solverIterations);
    if (version >= 1.4f)
    {
        out.Int(a.referenceIndex);
        out.String("");
        out.V(Vec{});
        for (const Vec& column : {Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}})
            out.V(column);
        out.Byte(false);
    }
    for (const Shape& s : a.shapes)
        WriteShape(out, version, s);
    for (const Marker& m : a.markers)
        WriteMarker(out, m);
    // extraBlocks must not be negative, as the cast would turn it into a huge size.
    out.Zeros(124 * static_cast<size_t>(a.extraBlocks));
}
}

std::vector<uint8_t> Encode(const File& file)
{
    Out out;
    out.Float(file.version);
    out.Int(static_cast<int32_t>(file.actors.size()));
    for (const Actor& a : file.actors)
        WriteActor(out, file.version, a);
    if (file.version >= 1.4f)
        WriteMarkers(out, file.markersA);
    out.Int(static_cast<int32_t>(file.joints.size()));
    for (const std::string& name : file.joints)
    {
        // Older joints are a fixed 312 zero bytes, and their names are dropped.
        if (file.version < 1.2f)
        {
            out.Zeros(312);
            continue;
        }
        std::vector<uint8_t> joint(612, 0);
        // The name starts at byte 312 of 612, leaving 300. Copying at most 299 keeps the last byte
        // zero, so even a cut name is terminated.
        std::memcpy(joint.data() + 312, name.data(), std::min<size_t>(name.size(), 299));
        out.Raw(joint);
    }
    out.Int(file.blocks);
    out.Zeros(908 * static_cast<size_t>(file.blocks));
    out.Int(static_cast<int32_t>(file.freeShapes.size()));
    for (const Shape& s : file.freeShapes)
        WriteShape(out, file.version, s);
    WriteMarkers(out, file.markersB);
    out.Int(file.extraBlocks);
    out.Zeros(124 * static_cast<size_t>(file.extraBlocks));
    // Bytes() returns a reference, so without the move the whole buffer would be copied.
    return std::move(out.Bytes());
}

bool WriteFile(const std::string& path, const File& file)
{
    const std::vector<uint8_t> bytes = Encode(file);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        stream.flush();
        // Tested after the flush, so a late write error also counts and the target stays
        // untouched.
        if (!stream)
        {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

namespace
{
// A file of the format's version holding that one actor.
File OneActorFile(const Actor& actor)
{
    File file;
    // Trigger flags are written from 1.2 on, so the beam depends on a version at least that high.
    file.version = 1.4f;
    file.actors.push_back(actor);
    return file;
}
}

File BoardingBeam()
{
    // 3 units across and 120 high, hanging below the ship's origin: a ship
    // landed on a planet hovers twice its bounding radius over the ground,
    // and whoever stands in the beam's foot there is in the beam. In a
    // station a ship or drop ship takes this beam only when its parked hull
    // gives no boarding reach of its own (the drop ship's and the ships'
    // hulls give one from the room's floor up); one that takes it there has
    // the beam's foot below the floor of the room it hangs in.
    Shape beam;
    beam.type = 5;
    beam.name = "BeamCylinder";
    // The 117 is the straight part; round ends of radius 1.5 bring it to 120. Centred at -59, the
    // capsule runs from 1 down to -119.
    beam.position = Vec{0.0f, -59.0f, 0.0f};
    beam.size = Vec{3.0f, 117.0f, 3.0f};
    beam.triggerOnEnter = true;
    beam.triggerOnLeave = true;
    beam.group = 13;

    Actor actor;
    actor.name = "ship_beam_cylinder";
    actor.isStatic = true;
    actor.group = 13;
    actor.shapes.push_back(beam);

    return OneActorFile(actor);
}

File MonolithRoofCover()
{
    // 20 by 20 across and 1 thick, lying on the actor's origin.
    Shape slab;
    slab.name = "RoofCover";
    // Type and position keep their defaults, so this is a box around the origin, reaching 0.5
    // above and below it.
    slab.size = Vec{20.0f, 1.0f, 20.0f};

    Actor actor;
    actor.name = "MonolithRoofCover";
    actor.isStatic = true;
    actor.shapes.push_back(slab);

    return OneActorFile(actor);
}
File CargoCrates()
{
    // Two crates 2 on a side standing on the floor, a third of 1.6 on top of
    // the first; every size is the whole width.
    const struct
    {
        const char* name;
        // The height is half the side above the support: 1.0 on the floor, and 2 + 0.8 = 2.8 for
        // the top crate.
        Vec centre;
        float side;
    } crates[] = {{"CrateLeft", {0.0f, 1.0f, 0.0f}, 2.0f},
                  {"CrateRight", {2.2f, 1.0f, 0.3f}, 2.0f},
                  {"CrateTop", {0.2f, 2.8f, 0.2f}, 1.6f}};
    Actor actor;
    actor.name = "StationCargoCrates";
    actor.isStatic = true;
    actor.group = 5;
    for (const auto& crate : crates)
    {
        Shape box;
        box.name = crate.name;
        box.position = crate.centre;
        box.size = Vec{crate.side, crate.side, crate.side};
        box.group = 5;
        actor.shapes.push_back(box);
    }

    return OneActorFile(actor);
}
}

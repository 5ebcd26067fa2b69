/*
 * Parses a versioned binary scene file into plain records and turns actor records into physics
 * actors. ReadFile loads the bytes and hands them to ReadBytes, which passes one Cursor through
 * the section readers in the exact order of the file's layout. The readers share the Cursor's
 * position and its first error, so a failure anywhere makes the later reads do nothing and is
 * checked once at the end. A caller's scene is filled only after a complete read, else it stays
 * cleared. BuildActor is a separate step that works from a record already read and adds each actor
 * it creates to m_builtActors.
 */
#include "physics/ScytheLoader.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/StringUtil.h"
#include "platform/physics/Actor.h"
#include "platform/physics/CookedMesh.h"
#include "platform/physics/Shape.h"
#include "platform/physics/World.h"

namespace
{
// Larger files are refused before anything is read.
constexpr uint64_t kMaxFileSize = 64ull << 20;

// Bytes of the fixed parts of the records, the least each record takes.
constexpr size_t kActorFixedSize = 141;
constexpr size_t kShapeFixedSize = 116;
// 116 + 4 + 2 = 122 bytes, a shape with an empty name in the oldest layout. Newer versions only
// add bytes, so the bound holds for them too.
constexpr size_t kShapeMinSize = kShapeFixedSize + 4 + 2;  // name length, two bytes
constexpr size_t kMarkerFixedSize = 84;
constexpr size_t kMarkerMinSize = kMarkerFixedSize + 4 + 12;
constexpr size_t kOldJointSize = 312;
constexpr size_t kJointSize = 612;
constexpr size_t kJointNameSize = 300;
constexpr size_t kMeshVertexSize = 24;  // position and normal
// Three 16-bit vertex indices.
constexpr size_t kMeshTriangleSize = 6;

// A bounded little-endian reader: every read checks the bytes left first,
// and after the first failed read every later one fails too.
class Cursor
{
public:
    // Keeps only the pointer, so the buffer must outlive the cursor.
    Cursor(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    size_t Remaining() const { return m_size - m_at; }

    // Keeps the first message only, since later failures merely follow from it. Returns false so
    // that a reader can fail and return in one statement.
    bool Fail(const std::string& what)
    {
        if (m_error.empty())
            m_error = what + " at byte " + std::to_string(m_at);
        return false;
    }

    bool Bytes(void* out, size_t count, const char* what)
    {
        if (!Ok())
            return false;
        // Comparing with the bytes left, instead of adding count to the position, cannot overflow.
        // On failure neither `out` nor the position changes.
        if (count > Remaining())
            return Fail(std::string("the file ends inside ") + what);
        std::memcpy(out, m_bytes + m_at, count);
        m_at += count;
        return true;
    }

    int32_t Int(const char* what)
    {
        // The zeros are what a failed read returns, so callers may read several fields in a row
        // and check Ok() later.
        uint8_t b[4] = {0, 0, 0, 0};
        Bytes(b, 4, what);
        // Assembled byte by byte, so the host's byte order does not matter: 01 02 00 00 gives
        // 0x0201, or 513.
        return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }

    float Float(const char* what)
    {
        const int32_t bits = Int(what);
        float value;
        // Copies the bit pattern; a numeric cast would convert the integer's value instead.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    bool Byte(const char* what)
    {
        uint8_t b = 0;
        Bytes(&b, 1, what);
        return b != 0;
    }

    uint8_t RawByte(const char* what)
    {
        uint8_t b = 0;
        Bytes(&b, 1, what);
        return b;
    }

    physics::Vec3 Vec(const char* what)
    {
        // Three statements and not three constructor arguments, because C++ does not fix the order
        // in which arguments are evaluated and the components could be swapped.
        const float x = Float(what);
        const float y = Float(what);
        const float z = Float(what);
        return physics::Vec3(x, y, z);
    }

    ScytheMatrix Matrix(const char* what)
    {
        ScytheMatrix m;
        // Nine floats, 36 bytes, stored column after column; ToQuat relies on this layout.
        for (physics::Vec3& column : m.columns)
            column = Vec(what);
        return m;
    }

    template <size_t Capacity>
    void String(ScytheString<Capacity>& out, const char* what)
    {
        const int32_t length = Int(what);
        if (!Ok())
            return;
        // The length must be strictly below the capacity: a 300-byte string takes 0 to 299
        // characters. The negative test comes before the cast to an unsigned size.
        if (length < 0 || size_t(length) >= Capacity)
        {
            Fail(std::string("the length ") + std::to_string(length) + " of " + what + " does not fit its " +
                 std::to_string(Capacity) + "-byte buffer");
            return;
        }
        if (size_t(length) > Remaining())
        {
            Fail(std::string("the file ends inside ") + what);
            return;
        }
        out.Assign(reinterpret_cast<const char*>(m_bytes + m_at), size_t(length));
        m_at += size_t(length);
    }

    // A record count: 0 or less reads no records; more records than the
    // bytes left could hold (at `minSize` bytes each) refuses the file.
    size_t Count(size_t minSize, const char* what)
    {
        const int32_t count = Int(what);
        if (!Ok() || count <= 0)
            return 0;
        // The product is taken in 64 bits, so a huge count cannot wrap around and pass. With 1000
        // bytes left and 122 per record, 8 records (976) pass and 9 (1098) are refused. This also
        // bounds what callers allocate from the count.
        if (uint64_t(count) * minSize > Remaining())
        {
            Fail(std::string("the ") + what + " " + std::to_string(count) + " is more than the " +
                 std::to_string(Remaining()) + " bytes left can hold");
            return 0;
        }
        return size_t(count);
    }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_at = 0;
    std::string m_error;
};

// Vertices, normals and triangles lie in three separate runs, not interleaved, and both counts
// come before them.
void ReadMeshData(Cursor& in, float version, ScytheMeshData& mesh)
{
    mesh.convex = in.Byte("mesh convex flag");
    const int32_t vertexCount = in.Int("mesh vertex count");
    const int32_t triangleCount = in.Int("mesh triangle count");
    if (!in.Ok())
        return;
    // Checks both arrays together before any resize, so a damaged count cannot cause a huge
    // allocation. 4 vertices and 2 triangles need 4 * 24 + 2 * 6 = 108 bytes.
    if (vertexCount < 0 || triangleCount < 0 ||
        uint64_t(vertexCount) * kMeshVertexSize + uint64_t(triangleCount) * kMeshTriangleSize > in.Remaining())
    {
        in.Fail("the mesh counts " + std::to_string(vertexCount) + " and " + std::to_string(triangleCount) +
                " are more than the file holds");
        return;
    }
    mesh.vertices.resize(size_t(vertexCount));
    for (physics::Vec3& v : mesh.vertices)
        v = in.Vec("mesh vertex");
    mesh.normals.resize(size_t(vertexCount));
    for (physics::Vec3& n : mesh.normals)
        n = in.Vec("mesh normal");
    mesh.triangles.resize(size_t(triangleCount) * 3);
    for (uint16_t& index : mesh.triangles)
    {
        uint8_t b[2] = {0, 0};
        in.Bytes(b, 2, "mesh triangle");
        index = uint16_t(b[0] | b[1] << 8);
    }
    // Older files end the mesh at its triangles; reading these flags there would shift everything
    // that follows by two bytes.
    if (version >= kScytheVersion12)
    {
        mesh.doubleSided = in.Byte("mesh double-sided flag");
        mesh.smoothSphereCollisions = in.Byte("mesh smooth sphere flag");
    }
}

// The order of the reads is the file format. Fields are not checked one by one, as a failed cursor
// yields zeros and the caller discards the result.
void ReadShape(Cursor& in, float version, ScytheShapeRecord& shape)
{
    shape.rotation = in.Matrix("shape rotation");
    shape.position = in.Vec("shape position");
    shape.type = in.Int("shape type");
    in.Bytes(shape.reserved1.data(), shape.reserved1.size(), "shape record");
    shape.collisionGroup = in.Int("shape collision group");
    shape.size = in.Vec("shape size");
    shape.materialIndex = in.Int("shape material");
    shape.density = in.Float("shape density");
    shape.mass = in.Float("shape mass");
    shape.skinWidth = in.Float("shape skin width");
    in.String(shape.name, "shape name");
    if (version >= kScytheVersion12)
        in.String(shape.cookedMeshName, "cooked mesh name");
    shape.reserved2 = in.RawByte("shape record");
    shape.hasMeshData = in.Byte("shape mesh flag");
    // From version 12 the shape type decides whether mesh data follows; before that the flag byte
    // does. The flag is in the file either way, so it must be read even where it decides nothing.
    const bool meshFollows = version >= kScytheVersion12 ? shape.type == ScytheShape_Mesh : shape.hasMeshData;
    if (meshFollows && in.Ok())
    {
        shape.mesh.emplace();
        ReadMeshData(in, version, *shape.mesh);
    }
    if (version >= kScytheVersion12)
    {
        shape.fluidDrain = in.Byte("shape flags");
        shape.triggerOnEnter = in.Byte("shape flags");
        shape.reserved3 = in.RawByte("shape flags");
        shape.triggerOnLeave = in.Byte("shape flags");
    }
}

void ReadMarker(Cursor& in, ScytheMarkerRecord& marker)
{
    marker.rotation = in.Matrix("marker rotation");
    marker.position = in.Vec("marker position");
    marker.value = in.Int("marker record");
    in.Bytes(marker.reserved.data(), marker.reserved.size(), "marker record");
    in.String(marker.name, "marker name");
    marker.extra = in.Vec("marker record");
}

// Reads `count` records with `read`, stopping at the first failure.
template <class Record, class ReadOne>
void ReadRecords(Cursor& in, std::vector<Record>& records, size_t count, ReadOne readOne)
{
    // Allocates for the whole count at once, so callers must first have checked it against the
    // bytes left. After a failure the remaining records keep their default values.
    records.resize(count);
    for (Record& record : records)
    {
        if (!in.Ok())
            return;
        readOne(record);
    }
}

void ReadShapes(Cursor& in, float version, std::vector<ScytheShapeRecord>& shapes, const char* what)
{
    // For lists whose count stands right before the records. An actor's own shapes do not come
    // this way, since their count is at the head of the actor.
    const size_t count = in.Count(kShapeMinSize, what);
    ReadRecords(in, shapes, count, [&](ScytheShapeRecord& shape) { ReadShape(in, version, shape); });
}

void ReadMarkers(Cursor& in, std::vector<ScytheMarkerRecord>& markers, const char* what)
{
    const size_t count = in.Count(kMarkerMinSize, what);
    ReadRecords(in, markers, count, [&](ScytheMarkerRecord& marker) { ReadMarker(in, marker); });
}

template <class Block>
void ReadBlocks(Cursor& in, std::vector<Block>& blocks, const char* what)
{
    // The array type's length serves as the record size in bytes. Count gives 0 on failure, which
    // leaves the list empty and skips the loop.
    blocks.resize(in.Count(std::tuple_size<Block>::value, what));
    for (Block& block : blocks)
        in.Bytes(block.data(), block.size(), what);
}

void ReadActor(Cursor& in, float version, ScytheActorRecord& actor)
{
    // Counts first; the arrays they size come after the actor's own fields.
    const int32_t shapeCount = in.Int("actor shape count");
    const int32_t markerCount = in.Int("actor marker count");
    const int32_t extraCount = in.Int("actor extra block count");
    actor.reserved1 = in.Int("actor record");
    actor.position = in.Vec("actor position");
    actor.reserved2 = in.Int("actor record");
    actor.collisionGroup = in.Int("actor collision group");
    actor.isStatic = in.Byte("actor static flag");
    actor.density = in.Float("actor density");
    actor.angularDamping = in.Float("actor angular damping");
    actor.linearDamping = in.Float("actor linear damping");
    in.Bytes(actor.reserved3.data(), actor.reserved3.size(), "actor record");
    actor.mass = in.Float("actor mass");
    actor.sleepLinearVelocity = in.Float("actor sleep velocity");
    actor.sleepAngularVelocity = in.Float("actor sleep velocity");
    actor.centreOfMass = in.Vec("actor centre of mass");
    for (float& value : actor.massFrame)
        value = in.Float("actor mass frame");
    // The version tests add up: a version 13 actor has the fields of 11, 12 and 13, in that order.
    // A field the file lacks keeps the record's default.
    if (version >= kScytheVersion11)
        actor.hasCentreOfMass = in.Byte("actor centre-of-mass flag");
    if (version >= kScytheVersion12)
    {
        in.String(actor.name, "actor name");
        actor.fluidCollisionOff = in.Byte("actor flags");
        actor.gravityOff = in.Byte("actor flags");
    }
    if (version >= kScytheVersion13)
        actor.solverIterationCount = in.Int("actor solver iteration count");
    if (version >= kScytheVersion14)
    {
        actor.referenceIndex = in.Int("actor reference index");
        in.String(actor.referenceName, "actor reference name");
        actor.referenceOffset = in.Vec("actor reference offset");
        actor.referenceFrame = in.Matrix("actor reference frame");
        actor.referenceFlag = in.RawByte("actor reference flag");
    }
    // A failure in the fields above ends here, before the counts size any array.
    if (!in.Ok())
        return;

    // The three arrays follow one another, so together they must fit.
    const uint64_t needed = uint64_t(std::max(shapeCount, 0)) * kShapeMinSize +
                            uint64_t(std::max(markerCount, 0)) * kMarkerMinSize +
                            uint64_t(std::max(extraCount, 0)) * std::tuple_size<ScytheExtraBlock>::value;
    // Negative counts were taken as 0. Two shapes and one marker, for example, need at least 2 *
    // 122 + 100 = 344 bytes. Checking each count alone would let three lists pass that fit singly
    // but not together.
    if (needed > in.Remaining())
    {
        in.Fail("the actor's counts " + std::to_string(shapeCount) + ", " + std::to_string(markerCount) + " and " +
                std::to_string(extraCount) + " are more than the file holds");
        return;
    }
    // Shapes, markers, then extra blocks: the same order as their counts.
    ReadRecords(in, actor.shapes, size_t(std::max(shapeCount, 0)),
                [&](ScytheShapeRecord& shape) { ReadShape(in, version, shape); });
    ReadRecords(in, actor.markers, size_t(std::max(markerCount, 0)),
                [&](ScytheMarkerRecord& marker) { ReadMarker(in, marker); });
    actor.extraBlocks.resize(size_t(std::max(extraCount, 0)));
    for (ScytheExtraBlock& block : actor.extraBlocks)
        in.Bytes(block.data(), block.size(), "actor extra block");
}

void ReadJoints(Cursor& in, float version, std::vector<ScytheJointRecord>& joints)
{
    const bool old = version < kScytheVersion12;
    const size_t size = old ? kOldJointSize : kJointSize;
    // Joint records have a fixed size per version, so here the count check is exact and not just a
    // lower bound.
    joints.resize(in.Count(size, "joint count"));
    for (ScytheJointRecord& joint : joints)
    {
        joint.bytes.resize(size);
        if (!in.Bytes(joint.bytes.data(), size, "joint record"))
            return;
        if (old)
        {
            // The older record has no name field, so all joints of such a file share this name.
            joint.name = ScytheString<kJointNameSize>("Joint");
        }
        else
        {
            // The name fills the record's last 300 bytes; it is cut at its
            // first zero and never runs past them.
            const char* name = reinterpret_cast<const char*>(joint.bytes.data() + size - kJointNameSize);
            // In a 612-byte record the name starts at byte 612 - 300 = 312. The search stops after
            // 299 characters, so a name without a zero still keeps below the capacity of 300.
            joint.name.Assign(name, strnlen(name, kJointNameSize - 1));
        }
    }
}

}

bool ScytheLoader::ReadFile(ScytheScene& scene, const std::string& path)
{
    // Cleared before the first check, so that every failure below leaves an empty scene and not
    // the previous one.
    scene.Clear();
    struct stat info;
    // Only regular files pass; a directory or a pipe has no usable size to allocate by.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        LogErr("ScytheLoader::ReadFile: cannot open " + path, 2);
        return false;
    }
    // The limit itself is allowed: 64 << 20 is 67108864 bytes. It must be tested before the buffer
    // below is allocated.
    if (uint64_t(info.st_size) > kMaxFileSize)
    {
        LogErr("ScytheLoader::ReadFile: " + path + " is too large (" + std::to_string(info.st_size) + " bytes)", 2);
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that became shorter after its size was taken; the read then ends early and
    // sets the stream's fail state.
    if (!file || static_cast<size_t>(file.gcount()) != bytes.size())
    {
        LogErr("ScytheLoader::ReadFile: reading " + path + " failed", 2);
        return false;
    }
    return ReadBytes(scene, bytes.data(), bytes.size(), path);
}

// `source` only names the data in the log message. Bytes left after the last section are not read
// and do not refuse the scene.
bool ScytheLoader::ReadBytes(ScytheScene& scene, const uint8_t* bytes, size_t size, const std::string& source)
{
    scene.Clear();
    Cursor in(bytes, size);
    // Everything goes into a local scene first, so a failure halfway never shows the caller a
    // partly filled one.
    ScytheScene read;
    read.version = in.Float("header");
    // A NaN answers false to both `>=` and `<`, so shapes would be read in the old layout and
    // joints in the new one.
    if (in.Ok() && !std::isfinite(read.version))
        in.Fail("the version is not a number");
    const size_t actorCount = in.Count(kActorFixedSize, "actor count");
    ReadRecords(in, read.actors, actorCount, [&](ScytheActorRecord& actor) { ReadActor(in, read.version, actor); });
    // This list lies between the actors and the joints and exists only from version 14. Reading it
    // for older files would take the joint count for a marker count.
    if (read.version >= kScytheVersion14)
        ReadMarkers(in, read.markersA, "marker count");
    ReadJoints(in, read.version, read.joints);
    ReadBlocks(in, read.blocks, "block count");
    ReadShapes(in, read.version, read.freeShapes, "free shape count");
    ReadMarkers(in, read.markersB, "marker count");
    ReadBlocks(in, read.extraBlocks, "extra block count");
    // One check is enough for all sections: after a failure Count returns 0, so the later readers
    // do nothing.
    if (!in.Ok())
    {
        LogErr("ScytheLoader: refused " + source + ": " + in.Error(), 2);
        return false;
    }
    scene = std::move(read);
    return true;
}

// Takes the branch whose quaternion component is large, which keeps the divisor `s` away from zero
// for a rotation matrix. Identity has trace 3, so s = 4 and w = 1. A half turn about x has the
// diagonal 1, -1, -1 and trace -1; the second branch gives s = 4, x = 1 and w = 0. Quaternions are
// built with w first.
physics::Quat ScytheLoader::ToQuat(const ScytheMatrix& matrix)
{
    // m[row][column] from the stored columns.
    const physics::Vec3* c = matrix.columns;
    const float m00 = c[0].x, m10 = c[0].y, m20 = c[0].z;
    const float m01 = c[1].x, m11 = c[1].y, m21 = c[1].z;
    const float m02 = c[2].x, m12 = c[2].y, m22 = c[2].z;
    const float trace = m00 + m11 + m22;
    physics::Quat q;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = physics::Quat(0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = physics::Quat((m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s);
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = physics::Quat((m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s);
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = physics::Quat((m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s);
    }
    // Evens out matrices that are not exactly orthonormal. A length of zero or NaN fails the
    // comparison and gives the default quaternion.
    const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return length > 0.0f ? physics::Quat(q.w / length, q.x / length, q.y / length, q.z / length) : physics::Quat();
}

// Places the record in the world as if the whole scene were turned by `orientation` and then moved
// by `position`. Returns null when the record has no shapes, when every shape was left out, or
// when the world refuses the actor.
physics::Actor* ScytheLoader::BuildActor(const ScytheActorRecord& record, physics::World& world,
                                         const physics::Vec3& position, const physics::Quat& orientation)
{
    if (record.shapes.empty())
        return nullptr;

    physics::ActorDesc desc;
    // For a static actor the record's mass, damping, sleep and gravity values are ignored, and the
    // description keeps its defaults.
    if (!record.isStatic)
    {
        desc.type = physics::ActorType::Dynamic;
        desc.angularDamping = record.angularDamping;
        desc.linearDamping = record.linearDamping;
        desc.mass = record.mass;
        desc.sleepLinearVelocity = record.sleepLinearVelocity;
        desc.sleepAngularVelocity = record.sleepAngularVelocity;
        if (record.gravityOff)
            desc.flags |= physics::ActorFlag::DisableGravity;
        desc.density = record.density;
    }

    // The mesh name is appended to this as it stands, so a folder set by the caller must end with
    // a separator.
    const std::string mediaFolder = m_mediaFolder.empty() ? kMediaFolder : m_mediaFolder;
    for (const ScytheShapeRecord& shape : record.shapes)
    {
        physics::ShapeDesc s;
        switch (shape.type)
        {
        case ScytheShape_Sphere:
            s.type = physics::ShapeType::Sphere;
            // The file stores full sizes: a sphere of size 4 gets radius 2, and a box of 2, 4, 6
            // gets half extents 1, 2, 3. A capsule's height is passed on undivided.
            s.radius = shape.size.x / 2.0f;
            break;
        case ScytheShape_Capsule:
            s.type = physics::ShapeType::Capsule;
            s.radius = shape.size.x / 2.0f;
            s.height = shape.size.y;
            break;
        case ScytheShape_Mesh:
        {
            const std::string name = shape.cookedMeshName.str();
            // The name comes from the scene file, so it is checked before it becomes part of a
            // path. `continue` here moves on to the next shape, so one bad mesh does not cost the
            // actor its other shapes.
            if (!IsSafeRelativePath(name))
            {
                LogErr("ScytheLoader::BuildActor: refused the cooked mesh name \"" + name + "\"", 2);
                continue;
            }
            std::string error;
            std::shared_ptr<physics::TriangleMesh> mesh = physics::LoadCookedMesh(mediaFolder + name, &error);
            if (!mesh)
            {
                LogErr("ScytheLoader::BuildActor: mesh shape left out: " + error, 2);
                continue;
            }
            // The geometry comes from the cooked file; the mesh data in the record only tells
            // whether it is convex. A record without mesh data becomes a triangle mesh.
            if (shape.mesh && shape.mesh->convex)
            {
                s.type = physics::ShapeType::ConvexHull;
                // A hull needs only the points, so they are copied and the loaded mesh is not
                // kept; the triangle mesh below shares ownership of it instead.
                s.hullPoints = mesh->Data().vertices;
            }
            else
            {
                s.type = physics::ShapeType::TriangleMesh;
                s.mesh = mesh;
            }
            break;
        }
        // Every other type value becomes a box, including ones this loader does not know.
        default:
            s.type = physics::ShapeType::Box;
            s.halfExtents = shape.size / 2.0f;
            break;
        }
        // Shape and actor positions share the scene's space, so the difference is the local
        // offset: an actor at x 10 with a shape at x 12 gives 2.
        s.localPose = physics::Pose(shape.position - record.position, ToQuat(shape.rotation));
        // Only the low 16 bits count: 0x10003 means group 3. A group out of range falls back to 0
        // so that the description holds a valid one; the actor's group replaces it after creation.
        const uint32_t group = uint32_t(shape.collisionGroup) & 0xFFFFu;
        s.group = group < physics::kGroupCount ? group : 0;
        s.material = int(uint32_t(shape.materialIndex) & 0xFFFFu);
        s.density = shape.density;
        s.mass = shape.mass;
        if (shape.triggerOnEnter)
            s.flags |= physics::ShapeFlag::TriggerOnEnter;
        if (shape.triggerOnLeave)
            s.flags |= physics::ShapeFlag::TriggerOnLeave;
        desc.shapes.push_back(std::move(s));
    }
    // Every shape may have been left out above, which ends the same way as a record without
    // shapes.
    if (desc.shapes.empty())
        return nullptr;

    // The record's position is turned first and moved afterwards; the other order would swing
    // `position` around the origin as well. With no rotation, a record at x 10 and `position` x
    // 100 give x 110.
    desc.pose = physics::Pose(orientation.Rotate(record.position) + position, orientation);
    std::string error;
    physics::Actor* actor = world.CreateActor(desc, &error);
    if (!actor)
    {
        LogErr("ScytheLoader::BuildActor: the actor was refused: " + error, 2);
        return nullptr;
    }
    m_builtActors.push_back(actor);
    // Done after creation because it overrides the centre the actor was created with. Files before
    // version 11 have no such flag, so the record's default decides.
    if (record.hasCentreOfMass)
        actor->SetCentreOfMassLocalPosition(record.centreOfMass);
    const uint32_t group = uint32_t(record.collisionGroup) & 0xFFFFu;
    for (physics::Shape* shape : actor->Shapes())
    {
        // The actor's group overrides the one each shape was described with. The call stands
        // outside the assert so that it runs whether or not the macro evaluates its argument.
        const bool grouped = shape->SetGroup(group);
        GAME_ASSERT(grouped);
    }
    return actor;
}

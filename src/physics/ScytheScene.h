#pragma once
// The whole content of a physics-editor file (".phs") in memory: actor
// records with their shapes, markers and extra blocks, and the joints,
// blocks, free shapes and markers that follow them. Only the actor records
// are built (ScytheLoader::BuildActor); the rest is kept so that the reader
// stays in step with the file.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

// A zero-filled text buffer of fixed capacity; it always holds fewer than
// Capacity characters, so it stays terminated.
template <size_t Capacity>
class ScytheString
{
public:
    static constexpr size_t kCapacity = Capacity;

    ScytheString() { m_text.fill('\0'); }
    explicit ScytheString(const char* text) : ScytheString() { Assign(text, std::strlen(text)); }

    // False (and the text left empty) when the text does not fit.
    bool Assign(const char* text, size_t length)
    {
        m_text.fill('\0');
        if (length >= Capacity)
            return false;
        std::memcpy(m_text.data(), text, length);
        return true;
    }
    const char* c_str() const { return m_text.data(); }
    std::string str() const { return std::string(m_text.data()); }
    bool empty() const { return m_text[0] == '\0'; }

private:
    std::array<char, Capacity> m_text;
};

// Versions of the file format; later versions append fields.
constexpr float kScytheVersion10 = 1.0f;
constexpr float kScytheVersion11 = 1.1f;
constexpr float kScytheVersion12 = 1.2f;
constexpr float kScytheVersion13 = 1.3f;
constexpr float kScytheVersion14 = 1.4f;

// Shape kinds of a shape record; any other value is a box.
enum ScytheShapeType
{
    ScytheShape_Sphere = 4,
    ScytheShape_Capsule = 5,
    ScytheShape_Mesh = 9,
};

// A 3 x 3 rotation stored as its three columns.
struct ScytheMatrix
{
    physics::Vec3 columns[3] = {physics::Vec3(1, 0, 0), physics::Vec3(0, 1, 0), physics::Vec3(0, 0, 1)};
};

// The mesh block of a mesh shape. Only the three flags are used; the
// geometry for collisions comes from the cooked mesh file.
struct ScytheMeshData
{
    bool convex = false;
    std::vector<physics::Vec3> vertices;
    std::vector<physics::Vec3> normals;
    std::vector<uint16_t> triangles;  // three vertex indices each
    bool doubleSided = false;
    bool smoothSphereCollisions = false;
};

struct ScytheShapeRecord
{
    ScytheMatrix rotation;
    physics::Vec3 position;  // in file coordinates
    int type = 0;
    std::array<uint8_t, 32> reserved1{};
    int collisionGroup = 0;
    physics::Vec3 size;  // full extents
    int materialIndex = 0;
    float density = 0.0f;
    float mass = 0.0f;
    float skinWidth = 0.0f;
    ScytheString<400> name;
    ScytheString<400> cookedMeshName;  // relative to the media folder
    uint8_t reserved2 = 0;
    bool hasMeshData = false;
    std::optional<ScytheMeshData> mesh;
    bool fluidDrain = false;
    bool triggerOnEnter = false;
    uint8_t reserved3 = 0;
    bool triggerOnLeave = false;
};

struct ScytheMarkerRecord
{
    ScytheMatrix rotation;
    physics::Vec3 position;
    int value = 0;
    std::array<uint8_t, 32> reserved{};
    ScytheString<200> name;
    physics::Vec3 extra;
};

struct ScytheJointRecord
{
    std::vector<uint8_t> bytes;  // 312 or 612 bytes as stored
    ScytheString<300> name;
};

using ScytheBlock = std::array<uint8_t, 908>;
using ScytheExtraBlock = std::array<uint8_t, 124>;

struct ScytheActorRecord
{
    int reserved1 = 0;
    physics::Vec3 position;  // the actor's origin in file coordinates
    int reserved2 = 0;
    int collisionGroup = 0;
    bool isStatic = false;
    float density = 1.0f;
    float angularDamping = 0.05f;
    float linearDamping = 0.0f;
    std::array<uint8_t, 32> reserved3{};
    float mass = 0.0f;
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    physics::Vec3 centreOfMass;
    std::array<float, 9> massFrame{1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool hasCentreOfMass = false;
    ScytheString<300> name{"Actor"};
    bool fluidCollisionOff = false;
    bool gravityOff = false;
    int solverIterationCount = 4;
    int referenceIndex = -1;
    ScytheString<300> referenceName;
    physics::Vec3 referenceOffset;
    ScytheMatrix referenceFrame;
    uint8_t referenceFlag = 0;

    std::vector<ScytheShapeRecord> shapes;
    std::vector<ScytheMarkerRecord> markers;
    std::vector<ScytheExtraBlock> extraBlocks;
};

struct ScytheScene
{
    float version = kScytheVersion14;
    std::vector<ScytheActorRecord> actors;
    std::vector<ScytheMarkerRecord> markersA;
    std::vector<ScytheJointRecord> joints;
    std::vector<ScytheBlock> blocks;
    std::vector<ScytheShapeRecord> freeShapes;
    std::vector<ScytheMarkerRecord> markersB;
    std::vector<ScytheExtraBlock> extraBlocks;

    // Back to the empty scene: version 1.4, nothing in it.
    void Clear() { *this = ScytheScene(); }
};

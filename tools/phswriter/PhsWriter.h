#pragma once
// Writes physics-editor files (".phs") from a plain description, for the
// game's sample data and for tests. The layout is written out here field by
// field on its own, not shared with the game's reader, so that a test that
// reads what this writes checks the reader against a second account of the
// format.
#include <cstdint>
#include <string>
#include <vector>

namespace phswriter
{
struct Vec
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Shape
{
    Vec rotation[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // columns
    Vec position;
    int type = 0;  // 4 sphere, 5 capsule, 9 mesh, else box
    int group = 0;
    Vec size;
    int material = 0;
    float density = 1.0f;
    float mass = 0.0f;
    float skinWidth = 0.025f;
    std::string name = "Shape";
    std::string cookedMesh;    // from version 1.2
    bool hasMeshData = false;  // before version 1.2: a mesh block follows
    bool convex = false;
    std::vector<Vec> meshVertices;
    std::vector<uint16_t> meshTriangles;  // three per triangle
    bool doubleSided = false;
    bool smoothSphereCollisions = false;
    bool fluidDrain = false;
    bool triggerOnEnter = false;
    bool triggerOnLeave = false;
};

struct Marker
{
    Vec position;
    std::string name = "Marker";
};

struct Actor
{
    Vec position;
    int group = 0;
    bool isStatic = false;
    float density = 1.0f;
    float angularDamping = 0.05f;
    float linearDamping = 0.0f;
    float mass = 0.0f;
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    Vec centreOfMass;
    bool hasCentreOfMass = false;  // from version 1.1
    std::string name = "Actor";    // from version 1.2
    bool fluidCollisionOff = false;
    bool gravityOff = false;
    int solverIterations = 4;  // from version 1.3
    int referenceIndex = -1;   // from version 1.4
    std::vector<Shape> shapes;
    std::vector<Marker> markers;
    int extraBlocks = 0;
};

struct File
{
    float version = 1.4f;
    std::vector<Actor> actors;
    std::vector<Marker> markersA;     // from version 1.4
    std::vector<std::string> joints;  // joint names (kept from version 1.2)
    int blocks = 0;
    std::vector<Shape> freeShapes;
    std::vector<Marker> markersB;
    int extraBlocks = 0;
};

std::vector<uint8_t> Encode(const File& file);
// Writes through a temporary file renamed over the target.
bool WriteFile(const std::string& path, const File& file);

// The boarding beam under a ship: a standing static capsule that reports
// what enters and leaves it.
File BoardingBeam();
// One of the four slabs of the monolith's roof: a flat static box that
// blocks the roof's opening where the slab comes to rest.
File MonolithRoofCover();
// The cargo crates stacked in a station hangar: one static actor with a box
// for each crate of the drawn stack (StationCargoCrates.mesh).
File CargoCrates();
}

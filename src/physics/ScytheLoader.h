#pragma once
// Reads physics-editor files into a ScytheScene and builds physics actors
// from its actor records.
//
// File layout (little-endian; int 32-bit signed, float 32-bit, byte a
// boolean, vec three floats, string an int length and that many bytes):
//   version (float), actor count (int), the actor records;
//   from version 1.4: marker count and marker records;
//   joint count and joints (312 bytes each before 1.2, else 612);
//   block count and 908-byte blocks; free shape count and shape records;
//   marker count and marker records; extra block count and 124-byte blocks.
// Every count and length is checked against the bytes left in the file and
// the capacities of the buffers: a file that ends early or claims more than
// it holds is refused as a whole (an error is logged and the scene stays
// empty), so the reader never reads past the end or allocates more than the
// file could fill.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "physics/ScytheScene.h"
#include "platform/physics/PhysicsTypes.h"

namespace physics
{
class Actor;
class World;
}

class ScytheLoader
{
public:
    // Reads the file into the scene (which it empties first). False, with an
    // error in the log, when the file is missing or malformed; the scene is
    // then empty, which callers treat as a missing file.
    bool ReadFile(ScytheScene& scene, const std::string& path);
    // The same from bytes in memory; `source` names them in the log.
    bool ReadBytes(ScytheScene& scene, const uint8_t* bytes, size_t size, const std::string& source);

    // Builds one actor record in the world, its origin moved by the
    // orientation and then the position. Null when the record has no shapes
    // or the world refuses the actor.
    physics::Actor* BuildActor(const ScytheActorRecord& record, physics::World& world, const physics::Vec3& position,
                               const physics::Quat& orientation);

    // Cooked mesh names in the file are relative to this folder.
    const std::string& GetMediaFolder() const { return m_mediaFolder; }
    void SetMediaFolder(const std::string& folder) { m_mediaFolder = folder; }

    // The actors built since the last ForgetBuiltActors (they go with their
    // world, so the list is forgotten when the world is destroyed).
    const std::vector<physics::Actor*>& GetBuiltActors() const { return m_builtActors; }
    void ForgetBuiltActors() { m_builtActors.clear(); }

    // The rotation of a stored 3 x 3 matrix (columns) as a quaternion.
    static physics::Quat ToQuat(const ScytheMatrix& matrix);

private:
    std::string m_mediaFolder;
    std::vector<physics::Actor*> m_builtActors;
};

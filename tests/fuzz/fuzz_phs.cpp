// Physics-editor files: the reader, and every actor it gives built in a
// physics world.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "physics/ScytheLoader.h"
#include "platform/physics/World.h"

// Reads the input into a scene and, only if that succeeds, builds each of its actors in a world
// that lasts for this one input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz::QuietLog();
        return true;
    }();
    (void)ready;
    ScytheScene scene;
    ScytheLoader loader;
    loader.SetMediaFolder(fuzz::ScratchFolder());
    if (!loader.ReadBytes(scene, data, size, "input.phs"))
        return 0;
    physics::World world(physics::WorldDesc{});
    for (const ScytheActorRecord& actor : scene.actors)
        loader.BuildActor(actor, world, physics::Vec3(1, 2, 3), physics::Quat());
    // One step of a sixtieth of a second makes the world simulate the actors, beyond merely
    // building them.
    world.Step(1.0f / 60.0f);
    return 0;
}

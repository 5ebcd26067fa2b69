// DDS textures as they are opened: the largest mip levels dropped as the
// texture quality asks.
#include <OgreDataStream.h>

#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "render/DdsMipDrop.h"
#include "render/GraphicsSystem.h"

// Runs each input through the mip drop once per reduced texture quality, and reads the served
// stream to its end when the drop reports Done.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz::QuietLog();
        GraphicsSystem::Create();
        return true;
    }();
    (void)ready;
    for (int quality : {GraphicsSystem::TextureLow, GraphicsSystem::TextureMedium})
    {
        GraphicsSystem::Get()->SetTextureQuality(quality);
        // The stream wraps this string's bytes without freeing them, so the copy is declared first
        // and outlives it. An empty input still gives a usable pointer.
        std::string copy(reinterpret_cast<const char*>(data), size);
        Ogre::MemoryDataStream stream("input.dds", &copy[0], copy.size(), false, true);
        Ogre::DataStreamPtr served;
        if (DdsMipDrop::Apply("input.dds", stream, served) == DdsMipDrop::Result::Done)
            served->getAsString();
    }
    return 0;
}

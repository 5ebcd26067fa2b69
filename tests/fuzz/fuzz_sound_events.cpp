// Sound event project files.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/audio/EventProject.h"

// Reads the input as an event project, then evaluates the curve of every layer that ended up in
// it, whether or not an error was reported.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    audio::EventProject project;
    std::string error;
    audio::ReadEventProject(std::string(reinterpret_cast<const char*>(data), size), "input.xml", project, error);
    // The sample points run from -1 to 2, so curves are also asked below 0 and above 1.
    for (const audio::EventGroupDesc& group : project.groups)
        for (const audio::EventDesc& event : group.events)
            for (const audio::EventLayerDesc& layer : event.layers)
                for (float x : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f})
                    audio::EvaluateCurve(layer.curve, x);
    return 0;
}

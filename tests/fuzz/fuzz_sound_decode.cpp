// Sound files as the sound layer decodes them: whole, and in pieces the way
// a stream plays, in both channel layouts.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/audio/Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool mono : {false, true})
    {
        audio::detail::Decoder decoder;
        std::string error;
        if (!decoder.OpenMemory(data, size, false, mono, error))
            continue;
        std::vector<int16_t> pcm;
        decoder.ReadAll(pcm);
        if (!decoder.Rewind())
            continue;
        int16_t piece[2 * 500];
        for (int i = 0; i < 64 && decoder.Read(piece, 500) > 0; ++i)
        {
        }
    }
    return 0;
}

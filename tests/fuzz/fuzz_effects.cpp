// The effect templates, the explosion descriptions and the slide show
// lists: a document whose root names one goes to its reader.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/ExplosionDesc.h"
#include "fuzz/TableFuzz.h"
#include "items/EffectSystem.h"
#include "screens/SlideShowFrame.h"

// Parses the input once and lets the root's name pick one of three readers; a document that does
// not parse, or has another root, ends the run unread.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TableWorld();
    xmlp::ParseError error;
    const XmlElement root = xmlp::ParseDocument(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!root)
        return 0;
    const XML::ReadingFile reading("input.xml");
    const std::string kind = root.GetName();
    if (xmlp::NamesEqual(kind, "effects"))
    {
        // Made anew so that templates loaded from an earlier input do not mix with this one's.
        EffectSystem::Destroy();
        EffectSystem::Create()->LoadXML(root);
    }
    else if (xmlp::NamesEqual(kind, "explosions"))
    {
        std::vector<ExplosionDesc> descriptions;
        XML::ReadValueObjectVector(root, "explosion_desc", descriptions);
    }
    else if (xmlp::NamesEqual(kind, "slideshow"))
    {
        std::vector<SlideShowFrame> slides;
        for (const XmlElement frame : root.Children("frame"))
        {
            // The slide joins the vector before it is read, so LoadXML fills it in place and no
            // filled slide is copied in.
            slides.emplace_back();
            slides.back().LoadXML(frame);
        }
    }
    return 0;
}

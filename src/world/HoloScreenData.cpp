/*
 * Reads one slide of a holo screen from XML, or takes it ready-made through the constructor.
 * LoadXML runs Fields, which resolves a text id at once, so the slide holds the finished, wrapped
 * text and drawing needs no lookup.
 */
#include "world/HoloScreenData.h"

#include <CEGUI/String.h>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"

// In the order of the HoloTransition values.
const char* const HoloScreenData::TransitionNames[] = {"None", "Expand", "Fade", ""};

// time_start stays at -1 until the caller sets it. Left so, a slide of 5 seconds would already be
// a fifth through at clock 0 and end at 4.
HoloScreenData::HoloScreenData(const std::string& image, const std::wstring& text, float secLength, float x, float y,
                               float width, float height, int transitionType, float transitionLength, int sceneFaction)
    : image(image), text(text), sec_length(secLength), x(x), y(y), width(width), height(height),
      transition_type(transitionType), transition_length(transitionLength), scene_faction(sceneFaction)
{
}

// A slide shows an image or a text, named by its id; read, the text is
// looked up and broken into lines.
template <class Io>
void HoloScreenData::Fields(Io& io)
{
    const bool hasImage = io.Field("image", image);
    if constexpr (Io::kReading)
    {
        std::string textId;
        const bool hasText = io.Field("text", textId);
        // Equal flags mean both keys or neither.
        if (hasImage == hasText)
        {
            GAME_ASSERT_FAIL();
            LogErr("HoloScreenData: a slide needs either \"image\" or \"text\", not " +
                       std::string(hasImage ? "both" : "neither"),
                   2);
        }
        if (hasText)
        {
            const TextDirectory* texts = TextDirectory::Get();
            const std::string looked = texts->LookupText(textId);
            // Lines are broken before the conversion to wide characters, so the breaks count among
            // the characters typed out later.
            text = UTF8ToWChar(InsertLineBreaks(ToCEGUIString(looked), kLineLength));
        }
    }
    else
        io.Copied("text", text);
    io.Field("mirror_image_on_back_side", mirror_image_on_back_side);
    io.Field("time_start", time_start, kRequired);
    io.Field("sec_length", sec_length, kRequired);
    io.Field("x", x, kRequired);
    io.Field("y", y, kRequired);
    io.Field("width", width);
    io.Field("height", height);
    io.Field("x_move", x_move);
    io.Field("y_move", y_move);
    io.Enum("transition_type", transition_type, TransitionNames);
    // Left out, it stays 0.1: half a second at either end of a slide of 5 seconds.
    io.Field("transition_length", transition_length);
    io.Field("sound", sound);
    io.Enum("scene_faction", scene_faction, EnumMap::Faction);
}

void HoloScreenData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

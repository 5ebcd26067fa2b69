#include "world/HoloScreenData.h"

#include <CEGUI/String.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"

const char* const HoloScreenData::TransitionNames[] = {"None", "Expand", "Fade", ""};

HoloScreenData::HoloScreenData(const std::string& image, const std::wstring& text, float secLength, float x, float y,
                               float width, float height, int transitionType, float transitionLength, int sceneFaction)
    : image(image), text(text), sec_length(secLength), x(x), y(y), width(width), height(height),
      transition_type(transitionType), transition_length(transitionLength), scene_faction(sceneFaction)
{
}

void HoloScreenData::LoadXML(const XmlElement& e)
{
    const bool hasImage = ReadStdString(e, "image", image, false);
    std::string textId;
    const bool hasText = ReadStdString(e, "text", textId, false);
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
        const std::string looked = texts ? texts->LookupText(textId) : textId;
        text = UTF8ToWChar(InsertLineBreaks(ToCEGUIString(looked), kLineLength));
    }
    ReadBool(e, "mirror_image_on_back_side", mirror_image_on_back_side, false);
    ReadFloat(e, "time_start", time_start, true);
    ReadFloat(e, "sec_length", sec_length, true);
    ReadFloat(e, "x", x, true);
    ReadFloat(e, "y", y, true);
    ReadFloat(e, "width", width, false);
    ReadFloat(e, "height", height, false);
    ReadFloat(e, "x_move", x_move, false);
    ReadFloat(e, "y_move", y_move, false);
    ReadEnum(e, "transition_type", transition_type, TransitionNames, false);
    ReadFloat(e, "transition_length", transition_length, false);
    ReadStdString(e, "sound", sound, false);
    ReadEnum(e, "scene_faction", scene_faction, EnumMap::Faction, false);
}

#pragma once
#include <string>

#include "core/XML.h"

// How a holo slide comes and goes.
enum HoloTransition
{
    HoloTransition_None = 0,
    HoloTransition_Expand = 1,
    HoloTransition_Fade = 2
};

// One slide of a holo screen: an atlas image or a text shown for a while
// within the screen's cycle. Positions and sizes are in units of 100 screen
// pixels.
class HoloScreenData : public XML
{
public:
    // File names of HoloTransition.
    static const char* const TransitionNames[];
    // The image name of the background panel.
    static inline const std::string kBackground = "background";
    // Visible characters per line of a slide's text.
    static constexpr int kLineLength = 36;

    HoloScreenData() = default;
    // A slide made by the game: no start time yet, no mirroring, drift or sound.
    HoloScreenData(const std::string& image, const std::wstring& text, float secLength, float x, float y, float width,
                   float height, int transitionType, float transitionLength, int sceneFaction);

    // "time_start", "sec_length", "x" and "y" are required, and exactly one
    // of "image" and "text" (a text id, replaced by its wrapped text).
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    bool HasImage() const { return !image.empty(); }

    std::string image;
    std::wstring text;
    bool mirror_image_on_back_side = false;
    float time_start = -1.0f;
    float sec_length = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float x_move = 0.0f;
    float y_move = 0.0f;
    int transition_type = HoloTransition_None;
    float transition_length = 0.1f;
    std::string sound;
    int scene_faction = 0;
};

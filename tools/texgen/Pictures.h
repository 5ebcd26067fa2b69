#pragma once
#include <string>

#include "Canvas.h"

namespace texgen
{
// Whether an image's name holds `part` (the pictures are chosen by name).
inline bool Has(const std::string& name, const char* part)
{
    return name.find(part) != std::string::npos;
}

// Draws the picture of a named image or sprite into a rectangle. The name
// picks the drawing (blips, troop icons, markers, faction emblems, planets,
// graphs, flares, ...); an unknown name gets a framed tile in a colour of
// its own. `set` is the imageset the image belongs to (the screens' own
// pictures are told apart by it).
void DrawPicture(Canvas& canvas, const std::string& name, int x, int y, int width, int height,
                 const std::string& set = std::string());

// Opens the font the pictures' words are drawn in (false when it cannot be
// read); CloseWordFont lets it go.
bool OpenWordFont(const std::string& path);
void CloseWordFont();
}

#pragma once
#include <string>

namespace CEGUI
{
class Window;
}

// The CEGUI 0.8 name of an image named the older way, "set:S image:I" (the
// faction icons and the records' pictures): "S/I". Any other name is kept.
std::string ToCeguiImageName(const std::string& name);

// Whether CEGUI holds any image of the imageset of that name.
bool IsImagesetDefined(const std::string& name);
// Creates the imageset of that name from "NAME.imageset" in the default
// resource group, unless it is defined already. A file that CEGUI cannot
// read is logged with CEGUI's message and answers false.
bool LoadImagesetOnce(const std::string& name);
// Shows the image on the window ("set:S image:I" or "S/I"); an image the
// sets do not hold is reported and leaves the window's picture as it was.
void SetWindowImage(CEGUI::Window* window, const std::string& name);

/*
 * Turns image names into the form CEGUI 0.8 looks up, and loads imagesets on demand.
 * SetWindowImage converts the name and then asks the ImageManager for it, so the imageset must be
 * defined before its pictures are shown. Nothing is remembered here: what is defined is read from
 * CEGUI each time.
 */
#include "ui/UIImageName.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/UIText.h"

std::string ToCeguiImageName(const std::string& name)
{
    const size_t set = name.find("set:");
    const size_t picture = name.find(" image:");
    // In "set:Icons image:Red" the second mark is at 9, so the set is the 5 characters from 4 and
    // the picture starts at 16: "Icons/Red".
    if (set == 0 && picture != std::string::npos)
        return name.substr(4, picture - 4) + "/" + name.substr(picture + 7);
    return name;
}

bool IsImagesetDefined(const std::string& name)
{
    // The slash keeps "Icon" from matching an image of "Icons".
    const std::string prefix = name + "/";
    for (auto images = CEGUI::ImageManager::getSingleton().getIterator(); !images.isAtEnd(); ++images)
        if (std::string(images.getCurrentKey().c_str()).compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

bool LoadImagesetOnce(const std::string& name)
{
    if (IsImagesetDefined(name))
        return true;
    CEGUI_TRY
    {
        CEGUI::ImageManager::getSingleton().loadImageset((name + ".imageset").c_str());
    }
    CEGUI_CATCH(const CEGUI::Exception& error)
    {
        LogErr("Cannot load the imageset \"" + name + "\": " + error.getMessage().c_str(), 2);
        return false;
    }
    return true;
}

void SetWindowImage(CEGUI::Window* window, const std::string& name)
{
    if (!window)
        return;
    const std::string image = ToCeguiImageName(name);
    // An empty name skips the check and reaches the property as an empty string.
    if (!image.empty() && !CEGUI::ImageManager::getSingleton().isDefined(image))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    window->setProperty("Image", ToCEGUIString(image));
}

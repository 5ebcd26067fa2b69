/*
 * Removes the global font event while CEGUI's singletons still exist, then destroys CEGUI.
 */
#include "ui/GUISystemShutdown.h"

#include <CEGUI/CEGUI.h>

void DestroyGUISystem()
{
    CEGUI::GlobalEventSet::getSingleton().removeEvent("Font/RenderSizeChanged");
    CEGUI::System::destroy();
}

#pragma once
#include <CEGUI/Logger.h>

#include "ui/UISystem.h"

// A CEGUI logger that writes nothing, used when the "disable log" option is
// set. Made before CEGUI starts, it becomes CEGUI's logger.
class UISystem::NonLogger : public CEGUI::Logger
{
public:
    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level) override {}
    void setLogFilename(const CEGUI::String& filename, bool append) override {}
};

#pragma once
#include <CEGUI/DefaultLogger.h>

// CEGUI's file logger, which stamps and formats every event before it looks
// at the logging level: with the thousands of windows the UI makes and
// destroys, each telling of itself at the informative level, that alone was a
// noticeable part of the UI's start. This one drops an event above the level
// first and writes the rest exactly as CEGUI's own logger does. Events told
// before the log file is named are kept as CEGUI keeps them, to be written by
// the level in force when it is named.
class UISystemLogger : public CEGUI::DefaultLogger
{
public:
    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level = CEGUI::Standard) override
    {
        if (!d_caching && level > getLoggingLevel())
            return;
        CEGUI::DefaultLogger::logEvent(message, level);
    }
};

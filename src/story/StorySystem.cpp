#include "story/StorySystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

StorySystem::StorySystem() = default;

StorySystem::~StorySystem() = default;

void StorySystem::Init()
{
    LogMsg("StorySystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("story.xml"), "StorySystem");
}

void StorySystem::Tick() {}

#include "story/IntroSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

IntroSystem::IntroSystem() = default;

IntroSystem::~IntroSystem() = default;

void IntroSystem::Init()
{
    LogMsg("IntroSystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("intro.xml"), "intro");
}

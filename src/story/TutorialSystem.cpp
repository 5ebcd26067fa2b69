#include "story/TutorialSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

TutorialSystem::TutorialSystem() = default;

TutorialSystem::~TutorialSystem() = default;

void TutorialSystem::Init()
{
    LogMsg("TutorialSystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("tutorial.xml"), "tutorials");
}

void TutorialSystem::Tick(float dt)
{
}

/*
 * Logs the start of Init, then opens demo.xml from the spreadsheet folder through its XML base.
 */
#include "core/DemoSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

DemoSystem::DemoSystem() = default;

DemoSystem::~DemoSystem() = default;

void DemoSystem::Init()
{
    LogMsg("DemoSystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + "demo.xml", "demos");
}

void DemoSystem::Tick()
{
}

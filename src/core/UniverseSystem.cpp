/*
 * Init opens the universe file named by the options, which must exist by then; failure ends the
 * process.
 */
#include "core/UniverseSystem.h"

#include "core/LogSystem.h"
#include "core/OptionSystem.h"

UniverseSystem::UniverseSystem() = default;

UniverseSystem::~UniverseSystem() = default;

void UniverseSystem::Init()
{
    LogMsg("UniverseSystem::Init", 3);
    XML::OpenDocument(OptionSystem::Get()->universe_file_path, "universe");
}

void UniverseSystem::Tick(float step)
{
}

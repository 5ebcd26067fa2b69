/*
 * Gives the harnesses a muted log and one scratch folder per process, which holds both the log and
 * the input files.
 */
#include "fuzz/FuzzSupport.h"

#include <OgreLog.h>
#include <OgreLogManager.h>

#include <fstream>
#include <memory>

#include "core/LogSystem.h"
#include "support/TestSupport.h"

namespace fuzz
{
void QuietLog()
{
    // A log that already exists is left as it is, its console output included.
    if (LogSystem::Get())
        return;
    LogSystem::Create();
    LogSystem::Get()->OpenLog(ScratchFolder(), true);
    MuteConsoleLog();
}

void MuteConsoleLog()
{
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        if (Ogre::Log* log = logs->getDefaultLog())
            log->setDebugOutputEnabled(false);
}

const std::string& ScratchFolder()
{
    // Static, so the folder is made on the first call and the returned reference stays valid
    // between inputs.
    static const TempDir folder;
    return folder.Path();
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::string StageFolder()
{
    return TALMIREK_STAGE_DIR;
}
}

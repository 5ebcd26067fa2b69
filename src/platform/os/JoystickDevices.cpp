/*
 * Counts the entries of /dev/input whose names begin with "js"; a folder that cannot be opened
 * counts as none.
 */
#include "platform/os/JoystickDevices.h"

#include <dirent.h>

#include <cstring>

namespace os
{
int CountJoystickDevices()
{
    DIR* dir = opendir("/dev/input");
    if (!dir)
        return 0;
    int count = 0;
    while (const dirent* entry = readdir(dir))
    {
        if (std::strncmp(entry->d_name, "js", 2) == 0)
            ++count;
    }
    closedir(dir);
    return count;
}
}

// Linked into every program of the sanitizer and fuzz builds, never into a
// normal build: libraries that the engines load at run time (render system,
// particle and codec plug-ins, the interface library's modules) stay loaded
// until the process ends. A leak inside a library that was unloaded before
// the leak check runs has no names on its stack; kept loaded, it is reported
// with its library's frames, so that the suppression file can tell
// library-only leaks from ours.
#include <dlfcn.h>

extern "C" int dlclose(void*)
{
    return 0;
}

#include "objects/CustomScriptDirectory.h"

#include "objects/CustomScript.h"

CustomScript* CustomScriptDirectory::CreateCustomScript(Mobile* owner, int kind)
{
    if (kind < 1 || kind > 20)
        return nullptr;
    // The kinds' own behaviours come with their scripts; until then each
    // kind gets the quiet base behaviour.
    return new CustomScript(owner);
}

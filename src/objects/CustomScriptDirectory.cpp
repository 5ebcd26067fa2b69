#include "objects/CustomScriptDirectory.h"

#include "objects/CustomScript.h"
#include "objects/DropShipCustomScript.h"

CustomScript* CustomScriptDirectory::CreateCustomScript(Mobile* owner, int kind)
{
    if (kind < 1 || kind > 20)
        return nullptr;
    if (kind == 1)
        return new DropShipCustomScript(owner);
    // The kinds' own behaviours come with their scripts; until then each
    // kind gets the quiet base behaviour.
    return new CustomScript(owner);
}

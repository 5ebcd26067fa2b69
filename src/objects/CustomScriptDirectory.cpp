/*
 * Turns a custom script kind, given as a number or a name, into a new script object bound to its
 * owner. The name route only translates to a number and then joins the numeric one, so a single
 * switch decides the class. Some kinds have a class of their own here, and the rest that are
 * listed share the plain base class.
 */
#include "objects/CustomScriptDirectory.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "objects/AirSupportBuildingCustomScript.h"
#include "objects/AlienMotherShipArmCustomScript.h"
#include "objects/AlienMotherShipCustomScript.h"
#include "objects/AlienPortalCustomScript.h"
#include "objects/AlienSpacePortalCustomScript.h"
#include "objects/ArtifactRuneCustomScript.h"
#include "objects/BeaconCustomScript.h"
#include "objects/ConstructedTurretCustomScript.h"
#include "objects/CustomScript.h"
#include "objects/DPSDummyCustomScript.h"
#include "objects/DropShipCustomScript.h"
#include "objects/SwampLizardCustomScript.h"
#include "objects/SwampLizardEssenceCustomScript.h"

// The result is handed out as a base pointer; the virtual destructor of CustomScript lets the
// caller delete it without knowing the kind.
CustomScript* CustomScriptDirectory::CreateCustomScript(Mobile* owner, int kind)
{
    switch (kind)
    {
    case CustomScript_DropShip:
        return new DropShipCustomScript(owner);
    case CustomScript_Beacon:
        return new BeaconCustomScript(owner);
    case CustomScript_SwampLizard:
        return new SwampLizardCustomScript(owner);
    case CustomScript_SwampLizardEssence:
        return new SwampLizardEssenceCustomScript(owner);
    case CustomScript_DPSDummy:
        return new DPSDummyCustomScript(owner);
    case CustomScript_ConstructedTurret:
        return new ConstructedTurretCustomScript(owner);
    case CustomScript_AirSupportBuilding:
        return new AirSupportBuildingCustomScript(owner);
    case CustomScript_ArtifactRune:
        return new ArtifactRuneCustomScript(owner);
    case CustomScript_AlienPortal:
        return new AlienPortalCustomScript(owner);
    case CustomScript_AlienSpacePortal:
        return new AlienSpacePortalCustomScript(owner);
    case CustomScript_AlienMotherShip:
        return new AlienMotherShipCustomScript(owner);
    case CustomScript_AlienMotherShipArm:
        return new AlienMotherShipArmCustomScript(owner);
    // The kinds below act through their own classes as these come; until
    // then each gets the quiet base behaviour, so that the object still
    // loads, runs and saves with its script name.
    case CustomScript_UnstableWormhole:
    case CustomScript_Statue:
    case CustomScript_Statue2:
    case CustomScript_MonolithMirror:
    case CustomScript_MonolithRoom:
    case CustomScript_AltarOfSunAndVoid:
    case CustomScript_ShimmeringNebula:
    case CustomScript_ThreeRedStars:
        // The base can stand in because its hooks do nothing and its AddToScene answers true,
        // which leaves the owner's own result unchanged. Kind 5, for example, ends here.
        return new CustomScript(owner);
    default:
        GAME_ASSERT_FAIL();
        return nullptr;
    }
}

CustomScript* CustomScriptDirectory::CreateCustomScriptByName(Mobile* owner, const std::string& name)
{
    // Whatever number the lookup yields passes through the switch above, including its default
    // branch.
    return CreateCustomScript(owner, GetEnum(EnumMap::CustomScriptKind, name));
}

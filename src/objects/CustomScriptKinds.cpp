/*
 * Creates the script object that belongs to a kind number or kind name, with a separate class for
 * each kind in the switch. Both entry points end in that switch: a name is first looked up in the
 * kind table and the resulting number is passed on. Nothing is remembered between calls, so asking
 * twice for the same owner makes two independent scripts.
 */
#include "objects/CustomScriptDirectory.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "objects/AirSupportBuildingCustomScript.h"
#include "objects/AlienMotherShipArmCustomScript.h"
#include "objects/AlienMotherShipCustomScript.h"
#include "objects/AlienPortalCustomScript.h"
#include "objects/AlienSpacePortalCustomScript.h"
#include "objects/AltarOfSunAndVoidCustomScript.h"
#include "objects/ArtifactRuneCustomScript.h"
#include "objects/BeaconCustomScript.h"
#include "objects/ConstructedTurretCustomScript.h"
#include "objects/CustomScript.h"
#include "objects/DPSDummyCustomScript.h"
#include "objects/DropShipCustomScript.h"
#include "objects/MonolithMirrorCustomScript.h"
#include "objects/MonolithRoomCustomScript.h"
#include "objects/ShimmeringNebulaCustomScript.h"
#include "objects/StatueCustomScript.h"
#include "objects/StatueCustomScript2.h"
#include "objects/SwampLizardCustomScript.h"
#include "objects/SwampLizardEssenceCustomScript.h"
#include "objects/ThreeRedStarsCustomScript.h"
#include "objects/UnstableWormholeCustomScript.h"

// The caller must delete the result; it may do so through the base pointer, since the destructor
// of CustomScript is virtual. The owner pointer goes to the new script, whose base keeps it for
// its whole life.
CustomScript* CustomScriptDirectory::CreateCustomScript(Mobile* owner, int kind)
{
    // The cases go by enumerator, so their order here is free, while the numbers themselves must
    // keep matching the name table. Kind 3 makes a constructed turret and kind 13 a shimmering
    // nebula. A new kind needs its case here and its header above, because new requires the
    // complete class.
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
    case CustomScript_UnstableWormhole:
        return new UnstableWormholeCustomScript(owner);
    case CustomScript_Statue:
        return new StatueCustomScript(owner);
    case CustomScript_Statue2:
        return new StatueCustomScript2(owner);
    case CustomScript_MonolithMirror:
        return new MonolithMirrorCustomScript(owner);
    case CustomScript_MonolithRoom:
        return new MonolithRoomCustomScript(owner);
    case CustomScript_AltarOfSunAndVoid:
        return new AltarOfSunAndVoidCustomScript(owner);
    case CustomScript_ShimmeringNebula:
        return new ShimmeringNebulaCustomScript(owner);
    case CustomScript_ThreeRedStars:
        return new ThreeRedStarsCustomScript(owner);
    // Reached by 0 (None) and by numbers without a case, so callers must be ready for null.
    default:
        GAME_ASSERT_FAIL();
        return nullptr;
    }
}

CustomScript* CustomScriptDirectory::CreateCustomScriptByName(Mobile* owner, const std::string& name)
{
    // Leaves the refusal of unusable numbers to the switch, so both ways in behave alike.
    return CreateCustomScript(owner, GetEnum(EnumMap::CustomScriptKind, name));
}

#pragma once
#include <string>

class CustomScript;
class Mobile;

// The kinds of custom script; the value is the index of the kind's name in
// the custom script name table (EnumMap::CustomScriptKind).
enum CustomScriptType
{
    CustomScript_None = 0,
    CustomScript_DropShip = 1,
    CustomScript_Beacon = 2,
    CustomScript_ConstructedTurret = 3,
    CustomScript_UnstableWormhole = 4,
    CustomScript_Statue = 5,
    CustomScript_Statue2 = 6,
    CustomScript_ArtifactRune = 7,
    CustomScript_MonolithMirror = 8,
    CustomScript_MonolithRoom = 9,
    CustomScript_AltarOfSunAndVoid = 10,
    CustomScript_SwampLizard = 11,
    CustomScript_SwampLizardEssence = 12,
    CustomScript_ShimmeringNebula = 13,
    CustomScript_ThreeRedStars = 14,
    CustomScript_AlienPortal = 15,
    CustomScript_AlienSpacePortal = 16,
    CustomScript_AlienMotherShip = 17,
    CustomScript_AlienMotherShipArm = 18,
    CustomScript_AirSupportBuilding = 19,
    CustomScript_DPSDummy = 20,
};

// Makes the scripted behaviour of a custom script kind for an object. Defined
// in objects/CustomScriptKinds.cpp, beside every kind's class, so that the
// objects that ask for a script include none of them.
namespace CustomScriptDirectory
{
// A new script of the kind's class for the owner, owned by the caller; for
// any value outside 1 to 20 (None included) an assertion and null.
CustomScript* CreateCustomScript(Mobile* owner, int kind);
// The same for a kind named as in the data (without regard to case); a name
// that is not a kind asserts and gives null.
CustomScript* CreateCustomScriptByName(Mobile* owner, const std::string& name);
}

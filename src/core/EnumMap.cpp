/*
 * Translates between enumeration values and the names that stand for them, using arrays in which
 * the index is the value. GetEnum searches a table for a name, while the EnumMap functions go from
 * a value to its name or translated text. The order of entries is therefore part of the data:
 * inserting, removing or moving one renumbers those after it, and a new name belongs just before
 * the closing empty string. That string ends the search and the count, so a table cannot do
 * without it.
 */
#include "core/EnumMap.h"

#include <string>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"

namespace
{
// ASCII case-insensitive equality, independent of the C locale.
bool EqualsAsciiNoCase(const char* a, const char* b)
{
    // 'A' (65) becomes 'a' (97). Bytes outside A to Z are left alone, so accented letters in UTF-8
    // must match exactly.
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    for (;; ++a, ++b)
    {
        if (lower(static_cast<unsigned char>(*a)) != lower(static_cast<unsigned char>(*b)))
            return false;
        // Both characters are equal here, so one test shows that both strings have ended. A name
        // that is only the start of another does not match.
        if (*a == '\0')
            return true;
    }
}
}

// A null name gives 0 without a report; every index from 1,000
// on asserts while the terminator is looked for; the comparison comes before
// the end test, so the empty name finds the terminator (the count of names).
int GetEnum(EnumTable table, const char* name)
{
    if (!name)
        return 0;
    // The first match wins: "ZID" in Faction gives 3, and the empty name gives 9, the index of the
    // terminator.
    for (int i = 0;; ++i)
    {
        if (i >= 1000)
            GAME_ASSERT_FAIL();
        if (EqualsAsciiNoCase(name, table[i]))
            return i;
        if (table[i][0] == '\0')
            break;
    }
    // Reached only by a name that is not in the table. The caller gets 0, the same as for the
    // table's "none" entry, so the result alone does not show the failure.
    GAME_ASSERT_FAIL();
    // Enum tables are read by the tools and at start-up before the log exists.
    LogSystem* log = LogSystem::Get();
    // Entry 1 is quoted because entry 0 is some spelling of "none" in the tables below and would
    // not tell them apart. The size limit keeps an overlong entry out of the message.
    if (log && log->IsInitialized() && std::string(table[1]).size() < 100)
        log->LogError(
            std::string("GetEnum bad lookup for \"") + name + "\" in table with first entry \"" + table[1] + "\"", 2);
    return 0;
}

namespace EnumMap
{
const char* GetEnumName(EnumTable table, int value)
{
    // The index is not checked: value must lie between 0 and Count(table), where Count itself
    // gives the empty string.
    return table[value];
}

const std::string& GetEnumText(EnumTable table, int value)
{
    // The name doubles as the text id, so renaming an entry also changes which text is looked up.
    // The TextDirectory must exist before this is called.
    return TextDirectory::Get()->LookupText(table[value]);
}

int Count(EnumTable table)
{
    int count = 0;
    // "none" at index 0 is counted too, so valid values run from 0 to Count - 1. Faction gives 9,
    // with "Neutral" as value 8.
    while (table[count][0] != '\0')
        ++count;
    return count;
}

const char* const Faction[] = {
    "none", "Dade Ruvizuz", "Ostravine", "Zid", "Zozar Ovizo", "Pirate", "Wild", "Alien", "Neutral", "",
};

const char* const FactionRace[] = {
    "None", "Human", "Mutant Human", "Android", "Lizard", "Ooze", "Energy", "Diverse", "",
};

const char* const FactionBehavior[] = {
    "None", "Aggressive", "Expansionist", "Vindictive", "Diplomatic", "Aloof", "Pacifist", "Defensive", "",
};

const char* const BuildingType[] = {
    "None", "Extractor", "Refinery", "Observatory", "Barracks", "TurretFactory", "AirSupport", "MechFactory", "",
};

// A name has a value only together with its table: "Neutral" is 3 here but 8 in Faction.
const char* const FactionRelation[] = {
    "none", "Same", "Friendly", "Neutral", "Hostile", "",
};

const char* const SceneKind[] = {
    "None", "stellar", "landscape", "station", "",
};

const char* const CameraKind[] = {
    "None", "basic", "ship", "person", "watch", "death", "",
};

const char* const TerrainQuality[] = {
    "None", "Low", "Medium", "High", "",
};

const char* const TextureQuality[] = {
    "None", "Low", "Medium", "High", "VeryHigh", "",
};

// "Disabled" shifts the levels by one against the other quality tables: "Low" is 2 here and 1 in
// TerrainQuality and TextureQuality. A value must not be carried from one to the other.
const char* const ShadowQuality[] = {
    "None", "Disabled", "Low", "Medium", "High", "",
};

// The blanks are part of the names and must match exactly; only case is ignored.
const char* const CollisionGroup[] = {
    "none",
    "collidable movable",
    "collidable nonmovable",
    "noncollidable",
    "bullet",
    "collidable environment",
    "collidable terrain",
    "collidable person",
    "collidable ghost",
    "shield",
    "triangle mesh",
    "jump space",
    "extended bullet physics",
    "trigger",
    "flier",
    "",
};

// Whole names are compared, so "Statue" gives 5 and "Statue2" gives 6 regardless of their order.
const char* const CustomScriptKind[] = {
    "None",
    "DropShip",
    "Beacon",
    "ConstructedTurret",
    "UnstableWormhole",
    "Statue",
    "Statue2",
    "ArtifactRune",
    "MonolithMirror",
    "MonolithRoom",
    "AltarOfSunAndVoid",
    "SwampLizard",
    "SwampLizardEssence",
    "ShimmeringNebula",
    "ThreeRedStars",
    "AlienPortal",
    "AlienSpacePortal",
    "AlienMotherShip",
    "AlienMotherShipArm",
    "AirSupportBuilding",
    "DPSDummy",
    "",
};

// The numbered jump sequence counts down while its values go up: "JumpSequence10" is 27 and
// "JumpSequence1" is 36, so step n has value 37 - n. The woosh sounds run the other way, with
// sound n at 43 + n.
const char* const SoundType[] = {
    "None",
    "UI_Open",
    "UI_Close",
    "UI_Select",
    "UI_Accept",
    "UI_Cancel",
    "UI_Modify",
    "UI_Hover",
    "UI_Attention",
    "UI_AimOn",
    "UI_AimOff",
    "UI_SwitchWeapon",
    "UI_BadWeaponSlot",
    "UI_Error",
    "UI_Scan",
    "UI_MissionAcquired",
    "UI_MissionSolved",
    "UI_CreditTransfer",
    "UI_RankUp",
    "UI_AddText",
    "UI_EnemyDefeated",
    "UI_RadarPing",
    "Wormhole_Stable",
    "Wormhole_Unstable",
    "Wormhole_VeryUnstable",
    "Wormhole_Distortion",
    "JumpSequenceInit",
    "JumpSequence10",
    "JumpSequence9",
    "JumpSequence8",
    "JumpSequence7",
    "JumpSequence6",
    "JumpSequence5",
    "JumpSequence4",
    "JumpSequence3",
    "JumpSequence2",
    "JumpSequence1",
    "JumpSequenceAbort",
    "JumpSequenceReentry",
    "EngineJumpStart",
    "EngineJumpEngage",
    "JumpSpaceLoop",
    "ExitJumpSpace",
    "JumpSpaceLightning",
    "JumpWooshSound1",
    "JumpWooshSound2",
    "JumpWooshSound3",
    "JumpWooshSound4",
    "JumpWooshSound5",
    "ShieldWarning",
    "ShieldDanger",
    "ShipDestroyed",
    "StationDestroyed",
    "EnterStellar",
    "DockBeam",
    "GalaxyView",
    "TutorialCreateHolo",
    "EndOfGameSoundtrack",
    "SpaceBattle",
    "PlanetBattle",
    "GalacticNews",
    "",
};

// From value 34 on, Alaydro, Gema, Vevudav and Pyroclast have five flags each in the same order:
// dream unlocked, dream begun, reading uploaded, wormhole unlocked, reported. The groups start at
// 34, 39, 44 and 49, so matching flags lie 5 apart.
const char* const StoryFlag[] = {
    "none",
    "Tutorial_TalkedToTrainer",
    "Tutorial_ChallengeRaceDone",
    "Tutorial_ChallengeShootDone",
    "Tutorial_ChallengeMeleeDone",
    "Tutorial_FellOffPlatform",
    "Tutorial_Died",
    "Tutorial_CombatTutorialComplete",
    "Tutorial_CombatTutorialAbandoned",
    "Tutorial_SpaceTutorialComplete",
    "Tutorial_SpaceTutorialAbandoned",
    "Tutorial_ShotFlightInstructor",
    "StatueRiddle_MetMaster",
    "StatueRiddle_SolvedCourage",
    "StatueRiddle_SolvedWisdom",
    "StatueRiddle_SolvedVengeance",
    "StatueRiddle_SolvedSacrifice",
    "StatueRiddle_SolvedSpirit",
    "StatueRiddle_NPC_Flag_RiddleComplete",
    "StatueRiddle_SolvedAllRiddles",
    "MonolithPuzzle_SolvedPuzzle",
    "MonolithPuzzle_GiftRune",
    "MonolithPuzzle_TalmirekIsLie",
    "EntombedSoul_TriggeredNightmare1",
    "EntombedSoul_TriggeredNightmare2",
    "EntombedSoul_TriggeredNightmare3",
    "EntombedSoul_TriggeredNightmare4",
    "AltarOfSunAndVoid_ChooseVoid1",
    "AltarOfSunAndVoid_ChooseVoid2",
    "AltarOfSunAndVoid_ChooseVoid3",
    "AltarOfSunAndVoid_ChooseSun1",
    "AltarOfSunAndVoid_ChooseSun2",
    "AltarOfSunAndVoid_ChooseSun3",
    "AltarOfSunAndVoid_ChoiceComplete",
    "DreamSequence_UnlockAlaydro",
    "DreamSequence_AlaydroBegin",
    "UploadedAlaydroWormholeEnergyReading",
    "UnlockWormholeToAlaydro",
    "ReportedAlaydroToCartographer",
    "DreamSequence_UnlockGema",
    "DreamSequence_GemaBegin",
    "UploadedGemaWormholeEnergyReading",
    "UnlockWormholeToGema",
    "ReportedGemaToCartographer",
    "DreamSequence_UnlockVevudav",
    "DreamSequence_VevudavBegin",
    "UploadedVevudavWormholeEnergyReading",
    "UnlockWormholeToVevudav",
    "ReportedVevudavToCartographer",
    "DreamSequence_UnlockPyroclast",
    "DreamSequence_PyroclastBegin",
    "UploadedPyroclastWormholeEnergyReading",
    "UnlockWormholeToPyroclast",
    "ReportedPyroclastToCartographer",
    "Cartographer_AnalyzingEnergySignature",
    "RuneOfTheContinuum",
    "RuneOfSummoning",
    "RuneOfCelestialOblivion",
    "RuneOfTheSun",
    "RuneOfTheVoid",
    "RuneOfSunAndVoid",
    "LeaderComAccess",
    "OutstandingCartographerBadFeeling",
    "AlienInvasionBegan",
    "OutstandingCartographerInvasionWarning",
    "OutstandingAlienPortalAnalysis",
    "RevealPyroclast",
    "LittleJackKilled",
    "ShibbyWagKilled",
    "NarcisusHumungousKilled",
    "MaliceBlackhandKilled",
    "TheReaverKilled",
    "DeadmanFallenKilled",
    "KelmartheTwitchKilled",
    "ShredNecrotitisKilled",
    "CraniumEterneonKilled",
    "FishEyeGrimKilled",
    "",
};

const char* const ActivityType[] = {
    "None",
    "DestroyStation",
    "ReturnToHomeBase",
    "DefendStation",
    "IdleShip",
    "HomeBaseDestroyed",
    "FlightInstructor",
    "BattleShipGuardStation",
    "DropShipDeliver",
    "Wander",
    "WanderStation",
    "FollowLeader",
    "Worker",
    "LobeFlayerGhostFollow",
    "LobeFlayerGhostStare",
    "AlienFighterInvadeStation",
    "",
};

// "AlienHomeMoonDir1" to "AlienHomeMoonDir5" are the values 6 to 10, so direction n is n + 5.
const char* const TriggerFunction[] = {
    "none",
    "DisplayMessage",
    "TutorialArea",
    "NearTutorialExit",
    "Teleporter",
    "HoloChallengeTarget",
    "AlienHomeMoonDir1",
    "AlienHomeMoonDir2",
    "AlienHomeMoonDir3",
    "AlienHomeMoonDir4",
    "AlienHomeMoonDir5",
    "AlienMotherShipWormhole",
    "AlienHomeMaze",
    "AlienArenaFight",
    "ComAccess",
    "",
};

const char* const SceneScriptType[] = {
    "None", "Alaydro", "AlienHome", "AlienStellar", "Gema", "Vevudav", "Pyxis", "Pyroclast", "Ruva", "",
};

// "shield" (6) and "shield gen" (7) are separate kinds, and "shield" in CollisionGroup has another
// value, 9.
const char* const ShipComponentKind[] = {
    "none",
    "hull",
    "engine",
    "beam weapon",
    "missile bay",
    "emp",
    "shield",
    "shield gen",
    "energy bank",
    "reactor",
    "transceiver",
    "scanner",
    "mounted gun array",
    "teleportation drive",
    "dock",
    "",
};

// Values run along the rows, not down the columns: "StrafeUp" is 5 and "StrafeDown" is 6. These
// names are not interchangeable with InputControl's, where "Forward" is 1 instead of 11 and
// "Strafe Left" has a blank.
const char* const FlightControl[] = {
    "None",       "Left",   "Right",     "StrafeLeft", "StrafeRight",      "StrafeUp",
    "StrafeDown", "Up",     "Down",      "Clockwise",  "CounterClockwise", "Forward",
    "Backward",   "Center", "ForwardUp", "",
};

const char* const ExperimentalShipTech[] = {
    "None", "AdvMissileCharge", "AdvMissileGuidance", "BeamAccelerator", "LongRangeEMP", "ShieldGenDisruptor", "",
};
const char* const ItemType[] = {
    "none", "equipment", "experimental ship tech", "kit", "mission item", "rune", "ship component",
    "stim", "skill",     "miscellaneous",          "",
};
const char* const WormholeStability[] = {
    "None", "Stable", "Fluctuating", "Chaotic", "AlienStellar", "",
};
const char* const PlanetType[] = {
    "none",
    "rocky",
    "gas giant",
    "",
};
// Moons take the values 1 to 4 and planets 5 to 9, each from small to large, so a size from 5 up
// is a planet.
const char* const PlanetSizeType[] = {
    "none",         "tiny moon",     "small moon",   "medium moon", "large moon", "tiny planet",
    "small planet", "medium planet", "large planet", "huge planet", "",
};
// "rocky" is 15 here but 1 in PlanetType.
const char* const SurfaceTrait[] = {
    "none",
    "water",
    "ocean",
    "swamp",
    "land",
    "volcanic",
    "stormy",
    "vegetation",
    "ice",
    "mountainous",
    "craters",
    "canyon",
    "unnatural biology",
    "anomalous energy",
    "fungus",
    "rocky",
    "meteors",
    "jungle",
    "islands",
    "desert",
    "",
};
// Numbered controls are consecutive: "Weapon 1" to "Weapon 3" are 24 to 26, and "Slot 1" to "Slot
// 8" are 29 to 36, so slot n is 28 + n.
const char* const InputControl[] = {
    "none",
    "Forward",
    "Backward",
    "Strafe Left",
    "Strafe Right",
    "Clockwise",
    "CounterClockwise",
    "Turn Up",
    "Turn Down",
    "Turn Left",
    "Turn Right",
    "Fast",
    "Run Lock",
    "Use",
    "Jump",
    "Rotate Camera",
    "Zoom In",
    "Zoom Out",
    "Detach Camera",
    "Select Next",
    "Select Next Enemy",
    "Fire",
    "Aim",
    "Reload",
    "Weapon 1",
    "Weapon 2",
    "Weapon 3",
    "Next Weapon",
    "Previous Weapon",
    "Slot 1",
    "Slot 2",
    "Slot 3",
    "Slot 4",
    "Slot 5",
    "Slot 6",
    "Slot 7",
    "Slot 8",
    "Next Slot",
    "Previous Slot",
    "Use Slot",
    "Construct",
    "Central Menu",
    "Mission Panel",
    "Ship Panel",
    "Items Panel",
    "Skill Panel",
    "Communicate Panel",
    "Galaxy Map Panel",
    "Bio Panel",
    "Scanner Panel",
    "Weapon Panel",
    "Radar Panel",
    "Main Menu",
    "UI Visibility",
    "Screen Shot",
    "Pause",
    "Console",
    "Frame Rate",
    "Position",
    "Diagnostics",
    "Restore",
    "TerrainQuality",
    "",
};
// Each default scheme lies 6 above the scheme it belongs to: "ShipKeyboard" is 4 and
// "ShipKeyboardDefault" is 10. A new scheme placed between them would break that distance.
const char* const ControlSchemeType[] = {
    "None",
    "PersonKeyboard",
    "PersonGamepad",
    "PersonJoystick",
    "ShipKeyboard",
    "ShipGamepad",
    "ShipJoystick",
    "PersonKeyboardDefault",
    "PersonGamepadDefault",
    "PersonJoystickDefault",
    "ShipKeyboardDefault",
    "ShipGamepadDefault",
    "ShipJoystickDefault",
    "",
};
// Since case is ignored, "Joystick" also finds "JoyStick", value 3.
const char* const InputDevice[] = {"none", "Keyboard", "Mouse", "JoyStick", "DPad", ""};
}

#pragma once
#include "core/XML.h"

// Name tables of the enumerations that files store by name. Entry v is the
// name of value v; an empty string ends the table.
// GetEnum: the value whose entry equals the name without regard
// to (ASCII) case. A null name gives 0 silently; the empty name gives the
// number of names; a name not in the table reports an assertion and, once the
// log is initialised, the error "GetEnum bad lookup for "<name>" in table with
// first entry "<entry 1>"", and gives 0.
int GetEnum(EnumTable table, const char* name);
inline int GetEnum(EnumTable table, const std::string& name)
{
    return GetEnum(table, name.c_str());
}

namespace EnumMap
{
// The name of a value (the table entry at its index).
const char* GetEnumName(EnumTable table, int value);
// The text whose id is the value's name, in the player's language.
const std::string& GetEnumText(EnumTable table, int value);
// The number of names in a table (the index of its terminator).
int Count(EnumTable table);

extern const char* const Faction[];
// What a destroyed unit was, as mission kills and space battles count it.
extern const char* const UnitKind[];
extern const char* const FactionRace[];
extern const char* const FactionBehavior[];
extern const char* const BuildingType[];
extern const char* const FactionRelation[];
extern const char* const SceneKind[];
extern const char* const CameraKind[];
extern const char* const TerrainQuality[];
extern const char* const TextureQuality[];
extern const char* const ShadowQuality[];
extern const char* const CollisionGroup[];
extern const char* const CustomScriptKind[];
extern const char* const SoundType[];
extern const char* const StoryFlag[];
extern const char* const ActivityType[];
extern const char* const TriggerFunction[];
extern const char* const SceneScriptType[];
extern const char* const ShipComponentKind[];
extern const char* const FlightControl[];
extern const char* const ExperimentalShipTech[];
extern const char* const ItemType[];
extern const char* const WormholeStability[];
extern const char* const PlanetType[];
extern const char* const PlanetSizeType[];
extern const char* const SurfaceTrait[];
extern const char* const InputControl[];
extern const char* const ControlSchemeType[];
extern const char* const InputDevice[];
// A person's job, how a person talks, and every line a conversation can say
// (the values of the enums below).
extern const char* const Occupation[];
extern const char* const Personality[];
extern const char* const DialogType[];
}

// A person's job.
enum Occupation
{
    Occupation_None = 0,
    Occupation_MissionOfficer = 1,
    Occupation_CommunicationsOfficer = 2,
    Occupation_Cartographer = 3,
    Occupation_Armory = 4,
    Occupation_Medic = 5,
    Occupation_Engineer = 6,
    Occupation_Trainer = 7,
    Occupation_BountyOfficer = 8,
    Occupation_FlightInstructor = 9,
    Occupation_HoloSimulator = 10,
    Occupation_HoloTarget = 11,
    Occupation_FactionLeader = 12,
};

// How a person talks: which set of texts and voices its lines take.
// Standard is the set every other falls back to.
enum Personality
{
    Personality_None = 0,
    Personality_Standard = 1,
    Personality_DroneUnity = 2,
    Personality_FreeNations = 3,
    Personality_Ostravine = 4,
    Personality_Zid = 5,
    Personality_DroneUnityAlt1 = 6,
    Personality_FreeNationsAlt1 = 7,
    Personality_OstravineAlt1 = 8,
    Personality_ZidAlt1 = 9,
    Personality_DroneUnityAlt2 = 10,
    Personality_FreeNationsAlt2 = 11,
    Personality_OstravineAlt2 = 12,
    Personality_ZidAlt2 = 13,
};

// The lines of conversations the game itself refers to (every line has its
// name in EnumMap::DialogType; 637 in all).
enum DialogType
{
    DialogType_None = 0,
    DialogType_Docking_RequestAccepted = 5,
    DialogType_Mission_Troop_Accept = 14,
    DialogType_Mission_Troop_Decline = 15,
    DialogType_Mission_Troop_View = 20,
    DialogType_Mission_Fleet_Accept = 25,
    DialogType_Mission_Fleet_Decline = 26,
    DialogType_Mission_Fleet_View = 31,
    DialogType_Mission_AlienInvasion_Accept = 36,
    DialogType_Mission_AlienInvasion_Decline = 37,
    DialogType_Cartographer_PathToAlienStellar_Goodbye = 147,
    DialogType_Cartographer_UnstableWormhole_AcceptMission = 155,
    DialogType_Cartographer_Alaydro_EnergySignature = 156,
    DialogType_Cartographer_Gema_EnergySignature = 202,
    DialogType_Cartographer_Vevudav_EnergySignature = 275,
    DialogType_Cartographer_Pyroclast_EnergySignature = 330,
    DialogType_Cartographer_SurveyPlanetIntro_Affirmative = 387,
    DialogType_Cartographer_GiveBeacons = 394,
    DialogType_Engineer_ShipComponents_Affirmative = 429,
    DialogType_Engineer_ExperimentalTechShop = 431,
    DialogType_Bounty_RequestList = 435,
    DialogType_Trainer_SkipTraining_OutOfHere = 444,
    DialogType_Trainer_ActivateRaceChallenge = 445,
    DialogType_Trainer_ActivateShootChallenge = 450,
    DialogType_Trainer_ActivateMeleeChallenge = 461,
    DialogType_HoloRoom_StartRaceChallenge = 488,
    DialogType_HoloRoom_RestartRaceChallenge = 489,
    DialogType_HoloRoom_RaceComplete_LetMeOut = 492,
    DialogType_HoloRoom_NextSim_Affirmative = 494,
    DialogType_HoloRoom_StartShootChallenge = 504,
    DialogType_HoloRoom_RestartShootChallenge = 505,
    DialogType_HoloRoom_ShootComplete_LetMeOut = 508,
    DialogType_HoloRoom_MoreChallenging_Affirmative = 510,
    DialogType_HoloRoom_StartMeleeChallenge = 533,
    DialogType_HoloRoom_RestartMeleeChallenge = 534,
    DialogType_HoloRoom_MeleeComplete_Done = 536,
    DialogType_Leader_DemandAccept = 591,
    DialogType_Leader_CommonEnemyDroneUnityAccept = 607,
    DialogType_Leader_CommonEnemyFreeNationsAccept = 608,
    DialogType_Leader_CommonEnemyOstravineAccept = 609,
    DialogType_Leader_CommonEnemyZidAccept = 610,
    DialogType_Leader_PeaceDetailsAccept = 617,
    DialogType_Leader_AlienInvasionAccept = 620,
    DialogType_FactionComAccessUnlockedResponse = 622,
    DialogType_Goodbye = 634,
    DialogType_Last = 636,
};

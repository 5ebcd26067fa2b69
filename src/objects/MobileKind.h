#pragma once

class Mobile;
struct SystemEntry;

// Kinds of game object. Saves and spreadsheets keep these values: a new
// kind takes the next one and becomes MobileType_Last. Every kind has its
// row in the kind table (MobileKind.cpp), which the build checks.
enum MobileType
{
    MobileType_None = 0,
    MobileType_Asteroid = 1,
    MobileType_Building = 2,
    MobileType_Device = 3,
    MobileType_DropShip = 4,
    MobileType_Flier = 5,
    MobileType_Person = 6,
    MobileType_Planet = 7,
    MobileType_Ship = 8,
    MobileType_SpaceTurret = 9,
    MobileType_Turret = 10,
    MobileType_Vehicle = 11,
    MobileType_Wormhole = 12,
    MobileType_Last = MobileType_Wormhole,
};

// What the game knows of an object kind apart from its own class: one row
// per kind in the kind table.
struct MobileKind
{
    MobileType type = MobileType_None;
    // The element of its objects in scene files and saves (read without
    // regard to case), and its name where a file names a kind.
    const char* name = "";
    // A scene's save holds its objects.
    bool saved = true;
    // Its objects stay where they are put (Mobile::IsStationary).
    bool stationary = false;
    // A new blank object of the kind, to be read from its element.
    Mobile* (*make)() = nullptr;
    // What an object read from a scene's save needs besides its keys; null
    // for nothing.
    void (*loaded)(Mobile& object) = nullptr;
    // The entry of the system that holds the kind's templates (made, loaded
    // at start-up and destroyed with the other systems); null for none.
    SystemEntry (*factory)() = nullptr;
    // The radius of a hit mark on its models; 0 for a kind whose models take
    // none.
    float hitMarkRadius = 0.0f;
    // How far a camera showing one of its models (the scanner's image)
    // stands back, against the model's size.
    float viewDistance = 1.0f;
    // The rank shown for its units; persons and ships work out their own.
    int rank = 1;
    // A colony's reserve may hold its units.
    bool reservable = false;
};

// The row of a kind. A value that is no kind reports an assertion and
// answers the row of MobileType_None (no name, not saved, stationary).
const MobileKind& GetMobileKind(int type);

// Every kind in value order, MobileType_None left out.
struct MobileKindRange
{
    const MobileKind* first;
    const MobileKind* last;
    const MobileKind* begin() const { return first; }
    const MobileKind* end() const { return last; }
};
MobileKindRange MobileKinds();

// The kinds' names by value ("None" first, an empty string last), for keys
// that store a kind by name (core/EnumMap.h).
extern const char* const* const MobileTypeName;

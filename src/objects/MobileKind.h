#pragma once

#include "core/MobileType.h"

class Mobile;
struct SystemEntry;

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
    // What an object read from a scene's save needs once it has entered the
    // scene; null for nothing.
    void (*entered)(Mobile& object) = nullptr;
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

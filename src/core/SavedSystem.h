#pragma once
#include "core/XML.h"

// A system that keeps state in the save game. The save document holds one
// element per saving system, named after it, in the order of the system
// table (app/SystemTable.cpp); a load resets every saving system and then
// reads the elements back in the table's load order.
class SavedSystem
{
public:
    virtual ~SavedSystem() = default;

    // The system's element, named after the system.
    virtual XmlElement SaveState() = 0;
    // Reads the system's element (an empty one when the save has none).
    virtual void LoadState(const XmlElement& element) = 0;
    // Returns the system to its state before any game, ahead of a load.
    virtual void ResetState() = 0;
};

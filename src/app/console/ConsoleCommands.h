#pragma once
// The developer console's commands, one file per family. They reach every
// system of the game, so they live at the top and fill the console's table
// when it initialises.
#include <OgreVector3.h>

#include <string>

#include "console/ConsoleSystem.h"
#include "core/XML.h"

class Mobile;
class Person;
class Scene;
class Ship;

// Fills the table with every command.
void RegisterConsoleCommands(ConsoleSystem& console);

void RegisterDebugCommands(ConsoleSystem& console);
void RegisterCheatCommands(ConsoleSystem& console);
void RegisterTravelCommands(ConsoleSystem& console);
void RegisterStrategyCommands(ConsoleSystem& console);
void RegisterSpawnCommands(ConsoleSystem& console);
void RegisterSceneCommands(ConsoleSystem& console);
void RegisterMissionCommands(ConsoleSystem& console);
void RegisterFleetCommands(ConsoleSystem& console);
void RegisterCameraCommands(ConsoleSystem& console);
void RegisterTuningCommands(ConsoleSystem& console);
void RegisterObjectCommands(ConsoleSystem& console);
void RegisterLookCommands(ConsoleSystem& console);
void RegisterProgressCommands(ConsoleSystem& console);

namespace console
{
// One print into the console.
void Print(const std::string& text);
// The MID the selection HUD holds (0 without one), the object the camera
// watches, the object the player controls.
MID SelectedMID();
MID CameraTargetMID();
Mobile* CameraTarget();
Mobile* Controlled();
// The controlled object when it is a ship.
Ship* ControlledShip();
// The player's person: the controlled person, or the pilot of a controlled
// ship.
Person* PlayerPerson();
// A faction by its name, without case; 0 for a name not in the table.
int FactionByName(const std::string& name);
// The word at an index; empty past the last.
const std::string& WordAt(const ConsoleArgs& words, size_t index);
// Three words from the first as a vector, each read as a console number.
Ogre::Vector3 VectorAt(const ConsoleArgs& words, size_t first);
// The current scene when it is loaded and active; an assertion otherwise.
Scene* LoadedScene();
}

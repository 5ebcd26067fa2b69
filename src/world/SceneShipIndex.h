#pragma once
#include <cstdint>
#include <vector>

class Scene;
class Ship;

// The ships among each scene's objects, in the scene's object order, kept
// between calls: every star system away from the player groups its ships
// for combat each frame, and walking the scene's object map each time costs
// more than the grouping. A scene's list is made on the first call after
// its objects changed; the scene reports every change (world/Scene.cpp).
namespace SceneShipIndex
{
const std::vector<Ship*>& GetShips(const Scene* scene);
// The scene's objects changed, or the scene goes: its list is dropped.
void OnObjectsChanged(const Scene* scene);
// How many changes of any scene's objects were reported so far: a list made
// of a scene's objects is whole while this stays the same.
uint64_t GetObjectChangeCount();
}

#pragma once
#include <vector>

#include "objects/CustomScript.h"

class Person;
namespace physics
{
class Actor;
}

// The monolith's room: the player walking in starts the mirror puzzle and
// its dark drone, and the four roof covers slide open while the puzzle
// gets going.
class MonolithRoomCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    // In the physics folder.
    static constexpr const char* kCoverPhysics = "MonolithRoofCover.phs";
    static constexpr const char* kScrapeSound = "device/StoneScrapeStereo.ogg";
    static constexpr const char* kDrone = "soundtrack/DroneDark TBD01_39.mp3";
    static constexpr float kDroneVolume = 0.35f;

    void PostAddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    void Update(float dt) override;
    void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) override;
    void OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData) override;

    // Helpers the story places share. Whether the object is the player.
    static bool IsPlayer(const Mobile* mobile);
    // The object as the player's person; null for anyone else, and with an
    // assertion when the player is no person.
    static const Person* AsPlayerPerson(const Mobile* mobile);
    // Whether the object is a person holding the story flag.
    static bool HasStoryFlag(const Mobile* mobile, int flag);
    // The player left a place with the drone: the current scene's music
    // comes back (an assertion without a current scene).
    static void StopDrone();

private:
    void ReleaseCovers();

    float m_progress = 0.0f;
    // The covers' open-position blockers while the room is in the scene.
    std::vector<physics::Actor*> m_coverActors;
};

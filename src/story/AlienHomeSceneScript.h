#pragma once
#include <list>
#include <map>
#include <vector>

#include <OgreVector.h>

#include "story/SceneScript.h"

namespace Ogre
{
class Light;
class SceneNode;
}

// The alien home world: turns the moon (the sky box) towards the direction
// a trigger zone asks for, darkens the sun while alien portals are open or
// the player walks the maze, keeps the registry of the open alien portals
// with the time each last summoned (the portals' own scripts read and write
// it), and stages the arena: the battle master comes, the player and his
// followers are set before him and the arena rises out of the ground.
class AlienHomeSceneScript : public SceneScript
{
public:
    using SceneScript::SceneScript;

    // The scene file's "moon_rotation": the moon's rotation for each moon
    // direction trigger, the last also for the maze.
    void LoadXML(const XmlElement& element) override;
    void OnSceneActivated() override;
    void OnSceneDeactivated() override;
    void Update(float dt) override;
    void LoadState(const XmlElement& element) override;
    XmlElement SaveState(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    void Reset() override;
    void OnTriggerEnter(Mobile* mobile, Trigger* trigger) override;
    void OnTriggerExit(Mobile* mobile, Trigger* trigger) override;

    // With add set, opens the portal with a time stamp 11 s in the past
    // unless it is open already; without, closes it.
    void RegisterAlienPortal(MID portal, bool add);
    void UnregisterAlienPortal(MID portal) { RegisterAlienPortal(portal, false); }
    bool IsAlienPortalRegistered(MID portal) const { return m_alienPortals.count(portal) != 0; }
    // The time stamp of an open portal; -1 (reported) for a closed one.
    float GetAlienPortalSpawnTime(MID portal) const;
    void SetAlienPortalSpawnTime(MID portal, float time);
    // Asked when the player invokes the rune of his path here: once the
    // battle master is beaten, his death begins two seconds later and the
    // player can no longer die; false before.
    bool OnBattleMasterDefeated() override;
    // Once the battle master is beaten the player is offered, once, to
    // activate the rune of his path.
    void OfferRuneUsage();

    // The moon turns to the rotation of the entry (the player's object only).
    void RequestMoonRotation(int index, MID mid);
    void UpdateMoonRotation(float dt);
    float GetMoonRotation() const { return m_curMoonRotation; }
    float GetRequestedMoonRotation() const { return m_requestedMoonRotation; }
    // The sun darkens or brightens back towards the landscape's colour.
    void AdjustSunLight(bool darken, float dt);
    // The light around the player dims or brightens.
    void UpdatePlayerLight(bool dim, float dt);

    void EnterMaze();
    void ExitMaze();
    void EnterArena();
    bool IsInMaze() const { return m_enterMaze != -1.0f; }
    bool IsInArena() const { return m_enterArena != -1.0f; }
    float GetMazeEntryTime() const { return m_enterMaze; }

    // Fire breaks out of the ground near the player in the maze: a warning
    // first, flames and light 1.2 s later, all gone 6 s after the warning.
    void UpdateFireEruptions();
    bool IsFireEruptionDue() const;
    void StartFireEruption();
    // Ahead of the player, a little aside, where he can walk; the zero
    // vector when there is no such place.
    Ogre::Vector3 ChooseFireEruptionPosition() const;
    void BeginFireEruption(const Ogre::Vector3& position);
    size_t GetFireEruptionCount() const { return m_fireEruptions.size(); }

    // The arena's battle master, put into the scene at his place; 0 when he
    // cannot be made.
    MID SpawnBattleMaster();
    // The player stands before the battle master, his followers beside him.
    void PlacePlayerInArena();
    // The devices the player's side set down in the scene go.
    void RemovePlayerDevices();
    // The arena's movable pieces at their place (1) or sunk 30 units into
    // the ground (0).
    void RaiseArena(float fraction);
    // The scene's battle master; 0 when there is none.
    MID FindBattleMaster() const;
    bool IsBattleMasterDefeated() const;

private:
    struct FireEruption
    {
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        float start = -1.0f;
        bool erupted = false;
        Ogre::Light* light = nullptr;
        Ogre::SceneNode* node = nullptr;
    };
    void EruptFire(FireEruption& eruption);

    // The moon's rotations by trigger; the last also serves the maze.
    std::vector<float> m_moonRotations;
    float m_curMoonRotation = -170.0f;
    float m_requestedMoonRotation = -170.0f;
    float m_beganMoonRotation = -1.0f;
    float m_finishedMoonRotation = -1.0f;
    // Open portals by MID, each with its time stamp.
    std::map<MID, float> m_alienPortals;
    float m_enterMaze = -1.0f;
    float m_nextFireEruption = -1.0f;
    float m_enterArena = -1.0f;
    bool m_runeUsageOffered = false;
    std::list<FireEruption> m_fireEruptions;
    // Where the player stood on the last frame, to tell his speed.
    Ogre::Vector3 m_lastPlayerPosition = Ogre::Vector3::ZERO;
    float m_playerSpeed = 0.0f;
};

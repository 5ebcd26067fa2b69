#pragma once
#include <map>

#include "story/SceneScript.h"

// The alien home world: keeps the registry of the open alien portals with
// the time each last summoned, which the portals' own scripts read and
// write.
class AlienHomeSceneScript : public SceneScript
{
public:
    using SceneScript::SceneScript;

    void OnSceneDeactivated() override;
    void LoadState(const XmlElement& element) override;
    XmlElement SaveState(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    void Reset() override;

    // With add set, opens the portal with a time stamp 11 s in the past
    // unless it is open already; without, closes it.
    void RegisterAlienPortal(MID portal, bool add);
    void UnregisterAlienPortal(MID portal) { RegisterAlienPortal(portal, false); }
    bool IsAlienPortalRegistered(MID portal) const { return m_alienPortals.count(portal) != 0; }
    // The time stamp of an open portal; -1 (reported) for a closed one.
    float GetAlienPortalSpawnTime(MID portal) const;
    void SetAlienPortalSpawnTime(MID portal, float time);
    // Asked when the player invokes the rune of his path here: true once the
    // battle master is beaten and his death has begun, which lets the rune
    // act; false means the rune's time has not come. The arena and its
    // battle master are not staged yet, so no rune acts here yet.
    bool OnBattleMasterDefeated() override { return false; }

private:
    // Open portals by MID, each with its time stamp.
    std::map<MID, float> m_alienPortals;
};

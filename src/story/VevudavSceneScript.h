#pragma once
#include "story/SceneScript.h"

// The story script of the entombed souls' landscape. A soul that is asked to
// show its nightmare realm turns the view into the nightmare, gives the
// player a rune fragment and sends waves of lobe flayers (7, then 9, 11 ...)
// until all of them are dead or five minutes have passed; four fragments in
// one stack become the Rune of Celestial Oblivion. A dreamer here meets the
// dream's battle master near the dream's end. As the nightmare compositor's
// listener the script scrolls the nightmare's texture with the camera.
class VevudavSceneScript : public SceneScript
{
public:
    using SceneScript::SceneScript;

    static constexpr const char* kFlayerTemplate = "lobeflayer";
    static constexpr const char* kFragment = "Rune Fragment";
    static constexpr const char* kFragmentRune = "Rune of Celestial Oblivion";
    static constexpr const char* kNightmareTrack = "soundtrack/19 Creature - Lair - Nocturnal.ogg";
    static constexpr float kNightmareSeconds = 300.0f;
    static constexpr int kFragmentsForRune = 4;

    template <class Io>
    void Fields(Io& io);
    void LoadState(const XmlElement& element) override;
    XmlElement SaveState(const std::string& name) override;
    void Reset() override;
    void Update(float dt) override;
    void OnCameraAttached() override;
    void OnDialogSaid(Mobile* speaker, MID other, int dialog) override;
    void OnMobileKilled(Mobile* mobile, int sourceA, MID killer, int sourceB) override;
    void notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material) override;

    // The soul's nightmare begins (again, with the next wave, when one runs).
    void BeginNightmare(MID soul);
    // The soul whose nightmare runs; 0 when none.
    MID GetEntombedSoul() const { return m_entombedSoulActiveNightmare; }
    bool IsNightmareActive() const { return m_nightmareBegan != -1.0f; }

    // The nightmare texture's scroll for a camera turned so, facing that way:
    // its yaw and its pitch above the horizon, in degrees, over -60.
    static Ogre::Vector2 CameraScroll(const Ogre::Quaternion& orientation, const Ogre::Vector3& direction);

private:
    void SetNightmareView(bool on);
    void UpdateNightmare();
    void EndNightmare();
    void SpawnFlayer();
    void ShowSpawnCount() const;
    void CheckFragments();

    float m_nightmareBegan = -1.0f;
    MID m_entombedSoulActiveNightmare = 0;
    float m_lastNightmareSpawn = -1.0f;
    int m_numSpawned = 0;
    int m_numSpawnKilled = 0;
    int m_maxToSpawn = 0;
    int m_numNightmaresTriggered = 0;
    bool m_spawnedBattleMaster = false;
};

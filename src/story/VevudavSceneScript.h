#pragma once
#include "story/SceneScript.h"

// The story script of the entombed souls' landscape: which soul's
// nightmare runs, kept with the saved game; a dreamer here meets the
// dream's battle master near the dream's end.
class VevudavSceneScript : public SceneScript
{
public:
    using SceneScript::SceneScript;

    template <class Io>
    void Fields(Io& io);
    void LoadState(const XmlElement& element) override;
    XmlElement SaveState(const std::string& name) override;
    void Reset() override;
    void Update(float dt) override;

    // The soul whose nightmare runs; 0 when none.
    MID GetEntombedSoul() const { return m_entombedSoulActiveNightmare; }
    bool IsNightmareActive() const { return m_nightmareBegan != -1.0f; }

private:
    float m_nightmareBegan = -1.0f;
    MID m_entombedSoulActiveNightmare = 0;
    bool m_spawnedBattleMaster = false;
};

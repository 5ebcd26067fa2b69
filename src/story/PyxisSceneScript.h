#pragma once
#include "story/SceneScript.h"

// The story script of a star system whose sky comets cross: one every few
// seconds somewhere around the camera, now and then three together.
class PyxisSceneScript : public SceneScript
{
public:
    explicit PyxisSceneScript(Scene* scene) : SceneScript(scene) {}

    template <class Io>
    void Fields(Io& io);
    void OnSceneActivated() override { m_cometCount = 0; }
    void OnSceneDeactivated() override { m_cometCount = 0; }
    // A comet when its interval has passed.
    void Update(float dt) override;
    void LoadState(const XmlElement& element) override;
    XmlElement SaveState(const std::string& name) override;
    void Reset() override;

    float GetLastCometTime() const { return m_lastComet; }
    float GetSecondsBetweenComets() const { return m_secondsBetweenComets; }
    float GetTripleCometChance() const { return m_tripleCometChance; }
    void SetTripleCometChance(float chance) { m_tripleCometChance = chance; }

private:
    void SpawnComet();

    float m_lastComet = -1.0f;
    float m_secondsBetweenComets = 1.5f;
    float m_tripleCometChance = 0.1f;
    int m_cometCount = 0;
};

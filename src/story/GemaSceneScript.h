#pragma once
#include <memory>

#include "story/SceneScript.h"

class MirrorPuzzle;

// The story script of the monolith's landscape: it hosts the mirror puzzle
// and hands it the scene's activation and saved state; in the last
// seconds of a dream here aliens appear around the dreamer.
class GemaSceneScript : public SceneScript
{
public:
    explicit GemaSceneScript(Scene* scene);
    ~GemaSceneScript() override;

    void OnSceneActivated() override;
    void OnSceneDeactivated() override;
    void Update(float dt) override;
    // The statue's farewell gives the reward and sends it back to sleep.
    void OnDialogSaid(Mobile* speaker, MID other, int dialog) override;
    // The puzzle's saved form under "mirror_puzzle".
    void LoadState(const XmlElement& element) override;
    XmlElement SaveState(const std::string& name) override;
    // A fresh puzzle.
    void Reset() override;

    MirrorPuzzle* GetMirrorPuzzle() const { return m_puzzle.get(); }
    // The puzzle's statue wakes (the solved puzzle's camera sequence).
    void ActivateStatue();
    // The puzzle's statue; 0, reported, without a puzzle.
    MID GetStatue() const;
    // The puzzle of the scene's script; null with an assertion when the
    // scene has no script of this kind.
    static MirrorPuzzle* FindMirrorPuzzle(const Scene* scene);

private:
    void UpdateDreamAliens();

    std::unique_ptr<MirrorPuzzle> m_puzzle;
    float m_lastAlienSpawn = -1.0f;
};

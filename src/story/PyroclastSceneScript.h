#pragma once
#include <set>
#include <string>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "story/SceneScript.h"

namespace Ogre
{
class Light;
}

// The story script of the volcanic landscape of the altar of sun and void.
// Three speaking pillars stand round the altar: each one the player answers
// on his chosen path burns with a beam, and the third shows the path's image
// spinning over the altar and calls the altar's camera sequence, which
// clears the altar and places the chosen rune. A lightning storm flashes
// over the landscape the whole time, and a dreamer here meets aliens and,
// near the dream's end, its battle master.
class PyroclastSceneScript : public SceneScript
{
public:
    explicit PyroclastSceneScript(Scene* scene) : SceneScript(scene) {}

    template <class Io>
    void Fields(Io& io);
    void OnSceneActivated() override;
    void OnSceneDeactivated() override;
    // The image, the storm and the sun, the dream's aliens and its master.
    void Update(float dt) override;
    void LoadState(const XmlElement& element) override;
    XmlElement SaveState(const std::string& name) override;
    void Reset() override;
    // A pillar's answer on a path lights it; bailing out puts them out.
    void OnDialogSaid(Mobile* speaker, MID other, int dialog) override;

    // What the altar's camera sequence asks and does.
    MID GetAltar() const { return m_altar; }
    bool HasChosenSun() const { return m_choseSun; }
    bool HasChosenVoid() const { return m_choseVoid; }
    // The pillars' beams and the image go; the pillars stay silent.
    void ClearAltar();
    // The rune of the player's path appears by the altar, once.
    void PlaceChosenRune();

    const std::set<MID>& GetActivePillars() const { return m_activePillars; }
    unsigned GetImageId() const { return m_imageId; }
    Ogre::Light* GetSun() const { return m_sun; }
    float GetNextLightningTime() const { return m_nextLightning; }
    float GetFlashTime() const { return m_flashTime; }

private:
    void ActivatePillar(MID pillar);
    void ResetPillars();
    void ShowImage(const char* templateName);
    void SpinImage(float dt);
    void UpdateLightning();
    void StrikeLightning();
    Ogre::Vector3 FindStrikePoint(bool inFront) const;
    void UpdateDreamAliens();
    void UpdateDreamBattleMaster();
    void ResetTransient();

    // Saved.
    MID m_altar = 0;
    bool m_choseSun = false;
    bool m_choseVoid = false;
    std::set<MID> m_activePillars;
    unsigned m_imageId = 0;
    float m_lastAlienSpawn = -1.0f;
    bool m_spawnedBattleMaster = false;

    // While the scene is current.
    float m_flashTime = -1.0f;
    float m_nextLightning = -1.0f;
    int m_lightningCount = 0;
    Ogre::ColourValue m_flashDiffuse = Ogre::ColourValue::Black;
    Ogre::ColourValue m_flashSpecular = Ogre::ColourValue::Black;
    Ogre::Vector3 m_flashDirection = Ogre::Vector3::NEGATIVE_UNIT_Y;
    Ogre::Light* m_sun = nullptr;
};

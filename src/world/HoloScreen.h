#pragma once
#include <string>
#include <vector>

#include "world/Decor.h"
#include "world/HoloScreenDesc.h"

namespace Gorilla
{
class Layer;
class ScreenRenderable;
}

// A prop with a floating holographic display: a small screen of the overlay
// layer hung on the prop, on which the slides of its description come and
// go in a repeating cycle. A dynamic screen builds a fresh description from
// the state of the game at every cycle.
class HoloScreen : public Decor
{
public:
    HoloScreen();
    ~HoloScreen() override;

    // The decor keys, then "holo_screen_desc" (required) and any number of
    // "dynamic_holo_screen_type".
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    void RemoveFromScene(Scene* scene, bool cleared, bool forceDestroy) override;
    void Update(float dt) override;
    void CreateGraphics(Scene* scene, bool forceNode) override;

    // Makes the screen for the description and hangs it on the prop.
    void Build(const HoloScreenDesc& desc);
    // Advances the clock while the prop is in sight and draws the slides
    // active at it.
    void DrawSlides(float dt);
    // progress: how far through its time the slide is, 0 to 1.
    void DrawImage(const HoloScreenData& slide, float progress, bool seenFromBehind);
    void DrawText(const HoloScreenData* slide, float progress);
    // A new dynamic description for the next cycle.
    void RefreshDynamic();
    void DestroyScreen(bool keepNode);

    // How much of a slide shows at its progress: 1, less while it comes
    // and goes by its transition.
    static float TransitionAmount(const HoloScreenData& slide, float progress);

    float GetClock() const { return m_clock; }
    const std::string& GetHoloScreenDesc() const { return m_holoScreenDesc; }
    const std::vector<int>& GetDynamicTypes() const { return m_dynamicTypes; }
    bool IsDynamic() const { return !m_dynamicTypes.empty(); }
    HoloScreenDesc& GetOwnDesc() { return m_ownDesc; }
    const std::string& GetAtlasInUse() const { return m_atlasInUse; }
    Gorilla::ScreenRenderable* GetScreenRenderable() const { return m_screen; }
    Gorilla::Layer* GetLayer() const { return m_layer; }
    Ogre::SceneNode* GetHologramNode() const { return m_hologramNode; }

private:
    // The description the slides come from now; null when it is missing.
    const HoloScreenDesc* CurrentDesc();
    bool IsInSight() const;
    void PlaySlideSound(const HoloScreenData& slide) const;

    Ogre::SceneNode* m_hologramNode = nullptr;
    Gorilla::ScreenRenderable* m_screen = nullptr;
    Gorilla::Layer* m_layer = nullptr;
    float m_clock = 0.0f;
    std::string m_atlasInUse;
    std::string m_holoScreenDesc;
    std::vector<int> m_dynamicTypes;
    HoloScreenDesc m_ownDesc;
};

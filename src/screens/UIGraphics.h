#pragma once
#include <string>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class Combobox;
class EventArgs;
class Slider;
class ToggleButton;
}

// The graphics settings: video mode, anti-aliasing, the terrain, texture
// and shadow qualities, brightness, VSync, full screen and the simple
// wormhole tunnel. Every change goes to GraphicsSystem at once; closing the
// page writes the player's graphics.xml.
class UIGraphics : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Graphics;

    UIGraphics();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float) override {}

    // Sets every control from GraphicsSystem.
    void FillControls();

    // The quality a combo box item stands for, by its shown text (0: none).
    enum QualityBox
    {
        Quality_Terrain,
        Quality_Texture,
        Quality_Shadow
    };
    static int QualityOfText(QualityBox box, const std::string& text);

private:
    void FillQualityBox(CEGUI::Combobox* box, QualityBox kind, int current);
    // The box's chosen text, or empty (asserted) when it has none.
    static std::string ChosenText(CEGUI::Combobox* box);
    // The quality of the box's chosen item after the accept sound, 0 (asserted)
    // for a text that is no item.
    static int ChosenQuality(CEGUI::Combobox* box, QualityBox kind);

    bool OnResolutionChosen(const CEGUI::EventArgs& args);
    bool OnAntiAliasingChosen(const CEGUI::EventArgs& args);
    bool OnTerrainQualityChosen(const CEGUI::EventArgs& args);
    bool OnTextureQualityChosen(const CEGUI::EventArgs& args);
    bool OnShadowQualityChosen(const CEGUI::EventArgs& args);
    bool OnBrightnessChanged(const CEGUI::EventArgs& args);
    bool OnDefaultBrightnessClicked(const CEGUI::EventArgs& args);
    bool OnShowAllResolutionsChanged(const CEGUI::EventArgs& args);
    bool OnVSyncChanged(const CEGUI::EventArgs& args);
    bool OnFullScreenChanged(const CEGUI::EventArgs& args);
    bool OnSimpleWormholeGraphicsChanged(const CEGUI::EventArgs& args);

    bool m_filling = false;
    CEGUI::Combobox* m_resolution = nullptr;
    CEGUI::Combobox* m_antiAliasing = nullptr;
    CEGUI::Combobox* m_terrainQuality = nullptr;
    CEGUI::Combobox* m_textureQuality = nullptr;
    CEGUI::Combobox* m_shadowQuality = nullptr;
    CEGUI::Slider* m_brightness = nullptr;
    CEGUI::ToggleButton* m_defaultBrightness = nullptr;
    CEGUI::ToggleButton* m_showAllResolutions = nullptr;
    CEGUI::ToggleButton* m_vsync = nullptr;
    CEGUI::ToggleButton* m_fullScreen = nullptr;
    CEGUI::ToggleButton* m_simpleWormholeGraphics = nullptr;
};

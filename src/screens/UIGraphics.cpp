/*
 * Shows the graphics settings as controls and passes each change on to GraphicsSystem as it is
 * made. FillControls copies the settings into the controls, and the event handlers carry the
 * player's choices the other way. Setting a control from code can fire the same CEGUI events as a
 * click, so both directions share m_filling: while it is true the handlers change nothing. Combo
 * boxes are read back by their shown text, so what FillControls writes must stay in the form the
 * handlers expect.
 */
#include "screens/UIGraphics.h"

#include <CEGUI/CEGUI.h>

#include <OgreRenderWindow.h>
#include <OgreStringConverter.h>
#include <OgreStringVector.h>
#include <OgreTextureManager.h>

#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "travel/WormholeSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "ui/UISystem.h"

namespace
{
constexpr float kGraphicsSlideInTime = 0.4f;
constexpr float kGraphicsSlideOutTime = 0.5f;
constexpr int kGraphicsTooltipLineLength = 50;

// One row of a quality box: a text directory key, not the shown text, and the setting it stands
// for. A value must not be 0, since QualityOfText and ChosenQuality return 0 for no quality.
struct QualityItem
{
    const char* textId;
    int value;
};

// The items of each quality box in order, with the values they stand for.
// Shadows cannot be switched off here.
const std::vector<QualityItem> kTerrainItems = {{"LOW_QUALITY", GraphicsSystem::TerrainLow},
                                                {"MEDIUM_QUALITY", GraphicsSystem::TerrainMedium},
                                                {"HIGH_QUALITY", GraphicsSystem::TerrainHigh}};
const std::vector<QualityItem> kTextureItems = {{"LOW_QUALITY", GraphicsSystem::TextureLow},
                                                {"MEDIUM_QUALITY", GraphicsSystem::TextureMedium},
                                                {"HIGH_QUALITY", GraphicsSystem::TextureHigh},
                                                {"VERY_HIGH_QUALITY", GraphicsSystem::TextureVeryHigh}};
const std::vector<QualityItem> kShadowItems = {{"LOW_QUALITY", GraphicsSystem::ShadowLow},
                                               {"MEDIUM_QUALITY", GraphicsSystem::ShadowMedium},
                                               {"HIGH_QUALITY", GraphicsSystem::ShadowHigh}};

// The shadow list is returned after the switch, so a value outside the enumeration would get it
// too.
const std::vector<QualityItem>& QualityItems(UIGraphics::QualityBox box)
{
    switch (box)
    {
    case UIGraphics::Quality_Terrain:
        return kTerrainItems;
    case UIGraphics::Quality_Texture:
        return kTextureItems;
    case UIGraphics::Quality_Shadow:
        break;
    }
    return kShadowItems;
}

// The cast is unchecked, so the path must name a window that really is a T. A null result stays
// null and is tested by the callers.
template <class T>
T* GraphicsWindow(const char* path)
{
    return static_cast<T*>(UIScreen::LayoutWindow(path));
}

// Empties a combo box and adds the texts in order; the one at `selected`
// (when not -1) is selected and becomes the box's text.
void FillBox(CEGUI::Combobox* box, const std::vector<std::string>& texts, int selected)
{
    // The old items go first and the text is emptied, so with no selected index the box ends up
    // blank. FillControls relies on that to see that no listed video mode is the current one.
    box->resetList();
    box->setText("");
    for (size_t i = 0; i < texts.size(); ++i)
    {
        // The box takes over the item: CEGUI list items are deleted by their list by default, here
        // at the next resetList or with the box itself.
        auto* item = new CEGUI::ListboxTextItem(ToCEGUIString(texts[i]), static_cast<CEGUI::uint>(i));
        box->addItem(item);
        if (static_cast<int>(i) == selected)
        {
            box->setItemSelectState(item, true);
            box->setText(item->getText());
        }
    }
}

// Used for the combo boxes and for the default brightness, all resolutions and simple wormhole
// boxes. The brightness slider, VSync and full screen handlers stay silent.
void PlayAccept()
{
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
}
}

UIGraphics::UIGraphics() : UIScreen(ScreenAlign_Stretch, kType, "Graphics", true, true)
{
    m_resolution = GraphicsWindow<CEGUI::Combobox>("Graphics/Resolution/Combobox");
    m_antiAliasing = GraphicsWindow<CEGUI::Combobox>("Graphics/AntiAliasing/Combobox");
    m_terrainQuality = GraphicsWindow<CEGUI::Combobox>("Graphics/TerrainQuality/Combobox");
    m_textureQuality = GraphicsWindow<CEGUI::Combobox>("Graphics/TextureQuality/Combobox");
    m_shadowQuality = GraphicsWindow<CEGUI::Combobox>("Graphics/ShadowQuality/Combobox");
    m_brightness = GraphicsWindow<CEGUI::Slider>("Graphics/Brightness/Slider");
    m_defaultBrightness = GraphicsWindow<CEGUI::ToggleButton>("Graphics/Brightness/Default/Checkbox");
    m_showAllResolutions = GraphicsWindow<CEGUI::ToggleButton>("Graphics/ShowAllRes/Checkbox");
    m_vsync = GraphicsWindow<CEGUI::ToggleButton>("Graphics/VSync/Checkbox");
    m_fullScreen = GraphicsWindow<CEGUI::ToggleButton>("Graphics/FullScreen/Checkbox");
    m_simpleWormholeGraphics = GraphicsWindow<CEGUI::ToggleButton>("Graphics/SimpleWormholeGraphics/Checkbox");
    // The tick is set before Init subscribes to the box's event, so it does not set off
    // OnShowAllResolutionsChanged.
    if (m_showAllResolutions)
        m_showAllResolutions->setSelected(true);
    const TextDirectory* texts = TextDirectory::Get();
    if (m_brightness)
        m_brightness->setTooltipText(InsertLineBreaks(ToCEGUIString(texts->LookupText("DEFAULT_BRIGHTNESS_TOOLTIP")),
                                                      kGraphicsTooltipLineLength));
    if (m_simpleWormholeGraphics)
        m_simpleWormholeGraphics->setTooltipText(InsertLineBreaks(
            ToCEGUIString(texts->LookupText("WORMHOLE_GRAPHICS_TOOLTIP")), kGraphicsTooltipLineLength));
}

void UIGraphics::Init()
{
    using CEGUI::Event;
    // All eleven controls are needed: if one is missing nothing is wired, and the handlers can use
    // their pointers without testing them. FillControls makes the same test, as it can be called
    // from outside.
    if (!m_resolution || !m_antiAliasing || !m_terrainQuality || !m_textureQuality || !m_shadowQuality ||
        !m_brightness || !m_defaultBrightness || !m_showAllResolutions || !m_vsync || !m_fullScreen ||
        !m_simpleWormholeGraphics)
        return;
    const CEGUI::String& accepted = CEGUI::Combobox::EventListSelectionAccepted;
    const CEGUI::String& toggled = CEGUI::ToggleButton::EventSelectStateChanged;
    m_resolution->subscribeEvent(accepted, Event::Subscriber(&UIGraphics::OnResolutionChosen, this));
    m_antiAliasing->subscribeEvent(accepted, Event::Subscriber(&UIGraphics::OnAntiAliasingChosen, this));
    m_terrainQuality->subscribeEvent(accepted, Event::Subscriber(&UIGraphics::OnTerrainQualityChosen, this));
    m_textureQuality->subscribeEvent(accepted, Event::Subscriber(&UIGraphics::OnTextureQualityChosen, this));
    m_shadowQuality->subscribeEvent(accepted, Event::Subscriber(&UIGraphics::OnShadowQualityChosen, this));
    m_brightness->subscribeEvent(CEGUI::Slider::EventValueChanged,
                                 Event::Subscriber(&UIGraphics::OnBrightnessChanged, this));
    m_defaultBrightness->subscribeEvent(toggled, Event::Subscriber(&UIGraphics::OnDefaultBrightnessClicked, this));
    m_showAllResolutions->subscribeEvent(toggled, Event::Subscriber(&UIGraphics::OnShowAllResolutionsChanged, this));
    m_vsync->subscribeEvent(toggled, Event::Subscriber(&UIGraphics::OnVSyncChanged, this));
    m_fullScreen->subscribeEvent(toggled, Event::Subscriber(&UIGraphics::OnFullScreenChanged, this));
    m_simpleWormholeGraphics->subscribeEvent(toggled,
                                             Event::Subscriber(&UIGraphics::OnSimpleWormholeGraphicsChanged, this));

    // A vertical ring; the default-brightness box is for the mouse only.
    CEGUI::Window* back = UISystem::FindWindow("MainMenu/BackButton");
    // The events are already subscribed here, so without the main menu's back button only the pad
    // navigation is lost.
    if (!back)
        return;
    const std::vector<CEGUI::Window*> ring = {
        m_resolution,    m_showAllResolutions, m_antiAliasing, m_terrainQuality, m_textureQuality,
        m_shadowQuality, m_brightness,         m_vsync,        m_fullScreen,     m_simpleWormholeGraphics};
    // Each control leads up and down to its neighbours in the list and left to the back button.
    // For m_terrainQuality, up is m_antiAliasing and down is m_textureQuality. Up from the first
    // wraps to the last, but down from the last goes to the back button, whose own up leads to the
    // first.
    for (size_t i = 0; i < ring.size(); ++i)
    {
        CEGUI::Window* up = i == 0 ? ring.back() : ring[i - 1];
        CEGUI::Window* down = i + 1 == ring.size() ? back : ring[i + 1];
        AddDPadNeighbour(ring[i], {{DPad_Up, up}, {DPad_Down, down}, {DPad_Left, back}});
    }
    AddDPadNeighbour(back, {{DPad_Right, m_simpleWormholeGraphics}, {DPad_Up, m_resolution}});
}

// There is no IsActive test, because SetActive only starts the slide-out and it is still under way
// after the page has been closed.
void UIGraphics::Update(float)
{
    UpdateSlideIn();
    UpdateSlideOut();
}

void UIGraphics::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    if (show)
    {
        SlideIn(Slide_Down, kGraphicsSlideInTime);
        if (m_resolution)
            SetFocusWindow(m_resolution);
        // Filled at each opening, so settings changed elsewhere since the last visit are shown as
        // they now are.
        FillControls();
    }
    else
    {
        // The page slides away only while the main menu is still active; otherwise its window is
        // hidden at once. The settings are saved in both cases.
        if (UISystem::Get()->IsScreenActive(UIScreen_MainMenu))
            SlideOut(Slide_Up, kGraphicsSlideOutTime);
        else
            SetWindowVisible(false);
        GraphicsSystem::Get()->SaveSettings();
    }
    UIScreen::SetActive(show, runHooks);
}

// Compares against the texts as the directory gives them now, so the text must be in the language
// in use. The box matters because one text can stand for several values: LOW_QUALITY is
// TerrainLow, TextureLow or ShadowLow depending on the list.
int UIGraphics::QualityOfText(QualityBox box, const std::string& text)
{
    const TextDirectory* texts = TextDirectory::Get();
    for (const QualityItem& item : QualityItems(box))
        if (texts->LookupText(item.textId) == text)
            return item.value;
    return 0;
}

void UIGraphics::FillQualityBox(CEGUI::Combobox* box, QualityBox kind, int current)
{
    std::vector<std::string> texts;
    int selected = -1;
    for (const QualityItem& item : QualityItems(kind))
    {
        // The size before the push is the index this item is about to get. If no item holds the
        // current value, selected stays -1 and the box shows no text.
        if (item.value == current)
            selected = static_cast<int>(texts.size());
        texts.push_back(TextDirectory::Get()->LookupText(item.textId));
    }
    FillBox(box, texts, selected);
}

void UIGraphics::FillControls()
{
    if (!m_resolution || !m_antiAliasing || !m_terrainQuality || !m_textureQuality || !m_shadowQuality ||
        !m_brightness || !m_defaultBrightness || !m_showAllResolutions || !m_vsync || !m_fullScreen ||
        !m_simpleWormholeGraphics)
        return;
    // From here to the reset at the end, handlers set off by the setters below change nothing.
    // Without this, moving the slider would send the brightness back to GraphicsSystem and clear
    // the default tick. The early return above comes before the flag is set, so it cannot leave it
    // on.
    m_filling = true;
    GraphicsSystem* graphics = GraphicsSystem::Get();

    std::vector<std::string> modes;
    int selected = -1;
    for (const auto& [width, height] : graphics->GetVideoModes(m_showAllResolutions->isSelected()))
    {
        if (graphics->IsCurrentVideoMode(width, height))
            selected = static_cast<int>(modes.size());
        modes.push_back(std::to_string(width) + " x " + std::to_string(height));
    }
    FillBox(m_resolution, modes, selected);
    // The current size may be absent from the list. The window's real size is then written as
    // plain text, with no item selected.
    if (m_resolution->getText().empty())
    {
        unsigned width = 0;
        unsigned height = 0;
        graphics->GetWindowSize(width, height);
        m_resolution->setText(ToCEGUIString(std::to_string(width) + " x " + std::to_string(height)));
    }

    // These options are shown untranslated, since OnAntiAliasingChosen hands the shown text
    // straight to SetFSAA. If several match the current setting, the last one is selected.
    const std::vector<std::string> fsaa = graphics->GetFSAAOptions();
    selected = -1;
    for (size_t i = 0; i < fsaa.size(); ++i)
        if (graphics->IsCurrentFSAA(fsaa[i]))
            selected = static_cast<int>(i);
    FillBox(m_antiAliasing, fsaa, selected);

    FillQualityBox(m_terrainQuality, Quality_Terrain, graphics->GetTerrainQuality());
    FillQualityBox(m_textureQuality, Quality_Texture, graphics->GetTextureQuality());
    FillQualityBox(m_shadowQuality, Quality_Shadow, graphics->GetShadowQuality());

    m_brightness->setCurrentValue(graphics->GetBrightness());
    m_defaultBrightness->setSelected(graphics->IsBrightnessDefault());
    m_vsync->setSelected(graphics->IsVSyncOn());
    m_fullScreen->setSelected(graphics->IsFullScreen(true));
    m_simpleWormholeGraphics->setSelected(graphics->GetSimpleWormholeGraphics());
    m_filling = false;
}

std::string UIGraphics::ChosenText(CEGUI::Combobox* box)
{
    const std::string text = ToUTF8(box->getText());
    if (text.empty())
        GAME_ASSERT_FAIL();
    return text;
}

// An empty box returns before the sound, while a text that matches no item is found only after it.
// Callers treat 0 as nothing to apply.
int UIGraphics::ChosenQuality(CEGUI::Combobox* box, QualityBox kind)
{
    const std::string text = ChosenText(box);
    if (text.empty())
        return 0;
    PlayAccept();
    const int quality = QualityOfText(kind, text);
    if (quality == 0)
        GAME_ASSERT_FAIL();
    return quality;
}

bool UIGraphics::OnResolutionChosen(const CEGUI::EventArgs&)
{
    if (m_filling)
        return true;
    const std::string text = ChosenText(m_resolution);
    if (text.empty())
        return true;
    PlayAccept();
    // Undoes the form written by FillControls: "1920 x 1080" splits into "1920", "x" and "1080",
    // so the width is part 0 and the height part 2. Changing the spaces in one place breaks the
    // other.
    const Ogre::StringVector parts = Ogre::StringUtil::split(text, " ", 2);
    if (parts.size() < 3)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    GraphicsSystem::Get()->SetVideoMode(Ogre::StringConverter::parseInt(parts[0]),
                                        Ogre::StringConverter::parseInt(parts[2]));
    return true;
}

bool UIGraphics::OnAntiAliasingChosen(const CEGUI::EventArgs&)
{
    if (m_filling)
        return true;
    const std::string text = ChosenText(m_antiAliasing);
    if (text.empty())
        return true;
    PlayAccept();
    GraphicsSystem::Get()->SetFSAA(text);
    return true;
}

bool UIGraphics::OnTerrainQualityChosen(const CEGUI::EventArgs&)
{
    // While the page is being filled this gives 0 without calling ChosenQuality, so neither the
    // sound nor the setting is touched. The texture and shadow handlers do the same.
    const int quality = m_filling ? 0 : ChosenQuality(m_terrainQuality, Quality_Terrain);
    if (quality == 0)
        return true;
    GraphicsSystem::Get()->ApplyLandscapeSettings(quality);
    return true;
}

bool UIGraphics::OnTextureQualityChosen(const CEGUI::EventArgs&)
{
    const int quality = m_filling ? 0 : ChosenQuality(m_textureQuality, Quality_Texture);
    if (quality == 0)
        return true;
    // The quality must be set before the loop, so that the reloads happen under the new value.
    GraphicsSystem::Get()->SetTextureQuality(quality);
    // The textures load anew, dropping the top mip levels of the new quality.
    // One that fails to load again is named and the others still reload.
    if (Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr())
        for (const auto& [handle, resource] : textures->getResourceIterator())
        {
            // A texture that is not loaded has nothing to replace. Ogre reports as not reloadable
            // those it cannot load again, such as manual ones without a loader.
            if (!resource->isReloadable() || !resource->isLoaded())
                continue;
            try
            {
                resource->reload();
            }
            catch (const Ogre::Exception& error)
            {
                LogErr("UIGraphics: the texture " + resource->getName() + " did not reload: " + error.getDescription(),
                       2);
            }
        }
    // The loop goes through the whole texture manager, not only the world's textures, so the
    // interface's surfaces are refreshed once it is done.
    UISystem::Get()->RefreshRenderingSurfaces();
    return true;
}

bool UIGraphics::OnShadowQualityChosen(const CEGUI::EventArgs&)
{
    const int quality = m_filling ? 0 : ChosenQuality(m_shadowQuality, Quality_Shadow);
    if (quality == 0)
        return true;
    GraphicsSystem::Get()->SetShadowQuality(quality);
    // With no current scene the choice is still stored in GraphicsSystem; only applying it to a
    // scene is skipped.
    if (Scene* scene = SceneSystem::Get()->GetCurrentScene())
        scene->ApplyShadowQuality();
    return true;
}

bool UIGraphics::OnBrightnessChanged(const CEGUI::EventArgs&)
{
    if (m_filling)
        return true;
    GraphicsSystem::Get()->SetBrightness(m_brightness->getCurrentValue());
    // Clearing the tick fires the box's own event. Without the flag OnDefaultBrightnessClicked
    // would answer it by resetting the brightness, undoing the value just chosen on the slider.
    m_filling = true;
    m_defaultBrightness->setSelected(false);
    m_filling = false;
    return true;
}

// Ticking and unticking both reset the brightness. The box's new state does not decide anything:
// FillControls then sets the tick from IsBrightnessDefault and moves the slider to the reset
// value.
bool UIGraphics::OnDefaultBrightnessClicked(const CEGUI::EventArgs&)
{
    if (m_filling)
        return true;
    PlayAccept();
    GraphicsSystem::Get()->ResetBrightness();
    FillControls();
    return true;
}

bool UIGraphics::OnShowAllResolutionsChanged(const CEGUI::EventArgs&)
{
    if (m_filling)
        return true;
    PlayAccept();
    // Only the list of video modes depends on this tick, which FillControls reads; the other
    // controls just get their present values again.
    FillControls();
    return true;
}

bool UIGraphics::OnVSyncChanged(const CEGUI::EventArgs&)
{
    if (!m_filling)
        GraphicsSystem::Get()->SetVSync(m_vsync->isSelected());
    return true;
}

bool UIGraphics::OnFullScreenChanged(const CEGUI::EventArgs&)
{
    if (!m_filling)
        GraphicsSystem::Get()->SetFullScreen(m_fullScreen->isSelected());
    return true;
}

bool UIGraphics::OnSimpleWormholeGraphicsChanged(const CEGUI::EventArgs&)
{
    if (m_filling)
        return true;
    PlayAccept();
    // The setting is stored first, so the new value is in place when WormholeSystem updates its
    // cylinder materials.
    GraphicsSystem::Get()->SetSimpleWormholeGraphics(m_simpleWormholeGraphics->isSelected());
    WormholeSystem::Get()->UpdateCylinderMaterials();
    return true;
}

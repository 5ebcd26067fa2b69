/*
 * Puts clickable names and icons over a 3D galaxy map and keeps them on top of the things they
 * stand for. The build methods create a window for each planet, sun, wormhole exit and portal of
 * the shown galaxy and store it beside its scene node; each frame the update projects those nodes
 * to the screen and moves the windows there. Clicks find their object through an id or name
 * carried by the window and end in a command screen, a details panel, a picked target or another
 * galaxy. The windows hold bare pointers into the scene, so they are destroyed before the scene
 * goes and rebuilt when the galaxy changes. While a rebuild is pending, a flag makes the map
 * ignore the mouse until the next update has run.
 */
#include "screens/UIGalaxyView.h"

#include <algorithm>
#include <cstdint>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "core/TimeSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyModel.h"
#include "screens/UICommandHeader.h"
#include "screens/UICommandStation.h"
#include "screens/UIGalaxyViewControls.h"
#include "screens/UIMissionBrief.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "ui/UIHint.h"
#include "ui/UIImageName.h"
#include "ui/UIScanDetails.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// CEGUI takes one colour per corner, as alpha, red, green, blue in hex; four equal corners give
// flat text. Grey and white are the resting and hover colours of planet and portal labels.
const std::string kGreyText = "tl:ffaaaaaa tr:ffaaaaaa bl:ffaaaaaa br:ffaaaaaa";
const std::string kWhiteText = "tl:ffffffff tr:ffffffff bl:ffffffff br:ffffffff";
const std::string kGalaxyText = "tl:ffB21999 tr:ffB21999 bl:ffB21999 br:ffB21999";
const std::string kGalaxyHoverText = "tl:ffFF25E5 tr:ffFF25E5 bl:ffFF25E5 br:ffFF25E5";
const std::string kFactionCommandHint = "GALAXY_VIEW_FACTION_COMMAND_HINT";

// A text of the map's own: a missing one is reported.
std::string MapText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// A name of the universe, shown as its text where it has one.
std::string TextOrSame(const std::string& id)
{
    return TextDirectory::Get()->LookupTextOrSame(id);
}

// The id itself is packed into the user data pointer, so nothing is allocated and there is nothing
// to free. The pointer must be read back through MidOf, not followed.
void SetMid(CEGUI::Window* window, MID mid)
{
    window->setUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(mid)));
}

// The cast is unchecked, so only handlers of window events may call this. It gives 0 when the
// event has no window.
MID MidOf(const CEGUI::EventArgs& args)
{
    const CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    return window ? static_cast<MID>(reinterpret_cast<uintptr_t>(window->getUserData())) : MID(0);
}

// May return null, which callers have to test before they use the window.
CEGUI::Window* WindowOf(const CEGUI::EventArgs& args)
{
    return static_cast<const CEGUI::WindowEventArgs&>(args).window;
}

// The faction's picture set of a map icon ("fn", "ov", "zid" or "du").
std::string FactionImages(int faction)
{
    // The returned letters become part of an image name in MakeIcon. A faction outside 1 to 4
    // asserts and then falls back to "fn", so the name built from it is still well formed.
    switch (faction)
    {
    case 1:
        return "fn";
    case 2:
        return "ov";
    case 3:
        return "zid";
    case 4:
        return "du";
    default:
        GAME_ASSERT_FAIL();
        return "fn";
    }
}

// A label's width: its text and a letter's room; its height a line's.
void SizeToText(CEGUI::Window* label, float margin)
{
    // The measurement depends on the font and the text, so both must be set before the call.
    // Without a font the label keeps the size it had.
    const CEGUI::Font* font = label->getFont();
    if (!font)
        return;
    // The margin counts widths of the letter H: with an H of 10 pixels and a margin of 1.1, a text
    // of 80 pixels gets a label 91 pixels wide.
    const float width = font->getTextExtent(label->getText()) + margin * font->getTextExtent("H");
    // The size is given in pixels with a relative part of 0. PlaceWindows relies on that 0 to tell
    // a label from a planet's panel.
    label->setSize(CEGUI::USize(CEGUI::UDim(0, width), CEGUI::UDim(0, 1.2f * font->getFontHeight())));
}

float PixelWidth(const CEGUI::Window* window)
{
    return window->getPixelSize().d_width;
}
}

// Looks up the windows that come with the layout. Any of them may be missing, which is why later
// uses test the pointers first.
UIGalaxyView::UIGalaxyView() : UIScreen(ScreenAlign_Stretch, kType, "GalaxyView", false, false)
{
    m_playerIcon = UISystem::FindWindow("GalaxyView/PlayerLocationIcon");
    m_bountyIcon = UISystem::FindWindow("GalaxyView/BountyLocationIcon");
    m_missionText = UISystem::FindWindow("GalaxyView/ActiveMissionText");
    // Kept as the base width, so FitToAspectRatio can scale from it each time and repeated calls
    // do not pile up.
    if (m_missionText)
        m_missionTextWidth = m_missionText->getWidth().d_scale + m_missionText->getWidth().d_offset;
    // A click on a label or an icon leaves the map under the panels shown
    // on it.
    if (m_window)
        m_window->setRiseOnClickEnabled(false);
}

// At shutdown CEGUI may already be gone, and DestroyLabels needs its window manager, so the labels
// are left alone in that case.
UIGalaxyView::~UIGalaxyView()
{
    if (CEGUI::WindowManager::getSingletonPtr())
        DestroyLabels();
}

void UIGalaxyView::Init() {}

// --- Showing and hiding ----------------------------------------------------------

void UIGalaxyView::SetActive(bool show, bool runHooks)
{
    // A repeated request must stop here: showing twice would clear the list of remembered screens
    // while their windows are already hidden, and they would not come back.
    if (show == IsActive())
        return;
    UISystem* ui = UISystem::Get();
    if (show)
    {
        // The last map's scene has not gone yet: the next try will do.
        if (m_view3D.IsDestroyRequested())
            return;
        ui->SetRootVisible(true);
        m_rememberedScreens.clear();
        // The other screens stay active and merely have their windows hidden, except the scan
        // details, which are closed outright. A screen caught sliding in or out is hidden too but
        // not remembered, so closing the map does not show it again.
        for (const auto& entry : ui->GetScreens())
        {
            UIScreen* screen = entry.second;
            if (screen == this)
                continue;
            if (entry.first == UIScreen_ScanDetails)
                screen->SetActive(false, false);
            else if (screen->GetWindow() && screen->GetWindow()->isVisible())
            {
                screen->GetWindow()->setVisible(false);
                if (!screen->IsSlidingIn() && !screen->IsSlidingOut())
                    m_rememberedScreens.push_back(screen);
            }
        }
        if (CEGUI::Window* pointer = UISystem::FindWindow("OffscreenTargetIndicator/Pointer"))
            pointer->setVisible(false);
        // The view has to be active before the next steps, because the labels read its model and
        // camera and the icon fitting reads its camera.
        m_view3D.SetActive(true);
        BuildLabels();
        FitIconToAspect(m_playerIcon);
        FitIconToAspect(m_bountyIcon);
        SetWindowVisible(true);
        // The map and its labels lie under every panel shown on it: the
        // hint, the scan details, the counter and the lists.
        if (m_window)
            m_window->moveToBack();
        UIScreen::SetActive(true, runHooks);
        LogMsg("UIGalaxyView: shown", 2);
        return;
    }
    // The flag stays up until the end of the method, so a second request to hide that arrives
    // while other screens are being closed below returns at once.
    if (m_closing)
        return;
    m_closing = true;
    // Update clears this flag, but it returns early while the map is hidden. Clicks therefore stay
    // refused until the first update after the next showing.
    m_rebuilding = true;
    // A command screen asked for from the map is not opened once it is gone.
    CommandSystem::Get()->ClearCommandScreenRequest();
    // The labels go before the scene, since their maps hold pointers to its nodes.
    DestroyLabels();
    m_view3D.RequestDestroy();
    // Only a screen that is still active gets its window back; one that was closed while the map
    // was up stays hidden.
    for (UIScreen* screen : m_rememberedScreens)
        if (screen->IsActive() && screen->GetWindow())
            screen->GetWindow()->setVisible(true);
    m_rememberedScreens.clear();
    ui->SetScreensActive({UIScreen_Mission, UIScreen_ScanDetails, UIScreen_MissionSummary, UIScreen_GalaxyViewControls},
                         false);
    SetWindowVisible(false);
    UIScreen::SetActive(false, runHooks);
    m_closing = false;
    LogMsg("UIGalaxyView: hidden", 2);
}

void UIGalaxyView::Update(float dt)
{
    if (!IsActive())
        return;
    // A click of the last frame asked for a command screen: it opens first.
    CommandSystem::Get()->OpenPendingCommandScreen();
    // Without a renderer the map has no scene to follow.
    if (m_view3D.GetModel())
        m_view3D.Update(dt);
    // Labels are placed after the view has been updated, so they follow the camera of this frame
    // and not of the last. The number passed with each group is the radius used for its visibility
    // test.
    if (m_view3D.GetCamera())
    {
        PlaceWindows(m_sunLabels, 3.0f);
        PlaceWindows(m_planetPanels, 2.0f);
        // PlaceWindows makes what is in view visible, so the galaxy labels are passed to it only
        // while wormholes are switched on; otherwise it would undo ShowWormholes(false).
        if (m_showWormholes)
            PlaceWindows(m_galaxyLabels, 0.1f);
        PlaceWindows(m_portalLabels, 2.0f);
    }
    // The player's icon goes first and steps aside for the bounty icon, so it goes by the bounty
    // icon's visibility from the frame before.
    PlacePlayerIcon();
    PlaceBountyIcon();
    // From here on the new windows have their places and TakesClicks may accept the mouse again.
    m_rebuilding = false;
}

// Switches the map to another galaxy and brings its windows and the mission's route into line with
// it. It does nothing if that galaxy is already shown or the view has no model.
void UIGalaxyView::SelectGalaxy(const std::string& galaxy)
{
    if (galaxy == m_view3D.GetGalaxyName() || !m_view3D.GetModel())
        return;
    // The view must change first, because BuildLabels takes its nodes from the model.
    // DestroyLabels does not follow the old node pointers, so it can run afterwards.
    m_view3D.ShowGalaxy(galaxy);
    m_view3D.FrameGalaxy(false, true);
    m_rebuilding = true;
    DestroyLabels();
    BuildLabels();
    // The three switches outlast a change of galaxy, so the kept choices are applied to the new
    // icons and to the model's wormhole lines.
    ShowStationIcons(m_showStationIcons);
    ShowColonyIcons(m_showColonyIcons);
    ShowWormholes(m_showWormholes);
    if (IsActive())
        RebuildIcons();
    if (UIGalaxyViewControls* panel = UISystem::Get()->GetScreen<UIGalaxyViewControls>())
        panel->SetGalaxyName(TextOrSame(galaxy));
    // The route is drawn only while the home galaxy is viewed, so a return to it needs this call
    // to bring the arrows back.
    UpdateActiveMission();
    LogMsg("UIGalaxyView: galaxy " + galaxy, 2);
}

// Goes to the galaxy of the watched object, or of the player's person if nothing is watched. With
// neither, it asserts and selects the galaxy name "unknown".
void UIGalaxyView::SelectCurrentGalaxy()
{
    UniverseSystem* universe = UniverseSystem::Get();
    const Mobile* mobile = universe->GetMobile(CameraSystem::Get()->GetWatchedMID());
    if (!mobile)
        mobile = universe->GetPlayerPerson();
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        SelectGalaxy("unknown");
        return;
    }
    SelectGalaxy(universe->GetGalaxyNameOfMobile(mobile));
}

// Makes every label and icon anew from the current state of the universe. The flag keeps clicks
// out until Update has placed the new windows.
void UIGalaxyView::RebuildIcons()
{
    m_rebuilding = true;
    DestroyLabels();
    BuildLabels();
}

// A lighter rebuild for changes to stations and colonies: only the planet panels are replaced,
// while sun, galaxy and portal labels keep their windows.
void UIGalaxyView::RefreshIfActive()
{
    if (!IsActive())
        return;
    m_rebuilding = true;
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    // Destroying a panel also destroys its children, the label and the icons, so the two icon
    // lists below only need clearing. They must be cleared, since BuildPlanetPanels appends to
    // them.
    for (const auto& entry : m_planetPanels)
        windows.destroyWindow(entry.first);
    m_planetPanels.clear();
    m_stationIcons.clear();
    m_colonyIcons.clear();
    BuildPlanetPanels();
}

// --- The labels and icons --------------------------------------------------------

void UIGalaxyView::DestroyLabels()
{
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    // The four groups share one map type from window to node. Each is cleared right after its
    // windows are destroyed, because its keys no longer point to usable windows.
    for (auto* group : {&m_sunLabels, &m_planetPanels, &m_galaxyLabels, &m_portalLabels})
    {
        for (const auto& entry : *group)
            windows.destroyWindow(entry.first);
        group->clear();
    }
    // The icons were children of the planet panels and went with them; these lists only pointed to
    // them.
    m_stationIcons.clear();
    m_colonyIcons.clear();
}

// The windows are named after planets, galaxies, suns and portals, and CEGUI refuses two children
// of one name under the same parent. The old windows must therefore be gone before this is called
// again.
void UIGalaxyView::BuildLabels()
{
    BuildPlanetPanels();
    BuildGalaxyLabels();
    BuildSunLabels();
    BuildPortalLabels();
}

// Creates a label that has no parent yet. The caller sets its size, adds it to a window and
// records it, so that DestroyLabels can find it later.
CEGUI::Window* UIGalaxyView::MakeLabel(const std::string& name, const std::string& text, const std::string& colours)
{
    CEGUI::Window* label =
        CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/StaticText", ToCEGUIString(name));
    label->setFont("FontNormal");
    label->setText(ToCEGUIString(text));
    label->setProperty("HorzFormatting", "WordWrapCentreAligned");
    label->setProperty("VertFormatting", "CentreAligned");
    label->setProperty("TextColours", ToCEGUIString(colours));
    label->setProperty("BackgroundEnabled", "true");
    label->setProperty("FrameEnabled", "false");
    // Lets a label reach past its parent's edges, which a long planet name needs, as its panel has
    // a fixed share of the map's width.
    label->setProperty("ClippedByParent", "False");
    return label;
}

// Creates an icon button without size or parent. The id passed in is what the click handler will
// read back, and its meaning depends on the kind of icon.
CEGUI::Window* UIGalaxyView::MakeIcon(const std::string& name, const std::string& kind, int faction, MID userData)
{
    CEGUI::Window* icon =
        CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/ImageButton", ToCEGUIString(name));
    // For a station of faction 2 this gives "set:galaxymap image:station_ov", to which "_normal",
    // "_hover" and "_pushed" are added. ToCeguiImageName then turns the result into CEGUI's own
    // form.
    const std::string images = "set:galaxymap image:" + kind + "_" + FactionImages(faction);
    auto image = [](const std::string& full) { return ToCEGUIString(ToCeguiImageName(full)); };
    icon->setProperty("NormalImage", image(images + "_normal"));
    icon->setProperty("HoverImage", image(images + "_hover"));
    icon->setProperty("PushedImage", image(images + "_pushed"));
    // The disabled picture equals the normal one, so DisableIconButtons stops the clicks without
    // changing how the map looks.
    icon->setProperty("DisabledImage", image(images + "_normal"));
    icon->setProperty("ClippedByParent", "false");
    // Quick clicks in a row each count as a plain click and are not turned into double or triple
    // clicks.
    icon->setWantsMultiClickEvents(false);
    SetMid(icon, userData);
    return icon;
}

// Builds one panel per planet with its name and, where present, a station icon and a colony icon
// beneath it. The children are laid out once here; afterwards PlaceWindows moves the whole panel.
void UIGalaxyView::BuildPlanetPanels()
{
    GalaxyModel* model = m_view3D.GetModel();
    if (!model || !m_window)
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    // Without a player's person the planets still get their names, but no station or colony icons.
    const Person* player = universe->GetPlayerPerson();
    for (const auto& [planet, node] : model->GetPlanetNodes())
    {
        const Ogre::Camera* camera = m_view3D.GetCamera();
        if (!camera)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const std::string& name = planet->GetName();
        // A bare holder that draws nothing: a text window would carry its
        // scroll bars along, and every move of the panel moves them too.
        CEGUI::Window* panel = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", ToCEGUIString(name));
        // The holder itself lets the mouse through to what lies under it, while its label and
        // icons still receive their own events.
        panel->setMousePassThroughEnabled(true);
        // A tenth of the map window each way. The relative width also tells PlaceWindows to centre
        // this window by its share of the screen.
        panel->setSize(CEGUI::USize(CEGUI::UDim(0.1f, 0), CEGUI::UDim(0.1f, 0)));
        std::string text = MapText("PLANET_NAME");
        TextDirectory::InsertVar(text, "$NAME$", TextOrSame(name));
        CEGUI::Window* label = MakeLabel(name + " Label", text, kGreyText);
        panel->addChild(label);
        SizeToText(label, 1.1f);
        // The panel is not attached to the map window until the end of the loop, so its width in
        // pixels is worked out from the map window instead of being asked of the panel.
        const float panelWidth = 0.1f * PixelWidth(m_window);
        // On a map 1000 pixels wide the panel has 100: a label of 60 starts at 20, and one of 140
        // starts at -20, so both are centred.
        label->setPosition(CEGUI::UVector2(CEGUI::UDim(0, (panelWidth - PixelWidth(label)) / 2), CEGUI::UDim(0, 0)));
        label->subscribeEvent(CEGUI::Window::EventMouseClick,
                              CEGUI::Event::Subscriber(&UIGalaxyView::OnPlanetLabelClicked, this));
        label->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                              CEGUI::Event::Subscriber(&UIGalaxyView::OnPlanetLabelEnters, this));
        label->subscribeEvent(CEGUI::Window::EventMouseLeavesArea,
                              CEGUI::Event::Subscriber(&UIGalaxyView::OnPlanetLabelLeaves, this));
        // The label carries the planet's id, which OnPlanetLabelClicked reads back.
        SetMid(label, planet->GetMID());

        CEGUI::Window* stationIcon = nullptr;
        const Ship* stationShip = nullptr;
        if (const Station* station = universe->GetStationByOrbitPlanet(planet->GetMID()))
        {
            stationShip = station->GetAssociatedShip();
            if (!player || !stationShip)
                GAME_ASSERT_FAIL();
            else
            {
                // The icon carries the id of the station's ship, not of the planet, and
                // OnStationIconClicked finds the station through that ship.
                stationIcon =
                    MakeIcon(name + " StationIcon", "station", stationShip->GetFaction(), stationShip->GetMID());
                stationIcon->setVisible(m_showStationIcons);
                stationIcon->subscribeEvent(CEGUI::PushButton::EventClicked,
                                            CEGUI::Event::Subscriber(&UIGalaxyView::OnStationIconClicked, this));
                stationIcon->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                            CEGUI::Event::Subscriber(&UIGalaxyView::OnIconEnters, this));
            }
        }
        CEGUI::Window* colonyIcon = nullptr;
        const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(planet->GetMID());
        if (colony && player)
        {
            // Unlike the station icon, this one carries the planet's id. A colony is looked up by
            // its planet when the icon is clicked.
            colonyIcon = MakeIcon(name + " ColonyIcon", "colony", colony->GetFaction(), planet->GetMID());
            colonyIcon->setVisible(m_showColonyIcons);
            colonyIcon->subscribeEvent(CEGUI::PushButton::EventClicked,
                                       CEGUI::Event::Subscriber(&UIGalaxyView::OnColonyIconClicked, this));
            colonyIcon->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                       CEGUI::Event::Subscriber(&UIGalaxyView::OnIconEnters, this));
        }
        // Square icons side by side under the label, or one in the middle.
        const float wide = 0.5f / std::max(0.01f, camera->getAspectRatio());
        const CEGUI::UDim top(0, label->getPixelSize().d_height);
        // Both parts are shares of the panel. At an aspect of 1.6 the width is 0.3125; on a screen
        // of 1600 by 1000 the panel is 160 by 100, which makes the icon 50 by 50 pixels.
        const CEGUI::USize iconSize(CEGUI::UDim(wide, 0), CEGUI::UDim(0.5f, 0));
        if (stationIcon)
        {
            stationIcon->setSize(iconSize);
            // With both icons at a width of 0.3125, the station's starts at 0.1875 and the
            // colony's at 0.5, so they meet in the middle. A single icon starts at 0.34375, which
            // centres it.
            stationIcon->setPosition(CEGUI::UVector2(CEGUI::UDim(colonyIcon ? 0.5f - wide : 0.5f - wide / 2, 0), top));
            panel->addChild(stationIcon);
            // Listed under the ship's id, by which UpdateStationTooltip searches; colony icons are
            // listed under the colony's id instead.
            m_stationIcons.emplace_back(stationShip->GetMID(), stationIcon);
        }
        if (colonyIcon)
        {
            colonyIcon->setSize(iconSize);
            colonyIcon->setPosition(CEGUI::UVector2(CEGUI::UDim(stationIcon ? 0.5f : 0.5f - wide / 2, 0), top));
            panel->addChild(colonyIcon);
            m_colonyIcons.emplace_back(colony->GetId(), colonyIcon);
        }
        if (m_tooltips)
        {
            std::string tooltip = MapText("PLANET_TOOLTIP");
            TextDirectory::InsertVar(tooltip, "$PLANET_NAME$", GetMobileName(planet));
            TextDirectory::InsertVar(tooltip, "$RESOURCES$", UIScanDetails::GetPlanetResourceText(planet));
            label->setTooltipText(ToCEGUIString(tooltip));
            if (stationIcon)
                stationIcon->setTooltipText(ToCEGUIString(GetStationTooltip(stationShip)));
            if (colonyIcon)
                colonyIcon->setTooltipText(ToCEGUIString(GetColonyTooltip(colony)));
        }
        // Hidden until PlaceWindows has given it a place; otherwise it could show for a moment in
        // the map's corner.
        panel->setVisible(false);
        m_window->addChild(panel);
        // From here on Update moves the panel with this node. The entry must be dropped before the
        // node goes.
        m_planetPanels[panel] = node;
    }
}

void UIGalaxyView::BuildGalaxyLabels()
{
    GalaxyModel* model = m_view3D.GetModel();
    if (!model || !m_window)
        return;
    for (const auto& [name, node] : model->GetGalaxyExitNodes())
    {
        // The window's name is the bare name of the galaxy, and OnGalaxyLabelClicked uses it as
        // the destination. Adding a prefix here would break that.
        CEGUI::Window* label = MakeLabel(name, TextOrSame(name), kGalaxyText);
        label->setProperty("HorzFormatting", "CentreAligned");
        label->subscribeEvent(CEGUI::Window::EventMouseClick,
                              CEGUI::Event::Subscriber(&UIGalaxyView::OnGalaxyLabelClicked, this));
        label->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                              CEGUI::Event::Subscriber(&UIGalaxyView::OnGalaxyLabelEnters, this));
        label->subscribeEvent(CEGUI::Window::EventMouseLeavesArea,
                              CEGUI::Event::Subscriber(&UIGalaxyView::OnGalaxyLabelLeaves, this));
        if (m_tooltips)
        {
            std::string tooltip;
            // An unstable wormhole has no galaxy to name, so it gets a tooltip text without
            // variables.
            if (name == GalaxyModel::kUnstableWormhole)
                tooltip = MapText("GALAXY_TOOLTIP_UNSTABLE_WORMHOLE");
            else
            {
                tooltip = MapText("GALAXY_TOOLTIP");
                TextDirectory::InsertVar(tooltip, "$GALAXY_NAME$", TextOrSame(name));
                TextDirectory::InsertVar(tooltip, "$GALAXY_NAME_REPEAT$", TextOrSame(name));
            }
            label->setTooltipText(ToCEGUIString(tooltip));
        }
        label->setVisible(false);
        m_window->addChild(label);
        SizeToText(label, 1.05f);
        m_galaxyLabels[label] = node;
    }
}

void UIGalaxyView::BuildSunLabels()
{
    GalaxyModel* model = m_view3D.GetModel();
    if (!model || !m_window)
        return;
    for (const auto& [name, node] : model->GetStellarNodes())
    {
        // The prefix keeps the window's name apart from a planet or galaxy of the same name under
        // the same parent. The shown text leaves it out.
        CEGUI::Window* label = MakeLabel("Sun: " + name, TextOrSame(name), kGreyText);
        label->setProperty("HorzFormatting", "CentreAligned");
        // Sun names are for reading only: the mouse goes through them to whatever lies below.
        label->setMousePassThroughEnabled(true);
        label->setVisible(false);
        m_window->addChild(label);
        SizeToText(label, 1.05f);
        m_sunLabels[label] = node;
    }
}

void UIGalaxyView::BuildPortalLabels()
{
    GalaxyModel* model = m_view3D.GetModel();
    if (!model || !m_window)
        return;
    for (const auto& [mid, node] : model->GetPortalNodes())
    {
        // The model may still list a portal whose ship can no longer be found. It is skipped,
        // since its name comes from the ship.
        const Ship* portal = UniverseSystem::Get()->GetShip(mid);
        if (!portal)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        CEGUI::Window* label = MakeLabel("Portal MID:" + std::to_string(mid), GetMobileName(portal), kGreyText);
        label->setProperty("HorzFormatting", "CentreAligned");
        label->subscribeEvent(CEGUI::Window::EventMouseClick,
                              CEGUI::Event::Subscriber(&UIGalaxyView::OnPortalLabelClicked, this));
        // Portal labels share the hover handlers of planets, which works because both rest in the
        // same grey.
        label->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                              CEGUI::Event::Subscriber(&UIGalaxyView::OnPlanetLabelEnters, this));
        label->subscribeEvent(CEGUI::Window::EventMouseLeavesArea,
                              CEGUI::Event::Subscriber(&UIGalaxyView::OnPlanetLabelLeaves, this));
        SetMid(label, mid);
        label->setVisible(false);
        m_window->addChild(label);
        SizeToText(label, 1.05f);
        m_portalLabels[label] = node;
    }
}

// The choice is kept as well as applied, because icons built later take their visibility from it.
void UIGalaxyView::ShowStationIcons(bool show)
{
    m_showStationIcons = show;
    for (const auto& entry : m_stationIcons)
        entry.second->setVisible(show);
}

void UIGalaxyView::ShowColonyIcons(bool show)
{
    m_showColonyIcons = show;
    for (const auto& entry : m_colonyIcons)
        entry.second->setVisible(show);
}

void UIGalaxyView::ShowWormholes(bool show)
{
    m_showWormholes = show;
    // The lines belong to the 3D scene and the names to the window layer, so both have to be
    // switched. With wormholes on, the next Update hides the names that are out of view.
    if (const GalaxyModel* model = m_view3D.GetModel())
        for (Ogre::Entity* line : model->GetWormholeLines())
            line->setVisible(show);
    for (const auto& entry : m_galaxyLabels)
        entry.first->setVisible(show);
}

void UIGalaxyView::EnableTooltips(bool enable)
{
    // Only the two location icons change at once. Labels, stations and colonies read this flag
    // when they are built, so their tooltips follow at the next rebuild.
    m_tooltips = enable;
    if (m_playerIcon)
        m_playerIcon->setTooltipText(enable ? ToCEGUIString(MapText("PLAYER_LOCATION_TOOLTIP")) : CEGUI::String());
    if (m_bountyIcon)
        m_bountyIcon->setTooltipText(enable ? ToCEGUIString(MapText("BOUNTY_LOCATION_TOOLTIP")) : CEGUI::String());
}

// Affects the icons that exist now. A later rebuild creates new ones that are enabled, so this has
// to be called again after it.
void UIGalaxyView::DisableIconButtons()
{
    for (const auto& entry : m_stationIcons)
        entry.second->setEnabled(false);
    for (const auto& entry : m_colonyIcons)
        entry.second->setEnabled(false);
}

// Renews one tooltip in place, without a rebuild. The station's ship must have an icon on the map;
// a null pointer or a ship without an icon asserts and changes nothing.
void UIGalaxyView::UpdateStationTooltip(const Ship* station)
{
    const auto found = std::find_if(m_stationIcons.begin(), m_stationIcons.end(),
                                    [&](const auto& entry) { return station && entry.first == station->GetMID(); });
    if (found == m_stationIcons.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    found->second->setTooltipText(ToCEGUIString(GetStationTooltip(station)));
}

// Works as for stations, but searches by the colony's id and not by the planet's.
void UIGalaxyView::UpdateColonyTooltip(const Colony* colony)
{
    const auto found = std::find_if(m_colonyIcons.begin(), m_colonyIcons.end(),
                                    [&](const auto& entry) { return colony && entry.first == colony->GetId(); });
    if (found == m_colonyIcons.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    found->second->setTooltipText(ToCEGUIString(GetColonyTooltip(colony)));
}

// Fills the text template with name, icon and faction. It returns an empty text for a null
// station, with an assert, and without one if there is no player's person.
std::string UIGalaxyView::GetStationTooltip(const Ship* station) const
{
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return "";
    }
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!player)
        return "";
    std::string text = MapText("STATION_TOOLTIP");
    // A station its faction built goes by the name the faction gives it.
    TextDirectory::InsertVar(text, "$STATION_NAME$", GetMobileName(station));
    TextDirectory::InsertVar(text, "$FACTION_ICON$",
                             ToCeguiImageName(FactionSystem::GetFactionIcon(station->GetFaction())));
    TextDirectory::InsertVar(text, "$FACTION_NAME$", EnumMap::GetEnumText(EnumMap::Faction, station->GetFaction()));
    // Fleet and troop levels are added only for a station of the player's own faction, and only if
    // the player may command it.
    if (CommandSystem::Get()->CanCommandFaction(player) && station->GetFaction() == player->GetFaction())
    {
        std::string data = MapText("STATION_TOOLTIP_COMMAND_DATA");
        // Adding 0.5 before the cut to a whole number rounds to the nearest percent: a level of
        // 0.456 gives 46.1 and so 46.
        TextDirectory::InsertVar(data, "$FLEET_PERCENT$",
                                 static_cast<int>(100.0f * UICommandHeader::GetStationFleetLevel(station) + 0.5f));
        TextDirectory::InsertVar(data, "$TROOP_PERCENT$",
                                 static_cast<int>(100.0f * UICommandHeader::GetStationTroopLevel(station) + 0.5f));
        text += data;
    }
    return text;
}

std::string UIGalaxyView::GetColonyTooltip(const Colony* colony) const
{
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return "";
    }
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!player)
        return "";
    const Planet* planet = UniverseSystem::Get()->GetPlanet(colony->GetPlanetMID());
    std::string name = MapText("COLONY_LOCATION");
    // If the planet cannot be found, its part of the name stays empty and the rest of the tooltip
    // is still built.
    TextDirectory::InsertVar(name, "$PLANET$", planet ? TextOrSame(planet->GetName()) : std::string());
    std::string text = MapText("COLONY_TOOLTIP");
    TextDirectory::InsertVar(text, "$COLONY_NAME$", name);
    TextDirectory::InsertVar(text, "$FACTION_ICON$",
                             ToCeguiImageName(FactionSystem::GetFactionIcon(colony->GetFaction())));
    TextDirectory::InsertVar(text, "$FACTION_NAME$", EnumMap::GetEnumText(EnumMap::Faction, colony->GetFaction()));
    if (CommandSystem::Get()->CanCommandFaction(player) && colony->GetFaction() == player->GetFaction())
    {
        std::string data = MapText("COLONY_TOOLTIP_COMMAND_DATA");
        TextDirectory::InsertVar(data, "$DEFENSE_PERCENT$",
                                 static_cast<int>(100.0f * UICommandHeader::GetColonyDefenseLevel(colony) + 0.5f));
        TextDirectory::InsertVar(data, "$RESOURCE_PERCENT$",
                                 static_cast<int>(100.0f * UICommandHeader::GetColonyIncomeRate(colony) + 0.5f));
        text += data;
    }
    return text;
}

// --- Following the scene ---------------------------------------------------------

void UIGalaxyView::PlaceWindows(const std::map<CEGUI::Window*, Ogre::SceneNode*>& windows, float radius)
{
    const Ogre::Camera* camera = m_view3D.GetCamera();
    if (!camera)
        return;
    for (const auto& [window, node] : windows)
    {
        const Ogre::Vector3 at = node->_getDerivedPosition();
        // Tests a sphere instead of a point, so a name stays while part of the area around its
        // object is in view. The test also drops objects behind the camera, whose projected place
        // would mean nothing.
        if (!camera->isVisible(Ogre::Sphere(at, radius)))
        {
            window->setVisible(false);
            continue;
        }
        window->setVisible(true);
        // Top edge at the object, centred across it: a planet's panel, sized
        // by the screen, is centred by its relative width, a label, sized by
        // its text, by its pixels.
        const Ogre::Vector2 screen = UISystem::WorldToScreen(camera, at);
        // Example: at screen x 0.5 a panel of relative width 0.1 starts at 0.45. A label of 80
        // pixels has a relative width of 0 and starts 40 pixels left of the middle.
        const float scale = window->getSize().d_width.d_scale;
        const float offset = scale > 0.0f ? 0.0f : -PixelWidth(window) / 2;
        window->setPosition(CEGUI::UVector2(CEGUI::UDim(screen.x - scale / 2, offset), CEGUI::UDim(screen.y, 0)));
    }
}

// Centres the icon across the projected point, with its top edge raised by a share of the screen's
// height. It fails only without a camera; on success it also makes the icon visible.
bool UIGalaxyView::PlaceIconAt(CEGUI::Window* icon, const Ogre::Vector3& point, float raise)
{
    const Ogre::Camera* camera = m_view3D.GetCamera();
    if (!camera)
        return false;
    const Ogre::Vector2 screen = UISystem::WorldToScreen(camera, point);
    const float width = icon->getSize().d_width.d_scale;
    icon->setPosition(CEGUI::UVector2(CEGUI::UDim(screen.x - width / 2, 0), CEGUI::UDim(screen.y - raise, 0)));
    icon->setVisible(true);
    return true;
}

// Places an icon for something flying in open space. A false result means it has no place on the
// map now shown, and the callers then hide the icon.
bool UIGalaxyView::PlaceIconInStellar(CEGUI::Window* icon, const Mobile* mobile)
{
    const GalaxyModel* model = m_view3D.GetModel();
    const Scene* scene = mobile->GetScene();
    if (!model || !scene || !scene->IsStellar())
        return false;
    const Stellar* stellar = static_cast<const Stellar*>(scene);
    // The same icon would be misleading on another galaxy's map, so the object must be in the
    // galaxy that is viewed.
    if (stellar->GetGalaxy() != m_view3D.GetGalaxyName())
        return false;
    const Ogre::SceneNode* stellarNode = model->FindStellarNode(stellar->GetName());
    if (!stellarNode)
        return false;
    const Planet* planet = stellar->GetNearestPlanet(mobile->GetPosition());
    const Ogre::SceneNode* planetNode = planet ? model->FindPlanetNode(planet) : nullptr;
    // The map shows no exact place within a system, so the icon goes halfway between the sun and
    // the nearest planet: with the sun at 0, 0, 0 and the planet at 10, 0, 4 it stands at 5, 0, 2.
    if (planetNode)
        return PlaceIconAt(icon, (planetNode->_getDerivedPosition() + stellarNode->_getDerivedPosition()) / 2, 0.0f);
    // Without a planet on the map to go by, the icon sits at the sun, raised a little above its
    // centre.
    return PlaceIconAt(icon, stellarNode->_getDerivedPosition(), 0.03f);
}

void UIGalaxyView::PlacePlayerIcon()
{
    if (!m_playerIcon)
        return;
    // With the location switched off the object counts as missing, and the code below then runs
    // through to hiding the icon.
    const Mobile* mobile =
        m_showPlayerLocation ? UniverseSystem::Get()->GetMobile(PlayerControl::Get()->GetControlledMID()) : nullptr;
    const GalaxyModel* model = m_view3D.GetModel();
    const Scene* scene = mobile ? mobile->GetScene() : nullptr;
    bool shown = false;
    if (mobile && (!scene || !m_view3D.GetCamera()))
        GAME_ASSERT_FAIL();
    else if (mobile && model)
    {
        // Set only when the player is on a planet's surface or inside a station. It stays null in
        // open space, where the icon has already been placed.
        const Planet* planet = nullptr;
        if (scene->IsStellar())
        {
            shown = PlaceIconInStellar(m_playerIcon, mobile);
            // Both icons may land on the same spot, so the player's moves right by its own width
            // while the bounty icon is showing.
            if (shown && m_bountyIcon && m_bountyIcon->isVisible())
                m_playerIcon->setXPosition(m_playerIcon->getXPosition() + m_playerIcon->getWidth());
        }
        else if (scene->IsLandscape())
            planet = static_cast<const Landscape*>(scene)->GetPlanet();
        else if (scene->IsStation())
        {
            const Station* station = static_cast<const Station*>(scene);
            const Ship* stationShip = const_cast<Station*>(station)->GetAssociatedShip();
            const Scene* outside = stationShip ? stationShip->GetScene() : nullptr;
            if (!outside || !outside->IsStellar())
                GAME_ASSERT_FAIL();
            // Someone inside a station is shown at the planet the station orbits, since the
            // interior has no place of its own on the map.
            planet = UniverseSystem::Get()->GetPlanet(station->GetOrbitPlanet());
        }
        else
            GAME_ASSERT_FAIL();
        if (const Ogre::SceneNode* node = planet ? model->FindPlanetNode(planet) : nullptr)
            shown = PlaceIconAt(m_playerIcon, node->_getDerivedPosition(), 0.02f);
    }
    // Covers each case in which no place was found, so an icon from an earlier frame does not
    // linger.
    if (!shown)
        m_playerIcon->setVisible(false);
}

void UIGalaxyView::PlaceBountyIcon()
{
    if (!m_bountyIcon)
        return;
    bool shown = false;
    if (m_showBountyLocation && UniverseSystem::Get()->GetPlayerPerson())
        for (const auto& entry : MissionSystem::Get()->GetMissions())
        {
            const Mission* mission = entry.second.get();
            // The first mission of type 1 settles the matter: if it is not assigned or its target
            // ship is gone, no later mission is tried and the icon is hidden.
            if (mission->GetMissionType() != 1)
                continue;
            const Ship* target = UniverseSystem::Get()->GetShip(mission->GetTargetShipMID());
            if (mission->IsAssigned() && target)
                shown = PlaceIconInStellar(m_bountyIcon, target);
            break;
        }
    if (!shown)
        m_bountyIcon->setVisible(false);
}

void UIGalaxyView::FitIconToAspect(CEGUI::Window* window)
{
    const Ogre::Camera* camera = m_view3D.GetCamera();
    if (!window || !camera)
        return;
    // Makes the icon square on the screen by deriving its width from its height: a height of 0.05
    // at an aspect of 1.6 gives a width of 0.03125. The pixel part of the width is kept.
    const CEGUI::UDim height = window->getHeight();
    window->setWidth(CEGUI::UDim(height.d_scale / camera->getAspectRatio(), window->getWidth().d_offset));
}

void UIGalaxyView::FitToAspectRatio(float aspect)
{
    // The aspect is a divisor below, so zero or less is turned away and the text keeps its width.
    if (aspect <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The base width is meant for 4:3, where the factor is 1. At 16:9 it is 0.75, so a base of 0.4
    // becomes 0.3 and starts at 0.35. Very wide screens stop at 0.7, very narrow ones at 1.5.
    const float factor = std::clamp((4.0f / 3.0f) / aspect, 0.7f, 1.5f);
    if (!m_missionText)
        return;
    const float width = m_missionTextWidth * factor;
    m_missionText->setWidth(CEGUI::UDim(width, 0));
    m_missionText->setXPosition(CEGUI::UDim((1.0f - width) / 2, 0));
}

// --- The mission and its route ---------------------------------------------------

bool UIGalaxyView::UpdateActiveMission()
{
    UISystem* ui = UISystem::Get();
    // Shared way out for when there is nothing to name; its false tells the caller that no mission
    // is shown.
    auto hide = [&] {
        if (m_missionText)
            m_missionText->setVisible(false);
        return false;
    };
    if (!UniverseSystem::Get()->GetPlayerPerson() || ui->IsScreenActive(UIScreen_GalacticNews))
        return hide();
    MissionSystem* missions = MissionSystem::Get();
    auto show = [&](const Mission* mission) {
        if (!m_missionText)
            return;
        std::string text = MapText("ACTIVE_MISSION");
        TextDirectory::InsertVar(text, "$MISSION_TITLE$", missions->GetMissionTitle(mission));
        m_missionText->setText(ToCEGUIString(text));
        m_missionText->setVisible(true);
    };
    // Under a briefing the map names the mission being briefed; the briefing
    // draws its own route.
    if (ui->IsScreenActive(UIScreen_MissionBrief))
    {
        const UIMissionBrief* brief = ui->GetScreen<UIMissionBrief>();
        const Mission* briefed = brief ? missions->GetMission(brief->GetMissionId()) : nullptr;
        if (!briefed)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        show(briefed);
        return true;
    }
    // Missions of types 6 and 2 count even when unassigned if the player can command the faction
    // or the automatic commander option is on. The other types must be assigned.
    const bool assignedOnly =
        !(CommandSystem::Get()->PlayerCanCommandFaction() || OptionSystem::Get()->m_autoFactionCommander);
    struct Search
    {
        int type;
        bool assignedOnly;
    };
    // The order is the priority, and the first match ends the search. An unassigned mission of
    // type 6, where those are allowed, therefore comes before an assigned one of type 1.
    const Search searches[] = {{6, assignedOnly}, {2, assignedOnly}, {8, true}, {7, true}, {1, true}, {0, true}};
    for (const Search& search : searches)
    {
        const Mission* mission = missions->FindPlayerMissionOfType(search.type, search.assignedOnly);
        if (!mission)
            continue;
        show(mission);
        MID start = 0;
        MID end = 0;
        bool routed = true;
        switch (search.type)
        {
        case 6:
            start = mission->GetHomeStationMID();
            // The target planet is preferred; its id is 0 when there is none, and the target ship
            // is used instead.
            end = mission->GetTargetPlanetMID() ? mission->GetTargetPlanetMID() : mission->GetTargetShipMID();
            break;
        case 2:
            start = mission->GetHomeStationMID();
            end = mission->GetTargetPlanetMID();
            break;
        case 1:
            start = UniverseSystem::Get()->GetPlayerPerson()->GetMID();
            end = mission->GetTargetShipMID();
            break;
        default:
            // Surveys and unstable wormholes name their place, no route.
            routed = false;
            break;
        }
        // A mission against faction 7 is still named in the text but gets no arrows.
        if (routed && mission->GetTargetFaction() != 7)
            DrawArrowPath(start, end);
        return true;
    }
    return hide();
}

void UIGalaxyView::DrawArrowPath(MID start, MID end)
{
    // Routes are drawn on the home galaxy's map only; elsewhere the call ends quietly.
    if (GetViewedGalaxy() != GalaxyView3D::kHomeGalaxy || !m_view3D.GetModel())
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    // Arrows and marks go by planet names, so both ends are first turned into their nearest
    // planets. If either has none, nothing is drawn and the ids are logged.
    const Planet* from = universe->GetNearestPlanetOfMobile(start);
    const Planet* to = universe->GetNearestPlanetOfMobile(end);
    if (!from || !to)
    {
        GAME_ASSERT_FAIL();
        LogErr("UIGalaxyView::DrawArrowPath error: i_midStart=" + std::to_string(start) +
                   ", i_midEnd=" + std::to_string(end) + ", GetViewedGalaxy()=" + GetViewedGalaxy(),
               2);
        return;
    }
    const Mobile* target = universe->GetMobile(end);
    // A portal is known by its ship's template name. It is pinged itself, as an arrow and an enemy
    // mark would point at the planet near it.
    if (target && target->IsMobileType(MobileType_Ship) && target->GetTemplateName() == "AlienSpacePortal")
    {
        m_view3D.MarkFriendlyPlanet(from->GetName());
        m_view3D.PingMobile(end);
        return;
    }
    m_view3D.ShowPathArrows(1, from->GetName(), 1, to->GetName());
    m_view3D.MarkFriendlyPlanet(from->GetName());
    m_view3D.MarkEnemyPlanet(to->GetName());
}

// --- Clicks and hovers -----------------------------------------------------------

bool UIGalaxyView::TakesClicks(bool alsoUnderBriefing) const
{
    const UISystem* ui = UISystem::Get();
    // Refuses the mouse while the windows are being replaced or the news report covers the map.
    if (m_rebuilding || ui->IsScreenActive(UIScreen_GalacticNews))
        return false;
    // With true passed in, an open mission briefing blocks the mouse as well; with false the
    // briefing makes no difference.
    return !alsoUnderBriefing || !ui->IsScreenActive(UIScreen_MissionBrief);
}

// The id is a planet's when a colony is asked for, and otherwise that of the object itself.
void UIGalaxyView::ShowDetails(MID mid, bool colony)
{
    UISystem* ui = UISystem::Get();
    ui->SetScreenActive(UIScreen_CommandHeader, false, false);
    if (UIScanDetails* details = ui->GetScreen<UIScanDetails>())
    {
        if (colony)
        {
            // The panel wants the colony's own id, so it is looked up through the planet. If the
            // colony is gone by now, the panel is left as it was.
            if (const Colony* found = ColonySystem::Get()->GetColonyOnPlanet(mid))
                details->ShowForColony(found->GetId());
        }
        else
            details->ShowFor(mid, true);
    }
    SoundSystem::Get()->PlayLibrarySound(4, 1, 0.5f, 0.0f, 0.0f, false);
}

// Common end of clicks on stations, colonies and planet names. The kind is the command screen to
// open and also decides how the id is read.
void UIGalaxyView::OpenPlanetDetails(MID mid, int kind, const Planet* planet)
{
    UIHint::CancelHint(kFactionCommandHint);
    // While a station picks a target, the click names it.
    if (UICommandStation* command = UISystem::Get()->GetScreen<UICommandStation>();
        command && command->IsPickingTarget())
    {
        // A click on a planet's name arrives here with the planet kind and is passed on as a
        // colony pick, as both carry the planet's id.
        if (kind == UIScreen_CommandStation)
            command->OnStationPicked(mid);
        else
            command->OnColonyPicked(mid);
        // Picking a target ends the click: no details open and the camera stays where it is.
        return;
    }
    CommandSystem* commands = CommandSystem::Get();
    const Mobile* unit = UniverseSystem::Get()->GetMobile(mid);
    if (commands->PlayerCanCommandUnit(unit, kind != UIScreen_CommandPlanet))
    {
        // The screen is only requested here. The next Update opens it, and hiding the map before
        // then drops the request.
        commands->RequestCommandScreen(kind, mid);
        SoundSystem::Get()->PlayUISound(UISound_Accept, false);
    }
    else
        ShowDetails(mid, kind == UIScreen_CommandColony);
    // The camera moves to the planet both after a command request and after showing details.
    m_view3D.FocusOnPlanet(planet->GetName(), true);
}

// Returns true on every path, which tells CEGUI that the click has been dealt with, even when it
// was refused.
bool UIGalaxyView::OnStationIconClicked(const CEGUI::EventArgs& args)
{
    if (!TakesClicks(true))
        return true;
    UniverseSystem* universe = UniverseSystem::Get();
    const MID mid = MidOf(args);
    const Station* station = universe->GetShipStation(mid, false);
    const Planet* planet = station ? universe->GetPlanet(station->GetOrbitPlanet()) : nullptr;
    // The universe may have changed since the icon was built, so station, ship and planet are all
    // looked up again before they are used.
    if (!station || !station->GetAssociatedShip() || !planet)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    OpenPlanetDetails(mid, UIScreen_CommandStation, planet);
    return true;
}

bool UIGalaxyView::OnColonyIconClicked(const CEGUI::EventArgs& args)
{
    // Passing false keeps colony icons usable during a mission briefing, as are planet and portal
    // names; station icons and galaxy names are blocked then.
    if (!TakesClicks(false))
        return true;
    const MID mid = MidOf(args);
    const Planet* planet = UniverseSystem::Get()->GetPlanet(mid);
    if (!planet || !ColonySystem::Get()->GetColonyOnPlanet(mid))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    OpenPlanetDetails(mid, UIScreen_CommandColony, planet);
    return true;
}

bool UIGalaxyView::OnPlanetLabelClicked(const CEGUI::EventArgs& args)
{
    if (!TakesClicks(false))
        return true;
    const MID mid = MidOf(args);
    const Planet* planet = UniverseSystem::Get()->GetPlanet(mid);
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    OpenPlanetDetails(mid, UIScreen_CommandPlanet, planet);
    return true;
}

bool UIGalaxyView::OnGalaxyLabelClicked(const CEGUI::EventArgs& args)
{
    if (!TakesClicks(true))
        return true;
    const CEGUI::Window* window = WindowOf(args);
    if (!window)
        return true;
    // The name is copied, because SelectGalaxy destroys the very label that was clicked.
    const std::string destination = window->getName().c_str();
    SoundSystem::Get()->PlayLibrarySound(4, 1, 0.5f, 0.0f, 0.0f, false);
    if (destination == GalaxyModel::kUnstableWormhole)
    {
        UITextMessage::Show(MapText("WORMHOLE_UNKNOWN_DESTINATION"), 4.0f);
        return true;
    }
    SelectGalaxy(destination);
    // The open details may concern something in the galaxy just left, so they are closed.
    UISystem::Get()->SetScreenActive(UIScreen_ScanDetails, false, false);
    return true;
}

bool UIGalaxyView::OnPortalLabelClicked(const CEGUI::EventArgs& args)
{
    if (!TakesClicks(false))
        return true;
    const MID mid = MidOf(args);
    if (!UniverseSystem::Get()->GetShip(mid))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // As with planets, a click while a station picks its target names the portal and does nothing
    // more.
    if (UICommandStation* command = UISystem::Get()->GetScreen<UICommandStation>();
        command && command->IsPickingTarget())
    {
        command->OnPortalPicked(mid);
        return true;
    }
    ShowDetails(mid, false);
    m_view3D.FocusOnPortal(mid);
    return true;
}

void UIGalaxyView::PlayHoverSound()
{
    const float now = RealNow();
    // A negative time means no hover sound has been played yet. Otherwise the sound waits for the
    // interval, so sweeping the mouse over many names does not set off a burst of sounds.
    if (m_lastHoverSound >= 0.0f && now - m_lastHoverSound < kHoverSoundInterval)
        return;
    m_lastHoverSound = now;
    SoundSystem::Get()->PlayUISound(UISound_Hover, false);
}

// Also serves portal labels. The colour is set on the window itself, so a rebuilt label starts
// again in grey.
bool UIGalaxyView::OnPlanetLabelEnters(const CEGUI::EventArgs& args)
{
    if (!TakesClicks(true))
        return true;
    if (CEGUI::Window* window = WindowOf(args))
        window->setProperty("TextColours", ToCEGUIString(kWhiteText));
    PlayHoverSound();
    return true;
}

bool UIGalaxyView::OnPlanetLabelLeaves(const CEGUI::EventArgs& args)
{
    if (!TakesClicks(true))
        return true;
    if (CEGUI::Window* window = WindowOf(args))
        window->setProperty("TextColours", ToCEGUIString(kGreyText));
    return true;
}

bool UIGalaxyView::OnGalaxyLabelEnters(const CEGUI::EventArgs& args)
{
    if (!TakesClicks(true))
        return true;
    if (CEGUI::Window* window = WindowOf(args))
        window->setProperty("TextColours", ToCEGUIString(kGalaxyHoverText));
    PlayHoverSound();
    return true;
}

// Must restore the same colour BuildGalaxyLabels gave the label, which is why both use one
// constant.
bool UIGalaxyView::OnGalaxyLabelLeaves(const CEGUI::EventArgs& args)
{
    if (!TakesClicks(true))
        return true;
    if (CEGUI::Window* window = WindowOf(args))
        window->setProperty("TextColours", ToCEGUIString(kGalaxyText));
    return true;
}

// Icons change their picture through their own hover image, so only the sound is left to do here.
bool UIGalaxyView::OnIconEnters(const CEGUI::EventArgs&)
{
    if (TakesClicks(true))
        PlayHoverSound();
    return true;
}

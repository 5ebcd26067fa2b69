#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/UIScreenType.h"
#include "core/XML.h"
#include "screens/GalaxyView3D.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
namespace Ogre
{
class SceneNode;
}
class Colony;
class Mobile;
class Planet;
class Ship;

// The galaxy map: the galaxy's 3D scene drawn over the whole window, with
// labels laid over it that follow the scene: each planet's name with icons
// for the station orbiting it and the colony on it, each sun's name, each
// way out of the galaxy and where the player and his bounty target are, and
// a line naming the player's mission with arrows along its route.
class UIGalaxyView : public UIScreen
{
public:
    static constexpr int kType = UIScreen_GalaxyView;
    // Hover sounds come at most this often, in seconds of the real clock.
    static constexpr float kHoverSoundInterval = 0.25f;

    UIGalaxyView();
    ~UIGalaxyView() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float aspect) override;

    GalaxyView3D& GetGalaxyView3D() { return m_view3D; }
    const std::string& GetViewedGalaxy() const { return m_view3D.GetGalaxyName(); }
    // Switches the map to the galaxy; nothing when it shows already.
    void SelectGalaxy(const std::string& galaxy);
    // The galaxy of what the camera watches, else the player's.
    void SelectCurrentGalaxy();
    void RebuildIcons();
    // Redraws the map's planets, their stations and colonies while it shows.
    void RefreshIfActive();
    void ShowStationIcons(bool show);
    void ShowColonyIcons(bool show);
    void ShowWormholes(bool show);
    void ShowPlayerLocation() { m_showPlayerLocation = true; }
    void ShowBountyLocation(bool show) { m_showBountyLocation = show; }
    void EnableTooltips(bool enable);
    void DisableIconButtons();
    void UpdateStationTooltip(const Ship* station);
    void UpdateColonyTooltip(const Colony* colony);
    // The player's mission and its route; true when one is shown.
    bool UpdateActiveMission();
    // Arrows from the planet of one object to the planet of the other, and
    // marks on both, in the home galaxy only.
    void DrawArrowPath(MID start, MID end);
    void FitIconToAspect(CEGUI::Window* window);
    bool IsRebuilding() const { return m_rebuilding; }

    // The windows that follow the scene, by the node they follow.
    const std::map<CEGUI::Window*, Ogre::SceneNode*>& GetPlanetPanels() const { return m_planetPanels; }
    const std::map<CEGUI::Window*, Ogre::SceneNode*>& GetSunLabels() const { return m_sunLabels; }
    const std::map<CEGUI::Window*, Ogre::SceneNode*>& GetGalaxyLabels() const { return m_galaxyLabels; }
    const std::vector<std::pair<MID, CEGUI::Window*>>& GetStationIcons() const { return m_stationIcons; }
    const std::vector<std::pair<int, CEGUI::Window*>>& GetColonyIcons() const { return m_colonyIcons; }
    CEGUI::Window* GetPlayerLocationIcon() const { return m_playerIcon; }
    CEGUI::Window* GetBountyLocationIcon() const { return m_bountyIcon; }
    CEGUI::Window* GetActiveMissionText() const { return m_missionText; }

    bool OnStationIconClicked(const CEGUI::EventArgs& args);
    bool OnColonyIconClicked(const CEGUI::EventArgs& args);
    bool OnPlanetLabelClicked(const CEGUI::EventArgs& args);
    bool OnGalaxyLabelClicked(const CEGUI::EventArgs& args);
    bool OnPortalLabelClicked(const CEGUI::EventArgs& args);

private:
    void DestroyLabels();
    void BuildLabels();
    void BuildPlanetPanels();
    void BuildGalaxyLabels();
    void BuildSunLabels();
    void BuildPortalLabels();
    CEGUI::Window* MakeLabel(const std::string& name, const std::string& text, const std::string& colours);
    CEGUI::Window* MakeIcon(const std::string& name, const std::string& kind, int faction, MID userData);
    // Each window with its top edge at its node's point, centred across it,
    // while a sphere of the radius round the node is in view.
    void PlaceWindows(const std::map<CEGUI::Window*, Ogre::SceneNode*>& windows, float radius);
    void PlacePlayerIcon();
    void PlaceBountyIcon();
    // Puts the icon over the planet the object is nearest in a star system
    // of the galaxy shown; false when it is not there.
    bool PlaceIconInStellar(CEGUI::Window* icon, const Mobile* mobile);
    bool PlaceIconAt(CEGUI::Window* icon, const Ogre::Vector3& point, float raise);
    std::string GetStationTooltip(const Ship* station) const;
    std::string GetColonyTooltip(const Colony* colony) const;
    // Clicks and hovers are ignored while the icons are being rebuilt and
    // under the news.
    bool TakesClicks(bool alsoUnderBriefing) const;
    bool OnPlanetLabelEnters(const CEGUI::EventArgs& args);
    bool OnPlanetLabelLeaves(const CEGUI::EventArgs& args);
    bool OnGalaxyLabelEnters(const CEGUI::EventArgs& args);
    bool OnGalaxyLabelLeaves(const CEGUI::EventArgs& args);
    bool OnIconEnters(const CEGUI::EventArgs& args);
    void PlayHoverSound();
    // The scan details of an object, for a player who does not command it.
    void ShowDetails(MID mid, bool colony);
    // A click on a planet, its station or its colony: the hint goes; a
    // station's target pick takes it, else the object's command screen
    // (kind: its UIScreenType) opens for a commander, its details for anyone
    // else; the camera turns to the planet.
    void OpenPlanetDetails(MID mid, int kind, const Planet* planet);

    GalaxyView3D m_view3D;
    std::vector<UIScreen*> m_rememberedScreens;
    std::map<CEGUI::Window*, Ogre::SceneNode*> m_sunLabels;
    std::map<CEGUI::Window*, Ogre::SceneNode*> m_planetPanels;
    std::map<CEGUI::Window*, Ogre::SceneNode*> m_galaxyLabels;
    std::map<CEGUI::Window*, Ogre::SceneNode*> m_portalLabels;
    std::vector<std::pair<MID, CEGUI::Window*>> m_stationIcons;
    std::vector<std::pair<int, CEGUI::Window*>> m_colonyIcons;
    bool m_rebuilding = false;
    // The side panel closes with the map and closes the map: one close.
    bool m_closing = false;
    CEGUI::Window* m_playerIcon = nullptr;
    CEGUI::Window* m_bountyIcon = nullptr;
    bool m_showStationIcons = true;
    bool m_showColonyIcons = true;
    bool m_showWormholes = true;
    bool m_showPlayerLocation = true;
    bool m_showBountyLocation = true;
    bool m_tooltips = true;
    CEGUI::Window* m_missionText = nullptr;
    float m_lastHoverSound = -1.0f;
    float m_missionTextWidth = 0.0f;
};

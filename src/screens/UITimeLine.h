#pragma once
#include <string>
#include <vector>

#include <CEGUI/Rect.h>
#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Window;
}

// The story's time line: the galaxy's history along the top, a row of
// event markers per faction and the details of one event. In view mode the
// player browses it (the game pauses); in loading mode it stands over the
// dark screen while a scene loads and offers Continue once it has.
class UITimeLine : public UIScreen
{
public:
    static constexpr int kType = UIScreen_TimeLine;
    static constexpr int kHistoryWindows = 21;
    static constexpr int kAlienFaction = 7;
    static constexpr float kCloseFadeTime = 2.0f;

    UITimeLine();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float aspect) override;

    // View mode (true: opened by the player; false: the loading screen).
    // Called before the screen is shown.
    void SetViewMode(bool viewMode, bool showTooltip);
    bool IsViewMode() const { return PausesGame(); }
    // Shows one event of a faction's time line in the details and marks its
    // marker.
    void ShowEvent(int factionKey, int eventIndex);
    int GetShownFaction() const { return m_shownFaction; }
    int GetShownEvent() const { return m_shownEvent; }
    // The game hint line.
    void ShowHint(const std::string& text);
    void ClearHint();

    // One row of markers: marker i stands for event i of the faction.
    struct MarkerRow
    {
        int faction = 0;
        std::vector<CEGUI::Window*> markers;
    };
    const std::vector<MarkerRow>& GetMarkerRows() const { return m_rows; }

private:
    void FillHistory();
    void RefreshMarkers();
    void ShowFactionWeapons(int factionKey);
    void SelectMarker(int factionKey, int eventIndex);
    // The localised name of a faction.
    static std::string FactionName(int faction);

    bool OnPrevClicked(const CEGUI::EventArgs& args);
    bool OnNextClicked(const CEGUI::EventArgs& args);
    bool OnContinueClicked(const CEGUI::EventArgs& args);
    bool OnMarkerClicked(const CEGUI::EventArgs& args);
    bool OnButtonHover(const CEGUI::EventArgs& args);

    float m_closeTime = -1.0f;
    // Whether the loading text (or else the Continue button) was shown last,
    // for the log; -1 before the first frame of a showing.
    int m_loadingShown = -1;
    int m_shownFaction = 0;
    int m_shownEvent = 0;
    CEGUI::Window* m_background = nullptr;
    // The two panels: each holds its frame and everything drawn in it.
    CEGUI::Window* m_eventsPanel = nullptr;
    CEGUI::Window* m_detailsPanel = nullptr;
    std::vector<CEGUI::Window*> m_history;
    CEGUI::Window* m_title = nullptr;
    CEGUI::Window* m_subTitle = nullptr;
    CEGUI::Window* m_date = nullptr;
    CEGUI::Window* m_text = nullptr;
    CEGUI::Window* m_factionIcon = nullptr;
    CEGUI::Window* m_troopIcon = nullptr;
    CEGUI::Window* m_troopLabel = nullptr;
    CEGUI::Window* m_troopSummary = nullptr;
    CEGUI::Window* m_weaponsLabel = nullptr;
    CEGUI::Window* m_weaponsFrame = nullptr;
    CEGUI::Window* m_weapons[3] = {};
    CEGUI::Window* m_prev = nullptr;
    CEGUI::Window* m_next = nullptr;
    CEGUI::Window* m_continue = nullptr;
    CEGUI::Window* m_loadingText = nullptr;
    CEGUI::Window* m_hintText = nullptr;
    std::vector<MarkerRow> m_rows;
    // Where the layout puts the button, the loading text and the hint, which
    // lie in the panels' frames but not in the panels.
    CEGUI::URect m_continueArea;
    CEGUI::URect m_loadingTextArea;
    CEGUI::URect m_hintTextArea;
    CEGUI::UVector2 m_textPosition;
};

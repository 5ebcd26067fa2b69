#pragma once
#include <string>

#include "core/XML.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class EventArgs;
class MultiColumnList;
class Window;
}
class Mobile;
class Scene;

// The ship's scanner panel: a sortable list of the objects of the current
// scene with their kind, name and distance band, with Scan, Hail, Jump and
// Close. Selecting a row selects the object as the HUD target. The list is
// built when the panel opens or the scene activates, follows objects entering
// and leaving, and refreshes one row's distance per frame. A fleet's jump
// target is preselected, and jumping anywhere else asks first.
class UIScanner : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Scanner;
    static constexpr float kSlideTime = 0.5f;
    enum Column
    {
        Column_Type = 0,
        Column_Name = 1,
        Column_Distance = 2
    };

    UIScanner();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    bool OnSelectButtonDown() override;
    void OnDialogResult(bool accepted) override;

    // Rows follow the scene: an object entering, leaving (or docking), and
    // the scene becoming current. Nothing happens while the panel is hidden.
    void AddMobile(Mobile* mobile, Mobile* viewer);
    void RemoveMobile(Mobile* mobile);
    void RefreshList();
    // The object of the selected row in the current scene; null with none.
    Mobile* GetSelectedMobile() const;
    // True when a jump to the target may go ahead now; false when the player
    // was asked to confirm a jump away from the fleet's target instead.
    bool RequestJumpTo(MID target);
    // Where the watched ship's fleet is headed in this stellar (its target,
    // or the first wormhole on the way there); 0 with none.
    MID GetFleetJumpTarget() const;

    // The distance band's text id of a distance in a scene of that kind
    // ("DISTANCE_NEAR" ... "DISTANCE_VERY_FAR").
    static const char* DistanceBand(int sceneKind, float distance);

private:
    bool OnScan(const CEGUI::EventArgs& args);
    bool OnHail(const CEGUI::EventArgs& args);
    bool OnJump(const CEGUI::EventArgs& args);
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);
    bool OnSelectionChanged(const CEGUI::EventArgs& args);
    bool PassesTutorialGate(bool show) const;
    void ClearList();
    void SelectRow(MID mid);
    Mobile* GetViewer() const;
    std::string BandText(float distance) const;
    static void Refuse();

    CEGUI::Window* m_closeButton = nullptr;
    CEGUI::Window* m_scanButton = nullptr;
    CEGUI::Window* m_hailButton = nullptr;
    CEGUI::Window* m_jumpButton = nullptr;
    CEGUI::Window* m_sceneName = nullptr;
    CEGUI::MultiColumnList* m_list = nullptr;
    MID m_pendingJumpTarget = 0;
    bool m_listUpdating = false;
    int m_refreshRow = 0;
};

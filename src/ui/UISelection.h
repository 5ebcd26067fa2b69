#pragma once
#include <deque>
#include <set>
#include <string>

#include <CEGUI/String.h>

#include "core/XML.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

class Mobile;
class Wormhole;

// The player's selected target: a bracket round it on screen, a text beside
// it coloured by how its faction stands to the viewer, and an arrow at the
// screen's edge while it is off screen. The screen also picks targets: on
// the "Select Next" controls, the next enemy after a kill, an enemy coming
// near while nothing is selected, and what the player keeps hitting.
class UISelection : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Selection;
    // The collision groups the look-at ray meets.
    static constexpr uint32_t kLookRayGroups = 21991;

    UISelection();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float aspect) override;

    MID GetTarget() const { return m_target; }
    void SetTarget(MID mid, bool autoSelected);
    void ClearTarget();
    // Clears the target and every timer and list of the picking.
    void Reset();
    // "Select Next": the best object on screen, cycling through the others
    // on presses within a second.
    MID SelectBestTarget();
    // "Select Next Enemy": the best enemy, or a much nearer one off screen.
    MID SelectNextTarget(bool cycle);
    void OnTargetKilled(Mobile* victim);
    void RecordHit(MID victim);

    // The screen rectangle of the object's selection sphere, in 0..1 of the
    // viewport (centre clamped); false when the sphere is out of view.
    struct Bounds
    {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    };
    bool ProjectTargetBounds(Mobile* mobile, bool capByDistance, Bounds& bounds) const;
    bool IsInFrontOfCamera(const Mobile* mobile) const;
    bool IsPointerVisible() const;

    // An object on screen competing to be picked: its distance from the
    // viewer and the centre of its bracket (0..1 of the screen).
    struct Candidate
    {
        Mobile* mobile = nullptr;
        float distance = 0.0f;
        float x = 0.0f, y = 0.0f;
    };
    // Nearer and nearer the screen centre is better; asteroids and space
    // turrets come after other objects.
    static bool IsBetterCandidate(const Candidate& candidate, const Candidate& best);

    // The clockwise angle from screen up towards the point, in degrees
    // 0..360, for a point in camera space (x right, y up).
    static float PointerAngle(float x, float y);
    // Where along the screen border the pointer sits for that angle, in
    // relative units: W and H the viewport's pixels, pw and ph the pointer's
    // pixels, ws and hs its relative size.
    static void PointerPosition(float angle, float W, float H, float pw, float ph, float ws, float hs, float& x,
                                float& y);

private:
    struct Hit
    {
        MID mid;
        float time;
    };
    Mobile* Viewer() const;
    bool IsTargetable(Mobile* viewer, Mobile* candidate, bool skipCurrent, bool excludeRecent, bool hostileOnly,
                      float range) const;
    Mobile* FindTarget(Mobile* viewer, bool onScreenOnly, bool hostileOnly, float range);
    MID Select(bool manual, bool onScreenOnly, bool hostileOnly, float range, bool autoSelected);
    bool FollowWatchedTarget(Mobile* viewer);
    // While the tutorial holds the target, a pick by control tells the
    // player so instead: true when it did.
    bool ShowTargetLocked();
    // A person falling dead: no longer a target, its last text stays.
    static bool IsDying(const Mobile* mobile);
    void UpdateAutoTarget();
    bool IsAutoTargetSuppressed() const;
    // One of the objects the player's planet survey is to reveal.
    bool IsSurveyTarget(MID mid) const;
    bool SelectNearbyTarget();
    bool SelectMostHitTarget();
    bool ViewerMayAutoTarget(Mobile* viewer) const;
    std::string BuildTargetText(Mobile* target, Mobile* viewer) const;
    // A line break and the star system a wormhole leads to, once that
    // system is revealed; empty before.
    static std::string GetWormholeDestinationLine(const Wormhole* wormhole);
    void SetTargetText(const std::string& text, int relation, bool story);
    void FadeTargetText(float dt);
    void PlaceTargetText(Mobile* viewer, Mobile* target);
    void PlaceOffscreenPointer(Mobile* target);
    void PlaceBracket(Mobile* viewer, Mobile* target);
    void HideMarkers();

    MID m_target = 0;
    bool m_autoSelected = false;
    float m_timeSelected = -1.0f;
    std::set<MID> m_recentTargets;
    float m_timeTargetKilled = -1.0f;
    float m_timeLastAutoCheck = -1.0f;
    std::deque<Hit> m_recentHits;
    float m_timeManualSelect = -1.0f;
    CEGUI::Window* m_text = nullptr;
    int m_shownRelation = 0;
    CEGUI::Window* m_pointer = nullptr;
    CEGUI::Window* m_bracket = nullptr;
};

/*
 * Runs the scanner panel: it lists the radar-visible objects of the current scene by type, name
 * and distance band, and lets the player scan, hail or jump to the selected one. SetActive opens
 * the panel and fills the list through RefreshList and AddMobile; Update then keeps the distances
 * current, one row per call. Each cell carries its object's MID as its ID, and GetSelectedMobile
 * turns the selection back into an object of the scene for the button handlers. Distances are
 * measured from the object the camera watches. While the tutorial runs, a gate decides whether the
 * panel may open or close.
 */
#include "ui/UIScanner.h"

#include <cmath>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/Numbers.h"
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "core/TextDirectory.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "missions/MissionSystem.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "render/CameraSystem.h"
#include "screens/UIDialog.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "story/IntroSystem.h"
#include "story/TutorialFunction.h"
#include "story/TutorialSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "travel/DockSystem.h"
#include "travel/JumpSystem.h"
#include "ui/ListboxNumberItem.h"
#include "ui/UIHint.h"
#include "ui/UIScanDetails.h"
#include "ui/UISelection.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "ui/HudViewer.h"

namespace
{
// Marks story targets in the list and takes the place of the relation colour, so such a row does
// not show friend or foe.
const CEGUI::Colour kStoryTargetColour(0.78f, 0.025f, 1.0f, 1.0f);
const CEGUI::Colour kSelectionColour(0.1f, 0.1f, 0.1f, 1.0f);
// The place of the entombed souls, who speak to a visitor once.
const char* const kTombsScene = "Vevudav";

void PlaySound(int type)
{
    SoundSystem::Get()->PlayUISound(type, false);
}

void ShowText(const char* id, float seconds)
{
    UITextMessage::Show(TextDirectory::Get()->LookupText(id), seconds);
}

// The error sound with a text for that long.
void RefuseWithText(const char* id, float seconds)
{
    PlaySound(UISound_Error);
    ShowText(id, seconds);
}

bool Active(int screen)
{
    return UISystem::Get()->IsScreenActive(screen);
}

// True during a holo challenge or while an instructor ship exists; either one puts the panel under
// PassesTutorialGate.
bool TutorialRuns()
{
    const TutorialSystem* tutorial = TutorialSystem::Get();
    return (tutorial->GetActiveHoloChallenge() != 0 || tutorial->GetInstructorShipMID() != 0);
}

bool TalkingToInstructor()
{
    const ConversationSystem* talk = ConversationSystem::Get();
    return Active(UIScreen_Communicate) && talk->IsTalkingToFlightInstructor();
}

// Asks the player's own ship, whereas the jump handlers use the ship the camera watches. False
// without a player ship.
bool PlayerJumpPending()
{
    const Ship* ship = UniverseSystem::Get()->GetPlayerShip();
    return ship && ship->IsJumpPending();
}

// A list item in the small font with the selection brush, coloured.
void Style(CEGUI::ListboxTextItem* item, const CEGUI::ColourRect& colour)
{
    item->setFont("FontSmall");
    item->setSelectionBrushImage("TaharezLook/ListboxSelectionBrush");
    item->setSelectionColours(kSelectionColour);
    item->setTextColours(colour);
}

Scene* CurrentScene()
{
    SceneSystem* scenes = SceneSystem::Get();
    return scenes->GetCurrentScene();
}
}

// Only looks the windows up; a window may be null, so later code tests each before use. Handlers
// and columns follow in Init.
UIScanner::UIScanner() : UIScreen(ScreenAlign_KeepLeft, kType, "Scanner", true, false)
{
    m_closeButton = LayoutWindow("Scanner/CloseButton");
    m_scanButton = LayoutWindow("Scanner/ScanButton");
    m_hailButton = LayoutWindow("Scanner/HailButton");
    m_jumpButton = LayoutWindow("Scanner/JumpButton");
    m_sceneName = LayoutWindow("Scanner/SceneName");
    m_list = static_cast<CEGUI::MultiColumnList*>(LayoutWindow("Scanner/ObjectList"));
    if (m_list)
    {
        CEGUI::Scrollbar* scroll = m_list->getVertScrollbar();
        const std::initializer_list<CEGUI::Window*> parts = {scroll, scroll->getIncreaseButton(),
                                                             scroll->getDecreaseButton()};
        // Without multi-click events CEGUI reports fast repeated clicks as separate presses, so
        // each quick click on the bar or its arrows scrolls.
        for (CEGUI::Window* window : parts)
            window->setWantsMultiClickEvents(false);
    }
}

void UIScanner::Init()
{
    using CEGUI::Event;
    struct Subscription
    {
        CEGUI::Window* window;
        bool (UIScanner::*handler)(const CEGUI::EventArgs&);
    };
    // Pairs each button with its handler so that all four get the same click and hover wiring; a
    // missing button is skipped and the rest still work.
    for (const Subscription& s :
         {Subscription{m_scanButton, &UIScanner::OnScan}, Subscription{m_hailButton, &UIScanner::OnHail},
          Subscription{m_jumpButton, &UIScanner::OnJump}, Subscription{m_closeButton, &UIScanner::OnClose}})
    {
        if (!s.window)
            continue;
        s.window->subscribeEvent(CEGUI::PushButton::EventClicked, Event::Subscriber(s.handler, this));
        s.window->subscribeEvent(CEGUI::Window::EventMouseEntersArea, Event::Subscriber(&UIScanner::OnHover, this));
    }
    if (m_list)
    {
        m_list->subscribeEvent(CEGUI::MultiColumnList::EventSelectionChanged,
                               Event::Subscriber(&UIScanner::OnSelectionChanged, this));
        TextDirectory* texts = TextDirectory::Get();
        const char* const headers[] = {"SCAN_TYPE", "SCAN_NAME", "SCAN_DISTANCE"};
        // Room for the longest type, name and distance band of the sample's
        // places, headers in the rows' small font, beside the scroll bar of a
        // full list.
        const float widths[] = {0.3f, 0.45f, 0.18f};
        // The loop index is both the column's ID and its position, and AddMobile fills its cells
        // in the same order: type, name, distance. The widths are fractions of the list and add up
        // to 0.93, which leaves 0.07 for the scroll bar.
        for (int column = 0; column < 3; ++column)
        {
            m_list->addColumn(ToCEGUIString(texts->LookupText(headers[column])), column,
                              CEGUI::UDim(widths[column], 0.0f));
            m_list->getHeaderSegmentForColumn(static_cast<CEGUI::uint>(column)).setFont("FontSmall");
        }
    }
    // The links refer to one another, so they are made only when all five windows exist. Scan,
    // hail and jump form a vertical chain, and left from any button leads to the list.
    if (m_scanButton && m_hailButton && m_jumpButton && m_list && m_closeButton)
    {
        AddDPadNeighbour(m_scanButton, {{DPad_Up, m_closeButton}, {DPad_Down, m_hailButton}, {DPad_Left, m_list}});
        AddDPadNeighbour(m_hailButton, {{DPad_Up, m_scanButton}, {DPad_Down, m_jumpButton}, {DPad_Left, m_list}});
        AddDPadNeighbour(m_jumpButton, {{DPad_Up, m_hailButton}, {DPad_Left, m_list}});
        AddDPadNeighbour(m_list, {{DPad_Right, m_scanButton}});
        AddDPadNeighbour(m_closeButton, {{DPad_Right, m_scanButton}, {DPad_Down, m_scanButton}, {DPad_Left, m_list}});
    }
}

// Counts how many limits the distance exceeds and uses the count as the band. Outside stellar
// scenes 600 exceeds 250 and 500 but not 1000, so the band is 2, DISTANCE_FAR. A distance equal to
// a limit stays in the nearer band: exactly 5000 in a stellar scene is still DISTANCE_NEAR.
const char* UIScanner::DistanceBand(int sceneKind, float distance)
{
    static const float kStellar[3] = {5000.0f, 20000.0f, 1000000.0f};
    static const float kNear[3] = {250.0f, 500.0f, 1000.0f};
    static const char* const kBands[4] = {"DISTANCE_NEAR", "DISTANCE_MEDIUM", "DISTANCE_FAR", "DISTANCE_VERY_FAR"};
    const float* limits = sceneKind == Scene::KindStellar ? kStellar : kNear;
    int band = 0;
    // The test for 3 must come first: it keeps the index inside the three limits and leaves 3 for
    // DISTANCE_VERY_FAR.
    while (band < 3 && distance > limits[band])
        ++band;
    return kBands[band];
}

// Picks the limits by the kind of the current scene; without a scene the text is empty.
std::string UIScanner::BandText(float distance) const
{
    const Scene* scene = CurrentScene();
    return scene ? TextDirectory::Get()->LookupText(DistanceBand(scene->GetKind(), distance)) : std::string();
}

// The object distances and relations are seen from: the one the camera watches, looked up in the
// current scene. Callers must expect null.
Mobile* UIScanner::GetViewer() const
{
    const Scene* scene = CurrentScene();
    const CameraSystem* camera = CameraSystem::Get();
    if (!scene || camera->GetWatchedMID() == 0)
        return nullptr;
    return scene->GetMobile(camera->GetWatchedMID());
}

// Also restarts the row cursor of Update, as the old index means nothing in a refilled list.
void UIScanner::ClearList()
{
    if (m_list)
        m_list->resetList();
    m_refreshRow = 0;
}

// Rebuilds the whole list and then restores a selection. It does nothing while the panel is
// inactive, and the list stays empty when there is no scene or no viewer.
void UIScanner::RefreshList()
{
    if (!m_active || !m_list)
        return;
    ClearList();
    Scene* scene = CurrentScene();
    if (!scene)
        return;
    if (m_sceneName)
        m_sceneName->setText(ToCEGUIString(GetSceneName(scene)));
    Mobile* viewer = GetViewer();
    if (!viewer)
        return;
    // Sorts by distance, nearest first, only if no order is set, so an order the player chose by a
    // header is kept on a refill.
    if (m_list->getSortDirection() == CEGUI::ListHeaderSegment::None)
    {
        m_list->setSortColumn(Column_Distance);
        m_list->setSortDirection(CEGUI::ListHeaderSegment::Ascending);
    }
    // While an instructor ship exists, pirate ships are left out of the list.
    const bool instruction = TutorialSystem::Get()->GetInstructorShipMID() != 0;
    for (const auto& [mid, mobile] : scene->GetMobiles())
    {
        if (!mobile->ShowsOnRadar() || mobile->IsDestroyed() || mobile->IsDeleteQueued())
            continue;
        if (instruction && mobile->GetMobileType() == MobileType_Ship && mobile->GetFaction() == Faction_Pirate)
            continue;
        AddMobile(mobile, viewer);
    }
    // Makes OnSelectionChanged ignore the selection made here; otherwise filling the list would
    // play a sound and set the target again. SelectRow catches CEGUI's exceptions, so a missing
    // row cannot leave the flag set.
    m_listUpdating = true;
    const UISelection* selection = UISystem::Get()->GetScreen<UISelection>();
    MID preselect = selection ? selection->GetTarget() : 0;
    // The next jump of the fleet's orders takes precedence over the player's current target.
    if (const MID fleetTarget = GetFleetJumpTarget())
        preselect = fleetTarget;
    if (preselect != 0)
        SelectRow(preselect);
    m_listUpdating = false;
}

void UIScanner::SelectRow(MID mid)
{
    try
    {
        // getRowWithID throws when no row has the ID, for example for a target that is not shown
        // on radar. It runs before the selection is cleared, so a miss changes nothing.
        const CEGUI::uint row = m_list->getRowWithID(static_cast<CEGUI::uint>(mid));
        m_list->clearAllSelections();
        m_list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
        m_list->ensureRowIsVisible(row);
        UISystem::Get()->MoveMouseToListRow(static_cast<int>(row), m_list);
    }
    catch (const CEGUI::Exception&)
    {
        // No such row: nothing to preselect.
    }
}

// Adds one row for the object, coloured by story role or relation. A null object or viewer
// asserts, but only while the panel is active; an inactive panel ignores the call.
void UIScanner::AddMobile(Mobile* mobile, Mobile* viewer)
{
    if (!m_active || !m_list)
        return;
    if (!mobile || !viewer)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Checked here as well as in RefreshList, so the rule does not depend on the caller.
    if (SceneSystem::Get()->IsInsideMobile(mobile) || !mobile->ShowsOnRadar())
        return;
    const float distance = viewer->GetPosition().distance(mobile->GetPosition());
    const int relation = hud::RelationSeenBy(viewer, mobile->GetFaction());
    const MissionSystem* missions = MissionSystem::Get();
    const CEGUI::ColourRect colour =
        missions->IsStoryTarget(mobile) ? CEGUI::ColourRect(kStoryTargetColour) : UISystem::GetRelationColour(relation);
    TextDirectory* texts = TextDirectory::Get();
    // Not every object's description is a text id: one that is not reads as
    // it is written, without a lookup failure in the log.
    auto* type = new CEGUI::ListboxTextItem(ToCEGUIString(texts->LookupTextOrSame(mobile->GetShortDescription())));
    auto* name = new CEGUI::ListboxTextItem(ToCEGUIString(GetMobileName(mobile)));
    // The cell holds the distance as a number but shows the band's text. In a stellar scene 6000
    // and 19000 both read as DISTANCE_MEDIUM and still differ in number.
    auto* band = new ListboxNumberItem(ToIntChecked(distance));
    band->setText(ToCEGUIString(BandText(distance)));
    CEGUI::ListboxTextItem* items[3] = {type, name, band};
    const auto id = static_cast<CEGUI::uint>(mobile->GetMID());
    // Every cell needs the MID: GetSelectedMobile reads it from the first selected cell and Update
    // from the distance cell.
    for (CEGUI::ListboxTextItem* item : items)
    {
        Style(item, colour);
        item->setID(id);
    }
    // A sorted list places a new row by its cell in the sort column, so that cell has to go in
    // with addRow. With the list sorted by distance, the band goes in first, and the loop then
    // sets type and name in the row that addRow returned.
    const bool sorted = m_list->getSortDirection() != CEGUI::ListHeaderSegment::None;
    const CEGUI::uint first = sorted ? m_list->getSortColumn() : static_cast<CEGUI::uint>(Column_Type);
    const CEGUI::uint row = m_list->addRow(items[first], first, id);
    for (CEGUI::uint column = 0; column < 3; ++column)
        if (column != first)
            m_list->setItem(items[column], column, row);
}

// Finds the row by the object's MID, so the object must still be valid here. A null object asserts
// even when the panel is closed; an object without a row asserts only while it is open.
void UIScanner::RemoveMobile(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_active || !m_list)
        return;
    try
    {
        m_list->removeRow(m_list->getRowWithID(static_cast<CEGUI::uint>(mobile->GetMID())));
    }
    catch (const CEGUI::Exception&)
    {
        GAME_ASSERT_FAIL();
    }
}

// Returns null without complaint when nothing is selected, but asserts if a row is selected while
// the scene is missing or inactive. The object is looked up afresh on each call, so no pointer is
// kept in the list.
Mobile* UIScanner::GetSelectedMobile() const
{
    const CEGUI::ListboxItem* item = m_list ? m_list->getFirstSelectedItem() : nullptr;
    if (!item)
        return nullptr;
    Scene* scene = CurrentScene();
    if (!scene || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene->GetMobile(static_cast<MID>(item->getID()));
}

void UIScanner::Update(float dt)
{
    // The slides advance before the test for an active panel, because closing starts a slide out
    // that has to go on while the panel is inactive.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active || !m_list)
        return;
    const int rows = static_cast<int>(m_list->getRowCount());
    Scene* scene = CurrentScene();
    const Mobile* viewer = GetViewer();
    if (rows == 0 || !scene || !viewer)
        return;
    // Each call handles one row, which spreads the work over many frames. With three rows the
    // cursor goes 1, 2, 0, 1. Comparing with >= also brings it back when rows were removed since
    // the last call.
    if (++m_refreshRow >= rows)
        m_refreshRow = 0;
    auto* item = static_cast<ListboxNumberItem*>(
        m_list->getItemAtGridReference(CEGUI::MCLGridRef(static_cast<CEGUI::uint>(m_refreshRow), Column_Distance)));
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Copied out before the row may be removed, since removing it can destroy the item and the log
    // line below still needs the MID.
    const MID mid = static_cast<MID>(item->getID());
    const Mobile* mobile = scene->GetMobile(mid);
    if (!mobile)
    {
        m_list->removeRow(static_cast<CEGUI::uint>(m_refreshRow));
        GAME_ASSERT_FAIL();
        LogErr("UIScanner: failed lookup on MID:" + std::to_string(mid), 2);
        return;
    }
    const float distance = viewer->GetPosition().distance(mobile->GetPosition());
    const CEGUI::String band = ToCEGUIString(BandText(distance));
    // The stored number changes only together with the band, which spares a new sort for each
    // small movement. In a stellar scene a change from 6000 to 19000 does nothing here; passing
    // 20000 updates number, text and order.
    if (band == item->getText())
        return;
    item->SetNumber(ToIntChecked(distance));
    item->setText(band);
    if (m_list->getSortColumn() == Column_Distance && m_list->getSortDirection() != CEGUI::ListHeaderSegment::None)
    {
        // CEGUI ignores a direction that is already set, so the direction is flipped and put back
        // to force a new sort with the changed number.
        const CEGUI::ListHeaderSegment::SortDirection direction = m_list->getSortDirection();
        m_list->setSortDirection(direction == CEGUI::ListHeaderSegment::Ascending
                                     ? CEGUI::ListHeaderSegment::Descending
                                     : CEGUI::ListHeaderSegment::Ascending);
        m_list->setSortDirection(direction);
    }
    else
        m_list->invalidate();
}

// Works out which object the watched ship should jump to next under its fleet's orders, or 0 if
// there is none. Only stellar scenes without stable points count, and only the orders to destroy a
// station or return to the home base give a target.
MID UIScanner::GetFleetJumpTarget() const
{
    const CameraSystem* camera = CameraSystem::Get();
    const Ship* ship = camera->GetWatchedShip();
    Scene* scene = ship ? ship->GetScene() : nullptr;
    if (!scene || scene->GetKind() != Scene::KindStellar)
        return 0;
    Stellar* stellar = scene->AsStellar();
    if (stellar->HasStablePoints())
        return 0;
    const Fleet* fleet = FleetSystem::Get()->GetShipFleet(ship);
    if (!fleet)
        return 0;
    MID target = 0;
    if (fleet->GetActivity() == FleetActivity_DestroyStation)
        target = fleet->GetTargetMID();
    else if (fleet->GetActivity() == FleetActivity_ReturnToHomeBase)
        target = fleet->GetHomeBase();
    // Searched in the whole universe, since the fleet's goal may lie in another scene.
    const Mobile* mobile = target != 0 ? UniverseSystem::Get()->GetMobile(target) : nullptr;
    Scene* targetScene = mobile ? mobile->GetScene() : nullptr;
    if (!targetScene || targetScene->GetKind() != Scene::KindStellar)
        return 0;
    // A goal in this scene is the jump target itself; for one elsewhere it is the first entry of
    // the wormhole route.
    if (targetScene == scene)
        return target;
    std::vector<MID> route;
    if (!UniverseSystem::Get()->FindWormholeRoute(stellar, targetScene->AsStellar(), route) || route.empty())
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return route.front();
}

// Returns true if the caller may go on with the jump at once, and false if the player has to
// confirm it first. It asks only when the fleet's orders name a different object that is present
// in this scene.
bool UIScanner::RequestJumpTo(MID target)
{
    Scene* scene = CurrentScene();
    if (!scene || !scene->IsActive() || scene->GetKind() != Scene::KindStellar || !scene->GetMobile(target))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    const MID fleetTarget = GetFleetJumpTarget();
    if (fleetTarget == 0 || fleetTarget == target)
        return true;
    const Mobile* fleetMobile = scene->GetMobile(fleetTarget);
    if (!fleetMobile)
        return true;
    TextDirectory* texts = TextDirectory::Get();
    std::string text = texts->LookupText("CONFIRM_FLEET_JUMP_TARGET");
    TextDirectory::InsertVar(text, "$FLEET_TARGET$", GetMobileName(fleetMobile));
    TextDirectory::InsertVar(text, "$REQUESTED_TARGET$", GetMobileName(scene->GetMobile(target)));
    if (UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>())
        dialog->ShowOKCancel(this, text, "OK", "Cancel", "");
    // Kept as a MID rather than a pointer, since the object may be gone by the time OnDialogResult
    // reads it.
    m_pendingJumpTarget = target;
    return false;
}

// Resumes the jump that RequestJumpTo held back. Scene and ship are fetched again because they may
// have changed while the dialog was open. Cancelling leaves the scanner open with its selection.
void UIScanner::OnDialogResult(bool accepted)
{
    if (!accepted)
        return;
    Scene* scene = CurrentScene();
    Ship* ship = CameraSystem::Get()->GetWatchedShip();
    if (!scene || !ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (JumpSystem::Get()->RequestJump(scene->GetMobile(m_pendingJumpTarget), ship))
        SetActive(false, false);
}

// The plain refusal: the error sound, and a blink of the hint screen in place of a text of its
// own.
void UIScanner::Refuse()
{
    PlaySound(UISound_Error);
    if (UIHint* hint = UISystem::Get()->GetScreen<UIHint>())
        hint->Blink();
}

bool UIScanner::OnScan(const CEGUI::EventArgs&)
{
    const Mobile* selected = GetSelectedMobile();
    if (TalkingToInstructor() || !selected)
    {
        Refuse();
        return true;
    }
    // The false limits the lookup to the current scene, where the selected object was found.
    if (UIScanDetails* details = UISystem::Get()->GetScreen<UIScanDetails>())
        details->ShowFor(selected->GetMID(), false);
    return true;
}

// Goes through the reasons to refuse in order, each with its own text, and opens a conversation
// only when none applies. The panel closes only if the conversation began.
bool UIScanner::OnHail(const CEGUI::EventArgs&)
{
    Mobile* selected = GetSelectedMobile();
    // While the instructor is talking, a hail passes only at one tutorial step and only to the
    // start station. It then ends the flight instruction and goes on as an ordinary hail, so the
    // checks below still apply.
    if (TalkingToInstructor())
    {
        if (TutorialSystem::Get()->GetSolvedFunction() != TutorialFunction_StationHailed)
        {
            Refuse();
            return true;
        }
        if (!selected || selected->GetMID() != IntroSystem::Get()->GetStartStationMID())
        {
            RefuseWithText("TUTORIAL_SELECT_STATION_IN_SCAN_LIST", 5.0f);
            return true;
        }
        TutorialSystem::Get()->OnFlightInstructionFinished(false);
    }
    if (!selected)
    {
        RefuseWithText("NEED_HAIL_TARGET", 4.0f);
        PlaySound(UISound_Error);
        return true;
    }
    const Mobile* viewer = GetViewer();
    if (!viewer)
    {
        GAME_ASSERT_FAIL();
        RefuseWithText("DOES_NOT_RESPOND", 4.0f);
        PlaySound(UISound_Error);
        return true;
    }
    // A friendly station talks only to ships its docking beam can reach.
    const Ship* station = selected->IsMobileType(MobileType_Ship) ? selected->AsShip() : nullptr;
    // All the conditions must hold for the range to matter: a hostile station, one without a dock
    // or a viewer that is not a ship skips this refusal.
    if (station && station->IsStation() && station->HasComponent(ShipComponent_Dock) &&
        viewer->IsMobileType(MobileType_Ship) && !FactionSystem::Get()->AreMobilesHostile(viewer, selected) &&
        !DockSystem::Get()->IsInDockingRange(station, viewer->AsShip(), 1.0f))
    {
        std::string text = TextDirectory::Get()->LookupText("NOT_WITHIN_DOCKING_RANGE");
        TextDirectory::InsertVar(text, "$STATION$", GetMobileName(selected));
        UITextMessage::Show(text, 4.0f);
        PlaySound(UISound_Error);
        return true;
    }
    // A result of 0 means that no conversation began, and the player is told that the target does
    // not respond.
    if (ConversationSystem::Get()->BeginConversation(viewer->GetMID(), selected->GetMID()) != 0)
    {
        SetActive(false, false);
        return true;
    }
    TextDirectory* texts = TextDirectory::Get();
    std::string text = texts->LookupText("DOES_NOT_RESPOND");
    TextDirectory::InsertVar(text, "$TARGET$", GetMobileName(selected));
    UITextMessage::Show(text, 3.0f);
    PlaySound(UISound_Error);
    return true;
}

// One button does two steps: the first press requests a jump to the selected object, and a press
// while a jump is pending engages it.
bool UIScanner::OnJump(const CEGUI::EventArgs&)
{
    UIHint::CancelHint(TextDirectory::Get()->LookupText("ENGAGE_JUMP_HINT"));
    Ship* ship = CameraSystem::Get()->GetWatchedShip();
    if (!ship)
    {
        RefuseWithText("NEED_SHIP_TO_JUMP", 4.0f);
        return true;
    }
    // Tested before scene and selection, because engaging a pending jump needs neither.
    if (ship->IsJumpPending())
    {
        JumpSystem::Get()->EngageJump(ship);
        return true;
    }
    const Scene* scene = CurrentScene();
    Mobile* selected = GetSelectedMobile();
    if (!scene || scene->GetKind() != Scene::KindStellar)
        RefuseWithText("ONLY_JUMP_IN_SPACE", 4.0f);
    else if (!selected)
        RefuseWithText("NO_JUMP_TARGET", 4.0f);
    else if (RequestJumpTo(selected->GetMID()) && JumpSystem::Get()->RequestJump(selected, ship))
    {
        PlaySound(UISound_Accept);
        SetActive(false, false);
    }
    return true;
}

bool UIScanner::OnClose(const CEGUI::EventArgs&)
{
    // The player's own close passes true for the hooks, unlike the closes after a hail or jump.
    SetActive(false, true);
    return true;
}

bool UIScanner::OnHover(const CEGUI::EventArgs&)
{
    // A sliding panel can move its buttons under a resting cursor, which would set off hover
    // sounds nobody asked for.
    if (!IsSlidingIn() && !IsSlidingOut())
        PlaySound(UISound_Hover);
    return true;
}

// Makes the picked row the target of the selection screen. Selections made by RefreshList are
// skipped through m_listUpdating.
bool UIScanner::OnSelectionChanged(const CEGUI::EventArgs&)
{
    if (m_listUpdating)
        return true;
    if (const Mobile* selected = GetSelectedMobile())
    {
        if (UISelection* selection = UISystem::Get()->GetScreen<UISelection>())
            selection->SetTarget(selected->GetMID(), false);
        // Among the tombs, a soul that has spoken already says so when picked.
        const Scene* scene = CurrentScene();
        if (scene && scene->GetName() == kTombsScene)
        {
            const Person* person = selected->IsMobileType(MobileType_Person) ? selected->AsPerson() : nullptr;
            // A person without conversation data counts as not having spoken; like any other pick
            // among the tombs, it closes the text message left from an earlier one.
            if (person && person->GetConversationData() && person->GetConversationData()->IsTalkDisabled())
                RefuseWithText("VEVUDAV_ALREADY_SPOKE_TO_ENTOMBED_SOUL", 3.0f);
            else
                UISystem::Get()->SetScreenActive(UIScreen_TextMessage, false, false);
        }
    }
    if (!IsSlidingIn())
        PlaySound(UISound_Modify);
    return true;
}

// Passes the button on to CEGUI as a left click and compares the selection before and after. If
// the click picked another row, the focus moves to the scan button; a click on the same row leaves
// it. The items are only compared, not read, so it does not matter if the click changed the list.
bool UIScanner::OnSelectButtonDown()
{
    const CEGUI::ListboxItem* before = m_list ? m_list->getFirstSelectedItem() : nullptr;
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMouseButtonDown(CEGUI::LeftButton);
    const CEGUI::ListboxItem* after = m_list ? m_list->getFirstSelectedItem() : nullptr;
    if (after != before && m_scanButton)
        SetFocusWindow(m_scanButton);
    return true;
}

// Decides whether the panel may change to the wanted state; outside the tutorial it always may. A
// refusal gives its own feedback, so the caller only has to stop.
bool UIScanner::PassesTutorialGate(bool show) const
{
    if (!TutorialRuns())
        return true;
    switch (TutorialSystem::Get()->GetSolvedFunction())
    {
    // Before any function is solved, opening and closing are both free unless the communication
    // screen is up; then only the error sound plays, without the hint's blink.
    case TutorialFunction_None:
        if (!Active(UIScreen_Communicate))
            return true;
        PlaySound(UISound_Error);
        return false;
    // At this step the panel may open but not close.
    case TutorialFunction_ScannerPanelOpened:
        if (show)
            return true;
        break;
    // At these steps the panel may only close, and only once the player's ship has a jump pending.
    case TutorialFunction_AsteroidJumpEngaged:
    case TutorialFunction_StationJumpEngaged:
        if (!show && PlayerJumpPending())
            return true;
        break;
    default:
        break;
    }
    Refuse();
    return false;
}

// Asking for the current state does nothing, so a slide is not started twice. The gate comes
// before any change, so a refused call leaves the panel and the other screens as they were.
void UIScanner::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    if (!PassesTutorialGate(show))
        return;
    // Has to come before RefreshList, which does nothing while m_active is false.
    UIScreen::SetActive(show, runHooks);
    UISystem* ui = UISystem::Get();
    if (show)
    {
        SlideIn(Slide_Right, kSlideTime);
        if (m_list)
            SetFocusWindow(m_list);
        RefreshList();
        ui->SetScreensActive({UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_Mission, UIScreen_MissionSummary,
                              UIScreen_Ship, UIScreen_Shop, UIScreen_SkillTree, UIScreen_SpeedMeter, UIScreen_TimeLine},
                             false);
        return;
    }
    // Emptied before the slide starts, so the panel leaves the screen without rows.
    ClearList();
    SlideOut(Slide_Left, kSlideTime);
    // Opening hid the speed meter; it comes back only if the camera watches a ship.
    if (CameraSystem::Get()->GetWatchedShip())
        ui->SetScreenActive(UIScreen_SpeedMeter, true, false);
    // The details belong to a pick in this list, so they close along with it.
    ui->SetScreenActive(UIScreen_ScanDetails, false, false);
}

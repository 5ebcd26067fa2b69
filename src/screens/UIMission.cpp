/*
 * Runs the mission log of the watched character: a list of missions and, for the selected one, its
 * text, time left, reward and a 3D portrait. Each list item carries its mission's id, with 0
 * standing for no selection, and a change of selection raises the event that fills in the details.
 * SetActive decides whether the log may open, and Update opens it unasked when the player has a
 * mission not yet viewed. Details are written on selection, while the time left and the pulsing
 * meter are renewed on every update of an open log.
 */
#include "screens/UIMission.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "ai/FlightSystem.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionProgress.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "missions/RankSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "screens/UIGalaxyView.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "ui/SceneImage.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kMissionSlideTime = 0.5f;
constexpr float kNoMissionsSeconds = 3.0f;
// At this rank a mission's rank points are no longer shown as a reward.
constexpr int kMaxRank = 8;

std::string MissionText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// A path missing from the layout is passed over, so callers need not check for the window.
void SetMissionText(const std::string& path, const std::string& text)
{
    if (CEGUI::Window* window = UIScreen::LayoutWindow(path))
        window->setText(ToCEGUIString(text));
}

// A reward frame and the group of windows it frames.
void ShowRewardFrame(const std::string& path, bool show)
{
    if (CEGUI::Window* frame = UIScreen::LayoutWindow(path))
    {
        frame->setVisible(show);
        if (frame->getParent())
            frame->getParent()->setVisible(show);
    }
}

// True between the request to destroy the map's 3D view and its end. Opening the log and building
// a portrait both have to wait for that.
bool GalaxyMapClosing()
{
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    return map && map->GetGalaxyView3D().IsDestroyRequested();
}

// What the contact is to the player: his post, or his name when he holds
// none (a mission handed over from the developer console names the player).
std::string ContactRole(const Person& contact)
{
    return contact.GetOccupation() == Occupation_None
               ? GetMobileName(&contact)
               : EnumMap::GetEnumText(EnumMap::Occupation, contact.GetOccupation());
}

// "Medic in Velmora Station".
std::string ContactLine(const Person& contact)
{
    std::string line = MissionText("UIMISSION_CONTACT_INFO");
    TextDirectory::InsertVar(line, "$OCCUPATION$", ContactRole(contact));
    TextDirectory::InsertVar(line, "$SCENE$", contact.GetScene() ? GetSceneName(contact.GetScene()) : std::string());
    return line;
}

// Null when the mission has no contact id, when no such object is found or when it is not a
// person. ShowMissionDetails then falls back on the contact name stored in the mission.
Person* ContactPerson(const Mission& mission)
{
    Mobile* contact = mission.GetContact() ? UniverseSystem::Get()->GetMobile(mission.GetContact()) : nullptr;
    return contact && contact->IsMobileType(MobileType_Person) ? contact->AsPerson() : nullptr;
}
}

UIMission::UIMission() : UIScreen(ScreenAlign_KeepCentre, kType, "Mission", true, false)
{
    m_list = static_cast<CEGUI::Listbox*>(LayoutWindow("Mission/List/Listbox"));
    if (m_list)
    {
        // With multi-click events off, CEGUI delivers a quick second press as an ordinary one, so
        // rapid clicks on the scrollbar each count.
        m_list->getVertScrollbar()->setWantsMultiClickEvents(false);
        m_list->getVertScrollbar()->getIncreaseButton()->setWantsMultiClickEvents(false);
        m_list->getVertScrollbar()->getDecreaseButton()->setWantsMultiClickEvents(false);
    }
    if (CEGUI::Window* meter = LayoutWindow("Mission/RankReward/NextRankMeterBar"))
    {
        // The meter's size as laid out is saved here, before ShowReward starts resizing it. Later
        // sizes are worked out from these values, so they must not be read again from a window
        // already changed.
        m_meterFullWidth = meter->getWidth().d_scale;
        m_meterArea = meter->getArea();
    }
}

UIMission::~UIMission() = default;

void UIMission::Init()
{
    // Without this window there is no portrait, which is why each use of m_portrait checks it
    // first.
    if (CEGUI::Window* image = LayoutWindow("Mission/Portrait/ScanImage"))
        m_portrait = std::make_unique<SceneImage>(image);
    if (m_list)
        m_list->subscribeEvent(CEGUI::Listbox::EventSelectionChanged,
                               CEGUI::Event::Subscriber(&UIMission::OnSelectionChanged, this));
    CEGUI::Window* close = LayoutWindow("Mission/CloseButton");
    CEGUI::Window* ok = LayoutWindow("Mission/OKButton");
    for (CEGUI::Window* button : {close, ok})
        if (button)
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber(&UIMission::OnClose, this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UIMission::OnHover, this));
        }
    if (close && ok && m_list)
    {
        AddDPadNeighbour(close, {{DPad_Down, m_list}, {DPad_Left, m_list}});
        AddDPadNeighbour(m_list, {{DPad_Left, ok}, {DPad_Right, ok}});
        AddDPadNeighbour(ok, {{DPad_Up, m_list}, {DPad_Left, m_list}});
    }
}

// A watched person comes first, then the pilot of a watched ship. The result is null when neither
// is there, and it can change between calls as the camera moves on.
Person* UIMission::GetWatchedCharacter()
{
    CameraSystem* camera = CameraSystem::Get();
    if (Person* person = camera->GetWatchedPerson(false))
        return person;
    if (const Ship* ship = camera->GetWatchedShip())
        return FlightSystem::Get()->GetPilotOfShip(ship, true);
    return nullptr;
}

// Opening can be refused or put off: without a watched character nothing happens, without missions
// a message and an error sound are given, and while the galaxy map is closing the request is kept
// for Update. Callers must not take the log to be open after passing true.
void UIMission::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    UISystem* ui = UISystem::Get();
    if (!show)
    {
        LogMsg("UIMission: the mission log closes", 2);
        UIScreen::SetActive(false, runHooks);
        // Remembered so that the next opening can return to the same mission.
        m_lastSelected = GetSelectedMission();
        SlideOut(Slide_Up, kMissionSlideTime);
        // The portrait's scene lives only as long as the log is open; each opening builds a new
        // one.
        if (m_portrait)
            m_portrait->DestroyScene();
        return;
    }
    const Person* person = GetWatchedCharacter();
    if (!person)
        return;
    if (!person->GetMissionData() || person->GetMissionData()->GetMissions().empty())
    {
        UITextMessage::Show(MissionText("NO_MISSIONS"), kNoMissionsSeconds);
        SoundSystem::Get()->PlayUISound(UISound_Error, false);
        return;
    }
    if (GalaxyMapClosing())
    {
        // The map's scene goes after this frame: the screen opens then.
        m_showPending = true;
        return;
    }
    LogMsg("UIMission: the mission log opens", 2);
    // Must precede the list calls below, because RefreshMissionList returns at once and
    // SelectMission merely stores the id while the screen is inactive.
    UIScreen::SetActive(true, runHooks);
    ShowRewardFrame("Mission/RankReward/Frame", false);
    ShowRewardFrame("Mission/CredReward/Frame", false);
    if (m_portrait)
    {
        m_portrait->CreateScene(Ogre::ColourValue::White, Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
        m_portrait->SetSkyBox("SkyBox/Grid");
    }
    // Started before any mission is selected, since OnSelectionChanged keeps quiet during the
    // slide and the opening would otherwise play the selection sound.
    SlideIn(Slide_Down, kMissionSlideTime);
    SetFocusWindow(m_list);
    // The remembered mission may be gone by now, so it is looked up first. If it exists, the list
    // is filled without selecting its first entry, which would mark that mission as viewed.
    if (m_lastSelected != 0 && MissionSystem::Get()->GetMission(m_lastSelected, true))
    {
        RefreshMissionList(false);
        SelectMission(m_lastSelected);
    }
    else
    {
        RefreshMissionList(true);
    }
    // These screens give way to the log. The communication and mission summary screens are among
    // them, which is why Update does not open the log by itself while either is active.
    for (int screen : {UIScreen_Bio, UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_Communicate,
                       UIScreen_Equipment, UIScreen_MissionSummary, UIScreen_Scanner, UIScreen_ScanDetails,
                       UIScreen_Ship, UIScreen_Shop, UIScreen_SkillTree, UIScreen_TimeLine})
        ui->SetScreenActive(screen, false, false);
}

// A postponed opening is tried first, then the slides advance, then new missions are announced;
// the portrait, meter and time are updated only while the log is open.
void UIMission::Update(float dt)
{
    if (m_showPending)
    {
        // Cleared before the call, because SetActive sets it again if the map is still closing.
        m_showPending = false;
        SetActive(true, false);
    }
    UpdateSlideIn();
    UpdateSlideOut();

    UISystem* ui = UISystem::Get();
    Person* person = GetWatchedCharacter();
    const MID controlled = PlayerControl::Get() ? PlayerControl::Get()->GetControlledMID() : 0;
    const IntroSystem* intro = IntroSystem::Get();
    // The log opens by itself only while the player controls his own person or ship; an id of 0,
    // used when there is no PlayerControl, never qualifies.
    const bool playerControls =
        controlled != 0 && (controlled == intro->GetPlayerMID() || controlled == intro->GetPlayerShipMID());
    // A debriefing on screen is read first: opening the log would close it,
    // and closing it pays the mission's reward unseen.
    if (person && person->GetMissionData() && playerControls && !ui->IsScreenActive(UIScreen_Communicate) &&
        !ui->IsScreenActive(UIScreen_GalaxyView) && !ui->IsScreenActive(UIScreen_Equipment) &&
        !ui->IsScreenActive(UIScreen_MissionSummary) && !GalaxyMapClosing() && !ui->IsFading())
    {
        // A copy: showing a mission may change the list.
        const std::vector<int> missions = person->GetMissionData()->GetMissions();
        for (int id : missions)
        {
            const Mission* mission = MissionSystem::Get()->GetMission(id, true);
            if (!mission || mission->IsViewedByPlayer())
                continue;
            SoundSystem::Get()->PlayUISound(UISound_MissionAcquired, false);
            // Returns at once if the log is already open.
            SetActive(true, true);
            SelectMission(id);
            // Marks the mission as viewed, so the next update does not announce it again.
            ShowMissionDetails(id);
        }
    }
    if (!m_active)
        return;
    if (m_portrait)
        m_portrait->Update(dt);
    PulseMeter(dt);
    UpdateTimeLeft();
}

// Fades the gain part of the rank meter out and in at 0.5 alpha per second. The alpha value is
// kept in the window itself and only the direction in m_pulseRising, so the pulse does not depend
// on the frame rate for its speed.
void UIMission::PulseMeter(float dt)
{
    CEGUI::Window* meter = LayoutWindow("Mission/RankReward/NextRankMeterBar");
    if (!meter)
        return;
    float alpha = meter->getAlpha();
    if (m_pulseRising)
    {
        alpha += 0.5f * dt;
        if (alpha >= 0.8f)
        {
            // The rise ends with a jump from about 0.8 to full. One cycle is then 1.4 seconds down
            // from 1.0 to 0.3 and 1 second up to 0.8.
            alpha = 1.0f;
            m_pulseRising = false;
        }
    }
    else
    {
        alpha -= 0.5f * dt;
        if (alpha <= 0.3f)
        {
            alpha = 0.3f;
            m_pulseRising = true;
        }
    }
    meter->setAlpha(alpha);
}

void UIMission::UpdateTimeLeft()
{
    const int id = GetSelectedMission();
    if (id == 0 || !GetWatchedCharacter())
        return;
    const Mission* mission = MissionSystem::Get()->GetMission(id, true);
    // The mission can end while it is selected; its details are then emptied and the list is built
    // again with nothing selected.
    if (!mission)
    {
        ClearDetails();
        RefreshMissionList(false);
        return;
    }
    // Expiry is a moment in game time, and -1 means no limit. With an expiry of 500 and the clock
    // at 470 the text shows 30 seconds; once the moment has passed, it stays at 0.
    if (mission->GetExpiry() == -1.0f)
        SetMissionText("Mission/Details/Time/Text", MissionText("MISSION_UNLIMITED_TIME"));
    else
        SetMissionText("Mission/Details/Time/Text", FormatTime(std::max(0.0f, mission->GetExpiry() - GameNow())));
}

// Reads the id that RefreshMissionList stored in the item. Both an empty selection and a missing
// list give 0, so 0 cannot serve as a mission's id here.
int UIMission::GetSelectedMission() const
{
    const CEGUI::ListboxItem* item = m_list ? m_list->getFirstSelectedItem() : nullptr;
    return item ? static_cast<int>(item->getID()) : 0;
}

// Rebuilds the whole list from the watched character's missions, which drops the current
// selection. Ids that no longer lead to a mission are left out.
void UIMission::RefreshMissionList(bool selectFirst)
{
    if (!m_active || !m_list)
        return;
    m_list->resetList();
    const Person* person = GetWatchedCharacter();
    if (!person || !person->GetMissionData())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (int id : person->GetMissionData()->GetMissions())
    {
        const Mission* mission = MissionSystem::Get()->GetMission(id, true);
        if (!mission)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // The listbox owns the item and deletes it on reset, as CEGUI does by default, so no
        // pointer to it is kept.
        auto* item = new CEGUI::ListboxTextItem(ToCEGUIString(MissionSystem::Get()->GetMissionTitle(mission)),
                                                static_cast<CEGUI::uint>(id));
        item->setSelectionBrushImage("TaharezLook/ListboxSelectionBrush");
        m_list->addItem(item);
    }
    // Selecting raises OnSelectionChanged, which fills in the details; with nothing selected they
    // have to be emptied here.
    if (selectFirst && m_list->getItemCount() > 0)
        m_list->setItemSelectState(static_cast<size_t>(0), true);
    else
        ClearDetails();
}

// The emptied time text stays empty, because UpdateTimeLeft returns early while nothing is
// selected.
void UIMission::ClearDetails()
{
    for (const char* path :
         {"Mission/Details/Contact/Text", "Mission/Details/Time/Text", "Mission/Details/MissionInfo"})
        SetMissionText(path, "");
    ShowRewardFrame("Mission/RankReward/Frame", false);
    ShowRewardFrame("Mission/CredReward/Frame", false);
    if (m_portrait)
        m_portrait->ClearEntities();
}

// While the log is closed this only notes the id, and SetActive selects that mission at the next
// opening if it still exists.
void UIMission::SelectMission(int missionId)
{
    if (!m_active || !m_list)
    {
        m_lastSelected = missionId;
        return;
    }
    for (size_t i = 0; i < m_list->getItemCount(); ++i)
    {
        CEGUI::ListboxItem* item = m_list->getListboxItemFromIndex(i);
        // Sets every item, not just the match, so that earlier selections are dropped: for id 7 in
        // a list of 4, 7 and 9, only the second item is switched on.
        m_list->setItemSelectState(item, static_cast<int>(item->getID()) == missionId);
    }
}

bool UIMission::OnSelectionChanged(const CEGUI::EventArgs&)
{
    const int id = GetSelectedMission();
    if (id != 0)
    {
        ShowMissionDetails(id);
        if (!IsSlidingIn())
            SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    }
    else if (m_list && m_list->getItemCount() > 0)
    {
        // A list with entries falls back on its first one. This raises the event again, and that
        // second call shows the details.
        m_list->setItemSelectState(static_cast<size_t>(0), true);
    }
    return true;
}

bool UIMission::OnClose(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

bool UIMission::OnHover(const CEGUI::EventArgs&)
{
    // During a slide the buttons move under a resting cursor, which raises the same event as a
    // real hover.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

// Fills the right-hand side for one mission and marks it as viewed. It works from the id alone and
// does not look at the list's selection, so a caller can show a mission directly, as Update does.
void UIMission::ShowMissionDetails(int missionId)
{
    const Person* person = GetWatchedCharacter();
    Mission* mission = MissionSystem::Get()->GetMission(missionId, true);
    if (!person || !mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    mission->SetViewedByPlayer(true);
    const Person* contact = ContactPerson(*mission);
    SetMissionText("Mission/Details/Contact/Text", contact ? ContactLine(*contact) : mission->GetContactName());

    std::string details;
    // In most stages the text is the progress followed by the known facts, one to a line. While
    // the player still has to report to the contact, it names the person to see and where; without
    // a contact person it stays empty.
    if (mission->GetStage() != MissionStage_AssignedReportToContact)
    {
        details = (mission->GetProgress() ? mission->GetProgress()->GetProgressText() : std::string()) + "\n";
        for (const auto& info : mission->GetKnownInfo())
            details += info->GetDescription() + "\n";
    }
    else if (contact)
    {
        details = MissionText("MISSION_REPORT_TO_CONTACT");
        TextDirectory::InsertVar(details, "$CONTACT_NAME$", GetMobileName(contact));
        TextDirectory::InsertVar(details, "$CONTACT_OCCUPATION$", ContactRole(*contact));
        TextDirectory::InsertVar(details, "$CONTACT_SCENE$",
                                 contact->GetScene() ? GetSceneName(contact->GetScene()) : std::string());
    }
    // Done last, so that escaped line breaks in the inserted texts are converted too.
    SetMissionText("Mission/Details/MissionInfo", TextDirectory::UnescapeNewlines(details));
    ShowReward(*mission, *person);
    ShowPortrait(*mission);
}

void UIMission::ShowReward(const Mission& mission, const Person& person)
{
    // The two frames exclude each other. With 5 rank points and 500 credits the rank frame appears
    // and shows both; with no points but 500 credits the credits frame appears; with neither, both
    // stay hidden.
    const bool rankReward = mission.GetRankPoints() >= 1 && RankSystem::Get()->GetPlayerRank() != kMaxRank;
    ShowRewardFrame("Mission/RankReward/Frame", rankReward);
    ShowRewardFrame("Mission/CredReward/Frame", !rankReward && mission.GetCredits() >= 1);
    std::string credits = MissionText("REWARD_CREDITS");
    TextDirectory::InsertVar(credits, "$CREDITS$", mission.GetCredits());
    if (!rankReward)
    {
        SetMissionText("Mission/CredReward/Credits/Text", credits);
        return;
    }
    SetMissionText("Mission/RankReward/Credits", credits);
    const int rank = person.GetRankData() ? person.GetRankData()->GetRank() : 1;
    std::string points = MissionText("MISSION_RANK_REWARD");
    TextDirectory::InsertVar(points, "$RANK_POINTS$", mission.GetRankPoints());
    SetMissionText("Mission/RankReward/RankPoints", points);
    for (const auto& [path, number] :
         {std::make_pair("Mission/RankReward/CurRank", rank), std::make_pair("Mission/RankReward/NextRank", rank + 1)})
    {
        std::string text = MissionText("MISSION_RANK");
        TextDirectory::InsertVar(text, "$RANK$", number);
        SetMissionText(path, text);
    }
    // Progress towards the next rank as it stands and as it would be with this mission's points
    // added.
    float now = RankSystem::Get()->GetRankProgress(&person, 0);
    float after = RankSystem::Get()->GetRankProgress(&person, mission.GetRankPoints());
    if (now > after)
        GAME_ASSERT_FAIL();
    now = std::clamp(now, 0.0f, 1.0f);
    // The reward may reach beyond the next rank, so the meter stops at full: a result of 1.3 is
    // drawn as 1.0.
    after = std::clamp(after, 0.0f, 1.0f);
    if (CEGUI::Window* bar = LayoutWindow("Mission/RankReward/CurRankMeterBar"))
        bar->setWidth(CEGUI::UDim(now * m_meterFullWidth, 0.0f));
    if (CEGUI::Window* gain = LayoutWindow("Mission/RankReward/NextRankMeterBar"))
    {
        // Starts from the saved area, not the current one, which an earlier mission may have
        // narrowed. With a full width of 0.4 and progress going from 0.25 to 0.5, the first bar is
        // 0.1 wide and the gain runs from left + 0.1 to left + 0.2, so the two meet.
        CEGUI::URect area = m_meterArea;
        const float left = m_meterArea.d_min.d_x.d_scale;
        area.d_min.d_x.d_scale = left + now * m_meterFullWidth;
        area.d_max.d_x.d_scale = left + after * m_meterFullWidth;
        gain->setArea(area);
    }
    // A person of no faction has no ranks to tell of.
    const Faction* faction = FactionSystem::Get()->GetFaction(person.GetFaction(), false);
    const int ranks = faction ? static_cast<int>(faction->GetRankEntries().size()) : 0;
    // Ranks count from 1 up to the faction's number of entries. At the last rank there is no next
    // entry, and the tooltip keeps its text.
    const RankEntry* current = rank >= 1 && rank <= ranks ? faction->GetRankEntry(rank) : nullptr;
    const RankEntry* next = rank + 1 <= ranks ? faction->GetRankEntry(rank + 1) : nullptr;
    CEGUI::Window* tooltip = LayoutWindow("Mission/RankReward/RankMeterTooltip");
    if (!current || !next || !tooltip)
        return;
    std::string tip = MissionText("RANK_POINTS_TOOLTIP");
    TextDirectory::InsertVar(tip, "$NEXT_RANK$", rank + 1);
    TextDirectory::InsertVar(tip, "$POINTS$", person.GetRankData()->GetRankPoints() - current->m_requiredRankPoints);
    // Both figures count from the threshold of the current rank: with thresholds of 100 and 250, a
    // person with 160 points reads 60 of 150.
    TextDirectory::InsertVar(tip, "$POINTS_NEEDED$", next->m_requiredRankPoints - current->m_requiredRankPoints);
    TextDirectory::InsertVar(tip, "$NEXT_RANK_PRIVILEGE$",
                             TextDirectory::Get()->LookupTextOrSame(next->m_privilegeBrief));
    tooltip->setTooltipText(ToCEGUIString(tip));
}

// Builds the portrait from the scan image data stored in the mission, so it needs no living
// target.
void UIMission::AddMissionPortrait(SceneImage& portrait, const Mission& mission)
{
    const int kind = mission.GetScanImageMobileType();
    portrait.AddEntity(mission.GetScanImageMesh(), mission.GetScanImageMaterialOverride(), kind, Ogre::Vector3::ZERO,
                       0.0f, 1.0f, mission.GetScanImageAnimation(), mission.GetScanImageAnimationSpeed(),
                       mission.GetScanImageCameraOffset(), kind == MobileType_Person, false);
}

// Replaces the previous mission's model and name. It needs a scan image mesh and a galaxy map that
// is not closing; otherwise it returns before touching the scene.
void UIMission::ShowPortrait(const Mission& mission)
{
    if (!m_portrait)
        return;
    if (mission.GetScanImageMesh().empty() || GalaxyMapClosing())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_portrait->ClearEntities();
    const Mobile* target =
        mission.GetTargetShipMID() ? UniverseSystem::Get()->GetMobile(mission.GetTargetShipMID()) : nullptr;
    // This one kind of target is shown from the object itself, handed over with its position
    // negated: (120, 0, -40) goes in as (-120, 0, 40). All other missions use their stored image.
    if (target && target->GetTemplateName() == "AlienSpacePortal")
        m_portrait->AddMobile(target, -target->GetPosition(), "", 1.0f, false);
    else
        AddMissionPortrait(*m_portrait, mission);
    const int type = mission.GetMissionType();
    // Set for every mission, not just the two types, so that turning resumes when another mission
    // is selected after one of them.
    m_portrait->SetTurningStopped(type == MissionType_UnstableWormhole || type == MissionType_PathToAlienStellar);

    std::string name;
    if (type == MissionType_UnstableWormhole)
        name = "Unstable Wormhole";
    else if (type != MissionType_SurveyPlanet && type != MissionType_PathToAlienStellar)
    {
        // The first name found wins, in the order ship, person, other object; the check on name
        // keeps later candidates from overwriting it. The planet is tried only when all three give
        // nothing.
        for (const std::string* candidate :
             {&mission.GetTargetShipName(), &mission.GetTargetPersonName(), &mission.GetTargetMobileName()})
            if (name.empty() && !candidate->empty())
                name = TextDirectory::Get()->LookupTextOrSame(*candidate);
        if (name.empty() && !mission.GetTargetPlanetName().empty())
        {
            name = MissionText("PLANET_NAME");
            TextDirectory::InsertVar(name, "$NAME$",
                                     TextDirectory::Get()->LookupTextOrSame(mission.GetTargetPlanetName()));
        }
        else if (name.empty())
        {
            GAME_ASSERT_FAIL();
        }
    }
    // Written even when empty, as for a planet survey, so that the name of the mission shown
    // before does not linger.
    SetMissionText("Mission/Portrait/Name", name);
}

/*
 * Fills and drives the panel about the person the camera watches. Opening it runs the base class's
 * switch first, then builds the emblem scene, starts the slide and calls Refresh, which reads the
 * person, his faction record and his rank entry and passes them on to the rank meter and the
 * medals. Refresh does nothing while the screen is closed, so the order of the steps in SetActive
 * matters. Texts come from the directory as templates whose $...$ marks are filled before a window
 * gets them, and windows the layout lacks are skipped.
 */
#include "screens/UIBio.h"

#include <CEGUI/CEGUI.h>
#include <OgreColourValue.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "items/PossessionData.h"
#include "missions/MissionBadgeDirectory.h"
#include "missions/MissionData.h"
#include "missions/RankData.h"
#include "missions/RankEntry.h"
#include "missions/RankSystem.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "screens/UITimeLine.h"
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
// The rank that has no next one: from here on the meter stands full and the privilege line is
// hidden. Ranks count from 1, which is why rank + 1 is checked against the size of the entry list
// with <= and not <.
constexpr int kLastRank = 8;
constexpr float kBioSlideTime = 0.5f;

// Returns by value, so that callers can fill the marks in place with InsertVar and leave the
// directory's own text alone.
std::string BioText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

void SetBioText(const std::string& path, const std::string& text)
{
    if (CEGUI::Window* window = UIScreen::LayoutWindow(path))
        window->setText(ToCEGUIString(text));
}

std::string RankNumber(int rank)
{
    std::string text = BioText("RANK_NUMBER");
    TextDirectory::InsertVar(text, "$RANK$", std::to_string(rank));
    return text;
}

// One grade's image and count in a line of the medal tooltip.
std::string MedalMark(const char* image, const char* count)
{
    return std::string("[colour='FFFFFFFF'][image-width='15'][image-height='15'][image='icon/") + image +
           "'][colour='FF000000'] " + count;
}
}

UIBio::UIBio() : UIScreen(ScreenAlign_KeepRight, kType, "Bio", true, false) {}

// Defined here and not in the header because the header only declares SceneImage, and unique_ptr
// needs the full type to delete it.
UIBio::~UIBio() = default;

void UIBio::Init()
{
    // Must be read before ShowRankMeter first sets the bar: that method scales this width, and a
    // bar already shortened would be taken for the full one.
    if (CEGUI::Window* bar = LayoutWindow("Bio/RankMeter/Bar"))
        m_barWidth = bar->getWidth().d_scale;
    if (CEGUI::Window* emblem = LayoutWindow("Bio/FactionEmblem"))
        m_emblem = std::make_unique<SceneImage>(emblem);
    const std::pair<const char*, bool (UIBio::*)(const CEGUI::EventArgs&)> buttons[] = {
        {"Bio/TimeLine/Button", &UIBio::OnTimeLineClicked},
        {"Bio/CloseButton", &UIBio::OnCloseClicked},
    };
    for (const auto& [path, handler] : buttons)
        if (CEGUI::Window* button = LayoutWindow(path))
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UIBio::OnButtonHovered, this));
        }
    CEGUI::Window* timeLine = LayoutWindow("Bio/TimeLine/Button");
    CEGUI::Window* privilege = LayoutWindow("Bio/NextRankPrivilege");
    CEGUI::Window* close = LayoutWindow("Bio/CloseButton");
    // The links name one another, so they are made only when all three windows are there.
    if (timeLine && privilege && close)
    {
        AddDPadNeighbour(timeLine, {{DPad_Up, privilege}, {DPad_Left, privilege}, {DPad_Right, close}});
        AddDPadNeighbour(privilege, {{DPad_Up, close}, {DPad_Right, close}, {DPad_Down, timeLine}});
        AddDPadNeighbour(close, {{DPad_Down, privilege}, {DPad_Left, privilege}});
    }
}

void UIBio::Update(float dt)
{
    // The slides are moved on even when the screen is not active, because SetActive starts the
    // slide out while closing; behind the m_active check the panel would stop halfway.
    UpdateSlideIn();
    UpdateSlideOut();
    if (m_active && m_emblem)
        m_emblem->Update(dt);
}

void UIBio::SetActive(bool show, bool runHooks)
{
    // A repeated call must not build the emblem scene twice or start the slide anew.
    if (show == m_active)
        return;
    // Comes before the rest because Refresh returns at once unless m_active is already set.
    UIScreen::SetActive(show, runHooks);
    UISystem* ui = UISystem::Get();
    if (show)
    {
        // The scene has to exist before Refresh, which puts the faction's logo into it.
        if (m_emblem)
            m_emblem->CreateScene(Ogre::ColourValue::White, Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
        SlideIn(Slide_DownLeft, kBioSlideTime);
        Refresh();
        // These screens make way for the panel. The energy meter is among them and is brought back
        // on closing, the others are not.
        for (int screen : {UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_Communicate, UIScreen_Equipment,
                           UIScreen_Mission, UIScreen_MissionSummary, UIScreen_Scanner, UIScreen_ScanDetails,
                           UIScreen_Ship, UIScreen_Shop, UIScreen_TimeLine, UIScreen_EnergyMeter})
            ui->SetScreenActive(screen, false, false);
        SetFocusWindow(LayoutWindow("Bio/TimeLine/Button"));
    }
    else
    {
        if (m_emblem)
            m_emblem->DestroyScene();
        SlideOut(Slide_UpRight, kBioSlideTime);
        // The energy meter belongs to a ship, so it returns only if the camera is watching one at
        // this moment.
        if (CameraSystem::Get()->GetWatchedShip())
            ui->SetScreenActive(UIScreen_EnergyMeter, true, false);
    }
}

void UIBio::Refresh()
{
    if (!m_active)
        return;
    const Person* person = CameraSystem::Get()->GetWatchedPerson(true);
    const int faction = person ? person->GetFaction() : 0;
    // The record stays null when there is no person, so the one check below covers both and person
    // can be used freely after it.
    const Faction* record = person ? FactionSystem::Get()->GetFaction(faction, false) : nullptr;
    if (!record)
        return;
    const int rank = person->GetRankData()->GetRank();
    const RankEntry* entry = record->GetRankEntry(rank);
    if (!entry)
        return;
    if (m_emblem)
    {
        // Refresh can run many times while the screen is open; without clearing, every run would
        // add one more logo to the scene.
        m_emblem->ClearEntities();
        m_emblem->AddEntity(FactionSystem::GetFactionLogoMesh(faction), "", MobileType_Device, Ogre::Vector3::ZERO,
                            0.0f, 1.0f, "", 0.0f, Ogre::Vector3::ZERO, false, false);
    }
    SetBioText("Bio/Name", TextDirectory::Get()->LookupTextOrSame(person->GetName()));
    SetBioText("Bio/Faction", EnumMap::GetEnumText(EnumMap::Faction, faction));
    std::string title = BioText("RANK_TITLE");
    TextDirectory::InsertVar(title, "$RANK$", std::to_string(rank));
    TextDirectory::InsertVar(title, "$TITLE$", TextDirectory::Get()->LookupTextOrSame(entry->m_title));
    SetBioText("Bio/Rank", title);

    // The privilege the next rank of the player's faction brings.
    if (CEGUI::Window* privilege = LayoutWindow("Bio/NextRankPrivilege"))
    {
        // The rank is the watched person's, but the entry is looked up in the player's own
        // faction. If that faction has no entry for the next rank, the window keeps the text and
        // visibility it had.
        const int playerFaction = FactionSystem::Get()->GetPlayerFaction();
        const Faction* own = FactionSystem::Get()->GetFaction(playerFaction, false);
        if (rank >= kLastRank)
            privilege->setVisible(false);
        else if (const RankEntry* next = own && rank + 1 <= static_cast<int>(own->GetRankEntries().size())
                                             ? own->GetRankEntry(rank + 1)
                                             : nullptr)
        {
            privilege->setVisible(true);
            std::string text = BioText("NEXT_RANK_PRIVILEGE");
            TextDirectory::InsertVar(text, "$PRIVILEGE$",
                                     TextDirectory::Get()->LookupTextOrSame(next->m_privilegeBrief));
            privilege->setText(ToCEGUIString(text));
            std::string tip = BioText("NEXT_RANK_PRIVILEGE_TOOLTIP");
            TextDirectory::InsertVar(tip, "$PRIVILEGE$",
                                     RankSystem::Get()->GetRankPrivilegeText(playerFaction, rank + 1));
            TextDirectory::InsertVar(tip, "$RANK$", std::to_string(rank + 1));
            privilege->setTooltipText(ToCEGUIString(InsertLineBreaks(tip, 80)));
        }
    }
    ShowRankMeter(person, faction, rank);
    ShowMedals(person);
    UpdateCreditsText();
}

// Sets the two rank numbers, the percentage, the bar and its tooltip. The faction is the watched
// person's own, unlike the privilege line in Refresh, which uses the player's.
void UIBio::ShowRankMeter(const Person* person, int faction, int rank)
{
    CEGUI::Window* bar = LayoutWindow("Bio/RankMeter/Bar");
    CEGUI::Window* tooltip = LayoutWindow("Bio/RankMeter/Tooltip");
    // Only the relative part of the width is set, as a share of the layout's width: with
    // m_barWidth 0.4 and a fraction of 0.5 the bar becomes 0.2 wide.
    const auto setBar = [&](float fraction) {
        if (bar)
            bar->setWidth(CEGUI::UDim(m_barWidth * fraction, 0.0f));
    };
    // At the top there is no further entry to measure against, so the meter shows the last step, 7
    // to 8, as completed and returns before the look-ups below.
    if (rank >= kLastRank)
    {
        SetBioText("Bio/RankMeter/CurRank", RankNumber(kLastRank - 1));
        SetBioText("Bio/RankMeter/NextRank", RankNumber(kLastRank));
        SetBioText("Bio/RankMeter/PercentToNextRankText", "100%");
        setBar(1.0f);
        if (tooltip)
            tooltip->setTooltipText(ToCEGUIString(BioText("TOOLTIP_MAX_RANK")));
        return;
    }
    SetBioText("Bio/RankMeter/CurRank", RankNumber(rank));
    SetBioText("Bio/RankMeter/NextRank", RankNumber(rank + 1));
    const float progress = RankSystem::Get()->GetRankProgress(person, 0);
    // Adding 0.5 before the cut to int rounds to the nearest percent: 0.375 gives 37.5 + 0.5 and
    // shows 38%.
    SetBioText("Bio/RankMeter/PercentToNextRankText", std::to_string(static_cast<int>(progress * 100.0f + 0.5f)) + "%");
    setBar(progress);
    const Faction* record = FactionSystem::Get()->GetFaction(faction, false);
    const RankEntry* current = record ? record->GetRankEntry(rank) : nullptr;
    const RankEntry* next = record && rank + 1 <= static_cast<int>(record->GetRankEntries().size())
                                ? record->GetRankEntry(rank + 1)
                                : nullptr;
    // Numbers, percentage and bar are already set at this point; only the tooltip needs both
    // entries and keeps its old text without them.
    if (!current || !next)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    std::string tip = BioText("RANK_POINTS_TOOLTIP");
    TextDirectory::InsertVar(tip, "$NEXT_RANK$", std::to_string(rank + 1));
    // Both point values are counted from the start of the current rank. If this rank needs 500
    // points, the next 800 and the person has 620, the tooltip gets 120 and 300.
    TextDirectory::InsertVar(tip, "$POINTS$",
                             std::to_string(person->GetRankData()->GetRankPoints() - current->m_requiredRankPoints));
    TextDirectory::InsertVar(tip, "$POINTS_NEEDED$",
                             std::to_string(next->m_requiredRankPoints - current->m_requiredRankPoints));
    TextDirectory::InsertVar(tip, "$NEXT_RANK_PRIVILEGE$",
                             TextDirectory::Get()->LookupTextOrSame(next->m_privilegeBrief));
    if (tooltip)
        tooltip->setTooltipText(ToCEGUIString(tip));
}

// Fills the three medal counters and a tooltip with one line for each badge type of the person's
// faction. Without mission data the windows stay as they are.
void UIBio::ShowMedals(const Person* person)
{
    const MissionData* missions = person->GetMissionData();
    if (!missions)
        return;
    int gold = 0;
    int silver = 0;
    int bronze = 0;
    std::string tip = "[colour='FF000000'][font='FontSmall'][bottom-padding='5']" + BioText("BADGE_TOOLTIP_TITLE") +
                      "\n[font='FontSmall'][bottom-padding='0']";
    for (const auto& [type, badge] : MissionBadgeDirectory::Get()->GetBadges())
    {
        // The counters take in badge types, not badges: three gold and one silver of the same type
        // raise gold by one and silver by one. The tooltip line carries the real numbers, 3 and 1.
        const int g = missions->GetGoldBadgeCount(type);
        const int s = missions->GetSilverBadgeCount(type);
        const int b = missions->GetBronzeBadgeCount(type);
        // Every badge type earned counts, also one of another faction.
        gold += g > 0 ? 1 : 0;
        silver += s > 0 ? 1 : 0;
        bronze += b > 0 ? 1 : 0;
        // Stands after the counting on purpose: it only keeps the type out of the tooltip.
        if (!badge.IsForFaction(person->GetFaction()))
            continue;
        std::string line = MedalMark("badge_gold", "$NUM_GOLD$") + "  " + MedalMark("badge_silver", "$NUM_SILVER$") +
                           "  " + MedalMark("badge_bronze", "$NUM_BRONZE$") + "    $BADGE_NAME$\n";
        TextDirectory::InsertVar(line, "$NUM_GOLD$", std::to_string(g));
        TextDirectory::InsertVar(line, "$NUM_SILVER$", std::to_string(s));
        TextDirectory::InsertVar(line, "$NUM_BRONZE$", std::to_string(b));
        TextDirectory::InsertVar(line, "$BADGE_NAME$", TextDirectory::Get()->LookupTextOrSame(badge.GetName()));
        tip += line;
    }
    SetBioText("Bio/GoldMedal/NumberEarned", std::to_string(gold));
    SetBioText("Bio/SilverMedal/NumberEarned", std::to_string(silver));
    SetBioText("Bio/BronzeMedal/NumberEarned", std::to_string(bronze));
    if (CEGUI::Window* medals = LayoutWindow("Bio/Medals/Tooltip"))
        medals->setTooltipText(ToCEGUIString(tip));
}

// Looks the person up itself, so it can be called alone when just the credits have changed,
// without a full Refresh.
void UIBio::UpdateCreditsText()
{
    const Person* person = CameraSystem::Get()->GetWatchedPerson(true);
    if (!person || !person->GetPossessionData())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    std::string text = BioText("EQUIPMENT_UI_CRED");
    TextDirectory::InsertVar(text, "$CRED$", std::to_string(person->GetPossessionData()->GetCredits()));
    SetBioText("Bio/Credits", text);
}

bool UIBio::OnTimeLineClicked(const CEGUI::EventArgs&)
{
    UITimeLine* timeLine = UISystem::Get()->GetScreen<UITimeLine>();
    if (!timeLine)
        return true;
    // The view mode is set before the screen is opened, and the event is chosen once it is open.
    timeLine->SetViewMode(true, false);
    timeLine->SetActive(true, true);
    // The event is picked by the faction of the player known to the intro system, not of the
    // person being watched.
    const Mobile* player = UniverseSystem::Get()->GetMobile(IntroSystem::Get()->GetPlayerMID());
    if (player && player->AsPerson())
        timeLine->ShowEvent(player->GetFaction(), 0);
    timeLine->ClearHint();
    return true;
}

bool UIBio::OnCloseClicked(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

bool UIBio::OnButtonHovered(const CEGUI::EventArgs&)
{
    // While the panel slides, a button can pass under a resting pointer and raise this event; the
    // sound is held back then.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

/*
 * Fills and shows the results screen of a solved mission: units destroyed, favoured weapons and
 * stims, combat meters, badges, reward and portrait. The constructor gathers the layout's windows
 * into rows of slots and notes their original places; ShowMission then fills each row from the
 * mission's statistics, and CentreRow spreads the visible slots about the middle of the row.
 * ShowMission also stores the mission id, which closing the screen uses to move the mission from
 * awaiting its summary to awaiting its reward. ShowMission must therefore run before the screen is
 * closed.
 */
#include "screens/UIMissionSummary.h"

#include <algorithm>
#include <utility>

#include <CEGUI/CEGUI.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "items/ItemFactory.h"
#include "items/Kit.h"
#include "items/Stim.h"
#include "missions/Mission.h"
#include "missions/MissionBadgeDirectory.h"
#include "missions/MissionSystem.h"
#include "missions/RankSystem.h"
#include "objects/Beam.h"
#include "objects/ComponentFactory.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/MissileBay.h"
#include "screens/UIEquipment.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIMission.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "ui/SceneImage.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"

namespace
{
constexpr float kSummarySlideTime = 0.5f;
constexpr int kSummaryMaxRank = 8;

std::string SummaryText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// This and the next two helpers skip a null window, so a layout that lacks one loses only that
// detail and the rest is still filled.
void SetSummaryText(CEGUI::Window* window, const std::string& text)
{
    if (window)
        window->setText(ToCEGUIString(text));
}

void SetShown(CEGUI::Window* window, bool show)
{
    if (window)
        window->setVisible(show);
}

void SetTooltip(CEGUI::Window* window, const std::string& text)
{
    if (window)
        window->setTooltipText(ToCEGUIString(text));
}

// A unit kind's name, looked up as a text.
std::string UnitKindText(int kind)
{
    // The kind indexes a table, so its range is checked first; other kinds give an empty name.
    if (kind < 1 || kind > 9)
        return std::string();
    return TextDirectory::Get()->LookupTextOrSame(EnumMap::UnitKind[kind]);
}

std::string FactionText(int faction)
{
    return faction ? EnumMap::GetEnumText(EnumMap::Faction, faction) : std::string();
}

// Kinds 1 and 4 are drawn from the faction's own image set and the others from the shared icon
// set, yet the faction needs a record in each case. With an image set called blue, kind 4 gives
// "set:blue image:troop".
std::string UnitKindImage(int kind, int faction)
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, false);
    if (!record)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    switch (kind)
    {
    case 1:
        return "set:" + record->GetImagesetName() + " image:building_extractor";
    case 2:
        return "set:icon image:flier_sniper";
    case 3:
        return "set:icon image:mech";
    case 4:
        return "set:" + record->GetImagesetName() + " image:troop";
    case 5:
        return "set:icon image:turret_killer";
    case 6:
        return "set:icon image:battleship";
    case 7:
        return "set:icon image:fleet_killer";
    case 8:
        return "set:icon image:station_killer";
    case 9:
        return "set:icon image:wild";
    default:
        GAME_ASSERT_FAIL();
        return "set:icon image:troop";
    }
}

// What dealt the damage: a gun, a weapon, a beam or a missile bay, or the
// kit a device was built from.
const Item* FindDamageSource(const std::string& name)
{
    ItemFactory* items = ItemFactory::Get();
    // The statistics hold only a name, so each kind of item is tried in turn and the first match
    // wins: a gun hides a beam of the same name.
    if (const Item* gun = items->FindGun(name, true))
        return gun;
    if (const Item* weapon = items->FindWeapon(name, true))
        return weapon;
    if (const Item* beam = ComponentFactory::Get()->FindBeamTemplate(name, true))
        return beam;
    if (const Item* bay = ComponentFactory::Get()->FindMissileBayTemplate(name, true))
        return bay;
    // A device is not returned itself; the kit it was built from serves as the item with the icon
    // and tooltip. The result can be null here as well, and ShowWeapons then hides the slot.
    if (const Device* device = DeviceFactory::Get()->FindTemplate(name, true))
        return items->FindKit(device->GetConstructedFromKit(), true);
    return nullptr;
}

const char* MetalFrame(int metal)
{
    switch (metal)
    {
    case BadgeMetal_Bronze:
        return "set:icon image:badge_bronze";
    case BadgeMetal_Silver:
        return "set:icon image:badge_silver";
    case BadgeMetal_Gold:
        return "set:icon image:badge_gold";
    default:
        GAME_ASSERT_FAIL();
        return "set:icon image:badge_bronze";
    }
}

// These figures only feed the badge tooltip. The bonus in ShowReward comes from
// MissionSystem::GetBadgeBonus, so a change here alone could make the tooltip disagree with the
// sum shown.
int MetalBonusPercent(int metal)
{
    switch (metal)
    {
    case BadgeMetal_Bronze:
        return 5;
    case BadgeMetal_Silver:
        return 10;
    case BadgeMetal_Gold:
        return 15;
    default:
        GAME_ASSERT_FAIL();
        return 0;
    }
}

std::string MetalText(int metal)
{
    return metal >= 1 && metal <= 3 ? TextDirectory::Get()->LookupTextOrSame(MissionNames::Metal[metal])
                                    : std::string();
}

std::string BadgeTooltip(const MissionBadge& badge, int metal)
{
    // The markup is assembled with placeholders and the texts are put in afterwards. CEGUI tints
    // images with the current colour, so it is set to white ahead of the icon and back to black
    // for the text. The percentage is joined in directly: a silver badge ends in +10%.
    std::string tip = "[font='FontNormal'][colour='FF000000']$BADGE_NAME$\n"
                      "[image-width='62'][image-height='62'][colour='FFFFFFFF'][image='" +
                      ToCeguiImageName(badge.GetIcon()) +
                      "']\n"
                      "[font='FontSmall'][colour='FF000000']$BADGE_DESC$\n"
                      "[top-padding='8']$BADGE_TYPE$  [colour='FF000088'][font='FontNormal']$METAL_COLOUR$\n"
                      "[top-padding='0'][colour='FF000000'][font='FontSmall']$CRED_BONUS$  "
                      "[colour='FF000088'][font='FontNormal']+" +
                      std::to_string(MetalBonusPercent(metal)) + "%";
    TextDirectory* texts = TextDirectory::Get();
    TextDirectory::InsertVar(tip, "$BADGE_NAME$", texts->LookupTextOrSame(badge.GetName()));
    TextDirectory::InsertVar(
        tip, "$BADGE_DESC$",
        ToUTF8(InsertLineBreaks(ToCEGUIString(texts->LookupTextOrSame(badge.GetDescription())), 50)));
    TextDirectory::InsertVar(tip, "$BADGE_TYPE$", SummaryText("BADGE_TYPE"));
    TextDirectory::InsertVar(tip, "$METAL_COLOUR$", MetalText(metal));
    TextDirectory::InsertVar(tip, "$CRED_BONUS$", SummaryText("CRED_BONUS"));
    return tip;
}

bool GalaxyMapIsClosing()
{
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    return map && map->GetGalaxyView3D().IsDestroyRequested();
}
}

UIMissionSummary::UIMissionSummary() : UIScreen(ScreenAlign_KeepCentre, kType, "MissionSummary", true, false)
{
    // Each row names its slots by a prefix and a number, here EnemyTroopsDestroyed1 to
    // EnemyTroopsDestroyed4. The last argument is the marker shown in place of an empty row.
    m_enemies = MakeRow("MissionSummary/EnemyTroopsDestroyed", 4, {"Icon", "Number"},
                        "MissionSummary/NoEnemyTroopsDestroyed/Icon");
    m_friendlies = MakeRow("MissionSummary/FriendlyTroopsDestroyed", 4, {"Icon", "Number"},
                           "MissionSummary/NoFriendlyTroopsDestroyed/Icon");
    m_weapons = MakeRow("MissionSummary/FavoredWeapon", 3, {"Icon", "Percent"}, "MissionSummary/NoFavoredWeapon/Icon");
    m_stims = MakeRow("MissionSummary/FavoredStim", 3, {"Icon", "Percent"}, "MissionSummary/NoFavoredStim/Icon");
    // The empty part name makes the numbered badge window itself part of the slot, with Icon and
    // Name inside it.
    m_badges =
        MakeRow("MissionSummary/MissionBadges/Badge", 3, {"", "Icon", "Name"}, "MissionSummary/NoMissionBadges/Icon");
    // Read from the layout before ShowMeters resizes anything: the height of the first bar serves
    // as the full height of all three.
    if (CEGUI::Window* bar = LayoutWindow("MissionSummary/CombatStats/Meter/Bar1"))
        m_barHeight = bar->getHeight().d_scale;
}

UIMissionSummary::~UIMissionSummary() = default;

// Collects the windows of numbered slots. In the result, index 0 of a slot is the window to move
// and the parts follow from index 1: a unit slot is holder, icon, number, and a badge slot is
// frame, frame, icon, name. The Show methods rely on these positions.
UIMissionSummary::Row UIMissionSummary::MakeRow(const std::string& prefix, int count,
                                                const std::vector<std::string>& parts,
                                                const std::string& emptyMarker) const
{
    Row row;
    row.empty = LayoutWindow(emptyMarker);
    for (int n = 1; n <= count; ++n)
    {
        const std::string slot = prefix + std::to_string(n);
        std::vector<CEGUI::Window*> windows;
        for (const std::string& part : parts)
            windows.push_back(LayoutWindow(part.empty() ? slot : slot + "/" + part));
        // A slot moves as one: its first window's parent holds the rest.
        CEGUI::Window* first = windows.front();
        CEGUI::Window* holder = first && !parts.front().empty() ? first->getParent() : first;
        // The layout position is kept so that CentreRow can work from it each time, however often
        // the slots have been moved. A missing holder still adds an entry, which keeps positions
        // and slots the same length.
        row.positions.push_back(holder ? holder->getPosition() : CEGUI::UVector2());
        windows.insert(windows.begin(), holder);
        row.slots.push_back(windows);
    }
    return row;
}

void UIMissionSummary::Init()
{
    if (CEGUI::Window* image = LayoutWindow("MissionSummary/ScanImage"))
        m_portrait = std::make_unique<SceneImage>(image);
    CEGUI::Window* ok = LayoutWindow("MissionSummary/OKButton");
    for (CEGUI::Window* button : {LayoutWindow("MissionSummary/CloseButton"), ok})
        if (button)
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber(&UIMissionSummary::OnClose, this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UIMissionSummary::OnHover, this));
        }
    // Each direction leads back to the OK button, so the pad's focus has nowhere else to go.
    if (ok)
        AddDPadNeighbour(ok, {{DPad_Up, ok}, {DPad_Right, ok}, {DPad_Down, ok}, {DPad_Left, ok}});
    SetTooltip(m_enemies.empty, HeadBodyTooltip("UNITS_DESTROYED", "NO_ENEMIES_DESTROYED"));
    SetTooltip(m_friendlies.empty, HeadBodyTooltip("UNITS_DESTROYED", "NO_FRIENDLIES_DESTROYED"));
    SetTooltip(m_weapons.empty, HeadBodyTooltip("FAVORED_WEAPONS", "NONE"));
    SetTooltip(m_stims.empty, HeadBodyTooltip("FAVORED_STIMS", "NONE"));
    SetTooltip(m_badges.empty, HeadBodyTooltip("MISSION_BADGES", "NO_BADGES_EARNED"));
    SetTooltip(LayoutWindow("MissionSummary/CombatStats/Meter"),
               "[font='FontSmall'][colour='FF000000'][top-padding='5']" + SummaryText("AIM_SUMMARY") + "\n" +
                   SummaryText("DAM_SUMMARY") + "\n" + SummaryText("KILL_SUMMARY"));
}

std::string UIMissionSummary::HeadBodyTooltip(const std::string& headId, const std::string& bodyId)
{
    return "[font='FontNormal'][colour='FF000000']" + SummaryText(headId) +
           "\n[top-padding='5'][bottom-padding='10'][image-width='40'][image-height='40'][colour='FFFFFFFF']"
           "[image='icon/null_circle']\n[top-padding='0'][bottom-padding='0'][font='FontSmall']"
           "[colour='FF000000']" +
           SummaryText(bodyId);
}

void UIMissionSummary::Update(float dt)
{
    // The slides advance before the active test because the slide out begins when the screen is
    // deactivated and has to go on after that.
    UpdateSlideIn();
    UpdateSlideOut();
    if (m_active && m_portrait)
        m_portrait->Update(dt);
}

void UIMissionSummary::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    UIScreen::SetActive(show, runHooks);
    if (show)
    {
        SlideIn(Slide_Down, kSummarySlideTime);
        if (m_portrait)
            m_portrait->CreateScene(Ogre::ColourValue::White, Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
        UISystem* ui = UISystem::Get();
        for (int screen : {UIScreen_Bio, UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_Communicate,
                           UIScreen_Equipment, UIScreen_Mission, UIScreen_Scanner, UIScreen_ScanDetails, UIScreen_Ship,
                           UIScreen_Shop, UIScreen_SkillTree, UIScreen_TimeLine})
            ui->SetScreenActive(screen, false, false);
        SetFocusWindow(LayoutWindow("MissionSummary/OKButton"));
        ui->CenterMouse();
        return;
    }
    SlideOut(Slide_Up, kSummarySlideTime);
    if (m_portrait)
        m_portrait->DestroyScene();
    // The summary was read: the mission goes on to its reward.
    Mission* mission = MissionSystem::Get()->GetMission(m_missionId, true);
    // Only a mission awaiting its summary moves on. One in another stage is left as it is, so
    // closing the screen cannot set it back from a later stage.
    if (!mission)
        GAME_ASSERT_FAIL();
    else if (mission->GetStage() != MissionStage_SolvedAwaitingSummary)
        GAME_ASSERT_FAIL();
    else
        mission->SetStage(MissionStage_SolvedAwaitingReward);
    if (OptionSystem::Get()->m_gdcMode)
        UISystem::Get()->SetScreenActive(UIScreen_Demo, true, false);
}

void UIMissionSummary::OnShow()
{
    SoundSystem::Get()->PlayUISound(UISound_RankUp, false);
}

void UIMissionSummary::OnHide()
{
    SoundSystem::Get()->PlayUISound(UISound_Close, false);
}

bool UIMissionSummary::OnClose(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

bool UIMissionSummary::OnHover(const CEGUI::EventArgs&)
{
    // During a slide the buttons can pass under a resting pointer, which would play the sound
    // without the player moving it.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

void UIMissionSummary::ShowMission(const Mission* mission)
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (mission->GetStage() != MissionStage_SolvedAwaitingSummary)
        GAME_ASSERT_FAIL();
    SetSummaryText(LayoutWindow("MissionSummary/MissionTitle"), MissionSystem::Get()->GetMissionTitle(mission));
    ShowUnits(m_enemies, *mission, true);
    ShowUnits(m_friendlies, *mission, false);
    ShowWeapons(*mission);
    ShowMeters(*mission);
    ShowStims(*mission);
    ShowBadges(*mission);
    ShowReward(*mission);
    if (mission->GetScanImageMesh().empty())
        GAME_ASSERT_FAIL();
    else if (m_portrait)
    {
        // The previous mission's models are removed even when the new ones cannot be added yet.
        m_portrait->ClearEntities();
        if (!GalaxyMapIsClosing())
            UIMission::AddMissionPortrait(*m_portrait, *mission);
    }
    m_missionId = mission->GetMissionId();
}

void UIMissionSummary::ShowUnits(const Row& row, const Mission& mission, bool enemies)
{
    const int faction = enemies ? mission.GetTargetFaction() : mission.GetFaction();
    const std::string factionName = FactionText(faction);
    SetSummaryText(LayoutWindow(enemies ? "MissionSummary/EnemyTroopsDestroyed/Label"
                                        : "MissionSummary/FriendlyTroopsDestroyed/Label"),
                   factionName);
    // Largest counts first; a stable sort keeps equal counts in kind order.
    std::vector<std::pair<int, int>> entries;
    for (const auto& [kind, count] : enemies ? mission.GetEnemiesDestroyed() : mission.GetFriendliesDestroyed())
        entries.emplace_back(kind, count);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    SetShown(row.empty, entries.empty());
    // Kinds beyond the slots are dropped: with six kinds destroyed, only the four largest counts
    // appear.
    const int shown = std::min<int>(static_cast<int>(entries.size()), static_cast<int>(row.slots.size()));
    // Runs over all slots, not just the filled ones, so that those left from an earlier mission
    // are hidden.
    for (int n = 0; n < static_cast<int>(row.slots.size()); ++n)
    {
        CEGUI::Window* icon = row.slots[n][1];
        CEGUI::Window* number = row.slots[n][2];
        SetShown(icon, n < shown);
        SetShown(number, n < shown);
        if (n >= shown)
            continue;
        const auto [kind, count] = entries[n];
        SetWindowImage(icon, UnitKindImage(kind, faction));
        SetSummaryText(number, std::to_string(count));
        std::string tip = SummaryText(enemies ? "UNITS_DESTROYED_ENEMY" : "UNITS_DESTROYED_FRIENDLY");
        TextDirectory::InsertVar(tip, "$FACTION$", factionName);
        TextDirectory::InsertVar(tip, "$UNIT_TYPE$", UnitKindText(kind));
        TextDirectory::InsertVar(tip, "$TOTAL_KILLS$", count);
        if (enemies)
            TextDirectory::InsertVar(tip, "$PLAYER_KILLS$", mission.SumStatistics(true, kind));
        SetTooltip(icon, tip);
    }
    CentreRow(row, shown);
}

void UIMissionSummary::ShowWeapons(const Mission& mission)
{
    std::vector<std::pair<std::string, float>> entries(mission.GetWeaponDamage().begin(),
                                                       mission.GetWeaponDamage().end());
    float total = 0.0f;
    // The total takes in every weapon, including those without a slot, so the percentages shown
    // may add up to less than 100: damage of 50, 30, 15 and 5 shows 50%, 30% and 15%.
    for (const auto& entry : entries)
        total += entry.second;
    // Most damage first; the map's name order breaks ties.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    SetShown(m_weapons.empty, entries.empty());
    const int shown = std::min<int>(static_cast<int>(entries.size()), static_cast<int>(m_weapons.slots.size()));
    for (int n = 0; n < static_cast<int>(m_weapons.slots.size()); ++n)
    {
        CEGUI::Window* icon = m_weapons.slots[n][1];
        CEGUI::Window* percent = m_weapons.slots[n][2];
        const Item* item = n < shown ? FindDamageSource(entries[n].first) : nullptr;
        if (n < shown && !item)
            GAME_ASSERT_FAIL();
        SetShown(icon, item != nullptr);
        SetShown(percent, item != nullptr);
        if (!item)
            continue;
        SetWindowImage(icon, item->GetIcon());
        // Adding 0.5 before the cut rounds to the nearest percent: 2 out of 3 is 66.67 and shows
        // as 67%. Without any damage the share is 0 rather than a division by zero.
        const int share = total > 0.0f ? static_cast<int>(entries[n].second * 100.0f / total + 0.5f) : 0;
        SetSummaryText(percent, std::to_string(share) + "%");
        SetTooltip(icon, UIEquipment::GetItemTooltip(item, ""));
    }
    CentreRow(m_weapons, shown);
}

void UIMissionSummary::ShowStims(const Mission& mission)
{
    std::vector<std::pair<std::string, int>> entries;
    int total = 0;
    for (const auto& [name, count] : mission.GetStimUse())
    {
        // A stim used zero times would take up a slot for nothing, and on its own would leave a
        // total of zero to divide by.
        if (count == 0)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        entries.emplace_back(name, count);
        total += count;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    SetShown(m_stims.empty, entries.empty());
    const int shown = std::min<int>(static_cast<int>(entries.size()), static_cast<int>(m_stims.slots.size()));
    for (int n = 0; n < static_cast<int>(m_stims.slots.size()); ++n)
    {
        CEGUI::Window* icon = m_stims.slots[n][1];
        CEGUI::Window* percent = m_stims.slots[n][2];
        if (n >= shown)
        {
            SetShown(icon, false);
            SetShown(percent, false);
            continue;
        }
        const Stim* stim = ItemFactory::Get()->FindStim(entries[n].first, true);
        if (!stim)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        SetShown(icon, true);
        SetShown(percent, true);
        SetWindowImage(icon, stim->GetIcon());
        // Whole-number division cuts off the fraction, unlike the rounding in ShowWeapons: 2 uses
        // out of 3 show as 66%.
        SetSummaryText(percent, std::to_string(entries[n].second * 100 / total) + "%");
        SetTooltip(icon, UIEquipment::GetItemTooltip(stim, ""));
    }
    CentreRow(m_stims, shown);
}

void UIMissionSummary::ShowMeters(const Mission& mission)
{
    const auto setBar = [this](const char* path, float value) {
        CEGUI::Window* bar = LayoutWindow(path);
        if (!bar)
            return;
        CEGUI::URect area = bar->getArea();
        // Y grows downwards, so the bar stands on its lower edge and its top moves. With the lower
        // edge at 0.9 and a full height of 0.4, a value of 0.5 puts the top at 0.7. The clamp
        // keeps a bar between empty and its full height.
        area.d_min.d_y.d_scale = area.d_max.d_y.d_scale - m_barHeight * std::clamp(value, 0.0f, 1.0f);
        bar->setArea(area);
    };
    float aim = mission.GetShotsFired() > 0
                    ? static_cast<float>(mission.GetShotsHit()) / static_cast<float>(mission.GetShotsFired())
                    : 0.0f;
    const int type = mission.GetMissionType();
    // For these types, hitting with half the shots fills the bar: 30 hits out of 80 is 0.375 and
    // is drawn as 0.75.
    if (type == MissionType_Bounty || type == MissionType_Scout || type == MissionType_SeekAndDestroy ||
        type == MissionType_SpaceBattle)
        aim *= 2.0f;
    setBar("MissionSummary/CombatStats/Meter/Bar1", aim);
    // At least one unit is assumed, since both averages below divide by it.
    const float units = mission.GetNumFriendlyUnits() > 0 ? static_cast<float>(mission.GetNumFriendlyUnits()) : 1.0f;
    const float damageAverage = mission.GetDamageInflicted(false) / units;
    // The player's damage is measured against the average per friendly unit, with the average at a
    // quarter of the bar and four times the average filling it. A total of 1000 among 4 units
    // averages 250, so 500 by the player gives 0.5.
    setBar("MissionSummary/CombatStats/Meter/Bar2",
           damageAverage > 0.0f ? mission.GetDamageInflicted(true) / damageAverage * 0.25f : 0.0f);
    // Kills use the same scale: 12 among 4 units average 3, and 6 by the player give 0.5.
    const float killAverage = static_cast<float>(mission.SumStatistics(false, 0)) / units;
    setBar("MissionSummary/CombatStats/Meter/Bar3",
           killAverage > 0.0f ? static_cast<float>(mission.SumStatistics(true, 0)) / killAverage * 0.25f : 0.0f);
}

void UIMissionSummary::ShowBadges(const Mission& mission)
{
    const std::vector<Mission::Badge> badges = mission.GetBadges();
    if (badges.size() > m_badges.slots.size())
        GAME_ASSERT_FAIL();
    SetShown(m_badges.empty, badges.empty());
    int shown = 0;
    for (int n = 0; n < static_cast<int>(m_badges.slots.size()); ++n)
    {
        CEGUI::Window* frame = m_badges.slots[n][0];
        const MissionBadge* badge =
            n < static_cast<int>(badges.size()) ? MissionBadgeDirectory::Get()->GetBadge(badges[n].first) : nullptr;
        // Hiding the frame is enough, as the icon and name are its child windows and vanish with
        // it.
        SetShown(frame, badge != nullptr);
        if (!badge)
            continue;
        ++shown;
        const int metal = badges[n].second;
        SetWindowImage(frame, MetalFrame(metal));
        SetWindowImage(m_badges.slots[n][2], badge->GetIcon());
        SetTooltip(m_badges.slots[n][2], BadgeTooltip(*badge, metal));
        SetSummaryText(m_badges.slots[n][3], TextDirectory::Get()->LookupTextOrSame(badge->GetName()));
    }
    CentreRow(m_badges, shown);
}

void UIMissionSummary::ShowReward(const Mission& mission)
{
    const int credits = mission.GetCredits();
    // The bonus is a fraction of the credits, cut to a whole number: 250 credits at 0.15 give
    // 37.5, so 37 is added and +287 shown. The tooltip gets both parts separately.
    const int bonus = static_cast<int>(MissionSystem::Get()->GetBadgeBonus(&mission) * static_cast<float>(credits));
    CEGUI::Window* cred = LayoutWindow("MissionSummary/Cred");
    SetSummaryText(cred, "+" + std::to_string(credits + bonus));
    std::string tip = SummaryText("MISSION_SUMMARY_REWARD_TOOLTIP");
    TextDirectory::InsertVar(tip, "$BASE$", credits);
    TextDirectory::InsertVar(tip, "$BONUS$", bonus);
    SetTooltip(cred, tip);
    SetSummaryText(LayoutWindow("MissionSummary/RankPoints"), RankSystem::Get()->GetPlayerRank() == kSummaryMaxRank
                                                                  ? SummaryText("MAX_RANK")
                                                                  : "+" + std::to_string(mission.GetRankPoints()));
}

void UIMissionSummary::CentreRow(const Row& row, int visible)
{
    const std::vector<CEGUI::UVector2>& p = row.positions;
    const int size = static_cast<int>(p.size());
    if (visible < 1 || visible > size)
        return;
    const auto mid = [&](int a, int b) { return (p[a].d_x.d_scale + p[b].d_x.d_scale) / 2.0f; };
    // Fewer slots than the full row are spread about its middle. Four slots at 0.1, 0.3, 0.5 and
    // 0.7 give 0.2, 0.4 and 0.6 for three, 0.3 and 0.5 for two, and 0.4 for one. Three slots at
    // 0.2, 0.5 and 0.8 give 0.35 and 0.65 for two, and 0.5 for one. The cases cover rows of four
    // and three, the sizes the constructor makes; another size needs cases of its own.
    std::vector<float> xs;
    if (visible == size)
        for (const CEGUI::UVector2& position : p)
            xs.push_back(position.d_x.d_scale);
    else if (size == 4 && visible == 3)
        xs = {mid(0, 1), mid(1, 2), mid(2, 3)};
    else if (size == 4 && visible == 2)
        xs = {p[1].d_x.d_scale, p[2].d_x.d_scale};
    else if (size == 4)
        xs = {mid(1, 2)};
    else if (visible == 2)
        xs = {mid(0, 1), mid(1, 2)};
    else
        xs = {p[1].d_x.d_scale};
    // The holders take the first slot's height and a purely relative x, so a row comes out as one
    // line whatever pixel offsets the layout gave across.
    for (int n = 0; n < visible; ++n)
        if (CEGUI::Window* holder = row.slots[n][0])
            holder->setPosition(CEGUI::UVector2(CEGUI::UDim(xs[n], 0.0f), p[0].d_y));
}

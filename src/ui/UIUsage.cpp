#include "ui/UIUsage.h"

#include <CEGUI/CEGUI.h>

#include "core/EnumMap.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "fleets/AlienPlanetInvasionNewsItem.h"
#include "fleets/NewColonyNewsItem.h"
#include "fleets/NewTechNewsItem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "fleets/NewsSystem.h"
#include "input/InputSystem.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "missions/MissionSystem.h"
#include "missions/RankSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSequence.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "world/SceneSystem.h"
#include "world/CrewRoles.h"
#include "strategy/Faction.h"
#include "world/Stellar.h"
#include "ui/HudViewer.h"

namespace
{
constexpr float kSlideTime = 0.3f;

// Panels that take the player's attention: no prompt while one is up.
const int kPanels[] = {UIScreen_Communicate, UIScreen_Equipment,      UIScreen_Ship,
                       UIScreen_Shop,        UIScreen_BountyList,     UIScreen_Dialog,
                       UIScreen_Mission,     UIScreen_MissionSummary, UIScreen_Landing};

// From this rank on the player reads the news in full in the prompt.
constexpr int kDetailedNewsRank = 7;

std::string Lookup(const char* id)
{
    return TextDirectory::Get()->LookupText(id);
}

// The line naming the kind of a news item.
std::string NewsKindText(const NewsItem& item)
{
    switch (item.GetType())
    {
    case NewsType_NewBattleShip:
        return Lookup("NEW_BATTLESHIP");
    case NewsType_NewColony:
        return Lookup("NEW_COLONY");
    case NewsType_NewStation:
        return Lookup("NEW_STATION");
    case NewsType_PlanetBattle:
        return Lookup("PLANET_BATTLE");
    case NewsType_SpaceBattle:
        return Lookup("SPACE_BATTLE");
    case NewsType_EnergyFluctuation:
        return Lookup("ENERGY_FLUCTUATION");
    case NewsType_AlienSpacePortal:
    case NewsType_AlienPlanetInvasion:
        return Lookup("ALIEN_INVASION");
    case NewsType_NewTech:
        return Lookup("NEW_TECH") + "\n" +
               NewsSystem::GetNewTechTitle(static_cast<const NewTechNewsItem&>(item).GetTech());
    default:
        GAME_ASSERT_FAIL();
        return std::string();
    }
}

std::string FactionText(int faction)
{
    return Lookup(EnumMap::GetEnumName(EnumMap::Faction, faction));
}

// The display name of a news item's planet; false, reported, when it is gone.
bool NewsPlanetName(MID mid, std::string& name)
{
    const Mobile* planet = UniverseSystem::Get()->GetMobile(mid);
    if (!planet || !planet->IsMobileType(MobileType_Planet))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    name = GetMobileName(planet);
    return true;
}

// A news text of the winner and loser of a fight.
std::string BattleText(const char* id, int winner, int loser)
{
    std::string text = Lookup(id);
    TextDirectory::InsertVar(text, "$WINNER$", FactionText(winner));
    TextDirectory::InsertVar(text, "$LOSER$", FactionText(loser));
    return text;
}

// The whole news, for a player of high rank.
std::string DetailedNewsText(const NewsItem& item)
{
    std::string text;
    std::string planet;
    switch (item.GetType())
    {
    case NewsType_NewBattleShip:
        // A built ship's or station's item keeps its name as its location.
        text = Lookup("NEW_BATTLESHIP_ADVANCED");
        TextDirectory::InsertVar(text, "$NAME$", item.GetLocation());
        break;
    case NewsType_NewColony:
        if (!NewsPlanetName(static_cast<const NewColonyNewsItem&>(item).GetColonyPlanetMID(), planet))
            return std::string();
        text = Lookup("NEW_COLONY_ADVANCED");
        TextDirectory::InsertVar(text, "$PLANET$", planet);
        break;
    case NewsType_NewStation:
        text = Lookup("NEW_STATION_ADVANCED");
        TextDirectory::InsertVar(text, "$NAME$", item.GetLocation());
        break;
    case NewsType_PlanetBattle:
    {
        const auto& battle = static_cast<const PlanetBattleNewsItem&>(item);
        if (!NewsPlanetName(battle.GetColonyPlanetMID(), planet))
            return std::string();
        const int loser = battle.GetWinner() == battle.GetAttacker() ? battle.GetDefender() : battle.GetAttacker();
        text = BattleText("PLANET_BATTLE_ADVANCED", battle.GetWinner(), loser);
        TextDirectory::InsertVar(text, "$PLANET$", planet);
        break;
    }
    case NewsType_SpaceBattle:
    {
        const auto& battle = static_cast<const SpaceBattleNewsItem&>(item);
        text = BattleText("SPACE_BATTLE_ADVANCED", battle.GetWinner(), battle.GetLoser());
        // The looked-up name of the star system fought in.
        TextDirectory::InsertVar(text, "$LOCATION$", battle.GetLocation());
        break;
    }
    case NewsType_EnergyFluctuation:
        return Lookup("Galactic News:") + "\n" + Lookup("ENERGY_FLUCTUATION");
    case NewsType_AlienSpacePortal:
        text = Lookup("ALIEN_INVASION_ADVANCED");
        TextDirectory::InsertVar(text, "$STELLAR$", item.GetLocation());
        break;
    case NewsType_AlienPlanetInvasion:
    {
        const auto& invasion = static_cast<const AlienPlanetInvasionNewsItem&>(item);
        if (!NewsPlanetName(invasion.GetColonyPlanetMID(), planet))
            return std::string();
        // The aliens won when the colony fell.
        const int defender = invasion.GetFaction();
        text = invasion.IsColonyDestroyed() ? BattleText("ALIEN_PLANET_INVASION_ADVANCED", Faction_Alien, defender)
                                            : BattleText("ALIEN_PLANET_INVASION_ADVANCED", defender, Faction_Alien);
        TextDirectory::InsertVar(text, "$PLANET$", planet);
        break;
    }
    case NewsType_NewTech:
        return Lookup("Galactic News:") + "\n" + NewsKindText(item);
    default:
        GAME_ASSERT_FAIL();
        return std::string();
    }
    // Not every kind's text names the faction.
    if (text.find("$FACTION$") != std::string::npos)
        TextDirectory::InsertVar(text, "$FACTION$", FactionText(item.GetFaction()));
    return text;
}
}

UIUsage::UIUsage() : UIScreen(ScreenAlign_KeepRight, kType, "Usage", false, false)
{
    m_text = LayoutWindow("Usage/Text");
}

void UIUsage::SetActive(bool show, bool runHooks)
{
    if (show != m_active)
    {
        if (show)
            SlideIn(Slide_Left, kSlideTime);
        else
        {
            m_usageType = 0;
            m_usageTarget = 0;
            SlideOut(Slide_Right, kSlideTime);
        }
    }
    UIScreen::SetActive(show, runHooks);
}

void UIUsage::Update(float)
{
    if (!TimeSystem::Get()->IsPaused())
    {
        UISystem* ui = UISystem::Get();
        const LoadSaveSystem* saves = LoadSaveSystem::Get();
        if (!ui->IsFading() && !saves->IsLoadPending())
            Refresh();
        UpdateSlideIn();
    }
    UpdateSlideOut();
}

bool UIUsage::IsInTheWay() const
{
    UISystem* ui = UISystem::Get();
    for (int panel : kPanels)
        if (ui->IsScreenActive(panel))
            return true;
    if (ui->IsMissionShowPending())
        return true;
    if (ui->IsFading() || ui->IsFadedOut())
        return true;
    const StoryCamSystem* storyCams = StoryCamSystem::Get();
    const StorySystem* story = StorySystem::Get();
    if ((storyCams->GetCurrentSequence() != 0) || story->IsDreamSequenceActive())
        return true;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (scene && scene->IsStellar() && static_cast<Stellar*>(scene)->HasStablePoints())
        return true;
    if (Ship* ship = CameraSystem::Get()->GetWatchedShip())
    {
        if (ship->IsJumpEngaged() || ship->IsJumpPending() || ship->IsLanding() || ship->GetDockingStation() != 0 ||
            !scene || !scene->IsStellar())
            return true;
    }
    UniverseSystem* universe = UniverseSystem::Get();
    const InputSystem* input = InputSystem::Get();
    Mobile* controlled = universe->GetMobile(input->GetControlledMID());
    return !controlled || SceneSystem::Get()->IsInsideMobile(controlled);
}

void UIUsage::Refresh()
{
    if (IsInTheWay())
    {
        SetActive(false, false);
        return;
    }
    if (!SceneSystem::Get()->GetCurrentScene())
        return;
    // The player on foot, or the pilot of the ship he flies.
    Person* person = hud::WatchedPersonOrPilot(true);
    UsageData* usages = person ? person->GetUsageData() : nullptr;
    if (!usages)
        return;

    int type = 0;
    MID target = 0;
    std::string textOverride;
    usages->GetBestUsage(type, target, textOverride);
    // A news offer whose news has gone (read from the log, or dropped) is
    // looked at again even while it is up: it would otherwise stay offered
    // with nothing to read.
    const bool newsGone = type == UsageType_GalacticNews && !NewsSystem::Get()->GetPendingNewsItem();
    if (m_active && type == m_usageType && target == m_usageTarget && !newsGone)
        return;
    m_usageType = type;
    m_usageTarget = target;
    if (type == UsageType_None)
    {
        GAME_ASSERT(target == 0);
        if (m_text)
            m_text->setText("");
        SetActive(false, false);
        return;
    }
    const UsageSequence* kind = UsageDirectory::Get()->GetUsageSequence(type);
    if (!kind)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (target == 0)
        return;
    Mobile* mobile = UniverseSystem::Get()->GetMobile(target);
    if (!mobile)
    {
        // The target is gone: its use must not be offered again.
        usages->RemoveUsage(type, target);
        usages->RemoveUsage(UsageType_MissionContact, target);
        return;
    }

    TextDirectory* texts = TextDirectory::Get();
    std::string text = texts->LookupText(kind->GetNotifyMessage()) + "\n";
    if (type == UsageType_MissionContact)
    {
        const MissionSystem* missions = MissionSystem::Get();
        const Mission* mission = missions->FindBestMissionForContact(target, 0);
        if (!mission)
        {
            // The contact has nothing left to offer.
            usages->RemoveUsage(UsageType_MissionContact, target);
            SetActive(false, false);
            return;
        }
        text += missions->GetMissionTitle(mission);
    }
    else if (type == UsageType_StoredEffect)
    {
        const EffectData* effects = person->GetEffectData();
        const std::string stored = effects ? effects->GetStoredEffect() : std::string();
        if (stored.empty())
        {
            // Spent elsewhere: the offer must not be chosen again.
            GAME_ASSERT_FAIL();
            usages->RemoveUsage(type, target);
            usages->RemoveUsage(UsageType_MissionContact, target);
            SetActive(false, false);
            return;
        }
        if (!EffectSystem::Get()->GetEffectTemplate(stored))
            return;
        // The power is named by the side that wields it.
        if (person->GetFaction() == Faction_Ostravine)
            text += Lookup("Energy Drain");
        else if (person->GetFaction() == Faction_ZozarOvizo)
            text += Lookup("Unleash Rage");
        else
            GAME_ASSERT_FAIL();
    }
    else if (type == UsageType_GalacticNews)
    {
        const NewsItem* news = NewsSystem::Get()->GetPendingNewsItem();
        if (!news)
        {
            // Nothing to read any more: the offer goes, and so does the
            // prompt, which would otherwise keep the text of the use shown
            // before (the next frame finds no use and changes nothing).
            usages->RemoveUsage(UsageType_GalacticNews, target);
            m_usageType = 0;
            m_usageTarget = 0;
            if (m_text)
                m_text->setText("");
            SetActive(false, false);
            return;
        }
        if (RankSystem::Get()->GetPlayerRank() >= kDetailedNewsRank)
            text = DetailedNewsText(*news);
        else
            text += NewsKindText(*news);
    }
    else
    {
        const std::string occupation = hud::PersonOccupationText(mobile);
        text += occupation.empty() ? GetMobileName(mobile) : occupation;
    }
    if (!textOverride.empty())
    {
        // Not every use's own text names its target ("Place an essence in the
        // bowl"): the name goes in only where the text has room for it.
        text = texts->LookupText(textOverride);
        if (text.find("$NAME$") != std::string::npos)
            TextDirectory::InsertVar(text, "$NAME$", GetMobileName(mobile));
    }
    if (m_text && ToUTF8(m_text->getText()) != text)
        m_text->setText(ToCEGUIString(text));
    if (!kind->GetNotifySound().empty() && !WasNotifiedRecently(type, target))
        SoundSystem::Get()->PlaySound2D(kind->GetNotifySound(), SoundSystem::GroupUI, 1.0f, 0.5f, 0.0f, true);
    SetActive(true, false);
}

bool UIUsage::WasNotifiedRecently(int type, MID target)
{
    const float now = TimeSystem::Get()->GetRealTime();
    for (auto it = m_recentNotifications.begin(); it != m_recentNotifications.end();)
    {
        if (now > it->time + kNotifyInterval)
            it = m_recentNotifications.erase(it);
        else if (it->type == type && it->target == target)
            return true;
        else
            ++it;
    }
    m_recentNotifications.push_back({type, target, now});
    return false;
}

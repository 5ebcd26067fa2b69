/*
 * Pages through the active pirate bands one at a time and turns the chosen one into a bounty
 * mission. The band list is fetched anew for every step, since bands can vanish while the screen
 * is open; if none is left, ActiveBandsOrClose tells the player and closes the screen.
 * m_bountyIndex is the shared place in that list and is brought back into range before it is used.
 * Accepting goes through OnAccept, which may ask first in a dialog, and ends in AcceptBounty,
 * which needs m_bountyOfficer to be set and the screen not yet closed.
 */
#include "screens/UIBountyList.h"

#include <algorithm>
#include <string>

#include <CEGUI/CEGUI.h>

#include "ai/FlightSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "fleets/PirateBand.h"
#include "fleets/PirateSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "missions/RankSystem.h"
#include "objects/ComponentFactory.h"
#include "objects/Hull.h"
#include "objects/MobileLook.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "screens/UIDialog.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "ui/SceneImage.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kBountySlideTime = 0.5f;
constexpr float kNoBountiesSeconds = 4.0f;
// The followers' model is drawn with a larger zoom value than the leader's.
constexpr float kLeadShipZoom = 1.0f;
constexpr float kFollowerShipZoom = 1.5f;

const char* const kBountyPrev = "BountyList/Buttons/Prev";
const char* const kBountyNext = "BountyList/Buttons/Next";
const char* const kBountyAccept = "BountyList/Buttons/Accept";
const char* const kBountyClose = "BountyList/CloseButton";
const char* const kBountyGainBar = "BountyList/Reward/NextRankMeterBar";

std::string BountyText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

void SetBountyText(const std::string& path, const std::string& text)
{
    if (CEGUI::Window* window = UIScreen::LayoutWindow(path))
        window->setText(ToCEGUIString(text));
}

void TellNoBounties()
{
    UITextMessage::Show(BountyText("NO_BOUNTIES"), kNoBountiesSeconds);
}

// Clears the old model first, so that paging from band to band leaves one ship in the picture, and
// lets the turning run again for the new one.
void ShowBountyShipModel(SceneImage& image, const std::string& mesh, const std::string& material, int kind, float zoom)
{
    image.ClearEntities();
    image.AddEntity(mesh, material, kind, Ogre::Vector3::ZERO, 0.0f, zoom, "", 1.0f, Ogre::Vector3::ZERO, false, false);
    image.SetTurningStopped(false);
}
}

UIBountyList::UIBountyList() : UIScreen(ScreenAlign_KeepCentre, kType, "BountyList", true, false)
{
    // The full widths are taken at construction, before ShowPower and ShowReward change these
    // windows. Read later, a shortened bar would count as the full one.
    if (CEGUI::Window* meter = LayoutWindow("BountyList/Power/Meter"))
        m_powerFullWidth = meter->getWidth().d_scale;
    if (CEGUI::Window* bar = LayoutWindow(kBountyGainBar))
    {
        // This width also serves as the full width of the bar for the present progress, so the two
        // bars share one scale.
        m_rankBarFullWidth = bar->getWidth().d_scale;
        m_rankBarArea = bar->getArea();
    }
}

UIBountyList::~UIBountyList() = default;

void UIBountyList::Init()
{
    if (CEGUI::Window* image = LayoutWindow("BountyList/LeadShip/ScanImage"))
        m_leadShipImage = std::make_unique<SceneImage>(image);
    if (CEGUI::Window* image = LayoutWindow("BountyList/FollowerShips/ScanImage"))
        m_followerShipImage = std::make_unique<SceneImage>(image);
    CEGUI::Window* prev = LayoutWindow(kBountyPrev);
    CEGUI::Window* next = LayoutWindow(kBountyNext);
    CEGUI::Window* accept = LayoutWindow(kBountyAccept);
    CEGUI::Window* close = LayoutWindow(kBountyClose);
    const std::pair<CEGUI::Window*, bool (UIBountyList::*)(const CEGUI::EventArgs&)> buttons[] = {
        {prev, &UIBountyList::OnPrevClicked},
        {next, &UIBountyList::OnNextClicked},
        {accept, &UIBountyList::OnAcceptClicked},
        {close, &UIBountyList::OnCloseClicked}};
    for (const auto& [button, handler] : buttons)
    {
        // A button missing from the layout is left out; the others still work.
        if (!button)
            continue;
        // Quick clicks page on, one band a click: none counts as a double.
        button->setWantsMultiClickEvents(false);
        button->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this));
        button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                               CEGUI::Event::Subscriber(&UIBountyList::OnButtonHover, this));
    }
    // The three buttons form a row with two ends: pressing left on Prev or right on Next has no
    // neighbour set here.
    if (prev && accept && next)
    {
        AddDPadNeighbour(prev, {{DPad_Right, accept}});
        AddDPadNeighbour(accept, {{DPad_Left, prev}, {DPad_Right, next}});
        AddDPadNeighbour(next, {{DPad_Left, accept}});
    }
}

bool UIBountyList::OnPrevClicked(const CEGUI::EventArgs&)
{
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    ShowPrevious();
    return true;
}

bool UIBountyList::OnNextClicked(const CEGUI::EventArgs&)
{
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    ShowNext();
    return true;
}

bool UIBountyList::OnAcceptClicked(const CEGUI::EventArgs&)
{
    OnAccept();
    return true;
}

bool UIBountyList::OnCloseClicked(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

bool UIBountyList::OnButtonHover(const CEGUI::EventArgs&)
{
    // A sliding screen can move a button under a resting pointer, which would otherwise set off
    // the sound.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

void UIBountyList::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    UISystem* ui = UISystem::Get();
    if (show)
    {
        // Checked before anything is started, so with no bands the screen simply stays closed and
        // there is no scene or slide to undo.
        if (PirateSystem::Get()->CountActiveBands() == 0)
        {
            TellNoBounties();
            return;
        }
        SlideIn(Slide_Down, kBountySlideTime);
        SetFocusWindow(LayoutWindow(kBountyAccept));
        // The scenes must exist before ShowCurrentBounty, which puts the ship models into them.
        // They live only while the screen is open.
        for (SceneImage* image : {m_leadShipImage.get(), m_followerShipImage.get()})
            if (image)
            {
                image->CreateScene(Ogre::ColourValue::White, Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
                image->SetSkyBox("SkyBox/Grid");
            }
        m_bountyIndex = 0;
        // The screen counts as open while the first band is drawn: a band
        // that turns out gone closes it again.
        UIScreen::SetActive(true, runHooks);
        ShowCurrentBounty();
        for (int screen :
             {UIScreen_Bio, UIScreen_CentralMenu, UIScreen_Communicate, UIScreen_Mission, UIScreen_MissionSummary,
              UIScreen_Scanner, UIScreen_Ship, UIScreen_Shop, UIScreen_SkillTree, UIScreen_TimeLine})
            ui->SetScreenActive(screen, false, false);
        return;
    }
    SlideOut(Slide_Up, kBountySlideTime);
    for (SceneImage* image : {m_leadShipImage.get(), m_followerShipImage.get()})
        if (image)
            image->DestroyScene();
    // Closing forgets both the place in the list and the officer, so whatever is still needed of
    // them has to be read before SetActive(false, ...), as AcceptBounty does.
    m_bountyIndex = 0;
    m_bountyOfficer = 0;
    UIScreen::SetActive(false, runHooks);
}

void UIBountyList::Update(float dt)
{
    // Runs before the m_active check because the slide out goes on after the screen has been
    // closed.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
        return;
    for (SceneImage* image : {m_leadShipImage.get(), m_followerShipImage.get()})
        if (image)
            image->Update(dt);
    PulseGainBar(dt);
}

// Makes the bar for the points to be gained glow and fade. The alpha is kept in the window itself
// and m_pulseRising holds the direction.
void UIBountyList::PulseGainBar(float dt)
{
    CEGUI::Window* bar = LayoutWindow(kBountyGainBar);
    if (!bar)
        return;
    float alpha = bar->getAlpha();
    if (m_pulseRising)
    {
        // With dt in seconds, the way up from 0.3 to 0.8 takes one second; there the alpha is set
        // to 1 and the fall back to 0.3 takes 1.4 seconds.
        alpha += 0.5f * dt;
        if (alpha >= 0.8f)
        {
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
    bar->setAlpha(alpha);
}

// Returns a copy of the list, so references into it stay good for the caller even if the screen
// closes or the pirate system changes its own. An empty result means that the screen has already
// been told to close, and the caller must stop.
std::vector<PirateBand> UIBountyList::ActiveBandsOrClose()
{
    std::vector<PirateBand> bands = PirateSystem::Get()->GetActiveBands();
    if (bands.empty())
    {
        TellNoBounties();
        SetActive(false, true);
    }
    return bands;
}

void UIBountyList::ShowPrevious()
{
    const std::vector<PirateBand> bands = ActiveBandsOrClose();
    if (bands.empty())
        return;
    const int count = static_cast<int>(bands.size());
    // Wraps round at the start: with three bands, index 0 goes to 2. An index left too high by a
    // shrunken list is put right in ShowCurrentBounty.
    m_bountyIndex = m_bountyIndex - 1 < 0 ? count - 1 : m_bountyIndex - 1;
    ShowCurrentBounty();
}

void UIBountyList::ShowNext()
{
    const std::vector<PirateBand> bands = ActiveBandsOrClose();
    if (bands.empty())
        return;
    const int count = static_cast<int>(bands.size());
    // Wraps round at the end: with three bands, index 2 goes to 0.
    m_bountyIndex = m_bountyIndex + 1 >= count ? 0 : m_bountyIndex + 1;
    ShowCurrentBounty();
}

// Draws the band at m_bountyIndex, from its number and leader down to the reward. It stops at the
// first thing it cannot find, and the windows further down then keep what they showed before.
void UIBountyList::ShowCurrentBounty()
{
    UniverseSystem* universe = UniverseSystem::Get();
    const Person* player = universe->GetPlayerPerson();
    if (!player)
        return;
    const std::vector<PirateBand> bands = ActiveBandsOrClose();
    if (bands.empty())
        return;
    // The list may have become shorter since the index was set, and the next line uses it as a
    // subscript without a check.
    m_bountyIndex = MathUtil::ClampIndex(static_cast<unsigned>(bands.size()), m_bountyIndex);
    const PirateBand& band = bands[m_bountyIndex];
    const PirateDesc* desc = PirateSystem::Get()->FindPirateDesc(band.desc);
    Person* leader = universe->GetPerson(band.leader);
    // The leader is a person; the ship to be shown is the one he pilots. A band whose description,
    // leader or ship is gone cannot be drawn.
    const Mobile* ship = leader ? FlightSystem::Get()->GetShipOfPilot(leader, true) : nullptr;
    if (!desc || !leader || !ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    std::string number = BountyText("BOUNTY_NUMBER");
    // The index counts from 0 but the player reads from 1: index 0 of three bands gives 1 and 3.
    TextDirectory::InsertVar(number, "$NUMBER$", m_bountyIndex + 1);
    TextDirectory::InsertVar(number, "$TOTAL$", static_cast<int>(bands.size()));
    SetBountyText("BountyList/Buttons/BountyNumber", number);
    SetBountyText("BountyList/Name/Text", GetMobileName(leader));

    const Faction* faction = FactionSystem::Get()->GetMobileFaction(leader, false);
    if (!faction)
        return;
    TextDirectory* texts = TextDirectory::Get();
    SetBountyText("BountyList/Faction/Text", texts->LookupTextOrSame(faction->GetName()));
    std::string crimes;
    // The comma goes in front of every crime but the first, so the list needs no trimming at its
    // end.
    for (const std::string& crime : desc->m_crimes)
        crimes += (crimes.empty() ? "" : ", ") + texts->LookupTextOrSame(crime);
    SetBountyText("BountyList/Crimes/Text", crimes);
    const int power = GetPiratePower(&band);
    ShowPower(power);
    SetBountyText("BountyList/Location/Text", GetLocationText(leader));
    SetBountyText("BountyList/Description/Text", texts->LookupTextOrSame(desc->m_longDescription));
    ShowLeadShip(*ship);
    // Without a follower model the reward below is not filled in either.
    if (!ShowFollowers(band))
        return;
    ShowReward(band, *player);
    LogMsg("UIBountyList: " + number + ": " + GetMobileName(leader) + ", power " + std::to_string(power), 2);
}

// Shows a power of 0 to 10 as a share of the meter's full width: 4 fills four tenths. A value
// outside the range is logged by the assertion and drawn as 0, so the bar cannot leave its frame;
// GetPiratePower itself gives 1 to 10.
void UIBountyList::ShowPower(int power)
{
    if (power < 0 || power > 10)
    {
        GAME_ASSERT_FAIL();
        power = 0;
    }
    if (CEGUI::Window* meter = LayoutWindow("BountyList/Power/Meter"))
        meter->setWidth(CEGUI::UDim(m_powerFullWidth * static_cast<float>(power) / 10.0f, 0.0f));
}

// Takes mesh and material from the living ship, so a ship with a material override appears here as
// it does in space.
void UIBountyList::ShowLeadShip(const Mobile& ship)
{
    if (m_leadShipImage)
        ShowBountyShipModel(*m_leadShipImage, ship.GetMeshName(), ship.Look().GetMaterialOverride(),
                            ship.GetMobileType(), kLeadShipZoom);
    std::string details = BountyText("LEAD_SHIP_DETAILS");
    TextDirectory::InsertVar(details, "$NAME$", GetMobileName(&ship));
    SetBountyText("BountyList/LeadShip/Details", details);
}

// Picks the followers' mesh from the band's description, not from the ships themselves: first the
// hull override, then the ship template. Returns false if neither the description nor, when it is
// needed, the template can be found.
bool UIBountyList::ShowFollowers(const PirateBand& band)
{
    const PirateDesc* desc = PirateSystem::Get()->FindPirateDesc(band.desc);
    if (!desc)
        return false;
    std::string mesh;
    if (!desc->m_followerHullOverride.empty())
    {
        // A hull that is not there is reported by the look-up; the ship
        // template's own hull is shown instead.
        const auto* hull = static_cast<const Hull*>(
            ComponentFactory::Get()->FindTemplate(ShipComponent_Hull, desc->m_followerHullOverride));
        if (hull)
            mesh = hull->GetMesh();
    }
    // Reached without an override, with an unknown one, or with a hull that names no mesh.
    if (mesh.empty())
    {
        const Ship* follower = ShipFactory::Get()->FindTemplate(desc->m_followerShipTemplate);
        if (!follower)
            return false;
        mesh = follower->GetMeshName();
    }
    if (m_followerShipImage)
        ShowBountyShipModel(*m_followerShipImage, mesh, "", MobileType_Ship, kFollowerShipZoom);
    std::string details = BountyText("FOLLOWER_SHIP_DETAILS");
    // The band's ship list includes the leader's own, hence one less: five ships are shown as four
    // followers.
    TextDirectory::InsertVar(details, "$NUM$", static_cast<int>(band.ships.size()) - 1);
    SetBountyText("BountyList/FollowerShips/Details", details);
    return true;
}

void UIBountyList::ShowReward(const PirateBand& band, const Person& player)
{
    std::string credits = BountyText("REWARD_CREDITS");
    TextDirectory::InsertVar(credits, "$CREDITS$", MissionSystem::Get()->GetBountyCredits(band.desc));
    SetBountyText("BountyList/Reward/Credits", credits);
    std::string points = BountyText("MISSION_RANK_REWARD");
    TextDirectory::InsertVar(points, "$RANK_POINTS$", kBountyRankPoints);
    SetBountyText("BountyList/Reward/RankPoints", points);
    // A player without rank data is treated as rank 1.
    const int rank = player.GetRankData() ? player.GetRankData()->GetRank() : 1;
    for (const auto& [path, number] :
         {std::make_pair("BountyList/Reward/CurRank", rank), std::make_pair("BountyList/Reward/NextRank", rank + 1)})
    {
        std::string text = BountyText("MISSION_RANK");
        TextDirectory::InsertVar(text, "$RANK$", number);
        SetBountyText(path, text);
    }
    // The second argument adds points to those the player has, so the two calls give the progress
    // before and after the reward.
    float now = RankSystem::Get()->GetRankProgress(&player, 0);
    float after = RankSystem::Get()->GetRankProgress(&player, kBountyRankPoints);
    if (now > after)
        GAME_ASSERT_FAIL();
    now = std::clamp(now, 0.0f, 1.0f);
    // A reward that carries the progress past 1 is drawn only up to the end of the bar.
    after = std::clamp(after, 0.0f, 1.0f);
    if (CEGUI::Window* bar = LayoutWindow("BountyList/Reward/CurRankMeterBar"))
        bar->setWidth(CEGUI::UDim(now * m_rankBarFullWidth, 0.0f));
    if (CEGUI::Window* gain = LayoutWindow(kBountyGainBar))
    {
        // Starts from the area saved at construction, not from the window's present one, or every
        // page turn would shift the bar further.
        CEGUI::URect area = m_rankBarArea;
        const float left = m_rankBarArea.d_min.d_x.d_scale;
        // The gain begins where the present progress ends. With left 0.2, full width 0.5, now 0.4
        // and after 0.6, it runs from 0.4 to 0.5.
        area.d_min.d_x.d_scale = left + now * m_rankBarFullWidth;
        area.d_max.d_x.d_scale = left + after * m_rankBarFullWidth;
        gain->setArea(area);
    }
}

// Compares the band's power with the player's rank and either accepts at once or asks first. The
// answer comes back through OnDialogResult.
void UIBountyList::OnAccept()
{
    const std::vector<PirateBand> bands = ActiveBandsOrClose();
    if (bands.empty())
        return;
    m_bountyIndex = MathUtil::ClampIndex(static_cast<unsigned>(bands.size()), m_bountyIndex);
    const PirateBand& band = bands[m_bountyIndex];
    const PirateDesc* desc = PirateSystem::Get()->FindPirateDesc(band.desc);
    if (!desc)
        return;
    const int power = GetPiratePower(&band);
    const Ship* ship = UniverseSystem::Get()->GetPlayerShip();
    const int rank = ship ? RankSystem::Get()->GetMobileRank(ship) : 1;
    // The harder case is tested first, since it also meets the milder condition. For rank 2, a
    // power of 6 or more gives the strong warning, 4 or 5 the mild one, and 3 or less none.
    const char* warning = power > rank + 3   ? "DIALOG_VERY_TOUGH_PIRATE_WARNING"
                          : power > rank + 1 ? "DIALOG_TOUGH_PIRATE_WARNING"
                                             : nullptr;
    if (!warning)
    {
        AcceptBounty();
        return;
    }
    std::string text = BountyText(warning);
    TextDirectory::InsertVar(text, "$NAME$", TextDirectory::Get()->LookupTextOrSame(desc->m_name));
    if (UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>())
        dialog->ShowOKCancel(this, text, "OK", "Cancel", "");
}

// On Cancel nothing happens and the bounty list stays open at the same band.
void UIBountyList::OnDialogResult(bool accepted)
{
    if (accepted)
        AcceptBounty();
}

// Finds or creates the mission for the current band and gives it to the player. The bands are
// fetched again because the dialog may have stood open for a while.
void UIBountyList::AcceptBounty()
{
    UniverseSystem* universe = UniverseSystem::Get();
    Person* player = universe->GetPlayerPerson();
    // Looked up before the screen is closed below, because closing sets m_bountyOfficer to 0.
    Person* contact = universe->GetPerson(m_bountyOfficer);
    if (!player || !contact)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::vector<PirateBand> bands = ActiveBandsOrClose();
    if (bands.empty())
        return;
    m_bountyIndex = MathUtil::ClampIndex(static_cast<unsigned>(bands.size()), m_bountyIndex);
    const PirateBand& band = bands[m_bountyIndex];
    MissionSystem* missions = MissionSystem::Get();
    // A mission that already targets this leader is used again, so that a second one for the same
    // bounty is not created.
    Mission* mission = missions->FindMissionByTarget(MissionType_Bounty, band.leader, MobileType_Person);
    if (!mission)
        mission = missions->CreateBountyMission(band.desc, contact);
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
    // Closes without the hooks, and before the mission is assigned. Contact and mission are held
    // in locals by now, so the cleared members do no harm.
    SetActive(false, false);
    missions->AssignMission(mission, contact, player, false);
}

// Rates a band from 1 to 10 by the ranks of its ships. OnAccept sets this number against the
// player's rank, so both are on a like scale.
int UIBountyList::GetPiratePower(const PirateBand* band)
{
    if (!band)
    {
        GAME_ASSERT_FAIL();
        return 1;
    }
    // The leader's ship counts in full, every follower a fifth.
    float sum = 0.0f;
    for (MID mid : band->ships)
    {
        const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
        // An id that no longer leads to a ship is left out of the sum, and the rest of the band
        // still counts.
        if (!mobile || !mobile->IsMobileType(MobileType_Ship))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const int rank = RankSystem::Get()->GetMobileRank(mobile);
        sum += mobile->AsShip()->GetPilotMID() == band->leader ? static_cast<float>(rank)
                                                               : static_cast<float>(rank) / 5.0f;
    }
    // Rounds to the nearest whole number, then clamps. A leader of rank 5 with four followers of
    // rank 3 gives 5 + 4 * 0.6 = 7.4, so 7; a band without ships still gives 1.
    return std::clamp(static_cast<int>(sum + 0.5f), 1, 10);
}

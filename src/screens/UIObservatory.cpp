/*
 * Lists the fleets and alien fleets in star systems where the player's faction has an observatory,
 * and turns the galaxy map to the one selected. Update opens and closes the panel by watching
 * other screens; opening runs RebuildList, which filters the fleets and writes each one left
 * through AddLine. The line windows are reused: m_listed holds those in the list, m_spare those
 * set aside, and m_lines counts the lines written so far. A line keeps only a MID, which
 * OnFleetSelected resolves anew, and m_rebuilding mutes selection events while the list is
 * rewritten.
 */
#include "screens/UIObservatory.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "fleets/AlienFleet.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "screens/UICommandOrders.h"
#include "screens/UIGalaxyView.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"
#include "ui/UIWrappedListEntry.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kObservatorySlideSeconds = 0.25f;
const char* const kObservatoryItemType = "TaharezLook/NewsHistoryListboxItem";
const char* const kObservatoryPlainItemType = "TaharezLook/ListboxItem";
const char* const kObservatoryFont = "FontSmall";

// Null at each failed step: no mobile, not a ship, no scene, or a scene that is no star system.
// Callers can therefore pass a lookup's result straight in.
Stellar* ObservedStellarOf(const Mobile* mobile)
{
    const Ship* ship = mobile && mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
    Scene* scene = ship ? ship->GetScene() : nullptr;
    return scene && scene->IsStellar() ? static_cast<Stellar*>(scene) : nullptr;
}

// Whether the player's faction has an observatory in the star system; each
// star system is asked of the colonies once a rebuild.
class ObservatoryCoverage
{
public:
    bool IsObserved(const Stellar* stellar)
    {
        if (!stellar)
            return false;
        // A "no" is remembered as well as a "yes", so ten fleets in one star system cost a single
        // question to the colonies.
        for (const auto& [known, observed] : m_known)
            if (known == stellar)
                return observed;
        const bool observed =
            ColonySystem::Get()->FactionHasObservatoryInStellar(FactionSystem::Get()->GetPlayerFaction(), stellar);
        m_known.emplace_back(stellar, observed);
        return observed;
    }

private:
    // Holds bare pointers and answers that may change, so an instance should live no longer than
    // one rebuild.
    std::vector<std::pair<const Stellar*, bool>> m_known;
};

// The stations by the name their ship bears (as the universe matches
// names: letters of either case alike, the first station of a name
// winning), gathered once a rebuild rather than searched for each fleet.
class ObservatoryStations
{
public:
    ObservatoryStations()
    {
        // emplace leaves an existing key alone, which is what lets the first station of a name
        // win.
        for (Station* station : UniverseSystem::Get()->GetStations())
            m_byName.emplace(Folded(station->GetName()), station);
    }
    const Station* OfShip(const Ship& ship) const
    {
        const std::string& name = ship.GetName();
        // A name with a wildcard is matched as a pattern there.
        if (name.find('*') != std::string::npos)
            return UniverseSystem::Get()->GetShipStation(ship.GetMID(), true);
        const auto found = m_byName.find(Folded(name));
        return found != m_byName.end() ? found->second : nullptr;
    }

private:
    static std::string Folded(std::string name)
    {
        // Only the letters A to Z are folded, 'Q' (81) becoming 81 - 65 + 97 = 113, 'q'. Other
        // bytes, such as those of accented letters in UTF-8, stay as they are. Keys and lookups
        // must both pass through here to meet.
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return name;
    }
    std::unordered_map<std::string, Station*> m_byName;
};

std::string ObservatoryText(const char* id, const char* token, const std::string& value)
{
    std::string text = commandui::Text(id);
    TextDirectory::InsertVar(text, token, value);
    return text;
}
}

UIObservatory::UIObservatory() : UIScreen(ScreenAlign_KeepRight, kType, "Observatory", false, false)
{
    // Cast to the base list type, which is enough to hold lines; selection and scrollbar need an
    // ItemListbox, so the code that uses them casts again and does without when that fails.
    m_list = dynamic_cast<CEGUI::ItemListBase*>(LayoutWindow("Observatory/FleetList"));
    m_noActivity = LayoutWindow("Observatory/NoActivityText");
    m_close = LayoutWindow("Observatory/CloseButton");
    if (m_list)
    {
        // The lines are made, given a text and laid out in the list now, at
        // load: a line's first placing in the list and the first layout of
        // its text are what cost most (a line without any text is laid out
        // without it). A rebuild then only writes them and takes out those it
        // does not need.
        m_listed.reserve(kPreparedLines);
        m_list->beginInitialisation();
        // All the prepared lines stay in the list until the first RebuildList, which moves those
        // it does not fill to m_spare.
        for (int i = 0; i < kPreparedLines; ++i)
        {
            m_listed.push_back(MakeLine());
            m_listed.back().window->setText(" ");
            m_list->addItem(m_listed.back().window);
        }
        m_list->endInitialisation();
        UIWrappedListEntry::FollowWidthOf(*m_list);
        // The font's letters are drawn once, when a text first needs them:
        // the lines' letters are made ready now too.
        if (CEGUI::FontManager::getSingleton().isDefined(kObservatoryFont))
        {
            CEGUI::String letters;
            // Covers the printable ASCII characters, 0x20 to 0x7e; other letters are still drawn
            // when a text first needs them.
            for (CEGUI::utf32 c = 0x20; c < 0x7f; ++c)
                letters += c;
            CEGUI::FontManager::getSingleton().get(kObservatoryFont).getTextExtent(letters);
        }
    }
}

// MakeLine takes the windows out of their parent's care, so both the listed and the spare ones
// must be destroyed here. The window manager can already be gone at shutdown, and then there is
// nothing left to destroy them with.
UIObservatory::~UIObservatory()
{
    CEGUI::WindowManager* windows = CEGUI::WindowManager::getSingletonPtr();
    if (!windows)
        return;
    for (const std::vector<Line>* lines : {&m_listed, &m_spare})
        for (const Line& line : *lines)
            windows->destroyWindow(line.window);
}

UIObservatory::Line UIObservatory::MakeLine() const
{
    // The news history's item look shows the faction's icon; without it the
    // line is plain text.
    const bool withIcon = CEGUI::WindowFactoryManager::getSingleton().isFactoryPresent(kObservatoryItemType);
    Line line;
    line.window = withIcon ? UIWrappedListEntry::Create(kObservatoryItemType)
                           : static_cast<CEGUI::ItemEntry*>(
                                 CEGUI::WindowManager::getSingleton().createWindow(kObservatoryPlainItemType));
    line.window->setFont(kObservatoryFont);
    // Out of the list it is kept, not destroyed.
    line.window->setDestroyedByParent(false);
    return line;
}

void UIObservatory::Init()
{
    if (auto* list = dynamic_cast<CEGUI::ItemListbox*>(m_list))
    {
        list->subscribeEvent(CEGUI::ItemListbox::EventSelectionChanged,
                             CEGUI::Event::Subscriber(&UIObservatory::OnFleetSelected, this));
        if (CEGUI::Scrollbar* bar = list->getVertScrollbar())
        {
            bar->setWantsMultiClickEvents(false);
            bar->getIncreaseButton()->setWantsMultiClickEvents(false);
            bar->getDecreaseButton()->setWantsMultiClickEvents(false);
        }
    }
    if (m_close)
    {
        m_close->subscribeEvent(CEGUI::PushButton::EventClicked,
                                CEGUI::Event::Subscriber(&UIObservatory::OnClose, this));
        m_close->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                CEGUI::Event::Subscriber(&UIObservatory::OnHover, this));
    }
}

void UIObservatory::Update(float)
{
    UpdateSlideIn();
    UpdateSlideOut();
    UISystem* ui = UISystem::Get();
    if (m_active)
    {
        // Leaving the map closes the panel without setting m_dismissed, so it comes back by itself
        // with the map.
        if (!ui->IsScreenActive(UIScreen_GalaxyView))
            SetActive(false, false);
        return;
    }
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    const UIScreen* details = ui->GetScreen(UIScreen_ScanDetails);
    // Sliding out counts as busy too, so this panel waits until the scan details have left the
    // screen.
    const bool detailsBusy = details && (details->IsActive() || details->IsSlidingIn() || details->IsSlidingOut());
    // The panel opens by itself for a player who can command the faction. Once dismissed it stays
    // shut here: only SetActive(true) clears m_dismissed, and this condition cannot make that call
    // while the flag is set, so the panel has to be shown from elsewhere.
    if (ui->IsScreenActive(UIScreen_GalaxyViewControls) && player && CommandSystem::Get()->CanCommandFaction(player) &&
        !ui->IsScreenActive(UIScreen_NewsHistory) && !detailsBusy && !m_dismissed)
        SetActive(true, false);
}

void UIObservatory::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    if (show)
    {
        SlideIn(Slide_Left, kObservatorySlideSeconds);
        UISystem* ui = UISystem::Get();
        // The news history closes this panel when it opens, and this one closes it in turn. Only
        // the opening side does so, hence the two cannot call each other in a circle.
        for (int screen : {UIScreen_NewsHistory, UIScreen_ScanDetails})
            if (ui->IsScreenActive(screen))
                ui->SetScreenActive(screen, false, false);
        // Unlike the news list's refresh, the rebuild does not look at m_active, so the lines can
        // be written before the base call makes the panel active.
        RebuildList();
        m_dismissed = false;
    }
    else
        SlideOut(Slide_Right, kObservatorySlideSeconds);
    UIScreen::SetActive(show, runHooks);
}

// The lead ship decides where the fleet is. If it is in no star system, the first other ship that
// is in one does, in the order of the fleet's list; null means that no ship is in any.
Stellar* UIObservatory::GetFleetStellar(const Fleet* fleet)
{
    UniverseSystem* universe = UniverseSystem::Get();
    if (Stellar* stellar = ObservedStellarOf(universe->GetMobile(fleet->GetLeadShip())))
        return stellar;
    for (MID ship : fleet->GetShips())
        if (Stellar* stellar = ObservedStellarOf(universe->GetMobile(ship)))
            return stellar;
    return nullptr;
}

std::string UIObservatory::GetFleetActivityText(const Fleet* fleet)
{
    UniverseSystem* universe = UniverseSystem::Get();
    switch (fleet->GetActivity())
    {
    case FleetActivity_DestroyStation:
    {
        const Mobile* target = universe->GetMobile(fleet->GetTargetMID());
        // The target can be missing from the universe; the line is then still listed, with an
        // empty activity.
        if (!target)
        {
            GAME_ASSERT_FAIL();
            return "";
        }
        return ObservatoryText("FLEET_DESTROY_STATION", "$TARGET$", GetMobileName(target));
    }
    case FleetActivity_ReturnToHomeBase:
        return commandui::Text("FLEET_RETURN_TO_HOME_BASE");
    default:
        break;
    }
    // For other activities one pilot set to defend a station is enough to name the whole fleet's
    // activity so; without one, the text for returning home serves as the fallback.
    for (MID mid : fleet->GetShips())
    {
        const Ship* ship = universe->GetShip(mid);
        const Person* pilot = ship ? FlightSystem::Get()->GetPilotOfShip(ship, false) : nullptr;
        if (pilot && pilot->GetActivityData() &&
            pilot->GetActivityData()->GetActivityType() == ActivityData::Activity_DefendStation)
            return commandui::Text("FLEET_DEFEND_STATION");
    }
    return commandui::Text("FLEET_RETURN_TO_HOME_BASE");
}

void UIObservatory::AddLine(const std::string& text, const std::string& factionIcon, MID mid)
{
    if (!m_list)
        return;
    // All listed windows are in use, so one more is needed, a spare one first and a new one only
    // when none is left. With 5 listed and 2 spare, 8 lines reuse 5, take back 2 and make 1.
    if (static_cast<size_t>(m_lines) == m_listed.size())
    {
        if (m_spare.empty())
            m_listed.push_back(MakeLine());
        else
        {
            // A window is in m_listed or in m_spare but not in both; the destructor relies on this
            // to destroy it once.
            m_listed.push_back(std::move(m_spare.back()));
            m_spare.pop_back();
        }
        m_list->addItem(m_listed.back().window);
    }
    Line& line = m_listed[static_cast<size_t>(m_lines)];
    CEGUI::ItemEntry* item = line.window;
    item->setText(ToCEGUIString(text));
    // The property is written only when the icon differs from the one this window last had. An
    // empty icon has to be written too, or a reused line would keep the picture of its former
    // fleet.
    if (line.icon != factionIcon && item->isPropertyPresent("FactionIconImage"))
        item->setProperty("FactionIconImage",
                          factionIcon.empty() ? CEGUI::String() : ToCEGUIString(ToCeguiImageName(factionIcon)));
    line.icon = factionIcon;
    // The MID itself is stored in the pointer's bits. It is no address and must not be followed;
    // OnFleetSelected casts it back.
    item->setUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(mid)));
    ++m_lines;
}

void UIObservatory::RebuildList()
{
    // The list lays its lines out once, when they are all written, not
    // after each one; a line selected before is not selected any more.
    m_rebuilding = true;
    if (m_list)
    {
        // Must be paired with endInitialisation below, and m_rebuilding reset after it, so nothing
        // in between may return; the loops skip a fleet with continue.
        m_list->beginInitialisation();
        if (auto* list = dynamic_cast<CEGUI::ItemListbox*>(m_list))
            list->clearAllSelections();
    }
    // Writing starts again from the first window; the windows of the last rebuild stay in the list
    // and are overwritten.
    m_lines = 0;
    UniverseSystem* universe = UniverseSystem::Get();
    ObservatoryCoverage coverage;
    const ObservatoryStations stations;
    for (const auto& [id, fleet] : FleetSystem::Get()->GetFleets())
    {
        // A fleet is named after the planet its home station orbits, reached from home ship to
        // station to planet. A break anywhere in that chain leaves orbit null, and the fleet is
        // skipped.
        const Ship* home = universe->GetShip(fleet->GetHomeBase());
        const Station* station = home ? stations.OfShip(*home) : nullptr;
        const Planet* orbit = station ? universe->GetPlanet(station->GetOrbitPlanet()) : nullptr;
        if (!orbit)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        Stellar* stellar = GetFleetStellar(fleet.get());
        // Only the star system found by GetFleetStellar is tested. A fleet whose lead ship is in
        // an unobserved one is left out even if other ships are in an observed one. Null, for a
        // fleet in no star system, counts as unobserved.
        if (!coverage.IsObserved(stellar))
            continue;
        std::string text = commandui::Text("FLEET_OBSERVATION");
        TextDirectory::InsertVar(text, "$HOME_BASE$", GetMobileName(orbit));
        TextDirectory::InsertVar(text, "$LOCATION$", GetSceneName(stellar));
        TextDirectory::InsertVar(text, "$ACTIVITY$", GetFleetActivityText(fleet.get()));
        const int faction = station->GetFaction();
        // The line keeps the home base's MID, not the lead ship's, so that a selection can find
        // the fleet again and ask where it is by then.
        AddLine(text, faction != 0 ? FactionSystem::GetFactionIcon(faction) : std::string(), home->GetMID());
    }
    for (const auto& [portalMid, alien] : AlienInvasionSystem::Get()->GetAlienFleets())
    {
        // An alien fleet is placed where its portal is. The portal must be a ship in a star
        // system; past the check below it is known not to be null.
        const Mobile* portal = universe->GetMobile(alien.GetAlienSpacePortal());
        Stellar* stellar = ObservedStellarOf(portal);
        if (!stellar)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (!coverage.IsObserved(stellar))
            continue;
        const Mobile* target = universe->GetMobile(alien.GetTarget());
        std::string text = commandui::Text("ALIEN_FLEET_OBSERVATION");
        TextDirectory::InsertVar(text, "$LOCATION$", GetSceneName(stellar));
        TextDirectory::InsertVar(text, "$ACTIVITY$",
                                 target ? ObservatoryText("FLEET_DESTROY_STATION", "$TARGET$", GetMobileName(target))
                                        : commandui::Text("FLEET_IDLE"));
        AddLine(text, FactionSystem::GetFactionIcon(portal->GetFaction()), portal->GetMID());
    }
    if (m_list)
    {
        // The lines of an earlier rebuild that are not needed any more are
        // kept aside.
        while (m_listed.size() > static_cast<size_t>(m_lines))
        {
            // Lines are filled from the front, so the surplus is at the end: with 9 listed and 6
            // written, the last 3 go. Taking them out does not destroy them, as MakeLine has
            // turned that off.
            m_list->removeItem(m_listed.back().window);
            m_spare.push_back(std::move(m_listed.back()));
            m_listed.pop_back();
        }
        m_list->endInitialisation();
        UIWrappedListEntry::LayOut(*m_list);
    }
    // Cleared only after the windows are removed and the layout is done, so selection events
    // raised by either stay muted.
    m_rebuilding = false;
    // Either the list or the message shows. Without a list window AddLine counts nothing, so the
    // message it is.
    commandui::SetVisible(m_noActivity, m_lines == 0);
    commandui::SetVisible(m_list, m_lines != 0);
}

bool UIObservatory::OnFleetSelected(const CEGUI::EventArgs&)
{
    if (m_rebuilding)
        return true;
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    const CEGUI::ItemEntry* line = nullptr;
    if (auto* list = dynamic_cast<CEGUI::ItemListbox*>(m_list))
        line = list->getFirstSelectedItem();
    // Clearing a selection also raises the event; the map then stays where it is.
    if (!line)
        return true;
    UniverseSystem* universe = UniverseSystem::Get();
    const Ship* ship = universe->GetShip(static_cast<MID>(reinterpret_cast<uintptr_t>(line->getUserData())));
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    Stellar* stellar = nullptr;
    // A station is a fleet's home base, so the map goes to the fleet's place at this moment, which
    // may differ from the one written in the line. Otherwise the MID is that of an alien fleet's
    // portal, which must be a battleship and is itself the place to show.
    if (ship->IsStation())
    {
        const Fleet* fleet = FleetSystem::Get()->FindFleetByHomeBase(ship->GetMID(), true);
        if (!fleet)
        {
            GAME_ASSERT_FAIL();
            return true;
        }
        stellar = GetFleetStellar(fleet);
    }
    else
    {
        stellar = ObservedStellarOf(ship);
        if (!ship->IsBattleship() || !stellar)
        {
            GAME_ASSERT_FAIL();
            return true;
        }
    }
    // Never into a wormhole's interior.
    if (!stellar || stellar->HasStablePoints())
        return true;
    if (UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>())
    {
        // The galaxy is selected first and the star system focused by name after that, the same
        // order as in the news history.
        map->SelectGalaxy(stellar->GetGalaxy());
        map->GetGalaxyView3D().FocusOnStellarFar(stellar->GetName(), true);
    }
    return true;
}

bool UIObservatory::OnClose(const CEGUI::EventArgs&)
{
    // Marks the closing as the player's own wish; without it Update would open the panel again as
    // soon as its conditions hold.
    m_dismissed = true;
    SetActive(false, true);
    return true;
}

bool UIObservatory::OnHover(const CEGUI::EventArgs&)
{
    commandui::PlayHover(this);
    return true;
}

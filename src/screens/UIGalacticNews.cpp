/*
 * Shows one news report over the galaxy map, with texts, the emblems of two sides and music.
 * ShowNewsItem picks the method for the item's type, which aims and marks the map and then fills
 * the windows. The screen must be open before a report is filled in, because opening it creates
 * the emblem scenes, switches on the map and hides the picture. Closing hides the map, destroys
 * the emblem scenes and stops the music. The unit record at the top uses one field list for
 * loading and saving.
 */
#include "screens/UIGalacticNews.h"

#include <CEGUI/CEGUI.h>
#include <OgreColourValue.h>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TechType.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "fleets/AlienPlanetInvasionNewsItem.h"
#include "fleets/AlienSpacePortalNewsItem.h"
#include "fleets/NewBattleShipNewsItem.h"
#include "fleets/NewColonyNewsItem.h"
#include "fleets/NewStationNewsItem.h"
#include "fleets/NewTechNewsItem.h"
#include "fleets/NewsItem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyView3D.h"
#include "screens/UIGalaxyView.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "ui/SceneImage.h"
#include "ui/UIImageName.h"
#include "ui/UIScanDetails.h"
#include "ui/UISystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

// --- The unit record ---------------------------------------------------------------------------

template <class Io>
void GalacticNewsUnitInfo::Fields(Io& io)
{
    // Io decides whether this list reads or writes, so a field added here is both saved and
    // loaded. The names are the keys in the saved data; after renaming one, data saved before no
    // longer matches it.
    io.Field("unit_type", m_unitType);
    io.Field("name", m_name);
    io.Field("upgrade_level", m_upgradeLevel);
    io.Mid("mid", m_mid);
    io.Field("destroyed", m_destroyed);
}

void GalacticNewsUnitInfo::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement GalacticNewsUnitInfo::SaveXML(const std::string& name)
{
    return FieldWriter<GalacticNewsUnitInfo>::Save(*this, name, nullptr);
}

// --- The screen --------------------------------------------------------------------------------

namespace
{
constexpr float kNewsMusicVolume = 0.6f;
constexpr float kPortalMusicVolume = 0.5f;
constexpr float kPortalMusicFade = 1.0f;
const char* const kAlienLogoMesh = "PirateLogo.mesh";
// The galaxy shown when there is no player person to take it from.
const char* const kHomeGalaxyOfNews = "Virgo";

std::string NewsText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

std::string NewsFactionName(int faction)
{
    return EnumMap::GetEnumText(EnumMap::Faction, faction);
}

UIGalaxyView* NewsMap()
{
    return UISystem::Get()->GetScreen<UIGalaxyView>();
}

// The map's scene, while it has a model to aim.
GalaxyView3D* NewsMapView()
{
    UIGalaxyView* map = NewsMap();
    return map && map->GetGalaxyView3D().GetModel() ? &map->GetGalaxyView3D() : nullptr;
}

Stellar* FindNewsStellar(const std::string& name)
{
    // A missing system asserts here, so callers only have to test for null and give up.
    Stellar* stellar = UniverseSystem::Get()->GetStellar(name, true);
    if (!stellar)
        GAME_ASSERT_FAIL();
    return stellar;
}

// The planet and the star system it lies in; false, with an assertion,
// when either is missing.
bool FindNewsPlanet(MID mid, Planet*& planet, Stellar** stellar)
{
    planet = UniverseSystem::Get()->GetPlanet(mid);
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A caller that knows the star system from elsewhere passes null and skips the scene check.
    if (!stellar)
        return true;
    Scene* scene = planet->GetScene();
    *stellar = scene && scene->IsStellar() ? scene->AsStellar() : nullptr;
    if (!*stellar)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

bool KnownFaction(int faction)
{
    return FactionSystem::Get()->GetFaction(faction, true) != nullptr;
}

void ShowScanDetailsFor(MID mid)
{
    if (UIScanDetails* details = UISystem::Get()->GetScreen<UIScanDetails>())
        details->ShowFor(mid, true);
}

std::string CountLine(const std::string& id, int count)
{
    std::string line = NewsText(id);
    TextDirectory::InsertVar(line, "$NUM$", std::to_string(count));
    return line;
}

void ShowFrameWindow(CEGUI::Window* frame, bool show)
{
    if (!frame)
        return;
    // A window in a hidden parent is not drawn, so the parent has to follow the frame both ways.
    frame->setVisible(show);
    if (frame->getParent())
        frame->getParent()->setVisible(show);
}
}

UIGalacticNews::UIGalacticNews() : UIScreen(ScreenAlign_Stretch, kType, "GalacticNews", true, true)
{
    m_event = LayoutWindow("GalacticNews/Event");
    m_location = LayoutWindow("GalacticNews/Location");
    m_defenderFrame = LayoutWindow("GalacticNews/Defender/Frame");
    m_defenderFaction = LayoutWindow("GalacticNews/Defender/Faction");
    m_defenderEmblemWindow = LayoutWindow("GalacticNews/Defender/FactionEmblem");
    m_defenderHomeBase = LayoutWindow("GalacticNews/Defender/HomeBase");
    m_defenderUnits = LayoutWindow("GalacticNews/Defender/UnitsDestroyed");
    m_attackerFrame = LayoutWindow("GalacticNews/Attacker/Frame");
    m_attackerFaction = LayoutWindow("GalacticNews/Attacker/Faction");
    m_attackerEmblemWindow = LayoutWindow("GalacticNews/Attacker/FactionEmblem");
    m_attackerHomeBase = LayoutWindow("GalacticNews/Attacker/HomeBase");
    m_attackerUnits = LayoutWindow("GalacticNews/Attacker/UnitsDestroyed");
    m_summary = LayoutWindow("GalacticNews/Summary/Text");
    m_image = LayoutWindow("GalacticNews/Image");
    m_closeButton = LayoutWindow("GalacticNews/CloseButton");
    m_closeButtonAlt = LayoutWindow("GalacticNews/CloseButtonAlt");
    // The width from the layout is kept, because FitToAspectRatio overwrites the window's own and
    // must scale from the same start each time.
    if (m_closeButton)
        m_closeButtonWidth = m_closeButton->getWidth().d_scale;
}

UIGalacticNews::~UIGalacticNews() = default;

void UIGalacticNews::Init()
{
    // Only the wrappers are made here; SetActive creates their scenes on opening and destroys them
    // on closing.
    if (m_defenderEmblemWindow)
        m_defenderEmblem = std::make_unique<SceneImage>(m_defenderEmblemWindow);
    if (m_attackerEmblemWindow)
        m_attackerEmblem = std::make_unique<SceneImage>(m_attackerEmblemWindow);
    for (CEGUI::Window* button : {m_closeButton, m_closeButtonAlt})
    {
        if (!button)
            continue;
        button->subscribeEvent(CEGUI::PushButton::EventClicked,
                               CEGUI::Event::Subscriber(&UIGalacticNews::OnClose, this));
        button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                               CEGUI::Event::Subscriber(&UIGalacticNews::OnButtonEnters, this));
    }
    // The gamepad's focus stays on the one button.
    if (m_closeButtonAlt)
        AddDPadNeighbour(m_closeButtonAlt, {{DPad_Up, m_closeButtonAlt},
                                            {DPad_Right, m_closeButtonAlt},
                                            {DPad_Down, m_closeButtonAlt},
                                            {DPad_Left, m_closeButtonAlt}});
}

bool UIGalacticNews::OnClose(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

bool UIGalacticNews::OnButtonEnters(const CEGUI::EventArgs&)
{
    SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

void UIGalacticNews::Update(float dt)
{
    // The slides go on while the screen is inactive, so a closing slide can finish.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
        return;
    for (SceneImage* emblem : {m_defenderEmblem.get(), m_attackerEmblem.get()})
        if (emblem)
            emblem->Update(dt);
    if (GalaxyView3D* view = NewsMapView())
        view->RotateYaw(dt * kMapTurnRate);
}

void UIGalacticNews::SetActive(bool show, bool runHooks)
{
    // A second report on an open screen stops here, so the emblem scenes are not created twice.
    if (show == m_active)
        return;
    UISystem* ui = UISystem::Get();
    UIGalaxyView* map = NewsMap();
    // The map opens and closes together with the report, but without running its own hooks.
    if (map)
        map->SetActive(show, false);
    else
        GAME_ASSERT_FAIL();
    SetWindowVisible(show);
    if (show)
    {
        // SetEmblem adds nothing without a scene manager, so the scenes have to be there before a
        // report is filled in.
        for (SceneImage* emblem : {m_defenderEmblem.get(), m_attackerEmblem.get()})
            if (emblem)
                emblem->CreateScene(Ogre::ColourValue::White, Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
        SetFocusWindow(m_closeButtonAlt);
        ui->CenterMouse();
        if (map)
        {
            map->ShowColonyIcons(true);
            map->ShowStationIcons(true);
            map->ShowWormholes(true);
            // Comes after the three switches above, so the icons are built with them in force; a
            // map that did not open is left alone.
            if (map->IsActive())
                map->RebuildIcons();
            map->ShowPlayerLocation();
            map->ShowBountyLocation(false);
            map->EnableTooltips(true);
        }
        // ShowNewTech is the one report that shows the picture; hiding it here keeps it out of the
        // others.
        if (m_image)
            m_image->setVisible(false);
    }
    else
    {
        for (SceneImage* emblem : {m_defenderEmblem.get(), m_attackerEmblem.get()})
            if (emblem)
                emblem->DestroyScene();
        StopMusic();
    }
    UIScreen::SetActive(show, runHooks);
}

void UIGalacticNews::FitToAspectRatio(float ratio)
{
    // The ratio is a divisor below, so zero or less is refused.
    if (ratio <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_image)
    {
        // A picture of its own proportions, in the middle.
        const float width = m_image->getHeight().d_scale / ratio;
        // Sizes are shares of the parent. A height of 0.5 at a ratio of 1.6 gives a width of
        // 0.3125, and the left edge at (1 - 0.3125) * 0.5 = 0.34375 leaves equal margins.
        m_image->setWidth(CEGUI::UDim(width, 0.0f));
        m_image->setXPosition(CEGUI::UDim((1.0f - width) * 0.5f, 0.0f));
    }
    // Scaled from the layout width, not the current one, so repeated calls do not add up. At the
    // reference ratio the width is the layout's; at twice that ratio it is half.
    if (m_closeButton)
        m_closeButton->setWidth(CEGUI::UDim(m_closeButtonWidth * (UISystem::kReferenceAspectRatio / ratio), 0.0f));
}

// --- Music -------------------------------------------------------------------------------------

void UIGalacticNews::StartMusic(int type)
{
    // m_newsMusicType remembers a single stream, so the old one has to stop before it is
    // overwritten.
    StopMusic();
    SoundSystem::Get()->PlayLibrarySoundStream(type, SoundSystem::GroupUI, true, kNewsMusicVolume);
    m_newsMusicType = type;
}

void UIGalacticNews::StopMusic()
{
    SoundSystem* sound = SoundSystem::Get();
    // Zero means that no library stream was started. The type is cleared so that a second call
    // does not stop it again.
    if (m_newsMusicType != 0)
    {
        sound->StopLibrarySound(m_newsMusicType, 0.0f);
        m_newsMusicType = 0;
    }
    // The portal music is played by name and leaves no type behind, so it is told to stop on every
    // call, whether or not it plays.
    sound->StopSound(kPortalMusic, kPortalMusicFade);
}

// --- The report --------------------------------------------------------------------------------

void UIGalacticNews::ShowNewsItem(NewsItem* item)
{
    // Picks the music and the filling method by type. Those methods cast the item without a check,
    // so its type must match its class.
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int type = item->GetType();
    // The portal report is handled apart, because it opens the screen itself once it has found the
    // portal; for the other types the screen is opened right here.
    if (type == NewsType_AlienSpacePortal)
    {
        // A portal that is gone by now is no news.
        if (!ShowAlienSpacePortal(*item))
            return;
    }
    else if (type >= NewsType_NewBattleShip && type <= NewsType_NewTech)
    {
        SetActive(true, true);
        switch (type)
        {
        case NewsType_PlanetBattle:
        case NewsType_AlienPlanetInvasion:
            StartMusic(kPlanetBattleMusic);
            break;
        case NewsType_SpaceBattle:
            StartMusic(kSpaceBattleMusic);
            break;
        // New ships, colonies, stations and techs and the energy fluctuation share the general
        // music.
        default:
            StartMusic(kNewsMusic);
            break;
        }
        switch (type)
        {
        case NewsType_NewBattleShip:
            ShowNewBattleShip(*item);
            break;
        case NewsType_NewColony:
            ShowNewColony(*item);
            break;
        case NewsType_NewStation:
            ShowNewStation(*item);
            break;
        case NewsType_PlanetBattle:
            ShowPlanetBattle(*item);
            break;
        case NewsType_SpaceBattle:
            ShowSpaceBattle(*item);
            break;
        case NewsType_EnergyFluctuation:
            ShowEnergyFluctuation(*item);
            break;
        case NewsType_AlienPlanetInvasion:
            ShowAlienPlanetInvasion(*item);
            break;
        // What is left of the range is taken for NewsType_NewTech. A type added inside the range
        // without its own case would be cast to NewTechNewsItem here.
        default:
            ShowNewTech(*item);
            break;
        }
    }
    else
    {
        GAME_ASSERT_FAIL();
    }
    // The map behind the report takes no clicks.
    if (UIGalaxyView* map = NewsMap())
        map->DisableIconButtons();
}

int UIGalacticNews::WatchedFaction()
{
    // The faction of whatever the camera watches; 0 when nothing is watched or the object is not
    // found.
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    const Mobile* mobile = watched ? UniverseSystem::Get()->GetMobile(watched) : nullptr;
    return mobile ? mobile->GetFaction() : 0;
}

std::string UIGalacticNews::PlayerGalaxy()
{
    // Reports without a place of their own, the energy fluctuation and the new tech, are shown on
    // this galaxy.
    UniverseSystem* universe = UniverseSystem::Get();
    const Person* player = universe->GetPlayerPerson();
    return player ? universe->GetGalaxyNameOfMobile(player) : std::string(kHomeGalaxyOfNews);
}

int UIGalacticNews::BuiltRelation(int faction) const
{
    // Colours a report about something built by how its builder stands to the watched faction. A
    // neutral watcher gets the neutral colour without a lookup.
    const int watched = WatchedFaction();
    if (watched == Faction_Neutral)
        return Relation_Neutral;
    return FactionSystem::Get()->GetRelation(faction, watched);
}

void UIGalacticNews::AimMapAt(const Stellar& stellar)
{
    // The galaxy is selected before the camera is aimed, so the system to focus on lies in the
    // galaxy on show.
    if (UIGalaxyView* map = NewsMap())
        map->SelectGalaxy(stellar.GetGalaxy());
    if (GalaxyView3D* view = NewsMapView())
    {
        view->FocusOnStellarFar(stellar.GetName(), false);
        view->FrameGalaxy(true, false);
    }
}

// For reports with no star system: selects and frames a galaxy without focusing on anything in it.
void UIGalacticNews::FrameMap(const std::string& galaxy)
{
    if (UIGalaxyView* map = NewsMap())
        map->SelectGalaxy(galaxy);
    if (GalaxyView3D* view = NewsMapView())
        view->FrameGalaxy(true, false);
}

void UIGalacticNews::MarkPlanet(const std::string& planet, bool friendly)
{
    // Without a model on the map there is nothing to mark, and the report goes on without it.
    GalaxyView3D* view = NewsMapView();
    if (!view)
        return;
    if (friendly)
        view->MarkFriendlyPlanet(planet);
    else
        view->MarkEnemyPlanet(planet);
}

void UIGalacticNews::SetText(CEGUI::Window* window, const std::string& text)
{
    if (window)
        window->setText(ToCEGUIString(text));
}

void UIGalacticNews::SetSummary(const NewsItem& item, int relation)
{
    if (!m_summary)
        return;
    m_summary->setText(ToCEGUIString(item.GetSummary()));
    m_summary->setVisible(true);
    // The relation only sets the colour; the caller works out whether the news is good, bad or
    // neither for the viewer.
    m_summary->setProperty("TextColours", ToCEGUIString(UISystem::GetRelationColours(relation)));
}

// For reports without two sides. Frames left from an earlier battle report would otherwise stay on
// show.
void UIGalacticNews::ShowFrames(bool show)
{
    ShowFrameWindow(m_defenderFrame, show);
    ShowFrameWindow(m_attackerFrame, show);
}

void UIGalacticNews::SetSide(bool defender, int faction, const std::string& homeBase, const std::string& units,
                             const std::string& logoMesh)
{
    // Fills one of the two columns; the flag picks the same column in all the lines below. The
    // frame is shown here, so battle reports need no ShowFrames call.
    ShowFrameWindow(defender ? m_defenderFrame : m_attackerFrame, true);
    SetText(defender ? m_defenderFaction : m_attackerFaction, NewsFactionName(faction));
    SetText(defender ? m_defenderHomeBase : m_attackerHomeBase, homeBase);
    SetEmblem(defender ? m_defenderEmblem.get() : m_attackerEmblem.get(), logoMesh);
    SetText(defender ? m_defenderUnits : m_attackerUnits, units);
}

void UIGalacticNews::SetEmblem(SceneImage* emblem, const std::string& mesh)
{
    if (!emblem)
        return;
    // Cleared before the new mesh is added, so the emblem of the last report does not stay in the
    // scene with it.
    emblem->ClearEntities();
    if (!emblem->GetSceneManager())
        return;
    emblem->AddEntity(mesh, "", MobileType_Device, Ogre::Vector3::ZERO, 0.0f, 1.0f, "", 0.0f, Ogre::Vector3::ZERO,
                      false, false);
}

std::string UIGalacticNews::PlanetBattleLines(const std::vector<std::pair<std::string, int>>& counts)
{
    // Counts of zero or less give no line, and a break goes in only between lines: counts of 3, 0
    // and 1 give two lines with one break. No losses at all give an empty text.
    std::string lines;
    for (const auto& [id, count] : counts)
    {
        if (count <= 0)
            continue;
        if (!lines.empty())
            lines += "\n";
        lines += CountLine(id, count);
    }
    return lines;
}

std::string UIGalacticNews::SpaceBattleLines(const std::vector<int>& destroyed)
{
    // Each entry is the kind of one lost unit. Fighter, station, fighter counts as two fighters
    // and one station, which gives two lines; kinds without a case are left out.
    int fighters = 0;
    int battleships = 0;
    int stations = 0;
    int portals = 0;
    for (int kind : destroyed)
    {
        switch (kind)
        {
        case UnitKind_BattleShip:
            ++battleships;
            break;
        case UnitKind_FighterShip:
            ++fighters;
            break;
        case UnitKind_Station:
            ++stations;
            break;
        case UnitKind_AlienSpacePortal:
            ++portals;
            break;
        default:
            break;
        }
    }
    // The order of this list is the order on screen, whatever the order of the losses.
    return PlanetBattleLines({{"UI_NEWS_FIGHTER_SHIPS_DESTROYED", fighters},
                              {"UI_NEWS_BATTLESHIPS_DESTROYED", battleships},
                              {"UI_NEWS_STATIONS_DESTROYED", stations},
                              {"UI_NEWS_PORTALS_DESTROYED", portals}});
}

// --- The kinds ---------------------------------------------------------------------------------

bool UIGalacticNews::ShowNewBattleShip(const NewsItem& base)
{
    // The cast is unchecked and holds because ShowNewsItem calls this for NewsType_NewBattleShip
    // alone. The casts in the other kinds rest on the same rule.
    const auto& item = static_cast<const NewBattleShipNewsItem&>(base);
    const Stellar* stellar = FindNewsStellar(item.GetStellar());
    if (!stellar)
        return false;
    AimMapAt(*stellar);
    // Friendly means built by the watched faction itself; any other builder, whatever the
    // relation, gets the enemy mark.
    MarkPlanet(item.GetViewPlanet(), WatchedFaction() == item.GetFaction());
    SetText(m_event, item.GetTitle());
    SetText(m_location, item.GetLocation());
    ShowFrames(false);
    SetSummary(item, BuiltRelation(item.GetFaction()));
    // The ship may be gone by the time the news is read; then the report stands without scan
    // details.
    if (UniverseSystem::Get()->GetShip(item.GetBattleShipMID()))
        ShowScanDetailsFor(item.GetBattleShipMID());
    return true;
}

bool UIGalacticNews::ShowNewColony(const NewsItem& base)
{
    const auto& item = static_cast<const NewColonyNewsItem&>(base);
    Planet* planet = nullptr;
    Stellar* stellar = nullptr;
    // Faction, planet and system are checked before the map or a text is changed. The system is
    // taken from the scene the planet lies in.
    if (!KnownFaction(item.GetFaction()) || !FindNewsPlanet(item.GetColonyPlanetMID(), planet, &stellar))
        return false;
    if (UIGalaxyView* map = NewsMap())
        map->SelectGalaxy(stellar->GetGalaxy());
    if (GalaxyView3D* view = NewsMapView())
    {
        // The camera goes to the view planet the item names, while the mark and the texts use the
        // colony planet itself.
        view->FocusOnPlanet(item.GetViewPlanet(), false);
        view->FrameGalaxy(true, false);
    }
    MarkPlanet(planet->GetName(), WatchedFaction() == item.GetFaction());
    SetText(m_event, item.GetTitle());
    // The names replace tokens, so the text itself decides where they stand.
    std::string location = NewsText("UI_NEWS_NEW_COLONY_LOCATION");
    TextDirectory::InsertVar(location, "$PLANET$", GetMobileName(planet));
    TextDirectory::InsertVar(location, "$STELLAR$", GetSceneName(stellar));
    SetText(m_location, location);
    ShowFrames(false);
    SetSummary(item, BuiltRelation(item.GetFaction()));
    ShowScanDetailsFor(planet->GetMID());
    return true;
}

bool UIGalacticNews::ShowNewStation(const NewsItem& base)
{
    const auto& item = static_cast<const NewStationNewsItem&>(base);
    if (!KnownFaction(item.GetFaction()))
        return false;
    Stellar* stellar = FindNewsStellar(item.GetStellar());
    Planet* planet = nullptr;
    // The item names the star system, so the planet's scene is not needed: hence the null.
    if (!stellar || !FindNewsPlanet(item.GetOrbitPlanetMID(), planet, nullptr))
        return false;
    if (UIGalaxyView* map = NewsMap())
        map->SelectGalaxy(stellar->GetGalaxy());
    if (GalaxyView3D* view = NewsMapView())
    {
        view->FocusOnPlanet(item.GetViewPlanet(), false);
        view->FrameGalaxy(true, false);
    }
    MarkPlanet(planet->GetName(), WatchedFaction() == item.GetFaction());
    SetText(m_event, item.GetTitle());
    std::string location = NewsText("UI_NEWS_NEW_STATION_LOCATION");
    TextDirectory::InsertVar(location, "$PLANET$", GetMobileName(planet));
    TextDirectory::InsertVar(location, "$STELLAR$", GetSceneName(stellar));
    SetText(m_location, location);
    ShowFrames(false);
    SetSummary(item, BuiltRelation(item.GetFaction()));
    // Stations are looked up among the ships; one that no longer exists gets no scan details.
    if (UniverseSystem::Get()->GetShip(item.GetStationMID()))
        ShowScanDetailsFor(item.GetStationMID());
    return true;
}

bool UIGalacticNews::ShowPlanetBattle(const NewsItem& base)
{
    const auto& item = static_cast<const PlanetBattleNewsItem&>(base);
    // A side without a faction is asserted, but the report goes on.
    if (item.GetAttacker() == 0 || item.GetDefender() == 0)
        GAME_ASSERT_FAIL();
    Stellar* stellar = FindNewsStellar(item.GetStellar());
    Planet* planet = nullptr;
    if (!stellar || !FindNewsPlanet(item.GetColonyPlanetMID(), planet, nullptr))
        return false;
    if (UIGalaxyView* map = NewsMap())
        map->SelectGalaxy(stellar->GetGalaxy());
    // The planet gets the enemy mark whoever is watching.
    MarkPlanet(item.GetViewPlanet(), false);
    if (GalaxyView3D* view = NewsMapView())
        view->FrameGalaxy(true, false);
    SetText(m_event, item.GetTitle());
    SetText(m_location, NewsText(stellar->GetName()));
    // The item counts from the attacker's point of view: what it calls enemy losses are the
    // defender's and go in the defender's column.
    SetSide(true, item.GetDefender(), item.GetLocation(),
            PlanetBattleLines({{"UI_NEWS_TROOPS_DESTROYED", item.GetEnemyTroopDestroyed()},
                               {"UI_NEWS_TURRETS_DESTROYED", item.GetEnemyTurretDestroyed()},
                               {"UI_NEWS_FLIERS_DESTROYED", item.GetEnemyFlierDestroyed()},
                               {"UI_NEWS_MECHS_DESTROYED", item.GetEnemyMechDestroyed()},
                               {"UI_NEWS_BUILDINGS_DESTROYED", item.GetEnemyBuildingDestroyed()}}),
            FactionSystem::GetFactionLogoMesh(item.GetDefender()));
    // Of the attacker's losses, just the troops are listed.
    SetSide(false, item.GetAttacker(), item.GetAttackerHomeBase(),
            PlanetBattleLines({{"UI_NEWS_TROOPS_DESTROYED", item.GetFriendlyTroopDestroyed()}}),
            FactionSystem::GetFactionLogoMesh(item.GetAttacker()));
    const int watched = WatchedFaction();
    int relation = Relation_Neutral;
    // The winner is tested first, since the winner is normally one of the two sides below. With
    // attacker 2, defender 3 and winner 3, a viewer of faction 3 gets Same, one of faction 2
    // Hostile and one of faction 5 Neutral.
    if (watched == item.GetWinner())
        relation = Relation_Same;
    else if (watched == item.GetAttacker() || watched == item.GetDefender())
        relation = Relation_Hostile;
    SetSummary(item, relation);
    return true;
}

bool UIGalacticNews::ShowSpaceBattle(const NewsItem& base)
{
    const auto& item = static_cast<const SpaceBattleNewsItem&>(base);
    if (item.GetWinner() == 0 || item.GetLoser() == 0)
        GAME_ASSERT_FAIL();
    const Stellar* stellar = FindNewsStellar(item.GetStellarName());
    if (!stellar)
        return false;
    AimMapAt(*stellar);
    // When this is empty, no planet is marked and the location is the star system's name.
    const std::string& orbitPlanet = item.GetDefendedStationOrbitPlanet();
    if (!orbitPlanet.empty())
        MarkPlanet(orbitPlanet, false);
    SetText(m_event, item.GetTitle());
    if (!orbitPlanet.empty())
    {
        std::string location = NewsText("ORBIT_PLANET");
        TextDirectory::InsertVar(location, "$PLANET$", NewsText(orbitPlanet));
        SetText(m_location, location);
    }
    else
    {
        SetText(m_location, NewsText(item.GetStellarName()));
    }
    // The defender's frame shows the side whose station was fought over.
    const bool winnerDefended = item.GetWinner() == item.GetDefendedStationFaction();
    const std::string winnerLines = SpaceBattleLines(item.GetWinnerLosses());
    const std::string loserLines = SpaceBattleLines(item.GetLoserLosses());
    // The flag and its negation fill both columns between them. With winner 2 and a station of
    // faction 3, winnerDefended is false: faction 2 goes to the attacker's column and the loser to
    // the defender's.
    SetSide(winnerDefended, item.GetWinner(), item.GetWinnerHomeBase(), winnerLines,
            FactionSystem::GetFactionLogoMesh(item.GetWinner()));
    SetSide(!winnerDefended, item.GetLoser(), item.GetLoserHomeBase(), loserLines,
            FactionSystem::GetFactionLogoMesh(item.GetLoser()));
    // Judged for the player's faction, not for the watched one as in the planet battle.
    const int player = FactionSystem::Get()->GetPlayerFaction();
    int relation = Relation_Neutral;
    if (player == item.GetWinner())
        relation = Relation_Same;
    else if (player == item.GetLoser())
        relation = Relation_Hostile;
    SetSummary(item, relation);
    return true;
}

bool UIGalacticNews::ShowEnergyFluctuation(const NewsItem& item)
{
    // The event has no place of its own, so the player's galaxy is framed and the location line is
    // emptied of an earlier report's text.
    FrameMap(PlayerGalaxy());
    SetText(m_event, item.GetTitle());
    SetText(m_location, "");
    ShowFrames(false);
    SetSummary(item, Relation_Neutral);
    if (UIGalaxyView* map = NewsMap())
        map->GetGalaxyView3D().StartEnergyFluctuation();
    return true;
}

bool UIGalacticNews::ShowAlienSpacePortal(const NewsItem& base)
{
    const auto& item = static_cast<const AlienSpacePortalNewsItem&>(base);
    // Answers false before anything is opened; ShowNewsItem then returns and no report appears.
    const Mobile* portal = UniverseSystem::Get()->GetMobile(item.GetPortalMID());
    if (!portal)
        return false;
    if (!portal->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // From here on the screen is open, so the answer is true even when the star system is missing.
    SetActive(true, true);
    // Streamed by name and not recorded in m_newsMusicType; StopMusic stops it by the same name.
    SoundSystem::Get()->PlaySoundStream(kPortalMusic, SoundSystem::GroupUI, true, kPortalMusicVolume);
    const Stellar* stellar = FindNewsStellar(item.GetStellar());
    if (!stellar)
        return true;
    AimMapAt(*stellar);
    if (GalaxyView3D* view = NewsMapView())
        view->PingMobile(item.GetPortalMID());
    SetText(m_event, item.GetTitle());
    SetText(m_location, item.GetLocation());
    ShowFrames(false);
    // A portal counts as bad news for every viewer, so no relation is worked out.
    SetSummary(item, Relation_Hostile);
    ShowScanDetailsFor(item.GetPortalMID());
    return true;
}

bool UIGalacticNews::ShowAlienPlanetInvasion(const NewsItem& base)
{
    const auto& item = static_cast<const AlienPlanetInvasionNewsItem&>(base);
    Stellar* stellar = FindNewsStellar(item.GetStellar());
    Planet* planet = nullptr;
    if (!stellar || !FindNewsPlanet(item.GetColonyPlanetMID(), planet, nullptr))
        return false;
    const int colony = item.GetFaction();
    if (colony == 0)
        GAME_ASSERT_FAIL();
    if (UIGalaxyView* map = NewsMap())
        map->SelectGalaxy(stellar->GetGalaxy());
    MarkPlanet(item.GetViewPlanet(), false);
    if (GalaxyView3D* view = NewsMapView())
        view->FrameGalaxy(true, false);
    SetText(m_event, item.GetTitle());
    SetText(m_location, NewsText(stellar->GetName()));
    // An invasion report gives no home bases or losses; the empty texts clear those of an earlier
    // report. The alien side takes its fixed mesh instead of a lookup by faction.
    SetSide(true, colony, "", "", FactionSystem::GetFactionLogoMesh(colony));
    SetSide(false, Faction_Alien, "", "", kAlienLogoMesh);
    // The colour depends on the player's faction owning the colony: Hostile when it was destroyed,
    // Same when it held out. For other colonies it stays Neutral.
    int relation = Relation_Neutral;
    if (FactionSystem::Get()->GetPlayerFaction() == colony)
        relation = item.IsColonyDestroyed() ? Relation_Hostile : Relation_Same;
    SetSummary(item, relation);
    return true;
}

bool UIGalacticNews::ShowNewTech(const NewsItem& base)
{
    const auto& item = static_cast<const NewTechNewsItem&>(base);
    FrameMap(PlayerGalaxy());
    // The heading is fixed and the item's title goes on the location line, as this report has no
    // place to name.
    SetText(m_event, NewsText("NEW_TECH"));
    SetText(m_location, item.GetTitle());
    ShowFrames(false);
    SetSummary(item, Relation_Neutral);
    if (!m_image)
        return true;
    m_image->setVisible(true);
    const int tech = item.GetTech();
    // The value is an index into TechTypeNames, so it must lie above TechType_None and not beyond
    // TechType_GiantMech. A tech added after that one needs this limit moved.
    if (tech <= TechType_None || tech > TechType_GiantMech)
    {
        GAME_ASSERT_FAIL();
        // Takes away the picture of an earlier report.
        m_image->setProperty("Image", "");
        return false;
    }
    // The imageset and the image in it share one name: a tech named Laser would need NewTech_Laser
    // for both.
    const std::string name = std::string("NewTech_") + TechTypeNames[tech];
    // A picture that cannot be read is logged, and none is shown.
    if (LoadImagesetOnce(name))
        SetWindowImage(m_image, "set:" + name + " image:" + name);
    else
        m_image->setProperty("Image", "");
    return true;
}

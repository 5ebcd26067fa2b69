/*
 * Shows the data of one scanned object or colony beside an image of it. ShowFor and ShowForColony
 * are the ways in: they look the object up, open the panel with SetActive, let a method for its
 * kind fill the texts, and hand the object to SetScanImage. Opening has to come first, because it
 * creates the scene that the image is put into. ShowPanel picks the sub-panel and starts the clock
 * in m_panelStart, by which UpdateReveal, called from Update, moves the scan lines and fades the
 * texts in.
 */
#include "ui/UIScanDetails.h"
#include "ui/UIImageName.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <OgreSceneNode.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "missions/RankSystem.h"
#include "objects/Building.h"
#include "objects/CustomScript.h"
#include "objects/Planet.h"
#include "objects/PersonFactory.h"
#include "objects/Wormhole.h"
#include "objects/Action.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "ui/SceneImage.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/CrewRoles.h"
#include "world/Stellar.h"
#include "ui/HudViewer.h"

namespace
{
constexpr float kSlideInTime = 0.4f;
constexpr float kSlideOutTime = 0.3f;
// The information stays hidden for this long, then fades in over as long.
constexpr float kRevealDelay = 1.0f;
// In heights of the parent window, so the lines cross it once in the two seconds of the reveal.
constexpr float kSweepPerSecond = 0.5f;
constexpr float kSoundPriority = 1.0f;
constexpr float kSoundVolume = 0.5f;
constexpr int kTooltipLineLength = 60;
const char* const kSkyBox = "SkyBox/Grid";
// The owner rows of a planet without a colony or station.
const char* const kNullIcon = "set:icon image:null_circle_small";
// A planet's resource levels, by value; each is looked up as a text.
const char* const kResourceLevels[] = {"none", "Minimal", "Average", "Abundant"};

// Closed when the panel opens, unless the galaxy map is up.
const int kClosedScreens[] = {UIScreen_Bio,       UIScreen_BountyList, UIScreen_CentralMenu,    UIScreen_Communicate,
                              UIScreen_Equipment, UIScreen_Mission,    UIScreen_MissionSummary, UIScreen_NewsHistory,
                              UIScreen_Ship,      UIScreen_TimeLine};

// Descriptions are not all text ids: one that is not reads as it is written.
std::string Text(const std::string& id)
{
    return TextDirectory::Get()->LookupTextOrSame(id);
}

// A null window is ignored, so the result of a window search can be passed straight in.
void SetText(CEGUI::Window* window, const std::string& text)
{
    if (window)
        window->setText(ToCEGUIString(text));
}

// The enum's name serves as the text id, and Text gives the name itself if there is no such text.
std::string FactionText(int faction)
{
    return Text(EnumMap::GetEnumName(EnumMap::Faction, faction));
}

// How the viewer stands to a faction: a neutral viewer is neutral to all,
// and the viewer's own side is shown as a friend.
int RelationToViewer(int faction, const Mobile* viewer)
{
    const int relation = hud::RelationSeenBy(viewer, faction);
    return relation == Relation_Same ? Relation_Friendly : relation;
}

Mobile* Viewer()
{
    return hud::WatchedMobile();
}
}

UIScanDetails::UIScanDetails() : UIScreen(ScreenAlign_KeepRight, kType, "ScanDetails", false, false)
{
    m_title = LayoutWindow("ScanDetails/Title");
    m_imageWindow = LayoutWindow("ScanDetails/ScanImage");
    m_scanLines = LayoutWindow("ScanDetails/ScanLines");
    m_close = LayoutWindow("ScanDetails/CloseButton");
    m_military = LayoutWindow("ScanDetails/MilitaryUnit");
    m_asteroid = LayoutWindow("ScanDetails/Asteroid");
    m_device = LayoutWindow("ScanDetails/Device");
    m_planet = LayoutWindow("ScanDetails/Planet");
    m_wormhole = LayoutWindow("ScanDetails/Wormhole");
    m_colony = LayoutWindow("ScanDetails/Colony");
    // The layout draws the meter at full power. That width is kept before SetPower first changes
    // it, so later widths are counted from the full one and not from the last one shown.
    if (CEGUI::Window* meter = LayoutWindow("ScanDetails/MilitaryUnit/Power/Meter"))
        m_powerMeterWidth = meter->getWidth();
}

// Defined here, where SceneImage is a complete type, which deleting m_scanImage requires.
UIScanDetails::~UIScanDetails() = default;

void UIScanDetails::Init()
{
    // Without its window no image object is made, so the methods below test m_scanImage before
    // they use it.
    if (m_imageWindow)
        m_scanImage = std::make_unique<SceneImage>(m_imageWindow);
    if (m_close)
    {
        m_close->subscribeEvent(CEGUI::PushButton::EventClicked,
                                CEGUI::Event::Subscriber(&UIScanDetails::OnClose, this));
        m_close->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                CEGUI::Event::Subscriber(&UIScanDetails::OnCloseHover, this));
    }
    // The tags are put in front after the line breaks are inserted, so their characters do not
    // count towards the length of a line.
    const std::string tooltip =
        "[font='FontSmall'][colour='FF000000']" + InsertLineBreaks(Text("TOOLTIP_POWER_METER"), kTooltipLineLength);
    // Both windows get the tooltip, because below full power the meter covers only part of its
    // background, and the empty part should answer the mouse as well.
    for (const char* name : {"ScanDetails/MilitaryUnit/Power/Meter", "ScanDetails/MilitaryUnit/Power/MeterBackground"})
        if (CEGUI::Window* window = LayoutWindow(name))
            window->setTooltipText(ToCEGUIString(tooltip));
}

bool UIScanDetails::OnClose(const CEGUI::EventArgs&)
{
    // Closing by the button runs the hooks, while opening through ShowFor or ShowForColony does
    // not.
    SetActive(false, true);
    return true;
}

bool UIScanDetails::OnCloseHover(const CEGUI::EventArgs&)
{
    // While the panel slides, the button can pass under a resting mouse, so it stays silent then.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

void UIScanDetails::SetActive(bool show, bool runHooks)
{
    // Only a real change slides the panel or touches the image scene and other screens. A scan
    // made while the panel is open keeps the scene, and just its content is replaced.
    if (show != m_active)
    {
        UISystem* ui = UISystem::Get();
        if (show)
        {
            // Beside an open mission brief the panel sits lower by 0.09 of the height. In the
            // other case the offset is set back to zero, or one from an earlier opening would
            // remain.
            SetSlideOffset(ui->IsScreenActive(UIScreen_MissionBrief)
                               ? CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0.09f, 0))
                               : CEGUI::UVector2());
            SlideIn(Slide_DownLeft, kSlideInTime);
            if (m_scanImage)
            {
                m_scanImage->CreateScene(Ogre::ColourValue::White, Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
                m_scanImage->SetSkyBox(kSkyBox);
            }
            if (!ui->IsScreenActive(UIScreen_GalaxyView))
                for (int type : kClosedScreens)
                    if (ui->IsScreenActive(type))
                        ui->SetScreenActive(type, false, false);
            // These two are closed even over the galaxy map. UIScreen_NewsHistory is in the list
            // above as well, and the test for an active screen keeps it from being closed twice.
            for (int type : {UIScreen_NewsHistory, UIScreen_Observatory})
                if (ui->IsScreenActive(type))
                    ui->SetScreenActive(type, false, false);
            m_shownAt = RealNow();
        }
        else
        {
            SlideOut(Slide_UpRight, kSlideOutTime);
            // Counterpart of CreateScene above: the image scene exists only while the panel is
            // open.
            if (m_scanImage)
                m_scanImage->DestroyScene();
            m_shownMID = 0;
            if (ui->IsScreenActive(UIScreen_GalaxyViewControls))
                ui->ReframeGalaxyMap();
            m_shownAt = -1.0f;
        }
    }
    UIScreen::SetActive(show, runHooks);
}

void UIScanDetails::Update(float dt)
{
    // Slides advance even when the panel is inactive, since closing starts one that outlasts the
    // active state.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
        return;
    UpdateReveal();
    if (m_scanImage)
        m_scanImage->Update(dt);
    else
        GAME_ASSERT_FAIL();
}

void UIScanDetails::UpdateReveal()
{
    // A start of -1 means that no reveal is running: either none has begun or the last one is
    // finished.
    if (m_panelStart == -1.0f || !m_activePanel)
        return;
    // At t = 1.4 the lines stand at 0.5 * 1.4 = 0.7 of the height and the panel's alpha is 0.4.
    // Before t = 1 the panel keeps the alpha of 0 that ShowPanel gave it.
    const float t = RealNow() - m_panelStart;
    if (m_scanLines)
        m_scanLines->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(kSweepPerSecond * t, 0)));
    if (t >= kRevealDelay)
        m_activePanel->setAlpha(std::clamp(t - kRevealDelay, 0.0f, 1.0f));
    // The alpha is set before this test, and the clamp makes it exactly 1 in the last pass even
    // after a long frame. The panel therefore stays opaque once the clock stops.
    if (t - kRevealDelay >= 1.0f)
    {
        m_panelStart = -1.0f;
        if (m_scanLines)
            m_scanLines->setVisible(false);
    }
}

// Opens the panel for an object, or changes an open one over to it. With universeWide the object
// may be in any scene; otherwise only the current scene is searched, and having no scene counts as
// not found.
void UIScanDetails::ShowFor(MID mid, bool universeWide)
{
    Mobile* mobile = nullptr;
    if (universeWide)
        mobile = UniverseSystem::Get()->GetMobile(mid);
    else if (Scene* scene = SceneSystem::Get()->GetCurrentScene())
        mobile = scene->GetMobile(mid);
    // Nothing has been touched yet, so an unknown MID leaves the panel as it was.
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SetActive(true, false);
    m_shownMID = mid;
    SoundSystem::Get()->PlayLibrarySound(GetEnum(EnumMap::SoundType, "UI_Accept"), SoundSystem::GroupUI, kSoundPriority,
                                         kSoundVolume, 0.0f, false);
    // Only the military panel uses this, as the value of its power meter.
    const int power = RankSystem::Get()->GetMobileRank(mobile);
    switch (mobile->GetMobileType())
    {
    case MobileType_Asteroid:
        SetText(m_title, GetMobileName(mobile));
        ShowPanel(m_asteroid);
        break;
    case MobileType_Building:
    // These kinds share one panel, since all it shows can be read through Mobile without a cast.
    case MobileType_DropShip:
    case MobileType_Flier:
    case MobileType_Person:
    case MobileType_Ship:
    case MobileType_SpaceTurret:
    case MobileType_Turret:
        ShowMilitaryUnit(mobile, power);
        break;
    case MobileType_Device:
        ShowDevice(mobile);
        break;
    case MobileType_Planet:
        ShowPlanet(mobile->AsPlanet());
        break;
    case MobileType_Wormhole:
        ShowWormhole(mobile->AsWormhole());
        break;
    case MobileType_None:
    case MobileType_Vehicle:
        // Vehicles have no panel.
        GAME_ASSERT_FAIL();
        return;
    }
    SetScanImage(mobile);
    m_shownAt = RealNow();
}

// Makes one sub-panel the active one and the others invisible, as the last scan may have been of
// another kind. Starting the clock anew repeats the sweep and the fade for each scan, even if the
// panel was already open. With null nothing is shown, and UpdateReveal has nothing to do.
void UIScanDetails::ShowPanel(CEGUI::Window* panel)
{
    for (CEGUI::Window* window : {m_military, m_asteroid, m_device, m_planet, m_wormhole, m_colony})
        if (window)
            window->setVisible(false);
    m_activePanel = panel;
    if (panel)
    {
        panel->setVisible(true);
        panel->setAlpha(0.0f);
    }
    m_panelStart = RealNow();
}

void UIScanDetails::ShowMilitaryUnit(const Mobile* mobile, int power)
{
    const Mobile* viewer = Viewer();
    if (!viewer)
        return;
    SetText(m_title, GetMobileName(mobile));
    ShowPanel(m_military);
    // A person's occupation, if there is one, takes the place of the short description.
    std::string label = Text(mobile->GetShortDescription());
    if (const std::string occupation = hud::PersonOccupationText(mobile); !occupation.empty())
        label = occupation;
    SetText(UISystem::FindWindow("ScanDetails/MilitaryUnit/Label"), label);
    const int faction = mobile->GetFaction();
    // Without a faction there is no name to look up and no relation to ask for.
    const bool hasFaction = faction != Faction_None;
    SetText(UISystem::FindWindow("ScanDetails/MilitaryUnit/FactionText"), hasFaction ? FactionText(faction) : Text(""));
    SetText(UISystem::FindWindow("ScanDetails/MilitaryUnit/Relation"),
            hasFaction ? Text(EnumMap::GetEnumName(EnumMap::FactionRelation, RelationToViewer(faction, viewer)))
                       : Text(""));
    SetWindowImage(UISystem::FindWindow("ScanDetails/MilitaryUnit/FactionIcon"),
                   FactionSystem::GetFactionIcon(faction));
    SetText(UISystem::FindWindow("ScanDetails/MilitaryUnit/Description"), Text(mobile->GetLongDescription()));
    SetPower(power);
}

// Sets the meter to its share of the full width, so half of kMaxPower gives half the meter. A
// value below 0 or above kMaxPower is reported and shown as an empty meter.
void UIScanDetails::SetPower(int power)
{
    if (power < 0 || power > kMaxPower)
    {
        GAME_ASSERT_FAIL();
        power = 0;
    }
    if (CEGUI::Window* meter = UISystem::FindWindow("ScanDetails/MilitaryUnit/Power/Meter"))
        meter->setWidth(CEGUI::UDim(m_powerMeterWidth.d_scale * static_cast<float>(power) / kMaxPower, 0));
}

// A device shows its faction but no relation, so unlike the military panel this one needs no
// viewer.
void UIScanDetails::ShowDevice(const Mobile* mobile)
{
    SetText(m_title, GetMobileName(mobile));
    ShowPanel(m_device);
    SetText(UISystem::FindWindow("ScanDetails/Device/Type"), Text(mobile->GetShortDescription()));
    SetText(UISystem::FindWindow("ScanDetails/Device/Faction"), FactionText(mobile->GetFaction()));
    SetText(UISystem::FindWindow("ScanDetails/Device/Description"), Text(mobile->GetLongDescription()));
}

// Fills the image with the object's portrait, if its script has one, or else with its model, and
// brings the scan lines back.
void UIScanDetails::SetScanImage(const Mobile* mobile)
{
    if (!mobile || !m_scanImage)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // On a panel that was already open, the model of the last scan would otherwise stay beside the
    // new one.
    m_scanImage->ClearEntities();
    if (CustomScript* script = mobile->GetCustomScript(); script && script->HasPortrait())
    {
        // A flat picture in place of the model, standing still.
        m_scanImage->AddEntity("SceneImagePlane.mesh", script->GetPortrait(), MobileType_Device, Ogre::Vector3::ZERO,
                               0.0f, 1.0f, "", 1.0f, Ogre::Vector3::ZERO, false, false);
        // Set in both branches, because the state stays with the image from one scan to the next.
        m_scanImage->SetTurningStopped(true);
    }
    else
    {
        // Only a person is animated, by the first animation of the idle action and at that
        // action's speed. For other objects, or without such an action, the name stays empty and
        // the speed 1.
        std::string animation;
        float speed = 1.0f;
        if (mobile->IsMobileType(MobileType_Person))
            if (const Action* idle = ActionDirectory::Get()->GetAction(mobile->GetDescriptor(), ActionType_Idle))
            {
                // Calling front on an empty list is undefined, so an idle action without
                // animations must not get there.
                if (!idle->GetAnimations().empty())
                    animation = idle->GetAnimations().front();
                speed = idle->GetAnimationSpeed();
            }
        // The object's own position sits at the image's origin.
        Ogre::Vector3 offset = Ogre::Vector3::ZERO;
        // The node may stand apart from the object's position. With the node at height 12 and the
        // object at 10 the offset is 2, and the model is moved by -2 to make up for it.
        if (const Ogre::SceneNode* node = mobile->GetSceneNode())
            offset = node->_getDerivedPosition() - mobile->GetPosition();
        m_scanImage->AddMobile(mobile, -offset, animation, speed, false);
        // A portrait shown before left the image standing.
        m_scanImage->SetTurningStopped(false);
    }
    if (m_scanLines)
    {
        // UpdateReveal hides the lines when a reveal ends, so each scan shows them again and
        // starts them from the top.
        m_scanLines->setVisible(true);
        m_scanLines->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0)));
    }
}

void UIScanDetails::ShowForColony(int colonyId)
{
    // A colony is no Mobile itself: the image and the shown MID are those of its planet, while the
    // texts come from the colony.
    const Colony* colony = ColonySystem::Get()->GetColony(colonyId);
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mobile* mobile = UniverseSystem::Get()->GetMobile(colony->GetPlanetMID());
    // The type is checked here because AsPlanet is called on the object further down.
    if (!mobile || !mobile->IsMobileType(MobileType_Planet))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_shownMID = mobile->GetMID();
    SetActive(true, false);
    SoundSystem::Get()->PlayLibrarySound(GetEnum(EnumMap::SoundType, "UI_Accept"), SoundSystem::GroupUI, kSoundPriority,
                                         kSoundVolume, 0.0f, false);
    ShowColony(colony, mobile->AsPlanet());
    SetScanImage(mobile);
}

void UIScanDetails::ShowPlanet(const Planet* planet)
{
    std::string title = Text("PLANET_NAME");
    // The looked-up text holds a placeholder, which InsertVar replaces in the string itself.
    TextDirectory::InsertVar(title, "$NAME$", GetMobileName(planet));
    SetText(m_title, title);
    ShowPanel(m_planet);

    // Who holds the planet and its station; a row without an owner shows
    // the empty circle and "none".
    auto ownerRow = [](const std::string& row, bool owned, int faction) {
        SetWindowImage(UISystem::FindWindow(row + "/FactionIcon"),
                       owned ? FactionSystem::GetFactionIcon(faction) : kNullIcon);
        SetText(UISystem::FindWindow(row + "/FactionText"), owned ? FactionText(faction) : Text("none"));
    };
    const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(planet->GetMID());
    // The faction is read only if a colony exists; Faction_None merely fills the argument, which
    // ownerRow ignores when the row has no owner. The station's row works the same way.
    ownerRow("ScanDetails/Planet/Colony", colony != nullptr, colony ? colony->GetFaction() : Faction_None);
    const Station* station = UniverseSystem::Get()->GetStationByOrbitPlanet(planet->GetMID());
    ownerRow("ScanDetails/Planet/Station", station != nullptr, station ? station->GetFaction() : Faction_None);

    std::string surface;
    for (int trait : planet->GetSurfaceTraits())
    {
        // The space goes in before each further trait, so none is left over at the end.
        if (!surface.empty())
            surface += ' ';
        surface += Text(EnumMap::GetEnumName(EnumMap::SurfaceTrait, trait));
    }
    SetText(UISystem::FindWindow("ScanDetails/Planet/Surface"), surface);
    SetText(UISystem::FindWindow("ScanDetails/Planet/Resources"), GetPlanetResourceText(planet));
    SetText(UISystem::FindWindow("ScanDetails/Planet/Lifeforms"), LifeformsText(planet));
    SetText(UISystem::FindWindow("ScanDetails/Planet/Description"), Text(planet->GetLongDescription()));
}

std::string UIScanDetails::GetPlanetResourceText(const Planet* planet)
{
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return Text(kResourceLevels[0]);
    }
    // The clamp keeps the index within the four entries: a level of 5 reads like 3, and -1 like 0.
    return Text(kResourceLevels[std::clamp(ColonySystem::GetPlanetResourceLevel(planet), 0, 3)]);
}

std::string UIScanDetails::LifeformsText(const Planet* planet) const
{
    // Without a landscape there is nothing to count, and the answer is the plain text for none.
    const Landscape* landscape = UniverseSystem::Get()->GetLandscape(planet->GetName(), false);
    if (!landscape)
        return Text("none");
    bool alien = false;
    bool humanoid = false;
    // The conditional picks the flag to set: the wild faction counts as alien, any other value as
    // humanoid. Flags only go from false to true, so neither order nor number matters.
    auto count = [&](int faction) { (faction == Faction_Wild ? alien : humanoid) = true; };
    // Buildings count like persons: one wild creature and one building of another faction are
    // enough for the mixed text.
    for (const auto& entry : landscape->GetMobiles())
        if (entry.second->IsMobileType(MobileType_Person) || entry.second->IsMobileType(MobileType_Building))
            count(entry.second->GetFaction());
    // And those that its spawn points will bring.
    for (const std::string& name : landscape->GetSpawnPointTemplates())
    {
        // A template that the factory does not know is reported and counts for neither side.
        if (const Person* person = PersonFactory::Get()->FindTemplate(name))
            count(person->GetFaction());
        else
            GAME_ASSERT_FAIL();
    }
    // The mixed case has to be tested first, since the test for alien alone would hold there too.
    if (alien && humanoid)
        return Text("LIFEFORMS_ALIEN_AND_HUMANOID");
    if (alien)
        return Text("LIFEFORMS_ALIEN");
    return Text(humanoid ? "LIFEFORMS_HUMANOID" : "LIFEFORMS_NONE");
}

void UIScanDetails::ShowWormhole(const Wormhole* wormhole)
{
    SetText(m_title, GetWormholeName(wormhole));
    ShowPanel(m_wormhole);
    SetText(UISystem::FindWindow("ScanDetails/Wormhole/Type"), Text(wormhole->GetShortDescription()));
    Mobile* linked = UniverseSystem::Get()->GetMobile(wormhole->GetLinkedWormholeMID());
    Scene* linkedScene = linked ? linked->GetScene() : nullptr;
    // The destination is named after the scene at the far end, so the partner must exist, be a
    // wormhole and lie in a stellar scene. That last test is also what makes the cast to Stellar
    // below valid.
    if (!linked || !linked->IsMobileType(MobileType_Wormhole) || !linkedScene || !linkedScene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string stellarName = GetSceneName(linkedScene);
    std::string destination;
    // A link inside the galaxy names the scene and the planet at the far end. One to another
    // galaxy gives the scene's name only once it is revealed, and until then reads as unknown.
    if (!wormhole->IsLinkedToOtherGalaxy())
        destination = stellarName + ", " + Text(wormhole->GetPlanet2());
    else
        destination = static_cast<const Stellar*>(linkedScene)->IsRevealed() ? stellarName : Text("LOCATION_UNKNOWN");
    SetText(UISystem::FindWindow("ScanDetails/Wormhole/Destination"), destination);
    SetText(UISystem::FindWindow("ScanDetails/Wormhole/Stability"),
            Text(EnumMap::GetEnumName(EnumMap::WormholeStability, wormhole->GetStability())));
    SetText(UISystem::FindWindow("ScanDetails/Wormhole/Description"), Text(wormhole->GetLongDescription()));
}

void UIScanDetails::ShowColony(const Colony* colony, const Planet* planet)
{
    const Mobile* viewer = Viewer();
    if (!viewer)
        return;
    std::string title = Text("COLONY_LOCATION");
    TextDirectory::InsertVar(title, "$PLANET$", GetMobileName(planet));
    SetText(m_title, title);
    ShowPanel(m_colony);
    const int faction = colony->GetFaction();
    SetWindowImage(UISystem::FindWindow("ScanDetails/Colony/FactionIcon"), FactionSystem::GetFactionIcon(faction));
    SetText(UISystem::FindWindow("ScanDetails/Colony/FactionText"), FactionText(faction));
    // Seen from the viewer's side, so a colony of his own faction reads as friendly.
    SetText(UISystem::FindWindow("ScanDetails/Colony/Relation"),
            Text(EnumMap::GetEnumName(EnumMap::FactionRelation, RelationToViewer(faction, viewer))));
    // One fixed text for each colony, whereas the planet panel reads the planet's own description.
    SetText(UISystem::FindWindow("ScanDetails/Colony/Description"), Text("COLONY_DESCRIPTION"));
}

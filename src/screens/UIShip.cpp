/*
 * Shows the player's ship with its components, stats and experimental techs, sells component
 * upgrades and runs the teleportation drive's destination menu. Refresh reads the ship anew and
 * passes it to the row, meter, tooltip and tech helpers, on opening and after an install. An
 * upgrade click is checked in OnUpgradeClicked, kept as a template in m_pendingInstall while the
 * dialog asks, and carried out in OnDialogResult. The tables at the top fix the order of m_rows,
 * m_statLabels and m_statBars, which later code relies on. Teleporting passes a station name from
 * OpenTeleportationDriveMenu to OnDialogListSelection.
 */
#include "screens/UIShip.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>
#include <OgreColourValue.h>
#include <OgreStringConverter.h>

#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "fleets/ShipConfig.h"
#include "items/ExperimentalShipTech.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/RankSystem.h"
#include "objects/ComponentFactory.h"
#include "objects/EMP.h"
#include "objects/MissileBay.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "objects/TeleportationDrive.h"
#include "screens/UIDialog.h"
#include "screens/UIEquipment.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "ui/SceneImage.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kShipSlideTime = 0.6f;
constexpr float kShipNoShipSeconds = 4.0f;
constexpr const char* kShipTextColour = "ff5493ff";
// CEGUI takes one colour for each corner of the text; four equal ones give a plain colour without
// a gradient.
constexpr const char* kShipInstalledColours = "tl:ff5493ff tr:ff5493ff bl:ff5493ff br:ff5493ff";
constexpr const char* kShipMissingColours = "tl:ffaaaaaa tr:ffaaaaaa bl:ffaaaaaa br:ffaaaaaa";

// The component rows in the order they are shown.
struct ShipRowKind
{
    int kind;
    const char* prefix;   // "Ship/<prefix>Icon", "...Name", "...UpgradeCost", "...UpgradeButton"
    const char* icon;     // the row's picture
    const char* upgrade;  // the upgrade button's tooltip below the top level
};
// A new kind needs more than a line here: layout windows under its prefix, a case in
// SetComponentTooltip and its place in the gamepad links of Init. The first row also receives the
// focus when the screen opens.
const ShipRowKind kShipRowKinds[] = {
    {ShipComponent_Engine, "Engine", "set:TaharezLook image:shipmeter_speedicon", "ENGINE_UPGRADE_TOOLTIP"},
    {ShipComponent_Shield, "Shield", "set:TaharezLook image:shipmeter_shieldicon", "SHIELD_UPGRADE_TOOLTIP"},
    {ShipComponent_ShieldGen, "ShieldGen", "set:TaharezLook image:shipcomponent_shield_gen",
     "SHIELD_GEN_UPGRADE_TOOLTIP"},
    {ShipComponent_EMP, "EMP", "set:TaharezLook image:shipcomponent_emp", "EMP_UPGRADE_TOOLTIP"},
    {ShipComponent_TeleportationDrive, "TeleportationDrive", "set:TaharezLook image:shipcomponent_teleportation_drive",
     "TELEPORTATION_DRIVE_UPGRADE_TOOLTIP"},
    {ShipComponent_Beam, "Beam", "set:TaharezLook image:shipcomponent_beam", "BEAM_UPGRADE_TOOLTIP"},
    {ShipComponent_EnergyBank, "EnergyBank", "set:TaharezLook image:shipmeter_energyicon",
     "ENERGY_BANK_UPGRADE_TOOLTIP"},
    {ShipComponent_Reactor, "Reactor", "set:TaharezLook image:shipcomponent_reactor", "REACTOR_UPGRADE_TOOLTIP"},
    {ShipComponent_MissileBay, "MissileBay", "set:TaharezLook image:shipcomponent_missile_bay",
     "MISSILE_BAY_UPGRADE_TOOLTIP"},
};

// Null for a kind that has no row; the callers test for it.
const ShipRowKind* ShipRowOf(int kind)
{
    for (const ShipRowKind& row : kShipRowKinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// The stats, each with its tooltip text.
const std::pair<const char*, const char*> kShipStats[] = {
    {"Speed", "UISHIP_TOOLTIP_SPEED"},
    {"Strafe", "UISHIP_TOOLTIP_STRAFE"},
    {"Energy", "UISHIP_TOOLTIP_ENERGY"},
    {"Damage", "UISHIP_TOOLTIP_DAMAGE"},
    {"Range", "UISHIP_TOOLTIP_RANGE"},
    {"Defense", "UISHIP_TOOLTIP_DEFENSE"},
    {"Anti-Missile", "UISHIP_TOOLTIP_ANTIMISSILE"},
};

std::string ShipText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// A component's name is a text id when one is defined, else shown as it is.
std::string ShipComponentName(const ShipComponent* component)
{
    return TextDirectory::Get()->LookupTextOrSame(component->GetName());
}

std::string ShipKindName(int kind)
{
    return EnumMap::GetEnumText(EnumMap::ShipComponentKind, kind);
}

// A missing ship and a component that is not installed both count as level 0, so level + 1 gives
// level 1, the first install, without a special case.
int ShipTechLevel(const Ship* ship, int kind)
{
    const ShipComponent* component = ship ? ship->GetComponent(kind) : nullptr;
    return component ? component->GetTechLevel() : 0;
}

void SetShipImage(CEGUI::Window* window, const std::string& image)
{
    if (!window)
        return;
    // An empty name clears the property directly, which takes the old picture away; only real
    // names go through SetWindowImage.
    if (image.empty())
        window->setProperty("Image", "");
    else
        SetWindowImage(window, image);
}

void ShipRefuse(const std::string& textId)
{
    UISystem::Get()->GetScreen<UIDialog>()->ShowOK(ShipText(textId), kShipTextColour, "OK");
}

void TeleportError()
{
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
}

void RefuseTeleport(const char* textId)
{
    TeleportError();
    UITextMessage::Show(TextDirectory::Get()->LookupText(textId), 3.0f);
}

// The template of a component kind at an upgrade level of the ship's
// faction; null (reported) when the faction, its table or the template is
// missing.
const ShipComponent* ShipUpgradeTemplate(const Ship* ship, int kind, int level)
{
    // Levels count from 1 while the table counts from 0: level 3 is read from levels[2]. Level 0
    // or one above the top would index outside the table.
    if (!ship || level < 1 || level > UIShip::kMaxTechLevel)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const Faction* faction = FactionSystem::Get()->GetFaction(ship->GetFaction());
    if (!faction)
        return nullptr;
    const std::vector<ShipConfig>& levels = faction->GetPlayerShipUpgrades();
    // The size must match exactly, since the index below is checked only against kMaxTechLevel and
    // not against the table.
    if (levels.size() != static_cast<size_t>(UIShip::kMaxTechLevel))
    {
        LogErr("UIShip: the faction " + faction->GetName() + " has " + std::to_string(levels.size()) +
               " player ship upgrades, not 5");
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The config only names the template for this kind; the factory holds the template itself.
    // What comes back is for reading and is never put into a ship: OnDialogResult creates a
    // component of its own from it.
    const ShipComponent* found =
        ComponentFactory::Get()->FindTemplate(kind, levels[level - 1].GetComponentTemplate(kind));
    if (!found)
        GAME_ASSERT_FAIL();
    return found;
}
}

UIShip::UIShip() : UIScreen(ScreenAlign_KeepCentre, kType, "Ship", true, false)
{
    // The windows, as the layout names them.
    m_title = LayoutWindow("Ship/Title");
    m_scanWindow = LayoutWindow("Ship/ScanImage");
    m_kills = LayoutWindow("Ship/Kills");
    m_reputation = LayoutWindow("Ship/Reputation");
    m_healthMeter = LayoutWindow("Ship/HealthMeter");
    m_healthBackground = LayoutWindow("Ship/HealthMeterBackground");
    m_healthText = LayoutWindow("Ship/HealthText");
    m_credits = LayoutWindow("Ship/Credits");
    // A row is added even when some of its windows are missing, so m_rows has one entry for each
    // table line and its users test the windows they need.
    for (const ShipRowKind& kind : kShipRowKinds)
    {
        const std::string prefix = std::string("Ship/") + kind.prefix;
        Row row;
        row.kind = kind.kind;
        row.icon = LayoutWindow(prefix + "Icon");
        row.name = LayoutWindow(prefix + "Name");
        row.cost = LayoutWindow(prefix + "UpgradeCost");
        row.button = LayoutWindow(prefix + "UpgradeButton");
        m_rows.push_back(row);
    }
    // Missing windows are kept as null entries in both lists. Index i therefore means the same
    // stat in kShipStats, m_statLabels and m_statBars.
    for (const auto& [stat, tooltip] : kShipStats)
        m_statLabels.push_back(LayoutWindow(std::string("Ship/Stats/") + stat + "/Label"));
    for (const auto& [stat, tooltip] : kShipStats)
        m_statBars.push_back(LayoutWindow(std::string("Ship/Stats/") + stat + "/MeterBar"));
    m_techFrame = LayoutWindow("Ship/ExperimentalTechFrame");
    for (int slot = 1; slot <= kExperimentalTechSlots; ++slot)
        m_techSlots.push_back(LayoutWindow("Ship/ExperimentalTechFrame/Slot" + std::to_string(slot) + "Icon"));
    m_closeButton = LayoutWindow("Ship/CloseButton");
    // The layout's Speed bar gives the full height and the lower edge for all the meters. CEGUI
    // counts y downwards, so the lower edge is the position plus the height. This has to be read
    // before SetMeter first shrinks the bar.
    if (CEGUI::Window* speed = m_statBars.front())
    {
        m_meterHeight = speed->getHeight();
        m_meterBottom = speed->getYPosition() + m_meterHeight;
    }
}

// Defined here, where ui/SceneImage.h is included, so that the type m_scanImage owns is complete
// when it is destroyed.
UIShip::~UIShip() = default;

// Every upgrade button shares one handler; OnUpgradeClicked finds out from the event's window
// which row was meant.
void UIShip::Init()
{
    for (const Row& row : m_rows)
        if (row.button)
        {
            row.button->subscribeEvent(CEGUI::PushButton::EventClicked,
                                       CEGUI::Event::Subscriber(&UIShip::OnUpgradeClicked, this));
            row.button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                       CEGUI::Event::Subscriber(&UIShip::OnButtonHovered, this));
        }
    if (m_closeButton)
    {
        m_closeButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                      CEGUI::Event::Subscriber(&UIShip::OnCloseClicked, this));
        m_closeButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                      CEGUI::Event::Subscriber(&UIShip::OnButtonHovered, this));
    }

    // The gamepad moves between the upgrade buttons in two columns.
    auto button = [this](int kind) -> CEGUI::Window* {
        for (const Row& row : m_rows)
            if (row.kind == kind)
                return row.button;
        return nullptr;
    };
    CEGUI::Window* engine = button(ShipComponent_Engine);
    CEGUI::Window* shield = button(ShipComponent_Shield);
    CEGUI::Window* shieldGen = button(ShipComponent_ShieldGen);
    CEGUI::Window* emp = button(ShipComponent_EMP);
    CEGUI::Window* drive = button(ShipComponent_TeleportationDrive);
    CEGUI::Window* beam = button(ShipComponent_Beam);
    CEGUI::Window* bank = button(ShipComponent_EnergyBank);
    CEGUI::Window* reactor = button(ShipComponent_Reactor);
    CEGUI::Window* bay = button(ShipComponent_MissileBay);
    CEGUI::Window* close = m_closeButton;
    // All ten windows are needed, or no link is made at all. The left column has five buttons and
    // the right one four, so both the EMP and the drive lead right to the missile bay, which leads
    // back to the EMP. Down from either column's last button returns to its first, while up from
    // the first goes to the close button.
    if (engine && shield && shieldGen && emp && drive && beam && bank && reactor && bay && close)
    {
        AddDPadNeighbour(engine, {{DPad_Up, close}, {DPad_Right, beam}, {DPad_Down, shield}});
        AddDPadNeighbour(shield, {{DPad_Up, engine}, {DPad_Right, bank}, {DPad_Down, shieldGen}});
        AddDPadNeighbour(shieldGen, {{DPad_Up, shield}, {DPad_Right, reactor}, {DPad_Down, emp}});
        AddDPadNeighbour(emp, {{DPad_Up, shieldGen}, {DPad_Right, bay}, {DPad_Down, drive}});
        AddDPadNeighbour(drive, {{DPad_Up, emp}, {DPad_Right, bay}, {DPad_Down, engine}});
        AddDPadNeighbour(beam, {{DPad_Up, close}, {DPad_Down, bank}, {DPad_Left, engine}});
        AddDPadNeighbour(bank, {{DPad_Up, beam}, {DPad_Down, reactor}, {DPad_Left, shield}});
        AddDPadNeighbour(reactor, {{DPad_Up, bank}, {DPad_Down, bay}, {DPad_Left, shieldGen}});
        AddDPadNeighbour(bay, {{DPad_Up, reactor}, {DPad_Down, beam}, {DPad_Left, emp}});
        AddDPadNeighbour(close, {{DPad_Down, beam}, {DPad_Left, engine}});
    }
    // Only the holder is made here. Its scene exists just while the screen is open: SetActive
    // creates and destroys it.
    if (m_scanWindow)
        m_scanImage = std::make_unique<SceneImage>(m_scanWindow);
    SetStatTooltips();
}

// These texts do not depend on the ship, so setting them once from Init is enough; the component
// tooltips are renewed by each Refresh.
void UIShip::SetStatTooltips()
{
    for (size_t i = 0; i < std::size(kShipStats); ++i)
    {
        const CEGUI::String tip = ToCEGUIString(ShipText(kShipStats[i].second));
        if (m_statLabels[i])
            m_statLabels[i]->setTooltipText(tip);
        if (m_statBars[i])
            m_statBars[i]->setTooltipText(tip);
    }
}

void UIShip::Update(float dt)
{
    // The slides run on without a test of m_active, as a closed screen still has to slide out. The
    // scan image is updated only while active, because closing destroys its scene.
    UpdateSlideIn();
    UpdateSlideOut();
    if (m_active && m_scanImage)
        m_scanImage->Update(dt);
}

void UIShip::SetActive(bool show, bool runHooks)
{
    // A repeated call must stop here, or opening twice would create the scan scene a second time.
    if (show == m_active)
        return;
    if (show)
    {
        const Person* person = UniverseSystem::Get()->GetPlayerPerson();
        // This refusal and the next return before UIScreen::SetActive is reached, so nothing has
        // been opened, slid or closed when the screen is not shown.
        if (!person || !person->GetPossessionData())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        if (person->GetPossessionData()->GetShipMID() == 0)
        {
            SoundSystem::Get()->PlayUISound(UISound_Error, false);
            UITextMessage::Show(ShipText("DONT_OWN_A_SHIP"), kShipNoShipSeconds);
            return;
        }
        SetFocusWindow(m_rows.front().button);
        // The scene has to exist before Refresh(true) puts the ship's model into it.
        if (m_scanImage)
            m_scanImage->CreateScene(Ogre::ColourValue::White, Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
        Refresh(true);
        SlideIn(Slide_Down, kShipSlideTime);
        UISystem* ui = UISystem::Get();
        // These screens give way to this one and are closed with their hooks off. A screen that is
        // not there is reported and the loop goes on.
        for (int screen : {UIScreen_Bio, UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_Communicate,
                           UIScreen_Equipment, UIScreen_Mission, UIScreen_MissionSummary, UIScreen_Scanner,
                           UIScreen_ScanDetails, UIScreen_Shop, UIScreen_SkillTree, UIScreen_TimeLine})
        {
            if (UIScreen* other = ui->GetScreen(screen))
                other->SetActive(false, false);
            else
                GAME_ASSERT_FAIL();
        }
        // An install left unanswered from an earlier opening must not be carried into this one.
        m_pendingInstall = nullptr;
    }
    else
    {
        // The scene goes as soon as closing begins, so the slide-out runs without the model.
        if (m_scanImage)
            m_scanImage->DestroyScene();
        SlideOut(Slide_Up, kShipSlideTime);
    }
    UIScreen::SetActive(show, runHooks);
}

// Rewrites everything shown from the current ship and person. With loadModel false, as after an
// install, the model already in the scan scene is left alone.
void UIShip::Refresh(bool loadModel)
{
    const UniverseSystem* universe = UniverseSystem::Get();
    const Person* person = universe->GetPlayerPerson();
    Ship* ship = universe->GetPlayerShip();
    if (!person || !ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = GetMobileName(ship);
    if (m_title)
    {
        m_title->setText(ToCEGUIString(name));
        // The length is taken from the CEGUI string, which counts characters, not the bytes of the
        // UTF-8 name; accented letters count once. A name of 15 characters still gets the title
        // font, one of 16 the normal font.
        const char* font = CEGUI::String(ToCEGUIString(name)).length() <= 15 ? "FontTitle" : "FontNormal";
        // CEGUI throws when a font name is unknown; with this test the title keeps the font it
        // has.
        if (CEGUI::FontManager::getSingleton().isDefined(font))
            m_title->setFont(font);
    }
    if (loadModel)
    {
        if (!m_scanImage)
            GAME_ASSERT_FAIL();
        else
        {
            // The old model is removed first, otherwise the new one would stand in the same scene
            // with it.
            m_scanImage->ClearEntities();
            m_scanImage->AddItemEntity(ship->GetMeshName(), "");
        }
    }
    if (m_kills && person->GetCombatData())
    {
        std::string text = ShipText("UISHIP_NUM_KILLS");
        TextDirectory::InsertVar(text, "$KILLS$", std::to_string(person->GetCombatData()->GetShipKills()));
        m_kills->setText(ToCEGUIString(text));
    }
    if (m_reputation)
    {
        const RankSystem* ranks = RankSystem::Get();
        std::string text = ShipText("UISHIP_REPUTATION");
        TextDirectory::InsertVar(text, "$REPUTATION$", ranks->GetRepLevelName(ranks->GetPlayerRepLevel()));
        m_reputation->setText(ToCEGUIString(text));
    }
    if (const HealthData* health = ship->GetHealthData())
    {
        // A maximum of zero would divide by zero; such a ship is shown with an empty bar and 0
        // percent.
        const float ratio = health->GetMaxHealth() == 0.0f ? 0.0f : health->GetHealth() / health->GetMaxHealth();
        if (m_healthMeter && m_healthBackground)
        {
            // A UDim is a relative part plus pixels, and both must shrink by the ratio. With a
            // background of 0.5 plus 20 pixels and 75 of 100 health, the bar becomes 0.375 plus 15
            // pixels.
            const CEGUI::UDim full = m_healthBackground->getWidth();
            m_healthMeter->setWidth(CEGUI::UDim(full.d_scale * ratio, full.d_offset * ratio));
        }
        if (m_healthText)
        {
            std::string text = ShipText("SHIP_HEALTH");
            // Adding 0.5 before the cut rounds to the nearest percent: 0.756 gives 76.1 and shows
            // 76, while 0.004 gives 0.9 and shows 0.
            TextDirectory::InsertVar(text, "$PERCENT$", std::to_string(static_cast<int>(ratio * 100.0f + 0.5f)));
            m_healthText->setText(ToCEGUIString(text));
        }
    }
    if (m_credits && person->GetPossessionData())
    {
        std::string text = ShipText("EQUIPMENT_UI_CRED");
        TextDirectory::InsertVar(text, "$CRED$", std::to_string(person->GetPossessionData()->GetCredits()));
        m_credits->setText(ToCEGUIString(text));
    }
    for (const Row& row : m_rows)
        ShowComponentRow(ship, row);
    ShowStatMeters(ship);
    UpdateTooltips(ship);
    ShowExperimentalTechs(ship);
}

void UIShip::ShowComponentRow(const Ship* ship, const Row& row)
{
    // The button is not needed here, so a row without one is still filled in.
    if (!ship || !row.icon || !row.name || !row.cost)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Stays 0 when nothing is installed, which makes the cost below that of level 1.
    int level = 0;
    if (const ShipComponent* component = ship->GetComponent(row.kind))
    {
        SetShipImage(row.icon, GetComponentIcon(row.kind));
        row.name->setText(ToCEGUIString(ShipComponentName(component)));
        row.name->setProperty("TextColours", kShipInstalledColours);
        level = component->GetTechLevel();
    }
    else
    {
        // Takes away the picture left from a component that was there at an earlier refresh.
        SetShipImage(row.icon, "");
        std::string text = ShipText("COMPONENT_NOT_INSTALLED");
        TextDirectory::InsertVar(text, "$COMPONENT_TYPE$", ShipKindName(row.kind));
        row.name->setText(ToCEGUIString(text));
        row.name->setProperty("TextColours", kShipMissingColours);
    }
    // At the top level there is no next template to price, so the text is empty. The number goes
    // through c_str() to give both branches one type; its temporary string lives until setText has
    // returned.
    row.cost->setText(level > kMaxTechLevel - 1 ? ""
                                                : std::to_string(GetUpgradeCost(ship, row.kind, level + 1)).c_str());
}

// Fills the bar from its lower edge. With a full height of 100 pixels and the lower edge at 140, a
// fill of 0.4 gives a height of 40 and a top at 100.
void UIShip::SetMeter(CEGUI::Window* bar, float fill) const
{
    if (!bar)
        return;
    // A fill beyond 0 to 1 would draw the bar past its frame or give it a negative height.
    fill = std::clamp(fill, 0.0f, 1.0f);
    const CEGUI::UDim height(m_meterHeight.d_scale * fill, m_meterHeight.d_offset * fill);
    bar->setHeight(height);
    bar->setYPosition(m_meterBottom - height);
}

void UIShip::ShowStatMeters(const Ship* ship)
{
    auto level = [ship](int kind) { return static_cast<float>(ShipTechLevel(ship, kind)); };
    // The order must be that of kShipStats, as the bars are reached by index. A stat resting on
    // one component counts 0.2 a level, one resting on two counts 0.1 for each: reactor 3 and
    // energy bank 4 fill Energy to 0.7. Five levels make a full bar, and a missing component adds
    // nothing.
    const float fills[] = {
        level(ShipComponent_Engine) * 0.2f,
        level(ShipComponent_Engine) * 0.2f,
        (level(ShipComponent_Reactor) + level(ShipComponent_EnergyBank)) * 0.1f,
        (level(ShipComponent_MissileBay) + level(ShipComponent_Beam)) * 0.1f,
        level(ShipComponent_Beam) * 0.2f,
        (level(ShipComponent_ShieldGen) + level(ShipComponent_Shield)) * 0.1f,
        level(ShipComponent_EMP) * 0.2f,
    };
    for (size_t i = 0; i < std::size(fills); ++i)
        SetMeter(m_statBars[i], fills[i]);
}

void UIShip::UpdateTooltips(const Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (const Row& row : m_rows)
    {
        SetComponentTooltip(ship, row);
        SetUpgradeButtonTooltip(ship, row);
    }
}

void UIShip::SetComponentTooltip(const Ship* ship, const Row& row)
{
    // The tooltip is put on the icon's first child, so the layout must give each icon window at
    // least one.
    if (!ship || !row.icon || row.icon->getChildCount() == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const ShipComponent* component = ship->GetComponent(row.kind);
    const int level = component ? component->GetTechLevel() : 0;
    std::string text;
    // The text for the top level gets no cost: asking for level + 1 there would leave the range
    // that ShipUpgradeTemplate accepts.
    if (component && level == kMaxTechLevel)
        text = ShipText("UISHIP_TOOLTIP_COMPONENT_MAX_UPGRADE");
    else if (component)
    {
        text = ShipText("UISHIP_TOOLTIP_COMPONENT");
        TextDirectory::InsertVar(text, "$UPGRADE_COST$", std::to_string(GetUpgradeCost(ship, row.kind, level + 1)));
    }
    else
    {
        text = ShipText("UISHIP_TOOLTIP_COMPONENT_NOT_INSTALLED");
        TextDirectory::InsertVar(text, "$UPGRADE_COST$", std::to_string(GetUpgradeCost(ship, row.kind, 1)));
    }
    TextDirectory::InsertVar(text, "$COMPONENT_TYPE$", ShipKindName(row.kind));
    // Name and level exist only for an installed component; the text for a missing one is filled
    // with cost, kind and picture alone.
    if (component)
    {
        TextDirectory::InsertVar(text, "$NAME$", ShipComponentName(component));
        TextDirectory::InsertVar(text, "$TECH_LEVEL$", std::to_string(level));
    }
    // Markup names images the way CEGUI does ("Set/Image").
    TextDirectory::InsertVar(text, "$IMAGE$", ToCeguiImageName(GetComponentIcon(row.kind)));
    if (component)
    {
        std::string details;
        // The kind also decides the class: the casts below rely on GetComponent(row.kind) having
        // returned a component of that kind.
        switch (row.kind)
        {
        case ShipComponent_Engine:
            details = ShipText("ENGINE_DETAILS");
            break;
        case ShipComponent_Beam:
            details = ShipText("BEAM_DETAILS");
            break;
        case ShipComponent_MissileBay:
            details = ShipText("MISSILE_BAY_DETAILS");
            TextDirectory::InsertVar(details, "$MISSILES$",
                                     std::to_string(static_cast<const MissileBay*>(component)->GetMaxMissiles()));
            break;
        case ShipComponent_EMP:
        {
            const EMP* emp = static_cast<const EMP*>(component);
            details = ShipText("EMP_DETAILS");
            TextDirectory::InsertVar(details, "$CHARGES$", std::to_string(emp->GetMaxCharges()));
            // The range is divided by 100 for the kilometre text and cut to a whole number, so
            // 2550 is shown as 25.
            TextDirectory::InsertVar(details, "$RANGE$",
                                     std::to_string(static_cast<int>(emp->GetRange() / 100.0f)) + " " +
                                         ShipText("DISTANCE_KM"));
            break;
        }
        case ShipComponent_Shield:
            details = ShipText("SHIELD_DETAILS");
            break;
        case ShipComponent_ShieldGen:
            details = ShipText("SHIELD_GEN_DETAILS");
            TextDirectory::InsertVar(details, "$CHARGES$",
                                     std::to_string(static_cast<const ShieldGen*>(component)->GetMaxCharges()));
            break;
        case ShipComponent_EnergyBank:
            details = ShipText("ENERGY_BANK_DETAILS");
            break;
        case ShipComponent_Reactor:
            details = ShipText("REACTOR_DETAILS");
            break;
        case ShipComponent_TeleportationDrive:
            details = ShipText("TELEPORTATION_DRIVE_DETAILS");
            break;
        // Reached when a kind is added to kShipRowKinds without a case here; its details are then
        // empty.
        default:
            GAME_ASSERT_FAIL();
            break;
        }
        // Inserted last, when the details have had their own variables filled in.
        TextDirectory::InsertVar(text, "$COMPONENT_DETAILS$", details);
    }
    // Wrapped at 65 only now, since the inserted names and numbers change the length of the lines.
    row.icon->getChildAtIdx(0)->setTooltipText(InsertLineBreaks(ToCEGUIString(text), 65));
}

void UIShip::SetUpgradeButtonTooltip(const Ship* ship, const Row& row)
{
    if (!row.button)
        return;
    std::string text;
    if (ShipTechLevel(ship, row.kind) > kMaxTechLevel - 1)
    {
        text = ShipText("MAX_UPGRADE_TOOLTIP");
        TextDirectory::InsertVar(text, "$COMPONENT$", ShipKindName(row.kind));
    }
    else if (const ShipRowKind* kind = ShipRowOf(row.kind))
        text = ShipText(kind->upgrade);
    // A kind without a table line leaves the text empty, which clears the tooltip instead of
    // keeping an old one.
    row.button->setTooltipText(ToCEGUIString(text));
}

void UIShip::ShowExperimentalTechs(const Ship* ship)
{
    if (!m_techFrame)
        return;
    // Below rank 6 the whole frame is hidden and its slots are left as they were; they are written
    // again once the rank is reached.
    if (RankSystem::Get()->GetPlayerRank() < 6)
    {
        m_techFrame->hide();
        return;
    }
    m_techFrame->show();
    size_t slot = 0;
    for (int tech : ship->GetExperimentalTechs())
    {
        const ExperimentalShipTech* found = ItemFactory::Get()->FindExperimentalShipTechByType(tech);
        if (!found)
        {
            // An unknown tech uses up no slot: the next known one takes the place, so no gap
            // appears.
            GAME_ASSERT_FAIL();
            continue;
        }
        if (slot >= m_techSlots.size())
        {
            // Five slots show five techs.
            GAME_ASSERT_FAIL();
            break;
        }
        // The slot is counted before the window is tested, so a slot missing from the layout
        // swallows its tech and the following techs keep their places.
        CEGUI::Window* window = m_techSlots[slot++];
        if (!window)
            continue;
        SetShipImage(window, found->GetIcon());
        if (window->getChildCount() > 0)
            window->getChildAtIdx(0)->setTooltipText(ToCEGUIString(UIEquipment::GetItemTooltip(found, "")));
    }
    // Goes on where the techs ended and empties the rest, which also removes what an earlier
    // refresh showed there. With two techs, the indices from 2 on are cleared.
    for (; slot < m_techSlots.size(); ++slot)
        if (CEGUI::Window* window = m_techSlots[slot])
        {
            SetShipImage(window, "");
            if (window->getChildCount() > 0)
                window->getChildAtIdx(0)->setTooltipText(ToCEGUIString(ShipText("TOOLTIP_EMPTY_SHIP_UPGRADE_SLOT")));
        }
}

std::string UIShip::GetComponentIcon(int kind)
{
    if (const ShipRowKind* row = ShipRowOf(kind))
        return row->icon;
    GAME_ASSERT_FAIL();
    return "";
}

// A missing template gives 0, which is meant for display only. OnUpgradeClicked fetches the
// template itself and stops on null, so such a 0 is never taken as a price.
int UIShip::GetUpgradeCost(const Ship* ship, int kind, int level)
{
    const ShipComponent* found = ShipUpgradeTemplate(ship, kind, level);
    return found ? found->GetCost() : 0;
}

// Runs the checks from the place, over the level and the beam warning, to the credits; the first
// that fails ends the click. Nothing is bought here, as the last step only opens the confirmation.
// The event counts as handled on every path.
bool UIShip::OnUpgradeClicked(const CEGUI::EventArgs& args)
{
    const CEGUI::Window* clicked = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    const UniverseSystem* universe = UniverseSystem::Get();
    Ship* ship = universe->GetPlayerShip();
    const Scene* scene = ship ? ship->GetScene() : nullptr;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (!scene->IsStation())
    {
        ShipRefuse("SHIP_UPGRADE_ONLY_IN_STATION");
        return true;
    }
    const auto row =
        std::find_if(m_rows.begin(), m_rows.end(), [clicked](const Row& r) { return r.button == clicked; });
    if (row == m_rows.end())
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // A component that is not installed gives 0 and is bought at level 1 by the same path as an
    // upgrade.
    const int level = ShipTechLevel(ship, row->kind);
    if (level > kMaxTechLevel - 1)
    {
        ShipRefuse("MAXIMUM_COMPONENT_UPGRADE");
        return true;
    }
    if (row->kind == ShipComponent_Beam && !m_laserWarningShown)
    {
        // A beam above the energy bank and the reactor drains the ship.
        const ShipComponent* bank = ship->GetComponent(ShipComponent_EnergyBank);
        const ShipComponent* reactor = ship->GetComponent(ShipComponent_Reactor);
        // Warns when the beam is already level with or above both parts, so that the upgrade would
        // lift it over them. Beam 2 with bank 2 and reactor 1 warns; with reactor 3 it does not.
        // Without a bank or a reactor there is no warning.
        if (bank && reactor && level >= bank->GetTechLevel() && level >= reactor->GetTechLevel())
        {
            ShipRefuse("LASER_UPGRADE_WARNING");
            // The warning uses up this click; with the flag set, the next one passes on to the
            // purchase.
            m_laserWarningShown = true;
            return true;
        }
    }
    const ShipComponent* next = ShipUpgradeTemplate(ship, row->kind, level + 1);
    if (!next)
        return true;
    const Person* person = universe->GetPlayerPerson();
    if (!person || !person->GetPossessionData())
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // Having exactly the cost is enough. The credits are not touched until the component sits in
    // the ship.
    if (person->GetPossessionData()->GetCredits() >= next->GetCost())
        ConfirmInstall(next);
    else
        ShipRefuse("NOT_ENOUGH_CREDITS_FOR_COMPONENT");
    return true;
}

void UIShip::ConfirmInstall(const ShipComponent* component)
{
    if (!component)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Has to be set before the dialog opens, as OnDialogResult learns from it alone what was
    // agreed to.
    m_pendingInstall = component;
    std::string text = ShipText("CONFIRM_INSTALL_COMPONENT");
    TextDirectory::InsertVar(text, "$COMPONENT$", ShipComponentName(component));
    TextDirectory::InsertVar(text, "$TECH_LEVEL$", std::to_string(component->GetTechLevel()));
    TextDirectory::InsertVar(text, "$CRED$", std::to_string(component->GetCost()));
    UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, text, "OK", "Cancel", "");
}

// Receives the answer to ConfirmInstall's question. An answer with nothing pending is reported and
// changes nothing.
void UIShip::OnDialogResult(bool accepted)
{
    if (!m_pendingInstall)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const ShipComponent* pending = m_pendingInstall;
    // Cleared before the answer is looked at, so a refusal forgets the choice too and no answer
    // can install twice.
    m_pendingInstall = nullptr;
    if (!accepted)
        return;
    // Ship and person are fetched again instead of being kept from the click, since the dialog was
    // open in between.
    const UniverseSystem* universe = UniverseSystem::Get();
    Ship* ship = universe->GetPlayerShip();
    Person* person = universe->GetPlayerPerson();
    if (!ship || !person || !person->GetPossessionData())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The pending pointer is the shared template; the ship gets a new component made from its kind
    // and name.
    ShipComponent* component = ComponentFactory::Get()->CreateComponent(pending->GetKind(), pending->GetName());
    if (!component)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Both are read before the component is handed over, and the code after AddComponent needs
    // only these copies.
    const int kind = component->GetKind();
    const int cost = component->GetCost();
    if (!ship->AddComponent(component))
    {
        // A component the ship turned down still belongs to this method and must be freed here. No
        // credits are taken in that case.
        delete component;
        return;
    }
    person->GetPossessionData()->SpendCredits(cost);
    // Shows the new level, costs, meters and remaining credits, so it has to follow the spending.
    Refresh(false);
    if (kind == ShipComponent_EMP)
        ShowEMPInstructions();
}

void UIShip::ShowEMPInstructions()
{
    // The breaks are put in before the colour tag is added; otherwise the tag would count towards
    // the 60 characters and could be torn apart.
    const std::string text = ToUTF8(InsertLineBreaks(ToCEGUIString(ShipText("EMP_INSTRUCTION_DIALOG")), 60)) +
                             "\n[colour='ffdd1111']" + ShipText("INCOMING_MISSILE");
    UISystem::Get()->GetScreen<UIDialog>()->ShowOK(text, "ffffffff", "OK");
}

bool UIShip::OnCloseClicked(const CEGUI::EventArgs&)
{
    // Closing by the button runs the hooks, unlike the closing of other screens in SetActive.
    SetActive(false, true);
    return true;
}

bool UIShip::OnButtonHovered(const CEGUI::EventArgs&)
{
    // Buttons that slide under a resting pointer make no sound.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

// Collects the faction's stations anew on every call, in the order of the universe's mobiles. The
// menu and the handling of its answer both use it, so they apply the same filter.
std::vector<Ship*> UIShip::GetTeleportDestinations(int faction)
{
    // The station whose interior the player is in is not a destination.
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    // The cast is there to call AsStation on a const scene; only the station's ship is read.
    // Outside a station this is null and excludes nothing.
    const Ship* here =
        current && current->IsStation() ? const_cast<Scene*>(current)->AsStation()->GetAssociatedShip() : nullptr;
    std::vector<Ship*> stations;
    for (const auto& [mid, mobile] : UniverseSystem::Get()->GetMobiles())
        if (mobile && mobile->IsMobileType(MobileType_Ship) && mobile->AsShip()->IsStation() &&
            mobile->GetFaction() == faction && mobile != here)
            stations.push_back(mobile->AsShip());
    return stations;
}

// Checks ship, drive, galaxy, jump and wormhole in turn, then lists the destinations on behalf of
// the opener. Cases that the caller should have ruled out are asserted; those a player can run
// into are explained by a message.
void UIShip::OpenTeleportationDriveMenu(UIScreen* opener)
{
    Ship* ship = UniverseSystem::Get()->GetPlayerShip();
    Scene* scene = ship ? ship->GetScene() : nullptr;
    if (!scene || !scene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!ship->GetTeleportationDrive())
    {
        TeleportError();
        GAME_ASSERT_FAIL();
        return;
    }
    // Ogre's match takes the second argument as a pattern that may hold wildcards, and false makes
    // it ignore upper and lower case.
    if (!Ogre::StringUtil::match(scene->AsStellar()->GetGalaxy(), TeleportationDrive::kHomeGalaxy, false))
        return RefuseTeleport("TELEPORTATION_DRIVE_TOO_DISTANT");
    if (ship->IsJumpPending() || ship->IsJumpEngaged())
        return RefuseTeleport("TELEPORTATION_DRIVE_NOT_WHILE_JUMPING");
    if (scene->AsStellar()->HasStablePoints())
        return RefuseTeleport("TELEPORTATION_DRIVE_NOT_IN_WORMHOLE");
    const std::vector<Ship*> stations = GetTeleportDestinations(ship->GetFaction());
    UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>();
    const TextDirectory* texts = TextDirectory::Get();
    // An empty list would leave nothing to select, so a plain notice takes its place.
    if (stations.empty())
    {
        dialog->ShowOK(texts->LookupText("TELEPORTATION_DRIVE_NO_SPACE_STATIONS"), UIDialog::kNoticeColour, "OK");
        return;
    }
    // The dialog is given names only, so the choice comes back as text and OnDialogListSelection
    // has to find the station again.
    std::vector<std::string> names;
    for (const Ship* station : stations)
        names.push_back(GetMobileName(station));
    dialog->ShowList(opener, texts->LookupText("TELEPORTATION_DRIVE_SELECT_DESTINATION"), names, "Select", "Cancel");
}

void UIShip::OnDialogListSelection(const CEGUI::String& entry, bool accepted)
{
    if (!accepted)
        return;
    Ship* ship = UniverseSystem::Get()->GetPlayerShip();
    // Looked up again because ship or drive may have gone while the list was open.
    TeleportationDrive* drive = ship ? ship->GetTeleportationDrive() : nullptr;
    if (!drive)
    {
        TeleportError();
        GAME_ASSERT_FAIL();
        return;
    }
    // Accepting without a selected line is a player's slip, so it gets the error sound but no
    // assertion.
    if (entry.empty())
        return TeleportError();
    // Of stations sharing a name, the last (highest MID) is taken.
    const Ship* chosen = nullptr;
    for (const Ship* station : GetTeleportDestinations(ship->GetFaction()))
        if (GetMobileName(station) == ToUTF8(entry))
            chosen = station;
    // No station bears the name any more, for instance because it was lost while the list was
    // open.
    if (!chosen)
    {
        GAME_ASSERT_FAIL();
        return TeleportError();
    }
    // The drive is given the MID, not the pointer found here.
    drive->Activate(chosen->GetMID());
}

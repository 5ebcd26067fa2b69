/*
 * Runs the hangar panel that restores the player ship's shield health and refills shield generator
 * charges, missiles and EMP charges for credits. Update decides from the camera, the landing
 * screen and the current scene whether the panel is up, and redraws the rows each frame while it
 * is. The display and the click handlers take prices from the same functions, so a row shows what
 * a click will charge. A table keyed by component kind supplies window paths and text ids, which
 * lets one drawing routine and one purchase routine serve three kinds. Nothing about the ship is
 * cached here; each pass reads it afresh.
 */
#include "screens/UIShipRepair.h"

#include <cmath>
#include <limits>

#include <CEGUI/CEGUI.h>

#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "items/PossessionData.h"
#include "missions/ShopSystem.h"
#include "objects/EMP.h"
#include "objects/MissileBay.h"
#include "objects/Person.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kRepairSlideTime = 0.4f;
constexpr float kRepairRefusalSeconds = 3.0f;

// Ties a component kind to its windows and texts. The prefix is completed by appending "Charges",
// "Icon", "Restore/Cost" or "Restore/Button", so "ShipRepair/EMP" gives
// "ShipRepair/EMPRestore/Button", the same path that Init subscribes to. Layout names and these
// prefixes must change together.
struct RepairChargeRow
{
    int kind;
    const char* prefix;    // the row's windows
    const char* kindName;  // the text id of the component kind
    const char* tooltip;
    // Text id of the refusal given when there is nothing left to refill.
    const char* full;
};
// A new kind needs more than a row here: RepairCountsOf, RepairPricePerUnit and the refill
// branches in RestoreCharges each choose by kind as well, and Init needs its button.
const RepairChargeRow kRepairChargeRows[] = {
    {ShipComponent_ShieldGen, "ShipRepair/ShieldGen", "shield gen", "TOOLTIP_SHIELD_GEN_REPAIR",
     "SHIELD_GEN_MAX_CHARGES"},
    {ShipComponent_MissileBay, "ShipRepair/MissileBay", "missile bay", "TOOLTIP_MISSILE_BAY_REPAIR",
     "MISSILE_BAY_MAX_MISSILES"},
    {ShipComponent_EMP, "ShipRepair/EMP", "emp", "TOOLTIP_EMP_REPAIR", "EMP_MAX_CHARGES"},
};

// Returns null for a kind without a row. The pointer refers to the static table, so callers may
// keep it.
const RepairChargeRow* RepairRowOf(int kind)
{
    for (const RepairChargeRow& row : kRepairChargeRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

std::string RepairText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// The current and the largest count of a component's charges or
// missiles; false when the ship has none of that kind.
bool RepairCountsOf(const Ship* ship, int kind, int& current, int& maximum, int& techLevel)
{
    // On a missing ship or component the out parameters are left untouched, so callers set them to
    // 0 beforehand and can print them even after a false result.
    const ShipComponent* component = ship ? ship->GetComponent(kind) : nullptr;
    if (!component)
        return false;
    techLevel = component->GetTechLevel();
    switch (kind)
    {
    case ShipComponent_ShieldGen:
        current = static_cast<const ShieldGen*>(component)->GetCharges();
        maximum = static_cast<const ShieldGen*>(component)->GetMaxCharges();
        return true;
    case ShipComponent_MissileBay:
        current = static_cast<const MissileBay*>(component)->GetNumMissiles();
        maximum = static_cast<const MissileBay*>(component)->GetMaxMissiles();
        return true;
    case ShipComponent_EMP:
        current = static_cast<const EMP*>(component)->GetCharges();
        maximum = static_cast<const EMP*>(component)->GetMaxCharges();
        return true;
    default:
        GAME_ASSERT_FAIL();
        return false;
    }
}

// The default branch prices EMP charges but would also take any other kind, so the kind must first
// have been accepted by RepairCountsOf, as GetChargePrice does.
int RepairPricePerUnit(int kind, int techLevel)
{
    switch (kind)
    {
    case ShipComponent_ShieldGen:
        return ShopSystem::GetShieldGenChargeCost(techLevel);
    case ShipComponent_MissileBay:
        return ShopSystem::GetMissileCost(techLevel);
    default:
        return ShopSystem::GetEmpChargeCost(techLevel);
    }
}

// The player's person and ship; false (with an assertion) without both.
bool RepairPlayerAndShip(Person*& person, Ship*& ship)
{
    // Both out parameters are written before the check, so after a false result either may be
    // null. Possession and health data are checked too, which lets callers use them without
    // testing again.
    const UniverseSystem* universe = UniverseSystem::Get();
    person = universe->GetPlayerPerson();
    ship = universe->GetPlayerShip();
    if (!person || !ship || !person->GetPossessionData() || !ship->GetHealthData())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

std::string RepairCostText(int price)
{
    std::string text = RepairText("COST_CRED");
    TextDirectory::InsertVar(text, "$CRED$", std::to_string(price));
    return text;
}

// Sets the text only when it differs. Refresh runs every frame while the panel is up, and an
// unconditional setText would make CEGUI fire change events and redraw for identical text.
void SetRepairText(const std::string& path, const std::string& text)
{
    CEGUI::Window* window = UIScreen::LayoutWindow(path);
    const CEGUI::String shown = ToCEGUIString(text);
    if (window && window->getText() != shown)
        window->setText(shown);
}

// The row's tooltip goes on its icon's picture and on its button.
void SetRepairTooltip(const std::string& icon, const std::string& button, const std::string& text)
{
    const CEGUI::String tip = ToCEGUIString(text);
    const auto set = [&tip](CEGUI::Window* window) {
        if (window && window->getTooltipText() != tip)
            window->setTooltipText(tip);
    };
    CEGUI::Window* iconWindow = UIScreen::LayoutWindow(icon);
    // An icon window without children is skipped, because index 0 would then be out of range.
    if (iconWindow && iconWindow->getChildCount() > 0)
        set(iconWindow->getChildAtIdx(0));
    set(UIScreen::LayoutWindow(button));
}
}

UIShipRepair::UIShipRepair() : UIScreen(ScreenAlign_KeepLeft, kType, "ShipRepair", true, false) {}

void UIShipRepair::Init()
{
    using Handler = bool (UIShipRepair::*)(const CEGUI::EventArgs&);
    const std::pair<const char*, Handler> buttons[] = {
        {"ShipRepair/ShieldRestore/Button", &UIShipRepair::OnRestoreShield},
        {"ShipRepair/ShieldGenRestore/Button", &UIShipRepair::OnRestoreShieldGen},
        {"ShipRepair/MissileBayRestore/Button", &UIShipRepair::OnRestoreMissileBay},
        {"ShipRepair/EMPRestore/Button", &UIShipRepair::OnRestoreEMP},
    };
    // A button absent from the layout is passed over, and the others still get their handlers.
    for (const auto& [path, handler] : buttons)
        if (CEGUI::Window* button = LayoutWindow(path))
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UIShipRepair::OnButtonHovered, this));
        }
}

void UIShipRepair::Update(float)
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    const CameraSystem* camera = CameraSystem::Get();
    // A current scene is loaded as it is activated: one that is not active
    // is a fault.
    if (scene && !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        scene = nullptr;
    }
    // With no usable scene or a watched MID of 0, the panel keeps whatever state it had; it is
    // neither shown nor hidden.
    if (scene && camera->GetWatchedMID() != 0)
    {
        const bool show =
            UISystem::Get()->IsScreenActive(UIScreen_Landing) && camera->GetWatchedShip() && scene->IsStation();
        SetActive(show, false);
        // The rows follow the ship while the panel is up: a shield that
        // recharges in the hangar would otherwise keep its old percent and
        // price, and a click then refuses the repair the row still offers.
        const UniverseSystem* universe = UniverseSystem::Get();
        // Testing person and ship first keeps Refresh from asserting on every frame in which one
        // of them is absent.
        if (m_active && universe->GetPlayerPerson() && universe->GetPlayerShip())
            Refresh();
    }
    // Slides advance outside the block above, so one already started carries on when there is no
    // scene or watched object.
    UpdateSlideIn();
    UpdateSlideOut();
}

void UIShipRepair::SetActive(bool show, bool runHooks)
{
    // Update calls this every frame with the wanted state; without this return the slide would
    // restart each time.
    if (show == m_active)
        return;
    if (show)
    {
        SlideIn(Slide_Right, kRepairSlideTime);
        Refresh();
    }
    else
        SlideOut(Slide_Left, kRepairSlideTime);
    UIScreen::SetActive(show, runHooks);
}

// The panel handles no direction itself and passes it to the landing screen, if there is one.
void UIShipRepair::HandleDPad(int direction)
{
    if (UIScreen* landing = UISystem::Get()->GetScreen(UIScreen_Landing))
        landing->HandleDPad(direction);
}

int UIShipRepair::GetShieldPrice(const Ship* ship)
{
    return ship ? ShopSystem::Get()->GetHealCost(ship) : 0;
}

// Missing units times the unit price for the tech level: 3 charges of 5 at 20 credits each cost (5
// - 3) * 20 = 40. The result is 0 both for a full component and for one not installed, so callers
// that must tell them apart check the component first.
int UIShipRepair::GetChargePrice(const Ship* ship, int kind)
{
    int current = 0;
    int maximum = 0;
    int techLevel = 0;
    if (!RepairCountsOf(ship, kind, current, maximum, techLevel))
        return 0;
    return (maximum - current) * RepairPricePerUnit(kind, techLevel);
}

void UIShipRepair::Refresh()
{
    Person* person = nullptr;
    Ship* ship = nullptr;
    if (!RepairPlayerAndShip(person, ship))
        return;
    ShowShieldRow(ship);
    for (const RepairChargeRow& row : kRepairChargeRows)
        ShowChargeRow(ship, row.kind);
    std::string credits = RepairText("EQUIPMENT_UI_CRED");
    TextDirectory::InsertVar(credits, "$CRED$", std::to_string(person->GetPossessionData()->GetCredits()));
    SetRepairText("ShipRepair/Credits", credits);
}

void UIShipRepair::ShowShieldRow(const Ship* ship)
{
    const HealthData* health = ship->GetHealthData();
    // A maximum of 0 counts as 0 percent instead of dividing by zero.
    const float ratio = health->GetMaxHealth() > 0.0f ? health->GetHealth() / health->GetMaxHealth() : 0.0f;
    // Adding 0.5 before the cast rounds to the nearest whole percent: a ratio of 0.876 gives 88.1
    // and shows 88. A ratio of 0.996 already shows 100, so the percent alone does not tell whether
    // the shield is full.
    const int percent = static_cast<int>(ratio * 100.0f + 0.5f);
    const int price = GetShieldPrice(ship);
    SetRepairText("ShipRepair/ShieldCharges", std::to_string(percent) + "%");
    SetRepairText("ShipRepair/ShieldRestore/Cost", RepairCostText(price));
    std::string tip = RepairText("TOOLTIP_SHIELD_REPAIR");
    TextDirectory::InsertVar(tip, "$PERCENT$", std::to_string(percent));
    TextDirectory::InsertVar(tip, "$CRED$", std::to_string(price));
    SetRepairTooltip("ShipRepair/ShieldIcon", "ShipRepair/ShieldRestore/Button", tip);
}

void UIShipRepair::ShowChargeRow(const Ship* ship, int kind)
{
    const RepairChargeRow* row = RepairRowOf(kind);
    if (!row)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string prefix = row->prefix;
    int current = 0;
    int maximum = 0;
    int techLevel = 0;
    std::string tip;
    int price = 0;
    if (RepairCountsOf(ship, kind, current, maximum, techLevel))
    {
        price = GetChargePrice(ship, kind);
        tip = RepairText(row->tooltip);
        TextDirectory::InsertVar(tip, "$CHARGES$", std::to_string(current));
        TextDirectory::InsertVar(tip, "$MAX_CHARGES$", std::to_string(maximum));
        TextDirectory::InsertVar(tip, "$CRED$", std::to_string(price));
    }
    else
    {
        tip = RepairText("TOOLTIP_COMPONENT_NOT_INSTALLED");
        TextDirectory::InsertVar(tip, "$COMPONENT$", RepairText(row->kindName));
    }
    // A component that is not installed shows "0 / 0" and a price of 0, from the initial values
    // above.
    SetRepairText(prefix + "Charges", std::to_string(current) + " / " + std::to_string(maximum));
    SetRepairText(prefix + "Restore/Cost", RepairCostText(price));
    SetRepairTooltip(prefix + "Icon", prefix + "Restore/Button", tip);
}

void UIShipRepair::Refuse(const std::string& text)
{
    UITextMessage::Show(text, kRepairRefusalSeconds);
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
}

bool UIShipRepair::OnRestoreShield(const CEGUI::EventArgs&)
{
    Person* person = nullptr;
    Ship* ship = nullptr;
    if (!RepairPlayerAndShip(person, ship))
        return true;
    // The price is taken before healing, since it depends on the ship's present state.
    const int price = GetShieldPrice(ship);
    if (price == 0)
        Refuse(RepairText("SHIELD_MAX_RESTORE"));
    else
    {
        // A repair is taken on credit: the price may leave the player in debt.
        person->GetPossessionData()->SpendCredits(price);
        ship->GetHealthData()->SetHealthToMax();
        SoundSystem::Get()->PlayUISound(UISound_Accept, false);
        Refresh();
    }
    return true;
}

void UIShipRepair::RestoreCharges(int kind)
{
    Person* person = nullptr;
    Ship* ship = nullptr;
    if (!RepairPlayerAndShip(person, ship))
        return;
    const RepairChargeRow* row = RepairRowOf(kind);
    ShipComponent* component = ship->GetComponent(kind);
    // This check must precede the price: a missing component also costs 0 and would be reported as
    // full.
    if (!component)
    {
        std::string text = RepairText("COMPONENT_NOT_INSTALLED");
        TextDirectory::InsertVar(text, "$COMPONENT_TYPE$", RepairText(row->kindName));
        Refuse(text);
        return;
    }
    const int price = GetChargePrice(ship, kind);
    if (price == 0)
    {
        Refuse(RepairText(row->full));
        return;
    }
    // Credits are spent before the refill, using the price worked out from the old count; asking
    // again afterwards would give 0.
    person->GetPossessionData()->SpendCredits(price);
    if (kind == ShipComponent_ShieldGen)
        static_cast<ShieldGen*>(component)->Refill();
    else if (kind == ShipComponent_MissileBay)
        static_cast<MissileBay*>(component)->SetNumMissiles(static_cast<MissileBay*>(component)->GetMaxMissiles());
    else
        static_cast<EMP*>(component)->Refill();
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
    // Shows the new count, price and credits at once instead of at the next Update.
    Refresh();
}

bool UIShipRepair::OnRestoreShieldGen(const CEGUI::EventArgs&)
{
    RestoreCharges(ShipComponent_ShieldGen);
    return true;
}

bool UIShipRepair::OnRestoreMissileBay(const CEGUI::EventArgs&)
{
    RestoreCharges(ShipComponent_MissileBay);
    return true;
}

bool UIShipRepair::OnRestoreEMP(const CEGUI::EventArgs&)
{
    RestoreCharges(ShipComponent_EMP);
    return true;
}

bool UIShipRepair::OnButtonHovered(const CEGUI::EventArgs&)
{
    // While the panel slides, its buttons can pass under a resting cursor and raise this event, so
    // the hover sound is held back until it stops.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

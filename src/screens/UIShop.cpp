/*
 * Runs a vendor's shop panel: a filtered list of item templates is built for the player, one ware
 * is shown at a time, and a purchase is checked, delivered and then paid for. SetVendor fills the
 * list and SetActive(true) reads it, so the vendor is set before the panel opens. Closing clears
 * the vendor's id, which Paid needs to rebuild the list after a sale. The list is filtered for the
 * person the player controls, while prices, credits and purchases go through the person the camera
 * watches. A better piece of equipment also starts a sell-back offer, which stays in
 * m_pendingSellBack until the dialog answers.
 */
#include "screens/UIShop.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "ai/FlightSystem.h"
#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/ExperimentalShipTech.h"
#include "items/Gun.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "items/Weapon.h"
#include "missions/ShopData.h"
#include "missions/ShopItemDesc.h"
#include "missions/SkillData.h"
#include "objects/ComponentFactory.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "screens/UIDialog.h"
#include "screens/UIEquipment.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/ConversationData.h"
#include "strategy/Faction.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kShopSlideTime = 0.5f;
constexpr int kOccupationEngineer = 6;

std::string ShopText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

std::string ShopName(const Item* item)
{
    return TextDirectory::Get()->LookupText(item->GetName());
}

// A path with no window is skipped silently, so a layout may leave out any of these widgets.
void SetShopText(const std::string& path, const std::string& text)
{
    if (CEGUI::Window* window = UIScreen::LayoutWindow(path))
        window->setText(ToCEGUIString(text));
}

void SetShopVisible(const std::string& path, bool show)
{
    if (CEGUI::Window* window = UIScreen::LayoutWindow(path))
        window->setVisible(show);
}

// The width is a fraction of the parent's, so the meter needs a parent as wide as the full bar.
// Clamping lets callers pass raw ratios: 1.3 draws a full bar and -0.9 an empty one.
void SetMeter(const std::string& path, float value)
{
    if (CEGUI::Window* window = UIScreen::LayoutWindow(path))
        window->setWidth(CEGUI::UDim(std::clamp(value, 0.0f, 1.0f), 0.0f));
}

// The equipment type decides which cast is valid, so it is tested first. Zero means the item has
// no fire type, and GetOwnedVersion treats it as an error.
int FireTypeOf(const Item* item)
{
    if (item->GetEquipmentType() == EquipmentType_Gun)
        return static_cast<const Gun*>(item)->GetWeaponStats().GetFireType();
    if (item->GetEquipmentType() == EquipmentType_Weapon)
        return static_cast<const Weapon*>(item)->GetWeaponStats().GetFireType();
    return 0;
}

// The result can be null, so callers test it before use.
Person* WatchedBuyer()
{
    return CameraSystem::Get()->GetWatchedPerson(false);
}
}

UIShop::UIShop() : UIScreen(ScreenAlign_KeepLeft, kType, "Shop", true, false) {}

void UIShop::Init()
{
    const std::pair<const char*, bool (UIShop::*)(const CEGUI::EventArgs&)> buttons[] = {
        {"Shop/PreviousButton", &UIShop::OnPrevious},
        {"Shop/NextButton", &UIShop::OnNext},
        {"Shop/BuyButton", &UIShop::OnBuy},
        {"Shop/CloseButton", &UIShop::OnClose},
    };
    // Every button gets its own click handler and the shared hover handler. A button the layout
    // lacks is left out.
    for (const auto& [path, handler] : buttons)
        if (CEGUI::Window* button = LayoutWindow(path))
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UIShop::OnHover, this));
        }
    CEGUI::Window* previous = LayoutWindow("Shop/PreviousButton");
    CEGUI::Window* next = LayoutWindow("Shop/NextButton");
    CEGUI::Window* buy = LayoutWindow("Shop/BuyButton");
    CEGUI::Window* close = LayoutWindow("Shop/CloseButton");
    // The neighbour links refer to one another, so they are made only when all four buttons exist.
    if (previous && next && buy && close)
    {
        AddDPadNeighbour(previous, {{DPad_Up, close}, {DPad_Right, next}, {DPad_Down, buy}});
        AddDPadNeighbour(next, {{DPad_Up, close}, {DPad_Down, buy}, {DPad_Left, previous}});
        AddDPadNeighbour(buy, {{DPad_Up, next}, {DPad_Right, next}, {DPad_Left, previous}});
        AddDPadNeighbour(close, {{DPad_Right, previous}, {DPad_Down, previous}});
    }
}

// Both slides advance here, so the panel moves only while Update is being called.
void UIShop::Update(float)
{
    UpdateSlideIn();
    UpdateSlideOut();
}

// Asking for the state the panel already has does nothing, so a repeated call neither restarts a
// slide nor clears the vendor. Opening needs a watched person and fails before anything is changed
// if there is none.
void UIShop::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    UISystem* ui = UISystem::Get();
    if (!show)
    {
        SlideOut(Slide_UpLeft, kShopSlideTime);
        UIScreen::SetActive(false, runHooks);
        m_vendorMID = 0;
        return;
    }
    const Person* person = WatchedBuyer();
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SlideIn(Slide_DownRight, kShopSlideTime);
    SetFocusWindow(LayoutWindow("Shop/BuyButton"));
    if (!m_items.empty())
    {
        const int type = m_items.front()->GetItemType();
        if (type == ItemType_ShipComponent && person->GetPossessionData()->GetShipMID() != 0)
            ui->SetScreenActive(UIScreen_Ship, true, false);
        else if (type == ItemType_Equipment || type == ItemType_Stim)
            ui->SetScreenActive(UIScreen_Equipment, true, false);
    }
    // The price line's labels, in the language of the texts read now.
    SetShopText("Shop/CostLabel", ShopText("SHOP_PRICE_LABEL"));
    SetShopText("Shop/CreditsLabel", ShopText("SHOP_CREDITS_LABEL"));
    UpdateCreditsText();
    for (int screen : {UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_Communicate, UIScreen_Mission,
                       UIScreen_MissionSummary, UIScreen_Scanner, UIScreen_Ship, UIScreen_SkillTree, UIScreen_TimeLine})
        ui->SetScreenActive(screen, false, false);
    UIScreen::SetActive(true, runHooks);
    // An offer left unanswered from an earlier visit is dropped, so its item pointer is not
    // carried into this one.
    m_pendingSellBack = nullptr;
}

// The vendor is kept by id rather than by pointer, and Paid looks the person up again. The
// greeting plays only for a vendor of another occupation than kOccupationEngineer whose
// conversation has a voice-over.
void UIShop::SetVendor(const Person* vendor)
{
    if (!vendor || !vendor->GetShopData())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_vendorMID = vendor->GetMID();
    BuildItemList(vendor->GetShopData()->GetItems());
    SetShopText("Shop/VendorDescription",
                TextDirectory::Get()->LookupText(vendor->GetShopData()->GetVendorDescription()));
    ConversationData* conversation = vendor->GetConversationData();
    if (vendor->GetOccupation() != kOccupationEngineer && conversation && conversation->HasGreetingVoiceOver())
    {
        const std::string voice = conversation->GetNextGreetingVoiceOver();
        if (!voice.empty())
            SoundSystem::Get()->PlaySoundStream(voice, 2, false, conversation->GetVoiceOverVolume());
    }
}

// Armour is matched by kind alone, guns and weapons by fire type. A bullet gun is thus compared
// with the best bullet weapon held, never with a rocket launcher. Callers compare tech levels
// themselves, as the result may be better or worse than the item passed in.
Item* UIShop::GetOwnedVersion(const Item* item, const Person* person)
{
    if (!item || item->GetItemType() != ItemType_Equipment || !person)
        return nullptr;
    EquipmentSystem* equipment = EquipmentSystem::Get();
    const int kind = item->GetEquipmentType();
    if (kind == EquipmentType_BodyArmor)
        return equipment->GetBestArmor(person);
    if (kind != EquipmentType_Gun && kind != EquipmentType_Weapon)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const int fireType = FireTypeOf(item);
    if (fireType == 0)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The best held gun (or weapon) that fires the same way.
    return equipment->FindBestWeaponByFireType(person, fireType);
}

// Starts from an empty list at index 0 on each call, so a caller that wants to keep its place must
// select it again afterwards, as Paid does. The list holds pointers to the factories' templates,
// which this class never deletes.
void UIShop::BuildItemList(const std::vector<ShopItemDesc>& wares)
{
    m_items.clear();
    m_current = 0;
    // The wares are chosen for the person the player steers.
    Person* player = PlayerControl::Get()->GetControlledPerson(false);
    if (!player)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const SkillData* skills = player->GetSkillData();
    for (const ShopItemDesc& ware : wares)
    {
        // An empty gate skill means the ware is open to everyone. A player without skill data is
        // refused every gated ware.
        if (!ware.m_gateSkill.empty() && !(skills && skills->HasSkill(ware.m_gateSkill)))
            continue;
        const Item* item = ware.m_type == ItemType_ShipComponent
                               ? ComponentFactory::Get()->FindTemplate(ware.m_componentType, ware.m_item)
                               : ItemFactory::Get()->FindTemplateByType(ware.m_item, ware.m_type, ware.m_equipmentType);
        if (!item)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (item->GetItemType() == ItemType_ExperimentalShipTech)
        {
            // A tech the player's ship carries already is not offered.
            Mobile* ship = FlightSystem::Get()->GetShipOfPilot(player, false);
            // The mobile's type is tested before the cast, since HasExperimentalTech may only be
            // called on a Ship.
            if (ship && ship->IsMobileType(MobileType_Ship) &&
                static_cast<const Ship*>(ship)->HasExperimentalTech(
                    static_cast<const ExperimentalShipTech*>(item)->GetExperimentalShipTechType()))
                continue;
        }
        if (item->GetItemType() == ItemType_Equipment)
        {
            // Only a strictly better level is offered: owning level 3 hides levels 1 to 3 of the
            // same kind and keeps level 4.
            const Item* owned = GetOwnedVersion(item, player);
            if (owned && owned->GetItemTechLevel() >= item->GetItemTechLevel())
                continue;
        }
        m_items.push_back(item);
    }
    ShowCurrentItem();
}

// Redraws the whole panel from m_items and m_current. With an empty list it returns at once and
// leaves the windows as they were.
void UIShop::ShowCurrentItem()
{
    if (m_items.empty())
        return;
    const Item* item = m_current < GetItemCount() ? m_items[m_current] : nullptr;
    if (!item || !WatchedBuyer())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SetShopText("Shop/ItemName", ShopName(item));
    // An icon the interface does not know would throw; the window is left
    // empty instead.
    if (CEGUI::Window* icon = LayoutWindow("Shop/ItemIcon"))
    {
        const CEGUI::String image = ToCEGUIString(item->GetIcon());
        icon->setProperty("Image", CEGUI::ImageManager::getSingleton().isDefined(image) ? image : CEGUI::String());
    }
    if (CEGUI::Window* level = LayoutWindow("Shop/ItemTechLevel"))
    {
        // Levels below 1 hide the label, though its text is still set.
        level->setVisible(item->GetItemTechLevel() >= 1);
        std::string text = ShopText("TECH_LEVEL");
        TextDirectory::InsertVar(text, "$LEVEL$", std::to_string(item->GetItemTechLevel()));
        level->setText(ToCEGUIString(text));
    }
    if (CEGUI::Window* description = LayoutWindow("Shop/ItemDescription"))
        description->setText(StripMarkup(ToCEGUIString(TextDirectory::Get()->LookupText(item->GetDescription()))));
    SetShopText("Shop/Cost", std::to_string(item->GetCost()));
    std::string number = ShopText("ITEM_X_OF_Y");
    TextDirectory::InsertVar(number, "$X$", std::to_string(m_current + 1));
    TextDirectory::InsertVar(number, "$TOTAL$", std::to_string(GetItemCount()));
    SetShopText("Shop/ItemNumberText", number);
    // With a single ware there is nothing to step to, so the counter and both arrows are hidden.
    const bool several = GetItemCount() >= 2;
    for (const char* path : {"Shop/ItemNumberText", "Shop/NextButton", "Shop/PreviousButton"})
        SetShopVisible(path, several);
    // All stat panels are hidden first, so the one shown for the previous ware cannot remain
    // beside the new one.
    for (const char* panel : {"Shop/Gun", "Shop/Weapon", "Shop/Armor", "Shop/Component"})
        SetShopVisible(panel, false);
    if (item->GetItemType() != ItemType_Equipment)
        return;
    switch (item->GetEquipmentType())
    {
    case EquipmentType_Gun:
        ShowGunPanel(item);
        break;
    case EquipmentType_Weapon:
        SetShopVisible("Shop/Weapon", true);
        // The bar starts at 0.4 and gains 0.12 a level: level 1 gives 0.52 and level 5 a full bar.
        SetMeter("Shop/Weapon/DamageMeter", item->GetItemTechLevel() * 0.6f / 5.0f + 0.4f);
        break;
    case EquipmentType_BodyArmor:
        SetShopVisible("Shop/Armor", true);
        // Here the bar is proportional to the level: level 3 gives 0.6.
        SetMeter("Shop/Armor/ProtectionMeter", item->GetItemTechLevel() / 5.0f);
        break;
    default:
        break;
    }
}

// The item must be a Gun, as the cast is unchecked; ShowCurrentItem calls this only for
// EquipmentType_Gun.
void UIShop::ShowGunPanel(const Item* item)
{
    const WeaponStats& stats = static_cast<const Gun*>(item)->GetWeaponStats();
    const int fireType = stats.GetFireType();
    float damage = stats.m_damage;
    const Person* buyer = WatchedBuyer();
    // The damage shown depends on the buyer's faction. A bullet gun of damage 10 counts as 23 for
    // this faction, moving its meter from 0.4 to 0.92. Other fire types are left alone.
    if (buyer && buyer->GetFaction() == Faction_DadeRuvizuz)
    {
        if (fireType == FireType_Bullet)
            damage *= 2.3f;
        else if (fireType == FireType_Rocket)
            damage *= 1.3f;
    }
    // Maps spread to a score: 0 degrees gives 1.0, 1.5 gives 0.525 and 3 gives 0.05. Wider spreads
    // can go negative, which SetMeter clamps to an empty bar.
    const float formulaAccuracy = (3.0f - stats.GetDegreesInaccuracy()) * 0.95f / 3.0f + 0.05f;
    float range = 0.0f;
    float speed = 0.0f;
    float accuracy = 0.0f;
    switch (fireType)
    {
    case FireType_Bullet:
    case FireType_Rocket:
    case FireType_Bomb:
        range = stats.GetRange();
        speed = stats.m_speed;
        accuracy = formulaAccuracy;
        break;
    // Flames take their reach from the handling data and use fixed figures for speed and accuracy;
    // 25 fills a sixteenth of the speed bar.
    case FireType_Flame:
        range = stats.m_handling.m_flameDistance;
        speed = 25.0f;
        accuracy = 0.1f;
        break;
    case FireType_Tendril:
        range = stats.GetRange();
        speed = 25.0f;
        accuracy = 1.0f;
        break;
    // Range and speed stay 0, so those bars are empty. Damage is replaced by a figure from the
    // reflection multiplier: 2 becomes 14, a bar of 0.56.
    case FireType_Shield:
        accuracy = formulaAccuracy;
        damage = stats.m_handling.m_reflectDamageMultiplier * 7.0f;
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
    SetShopVisible("Shop/Gun", true);
    // Each divisor is the value that fills its bar, so a range of 250 draws half a bar and
    // anything from 500 up a full one.
    SetMeter("Shop/Gun/RangeMeter", range / 500.0f);
    SetMeter("Shop/Gun/BulletSpeedMeter", speed / 400.0f);
    SetMeter("Shop/Gun/DamageMeter", damage / 25.0f);
    SetMeter("Shop/Gun/AccuracyMeter", accuracy);
    const bool tendril = fireType == FireType_Tendril;
    SetShopText("Shop/Gun/MaxAmmoLabel", ShopText(tendril ? "SHOP_NUM_TENDRILS_LABEL" : "SHOP_MAX_AMMO_LABEL"));
    SetShopText("Shop/Gun/MaxAmmo", std::to_string(tendril ? stats.m_handling.m_maxTendrils : stats.GetMaxAmmo()));
}

// An index outside the list is an error here, whereas Step wraps around.
void UIShop::SelectItem(int index)
{
    if (index < 0 || index >= GetItemCount())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_current = index;
    ShowCurrentItem();
}

void UIShop::Step(int by)
{
    if (m_items.empty())
        return;
    // Adding the count keeps the sum from going negative, since % would then give a negative
    // index. With three wares, -1 from index 0 gives 2, and +1 from index 2 gives 0. This holds as
    // long as by is not below minus the count.
    m_current = (m_current + by + GetItemCount()) % GetItemCount();
    ShowCurrentItem();
}

void UIShop::UpdateCreditsText()
{
    const Person* person = WatchedBuyer();
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SetShopText("Shop/Credits", std::to_string(person->GetPossessionData()->GetCredits()));
}

void UIShop::Refuse(const std::string& text, float seconds)
{
    UITextMessage::Show(text, seconds);
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
}

// The checks run in order and the first that fails gives its message and ends the purchase with
// nothing charged. Credits are spent only in Paid, after the goods have been delivered. Having
// exactly the price is enough.
void UIShop::BuyCurrentItem()
{
    Person* person = WatchedBuyer();
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_items.empty() || m_current >= GetItemCount())
        return;
    const Item* item = m_items[m_current];
    const int credits = person->GetPossessionData()->GetCredits();
    if (item->GetItemType() == ItemType_ExperimentalShipTech)
    {
        Ship* ship = UniverseSystem::Get()->GetPlayerShip();
        if (!ship)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        const int tech = static_cast<const ExperimentalShipTech*>(item)->GetExperimentalShipTechType();
        if (credits < item->GetCost())
            Refuse(ShopText("NOT_ENOUGH_CREDITS"), 4.0f);
        else if (ship->HasExperimentalTech(tech))
            Refuse(ShopText("EXPERIMENTAL_TECH_ALREADY_INSTALLED"), 5.0f);
        else
        {
            // The tech is installed before Paid, because Paid rebuilds the list and that leaves
            // out techs the ship already has.
            ship->AddExperimentalTech(tech);
            std::string text = ShopText("EXPERIMENTAL_TECH_INSTALLED");
            TextDirectory::InsertVar(text, "$TECH$", ShopName(item));
            UISystem::Get()->GetScreen<UIDialog>()->ShowOK(text, UIDialog::kNoticeColour, "OK");
            Paid(person, item);
        }
        return;
    }
    EquipmentSystem* equipment = EquipmentSystem::Get();
    // Looked up before AddItem, since afterwards the best version held could be the new purchase
    // itself. The old item leaves only after the dialog is answered, so even a replacement must
    // pass the inventory-full check.
    Item* owned = GetOwnedVersion(item, person);
    if (credits < item->GetCost())
        Refuse(ShopText("NOT_ENOUGH_CREDITS"), 4.0f);
    else if (equipment->FindItem(person, item->GetName(), false) && equipment->IsStackFull(item, person))
        Refuse(ShopText(!item->IsStackable()                   ? "ALREADY_OWN_ITEM"
                        : item->GetItemType() == ItemType_Stim ? "MAX_NUMBER_OF_STIMS"
                                                               : "MAX_NUMBER_OF_ITEMS"),
               5.0f);
    else if (equipment->IsInventoryFull(person, item->GetItemType() == ItemType_Stim))
        Refuse(ShopText("NO_INVENTORY_SPACE"), 5.0f);
    else if (owned && owned->GetItemTechLevel() > item->GetItemTechLevel())
    {
        std::string text = ShopText("ALREADY_HAVE_BETTER_VERSION");
        TextDirectory::InsertVar(text, "$ITEM_NAME$", ShopName(owned));
        Refuse(text, 4.0f);
    }
    else if (!equipment->AddItem(item->GetNumStacked(), person, item->GetName(), item->GetItemType(),
                                 item->GetItemType() == ItemType_Equipment ? item->GetEquipmentType() : 0, false))
        Refuse("This item does not exist.", 4.0f);
    else
    {
        SoundSystem::Get()->PlayUISound(UISound_Accept, false);
        // Only a strictly lower level is offered for sale. The offer is made before Paid, which
        // may close the shop; closing leaves m_pendingSellBack set.
        if (owned && owned->GetItemTechLevel() < item->GetItemTechLevel())
            OfferSellBack(owned);
        Paid(person, item);
    }
}

// Takes the price and updates both credit displays. Stims and ship components stop there and stay
// listed, while equipment and experimental techs cause a rebuild.
void UIShop::Paid(Person* person, const Item* item)
{
    person->GetPossessionData()->SpendCredits(item->GetCost());
    UpdateCreditsText();
    if (UIEquipment* equipment = UISystem::Get()->GetScreen<UIEquipment>())
        equipment->UpdateCreditsText();
    if (item->GetItemType() != ItemType_Equipment && item->GetItemType() != ItemType_ExperimentalShipTech)
        return;
    // The list loses what the buyer now owns; the ware after the bought one
    // stays current.
    Mobile* vendor = UniverseSystem::Get()->GetMobile(m_vendorMID);
    if (!vendor || !vendor->AsPerson() || !vendor->AsPerson()->GetShopData())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The name is copied before the rebuild because the indices shift. With A, B and C, buying B
    // remembers C and finds it again at index 1. Buying the last ware wraps to the first. If the
    // remembered ware was filtered out too, the new list stays at index 0.
    const std::string nextName = m_items[(m_current + 1) % GetItemCount()]->GetName();
    BuildItemList(vendor->AsPerson()->GetShopData()->GetItems());
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[i]->GetName() == nextName)
        {
            SelectItem(i);
            break;
        }
    // With nothing left to sell the shop closes itself, without running the hooks that the close
    // button runs.
    if (m_items.empty())
        SetActive(false, false);
}

// The dialog is given this screen so that the answer comes back to OnDialogResult. The price
// quoted is rounded down, 75 becoming 37, and must use the same formula as the refund paid there.
void UIShop::OfferSellBack(Item* oldItem)
{
    if (!oldItem)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_pendingSellBack = oldItem;
    std::string text = ShopText("VENDOR_SELL_BACK_ITEM");
    TextDirectory::InsertVar(text, "$ITEM_NAME$", ShopName(oldItem));
    TextDirectory::InsertVar(text, "$CRED$", std::to_string(oldItem->GetCost() / 2));
    UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, text, ShopText("YES"), ShopText("NO"), "");
}

void UIShop::OnDialogResult(bool accepted)
{
    Person* person = WatchedBuyer();
    Item* item = m_pendingSellBack;
    // Cleared before anything else, so that one offer cannot be paid out twice, whichever answer
    // is given.
    m_pendingSellBack = nullptr;
    if (!person || !item)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!accepted)
        return;
    // The refund and slot are read while the item still exists; after DeleteItem the pointer must
    // not be used.
    const int refund = item->GetCost() / 2;
    const int slot = EquipmentSystem::Get()->GetSlotOfItem(person, item);
    // Credits are added only if the deletion succeeded, so a failed removal pays nothing.
    if (EquipmentSystem::Get()->DeleteItem(person, item, slot))
    {
        person->GetPossessionData()->AddCredits(refund);
        UpdateCreditsText();
        if (UIEquipment* equipment = UISystem::Get()->GetScreen<UIEquipment>())
            equipment->UpdateCreditsText();
    }
}

// Returning true tells CEGUI that the event was handled; the other handlers do the same.
bool UIShop::OnPrevious(const CEGUI::EventArgs&)
{
    Step(-1);
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    return true;
}

bool UIShop::OnNext(const CEGUI::EventArgs&)
{
    Step(1);
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    return true;
}

bool UIShop::OnBuy(const CEGUI::EventArgs&)
{
    BuyCurrentItem();
    return true;
}

bool UIShop::OnClose(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

// Hover sounds are held back while the panel is sliding in or out.
bool UIShop::OnHover(const CEGUI::EventArgs&)
{
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

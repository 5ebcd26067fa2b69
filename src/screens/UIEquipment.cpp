/*
 * Keeps a screen of draggable CEGUI item windows in step with what the watched person holds, and
 * turns drops and double clicks into calls on EquipmentSystem. The items themselves stay in
 * EquipmentSystem; an item window stores no slot number, so its slot is worked out from its parent
 * window. Init must fetch the layout windows first. Opening through SetActive then rebuilds the
 * item windows, starts the sweep that Update plays and links the slots for the D-pad. Belt slots
 * are served even while the screen is hidden. Discarding an item and closing with unused gear both
 * wait for a dialog, whose answer arrives in OnDialogResult.
 */
#include "screens/UIEquipment.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/PossessionData.h"
#include "items/SkillItem.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "screens/UIDialog.h"
#include "screens/UISkillTree.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/TutorialSystem.h"
#include "ui/UIStimBelt.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
constexpr int kEquipInventorySlots = 12;
// Time per sizer in the opening sweep. Init lists 16 sizers, which makes 15 steps, so the sweep
// lasts 15 * 0.1 = 1.5 before the labels fade in.
constexpr float kEquipSweepStep = 0.1f;
constexpr float kEquipLabelFade = 0.3f;
constexpr float kEquipSlideTime = 0.3f;
// Compared with item names and passed to CountItems, so it has to match the name in the item data
// exactly.
constexpr const char* kEquipRuneFragment = "Rune Fragment";

// One counter for the whole run: item window names never repeat.
int s_itemWindowSerial = 0;

// The layout numbers its windows from 1, hence the + 1: the slot after EquipmentSlot_Weapon1 gives
// "Equipment/WeaponSlot2". A slot that is neither body, weapon nor inventory, such as a belt slot,
// gives an empty name.
std::string EquipSlotWindowName(int slot)
{
    if (IsWeaponSlot(slot))
        return "Equipment/WeaponSlot" + std::to_string(slot - EquipmentSlot_Weapon1 + 1);
    if (slot == EquipmentSlot_Body)
        return "Equipment/BodySlot";
    if (IsInventorySlot(slot))
        return "Equipment/InventorySlot" + std::to_string(slot - EquipmentSlot_Inventory1 + 1);
    return std::string();
}

// The slot of each of the screen's own slot windows, in their list order.
int EquipOwnSlotAt(size_t index)
{
    if (index == 0)
        return EquipmentSlot_Body;
    if (index <= 3)
        return EquipmentSlot_Weapon1 + static_cast<int>(index) - 1;
    // Indexes 4 to 15 are the inventory: 4 gives Inventory1 + 0 and 15 gives Inventory1 + 11. Init
    // fills m_slotWindows in this order and the slot lookups read it back by index, so the two
    // must change together.
    return EquipmentSlot_Inventory1 + static_cast<int>(index) - 4;
}

// Item windows are told from a slot's other children, such as its sizer, by their type alone. The
// name must stay the one CreateItemWindow passes to the window manager.
bool IsEquipItemWindow(const CEGUI::Window* window)
{
    return window && window->getType() == "DragContainer";
}

bool NameEndsWith(const CEGUI::String& name, const std::string& suffix)
{
    const std::string text(name.c_str());
    // The size test comes first because the subtraction is unsigned: a name shorter than the
    // suffix would wrap to a huge position and make compare throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The item window's child whose name ends so; null without one.
CEGUI::Window* EquipItemWindowPart(CEGUI::Window* itemWindow, const std::string& suffix)
{
    // The null test sits in the loop condition, so a null item window simply gives null.
    for (size_t i = 0; itemWindow && i < itemWindow->getChildCount(); ++i)
        if (NameEndsWith(itemWindow->getChildAtIdx(i)->getName(), suffix))
            return itemWindow->getChildAtIdx(i);
    return nullptr;
}

std::string EquipText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

void SetEquipText(CEGUI::Window* window, const std::string& text)
{
    if (window)
        window->setText(ToCEGUIString(text));
}

// Centres a light on a frame: the frame's place plus the item window's,
// less half of the size difference (relative parts only).
void CentreEquipLight(CEGUI::Window* light, const CEGUI::Window* frame, const CEGUI::Window* itemWindow)
{
    const CEGUI::USize lightSize = light->getSize();
    const CEGUI::USize frameSize = frame->getSize();
    // While an item is dragged its position moves away from its slot's origin; adding that
    // position makes the light follow it. Without an item window the light stays on the frame.
    CEGUI::UVector2 position = frame->getPosition() + (itemWindow ? itemWindow->getPosition() : CEGUI::UVector2());
    // A light 0.2 wide on a frame 0.1 wide at 0.4 moves to 0.4 - 0.05 = 0.35, so both are centred
    // on 0.45.
    position.d_x.d_scale -= (lightSize.d_width.d_scale - frameSize.d_width.d_scale) * 0.5f;
    position.d_y.d_scale -= (lightSize.d_height.d_scale - frameSize.d_height.d_scale) * 0.5f;
    light->setPosition(position);
}

// A light's alpha rises to 1 and falls to 0.5 by dt a frame.
void PulseLight(float& alpha, bool& falling, float dt)
{
    // The alpha is clamped before the direction turns, so a long frame cannot carry it outside 0.5
    // to 1. Each way covers 0.5, so a full pulse takes about 1 in the units of dt.
    if (falling)
    {
        alpha -= dt;
        if (alpha <= 0.5f)
        {
            alpha = 0.5f;
            falling = false;
        }
    }
    else
    {
        alpha += dt;
        if (alpha >= 1.0f)
        {
            alpha = 1.0f;
            falling = true;
        }
    }
}

// Null entries are skipped, so a list can keep a gap and its indexes still line up with the slots.
void SetEquipAlphas(const std::vector<CEGUI::Window*>& windows, float alpha)
{
    for (CEGUI::Window* window : windows)
        if (window)
            window->setAlpha(alpha);
}
}

UIEquipment::UIEquipment() : UIScreen(ScreenAlign_KeepRight, kType, "Equipment", true, false) {}

void UIEquipment::Init()
{
    m_root = LayoutWindow("root");
    m_cursor = LayoutWindow("Equipment/Cursor");
    m_credits = LayoutWindow("Equipment/Credits");
    m_itemBlinkLight = LayoutWindow("Equipment/ItemBlinkLight");
    m_slotBlinkLight = LayoutWindow("Equipment/SlotBlinkLight");
    m_beltBlinkLight = LayoutWindow("StimBelt/SlotBlinkLight");
    m_closeButton = LayoutWindow("Equipment/CloseButton");
    m_slotWindows.clear();
    // Four body and weapon windows plus twelve inventory windows, in the order of EquipOwnSlotAt.
    for (size_t i = 0; i < 4 + kEquipInventorySlots; ++i)
        m_slotWindows.push_back(LayoutWindow(EquipSlotWindowName(EquipOwnSlotAt(i))));
    // The opening sweep runs down the body and weapon slots, then across the
    // inventory column by column.
    m_sizers.clear();
    // Each sizer is a child of its slot window; UpdateOpenAnimation takes the sizer's parent to
    // place the cursor, so this list also sets the cursor's path.
    for (const char* name : {"BodySlot", "WeaponSlot1", "WeaponSlot2", "WeaponSlot3"})
        m_sizers.push_back(LayoutWindow(std::string("Equipment/") + name + "/SizerWidget"));
    // Column 1 adds slots 1 and 7, column 2 adds slots 2 and 8, and so on to 6 and 12, so the
    // sweep visits the upper slot of a column before the lower one.
    for (int column = 1; column <= 6; ++column)
        for (int row = 0; row < 2; ++row)
            m_sizers.push_back(
                LayoutWindow("Equipment/InventorySlot" + std::to_string(column + row * 6) + "/SizerWidget"));
    m_labels.clear();
    for (const char* name : {"BodyLabel", "WeaponLabel1", "WeaponLabel2", "WeaponLabel3", "InventoryLabel", "Credits"})
        m_labels.push_back(LayoutWindow(std::string("Equipment/") + name));

    // Each subscription takes a subscriber of its own: CEGUI frees it with
    // the window.
    std::vector<CEGUI::Window*> targets = m_slotWindows;
    // The root is a drop target too: it receives the drops that no slot takes, and OnItemDropped
    // treats those as a request to discard.
    targets.push_back(m_root);
    for (CEGUI::Window* target : targets)
        if (target)
            target->subscribeEvent(CEGUI::Window::EventDragDropItemDropped,
                                   CEGUI::Event::Subscriber(&UIEquipment::OnItemDropped, this));
    if (m_closeButton)
    {
        m_closeButton->subscribeEvent(CEGUI::PushButton::EventClicked,
                                      CEGUI::Event::Subscriber(&UIEquipment::OnCloseClicked, this));
        m_closeButton->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                      CEGUI::Event::Subscriber(&UIEquipment::OnCloseHovered, this));
    }
}

void UIEquipment::Update(float dt)
{
    // The slides run before the active test so that the slide-out begun by closing can still
    // finish once the screen is inactive.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
        return;
    UpdateOpenAnimation();
    UpdateBlinkLights(dt);
}

void UIEquipment::SetActive(bool show, bool runHooks)
{
    // Asking for the state the screen already has must do nothing; opening twice would rebuild the
    // windows and restart the sweep.
    if (show == m_active)
        return;
    // The tutorial can refuse the change, and this test covers opening as well as closing.
    if (!TutorialSystem::Get()->AllowBackKey(kType, true))
        return;
    // CheckIdleEquipment comes last because it has effects: it opens the dialog and marks the
    // question as asked. When it returns true the screen stays open and OnDialogResult closes it
    // if the player accepts. A scene that is being deactivated closes the screen without a
    // question.
    if (!show && !m_idleEquipmentAsked && !SceneSystem::Get()->IsDeactivateRequested() && CheckIdleEquipment())
        return;
    // The base class has to switch the screen on before the steps below, because RefreshSlots and
    // CreateItemWindow do nothing for the screen's own slots while m_active is false.
    UIScreen::SetActive(show, runHooks);
    UISystem* ui = UISystem::Get();
    if (show)
    {
        RefreshSlots();
        UpdateCreditsText();
        StartOpenAnimation();
        SlideIn(Slide_Left, kEquipSlideTime);
        for (int screen : {UIScreen_Bio, UIScreen_CentralMenu, UIScreen_EnergyMeter, UIScreen_Mission,
                           UIScreen_MissionSummary, UIScreen_ScanDetails, UIScreen_Ship, UIScreen_TimeLine})
            ui->SetScreenActive(screen, false, false);
        // The focus starts on the first free inventory slot, or on inventory slot 1 when the
        // inventory is full or nobody is watched.
        const Person* person = WatchedPerson();
        const int free = person ? EquipmentSystem::Get()->FindFreeInventorySlot(person) : EquipmentSlot_None;
        SetFocusWindow(GetSlotWindow(free != EquipmentSlot_None ? free : EquipmentSlot_Inventory1));
        BuildDPadMap();
        // Each opening may ask about unused equipment once more.
        m_idleEquipmentAsked = false;
    }
    else
    {
        SlideOut(Slide_Right, kEquipSlideTime);
        // The energy meter was hidden on opening and comes back only while a ship is being
        // watched.
        if (CameraSystem::Get()->GetWatchedShip())
            ui->SetScreenActive(UIScreen_EnergyMeter, true, false);
        ui->SetScreenActive(UIScreen_Shop, false, false);
    }
}

bool UIEquipment::OnSelectButtonUp()
{
    // Releasing the select button stands for a double click at the cursor and so ends in
    // OnItemDoubleClicked. During a drag it is left out, so that letting go of an item does not
    // also use or equip it.
    if (!m_dragging)
        CEGUI::System::getSingleton().getDefaultGUIContext().injectMouseButtonDoubleClick(CEGUI::LeftButton);
    return false;
}

void UIEquipment::OnDialogResult(bool accepted)
{
    // Both of this screen's dialogs answer here, and a pending discard tells them apart. Either
    // pointer is enough: removing the item's window clears m_pendingDiscardWindow but leaves
    // m_pendingDiscard set, and that answer must still go to CompleteDiscard.
    if (m_pendingDiscard || m_pendingDiscardWindow)
    {
        CompleteDiscard(accepted);
        return;
    }
    // The idle-equipment question: OK leaves the item unused.
    if (accepted)
    {
        // SetActive skips the question when this flag is set, so the second attempt to close goes
        // through.
        m_idleEquipmentAsked = true;
        SetActive(false, true);
    }
}

Person* UIEquipment::WatchedPerson()
{
    // In flight, the pilot's.
    return CameraSystem::Get()->GetWatchedPerson(true);
}

// --- Slot windows ------------------------------------------------------------

CEGUI::Window* UIEquipment::GetSlotWindow(int slot) const
{
    // Belt windows are not in m_slotWindows; they are looked up by name on each call, and the name
    // counts from 1.
    if (IsBeltSlot(slot))
        return LayoutWindow("StimBelt/Slot" + std::to_string(slot - EquipmentSlot_Belt1 + 1));
    for (size_t i = 0; i < m_slotWindows.size(); ++i)
        if (EquipOwnSlotAt(i) == slot)
            return m_slotWindows[i];
    // A slot that is neither on the belt nor in the list is a caller's error; callers still have
    // to cope with the null.
    GAME_ASSERT_FAIL();
    return nullptr;
}

int UIEquipment::GetSlotForWindow(const CEGUI::Window* window) const
{
    // The reverse of GetSlotWindow. Only the slot window itself matches, so for an item the caller
    // passes the item window's parent. A null or foreign window asserts and gives
    // EquipmentSlot_None.
    if (window)
    {
        for (size_t i = 0; i < m_slotWindows.size(); ++i)
            if (m_slotWindows[i] == window)
                return EquipOwnSlotAt(i);
        for (int slot = EquipmentSlot_Belt1; slot <= EquipmentSlot_Belt8; ++slot)
            if (GetSlotWindow(slot) == window)
                return slot;
    }
    GAME_ASSERT_FAIL();
    return EquipmentSlot_None;
}

CEGUI::Window* UIEquipment::GetItemWindow(int slot) const
{
    CEGUI::Window* slotWindow = GetSlotWindow(slot);
    // A slot holds other children besides its item, so the first drag container is taken; an empty
    // slot gives null.
    for (size_t i = 0; slotWindow && i < slotWindow->getChildCount(); ++i)
        if (IsEquipItemWindow(slotWindow->getChildAtIdx(i)))
            return slotWindow->getChildAtIdx(i);
    return nullptr;
}

bool UIEquipment::ShowsSlot(int slot) const
{
    // Belt slots count as shown even while this screen is hidden, so callers must still allow for
    // a missing belt window.
    return m_active || IsBeltSlot(slot);
}

// --- Item windows ------------------------------------------------------------

CEGUI::Window* UIEquipment::CreateItemWindow(const Item* item, int slot)
{
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Not an error: while the screen is hidden its own slots get no windows, and RefreshSlots
    // makes them from the items on the next opening.
    if (!ShowsSlot(slot))
        return nullptr;
    CEGUI::Window* slotWindow = GetSlotWindow(slot);
    if (!slotWindow)
        return nullptr;
    // A slot shows one item: a window left from before goes.
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    if (CEGUI::Window* old = GetItemWindow(slot))
        windows.destroyWindow(old);
    // An item named "Medkit" may get "Medkit: Icon7", and its labels add a suffix to that. The
    // serial keeps two items of the same name apart, and the suffix is how a label is found again.
    const std::string name = item->GetName() + ": Icon" + std::to_string(++s_itemWindowSerial);
    auto* drag = static_cast<CEGUI::DragContainer*>(windows.createWindow("DragContainer", ToCEGUIString(name)));
    // A drag starts only after ten pixels of movement, so a slightly unsteady double click still
    // counts as one.
    drag->setPixelDragThreshold(10.0f);
    drag->setProperty("Area", "{{0,0},{0,0},{1,0},{1,0}}");
    // With the item window out of the search for a target, a drop on an occupied slot reaches the
    // slot window below it, which is what OnItemDropped is subscribed to.
    drag->setProperty("DragDropTarget", "False");
    drag->subscribeEvent(CEGUI::DragContainer::EventDragStarted,
                         CEGUI::Event::Subscriber(&UIEquipment::OnDragStarted, this));
    drag->subscribeEvent(CEGUI::DragContainer::EventDragEnded,
                         CEGUI::Event::Subscriber(&UIEquipment::OnDragEnded, this));
    drag->subscribeEvent(CEGUI::Window::EventMouseDoubleClick,
                         CEGUI::Event::Subscriber(&UIEquipment::OnItemDoubleClicked, this));

    CEGUI::Window* icon = windows.createWindow("TaharezLook/StaticImage", ToCEGUIString(name + " icon"));
    // The picture is set only when the image manager knows it; without one the item window is
    // still made and can still be dragged.
    if (!item->GetIcon().empty() && CEGUI::ImageManager::getSingleton().isDefined(ToCEGUIString(item->GetIcon())))
        icon->setProperty("Image", ToCEGUIString(item->GetIcon()));
    icon->setProperty("FrameEnabled", "False");
    icon->setProperty("BackgroundEnabled", "False");
    icon->setProperty("Area", "{{0,0},{0,0},{1,0},{1,0}}");
    // The icon fills the whole drag container. Unless it lets the mouse through, it would take the
    // clicks and drags meant for its parent.
    icon->setProperty("MousePassThroughEnabled", "True");
    drag->addChild(icon);
    // Makes one label over the icon. Like the icon it passes the mouse through, and it stays on
    // top so that the picture cannot cover it.
    const auto addText = [&](const std::string& suffix, const std::string& text, const char* area, bool background) {
        CEGUI::Window* label = windows.createWindow("TaharezLook/StaticText", ToCEGUIString(name + suffix));
        label->setText(ToCEGUIString(text));
        label->setProperty("HorzFormatting", "CentreAligned");
        label->setProperty("FrameEnabled", "False");
        label->setProperty("BackgroundEnabled", background ? "True" : "False");
        label->setProperty("AlwaysOnTop", "True");
        label->setProperty("Area", area);
        label->setProperty("MousePassThroughEnabled", "True");
        label->setProperty("Font", "FontSmall");
        drag->addChild(label);
    };
    // UpdateItemCount finds this label by the suffix " stack text", so both places must use the
    // same words. The area, 0.63 to 1 across and 0 to 0.34 down, is the top right corner.
    if (item->IsStackable())
        addText(" stack text", std::to_string(item->GetNumStacked()), "{{0.63,0},{0.0,0},{1,0},{0.34,0}}", true);
    if (!item->GetIconSubText().empty())
        addText(" subtext", TextDirectory::Get()->LookupTextOrSame(item->GetIconSubText()),
                "{{0,0},{0.7,0},{1,0},{1,0}}", false);
    SetItemTooltip(drag, item);
    slotWindow->addChild(drag);
    return drag;
}

void UIEquipment::SetItemTooltip(CEGUI::Window* itemWindow, const Item* item) const
{
    if (item->GetItemType() == ItemType_Skill)
    {
        // A skill item whose skill is unknown has no tooltip.
        const auto& skills = SkillDirectory::Get()->GetSkills();
        // The cast relies on the type test above: an item of type ItemType_Skill must be a
        // SkillItem.
        const auto found = skills.find(static_cast<const SkillItem*>(item)->GetAssociatedSkill());
        if (found != skills.end())
            itemWindow->setTooltipText(ToCEGUIString(UISkillTree::GetSkillTooltip(found->second.get(), "")));
        return;
    }
    itemWindow->setTooltipText(ToCEGUIString(GetItemTooltip(item, "")));
}

void UIEquipment::RemoveItemWindow(int slot)
{
    if (!ShowsSlot(slot))
        return;
    CEGUI::Window* window = GetItemWindow(slot);
    if (!window)
    {
        // The belt's windows exist only while the belt is shown.
        GAME_ASSERT(IsBeltSlot(slot));
        return;
    }
    // The pending window is forgotten before it is destroyed; CompleteDiscard would otherwise ask
    // a dead window for its parent. With the pointer null it finds no slot and deletes nothing.
    if (window == m_pendingDiscardWindow)
        m_pendingDiscardWindow = nullptr;
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

void UIEquipment::MoveItemWindow(int toSlot, int fromSlot)
{
    // With the screen hidden and no belt slot involved there is no window to move; the next
    // opening rebuilds them.
    if (!m_active && !IsBeltSlot(toSlot) && !IsBeltSlot(fromSlot))
        return;
    // While the screen is hidden the old window is treated as absent, and the target's window is
    // made afresh from the item further down.
    CEGUI::Window* window = m_active ? GetItemWindow(fromSlot) : nullptr;
    CEGUI::Window* target = GetSlotWindow(toSlot);
    if (window && target)
    {
        window->getParent()->removeChild(window);
        target->addChild(window);
        // A drag may have left an offset, so the window goes back to the corner of its new slot.
        window->setPosition(CEGUI::UVector2());
        return;
    }
    // A belt window left behind by a move from the belt while the screen is
    // hidden goes.
    if (IsBeltSlot(fromSlot))
        if (CEGUI::Window* left = GetItemWindow(fromSlot))
            CEGUI::WindowManager::getSingleton().destroyWindow(left);
    // This path reads the item from the target slot, so EquipmentSystem must have moved the item
    // before calling here. For a hidden slot of the screen's own, CreateItemWindow does nothing.
    const Person* person = WatchedPerson();
    if (const Item* item = person ? EquipmentSystem::Get()->GetItemInSlot(person, toSlot) : nullptr)
        CreateItemWindow(item, toSlot);
}

void UIEquipment::SwapSlotWindows(int slotA, int slotB)
{
    if (!m_active)
    {
        // Hidden: only the belt's windows follow, made again from the items.
        const Person* person = WatchedPerson();
        // The items must already be swapped, since each window is made from what its slot holds
        // now. CreateItemWindow destroys the old one first.
        for (int slot : {slotA, slotB})
            if (IsBeltSlot(slot) && person)
                if (const Item* item = EquipmentSystem::Get()->GetItemInSlot(person, slot))
                    CreateItemWindow(item, slot);
        return;
    }
    CEGUI::Window* windowA = GetSlotWindow(slotA);
    CEGUI::Window* windowB = GetSlotWindow(slotB);
    CEGUI::Window* itemA = GetItemWindow(slotA);
    CEGUI::Window* itemB = GetItemWindow(slotB);
    // A swap needs an item window in both slots. All four are checked before anything is detached,
    // so a failure leaves both slots as they were.
    if (!windowA || !windowB || !itemA || !itemB)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Both windows are detached before either is attached, so neither slot holds two item windows
    // at any moment; GetItemWindow would see only the first.
    windowA->removeChild(itemA);
    windowB->removeChild(itemB);
    windowA->addChild(itemB);
    windowB->addChild(itemA);
    itemA->setPosition(CEGUI::UVector2());
    itemB->setPosition(CEGUI::UVector2());
}

void UIEquipment::RefreshSlots()
{
    if (!m_active)
        return;
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    for (CEGUI::Window* slot : m_slotWindows)
    {
        if (!slot)
            continue;
        // The item windows are collected before any is destroyed, because destroying a child
        // shifts the indexes that the loop walks.
        std::vector<CEGUI::Window*> items;
        for (size_t i = 0; i < slot->getChildCount(); ++i)
            if (IsEquipItemWindow(slot->getChildAtIdx(i)))
                items.push_back(slot->getChildAtIdx(i));
        GAME_ASSERT(items.size() <= 1);
        for (CEGUI::Window* item : items)
        {
            // Once its window is destroyed the pointer would dangle until the dialog is answered.
            if (item == m_pendingDiscardWindow)
                m_pendingDiscardWindow = nullptr;
            windows.destroyWindow(item);
        }
    }
    // Everything outside the belt is rebuilt from the person's equipment; belt entries are left
    // out because the loop above did not touch their windows.
    if (const Person* person = WatchedPerson())
        if (const EquipmentData* equipment = person->GetEquipmentData())
            for (const auto& entry : equipment->GetItems())
                if (!IsBeltSlot(entry.first))
                    CreateItemWindow(entry.second.get(), entry.first);
    // A dragged window may have been among those destroyed, so the flag is reset here instead of
    // waiting for its drag to end.
    m_dragging = false;
}

void UIEquipment::UpdateItemCount(const Item* item)
{
    const Person* person = WatchedPerson();
    // The item must be held by the watched person; a null item or one held by someone else has no
    // slot here and asserts.
    const int slot = person && item ? EquipmentSystem::Get()->GetSlotOfItem(person, item) : EquipmentSlot_None;
    if (slot == EquipmentSlot_None)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!ShowsSlot(slot) || !item->IsStackable())
        return;
    CEGUI::Window* window = GetItemWindow(slot);
    // A belt slot passes ShowsSlot while the belt is not shown, so a missing window is normal
    // here.
    if (!window)
        return;
    CEGUI::Window* count = EquipItemWindowPart(window, " stack text");
    // CreateItemWindow gives each stackable item this label, so its absence means that the window
    // and the item disagree.
    if (!count)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    count->setText(ToCEGUIString(std::to_string(item->GetNumStacked())));
}

void UIEquipment::UpdateItemCountInSlot(int slot)
{
    const Person* person = WatchedPerson();
    // An empty slot passes null on, which UpdateItemCount treats as an error, so call this only
    // for a slot that holds an item.
    UpdateItemCount(person ? EquipmentSystem::Get()->GetItemInSlot(person, slot) : nullptr);
}

void UIEquipment::UpdateCreditsText()
{
    const Person* person = WatchedPerson();
    const PossessionData* possessions = person ? person->GetPossessionData() : nullptr;
    if (!possessions)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    std::string text = EquipText("EQUIPMENT_UI_CRED");
    TextDirectory::InsertVar(text, "$CRED$", std::to_string(possessions->GetCredits()));
    SetEquipText(m_credits, text);
}

// --- Opening sweep and blink lights -----------------------------------------

void UIEquipment::StartOpenAnimation()
{
    // The sweep is measured from this moment in real time, not by adding up dt, so a slow frame
    // skips ahead and does not lengthen it.
    m_openStart = RealNow();
    m_openDone = false;
    if (m_cursor)
        m_cursor->setVisible(true);
    SetEquipAlphas(m_sizers, 0.0f);
    SetEquipAlphas(m_labels, 0.0f);
}

void UIEquipment::UpdateOpenAnimation()
{
    // Nothing is drawn during the slide-in, but its time counts: after a slide of 0.3 the sweep
    // begins near step 3 instead of step 0.
    if (m_openDone || IsSlidingIn())
        return;
    const auto finish = [this] {
        SetEquipAlphas(m_sizers, 1.0f);
        SetEquipAlphas(m_labels, 1.0f);
        if (m_cursor)
            m_cursor->setVisible(false);
        m_openDone = true;
        LogMsg("UIEquipment: the slots and labels are shown", 2);
    };
    // With the interface hidden nobody can watch the sweep, so its end state is set at once.
    if (!UISystem::Get()->IsRootVisible())
    {
        finish();
        return;
    }
    const float t = RealNow() - m_openStart;
    const int n = static_cast<int>(m_sizers.size());
    const float sweep = (n - 1) * kEquipSweepStep;
    if (t < sweep)
    {
        // h is the slot being revealed and f how far the cursor is towards the next. At t = 0.25,
        // h is 2 and f is 0.5: the cursor stands halfway from weapon slot 2 to weapon slot 3, the
        // first two sizers are opaque and the third is at half alpha. The clamps keep both indexes
        // inside the list.
        const int h = std::clamp(static_cast<int>(t / kEquipSweepStep), 0, n - 1);
        const int next = std::clamp(h + 1, 0, n - 1);
        const float f = (t - h * kEquipSweepStep) / kEquipSweepStep;
        CEGUI::Window* from = m_sizers[h] ? m_sizers[h]->getParent() : nullptr;
        CEGUI::Window* to = m_sizers[next] ? m_sizers[next]->getParent() : nullptr;
        if (m_cursor && from && to)
        {
            CEGUI::UVector2 position = from->getPosition();
            // Only the relative parts are blended; pixel offsets and the size come from the slot
            // being left.
            position.d_x.d_scale += (to->getPosition().d_x.d_scale - position.d_x.d_scale) * f;
            position.d_y.d_scale += (to->getPosition().d_y.d_scale - position.d_y.d_scale) * f;
            m_cursor->setPosition(position);
            m_cursor->setSize(from->getSize());
        }
        // All earlier sizers are set again each frame, so one that a long frame jumped over does
        // not stay half faded.
        for (int i = 0; i < h; ++i)
            if (m_sizers[i])
                m_sizers[i]->setAlpha(1.0f);
        if (m_sizers[h])
            m_sizers[h]->setAlpha(f);
        return;
    }
    if (t < sweep + kEquipLabelFade)
    {
        if (m_cursor)
            m_cursor->setVisible(false);
        SetEquipAlphas(m_sizers, 1.0f);
        // With 16 sizers the sweep ends at 1.5, so at t = 1.65 the labels are at 0.15 / 0.3 = 0.5.
        SetEquipAlphas(m_labels, (t - sweep) / kEquipLabelFade);
        return;
    }
    finish();
}

// A slot of 0 means no light. Nothing is drawn here: UpdateBlinkLights shows the lights on a later
// frame. During a tutorial step the item slot also decides which item RefusedByTutorial lets the
// player touch.
void UIEquipment::SetBlinkSlots(int itemSlot, int targetSlot)
{
    m_blinkItemSlot = itemSlot;
    m_blinkTargetSlot = targetSlot;
}

void UIEquipment::HideBlinkLights()
{
    for (CEGUI::Window* light : {m_itemBlinkLight, m_slotBlinkLight, m_beltBlinkLight})
        if (light)
            light->setVisible(false);
    // Only the tutorial's slots are cleared; a flash still running in m_flashSlot lights its item
    // again on the next update.
    m_blinkItemSlot = 0;
    m_blinkTargetSlot = 0;
}

void UIEquipment::UpdateBlinkLights(float dt)
{
    // No light pulses while the panel slides or the sweep plays. The alphas keep their values and
    // go on from there.
    if (IsSlidingIn() || IsSlidingOut() || !m_openDone)
    {
        if (m_itemBlinkLight)
            m_itemBlinkLight->setVisible(false);
        return;
    }
    // The item the tutorial points at, or the one flashed for a while.
    int itemSlot = m_blinkItemSlot;
    // The tutorial's item comes before a flashed one. The flash ends by itself when m_flashUntil
    // has passed, and its light is hidden once at that moment.
    if (itemSlot == 0 && m_flashSlot != 0)
    {
        if (RealNow() < m_flashUntil)
            itemSlot = m_flashSlot;
        else
        {
            m_flashSlot = 0;
            if (m_itemBlinkLight)
                m_itemBlinkLight->setVisible(false);
        }
    }
    if (itemSlot != 0 && m_itemBlinkLight)
    {
        CEGUI::Window* item = GetItemWindow(itemSlot);
        CEGUI::Window* frame = item ? item->getParent() : nullptr;
        // The slot no longer holds an item window. Whichever request led here is dropped, so the
        // search is not repeated each frame, and the target slot's light waits for the next
        // update.
        if (!frame)
        {
            m_itemBlinkLight->setVisible(false);
            if (itemSlot == m_blinkItemSlot)
                m_blinkItemSlot = 0;
            else
                m_flashSlot = 0;
            return;
        }
        m_itemBlinkLight->setVisible(true);
        CentreEquipLight(m_itemBlinkLight, frame, item);
        PulseLight(m_itemLightAlpha, m_itemLightFalling, dt);
        m_itemBlinkLight->setAlpha(m_itemLightAlpha);
    }
    if (m_blinkTargetSlot != 0)
    {
        // The belt has a light of its own. The other one is hidden each time, so that a target
        // moving between panel and belt does not leave both lit.
        const bool belt = IsBeltSlot(m_blinkTargetSlot);
        CEGUI::Window* shown = belt ? m_beltBlinkLight : m_slotBlinkLight;
        CEGUI::Window* hidden = belt ? m_slotBlinkLight : m_beltBlinkLight;
        if (hidden)
            hidden->setVisible(false);
        CEGUI::Window* frame = GetSlotWindow(m_blinkTargetSlot);
        if (shown && frame)
        {
            shown->setVisible(true);
            // The target may be empty, so the light is centred on the slot alone.
            CentreEquipLight(shown, frame, nullptr);
            PulseLight(m_slotLightsAlpha, m_slotLightsFalling, dt);
            shown->setAlpha(m_slotLightsAlpha);
        }
    }
}

void UIEquipment::BuildDPadMap()
{
    m_neighbours.clear();
    // Takes inventory numbers from 1 to 12, as the layout does.
    const auto inv = [this](int k) { return GetSlotWindow(EquipmentSlot_Inventory1 + k - 1); };
    CEGUI::Window* body = GetSlotWindow(EquipmentSlot_Body);
    CEGUI::Window* weapon1 = GetSlotWindow(EquipmentSlot_Weapon1);
    CEGUI::Window* weapon2 = GetSlotWindow(EquipmentSlot_Weapon2);
    CEGUI::Window* weapon3 = GetSlotWindow(EquipmentSlot_Weapon3);
    CEGUI::Window* belt1 = GetSlotWindow(EquipmentSlot_Belt1);
    // Directions without a window are left out of the entry, and a missing window gets no entry,
    // so callers can pass nulls freely.
    const auto add = [this](CEGUI::Window* window, CEGUI::Window* up, CEGUI::Window* right, CEGUI::Window* down,
                            CEGUI::Window* left) {
        if (!window)
            return;
        Neighbours entry;
        for (const auto& [direction, neighbour] :
             {std::make_pair(int(DPad_Up), up), std::make_pair(int(DPad_Right), right),
              std::make_pair(int(DPad_Down), down), std::make_pair(int(DPad_Left), left)})
            if (neighbour)
                entry[direction] = neighbour;
        AddDPadNeighbour(window, entry);
    };
    // The upper row wraps round: right of 6 is 6 % 6 + 1 = 1, and left of 1 is 6. Up leads from
    // slots 1 to 3 to the body and from 4 to 6 to the third weapon; down leads to the slot below,
    // such as 2 to 8.
    for (int k = 1; k <= 6; ++k)
        add(inv(k), k <= 3 ? body : weapon3, inv(k % 6 + 1), inv(k + 6), inv(k == 1 ? 6 : k - 1));
    // The lower row wraps in the same way between 7 and 12, and down leaves the inventory for the
    // first belt slot.
    for (int k = 7; k <= 12; ++k)
        add(inv(k), inv(k - 6), inv(k == 12 ? 7 : k + 1), belt1, inv(k == 7 ? 12 : k - 1));
    add(body, m_closeButton, weapon2, inv(3), nullptr);
    add(weapon1, m_closeButton, m_closeButton, weapon2, body);
    add(weapon2, weapon1, m_closeButton, weapon3, body);
    add(weapon3, weapon2, m_closeButton, inv(6), body);
    add(m_closeButton, nullptr, nullptr, weapon1, body);
    const Person* person = WatchedPerson();
    if (!person)
        return;
    const int n = SkillSystem::Get()->GetBeltSlotCount(person);
    if (n < 1)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The unlocked belt slots, as the stim belt gives them, lead round to
    // each other.
    const UIStimBelt* belt = UISystem::Get()->GetScreen<UIStimBelt>();
    if (!belt)
        return;
    // The person's count is capped at the number of slots the belt has, so no index runs past its
    // windows.
    const int slots = std::min(n, UIStimBelt::kSlotCount);
    // With three slots, right of index 2 is (2 + 1) % 3 = 0 and left of index 0 is 2. A single
    // slot leads to itself both ways. Up returns to inventory slot 1.
    for (int i = 0; i < slots; ++i)
        add(belt->GetEquipmentSlotWindow(i), inv(1), belt->GetEquipmentSlotWindow((i + 1) % slots), nullptr,
            belt->GetEquipmentSlotWindow(i == 0 ? slots - 1 : i - 1));
}

bool UIEquipment::CheckIdleEquipment()
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // In a landscape scene the question is not asked.
    if (scene && scene->IsLandscape())
        return false;
    if (m_idleEquipmentAsked)
        return false;
    // Set before the search, so there is at most one question per opening. If the player cancels,
    // the flag stays set and the next attempt to close succeeds without asking.
    m_idleEquipmentAsked = true;
    const Person* person = WatchedPerson();
    const EquipmentData* equipment = person ? person->GetEquipmentData() : nullptr;
    if (!equipment)
        return false;
    const EquipmentSystem* system = EquipmentSystem::Get();
    const bool bodyFree = !system->HasItemInSlot(person, EquipmentSlot_Body);
    bool weaponFree = false;
    // One empty weapon slot of the three is enough.
    for (int slot = EquipmentSlot_Weapon1; slot <= EquipmentSlot_Weapon3; ++slot)
        weaponFree = weaponFree || !system->HasItemInSlot(person, slot);
    for (int slot = EquipmentSlot_Inventory1; slot <= EquipmentSlot_Inventory12; ++slot)
    {
        const Item* item = system->GetItemInSlot(person, slot);
        if (!item || item->GetItemType() != ItemType_Equipment)
            continue;
        const int kind = item->GetEquipmentType();
        // An item counts as unused only if it could be put on now: armour in the inventory while
        // the body slot is empty, or a gun or weapon while a weapon slot is. With all three weapon
        // slots full, a spare gun raises no question. The first match is named and ends the
        // search.
        if ((kind == EquipmentType_BodyArmor && bodyFree) ||
            ((kind == EquipmentType_Gun || kind == EquipmentType_Weapon) && weaponFree))
        {
            std::string text = EquipText("CONFIRM_UNUSED_EQUIPMENT");
            TextDirectory::InsertVar(text, "$ITEM$", TextDirectory::Get()->LookupTextOrSame(item->GetName()));
            UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, text, "OK", "Cancel", "");
            return true;
        }
    }
    return false;
}

// --- Dragging, dropping, double clicks and discarding -------------------------

bool UIEquipment::TutorialStepInForce()
{
    return TutorialSystem::Get()->IsTutorialStepActive(true);
}

void UIEquipment::Refuse(const std::string& text, float seconds)
{
    UITextMessage::Show(text, seconds);
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
}

void UIEquipment::RefuseText(const char* textId, float seconds)
{
    Refuse(EquipText(textId), seconds);
}

bool UIEquipment::RefusedByTutorial(int slot) const
{
    // Returns true once the player has been told, and the caller must then stop. During a tutorial
    // step without a glowing item every slot is refused; with one, every slot but its own.
    if (!TutorialStepInForce())
        return false;
    if (m_blinkItemSlot == 0)
    {
        RefuseText("NO_EQUIP_ITEM_IN_TUTORIAL", 6.0f);
        return true;
    }
    if (slot != m_blinkItemSlot)
    {
        RefuseText("EQUIP_GLOWING_ITEM", 4.0f);
        return true;
    }
    return false;
}

bool UIEquipment::OnItemDropped(const CEGUI::EventArgs& args)
{
    const auto& drop = static_cast<const CEGUI::DragDropEventArgs&>(args);
    CEGUI::DragContainer* dropped = drop.dragDropItem;
    // The dropped window goes back to its place in its slot; an accepted
    // drop moves it on from there.
    if (dropped)
    {
        dropped->setAlpha(1.0f);
        dropped->setPosition(CEGUI::UVector2());
    }
    Person* person = WatchedPerson();
    // The dropped window is still a child of the slot it came from, so its parent gives the
    // source, on the panel or on the belt.
    const int source = dropped && dropped->getParent() ? GetSlotForWindow(dropped->getParent()) : EquipmentSlot_None;
    EquipmentSystem* equipment = EquipmentSystem::Get();
    Item* item = person && source != EquipmentSlot_None ? equipment->GetItemInSlot(person, source) : nullptr;
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // This comes before the discard and move branches, so the tutorial's rule covers both.
    if (RefusedByTutorial(source))
        return true;
    if (drop.window == m_root)
    {
        // Dropped outside the panel: thrown away.
        if (source == m_blinkItemSlot && m_blinkTargetSlot != 0)
            RefuseText("NO_DELETE_BLINKING_ITEM", 3.0f);
        else if (item->CanBeDeleted())
            RequestDiscard(dropped, item);
        else
            RefuseText("ITEM_CANT_BE_DELETED", 3.0f);
        return true;
    }
    const int target = GetSlotForWindow(drop.window);
    // Dropping an item back on its own slot changes nothing and plays no sound.
    if (target == EquipmentSlot_None || target == source)
        return false;
    // The glowing item may go only to the glowing slot.
    if (source == m_blinkItemSlot && target != m_blinkTargetSlot)
    {
        RefuseText("DRAG_ITEM_TO_GLOWING_SLOT", 5.0f);
        return true;
    }
    if (equipment->HasItemInSlot(person, target))
    {
        // Read before MergeStacks, because a merge can use up the source stack; the item is not
        // touched afterwards in this branch.
        const std::string mergeSound = item->GetMergeSoundOverride();
        // Merging is tried before swapping, so two stacks that fit together join instead of
        // trading places. Only when both fail is the drop refused.
        if (equipment->MergeStacks(target, person, source))
        {
            if (!mergeSound.empty())
                SoundSystem::Get()->PlaySound2D(mergeSound, 1, 1.0f, 1.0f, 0.0f, true);
            else
                SoundSystem::Get()->PlayUISound(UISound_Accept, false);
        }
        else if (equipment->SwapSlots(source, person, target))
            SoundSystem::Get()->PlayUISound(UISound_Accept, false);
        else
        {
            RefuseText("INCOMPATABLE_ITEM_SLOTS", 5.0f);
            return true;
        }
    }
    else if (!item->CanGoInSlot(target))
    {
        std::string text = EquipText("ITEM_CANT_GO_IN_SLOT");
        TextDirectory::InsertVar(text, "$ITEM$", TextDirectory::Get()->LookupTextOrSame(item->GetName()));
        // The slot name table gives a text id, which still has to be looked up.
        TextDirectory::InsertVar(text, "$SLOT$", EquipText(EquipmentSlotName[target]));
        Refuse(text, 5.0f);
        return true;
    }
    else
    {
        equipment->MoveItem(person, item, source, target);
        SoundSystem::Get()->PlayUISound(UISound_Accept, false);
    }
    // Refused drops have returned by now, so reaching this line with the glowing item means that
    // the requested move was made.
    if (source == m_blinkItemSlot)
        HideBlinkLights();
    return true;
}

bool UIEquipment::OnItemDoubleClicked(const CEGUI::EventArgs& args)
{
    const auto& event = static_cast<const CEGUI::WindowEventArgs&>(args);
    Person* person = WatchedPerson();
    CEGUI::Window* window = event.window;
    CEGUI::Window* parent = window ? window->getParent() : nullptr;
    // The icon and labels let the mouse through, so the window in the event is the drag container
    // and its parent is the slot.
    const int slot = person && IsEquipItemWindow(window) && parent ? GetSlotForWindow(parent) : EquipmentSlot_None;
    if (slot == EquipmentSlot_None)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (RefusedByTutorial(slot))
        return true;
    // During a tutorial step a worn item cannot be taken off by double click, even when it is the
    // glowing one.
    if (TutorialStepInForce() && (IsWeaponSlot(slot) || slot == EquipmentSlot_Body))
    {
        RefuseText("DRAG_OFF_PANEL_TO_DELETE", 4.0f);
        return true;
    }
    EquipmentSystem* equipment = EquipmentSystem::Get();
    Item* item = equipment->GetItemInSlot(person, slot);
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // Equipping comes before using: an equippable item is toggled even if it also has a
    // double-click use.
    if (item->IsEquippable())
        equipment->ToggleEquip(item, person);
    else if (item->GetUseOnDoubleClick())
        equipment->UseItem(person, item);
    else
    {
        // Four fragments or more give the hint for a complete set, fewer the hint for an
        // incomplete one.
        if (item->GetName() == kEquipRuneFragment)
            RefuseText(equipment->CountItems(person, kEquipRuneFragment) >= 4
                           ? "RUNE_FRAGMENT_COMPLETE_DOUBLE_CLICK_HINT"
                           : "RUNE_FRAGMENT_INCOMPLETE_DOUBLE_CLICK_HINT",
                       4.0f);
        else
            RefuseText("ITEM_NO_DOUBLE_CLICK", 3.0f);
        return true;
    }
    // The slot was noted before the item was equipped or used. Only the number is compared now,
    // since the item may have moved or gone.
    if (slot == m_blinkItemSlot)
        HideBlinkLights();
    return true;
}

void UIEquipment::RequestDiscard(CEGUI::Window* itemWindow, Item* item)
{
    if (!itemWindow || !item || !WatchedPerson())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The answer comes later, so the item and its window are both kept, and CompleteDiscard checks
    // that they still belong together.
    m_pendingDiscard = item;
    m_pendingDiscardWindow = itemWindow;
    std::string text = EquipText("CONFIRM_DISCARD");
    TextDirectory::InsertVar(text, "$ITEM$", TextDirectory::Get()->LookupTextOrSame(item->GetName()));
    UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, text, EquipText("DISCARD"), EquipText("CANCEL"), "");
}

void UIEquipment::CompleteDiscard(bool ok)
{
    if (ok)
    {
        Person* person = WatchedPerson();
        // The slot is worked out afresh from the window, because the item may have moved while the
        // dialog was open.
        CEGUI::Window* parent = m_pendingDiscardWindow ? m_pendingDiscardWindow->getParent() : nullptr;
        const int slot = parent ? GetSlotForWindow(parent) : EquipmentSlot_None;
        Item* item =
            person && slot != EquipmentSlot_None ? EquipmentSystem::Get()->GetItemInSlot(person, slot) : nullptr;
        // The stored item is only compared and not read, so it does no harm if it has been deleted
        // meanwhile. On a mismatch nothing is discarded.
        if (!item || item != m_pendingDiscard)
            GAME_ASSERT_FAIL();
        else
        {
            // The equipment system takes the item's window with it.
            EquipmentSystem::Get()->DeleteItem(person, item, slot);
            if (CEGUI::Window* left = GetItemWindow(slot))
                CEGUI::WindowManager::getSingleton().destroyWindow(left);
            if (slot == m_blinkItemSlot)
                HideBlinkLights();
            SoundSystem::Get()->PlayUISound(UISound_Modify, false);
        }
    }
    else
        SoundSystem::Get()->PlayUISound(UISound_Cancel, false);
    // Cleared whatever the answer was; otherwise OnDialogResult would take the next answer about
    // unused equipment for a discard.
    m_pendingDiscard = nullptr;
    m_pendingDiscardWindow = nullptr;
}

bool UIEquipment::OnDragStarted(const CEGUI::EventArgs&)
{
    // Makes OnSelectButtonUp hold back its double click until the drag ends.
    m_dragging = true;
    return true;
}

bool UIEquipment::OnDragEnded(const CEGUI::EventArgs&)
{
    m_dragging = false;
    return true;
}

bool UIEquipment::OnCloseClicked(const CEGUI::EventArgs&)
{
    // Goes through SetActive, so the tutorial and the question about unused equipment can still
    // keep the screen open.
    SetActive(false, true);
    return true;
}

bool UIEquipment::OnCloseHovered(const CEGUI::EventArgs&)
{
    // While the panel slides, the button can pass under a resting cursor, which should not sound
    // like a hover.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

std::string UIEquipment::GetItemTooltip(const Item* item, const std::string& optionalTextId)
{
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const TextDirectory* texts = TextDirectory::Get();
    // The tip is built as a template first and the $...$ marks are replaced at the end, so the
    // layout tags stay apart from the looked-up texts.
    std::string tip = "[font='FontNormal'][colour='FF000000']$ITEM_NAME$\n";
    tip += "[top-padding='5'][bottom-padding='10'][image-width='70'][image-height='70'][colour='FFFFFFFF'][image='" +
           item->GetIcon() + "']\n";
    tip += "$OPTIONAL_TEXT$[top-padding='0'][bottom-padding='0'][font='FontSmall'][colour='FF000000']$ITEM_DESC$\n"
           "[top-padding='0'][bottom-padding='0']";
    const bool techLevel = item->GetItemTechLevel() > 0;
    if (techLevel)
        tip += "[top-padding='8']$TECH_LEVEL$:  [colour='FF000088']" + std::to_string(item->GetItemTechLevel()) +
               "[colour='FF000000']\n";
    const bool stack = item->IsStackable();
    // The first line after the description gets a padding of 8 and those after it 0. With a tech
    // level, that line takes the 8 and stack and cost get 0; for a plain item the cost line takes
    // the 8.
    if (stack)
        tip += std::string(techLevel ? "[top-padding='0']" : "[top-padding='8']") +
               "$STACK_SIZE$: [colour='FF000088']" + std::to_string(item->GetNumStacked()) + "[colour='FF000000']\n";
    tip += std::string(techLevel || stack ? "[top-padding='0']" : "[top-padding='8']") +
           "$COST$:  [colour='FF000088']" + std::to_string(item->GetCost()) + "[colour='FF000000']\n";
    TextDirectory::InsertVar(tip, "$ITEM_NAME$", texts->LookupTextOrSame(item->GetName()));
    // The same conditions as above, so a mark is replaced only if its line was added.
    if (techLevel)
        TextDirectory::InsertVar(tip, "$TECH_LEVEL$", texts->LookupText("Tech Level"));
    if (stack)
        TextDirectory::InsertVar(tip, "$STACK_SIZE$", texts->LookupText("Stack Size"));
    TextDirectory::InsertVar(tip, "$COST$", texts->LookupText("Cost"));
    TextDirectory::InsertVar(tip, "$ITEM_DESC$", InsertLineBreaks(texts->LookupTextOrSame(item->GetDescription()), 45));
    // Without an optional text the mark is replaced by nothing; left in, it would show in the
    // tooltip.
    TextDirectory::InsertVar(tip, "$OPTIONAL_TEXT$",
                             optionalTextId.empty() ? std::string() : texts->LookupText(optionalTextId));
    return tip;
}

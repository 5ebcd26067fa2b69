#include "screens/UIEquipment.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "items/EquipmentSystem.h"
#include "render/CameraSystem.h"
#include "items/Item.h"
#include "core/UIText.h"

UIEquipment::UIEquipment() : UIScreen(ScreenAlign_KeepRight, kType, "Equipment", true, false) {}

void UIEquipment::Init() {}

void UIEquipment::Update(float dt) {}

void UIEquipment::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

CEGUI::Window* UIEquipment::GetSlotWindow(int slot) const
{
    if (IsBeltSlot(slot))
        return LayoutWindow("StimBelt/Slot" + std::to_string(slot - EquipmentSlot_Belt1 + 1));
    return nullptr;
}

CEGUI::Window* UIEquipment::CreateItemWindow(const Item* item, int slot)
{
    CEGUI::Window* slotWindow = GetSlotWindow(slot);
    if (!item || !slotWindow)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* drag = windows.createWindow("DragContainer");
    drag->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
    CEGUI::Window* picture = windows.createWindow("TaharezLook/StaticImage", "Icon");
    picture->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
    picture->setProperty("FrameEnabled", "false");
    picture->setProperty("BackgroundEnabled", "false");
    picture->setMousePassThroughEnabled(true);
    if (!item->GetIcon().empty() && CEGUI::ImageManager::getSingleton().isDefined(ToCEGUIString(item->GetIcon())))
        picture->setProperty("Image", ToCEGUIString(item->GetIcon()));
    drag->addChild(picture);
    CEGUI::Window* name = windows.createWindow("TaharezLook/StaticText", "Name");
    name->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0.6f, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
    name->setProperty("FrameEnabled", "false");
    name->setProperty("BackgroundEnabled", "false");
    name->setProperty("Font", "FontSmall");
    name->setProperty("HorzFormatting", "WordWrapCentred");
    name->setMousePassThroughEnabled(true);
    name->setText(ToCEGUIString(TextDirectory::Get()->LookupTextOrSame(item->GetName())));
    drag->addChild(name);
    const auto addCorner = [&windows, drag](const char* child, float left, const char* formatting,
                                            const std::string& text) {
        CEGUI::Window* label = windows.createWindow("TaharezLook/StaticText", child);
        label->setArea(
            CEGUI::URect(CEGUI::UDim(left, 0), CEGUI::UDim(0, 0), CEGUI::UDim(left + 0.5f, 0), CEGUI::UDim(0.4f, 0)));
        label->setProperty("FrameEnabled", "false");
        label->setProperty("BackgroundEnabled", "false");
        label->setProperty("Font", "FontSmall");
        label->setProperty("HorzFormatting", formatting);
        label->setMousePassThroughEnabled(true);
        label->setText(ToCEGUIString(text));
        drag->addChild(label);
    };
    if (!item->GetIconSubText().empty())
        addCorner("SubText", 0.0f, "LeftAligned", TextDirectory::Get()->LookupTextOrSame(item->GetIconSubText()));
    if (item->IsStackable())
        addCorner("Count", 0.5f, "RightAligned", std::to_string(item->GetNumStacked()));
    slotWindow->addChild(drag);
    return drag;
}

CEGUI::Window* UIEquipment::FindItemWindow(int slot) const
{
    CEGUI::Window* slotWindow = GetSlotWindow(slot);
    if (!slotWindow)
        return nullptr;
    for (size_t i = 0; i < slotWindow->getChildCount(); ++i)
        if (slotWindow->getChildAtIdx(i)->getType() == "DragContainer")
            return slotWindow->getChildAtIdx(i);
    return nullptr;
}

void UIEquipment::UpdateItemCount(const Item* item)
{
    const Person* person = CameraSystem::Get()->GetWatchedPerson(false);
    const int slot = person && item ? EquipmentSystem::Get()->GetSlotOfItem(person, item) : EquipmentSlot_None;
    if (slot == EquipmentSlot_None)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!IsBeltSlot(slot) && !IsActive())
        return;
    CEGUI::Window* window = FindItemWindow(slot);
    if (window && window->isChild("Count"))
        window->getChild("Count")->setText(ToCEGUIString(std::to_string(item->GetNumStacked())));
}

void UIEquipment::UpdateItemCountInSlot(int slot)
{
    const Person* person = CameraSystem::Get()->GetWatchedPerson(false);
    UpdateItemCount(person ? EquipmentSystem::Get()->GetItemInSlot(person, slot) : nullptr);
}

bool UIEquipment::OnItemDropped(const CEGUI::EventArgs& args)
{
    return false;
}

std::string UIEquipment::GetItemTooltip(const Item* item, const std::string& optionalTextId)
{
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const TextDirectory* texts = TextDirectory::Get();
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
    if (stack)
        tip += std::string(techLevel ? "[top-padding='0']" : "[top-padding='8']") +
               "$STACK_SIZE$: [colour='FF000088']" + std::to_string(item->GetNumStacked()) + "[colour='FF000000']\n";
    tip += std::string(techLevel || stack ? "[top-padding='0']" : "[top-padding='8']") +
           "$COST$:  [colour='FF000088']" + std::to_string(item->GetCost()) + "[colour='FF000000']\n";
    TextDirectory::InsertVar(tip, "$ITEM_NAME$", texts->LookupTextOrSame(item->GetName()));
    if (techLevel)
        TextDirectory::InsertVar(tip, "$TECH_LEVEL$", texts->LookupText("Tech Level"));
    if (stack)
        TextDirectory::InsertVar(tip, "$STACK_SIZE$", texts->LookupText("Stack Size"));
    TextDirectory::InsertVar(tip, "$COST$", texts->LookupText("Cost"));
    TextDirectory::InsertVar(tip, "$ITEM_DESC$", InsertLineBreaks(texts->LookupTextOrSame(item->GetDescription()), 45));
    TextDirectory::InsertVar(tip, "$OPTIONAL_TEXT$",
                             optionalTextId.empty() ? std::string() : texts->LookupText(optionalTextId));
    return tip;
}

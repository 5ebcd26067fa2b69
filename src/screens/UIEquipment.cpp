#include "screens/UIEquipment.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "items/Item.h"
#include "ui/UIText.h"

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
    slotWindow->addChild(drag);
    return drag;
}

bool UIEquipment::OnItemDropped(const CEGUI::EventArgs& args)
{
    return false;
}

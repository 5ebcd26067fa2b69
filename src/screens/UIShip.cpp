#include "screens/UIShip.h"

#include <CEGUI/CEGUI.h>
#include <OgreStringConverter.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "objects/ObjectNames.h"
#include "objects/Ship.h"
#include "objects/TeleportationDrive.h"
#include "screens/UIDialog.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
void TeleportError()
{
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
}

void RefuseTeleport(const char* textId)
{
    TeleportError();
    UITextMessage::Show(TextDirectory::Get()->LookupText(textId), 3.0f);
}
}

UIShip::UIShip() : UIScreen(ScreenAlign_KeepCentre, kType, "Ship", true, false) {}

void UIShip::Init() {}

void UIShip::Update(float dt) {}

void UIShip::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

std::vector<Ship*> UIShip::GetTeleportDestinations(int faction)
{
    // The station whose interior the player is in is not a destination.
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    const Ship* here =
        current && current->IsStation() ? const_cast<Scene*>(current)->AsStation()->GetAssociatedShip() : nullptr;
    std::vector<Ship*> stations;
    for (const auto& [mid, mobile] : UniverseSystem::Get()->GetMobiles())
        if (mobile && mobile->IsMobileType(MobileType_Ship) && mobile->AsShip()->IsStation() &&
            mobile->GetFaction() == faction && mobile != here)
            stations.push_back(mobile->AsShip());
    return stations;
}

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
    if (!Ogre::StringUtil::match(scene->AsStellar()->GetGalaxy(), TeleportationDrive::kHomeGalaxy, false))
        return RefuseTeleport("TELEPORTATION_DRIVE_TOO_DISTANT");
    if (ship->IsJumpPending() || ship->IsJumpEngaged())
        return RefuseTeleport("TELEPORTATION_DRIVE_NOT_WHILE_JUMPING");
    if (scene->AsStellar()->HasStablePoints())
        return RefuseTeleport("TELEPORTATION_DRIVE_NOT_IN_WORMHOLE");
    const std::vector<Ship*> stations = GetTeleportDestinations(ship->GetFaction());
    UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>();
    const TextDirectory* texts = TextDirectory::Get();
    if (stations.empty())
    {
        dialog->ShowOK(texts->LookupText("TELEPORTATION_DRIVE_NO_SPACE_STATIONS"), UIDialog::kNoticeColour, "OK");
        return;
    }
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
    TeleportationDrive* drive = ship ? ship->GetTeleportationDrive() : nullptr;
    if (!drive)
    {
        TeleportError();
        GAME_ASSERT_FAIL();
        return;
    }
    if (entry.empty())
        return TeleportError();
    // Of stations sharing a name, the last (highest MID) is taken.
    const Ship* chosen = nullptr;
    for (const Ship* station : GetTeleportDestinations(ship->GetFaction()))
        if (GetMobileName(station) == ToUTF8(entry))
            chosen = station;
    if (!chosen)
    {
        GAME_ASSERT_FAIL();
        return TeleportError();
    }
    drive->Activate(chosen->GetMID());
}

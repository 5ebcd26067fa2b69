/*
 * Keeps the weapon display in step with the watched person by polling: while the screen is active,
 * Update reads health and ammunition and touches the windows just when the shown value changes.
 * Gun names and the highlight are not polled; they change when the screen is shown or when Refresh
 * or SelectSlot is called. SelectSlot judges a slot by the filled flags that Refresh stored, so
 * Refresh has to run after the carried guns change and before the next selection. Layout windows
 * may be null, and each use checks for that.
 */
#include "ui/UIWeapon.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>

#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Gun.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "core/UIText.h"

namespace
{
constexpr float kWeaponSlideTime = 0.3f;
// The low-health warning sounds at most this often (game time).
constexpr float kWarningInterval = 5.0f;
constexpr float kLowHealth = 0.25f;
const char* const kGrey = "tl:ff999999 tr:ff999999 bl:ff999999 br:ff999999";
const char* const kBlue = "tl:ff5493ff tr:ff5493ff bl:ff5493ff br:ff5493ff";

Person* WatchedPerson()
{
    return CameraSystem::Get()->GetWatchedPerson(false);
}
}

UIWeapon::UIWeapon() : UIScreen(ScreenAlign_KeepLeft, kType, "Weapon", false, false)
{
    for (int i = 0; i < kSlotCount; ++i)
        m_slotTexts[i] = LayoutWindow("Weapon/Display" + std::to_string(i + 1) + "/Text");
    m_ammoText = LayoutWindow("Weapon/Hub/Ammo");
    for (int i = 0; i < kLightCount; ++i)
        m_lights[i] = LayoutWindow("Weapon/Meter/Light" + std::to_string(i + 1));
}

void UIWeapon::Init() {}

void UIWeapon::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    UIScreen::SetActive(show, runHooks);
    if (show)
    {
        // Refresh does nothing while m_active is false, so it comes after the base call.
        Refresh();
        ApplySelectionColours();
        SlideIn(Slide_Right, kWeaponSlideTime);
        // Back to the starting value, so that a new showing does not wait out an interval left
        // from an earlier one.
        m_timeHealthWarning = -1.0f;
    }
    else
        SlideOut(Slide_Left, kWeaponSlideTime);
    // The stim belt comes and goes with the weapons.
    UISystem::Get()->SetScreenActive(UIScreen_StimBelt, show, false);
}

void UIWeapon::Update(float dt)
{
    // The slides advance before the active check, because a slide out runs after the screen has
    // been switched off.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
        return;
    UpdateHealthLights();
    UpdateAmmo();
}

void UIWeapon::Refresh()
{
    Person* person = WatchedPerson();
    if (!m_active || !person)
        return;
    const EquipmentData* equipment = person->GetEquipmentData();
    for (int i = 0; i < kSlotCount; ++i)
    {
        const Item* item = equipment ? equipment->GetItem(EquipmentSlot_Weapon1 + i) : nullptr;
        // Without equipment data each slot counts as empty and its name is cleared.
        m_slotFilled[i] = item != nullptr;
        if (m_slotTexts[i])
            m_slotTexts[i]->setText(item ? ToCEGUIString(TextDirectory::Get()->LookupText(item->GetName())) : "");
    }
}

void UIWeapon::ApplySelectionColours()
{
    Person* person = WatchedPerson();
    if (!person)
        return;
    for (CEGUI::Window* text : m_slotTexts)
        if (text)
            text->setProperty("TextColours", kGrey);
    // The selection is read from the equipment. Slot 0 means that no weapon slot is selected and
    // leaves the names grey.
    const EquipmentData* equipment = person->GetEquipmentData();
    const int slot = equipment ? equipment->GetSelectedWeaponSlot() : 0;
    if (slot == 0)
        return;
    if (slot < 1 || slot > kSlotCount)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_slotTexts[slot - 1])
        m_slotTexts[slot - 1]->setProperty("TextColours", kBlue);
}

void UIWeapon::SelectSlot(int slot, bool playSound)
{
    if (slot < 1 || slot > kSlotCount)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int index = slot - 1;
    // The slot number decides just between filled and refused. The highlight comes from the
    // equipment, which must already hold the new selection.
    if (m_slotFilled[index])
    {
        ApplySelectionColours();
        if (playSound)
            SoundSystem::Get()->PlayUISound(UISound_SwitchWeapon, false);
    }
    else if (playSound)
        SoundSystem::Get()->PlayUISound(UISound_BadWeaponSlot, false);
}

void UIWeapon::UpdateHealthLights()
{
    Person* person = WatchedPerson();
    const HealthData* health = person ? person->GetHealthData() : nullptr;
    // Without a person or health data the lights keep their last state.
    if (health)
        SetHealthLights(health->GetHealthFraction());
}

void UIWeapon::SetHealthLights(float fraction)
{
    const float now = TimeSystem::Get()->GetGameTime();
    // Sounds on the way down through a quarter: 0.30 to 0.24 warns, 0.24 to 0.20 does not. The
    // first reading cannot warn, since m_shownHealth starts at -1.
    if (m_shownHealth > kLowHealth && fraction <= kLowHealth && now > m_timeHealthWarning + kWarningInterval)
    {
        m_timeHealthWarning = now;
        SoundSystem::Get()->PlayLibrarySound(GetEnum(EnumMap::SoundType, "ShieldDanger"), SoundSystem::Group3D, 1.0f,
                                             0.8f, 0.0f, false);
    }
    // Stored even when the interval held the warning back, so that crossing is dropped and not
    // sounded later.
    m_shownHealth = fraction;
    // The cast cuts the fraction off: 0.99 * 8 = 7.92 lights 7, and 0.1 * 8 = 0.8 lights none.
    const int lit = std::min(std::max(static_cast<int>(fraction * kLightCount), 0), kLightCount);
    // m_litCount starts at -1, so the first call sets the lights whatever the health is.
    if (lit == m_litCount)
        return;
    m_litCount = lit;
    for (int i = 0; i < kLightCount; ++i)
        if (m_lights[i])
            m_lights[i]->setVisible(i < lit);
}

void UIWeapon::UpdateAmmo()
{
    Person* person = WatchedPerson();
    if (!person)
        return;
    // A gun without a magazine limit fires without counting: a star.
    std::string text;
    if (EquipmentSystem::Get()->HasEquippedGun(person))
    {
        // The cast to Gun rests on HasEquippedGun having said yes for the same person.
        const auto* gun = static_cast<const Gun*>(EquipmentSystem::Get()->GetEquippedWeapon(person));
        const WeaponStats& stats = gun->GetWeaponStats();
        text = stats.GetMaxAmmo() == 0 ? "*" : std::to_string(stats.GetAmmo());
    }
    SetAmmoText(text);
}

void UIWeapon::SetAmmoText(const std::string& text)
{
    if (m_ammoText && m_ammoText->getText() != ToCEGUIString(text))
        m_ammoText->setText(ToCEGUIString(text));
}

/*
 * Carries out panel presses as a chain of checks: Carry drops controls that don't apply, asks the
 * tutorial gate, then hands the press to the conversation, the galaxy map or a plain screen
 * toggle. The gate is open when neither a holo challenge nor an instructor ship is set; otherwise
 * the pending step or the talk screen decides. Nothing is stored between calls: each decision
 * reads the screens, the tutorial and the scene as they stand. SelectTarget stands outside this
 * chain and asks no gate.
 */
#include "input/PanelControls.h"

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "input/ControllerSupport.h"
#include "input/InputControl.h"
#include "objects/Ship.h"
#include "screens/UIGalaxyView.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/ConversationSystem.h"
#include "story/TutorialFunction.h"
#include "story/TutorialSystem.h"
#include "ui/UIHint.h"
#include "core/UIScreenType.h"
#include "ui/UISelection.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
using controls::PlayErrorSound;
using controls::Refuse;

// The error sound, and the hint that names the step the tutorial waits for
// flashes.
void RefuseWithHint()
{
    PlayErrorSound();
    if (UIHint* hint = UISystem::Get()->GetScreen<UIHint>())
        hint->Blink();
}

bool Active(int screen)
{
    return UISystem::Get()->IsScreenActive(screen);
}

// The screen each panel control opens and closes (0: none of its own).
int PanelScreen(int control)
{
    // The conversation and galaxy map controls fall to 0; Carry returns for both before it reaches
    // ToggleScreen.
    switch (control)
    {
    case Control_CentralMenu:
        return UIScreen_CentralMenu;
    case Control_MissionPanel:
        return UIScreen_Mission;
    case Control_ShipPanel:
        return UIScreen_Ship;
    case Control_ItemsPanel:
        return UIScreen_Equipment;
    case Control_SkillPanel:
        return UIScreen_SkillTree;
    case Control_BioPanel:
        return UIScreen_Bio;
    case Control_ScannerPanel:
        return UIScreen_Scanner;
    case Control_WeaponPanel:
        return UIScreen_Weapon;
    case Control_RadarPanel:
        return UIScreen_Radar;
    default:
        return 0;
    }
}

// Whether the press is the one the pending tutorial step asks for.
bool IsAskedByStep(int control, int step)
{
    switch (control)
    {
    case Control_CentralMenu:
        // A toggle would shut a menu that is already open, so the press counts for this step only
        // while the menu is closed.
        if (step == TutorialFunction_CentralMenuOpened)
            return !Active(UIScreen_CentralMenu);
        // Here the panel is already open along with the menu. The press is let through because it
        // toggles the menu, not the panel the step is about.
        if (step == TutorialFunction_EquipmentPanelOpened)
            return Active(UIScreen_Equipment) && Active(UIScreen_CentralMenu);
        if (step == TutorialFunction_ScannerPanelOpened)
            return Active(UIScreen_Scanner) && Active(UIScreen_CentralMenu);
        return false;
    case Control_ItemsPanel:
        if (step == TutorialFunction_EquipmentPanelOpened)
            return !Active(UIScreen_Equipment);
        if (step == TutorialFunction_EquipmentPanelClosed)
            return Active(UIScreen_Equipment);
        return false;
    case Control_ScannerPanel:
        if (step == TutorialFunction_ScannerPanelOpened)
            return !Active(UIScreen_Scanner);
        // For a jump step the accepted press is the one that closes the scanner, and only once the
        // player's ship has a jump pending; without a ship it is refused.
        if (step == TutorialFunction_AsteroidJumpEngaged || step == TutorialFunction_StationJumpEngaged)
        {
            const Ship* ship = UniverseSystem::Get()->GetPlayerShip();
            return Active(UIScreen_Scanner) && ship && ship->IsJumpPending();
        }
        return false;
    default:
        return false;
    }
}

bool InWormhole()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // The kind is tested first, so AsStellar is called only on a stellar scene. A stellar scene
    // with stable points is what counts as a wormhole here.
    return scene && scene->GetKind() == Scene::KindStellar && scene->AsStellar()->HasStablePoints();
}
}

bool PanelControls::IsPanelControl(int control)
{
    // This range test holds only while the panel controls stay consecutive in their enum, with the
    // central menu first and the radar panel last.
    return control >= Control_CentralMenu && control <= Control_RadarPanel;
}

void PanelControls::Carry(int control, Mobile* controlled, Controlled kind)
{
    if (!IsPanelControl(control))
        return;
    // A ship has no weapon or radar panel of its own.
    if (kind == Controlled_Ship && (control == Control_WeaponPanel || control == Control_RadarPanel))
        return;
    UISystem* ui = UISystem::Get();
    // The press that opened a screen neither talks nor opens the map.
    const bool screenShownNow = ui->GetLastShowTime() == RealNow();
    // The map press is dropped silently, before the gate. The conversation press gets the same
    // test only after the gate, so during a tutorial it can still draw the error sound and the
    // hint.
    if (control == Control_GalaxyMapPanel && screenShownNow)
        return;
    if (!PassesTutorialGate(control))
        return;
    if (control == Control_CommunicatePanel)
    {
        if (!screenShownNow)
            Communicate(controlled, kind);
        return;
    }
    if (control == Control_GalaxyMapPanel)
    {
        OpenGalaxyMap(kind);
        return;
    }
    ui->ToggleScreen(PanelScreen(control), true);
}

bool PanelControls::PassesTutorialGate(int control)
{
    const TutorialSystem* tutorial = TutorialSystem::Get();
    if (tutorial->GetActiveHoloChallenge() == 0 && tutorial->GetInstructorShipMID() == 0)
        return true;
    const int step = tutorial->GetSolvedFunction();
    if (step != TutorialFunction_None)
    {
        if (IsAskedByStep(control, step))
            return true;
        RefuseWithHint();
        return false;
    }
    // Between steps the panels stay shut while the trainer talks.
    if (Active(UIScreen_Communicate))
    {
        // This also stops the conversation control itself, so under a tutorial a pilot can't end
        // the talk with it.
        PlayErrorSound();
        return false;
    }
    return true;
}

void PanelControls::Communicate(Mobile* controlled, Controlled kind)
{
    UISystem* ui = UISystem::Get();
    if (Active(UIScreen_Communicate))
    {
        // A pilot ends the talk with the same key; on foot it goes on.
        if (kind == Controlled_Ship)
            ui->SetScreenActive(UIScreen_Communicate, false, true);
        return;
    }
    const UISelection* selection = ui->GetScreen<UISelection>();
    const MID target = selection ? selection->GetTarget() : 0;
    TextDirectory* texts = TextDirectory::Get();
    if (target == 0)
    {
        Refuse("SELECT_TARGET_TO_COMMUNICATE", 5.0f);
        return;
    }
    if (!controlled)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A result of 0 is handled as no conversation begun, and falls through to the message that the
    // target doesn't respond.
    if (ConversationSystem::Get()->BeginConversation(controlled->GetMID(), target) != 0)
        return;
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    const Mobile* other = scene ? scene->GetMobile(target) : nullptr;
    if (!other)
        return;
    std::string text = texts->LookupText("DOES_NOT_RESPOND");
    TextDirectory::InsertVar(text, "$TARGET$", GetMobileName(other));
    UITextMessage::Show(text, 3.0f);
    PlayErrorSound();
}

void PanelControls::OpenGalaxyMap(Controlled kind)
{
    UISystem* ui = UISystem::Get();
    // Fading is read up front but tested between the two wormhole checks: during a fade in a
    // wormhole, a person gets the wormhole message and a pilot the fade one.
    const bool fading = ui->IsFadingOut() || ui->IsFadingIn();
    // On foot the wormhole is named first; a pilot hears only the error.
    if (kind == Controlled_Person && InWormhole())
    {
        Refuse("NO_GAL_MAP_IN_WORMHOLE", 3.0f);
        return;
    }
    if (fading)
    {
        Refuse("WAIT_FOR_FADE_IN", 3.0f);
        return;
    }
    if (kind == Controlled_Ship && InWormhole())
    {
        PlayErrorSound();
        return;
    }
    UIGalaxyView* view = ui->GetScreen<UIGalaxyView>();
    UIScreen* controls = ui->GetScreen(UIScreen_GalaxyViewControls);
    // The map is two screens that open together, so both must exist before either is activated.
    if (!view || !controls)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // An open map is closed by the map's own controls.
    if (view->IsActive())
        return;
    view->SetActive(true, false);
    controls->SetActive(true, true);
    view->SelectCurrentGalaxy();
}

void PanelControls::SelectTarget(bool enemy)
{
    UISystem* ui = UISystem::Get();
    if (!ui->HasScreens())
        return;
    UISelection* selection = ui->GetScreen<UISelection>();
    if (!selection->IsActive())
        selection->SetActive(true, false);
    if (enemy)
        selection->SelectNextTarget(false);
    else
        selection->SelectBestTarget();
}

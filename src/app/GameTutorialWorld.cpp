/*
 * Carries out the tutorial's questions and orders on the running game. Callers name persons and
 * ships by MID; a method looks the object up afresh, hands the work to the system in charge, and
 * usually answers 0, -1 or false, or does nothing, when the object, scene or screen isn't there.
 * Between calls the class keeps what it must undo later: the teleporter's effects, the race target
 * with its trigger, and the light colours from before a challenge. ShowTeleporterEffects,
 * CreateRaceTarget and ApplyHoloRoomLook therefore each need their counterpart, called while the
 * same scene is current.
 */
#include "app/GameTutorialWorld.h"

#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>

#include "ai/ActivityData.h"
#include "ai/PilotData.h"
#include "app/MobileLookup.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/SceneType.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "input/PersonController.h"
#include "input/ShipController.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "missions/MissionData.h"
#include "missions/RankData.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionSystem.h"
#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "objects/Beam.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/Engine.h"
#include "objects/PersonFactory.h"
#include "objects/ShieldGen.h"
#include "objects/ShipComponent.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "platform/physics/Actor.h"
#include "render/CameraSystem.h"
#include "render/PersonCam.h"
#include "screens/UIBio.h"
#include "screens/UIEquipment.h"
#include "screens/UIShop.h"
#include "sound/SoundSystem.h"
#include "story/ConversationData.h"
#include "story/HoloChallenge.h"
#include "story/IntroSystem.h"
#include "travel/DockSystem.h"
#include "ui/UIHint.h"
#include "ui/UIMessage.h"
#include "ui/UIScanner.h"
#include "ui/UISelection.h"
#include "ui/UIStimBelt.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "ui/UIUsage.h"
#include "world/Landscape.h"
#include "world/RoomPiece.h"
#include "world/RoomSystem.h"
#include "world/Scene.h"
#include "world/SceneGraph.h"
#include "world/SceneParticleRecords.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/TriggerDesc.h"

namespace
{
// Serves as the scene node's name and as both name arguments of the particle system, so
// RemoveTeleporterEffects can find the two again by this one constant. kRaceTargetNode works the
// same way.
const char* const kTeleporterNode = "TeleporterParticles";
const char* const kTeleporterSound = "tutorial/TimeWarp 8007_83_1.ogg";
const char* const kRaceTargetNode = "HoloRaceTarget";
const char* const kTeleportParticles = "TeleportToHoloRoom";
constexpr float kTeleporterRaise = 2.6f;
constexpr float kSkyBoxDistance = 435.0f;
constexpr int kStimSlot = 5;
// GetStepView recognises an equipped stim by comparing item names with this text, and AddStims and
// RefillHealthAndStims create the item from it, so both uses have to keep sharing the constant.
const char* const kStim = "Stim Capsule: Nano-Surgery";

Scene* CurrentScene()
{
    return SceneSystem::Get()->GetCurrentScene();
}

// The screen when the interface has it (a game without some screens, as a
// tool's, goes on quietly).
template <class Screen>
Screen* TutorialScreen()
{
    UISystem* ui = UISystem::Get();
    if (!ui || !ui->HasScreens())
        return nullptr;
    const auto& screens = ui->GetScreens();
    // Screens are kept in a map under their type. The cast below is unchecked, so it holds only as
    // long as Screen::kType is the key under which that very class is stored.
    const auto found = screens.find(Screen::kType);
    return found != screens.end() ? static_cast<Screen*>(found->second) : nullptr;
}
}

void GameTutorialWorld::Install()
{
    // A local static is built on the first call and lives until the program ends; further calls
    // find it built and do nothing.
    static GameTutorialWorld world;
}

// --- Persons ------------------------------------------------------------------------

int GameTutorialWorld::GetRank(MID person) const
{
    // The result 0 stands for an unknown person and for one without rank data, so a caller can't
    // tell these from a person whose rank is 0.
    const Person* found = lookup::FindPerson(person);
    return found && found->GetRankData() ? found->GetRankData()->GetRank() : 0;
}

bool GameTutorialWorld::IsInShip(MID person) const
{
    // Looks one level up: the direct parent has to be a ship. IsInVehicle below accepts a parent
    // of whatever type, so for a person in a ship both are true, and for one in another kind of
    // mobile just IsInVehicle is.
    const Mobile* found = lookup::Find(person);
    const Mobile* parent = found ? found->GetParent() : nullptr;
    return parent && parent->IsMobileType(MobileType_Ship);
}

bool GameTutorialWorld::IsInVehicle(MID person) const
{
    const Mobile* found = lookup::Find(person);
    return found && found->GetParent() != nullptr;
}

bool GameTutorialWorld::CarriesEquipment(MID person) const
{
    const Person* found = lookup::FindPerson(person);
    return found && EquipmentSystem::Get()->CountEquipment(found) > 0;
}

int GameTutorialWorld::GetCurrentGunSlot(MID person) const
{
    const Person* found = lookup::FindPerson(person);
    return found ? EquipmentSystem::Get()->GetSelectedWeaponSlot(found) : 0;
}

float GameTutorialWorld::GetHealthFraction(MID person) const
{
    // An unknown person, or one without health data, reads as 0, the same as a person with no
    // health left.
    const Mobile* found = lookup::Find(person);
    return found && found->GetHealthData() ? found->GetHealthData()->GetHealthFraction() : 0.0f;
}

bool GameTutorialWorld::HasStoredEffect(MID person) const
{
    const Person* found = lookup::FindPerson(person);
    return found && found->GetEffectData() && !found->GetEffectData()->GetStoredEffect().empty();
}

void GameTutorialWorld::ClearStoredEffect(MID person)
{
    if (Mobile* found = lookup::Find(person))
        EffectSystem::Get()->ClearStoredEffect(found);
}

// Takes back a death that is already under way and keeps the person in play. Both forms of the Die
// action have to go: CancelRequest drops one that is waiting, StopAction ends one that is running.
// The explosion is made in any case, even for a person without health data, and only then is
// health put back to its maximum.
void GameTutorialWorld::SurviveDeath(MID person)
{
    Person* found = lookup::FindPerson(person);
    if (!found)
        return;
    if (ActionData* actions = found->GetActionData())
        actions->CancelRequest(ActionType_Die);
    ActionSystem::Get()->StopAction(found, ActionType_Die);
    ExplosionSystem::Get()->CreateMobileExplosion(found);
    HealthData* health = found->GetHealthData();
    if (!health)
        return;
    if (health->GetMaxHealth() > 0.0f)
        health->SetHealthToMax();
    else
        health->SetHealthFraction(0.0f);
}

MID GameTutorialWorld::FindPersonInCurrentScene(const std::string& name) const
{
    const Scene* scene = CurrentScene();
    if (!scene)
        return 0;
    // Takes the first person whose name matches exactly; with two of the same name, the order of
    // the scene's list decides. Mobiles of other types are passed over even when the name fits.
    for (const auto& [mid, mobile] : scene->GetMobiles())
        if (mobile->IsMobileType(MobileType_Person) && mobile->GetName() == name)
            return mid;
    return 0;
}

// --- Controls -----------------------------------------------------------------------

bool GameTutorialWorld::HasControlScheme() const
{
    return InputSystem::Get()->GetActiveControlScheme() != nullptr;
}

bool GameTutorialWorld::ControlSchemeUsesMouse() const
{
    const ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    return scheme && scheme->UsesMouse();
}

std::string GameTutorialWorld::GetBindingText(int control) const
{
    InputSystem* input = InputSystem::Get();
    ControlScheme* scheme = input->GetActiveControlScheme();
    return scheme ? input->GetBindingText(scheme, control, 0) : std::string();
}

// Takes one snapshot of the player's input, equipment, ship and screens for the tutorial steps to
// test. The view starts from StepView's defaults, and a section whose person, ship or screen isn't
// there leaves its fields at them, so a step should look at hasPerson or hasShip before it trusts
// the fields that depend on them.
TutorialWorld::StepView GameTutorialWorld::GetStepView() const
{
    StepView view;
    InputSystem* input = InputSystem::Get();
    const ControlScheme* scheme = input->GetActiveControlScheme();
    const InputController* controller = input->GetActiveController();
    // Aiming depends on the control scheme, so the active controller is asked first. Its kind has
    // to be checked before the cast, as both controller classes are reached through the same base
    // pointer. With no scheme, or with a controller of another kind, the bare state of the aim
    // control is used.
    if (scheme && controller && controller->GetKind() == InputController::Kind_Ship)
        view.aiming = static_cast<const ShipController*>(controller)->IsAiming(scheme);
    else if (scheme && controller && controller->GetKind() == InputController::Kind_Person)
        view.aiming = static_cast<const PersonController*>(controller)->IsAiming(scheme);
    else
        view.aiming = input->IsControlPressed(Control_Aim);
    view.firePressed = input->IsControlPressed(Control_Fire);

    Mobile* controlled = lookup::Find(input->GetControlledMID());
    if (Person* person = controlled && controlled->IsMobileType(MobileType_Person) ? controlled->AsPerson() : nullptr)
    {
        view.hasPerson = true;
        const EquipmentSystem* equipment = EquipmentSystem::Get();
        // Gun slots count from 1 to 3, so index 0 of the array isn't written here.
        for (int slot = 1; slot <= 3; ++slot)
            view.gunSlotFilled[slot] = equipment->HasItemInSlot(person, slot);
        const Item* weapon = equipment->GetEquippedWeapon(person);
        // Finds the slot of the weapon in hand by comparing pointers, not names, so two guns of
        // the same kind in slots 1 and 3 are told apart. With no weapon the loop doesn't run, and
        // with one from another slot nothing matches; equippedGunSlot then keeps its default.
        for (int slot = 1; slot <= 3 && weapon; ++slot)
            if (equipment->GetItemInSlot(person, slot) == weapon)
                view.equippedGunSlot = slot;
        // A stim can lie in any of the slots 5 to 12, and one match by name is enough.
        for (int slot = 5; slot <= 12; ++slot)
        {
            const Item* item = equipment->GetItemInSlot(person, slot);
            if (item && item->GetName() == kStim)
                view.stimEquipped = true;
        }
        view.healthEffect = person->GetEffectData() && person->GetEffectData()->HasEffect(EffectType_Health);
        view.reloading = ActionSystem::Get()->IsReloading(person, false);
        // The field is a number, but here it becomes either 0 or 1: it tells whether a run is
        // going on now, not how many there have been.
        view.runActions = person->GetActionData() && person->GetActionData()->IsActionCurrent(ActionType_Run) ? 1 : 0;
        if (const MissionData* missions = person->GetMissionData())
        {
            view.missions = static_cast<int>(missions->GetMissions().size());
            view.solvedCombatTraining = missions->HasSolvedMission("Combat Training");
        }
    }
    if (Ship* ship = controlled && controlled->IsMobileType(MobileType_Ship) ? controlled->AsShip() : nullptr)
    {
        view.hasShip = true;
        if (const Engine* engine = ship->GetEngine())
        {
            view.speedFraction = engine->GetSpeedFraction();
            view.strafeFraction = engine->GetStrafeSpeedFraction();
            view.rollFraction = engine->GetRollRateFraction();
            view.headingFraction = engine->GetHeadingRateFraction();
            view.pitchFraction = engine->GetPitchRateFraction();
            view.thrustIntensity = engine->GetThrustIntensity();
            view.thrustersEngaged = engine->IsSpeedBoostOn();
        }
        if (const auto* beam = static_cast<const Beam*>(ship->GetComponent(ShipComponent_Beam)))
            view.beamFiring = beam->IsCharging();
        if (const auto* shield = static_cast<const ShieldGen*>(ship->GetComponent(ShipComponent_ShieldGen)))
            view.shieldGenActive = shield->IsFiring();
        view.jumpPending = ship->IsJumpPending();
        view.jumpEngaged = ship->IsJumpEngaged();
        view.jumpTarget = ship->GetJumpDestinationMID();
        const Ship* target = lookup::FindShip(view.jumpTarget);
        // A destination counts as a station only while it is in the current scene; a station
        // elsewhere gives false although jumpTarget still holds its MID.
        view.jumpTargetIsStation = target && target->IsStation() && target->GetScene() == CurrentScene();
    }
    else if (const Ship* ship = lookup::FindShip(IntroSystem::Get()->GetPlayerShipMID()))
    {
        // The player controls no ship at the moment, for instance because a person is being
        // controlled, so the jump state comes from the intro's player ship. Just these two fields
        // are filled; hasShip and jumpTarget keep their defaults.
        view.jumpPending = ship->IsJumpPending();
        view.jumpEngaged = ship->IsJumpEngaged();
    }
    if (const UISelection* selection = TutorialScreen<UISelection>())
        view.selectionHasTarget = selection->GetTarget() != 0;
    if (const UIScanner* scanner = TutorialScreen<UIScanner>())
        if (const Mobile* selected = scanner->GetSelectedMobile())
        {
            view.scannerSelected = selected->GetMID();
            view.scannerSelectedIsStation =
                selected->IsMobileType(MobileType_Ship) && const_cast<Mobile*>(selected)->AsShip()->IsStation();
        }
    return view;
}

void GameTutorialWorld::HighlightStimBelt(bool show)
{
    if (UIStimBelt* belt = TutorialScreen<UIStimBelt>())
        belt->ShowTutorialArrow(show);
}

void GameTutorialWorld::MarkEquipmentSlots(int blinkingSlot, int targetSlot)
{
    // The equipment screen's lights blink on the item to move and on the
    // slot to drop it on.
    if (UIEquipment* equipment = TutorialScreen<UIEquipment>())
        equipment->SetBlinkSlots(blinkingSlot, targetSlot);
}

// Puts three stims in the slot for whoever is controlled now. The result is false when that isn't
// a person, as when a ship is being flown, and when the item can't be created.
bool GameTutorialWorld::AddStims(int slot)
{
    Person* person = lookup::FindPerson(InputSystem::Get()->GetControlledMID());
    return person &&
           EquipmentSystem::Get()->CreateItemInSlot(person, kStim, ItemType_Stim, 0, slot, 3, true) != nullptr;
}

void GameTutorialWorld::ClearSelectionTarget()
{
    if (UISelection* selection = TutorialScreen<UISelection>())
        selection->ClearTarget();
}

// --- Hint box and messages ------------------------------------------------------------

void GameTutorialWorld::ShowHint(const std::string& text, int control, float seconds)
{
    if (UIHint* hint = TutorialScreen<UIHint>())
        hint->ShowHint(control, text, seconds);
}

void GameTutorialWorld::ShowHintWithDetails(const std::string& text, const std::string& details, float seconds)
{
    if (UIHint* hint = TutorialScreen<UIHint>())
        hint->ShowHintWithDetails(ToCEGUIString(text), ToCEGUIString(details), seconds);
}

void GameTutorialWorld::ClearHint()
{
    if (UIHint* hint = TutorialScreen<UIHint>())
        hint->ClearTimer();
}

void GameTutorialWorld::BlinkHint()
{
    if (UIHint* hint = TutorialScreen<UIHint>())
        hint->Blink();
}

bool GameTutorialWorld::IsHintShowing() const
{
    const UIHint* hint = TutorialScreen<UIHint>();
    return hint && hint->IsActive();
}

void GameTutorialWorld::CancelHint(const std::string& text, int control)
{
    // With a control given, its names are inserted into the text first, so that the text to cancel
    // is the one the player reads; a control of 0 means there is nothing to insert. CancelHint is
    // static, so the screen is looked up merely to know that it exists.
    if (TutorialScreen<UIHint>())
        UIHint::CancelHint(control != 0 ? UIHint::InsertControlNames(text, control) : text);
}

bool GameTutorialWorld::IsMouseScreenOpen() const
{
    const UISystem* ui = UISystem::Get();
    return ui && ui->HasScreens() && ui->GetInteractiveScreenCount() > 0;
}

void GameTutorialWorld::AddMessage(MID speaker, const std::string& text, int priority, bool sceneBound)
{
    if (UIMessage* messages = TutorialScreen<UIMessage>())
        messages->AddMessage(lookup::Find(speaker), ToCEGUIString(text), std::string(), priority, sceneBound);
}

void GameTutorialWorld::RefreshCredits()
{
    // Each screen that shows the credits shows the new sum.
    if (UIBio* bio = TutorialScreen<UIBio>())
        bio->Refresh();
    // The bio screen is refreshed whether or not it is open, while the equipment and shop screens
    // are updated only when active.
    if (UIEquipment* equipment = TutorialScreen<UIEquipment>(); equipment && equipment->IsActive())
        equipment->UpdateCreditsText();
    if (UIShop* shop = TutorialScreen<UIShop>(); shop && shop->IsActive())
        shop->UpdateCreditsText();
}

// --- The training station and its holo room ---------------------------------------------

int GameTutorialWorld::GetCurrentSceneKind() const
{
    const Scene* scene = CurrentScene();
    return scene ? scene->GetKind() : SceneType_None;
}

MID GameTutorialWorld::GetCombatTrainer(MID person) const
{
    // Looks in the scene the person is in, which need not be the current one. The result is 0 for
    // an unknown person, for one in no scene, and for a scene that isn't a station.
    const Mobile* found = lookup::Find(person);
    Scene* scene = found ? found->GetScene() : nullptr;
    return scene && scene->IsStation() ? scene->AsStation()->GetCombatTrainer() : 0;
}

int GameTutorialWorld::GetRoomTypeAt(MID mid) const
{
    const Mobile* found = lookup::Find(mid);
    // Finds the room from the mobile's position at the moment of the call. An unknown mobile and a
    // position outside the room pieces both give -1, the value GetCurrentRoomType also uses for no
    // room.
    const RoomPiece* piece = found ? RoomSystem::Get()->FindRoomPiece(found->GetPosition()) : nullptr;
    return piece ? piece->GetRoomType() : -1;
}

int GameTutorialWorld::GetCurrentRoomType() const
{
    const RoomPiece* piece = RoomSystem::Get()->GetCurrentRoomPiece();
    return piece ? piece->GetRoomType() : -1;
}

// Callers count teleporters from 1, the station from 0: teleporter 1 asks for position 0, and the
// effect stands 2.6 units above it. Effects already shown are removed first, because the node and
// particle names are fixed and the class remembers just one sound, so one teleporter can be marked
// at a time.
bool GameTutorialWorld::ShowTeleporterEffects(int teleporter)
{
    Scene* scene = CurrentScene();
    if (!scene || !scene->IsStation())
        return false;
    RemoveTeleporterEffects();
    const Ogre::Vector3 at =
        scene->AsStation()->GetTeleporterPosition(teleporter - 1) + Ogre::Vector3(0.0f, kTeleporterRaise, 0.0f);
    SceneGraph& graph = scene->Graph();
    Ogre::SceneNode* node = graph.CreateSceneNode(kTeleporterNode, at, Ogre::Quaternion::IDENTITY);
    graph.CreateParticleSystem(kTeleporterNode, kTeleporterNode, node, true, 0.0f);
    // The handle is kept so that RemoveTeleporterEffects can stop this sound later; 0 there means
    // that there is none to stop.
    m_teleporterSound = SoundSystem::Get()->PlaySound3DAt(kTeleporterSound, at, 8.0f, 0.5f, 0.85f, true, 0.0f, 0.0f);
    m_teleporterShown = true;
    return true;
}

void GameTutorialWorld::RemoveTeleporterEffects()
{
    // This flag allows the call at any time, also twice in a row or before anything was shown.
    // ShowTeleporterEffects relies on that when it clears up first.
    if (!m_teleporterShown)
        return;
    m_teleporterShown = false;
    if (Scene* scene = CurrentScene())
    {
        // The particle system hangs on the node, so it has to go before the node does.
        // RemoveRaceTarget keeps the same order.
        scene->Graph().DestroyParticleSystemByName(kTeleporterNode);
        scene->Graph().DestroySceneNodeByName(kTeleporterNode);
    }
    if (m_teleporterSound != 0)
        SoundSystem::Get()->StopSound3D(m_teleporterSound, 1.0f);
    m_teleporterSound = 0;
}

bool GameTutorialWorld::PlaceMobile(MID mid, const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    Mobile* found = lookup::Find(mid);
    // Only a mobile in the current scene is moved; one elsewhere is left where it is and the
    // caller gets false.
    if (!found || found->GetScene() != CurrentScene())
        return false;
    PhysicsSystem::Get()->SetMobilePositionAndOrientation(found, position, orientation);
    return true;
}

void GameTutorialWorld::SetPersonCameraPitch(float degrees)
{
    // The cast to PersonCam is unchecked, so the operator's type has to be tested first. With
    // another kind of camera in charge the pitch isn't touched.
    CameraOperator* camera = CameraSystem::Get()->GetCurrentOperator();
    if (camera && camera->GetType() == CameraOperator_Person)
        static_cast<PersonCam*>(camera)->SetPitch(degrees);
}

void GameTutorialWorld::PlayTeleportEffect(MID mid)
{
    const Mobile* found = lookup::Find(mid);
    Scene* scene = CurrentScene();
    if (!found || !scene)
        return;
    // The last argument is a point on the game clock, not a length of time: called at 100 seconds,
    // it passes 105.
    scene->Particles().SpawnSceneParticles(found->GetPosition(), Ogre::Quaternion::IDENTITY, kTeleportParticles,
                                           GameNow() + 5.0f);
    SoundSystem::Get()->PlaySound2D("tutorial/Transporter 8007_86_2.ogg", SoundSystem::Group3D, 0.6f, 0.5f, 0.0f,
                                    false);
}

// Dresses the current scene for a challenge. The sky box and the soundtrack are skipped when the
// challenge names none, and the light colours when the scene has no player light, while the
// ambient light is set each time. RestoreSceneLook takes all this back and needs the same
// challenge to stop its music.
void GameTutorialWorld::ApplyHoloRoomLook(const HoloChallenge& challenge)
{
    Scene* scene = CurrentScene();
    Ogre::SceneManager* manager = scene ? scene->GetSceneManager() : nullptr;
    if (!manager)
        return;
    if (!challenge.GetSkybox().empty())
    {
        try
        {
            manager->setSkyBox(true, challenge.GetSkybox(), kSkyBoxDistance, true, Ogre::Quaternion::IDENTITY, "Sky");
        }
        catch (const Ogre::Exception& e)
        {
            // Without its sky the room keeps the station's walls; the challenge goes on.
            LogErr("GameTutorialWorld: no sky box \"" + challenge.GetSkybox() + "\": " + e.getDescription(), 2);
        }
    }
    manager->setAmbientLight(challenge.GetAmbientColour());
    if (Ogre::Light* light = scene->Graph().GetLight("Player Light"))
    {
        // The scene's own colours are saved on the first call only. Going from one challenge
        // straight to the next without a restore would otherwise save the first challenge's
        // colours as if they were the scene's.
        if (!m_lookApplied)
        {
            m_savedDiffuse = light->getDiffuseColour();
            m_savedSpecular = light->getSpecularColour();
        }
        light->setDiffuseColour(challenge.GetPlayerLightColour());
        light->setSpecularColour(challenge.GetPlayerLightColour());
    }
    m_lookApplied = true;
    if (!challenge.GetSoundtrack().empty())
    {
        // The scene's music is stopped before the challenge's starts, or the two would play
        // together. RestoreSceneLook resets it once the challenge's track has been stopped.
        scene->Soundtrack().StopSoundtracks(3.0f);
        SoundSystem::Get()->PlaySoundStream(challenge.GetSoundtrack(), SoundSystem::GroupSoundtrack, true,
                                            challenge.GetSoundtrackVolume());
    }
}

// Gives the current scene its own look back. The ambient light is read from the scene itself, so
// nothing had to be saved for it; the player light's colours are written only after
// ApplyHoloRoomLook has run, since before that the saved values mean nothing. The challenge may be
// null, and then the music is left alone.
void GameTutorialWorld::RestoreSceneLook(const HoloChallenge* challenge)
{
    Scene* scene = CurrentScene();
    Ogre::SceneManager* manager = scene ? scene->GetSceneManager() : nullptr;
    if (!manager)
        return;
    manager->setSkyBox(false, "");
    manager->setAmbientLight(scene->GetAmbientLight());
    if (Ogre::Light* light = scene->Graph().GetLight("Player Light"); light && m_lookApplied)
    {
        light->setDiffuseColour(m_savedDiffuse);
        // A saved specular of plain black is replaced by the saved diffuse colour: with a diffuse
        // of (0.8, 0.8, 0.7) and a black specular, the light gets (0.8, 0.8, 0.7) for both.
        light->setSpecularColour(m_savedSpecular == Ogre::ColourValue::Black ? m_savedDiffuse : m_savedSpecular);
    }
    m_lookApplied = false;
    if (challenge && !challenge->GetSoundtrack().empty())
    {
        SoundSystem::Get()->StopSound(challenge->GetSoundtrack(), 0.5f);
        scene->Soundtrack().Reset();
    }
}

// Needs a challenge that has a camera intro and a person camera in charge. The assertion treats
// anything else as a caller's mistake, and the result false tells that no intro was started.
bool GameTutorialWorld::StartPersonCamIntro(const HoloChallenge& challenge)
{
    CameraOperator* camera = CameraSystem::Get()->GetCurrentOperator();
    if (!challenge.GetPersonCamIntro() || !camera || camera->GetType() != CameraOperator_Person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Requests still waiting for the watched person are dropped before the intro starts, so that
    // they aren't carried out while it plays.
    if (Person* watched = lookup::FindPerson(CameraSystem::Get()->GetWatchedMID()))
        ActionSystem::Get()->CancelActionRequests(watched);
    static_cast<PersonCam*>(camera)->StartIntro(challenge.GetPersonCamIntro());
    return true;
}

// --- The challenges' targets ------------------------------------------------------------

void GameTutorialWorld::ReleaseRetired()
{
    // Destroys the trigger that RemoveRaceTarget has put aside. Call it outside contact handling,
    // since that trigger may be the one whose contact is being worked on. With none put aside it
    // does nothing.
    m_retiredTrigger.reset();
}

bool GameTutorialWorld::CreateRaceTarget(const Ogre::Vector3& position, bool withSound)
{
    Scene* scene = CurrentScene();
    if (!scene)
        return false;
    // The old target goes first: the node name is the same for each target, and m_raceTrigger
    // holds one trigger at a time.
    RemoveRaceTarget();
    SceneGraph& graph = scene->Graph();
    Ogre::SceneNode* node = graph.CreateSceneNode(kRaceTargetNode, position, Ogre::Quaternion::IDENTITY);
    graph.CreateParticleSystem(kRaceTargetNode, kRaceTargetNode, node, true, 0.0f);
    // The particles are only what the player sees; this trigger at the same position is what
    // notices the contact, and its function marks the contact as one with a challenge target.
    m_raceTrigger = std::make_unique<Trigger>(scene, Ogre::Vector3(1.0f, 1.0f, 1.0f), position);
    m_raceTrigger->SetFunction(TriggerFunction_HoloChallengeTarget, std::string());
    m_raceTarget = true;
    if (withSound)
        SoundSystem::Get()->PlaySound3DAt("tutorial/HitElectronic 8006_80_1_rev.ogg", position, 10.0f, 1.0f, 0.8f,
                                          false, 0.0f, 0.0f);
    return true;
}

void GameTutorialWorld::RemoveRaceTarget()
{
    // The flag covers the node and particles, while the trigger is dealt with separately below, so
    // it is retired even when no scene is current any more.
    if (m_raceTarget)
        if (Scene* scene = CurrentScene())
        {
            scene->Graph().DestroyParticleSystemByName(kRaceTargetNode);
            scene->Graph().DestroySceneNodeByName(kRaceTargetNode);
        }
    m_raceTarget = false;
    // The trigger may be the one whose contact is being handled: it stops
    // acting now and goes next frame.
    if (m_raceTrigger)
    {
        m_raceTrigger->SetFunction(TriggerFunction_None, std::string());
        m_retiredTrigger = std::move(m_raceTrigger);
    }
}

// Creates an opponent outside the scene, sets its activity and, for melee, its fire timing, and
// only then lets it enter, so that it is set up before it can take part. Its arrival is marked by
// the teleport particles and, if wanted, a sound. Returns the new MID, or 0 when there is no
// current scene or no such template.
MID GameTutorialWorld::SpawnHoloTarget(const std::string& templateName, const Ogre::Vector3& position, MID faceToward,
                                       const std::string& effectNode, bool melee, bool withSound)
{
    Scene* scene = CurrentScene();
    if (!scene)
        return 0;
    Person* target = PersonFactory::Get()->InstantiateNamed(templateName, "HoloTarget", -1);
    if (!target)
    {
        LogErr("GameTutorialWorld: no person template \"" + templateName + "\"", 2);
        return 0;
    }
    if (ActivityData* activity = target->GetActivityData())
        activity->StartActivity(0);
    if (melee)
        if (CombatData* combat = target->GetCombatData())
            combat->ScaleFireTiming(0.66f, 1.5f);
    Ogre::Quaternion facing = Ogre::Quaternion::IDENTITY;
    if (const Mobile* other = lookup::Find(faceToward))
    {
        // Only the horizontal direction counts, so the target stands upright even when the other
        // is higher up. With the target at (0, 0, 0) and the other at (3, 2, 0), the direction
        // becomes (3, 0, 0) and the front, which is -Z, is turned to +X. If one is exactly above
        // the other, no direction is left to normalise and the facing stays at identity.
        Ogre::Vector3 direction = other->GetPosition() - position;
        direction.y = 0.0f;
        if (direction.squaredLength() > 0.0f)
            facing = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction.normalisedCopy());
    }
    SceneSystem::Get()->EnterScene(target, scene, position, facing);
    scene->Particles().SpawnSceneParticles(position, Ogre::Quaternion::IDENTITY, kTeleportParticles, GameNow() + 5.0f);
    if (withSound)
        SoundSystem::Get()->PlaySound3DAt("tutorial/TimeTravel 8007_82.ogg", position, 15.0f, 1.0f, 0.9f, false, 0.0f,
                                          0.0f);
    return target->GetMID();
}

bool GameTutorialWorld::PlaceDevice(const std::string& templateName, const Ogre::Vector3& position,
                                    const Ogre::Quaternion& orientation)
{
    Scene* scene = CurrentScene();
    // The device is created only when there is a scene for it, so a call without a scene leaves no
    // device behind that belongs nowhere.
    Device* device = scene ? DeviceFactory::Get()->Instantiate(templateName) : nullptr;
    if (!device)
        return false;
    SceneSystem::Get()->EnterScene(device, scene, position, orientation);
    return true;
}

bool GameTutorialWorld::DeleteMobile(MID mid)
{
    Mobile* found = lookup::Find(mid);
    if (!found)
        return false;
    // The deletion is queued, so true means that the mobile will go, not that it has gone; a
    // lookup may still find it for a while.
    SceneSystem::Get()->QueueDelete(found, 0.0f);
    return true;
}

float GameTutorialWorld::GetCharacterScale() const
{
    const Scene* scene = CurrentScene();
    // Without a scene the scale is 1.0, so sizes multiplied by it stay as they are.
    return scene ? scene->GetCharacterScale() : 1.0f;
}

bool GameTutorialWorld::IsDifficultyEasy() const
{
    return CombatSystem::Get()->GetPlanetDifficulty() == CombatSystem::DifficultyEasy;
}

// Gives the landscape's fragment program a new timeStart. With restart it is Ogre's elapsed time
// at this moment, so at 42 seconds the program gets 42 and an effect measured from there begins
// anew; without restart it goes back to 0.
void GameTutorialWorld::RestartLandscapeEffect(bool restart)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName("HoloRoomLandscape");
    Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
    Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    // A material that isn't there, has no usable technique or pass, or does without a fragment
    // program has no constant to set, so the call ends quietly. A program without parameters, in
    // contrast, is asserted on below.
    if (!pass || !pass->hasFragmentProgram())
        return;
    Ogre::GpuProgramParametersSharedPtr params = pass->getFragmentProgramParameters();
    if (!params)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float start = restart ? Ogre::ControllerManager::getSingleton().getElapsedTime() : 0.0f;
    // Without this, Ogre throws an exception when the program has no constant called timeStart;
    // with it, the write is passed over.
    params->setIgnoreMissingParams(true);
    params->setNamedConstant("timeStart", start);
}

void GameTutorialWorld::RemoveAllItems(MID person)
{
    if (Mobile* found = lookup::Find(person))
        EquipmentSystem::Get()->RemoveAllItems(found);
}

bool GameTutorialWorld::AddItem(MID person, const std::string& item, bool gun)
{
    Person* found = lookup::FindPerson(person);
    return found && EquipmentSystem::Get()->AddItem(1, found, item, ItemType_Equipment,
                                                    gun ? EquipmentType_Gun : EquipmentType_Weapon, true) != nullptr;
}

bool GameTutorialWorld::CreateItemInSlot(MID person, const std::string& item, int slot, int count, bool report)
{
    // The equipment type handed on is Gun whatever the item is, so this method is for guns; other
    // weapons go through AddItem with gun set to false.
    Person* found = lookup::FindPerson(person);
    return found && EquipmentSystem::Get()->CreateItemInSlot(found, item, ItemType_Equipment, EquipmentType_Gun, slot,
                                                             count, report) != nullptr;
}

// Makes the person ready for a fresh try. Old stims are removed before new ones are made, so the
// outcome is three in slot 5 however many were left: one left over doesn't make it four. A person
// without health data still gets the stims.
void GameTutorialWorld::RefillHealthAndStims(MID person)
{
    Person* found = lookup::FindPerson(person);
    if (!found)
        return;
    if (HealthData* health = found->GetHealthData())
        health->SetHealthToMax();
    EquipmentSystem* equipment = EquipmentSystem::Get();
    equipment->RemoveAllStims(found);
    equipment->CreateItemInSlot(found, kStim, ItemType_Stim, 0, kStimSlot, 3, true);
}

// --- Where the one-time hints look --------------------------------------------------------

bool GameTutorialWorld::IsCombatTrainer(MID person) const
{
    const Mobile* found = lookup::Find(person);
    const std::string suffix = "combat trainer";
    // For an unknown person the reference is bound to suffix merely so that it refers to
    // something; the test of found below still makes the result false.
    const std::string& name = found ? found->GetName() : suffix;
    // Matches the end of the name, and upper and lower case count: "Station combat trainer" and
    // plain "combat trainer" pass, "combat trainer 2" doesn't. The sizes are compared first
    // because for a shorter name the unsigned subtraction would wrap round to a huge start
    // position, and compare throws on one past the end.
    return found && name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool GameTutorialWorld::IsDropShipBeamNear(MID person, float distance) const
{
    const Mobile* found = lookup::Find(person);
    const Scene* scene = CurrentScene();
    if (!found || !scene)
        return false;
    // Measures from the person to the drop ships themselves, position to position; one at exactly
    // the given distance counts as near.
    for (const auto& [mid, mobile] : scene->GetMobiles())
        if (mobile->IsMobileType(MobileType_DropShip) &&
            mobile->GetPosition().distance(found->GetPosition()) <= distance)
            return true;
    return false;
}

bool GameTutorialWorld::IsUsagePromptMissionContact() const
{
    const UIUsage* usage = TutorialScreen<UIUsage>();
    return usage && usage->GetUsageType() == UsageType_MissionContact;
}

bool GameTutorialWorld::IsResourcePlanetCurrent() const
{
    Scene* scene = CurrentScene();
    return scene && scene->IsLandscape() && scene->AsLandscape()->IsResourcePlanet();
}

bool GameTutorialWorld::IsDockedOrQueuedToDock(MID ship) const
{
    const Ship* found = lookup::FindShip(ship);
    if (!found)
        return false;
    // A ship that has a docking station is answered at once. Queues are asked for station by
    // station, so otherwise the loop below goes through the stations in the ship's own scene,
    // which need not be the current one; with no scene the answer is false.
    if (found->GetDockingStation() != 0)
        return true;
    const Scene* scene = found->GetScene();
    if (!scene)
        return false;
    for (const auto& [mid, mobile] : scene->GetMobiles())
        if (mobile->IsMobileType(MobileType_Ship) && mobile->AsShip()->IsStation() &&
            DockSystem::Get()->IsQueuedToDock(mobile->AsShip(), found))
            return true;
    return false;
}

// --- The flight instruction ------------------------------------------------------------------

void GameTutorialWorld::SetOccupation(MID person, int occupation)
{
    if (Person* found = lookup::FindPerson(person))
        found->SetOccupation(occupation);
}

// Puts back the conversation script, occupation and activity from the template the person was made
// from. If the person or the template can't be found, nothing is changed and the result is false.
// The script is copied only when both sides have conversation data, and a person without activity
// data still gets the other two.
bool GameTutorialWorld::RestorePersonFromTemplate(MID person)
{
    Person* found = lookup::FindPerson(person);
    const Person* tmpl = found ? PersonFactory::Get()->FindTemplate(found->GetTemplateName()) : nullptr;
    if (!tmpl)
        return false;
    if (found->GetConversationData() && tmpl->GetConversationData())
        found->GetConversationData()->SetConversationScript(tmpl->GetConversationData()->GetConversationScript());
    found->SetOccupation(tmpl->GetOccupation());
    if (ActivityData* activity = found->GetActivityData())
    {
        if (const ActivityData* own = tmpl->GetActivityData())
            activity->StartActivity(own->GetActivityType());
        // The order matters: the template's own activity is started first and the return home
        // last, so that the return is the latest one started. It is started even when the template
        // has no activity data.
        activity->StartActivity(ActivityData::Activity_ReturnToHomeBase);
    }
    return true;
}

void GameTutorialWorld::ClearPilotTargets(MID pilot)
{
    Person* found = lookup::FindPerson(pilot);
    if (PilotData* data = found ? found->GetPilotData() : nullptr)
        data->GetTargetQuery().Clear();
}

bool GameTutorialWorld::QueueForLaunch(MID stationShip, MID ship)
{
    Ship* carrier = lookup::FindShip(stationShip);
    Ship* launched = lookup::FindShip(ship);
    // False covers both a ship that can't be found and a refusal by DockSystem, so a caller can't
    // tell the two apart.
    return carrier && launched && DockSystem::Get()->QueueForLaunch(carrier, launched);
}

bool GameTutorialWorld::IsShapeNear(const Ogre::Vector3& position, float radius) const
{
    // Whatever kind of mobile the query reports makes this true; neither type nor size is looked
    // at here.
    return !DetectSystem::Get()->QueryNearbyMobiles(position, radius).empty();
}

// Makes an asteroid to serve as a target: it shows on the radar and has half of its maximum
// health, so 200 becomes 100. It starts with no linear velocity and a slow turn about all three
// axes. Returns 0 when there is no current scene or the template gives no asteroid, and then
// nothing has entered the scene.
MID GameTutorialWorld::CreateAsteroid(const std::string& templateName, const Ogre::Vector3& position)
{
    Scene* scene = CurrentScene();
    Asteroid* asteroid = scene ? AsteroidFactory::Get()->Instantiate(templateName) : nullptr;
    if (!asteroid)
        return 0;
    asteroid->SetShowOnRadar(true);
    if (HealthData* health = asteroid->GetHealthData())
        health->SetMaxHealth(health->GetMaxHealth() * 0.5f);
    SceneSystem::Get()->EnterScene(asteroid, scene, position, Ogre::Quaternion::IDENTITY);
    // The actor is asked for after the asteroid has entered the scene and may still be null; the
    // asteroid then stays in the scene without these velocities being set.
    if (physics::Actor* actor = asteroid->Body().GetActor())
    {
        actor->SetLinearVelocity(physics::Vec3{0.0f, 0.0f, 0.0f});
        actor->SetAngularVelocity(physics::Vec3{1.0f, 1.0f, 1.0f});
    }
    return asteroid->GetMID();
}

// Caps the speed but keeps the direction, by scaling the whole vector. With a limit of 20, a
// velocity of (30, 0, 40) has length 50, is multiplied by 0.4 and becomes (12, 0, 16). At or below
// the limit nothing is written, so a slow mobile isn't sped up.
void GameTutorialWorld::LimitSpeed(MID mid, float speed)
{
    Mobile* found = lookup::Find(mid);
    physics::Actor* actor = found ? found->Body().GetActor() : nullptr;
    if (!actor)
        return;
    const physics::Vec3 v = actor->LinearVelocity();
    const Ogre::Vector3 velocity(v.x, v.y, v.z);
    const float current = velocity.length();
    if (current <= speed)
        return;
    // The test keeps the division away from zero: a body at rest gets this far only when the limit
    // is negative.
    const Ogre::Vector3 slowed = current > 0.0f ? velocity * (speed / current) : Ogre::Vector3::ZERO;
    actor->SetLinearVelocity(physics::Vec3{slowed.x, slowed.y, slowed.z});
}

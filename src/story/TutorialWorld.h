#pragma once
#include <string>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

class HoloChallenge;

// What the tutorial reads of the world and asks of the systems above the
// story: the player's person and ship, the control scheme, the hint box and
// the message screens, the training station and its holo room. The game
// implements it (app/GameTutorialWorld.h); what the mission and conversation
// rules already reach (names, factions, scenes, positions) comes through
// missions/MissionWorld.h and story/ConversationWorld.h. Objects are named by
// MID; a MID that names nothing answers as "none". Get() is that
// implementation while it exists, null before and after.
class TutorialWorld
{
public:
    static TutorialWorld* Get() { return s_current; }

    TutorialWorld(const TutorialWorld&) = delete;
    TutorialWorld& operator=(const TutorialWorld&) = delete;

    // --- Persons -------------------------------------------------------------
    virtual int GetRank(MID person) const = 0;
    // Whether the object the person is in is a ship, and whether he rides in
    // anything (a vehicle or a ship).
    virtual bool IsInShip(MID person) const = 0;
    virtual bool IsInVehicle(MID person) const = 0;
    // Whether the person carries an item of the equipment kind (body armour,
    // guns, weapons).
    virtual bool CarriesEquipment(MID person) const = 0;
    // The gun slot (1 to 3) the person holds ready; 0 for none.
    virtual int GetCurrentGunSlot(MID person) const = 0;
    // The person's health as a part of its maximum (0 without a maximum).
    virtual float GetHealthFraction(MID person) const = 0;
    virtual bool HasStoredEffect(MID person) const = 0;
    virtual void ClearStoredEffect(MID person) = 0;
    // The person, dead in the holo room, lives on: its dying stops, it
    // explodes and its health is full again.
    virtual void SurviveDeath(MID person) = 0;
    // The first person of the current scene with that name; 0 for none.
    virtual MID FindPersonInCurrentScene(const std::string& name) const = 0;

    // --- The player's controls -----------------------------------------------
    virtual bool HasControlScheme() const = 0;
    virtual bool ControlSchemeUsesMouse() const = 0;
    // The name of the first input bound to the control; empty when none is.
    virtual std::string GetBindingText(int control) const = 0;

    // What a tutorial step asks of the player, as the world sees it now.
    struct StepView
    {
        bool hasPerson = false;
        bool hasShip = false;
        bool aiming = false;
        bool firePressed = false;
        bool gunSlotFilled[4] = {};
        int equippedGunSlot = 0;
        bool stimEquipped = false;
        bool healthEffect = false;
        bool reloading = false;
        int runActions = 0;
        int missions = 0;
        bool solvedCombatTraining = false;
        float speedFraction = 0.0f;
        float strafeFraction = 0.0f;
        float rollFraction = 0.0f;
        float headingFraction = 0.0f;
        float pitchFraction = 0.0f;
        float thrustIntensity = 0.0f;
        bool thrustersEngaged = false;
        bool beamFiring = false;
        bool shieldGenActive = false;
        bool jumpPending = false;
        bool jumpEngaged = false;
        MID jumpTarget = 0;
        bool jumpTargetIsStation = false;
        bool selectionHasTarget = false;
        MID scannerSelected = 0;
        bool scannerSelectedIsStation = false;
    };
    virtual StepView GetStepView() const = 0;
    // The stim belt's highlight shows (from the current play time) or goes.
    virtual void HighlightStimBelt(bool show) = 0;
    // The equipment screen blinks the item slot and glows the target slot.
    virtual void MarkEquipmentSlots(int blinkingSlot, int targetSlot) = 0;
    // Gives the controlled person three stims in the inventory slot; false
    // when the slot was full (reported to the player).
    virtual bool AddStims(int slot) = 0;
    virtual void ClearSelectionTarget() = 0;

    // --- The hint box and the message screens ----------------------------------
    // A hint with the key of the control (0 none) in place of "$CONTROL$".
    virtual void ShowHint(const std::string& text, int control, float seconds) = 0;
    virtual void ShowHintWithDetails(const std::string& text, const std::string& details, float seconds) = 0;
    // The hint box's timed hint ends (its show time and duration are unset).
    virtual void ClearHint() = 0;
    virtual void BlinkHint() = 0;
    virtual bool IsHintShowing() const = 0;
    // Ends the timed hint if it is that text (with the control's key in
    // place of "$CONTROL$"); another hint stays.
    virtual void CancelHint(const std::string& text, int control) = 0;
    // A screen that holds the mouse (a panel, a shop, a conversation) is up.
    virtual bool IsMouseScreenOpen() const = 0;
    // A speaker's message on the message screen, without voice-over.
    virtual void AddMessage(MID speaker, const std::string& text, int priority, bool sceneBound) = 0;
    // The equipment, biography and shop screens show the credits again.
    virtual void RefreshCredits() = 0;

    // --- The training station and its holo room ----------------------------------
    // The kind of the current scene (SceneType); 0 without one.
    virtual int GetCurrentSceneKind() const = 0;
    // The "combat_trainer" of the station the person is in; 0 for none.
    virtual MID GetCombatTrainer(MID person) const = 0;
    // The room type of the room piece at the object's place, and of the room
    // the player is in; -1 outside every room.
    virtual int GetRoomTypeAt(MID mid) const = 0;
    virtual int GetCurrentRoomType() const = 0;
    // The teleporter's particles and its looping sound show at the current
    // station's teleporter (1 to 4), or go (the sound fading out).
    virtual bool ShowTeleporterEffects(int teleporter) = 0;
    virtual void RemoveTeleporterEffects() = 0;
    // The object is put at the place, turned as given; false when it is not
    // in the current scene.
    virtual bool PlaceMobile(MID mid, const Ogre::Vector3& position, const Ogre::Quaternion& orientation) = 0;
    // The person camera looks up or down by the angle (degrees), when it
    // watches.
    virtual void SetPersonCameraPitch(float degrees) = 0;
    // Particles and the transporter's sound at the object.
    virtual void PlayTeleportEffect(MID mid) = 0;
    // The current scene takes the challenge's look, or its own look back.
    virtual void ApplyHoloRoomLook(const HoloChallenge& challenge) = 0;
    virtual void RestoreSceneLook(const HoloChallenge* challenge) = 0;
    // The watched person stops and the person camera plays the challenge's
    // intro move; false when it has none or no person camera watches.
    virtual bool StartPersonCamIntro(const HoloChallenge& challenge) = 0;

    // --- The challenges' targets -----------------------------------------------------
    // Releases what the last frame's contacts retired (a reached target's
    // trigger); run at the start of each tutorial frame and before a scene goes.
    virtual void ReleaseRetired() = 0;
    // The race's glowing target with its 1 x 1 x 1 trigger (and its sound), or
    // its removal; false when there is no current scene.
    virtual bool CreateRaceTarget(const Ogre::Vector3& position, bool withSound) = 0;
    virtual void RemoveRaceTarget() = 0;
    // A holo target person from the template enters the current scene at the
    // place, facing the object (0: as made), with the teleport particles on a
    // node of that name and its sound; the melee targets fire in shorter
    // bursts with longer pauses. 0 when none could be made.
    virtual MID SpawnHoloTarget(const std::string& templateName, const Ogre::Vector3& position, MID faceToward,
                                const std::string& effectNode, bool melee, bool withSound) = 0;
    virtual bool PlaceDevice(const std::string& templateName, const Ogre::Vector3& position,
                             const Ogre::Quaternion& orientation) = 0;
    // The object leaves its scene at once; false when it was gone.
    virtual bool DeleteMobile(MID mid) = 0;
    // The current scene's "character_scale" (1 without a scene).
    virtual float GetCharacterScale() const = 0;
    virtual bool IsDifficultyEasy() const = 0;
    // The holo room floor's shimmer starts again (restart) or at 0.
    virtual void RestartLandscapeEffect(bool restart) = 0;
    // The person's items: all go; one is added (equipment kind gun when gun,
    // else by its own kind); some are made in a slot (reported when full).
    virtual void RemoveAllItems(MID person) = 0;
    virtual bool AddItem(MID person, const std::string& item, bool gun) = 0;
    virtual bool CreateItemInSlot(MID person, const std::string& item, int slot, int count, bool report) = 0;
    // The person's health is full and its stims are three new ones in slot 5.
    virtual void RefillHealthAndStims(MID person) = 0;

    // --- Where the one-time hints look ------------------------------------------------
    // Whether the person's name ends in "combat trainer".
    virtual bool IsCombatTrainer(MID person) const = 0;
    // A drop ship of the current scene shows its boarding beam within the
    // distance of the person.
    virtual bool IsDropShipBeamNear(MID person, float distance) const = 0;
    // The usage prompt offers to contact a mission officer.
    virtual bool IsUsagePromptMissionContact() const = 0;
    // The current scene is a planet's surface whose "resource_planet" is set.
    virtual bool IsResourcePlanetCurrent() const = 0;
    // The ship is docked at a station or waits to dock at one of its scene.
    virtual bool IsDockedOrQueuedToDock(MID ship) const = 0;

    // --- The flight instruction --------------------------------------------------------
    virtual void SetOccupation(MID person, int occupation) = 0;
    // The person takes his template's conversation script, occupation and
    // activity back, then returns home; false without a template.
    virtual bool RestorePersonFromTemplate(MID person) = 0;
    // The pilot's target query forgets the targets it kept.
    virtual void ClearPilotTargets(MID pilot) = 0;
    virtual bool QueueForLaunch(MID stationShip, MID ship) = 0;
    // Whether a physics shape of the current scene lies within the radius.
    virtual bool IsShapeNear(const Ogre::Vector3& position, float radius) const = 0;
    // An asteroid of the template enters the current scene at the place,
    // shown on the radar, with half its health, tumbling; 0 when none was made.
    virtual MID CreateAsteroid(const std::string& templateName, const Ogre::Vector3& position) = 0;
    // A faster object is slowed to the speed along its way.
    virtual void LimitSpeed(MID mid, float speed) = 0;

protected:
    TutorialWorld() { s_current = this; }
    virtual ~TutorialWorld() { s_current = nullptr; }

private:
    static inline TutorialWorld* s_current = nullptr;
};

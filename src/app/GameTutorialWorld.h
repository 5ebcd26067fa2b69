/*
 * Declares the game's implementation of the TutorialWorld interface, through which the tutorial
 * reads and changes the running game. People, ships and props are named by MID, and places by Ogre
 * vectors and quaternions, so tutorial code handles no game object directly. Queries are const;
 * the calls that show hints, dress the holo room or create targets are not. The few private fields
 * remember what was put into the world, so that a matching later call can take it out again.
 */
#pragma once
#include <memory>

#include "story/TutorialWorld.h"

// A forward declaration is enough for the unique_ptr members here, but the implicit destructor
// deletes through them, so a source file that creates or destroys a GameTutorialWorld needs the
// full definition of Trigger.
class Trigger;

// The player, the screens, the training station and its holo room, as the
// tutorial sees them.
class GameTutorialWorld : public TutorialWorld
{
public:
    // Makes the game's tutorial world the current one, once.
    static void Install();

    int GetRank(MID person) const override;
    bool IsInShip(MID person) const override;
    bool IsInVehicle(MID person) const override;
    bool CarriesEquipment(MID person) const override;
    int GetCurrentGunSlot(MID person) const override;
    float GetHealthFraction(MID person) const override;
    bool HasStoredEffect(MID person) const override;
    void ClearStoredEffect(MID person) override;
    void SurviveDeath(MID person) override;
    MID FindPersonInCurrentScene(const std::string& name) const override;
    bool HasControlScheme() const override;
    bool ControlSchemeUsesMouse() const override;
    std::string GetBindingText(int control) const override;
    StepView GetStepView() const override;
    void HighlightStimBelt(bool show) override;
    void MarkEquipmentSlots(int blinkingSlot, int targetSlot) override;
    bool AddStims(int slot) override;
    void ClearSelectionTarget() override;
    void ShowHint(const std::string& text, int control, float seconds) override;
    void ShowHintWithDetails(const std::string& text, const std::string& details, float seconds) override;
    void ClearHint() override;
    void BlinkHint() override;
    bool IsHintShowing() const override;
    // Takes the text and control that ShowHint takes, so a call names one hint, where ClearHint
    // names none.
    void CancelHint(const std::string& text, int control) override;
    bool IsMouseScreenOpen() const override;
    void AddMessage(MID speaker, const std::string& text, int priority, bool sceneBound) override;
    void RefreshCredits() override;
    int GetCurrentSceneKind() const override;
    MID GetCombatTrainer(MID person) const override;
    int GetRoomTypeAt(MID mid) const override;
    int GetCurrentRoomType() const override;
    bool ShowTeleporterEffects(int teleporter) override;
    void RemoveTeleporterEffects() override;
    bool PlaceMobile(MID mid, const Ogre::Vector3& position, const Ogre::Quaternion& orientation) override;
    void SetPersonCameraPitch(float degrees) override;
    void PlayTeleportEffect(MID mid) override;
    void ApplyHoloRoomLook(const HoloChallenge& challenge) override;
    // Takes a pointer where ApplyHoloRoomLook takes a reference, so the look can also be restored
    // with no challenge to name.
    void RestoreSceneLook(const HoloChallenge* challenge) override;
    bool StartPersonCamIntro(const HoloChallenge& challenge) override;
    void ReleaseRetired() override;
    // The caller gets no MID for a race target, only success or failure. RemoveRaceTarget
    // therefore takes no argument and works on the single target kept in the private fields,
    // whereas SpawnHoloTarget hands back a MID for later calls such as DeleteMobile.
    bool CreateRaceTarget(const Ogre::Vector3& position, bool withSound) override;
    void RemoveRaceTarget() override;
    MID SpawnHoloTarget(const std::string& templateName, const Ogre::Vector3& position, MID faceToward,
                        const std::string& effectNode, bool melee, bool withSound) override;
    bool PlaceDevice(const std::string& templateName, const Ogre::Vector3& position,
                     const Ogre::Quaternion& orientation) override;
    bool DeleteMobile(MID mid) override;
    float GetCharacterScale() const override;
    bool IsDifficultyEasy() const override;
    void RestartLandscapeEffect(bool restart) override;
    void RemoveAllItems(MID person) override;
    bool AddItem(MID person, const std::string& item, bool gun) override;
    bool CreateItemInSlot(MID person, const std::string& item, int slot, int count, bool report) override;
    void RefillHealthAndStims(MID person) override;
    bool IsCombatTrainer(MID person) const override;
    bool IsDropShipBeamNear(MID person, float distance) const override;
    bool IsUsagePromptMissionContact() const override;
    bool IsResourcePlanetCurrent() const override;
    bool IsDockedOrQueuedToDock(MID ship) const override;
    void SetOccupation(MID person, int occupation) override;
    bool RestorePersonFromTemplate(MID person) override;
    void ClearPilotTargets(MID pilot) override;
    bool QueueForLaunch(MID stationShip, MID ship) override;
    bool IsShapeNear(const Ogre::Vector3& position, float radius) const override;
    MID CreateAsteroid(const std::string& templateName, const Ogre::Vector3& position) override;
    void LimitSpeed(MID mid, float speed) override;

private:
    // The race target: its node and particles, and its trigger. A reached
    // target's trigger is retired, not deleted, while its own contact is
    // being handled; the next frame releases it.
    bool m_raceTarget = false;
    std::unique_ptr<Trigger> m_raceTrigger;
    // There is one slot. Moving a second trigger in before the first is released deletes the first
    // at once, which is only acceptable when its contact is no longer being handled.
    std::unique_ptr<Trigger> m_retiredTrigger;
    int m_teleporterSound = 0;
    bool m_teleporterShown = false;
    // The player light's colours before the holo room took them.
    bool m_lookApplied = false;
    // Both colours start as white, which cannot be told from a saved white, hence the separate
    // m_lookApplied flag.
    Ogre::ColourValue m_savedDiffuse = Ogre::ColourValue::White;
    Ogre::ColourValue m_savedSpecular = Ogre::ColourValue::White;
};

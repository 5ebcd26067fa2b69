#pragma once
#include <string>

#include "core/XML.h"

class Mobile;

// What the simulation shows the player on the HUD: notices and hints, the HUD's parts, the target he picked and the
// displays of his equipment. The UI system implements it; Get() is that system while it exists and null before and
// after. Until the UI has made its screens (HasScreens), the calls change nothing and the target is 0.
class Hud
{
public:
    static Hud* Get() { return s_current; }

    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    virtual bool HasScreens() const = 0;

    // --- Notices ---------------------------------------------------------------
    // A short text in the middle of the screen for some seconds.
    virtual void ShowNotice(const std::string& text, float seconds) = 0;
    // A hint shown for some seconds; cancelling it hides it when it is the one shown.
    virtual void ShowHint(const std::string& text, float seconds) = 0;
    virtual void CancelHint(const std::string& text) = 0;
    // The text with the keys of a control put in for its placeholder.
    virtual std::string InsertControlNames(const std::string& text, int control) const = 0;
    // A speaker's line among the messages (dropped when the player leaves the scene, when it is about the scene),
    // and taking a line (and the one shown) away.
    virtual void AddSpeakerMessage(Mobile* speaker, const std::string& text, int priority, bool sceneBound = false) = 0;
    virtual void RemoveSpeakerMessage(const std::string& text) = 0;
    // Drops the speaker message of that text, shown or queued; any other
    // message on screen stays.
    virtual void DropSpeakerMessage(const std::string& text) = 0;
    // The energy meter flashes from that play time on.
    virtual void FlashLowEnergy(float playTime) = 0;
    // Missiles an EMP blast destroyed, counted on the incoming-missile display.
    virtual void AddDiffusedMissiles(int count) = 0;
    // The name tag follows the object and shows the text while it is the tagged one; false without a name tag.
    virtual bool TagObject(MID mid, const std::string& text) = 0;

    // The captions shown as a scene is entered: cleared, then added line by line.
    virtual void ClearSceneCaptions() = 0;
    virtual void ShowSceneCaption(const std::string& text) = 0;
    // A story caption over the view for some seconds, at a height (0 the top
    // of the screen, 1 the bottom); the caption on the screen stays longer.
    virtual void ShowStoryText(const std::string& text, float seconds, float verticalPosition) = 0;
    // The caption the story text shows now; empty when none.
    virtual std::string GetStoryText() const = 0;
    // The messages about the scene the player left are no longer news.
    virtual void RemoveSceneBoundMessages() = 0;

    // --- The scanner, while it lists the objects around the player -------------
    virtual bool IsScannerShown() const = 0;
    virtual void RefreshScanner() = 0;
    virtual void AddToScanner(Mobile* mobile, Mobile* viewer) = 0;
    virtual void RemoveFromScanner(Mobile* mobile) = 0;

    // --- The HUD's parts -------------------------------------------------------
    virtual void SetHUDVisible(bool show) = 0;
    virtual void SetShipHUDVisible(bool show) = 0;
    // The weapon display and the stim belt show the watched person's equipment again.
    virtual void RefreshWeapons() = 0;
    // With playSound the switch (or the refusal of an empty slot) is heard.
    virtual void SelectWeaponSlot(int slot, bool playSound) = 0;
    virtual void RefreshStimBelt() = 0;
    // The stim belt's injector meter filled to the fraction (0 to 1).
    virtual void SetInjectorMeter(float fraction) = 0;
    // The stim belt marks the watched person's selected slot, and shows as many slots as his belt has open.
    virtual void ShowSelectedBeltSlot() = 0;
    virtual void UpdateBeltSlotCount() = 0;
    // The watched person's item window in the equipment slot shows the item's stack count again.
    virtual void UpdateItemCount(int slot) = 0;
    // The ship slots display marks the ship's selected slot.
    virtual void ShowSelectedShipSlot() = 0;

    // --- The target the player picked ------------------------------------------
    virtual MID GetTarget() const = 0;
    // Whether the pointer to the target shows (it is off screen).
    virtual bool IsTargetPointerVisible() const = 0;
    virtual void ClearTarget() = 0;
    // The selection starts again (a new onlooker, a talk begins).
    virtual void ResetSelection() = 0;
    virtual void OnTargetKilled(Mobile* victim) = 0;
    virtual void RecordHit(MID victim) = 0;

protected:
    Hud() { s_current = this; }
    virtual ~Hud() { s_current = nullptr; }

private:
    static inline Hud* s_current = nullptr;
};

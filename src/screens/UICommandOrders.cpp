/*
 * Small helpers that the command screens call instead of reaching for the game's systems
 * themselves. A button handler typically calls Remind, then Order, and answers with Accept or with
 * Refuse and the text that Order filled in. The window helpers ignore a null window, so a screen
 * can pass on a control that its layout lacks. Nothing here keeps state of its own.
 */
#include "screens/UICommandOrders.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "screens/UIGalaxyView.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandSystem.h"
#include "ui/UIImageName.h"
#include "ui/UIScreen.h"
#include "ui/UISystem.h"

namespace commandui
{
std::string Text(const std::string& id)
{
    return TextDirectory::Get()->LookupTextOrSame(id);
}

std::string CountText(const std::string& id, int current, int total)
{
    std::string text = Text(id);
    TextDirectory::InsertVar(text, "$CUR$", std::to_string(current));
    TextDirectory::InsertVar(text, "$TOTAL$", std::to_string(total));
    return text;
}

int Cost(int command)
{
    const CommandDesc* desc = CommandDirectory::Get()->GetCommandDesc(command);
    if (!desc)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return desc->GetResourceCost();
}

bool Order(int faction, MID unit, int command, std::string& message, bool checkOnly, MID target, bool generateMission)
{
    // Emptied first so that a caller reusing its string cannot show the refusal of an earlier
    // order.
    message.clear();
    return CommandSystem::Get()->ExecuteCommand(faction, unit, command, message, checkOnly, target, generateMission);
}

void Accept()
{
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
}

void Refuse(const std::string& text, float seconds)
{
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
    UITextMessage::Show(text, seconds);
}

bool IsShiftHeld()
{
    const PlayerControl* control = PlayerControl::Get();
    // With no player control the answer is no, so a unit order is then given once.
    return control && control->IsShiftDown();
}

void Remind()
{
    if (TutorialSystem* tutorial = TutorialSystem::Get())
        tutorial->ShowFactionCommandReminder();
}

void SetText(CEGUI::Window* window, const std::string& text)
{
    if (window)
        window->setText(ToCEGUIString(text));
}

void SetTooltip(CEGUI::Window* window, const std::string& text)
{
    if (window)
        window->setTooltipText(ToCEGUIString(text));
}

void SetVisible(CEGUI::Window* window, bool visible)
{
    if (window)
        window->setVisible(visible);
}

void SetFactionImage(CEGUI::Window* window, const std::string& imageset, const std::string& image)
{
    if (window)
        SetWindowImage(window, "set:" + imageset + " image:" + image);
}

bool HasFactionPictures(const std::string& imageset)
{
    // One picture stands for the whole set. CEGUI registers images as "set/name", so the check
    // joins the two with a slash.
    return CEGUI::ImageManager::getSingleton().isDefined(ToCEGUIString(imageset + "/troop"));
}

void PlayHover(const UIScreen* screen)
{
    // A sliding window can pass under a resting mouse, which would set off the sound without the
    // player moving.
    if (!screen->IsSlidingIn() && !screen->IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
}

bool IsChecked(const CEGUI::Window* checkBox)
{
    // The cast yields null for a null window as well as for one of another kind, and both read as
    // unchecked.
    const auto* toggle = dynamic_cast<const CEGUI::ToggleButton*>(checkBox);
    return toggle && toggle->isSelected();
}

void SetChecked(CEGUI::Window* checkBox, bool checked)
{
    if (auto* toggle = dynamic_cast<CEGUI::ToggleButton*>(checkBox))
        toggle->setSelected(checked);
}

bool MayShow()
{
    const UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    // Without a map screen there is no scene being taken down, so showing is allowed. The cast is
    // there because the scene is reached through a non-const call.
    return !map || !const_cast<UIGalaxyView*>(map)->GetGalaxyView3D().IsDestroyRequested();
}

// Takes the type of the screen that is about to show. Passing a type other than these three hides
// them all.
void HideOthers(int shown)
{
    for (int screen : {UIScreen_CommandColony, UIScreen_CommandPlanet, UIScreen_CommandStation})
        if (screen != shown)
            UISystem::Get()->SetScreenActive(screen, false, false);
}
}

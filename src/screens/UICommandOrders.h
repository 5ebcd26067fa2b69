#pragma once
// What the faction command screens share: their texts, the orders they give
// through the command system and how they answer them, and the small window
// chores of their refreshes.
#include <string>

#include "core/XML.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
class UIScreen;

namespace commandui
{
// How long a refusal shows on the transient message, in seconds.
constexpr float kRefusalSeconds = 4.0f;
// The slides of the three command screens.
constexpr float kSlideInSeconds = 0.4f;
constexpr float kSlideOutSeconds = 0.3f;
// A standing building's row and a missing one's.
inline const char* const kBrightColours = "tl:ffffffff tr:ffffffff bl:ffffffff br:ffffffff";
inline const char* const kGreyColours = "tl:ffaaaaaa tr:ffaaaaaa bl:ffaaaaaa br:ffaaaaaa";
// The markup in front of a small black tooltip.
inline const char* const kSmallTooltip = "[font='FontSmall'][colour='FF000000']";

// The text of an id (the id itself when it has none).
std::string Text(const std::string& id);
// The text with its count and the shown total filled in.
std::string CountText(const std::string& id, int current, int total);
// The cost of a command as its description gives it; 0, reported, without one.
int Cost(int command);

// Gives the order; false with the refusal text in message.
bool Order(int faction, MID unit, int command, std::string& message, bool checkOnly = false, MID target = 0,
           bool generateMission = false);
// The answers: the accept sound; the error sound and the text for a while.
void Accept();
void Refuse(const std::string& text, float seconds = kRefusalSeconds);
// Whether either Shift key is held: a unit order repeats up to its limit.
bool IsShiftHeld();
// Every button first reminds a new commander how commanding works.
void Remind();

void SetText(CEGUI::Window* window, const std::string& text);
void SetTooltip(CEGUI::Window* window, const std::string& text);
void SetVisible(CEGUI::Window* window, bool visible);
// "set:" + the faction's picture set + " image:" + the picture on the window.
void SetFactionImage(CEGUI::Window* window, const std::string& imageset, const std::string& image);
// Whether the faction's picture set is loaded (it has its troop picture).
bool HasFactionPictures(const std::string& imageset);

// The hover sound of a control, only while the screen does not slide.
void PlayHover(const UIScreen* screen);
// A check box's state (CEGUI's toggle button).
bool IsChecked(const CEGUI::Window* checkBox);
void SetChecked(CEGUI::Window* checkBox, bool checked);

// The other two command screens go when one shows; none shows while the
// galaxy map's scene is being taken down.
bool MayShow();
void HideOthers(int shown);
}

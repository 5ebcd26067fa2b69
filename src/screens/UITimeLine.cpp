/*
 * Shows the factions' time lines as rows of markers beside a details panel, either in view mode or
 * as the screen shown while a scene loads. SetActive refills the history and the markers from the
 * story's progress, while ShowEvent fills the details and is also where marker, Prev and Next
 * clicks end up; m_shownFaction and m_shownEvent carry the position between clicks. Update chooses
 * between the loading text and the Continue button and, once the screen is closed, runs the
 * fade-out. Windows are looked up once in the constructor and may be null, so they are tested
 * before use.
 */
#include "screens/UITimeLine.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "screens/UIEquipment.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/CharacterOption.h"
#include "story/HistoryEntry.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/TimeLine.h"
#include "strategy/TimeLineEvent.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/ScenePreload.h"
#include "world/SceneSystem.h"

namespace
{
// One colour per corner, alpha first: the view background is opaque (ff), while the loading one
// lets what lies behind show through at alpha 88, about 53 percent.
const char* const kViewBackground = "tl:ff101010 tr:ff101010 bl:ff101010 br:ff101010";
const char* const kLoadingBackground = "tl:88101010 tr:88101010 bl:88101010 br:88101010";
const char* const kMarkerPushed = "TaharezLook/MarkerButtonPush";
const char* const kMarkerNormal = "TaharezLook/MarkerButtonNormal";
const char* const kRuneIcon = "icon/artifact_rune_no_background";
constexpr float kGalaxyViewMusicVolume = 0.2f;
constexpr float kGalaxyViewMusicFade = 0.5f;
// How far the details text moves down when there is no troop to show.
constexpr float kRuneTextDrop = 0.1f;
constexpr float kTimeLineDesignAspect = 4.0f / 3.0f;
constexpr int kWeaponsShown = 3;

// Ties a row's window name to its faction key and number of markers. Marker windows are numbered
// from 1 in the layout, so the first row gives DroneUnity1 to DroneUnity4.
struct RowName
{
    const char* name;
    int faction;
    int markers;
};
// The marker rows in the order a clicked marker is looked for.
const RowName kRowNames[] = {
    {"DroneUnity", 4, 4}, {"FreeNations", 1, 4}, {"Ostravine", 2, 4}, {"Zid", 3, 4}, {"AlienRune", 7, 5}};
// The two rows whose markers share two places on the bar.
constexpr int kSharingFactionFirst = 4;   // its third marker
constexpr int kSharingFactionSecond = 1;  // its fourth marker

int GalaxyViewMusic()
{
    return GetEnum(EnumMap::SoundType, "GalaxyView");
}

std::string Text(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// Changes the first occurrence only; a text without the token stays as it is.
void Replace(std::string& text, const std::string& token, const std::string& value)
{
    const size_t at = text.find(token);
    if (at != std::string::npos)
        text.replace(at, token.size(), value);
}

void SetText(CEGUI::Window* window, const std::string& text)
{
    if (window)
        window->setText(ToCEGUIString(text));
}

void SetShown(CEGUI::Window* window, bool shown)
{
    if (window)
        window->setVisible(shown);
}
}

UITimeLine::UITimeLine() : UIScreen(ScreenAlign_Stretch, kType, "TimeLine", true, false)
{
    m_background = LayoutWindow("TimeLine/Background");
    m_eventsPanel = LayoutWindow("TimeLine/Events");
    m_detailsPanel = LayoutWindow("TimeLine/Details");
    for (int i = 1; i <= kHistoryWindows; ++i)
        m_history.push_back(LayoutWindow("TimeLine/Events/Event" + std::to_string(i)));
    m_title = LayoutWindow("TimeLine/Details/Title");
    m_subTitle = LayoutWindow("TimeLine/Details/SubTitle");
    m_date = LayoutWindow("TimeLine/Details/Date");
    m_text = LayoutWindow("TimeLine/Details/Text");
    m_factionIcon = LayoutWindow("TimeLine/Details/FactionIcon");
    m_troopIcon = LayoutWindow("TimeLine/Details/TroopIcon");
    m_troopLabel = LayoutWindow("TimeLine/Details/TroopLabel");
    m_troopSummary = LayoutWindow("TimeLine/Details/TroopSummary");
    m_weaponsLabel = LayoutWindow("TimeLine/Details/WeaponsLabel");
    m_weaponsFrame = LayoutWindow("TimeLine/Details/Weapons/Frame");
    for (int i = 0; i < kWeaponsShown; ++i)
        m_weapons[i] = LayoutWindow("TimeLine/Details/Weapons/Weapon" + std::to_string(i + 1));
    m_prev = LayoutWindow("TimeLine/Details/Prev");
    m_next = LayoutWindow("TimeLine/Details/Next");
    m_continue = LayoutWindow("TimeLine/Continue");
    m_loadingText = LayoutWindow("TimeLine/LoadingText");
    m_hintText = LayoutWindow("TimeLine/GameHintText");
    // A marker the layout lacks still takes its place as null: the index in the row is the event
    // index used by ShowEvent, SelectMarker and RefreshMarkers, and skipping one would shift those
    // that follow.
    for (const RowName& row : kRowNames)
    {
        MarkerRow markers;
        markers.faction = row.faction;
        for (int i = 1; i <= row.markers; ++i)
            markers.markers.push_back(LayoutWindow(std::string("TimeLine/Events/") + row.name + std::to_string(i)));
        m_rows.push_back(markers);
    }
    // These layout values are kept as the base for later changes. FitToAspectRatio and ShowEvent
    // compute from them rather than from a window's present state, so repeated calls do not add
    // up.
    if (m_continue)
        m_continueArea = m_continue->getArea();
    if (m_loadingText)
        m_loadingTextArea = m_loadingText->getArea();
    if (m_hintText)
        m_hintTextArea = m_hintText->getArea();
    if (m_text)
        m_textPosition = m_text->getPosition();
}

void UITimeLine::Init()
{
    using CEGUI::Event;
    std::vector<CEGUI::Window*> buttons;
    if (m_prev)
        m_prev->subscribeEvent(CEGUI::PushButton::EventClicked, Event::Subscriber(&UITimeLine::OnPrevClicked, this));
    if (m_next)
        m_next->subscribeEvent(CEGUI::PushButton::EventClicked, Event::Subscriber(&UITimeLine::OnNextClicked, this));
    if (m_continue)
        m_continue->subscribeEvent(CEGUI::PushButton::EventClicked,
                                   Event::Subscriber(&UITimeLine::OnContinueClicked, this));
    buttons = {m_prev, m_next, m_continue};
    for (const MarkerRow& row : m_rows)
        for (CEGUI::Window* marker : row.markers)
            if (marker)
            {
                marker->subscribeEvent(CEGUI::PushButton::EventClicked,
                                       Event::Subscriber(&UITimeLine::OnMarkerClicked, this));
                buttons.push_back(marker);
            }
    for (CEGUI::Window* button : buttons)
        if (button)
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   Event::Subscriber(&UITimeLine::OnButtonHover, this));
    if (m_prev && m_next && m_continue)
    {
        AddDPadNeighbour(m_prev, {{DPad_Right, m_next}, {DPad_Down, m_continue}});
        AddDPadNeighbour(m_next, {{DPad_Left, m_prev}, {DPad_Down, m_continue}});
        AddDPadNeighbour(m_continue, {{DPad_Up, m_next}, {DPad_Right, m_next}, {DPad_Left, m_prev}});
    }
}

// Switches the look and the pausing between the two modes. The tooltip is set only on request and
// SetActive clears it on closing, so it has to be asked for again each time it is wanted.
void UITimeLine::SetViewMode(bool viewMode, bool showTooltip)
{
    m_pausesGame = viewMode;
    if (m_background)
        m_background->setProperty("ImageColours", viewMode ? kViewBackground : kLoadingBackground);
    SetText(m_continue, Text(viewMode ? "UITIMELINE_BUTTON_EXIT" : "UITIMELINE_BUTTON_CONTINUE"));
    if (showTooltip && m_continue)
        m_continue->setTooltipText(ToCEGUIString(Text("UITIMELINE_CONTINUE_BUTTON_TOOLTIP")));
}

// Does nothing when the state would not change, so neither the fade nor the music restarts.
// Opening does not pick an event for the details panel; that takes a separate ShowEvent call.
void UITimeLine::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    SetWindowVisible(show);
    SoundSystem* sound = SoundSystem::Get();
    if (show)
    {
        // The fade after an earlier closing may have left the window partly transparent.
        if (m_window)
            m_window->setAlpha(1.0f);
        FillHistory();
        RefreshMarkers();
        // Drops a fade still running from the last closing. The -1 for the loading state matches
        // neither 0 nor 1, so the first Update logs whichever state it finds.
        m_closeTime = -1.0f;
        m_loadingShown = -1;
        LogMsg(std::string("UITimeLine: shown in ") + (IsViewMode() ? "view" : "loading") + " mode", 2);
        if (IsViewMode())
            sound->PlayLibrarySoundStream(GalaxyViewMusic(), SoundSystem::GroupUI, true, kGalaxyViewMusicVolume);
        if (m_continue)
            SetFocusWindow(m_continue);
    }
    else
    {
        // SetWindowVisible has just hidden the window; this time stamp makes Update show it again
        // and fade it out.
        m_closeTime = RealNow();
        LogMsg("UITimeLine: closed", 2);
        // The event was seen: the loading screen does not show it again.
        StorySystem::Get()->ClearQueuedTimeLine();
        if (m_continue)
            m_continue->setTooltipText("");
        sound->StopLibrarySound(GalaxyViewMusic(), kGalaxyViewMusicFade);
    }
    UIScreen::SetActive(show, runHooks);
}

void UITimeLine::Update(float)
{
    if (!IsActive())
    {
        // Two seconds of fading after closing.
        if (m_closeTime < 0.0f || !m_window)
            return;
        // The alpha falls in a straight line over the two seconds: half a second after closing it
        // is 1 - 0.5 / 2 = 0.75. At the end the window is hidden and m_closeTime goes back to -1,
        // so later frames return early.
        const float since = RealNow() - m_closeTime;
        if (since < kCloseFadeTime)
        {
            m_window->setVisible(true);
            m_window->setAlpha(1.0f - since / kCloseFadeTime);
        }
        else
        {
            m_window->setVisible(false);
            m_closeTime = -1.0f;
        }
        return;
    }
    SceneSystem* scenes = SceneSystem::Get();
    Scene* current = scenes->GetCurrentScene();
    if (!current)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A current scene that is still preloading counts first; otherwise a requested scene, if there
    // is one, is what the player waits for.
    Scene* loading = current->Preload().IsPreloading() ? current : scenes->GetRequestedScene();
    UISystem* ui = UISystem::Get();
    // View mode keeps Continue on offer even while a scene loads, so the player can leave the
    // page.
    if (loading && !IsViewMode())
    {
        std::string text = Text("LOADING_SCENE");
        Replace(text, "$SCENE$", scenes->GetSceneDisplayName(loading));
        SetText(m_loadingText, text);
        SetShown(m_loadingText, true);
        SetShown(m_continue, false);
        ui->SetMouseCursorVisible(false);
        if (m_loadingShown != 1)
            LogMsg("UITimeLine: " + text, 2);
        m_loadingShown = 1;
    }
    else
    {
        SetShown(m_loadingText, false);
        SetShown(m_continue, true);
        ui->SetMouseCursorVisible(true);
        if (m_loadingShown != 0)
            LogMsg("UITimeLine: Continue offered", 2);
        m_loadingShown = 0;
    }
}

std::string UITimeLine::FactionName(int faction)
{
    return EnumMap::GetEnumText(EnumMap::Faction, faction);
}

// Fills the details panel for one event, counted from 0, and marks it on the bar. The position is
// stored before the lookup, so it changes even when the event does not exist; the panel then keeps
// its old contents.
void UITimeLine::ShowEvent(int factionKey, int eventIndex)
{
    m_shownFaction = factionKey;
    m_shownEvent = eventIndex;
    const StorySystem* story = StorySystem::Get();
    const TimeLine* timeLine = story->GetTimeLine(factionKey);
    const TimeLineEvent* event = timeLine ? timeLine->GetEvent(eventIndex) : nullptr;
    if (!event)
    {
        GAME_ASSERT_FAIL();
        LogErr("UITimeLine: no time line event " + std::to_string(eventIndex) + " of faction " +
                   std::to_string(factionKey),
               2);
        return;
    }
    SetText(m_title, Text(event->GetTitle()));
    // The alien row takes a fixed rune icon instead of one from FactionSystem, and the troop and
    // weapon windows below are hidden for it.
    if (m_factionIcon)
        m_factionIcon->setProperty("Image", factionKey == kAlienFaction
                                                ? kRuneIcon
                                                : ToCeguiImageName(FactionSystem::GetFactionIcon(factionKey)));
    std::string subTitle = Text(event->GetSubtitle());
    Replace(subTitle, "$FACTION$", FactionName(factionKey));
    Replace(subTitle, "$NUM$", std::to_string(eventIndex + 1));
    SetText(m_subTitle, subTitle);
    std::string date = Text(event->GetDate());
    event->InsertDateVars(date);
    SetText(m_date, date);
    SetText(m_text, Text(event->GetDetails()));

    const bool alien = factionKey == kAlienFaction;
    for (CEGUI::Window* window : {m_troopIcon, m_troopLabel, m_troopSummary, m_weaponsLabel, m_weaponsFrame})
        SetShown(window, !alien);
    if (m_text)
    {
        // Starting from the layout position keeps the drop at 0.1 of the parent's height; moving
        // the present position would lower the text further with each alien event shown.
        CEGUI::UVector2 position = m_textPosition;
        if (alien)
            position.d_y.d_scale += kRuneTextDrop;
        m_text->setPosition(position);
    }
    if (!alien)
    {
        const Faction* faction = FactionSystem::Get()->GetFaction(factionKey, false);
        if (!faction)
        {
            GAME_ASSERT_FAIL();
            LogErr("UITimeLine: no faction " + std::to_string(factionKey) + " for its time line", 2);
            return;
        }
        if (m_troopIcon)
            m_troopIcon->setProperty("Image", ToCEGUIString(faction->GetImagesetName() + "/troop"));
        std::string label = Text("TIME_LINE_TROOP_LABEL");
        Replace(label, "$FACTION$", FactionName(factionKey));
        SetText(m_troopLabel, label);
        SetText(m_troopSummary, Text(timeLine->GetTroopSummary()));
        ShowFactionWeapons(factionKey);
    }
    // With a single event shown, Prev and Next would both lead back to it, so the buttons appear
    // from two on.
    const bool stepping = story->GetTimeLineProgress(factionKey) >= 2;
    SetShown(m_prev, stepping);
    SetShown(m_next, stepping);
    SelectMarker(factionKey, eventIndex);
}

// Every other marker gets the normal image in the same pass, so the previous choice needs no
// record. The chosen one comes to the front so that a neighbour overlapping it does not cover it.
void UITimeLine::SelectMarker(int factionKey, int eventIndex)
{
    for (const MarkerRow& row : m_rows)
        for (size_t i = 0; i < row.markers.size(); ++i)
        {
            CEGUI::Window* marker = row.markers[i];
            if (!marker)
                continue;
            const bool chosen = row.faction == factionKey && static_cast<int>(i) == eventIndex;
            marker->setProperty("NormalImage", chosen ? kMarkerPushed : kMarkerNormal);
            if (chosen)
                marker->moveToFront();
        }
}

void UITimeLine::ShowFactionWeapons(int factionKey)
{
    if (factionKey == kAlienFaction)
        return;
    const CharacterOption* option = IntroSystem::Get()->GetCharacterOption(factionKey);
    if (!option)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const ItemFactory* items = ItemFactory::Get();
    const std::vector<std::string>& names = option->GetCharGenWeapons();
    // Names past the third are left out, as there are only three weapon windows. A name is looked
    // for among guns, then weapons, then kits, and the first match is used; one found nowhere
    // leaves its window untouched and the loop goes on with the next.
    for (size_t i = 0; i < names.size() && i < static_cast<size_t>(kWeaponsShown); ++i)
    {
        const Item* item = items->FindGun(names[i], true);
        if (!item)
            item = items->FindWeapon(names[i], true);
        if (!item)
            item = items->FindKit(names[i], true);
        if (!item)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (!m_weapons[i])
            continue;
        const std::string icon = ToCeguiImageName(item->GetIcon());
        if (!icon.empty() && CEGUI::ImageManager::getSingleton().isDefined(ToCEGUIString(icon)))
            m_weapons[i]->setProperty("Image", ToCEGUIString(icon));
        m_weapons[i]->setTooltipText(ToCEGUIString(UIEquipment::GetItemTooltip(item, "")));
    }
}

void UITimeLine::FillHistory()
{
    const IntroSystem* intro = IntroSystem::Get();
    for (int i = 0; i < intro->GetHistoryEntryCount(); ++i)
    {
        // m_history holds exactly kHistoryWindows entries, nulls included, so this test is what
        // keeps the index below within the vector.
        if (i >= kHistoryWindows)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        const HistoryEntry* entry = intro->GetHistoryEntry(i);
        CEGUI::Window* window = m_history[static_cast<size_t>(i)];
        if (!entry || !window)
            continue;
        const std::string date = Text(entry->GetDate());
        const std::string title = Text(entry->GetTitle());
        SetText(window,
                "[font='FontSmall'][colour='FFAAAAAA']" + date + "\n[font='FontSmall'][colour='FFe5e5e5']" + title);
        window->setTooltipText(ToCEGUIString("[font='FontSmall'][colour='FF000000']" + date + ": " + title + "\n" +
                                             Text(entry->GetDescription())));
    }
}

void UITimeLine::RefreshMarkers()
{
    const StorySystem* story = StorySystem::Get();
    for (const MarkerRow& row : m_rows)
    {
        // Progress is the number of events shown so far: at 2, the markers with index 0 and 1 are
        // visible and the rest of the row is hidden.
        const int shown = story->GetTimeLineProgress(row.faction);
        for (size_t i = 0; i < row.markers.size(); ++i)
        {
            CEGUI::Window* marker = row.markers[i];
            if (!marker)
                continue;
            const bool visible = static_cast<int>(i) < shown;
            marker->setVisible(visible);
            if (!visible)
                continue;
            std::string tooltip;
            if (row.faction == kAlienFaction)
                tooltip = Text("ALIEN_RUNE_TIMELINE_SUB_TITLE");
            else
            {
                tooltip = Text("FACTION_TIMELINE_SUB_TITLE");
                Replace(tooltip, "$FACTION$", FactionName(row.faction));
            }
            Replace(tooltip, "$NUM$", std::to_string(i + 1));
            marker->setTooltipText(ToCEGUIString("[font='FontSmall'][colour='FF000000']" + tooltip));
        }
    }
    // The third marker of one row and the fourth of another share two
    // places on the bar: the one shown later takes the left place.
    CEGUI::Window* first = nullptr;
    CEGUI::Window* second = nullptr;
    for (const MarkerRow& row : m_rows)
    {
        if (row.faction == kSharingFactionFirst && row.markers.size() > 2)
            first = row.markers[2];
        if (row.faction == kSharingFactionSecond && row.markers.size() > 3)
            second = row.markers[3];
    }
    // The test for two children makes getChildAtIdx(1) below valid.
    if (!first || !second || first->getChildCount() < 2 || second->getChildCount() < 2)
        return;
    // The progress of faction 4 alone decides: once it reaches 3, its third marker is visible and
    // takes the left place; otherwise the fourth marker of faction 1 has it.
    const bool firstLeft = story->GetTimeLineProgress(kSharingFactionFirst) >= 3;
    CEGUI::Window* left = firstLeft ? first : second;
    CEGUI::Window* right = firstLeft ? second : first;
    // Positions are swapped only when they are the wrong way round, so a second refresh with the
    // same progress does not swap them back. With left at 0.6 and right at 0.5 they trade places;
    // with left at 0.5 and right at 0.6 nothing moves.
    if (left->getXPosition().d_scale > right->getXPosition().d_scale)
    {
        const CEGUI::UDim x = left->getXPosition();
        left->setXPosition(right->getXPosition());
        right->setXPosition(x);
    }
    left->getChildAtIdx(1)->setVisible(true);
    right->getChildAtIdx(1)->setVisible(false);
}

// The hint stays up until ClearHint; opening and closing the screen do not touch it.
void UITimeLine::ShowHint(const std::string& text)
{
    std::string hint = Text("GAME_HINT_TEXT");
    Replace(hint, "$TEXT$", text);
    SetText(m_hintText, hint);
    SetShown(m_hintText, true);
}

void UITimeLine::ClearHint()
{
    SetText(m_hintText, "");
    SetShown(m_hintText, false);
}

bool UITimeLine::OnPrevClicked(const CEGUI::EventArgs&)
{
    const int shown = StorySystem::Get()->GetTimeLineProgress(m_shownFaction);
    // With no event shown there is nothing to step to; the same test in OnNextClicked also keeps
    // the modulo from dividing by zero.
    if (shown == 0)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    // Steps back with a wrap: with three events shown, index 0 leads to 2 and index 2 to 1.
    const int index = m_shownEvent - 1 < 0 ? shown - 1 : m_shownEvent - 1;
    ShowEvent(m_shownFaction, index);
    return true;
}

bool UITimeLine::OnNextClicked(const CEGUI::EventArgs&)
{
    const int shown = StorySystem::Get()->GetTimeLineProgress(m_shownFaction);
    if (shown == 0)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    // Wraps after the last event shown so far, not the last of the time line: with three shown,
    // index 2 gives (2 + 1) % 3 = 0.
    ShowEvent(m_shownFaction, (m_shownEvent + 1) % shown);
    return true;
}

bool UITimeLine::OnMarkerClicked(const CEGUI::EventArgs& args)
{
    SoundSystem::Get()->PlayUISound(UISound_Modify, false);
    const CEGUI::Window* clicked = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    // One handler serves all markers, so the clicked window is searched for by pointer; its place
    // in the row is the event index.
    for (const MarkerRow& row : m_rows)
        for (size_t i = 0; i < row.markers.size(); ++i)
            if (row.markers[i] == clicked)
            {
                ShowEvent(row.faction, static_cast<int>(i));
                return true;
            }
    return true;
}

bool UITimeLine::OnContinueClicked(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    UISystem* ui = UISystem::Get();
    if (!ui->IsMouseCaptured())
        ui->CenterMouse();
    return true;
}

bool UITimeLine::OnButtonHover(const CEGUI::EventArgs&)
{
    SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

void UITimeLine::FitToAspectRatio(float aspect)
{
    if (aspect <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The panels keep the shape they have on a 4:3 screen: on a wider one
    // they narrow, the events at the left edge and the details at the
    // right, each with everything drawn in its frame. On a narrower one
    // (5:4) they keep the screen's width, side by side.
    const float f = std::min(1.0f, kTimeLineDesignAspect / aspect);
    // At 16:9, f is (4/3) / (16/9) = 0.75, so the events take 0 to 0.75 of the width and the
    // details 0.25 to 1. At 5:4 the quotient is about 1.07 and min holds f at 1, which puts
    // detailsLeft at 0.
    const float detailsLeft = 1.0f - f;
    if (m_eventsPanel)
        m_eventsPanel->setArea(CEGUI::URect(CEGUI::UDim(0.0f, 0.0f), CEGUI::UDim(0.0f, 0.0f), CEGUI::UDim(f, 0.0f),
                                            CEGUI::UDim(1.0f, 0.0f)));
    if (m_detailsPanel)
        m_detailsPanel->setArea(CEGUI::URect(CEGUI::UDim(detailsLeft, 0.0f), CEGUI::UDim(0.0f, 0.0f),
                                             CEGUI::UDim(1.0f, 0.0f), CEGUI::UDim(1.0f, 0.0f)));
    // Maps a stored area into a panel's frame by its horizontal scale parts only; pixel offsets
    // stay as they are. At f = 0.75 and left = 0.25, an edge at 0.6 moves to 0.25 + 0.6 * 0.75 =
    // 0.7. The area is passed by value, so the stored original stays intact for the next aspect
    // change.
    const auto across = [f](CEGUI::Window* window, CEGUI::URect area, float left) {
        if (!window)
            return;
        area.d_min.d_x.d_scale = left + area.d_min.d_x.d_scale * f;
        area.d_max.d_x.d_scale = left + area.d_max.d_x.d_scale * f;
        window->setArea(area);
    };
    across(m_continue, m_continueArea, detailsLeft);
    across(m_loadingText, m_loadingTextArea, detailsLeft);
    across(m_hintText, m_hintTextArea, 0.0f);
}

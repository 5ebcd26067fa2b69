/*
 * Offers the player's answers and passes the chosen one on. AddResponse collects them, Update
 * opens the screen beside the Communicate screen, and once that one is done BuildOptions writes
 * them onto the buttons. Each button carries its dialog entry as its ID, which a press hands to
 * Choose; that changes the story flags, clears the options and gives the answer to
 * ConversationSystem. The m_optionsBuilt flag ties this together: adding or clearing responses
 * resets it, and the next update that finds the lines done builds the options again.
 */
#include "screens/UICommunicateResponse.h"

#include <algorithm>
#include <string>

#include <CEGUI/CEGUI.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/SaveGames.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "screens/UICommunicate.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationSystem.h"
#include "story/TutorialSystem.h"
#include "ui/UISystem.h"

namespace
{
// One alpha-red-green-blue value for each corner; four equal ones give an even colour.
const char* const kAccentColours = "tl:ff5493ff tr:ff5493ff bl:ff5493ff br:ff5493ff";
const char* const kHoverColours = "tl:ffffffff tr:ffffffff bl:ffffffff br:ffffffff";
// Answers wait this long after a tutorial step was solved.
constexpr float kAfterTutorialStep = 1.0f;
// Alpha gained per second, so the options are fully visible after half a second.
constexpr float kOptionFadeRate = 2.0f;

UICommunicate* TalkWindow()
{
    return UISystem::Get()->GetScreen<UICommunicate>();
}
}

UICommunicateResponse::UICommunicateResponse()
    : UIScreen(ScreenAlign_KeepCentre, kType, "CommunicateResponse", true, false)
{
    // Indices start at 0 but the layout's names at 1: index 0 is Option1.
    for (int i = 0; i < kOptionCount; ++i)
    {
        const std::string option = "CommunicateResponse/Option" + std::to_string(i + 1);
        m_buttons[i] = LayoutWindow(option + "/Button");
        m_texts[i] = LayoutWindow(option + "/Text");
    }
}

void UICommunicateResponse::Init()
{
    for (CEGUI::Window* button : m_buttons)
        if (button)
        {
            // The answer is taken when the button goes down, not on a full click.
            button->subscribeEvent(CEGUI::Window::EventMouseButtonDown,
                                   CEGUI::Event::Subscriber(&UICommunicateResponse::OnOptionDown, this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UICommunicateResponse::OnOptionHover, this));
        }
    // Hides the options at the start, whatever the layout shows.
    ClearOptions();
}

void UICommunicateResponse::Update(float dt)
{
    UISystem* ui = UISystem::Get();
    const SaveGames* saves = SaveGames::Get();
    // While a saved game is about to load, the screen is neither opened nor closed.
    if (!(saves && saves->IsLoadPending()))
    {
        const TutorialSystem* tutorial = TutorialSystem::Get();
        // With a step solved at 100.0 the answers may appear from 101.0 on, provided the tutorial
        // has no setup function left and the Communicate screen is open.
        const bool allowed = ui->IsScreenActive(UIScreen_Communicate) &&
                             GameNow() >= tutorial->GetTimeTutorialStepSolved() + kAfterTutorialStep &&
                             tutorial->GetSetupFunction() == 0;
        if (allowed != m_active)
            SetActive(allowed, false);
    }
    if (!m_active)
        return;
    // Runs every frame, but BuildOptions returns at once when the options are already built.
    const UICommunicate* talk = TalkWindow();
    if (talk && talk->IsDone())
        BuildOptions();
    UpdateHover();
    // The first button's alpha stands for all, since BuildOptions starts the shown ones at 0
    // together. A frame of 0.05 s adds 0.1.
    if (CEGUI::Window* first = m_buttons[0]; first && first->isVisible() && first->getAlpha() < 1.0f)
    {
        const float alpha = std::min(first->getAlpha() + kOptionFadeRate * dt, 1.0f);
        for (CEGUI::Window* button : m_buttons)
            if (button)
                button->setAlpha(alpha);
    }
}

void UICommunicateResponse::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    if (show)
    {
        // Responses offered while the answers were held back (a tutorial
        // step just solved) are kept: they are built now.
        std::vector<ConversationResponse> offered;
        // ClearOptions would empty m_responses too, so the list is set aside and put back
        // afterwards. The build flag stays false, which makes the next update show them.
        offered.swap(m_responses);
        ClearOptions();
        m_responses.swap(offered);
        SetWindowVisible(true);
        UISystem* ui = UISystem::Get();
        for (int screen : {UIScreen_Bio, UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_Crosshairs,
                           UIScreen_Equipment, UIScreen_Mission, UIScreen_MissionSummary, UIScreen_Scanner,
                           UIScreen_ScanDetails, UIScreen_Ship, UIScreen_Shop, UIScreen_SkillTree, UIScreen_TimeLine})
            ui->SetScreenActive(screen, false, false);
        UIScreen::SetActive(true, runHooks);
        return;
    }
    // Hiding also drops the responses, unlike opening.
    ClearOptions();
    SetWindowVisible(false);
    for (CEGUI::Window* button : m_buttons)
        if (button)
            button->releaseInput();
    UIScreen::SetActive(false, runHooks);
}

// Forgets the responses as well as hiding the buttons. The buttons are also disabled, because
// HandleDPad goes by that when it looks for a neighbour.
void UICommunicateResponse::ClearOptions()
{
    m_responses.clear();
    m_optionsBuilt = false;
    for (int i = 0; i < kOptionCount; ++i)
    {
        if (m_buttons[i])
        {
            m_buttons[i]->setVisible(false);
            m_buttons[i]->setEnabled(false);
        }
        if (m_texts[i])
        {
            m_texts[i]->setText("");
            m_texts[i]->setProperty("TextColours", kAccentColours);
        }
    }
    m_hovered = -1;
}

void UICommunicateResponse::AddResponse(const ConversationResponse& response)
{
    if (!m_active)
        GAME_ASSERT_FAIL();
    m_responses.push_back(response);
    // An addition after the options were built makes the next build write them all again, and
    // their fade starts anew.
    m_optionsBuilt = false;
}

void UICommunicateResponse::BuildOptions()
{
    if (m_optionsBuilt)
        return;
    // Set before the checks, so a failure asserts once and not on every frame.
    m_optionsBuilt = true;
    ConversationSystem* conversations = ConversationSystem::Get();
    const Person* watched = CameraSystem::Get()->GetWatchedPerson(false);
    const UICommunicate* talk = TalkWindow();
    const Conversation* conversation = talk ? conversations->GetConversation(talk->GetConversationId()) : nullptr;
    if (!watched || !conversation)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const ConversationData* data = watched->GetConversationData();
    // The answers are worded in the watched person's own personality, with 0 replaced by the
    // standard one.
    const int personality = data && data->GetPersonality() != 0 ? data->GetPersonality() : Personality_Standard;
    const MID player = conversations->GetSpeakingPerson(watched->GetMID());
    int shown = 0;
    for (const ConversationResponse& response : m_responses)
    {
        // There are four buttons: a fifth response asserts, and it and those after it are not
        // shown.
        if (shown == kOptionCount)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        std::string text = ConversationDialogDirectory::Get()->GetDialogText(personality, response.dialog);
        conversations->SubstituteText(text, player, conversation);
        CEGUI::Window* button = m_buttons[shown];
        if (button)
        {
            button->setVisible(true);
            button->setEnabled(true);
            // The fade in Update raises this from 0.
            button->setAlpha(0.0f);
            button->setID(static_cast<CEGUI::uint>(response.dialog));
        }
        if (m_texts[shown])
            m_texts[shown]->setText(ToCEGUIString(text));
        // The log names the middle of the button in pixels: a left edge at 100 and a width of 60
        // give 130.
        std::string where;
        if (button)
        {
            const CEGUI::Rectf area = button->getUnclippedOuterRect().get();
            where = " at " + std::to_string(static_cast<int>(area.getPosition().d_x + area.getWidth() / 2)) + " " +
                    std::to_string(static_cast<int>(area.getPosition().d_y + area.getHeight() / 2));
        }
        LogMsg("UICommunicateResponse: " + std::to_string(shown + 1) + " \"" + text + "\"" + where, 2);
        ++shown;
    }
    for (int i = shown; i < kOptionCount; ++i)
        if (m_buttons[i])
        {
            m_buttons[i]->setVisible(false);
            m_buttons[i]->setEnabled(false);
        }
    // Gives the D-pad a place to start from; going up or left with no option focused asserts.
    if (shown > 0)
        SetFocusWindow(m_buttons[0]);
    // A still pointer over a new option lights it.
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMouseMove(0.001f, 0.0f);
}

// Asks for the pointer's position every frame instead of relying on enter and leave events, so the
// lit option is also right when buttons appear or vanish under a still pointer.
void UICommunicateResponse::UpdateHover()
{
    const CEGUI::Vector2f pointer = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    int hovered = -1;
    for (int i = 0; i < kOptionCount && hovered < 0; ++i)
        if (m_buttons[i] && m_buttons[i]->isVisible() && m_buttons[i]->isHit(pointer))
            hovered = i;
    // Colours are set only on a change, the old option's before the new one's.
    if (hovered == m_hovered)
        return;
    if (m_hovered >= 0 && m_texts[m_hovered])
        m_texts[m_hovered]->setProperty("TextColours", kAccentColours);
    if (hovered >= 0 && m_texts[hovered])
        m_texts[hovered]->setProperty("TextColours", kHoverColours);
    m_hovered = hovered;
}

// Only the sound comes from the event; the colour is left to UpdateHover.
bool UICommunicateResponse::OnOptionHover(const CEGUI::EventArgs&)
{
    SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

bool UICommunicateResponse::OnOptionDown(const CEGUI::EventArgs& args)
{
    // CEGUI's mouse event arguments derive from the window ones, so the pressed window can be read
    // this way.
    const CEGUI::Window* pressed = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!m_active)
    {
        ClearOptions();
        GAME_ASSERT_FAIL();
        return true;
    }
    const Person* watched = CameraSystem::Get()->GetWatchedPerson(false);
    if (!watched)
        return false;
    if (ConversationSystem::Get()->GetSpeakingPerson(watched->GetMID()) == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    for (int i = 0; i < kOptionCount; ++i)
        if (m_buttons[i] == pressed)
            LogMsg("UICommunicateResponse: picked " + std::to_string(i + 1), 2);
    Choose(static_cast<int>(pressed->getID()));
    return true;
}

void UICommunicateResponse::Choose(int dialog)
{
    ConversationSystem* conversations = ConversationSystem::Get();
    const Person* watched = CameraSystem::Get()->GetWatchedPerson(false);
    const MID player = watched ? conversations->GetSpeakingPerson(watched->GetMID()) : 0;
    bool end = false;
    // Goes through the whole list: if several responses share the entry, the flags of each are
    // changed and the last one decides whether the conversation ends.
    for (const ConversationResponse& response : m_responses)
        if (response.dialog == dialog)
        {
            conversations->ChangePlayerStoryFlag(response.addStoryFlagToPlayer, response.removeStoryFlagFromPlayer);
            end = response.endConversation;
        }
    // From here on only the copied dialog and end are used, because ClearOptions destroys the
    // responses.
    const UICommunicate* talk = TalkWindow();
    Conversation* conversation = talk ? conversations->GetConversation(talk->GetConversationId()) : nullptr;
    // The options go before the conversation offers the next ones.
    ClearOptions();
    if (conversation && player)
        conversations->ApplyResponse(conversation, player, {dialog}, {}, end);
    else
        GAME_ASSERT_FAIL();
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
}

int UICommunicateResponse::FocusedOption() const
{
    // The null test matters: with no window focused, a missing button would otherwise compare
    // equal.
    for (int i = 0; i < kOptionCount; ++i)
        if (m_buttons[i] && m_buttons[i] == GetFocusWindow())
            return i;
    return -1;
}

void UICommunicateResponse::HandleDPad(int direction)
{
    const auto enabled = [this](int i) { return m_buttons[i] && !m_buttons[i]->isDisabled(); };
    const int focused = FocusedOption();
    // 0 is also the answer when no other option is found, so moving down from the last enabled one
    // wraps to the first.
    int next = 0;
    if (direction == DPad_Up || direction == DPad_Left)
    {
        if (focused == 0)
        {
            // Up from the first option goes to the last enabled one. With three options, index 3
            // is disabled and the loop stops at 2.
            for (int i = kOptionCount - 1; i >= 1 && next == 0; --i)
                if (enabled(i))
                    next = i;
        }
        else if (focused > 0)
            next = focused - 1;
        else
            GAME_ASSERT_FAIL();
    }
    else if (direction == DPad_Right || direction == DPad_Down)
    {
        if (focused >= 0 && focused < kOptionCount - 1 && enabled(focused + 1))
            next = focused + 1;
    }
    else
    {
        return;
    }
    // The pointer moves along with the focus, and UpdateHover then lights the same option.
    UISystem::Get()->MoveMouseToWindow(m_buttons[next]);
    SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    SetFocusWindow(m_buttons[next]);
}

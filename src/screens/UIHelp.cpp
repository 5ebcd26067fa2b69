/*
 * Drives the help screen: fills a list with the tutorial system's topics and shows the chosen
 * one's title, picture and text. A topic is not drawn directly when the list has no selection:
 * SelectTopic then only selects an item, and the list's selection event leads through
 * OnTopicSelected back into SelectTopic, which does the drawing. Previous and Next take the same
 * path through StepTopic. The index in m_currentTopic outlives hiding, so the next opening starts
 * from it. The windows are looked up in the constructor, so Init can only connect what was found
 * there.
 */
#include "screens/UIHelp.h"

#include <CEGUI/CEGUI.h>

#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "screens/UIMainMenu.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/HelpTopic.h"
#include "story/TutorialSystem.h"
#include "ui/UIHint.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"

namespace
{
// The text area's border, which the picture leaves free.
constexpr float kHelpTextBorder = 15.0f;
// The aspect ratio at which the close button keeps its layout width; FitToAspectRatio scales from
// it.
constexpr float kHelpDesignAspect = 4.0f / 3.0f;

// A list item that remembers its topic.
class HelpTopicItem : public CEGUI::ListboxTextItem
{
public:
    // The topic's index becomes the item's ID, which SelectedIndex reads back and SelectListIndex
    // searches for.
    HelpTopicItem(const CEGUI::String& text, int index) : CEGUI::ListboxTextItem(text, static_cast<CEGUI::uint>(index))
    {
        // A text item has no selection brush by default, so without this the chosen topic would
        // not be highlighted.
        setSelectionBrushImage("TaharezLook/ListboxSelectionBrush");
    }
};
}

UIHelp::UIHelp() : UIScreen(ScreenAlign_Stretch, kType, "Help", true, true)
{
    // The cast is unchecked: the layout must have a Listbox under this name, or no window at all.
    m_topicList = static_cast<CEGUI::Listbox*>(LayoutWindow("Help/TopicList"));
    m_previous = LayoutWindow("Help/PreviousTopic");
    m_next = LayoutWindow("Help/NextTopic");
    m_title = LayoutWindow("Help/Title");
    m_helpText = LayoutWindow("Help/HelpText");
    m_close = LayoutWindow("Help/CloseButton");
    // Kept before anything resizes the button, because FitToAspectRatio works from the layout's
    // size each time.
    if (m_close)
        m_closeLayoutSize = CEGUI::UVector2(m_close->getSize().d_width, m_close->getSize().d_height);
    if (m_topicList)
    {
        // Unsorted, the items stay in the order of the topic indices, so Next moves down the list.
        m_topicList->setSortingEnabled(false);
        CEGUI::Scrollbar* scroll = m_topicList->getVertScrollbar();
        // With multi-click events off, fast repeated clicks arrive as plain clicks, and each one
        // scrolls.
        scroll->setWantsMultiClickEvents(false);
        scroll->getIncreaseButton()->setWantsMultiClickEvents(false);
        scroll->getDecreaseButton()->setWantsMultiClickEvents(false);
    }
}

void UIHelp::Init()
{
    // One missing window leaves the whole screen unconnected. The handlers rely on this and use
    // the pointers without testing them.
    if (!m_topicList || !m_previous || !m_next || !m_title || !m_helpText || !m_close)
        return;
    SubscribeEvents();
    SetUpDPadNeighbours();
}

void UIHelp::SubscribeEvents()
{
    using CEGUI::Event;
    m_topicList->subscribeEvent(CEGUI::Listbox::EventSelectionChanged,
                                Event::Subscriber(&UIHelp::OnTopicSelected, this));
    m_previous->subscribeEvent(CEGUI::PushButton::EventClicked, Event::Subscriber(&UIHelp::OnPreviousClicked, this));
    m_next->subscribeEvent(CEGUI::PushButton::EventClicked, Event::Subscriber(&UIHelp::OnNextClicked, this));
    m_close->subscribeEvent(CEGUI::PushButton::EventClicked, Event::Subscriber(&UIHelp::OnCloseClicked, this));
    for (CEGUI::Window* button : {m_previous, m_next, m_close})
        button->subscribeEvent(CEGUI::Window::EventMouseEntersArea, Event::Subscriber(&UIHelp::OnButtonHover, this));
}

void UIHelp::SetUpDPadNeighbours()
{
    // The list has no Up or Down neighbour; it is left sideways, to Previous on the left or Close
    // on the right.
    AddDPadNeighbour(m_previous, {{DPad_Up, m_topicList}, {DPad_Right, m_next}});
    AddDPadNeighbour(m_next, {{DPad_Up, m_topicList}, {DPad_Right, m_close}, {DPad_Left, m_previous}});
    AddDPadNeighbour(m_topicList, {{DPad_Right, m_close}, {DPad_Left, m_previous}});
    AddDPadNeighbour(m_close, {{DPad_Down, m_next}, {DPad_Left, m_next}});
}

void UIHelp::SetActive(bool show, bool runHooks)
{
    if (show == IsActive())
        return;
    SetWindowVisible(show);
    if (m_topicList)
    {
        if (show)
        {
            // Comes before SelectTopic, which looks the picture up among the images already
            // loaded.
            LoadTopicImagesets();
            FillTopicList();
            // The list was refilled just now and has no selection, so this selects the item and
            // the event draws the topic.
            SelectTopic(m_currentTopic);
            SetFocusWindow(m_next);
        }
        else
        {
            if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
                if (groups->resourceGroupExists("HelpScreen"))
                    groups->unloadResourceGroup("HelpScreen");
            ClearHelpText();
            m_topicList->resetList();
        }
    }
    // The help covers the menu while it is up.
    if (UIMainMenu* menu = UISystem::Get()->GetScreen<UIMainMenu>())
        if (menu->GetWindow())
            menu->GetWindow()->setVisible(!show);
    UIScreen::SetActive(show, runHooks);
}

// Accepts letters, digits, '_', '-' and single dots. "Help_01.imageset" passes, while "ui/help",
// "a..b" and an empty name fail.
bool UIHelp::IsPlainImagesetName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    // The cast matters: isalnum is undefined for the negative values a plain char can hold.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

void UIHelp::LoadTopicImagesets()
{
    const TutorialSystem* tutorials = TutorialSystem::Get();
    for (int i = 0; i < tutorials->GetNumHelpTopics(); ++i)
    {
        const HelpTopic* topic = tutorials->GetHelpTopic(i);
        if (!topic || !topic->HasImage())
            continue;
        // The name comes from the data: it may name a file of the UI's
        // folders, nothing else.
        if (!IsPlainImagesetName(topic->GetImageset()))
        {
            LogErr("UIHelp: refused the imageset name \"" + topic->GetImageset() + "\" of the help topic " +
                       topic->GetTopicText() + ": only a plain name is loaded",
                   2);
            continue;
        }
        LoadImagesetOnce(topic->GetImageset());
    }
}

void UIHelp::FillTopicList()
{
    ClearHelpText();
    m_topicList->resetList();
    const TutorialSystem* tutorials = TutorialSystem::Get();
    for (int i = 0; i < tutorials->GetNumHelpTopics(); ++i)
        if (const HelpTopic* topic = tutorials->GetHelpTopic(i))
            AddTopic(i, *topic);
    if (m_topicList->getItemCount() == 0)
        GAME_ASSERT_FAIL();
}

void UIHelp::AddTopic(int index, const HelpTopic& topic)
{
    // The list owns the item and deletes it when it is reset, so nothing here keeps the pointer.
    m_topicList->addItem(
        new HelpTopicItem(ToCEGUIString(TextDirectory::Get()->LookupText(topic.GetTopicText())), index));
}

void UIHelp::ClearHelpText()
{
    // The scrollbars are children of the text window. Setting them back to the top keeps a new
    // topic from opening at the last one's scroll position.
    for (size_t i = 0; i < m_helpText->getChildCount(); ++i)
    {
        CEGUI::Window* child = m_helpText->getChildAtIdx(i);
        if (!child)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (auto* scroll = dynamic_cast<CEGUI::Scrollbar*>(child))
            scroll->setScrollPosition(0.0f);
    }
    m_helpText->setText("");
}

int UIHelp::SelectedIndex() const
{
    const CEGUI::ListboxItem* item = m_topicList->getFirstSelectedItem();
    return item ? static_cast<int>(item->getID()) : -1;
}

// Searches by item ID, not by position. An index without an item leaves the selection as it is.
void UIHelp::SelectListIndex(int index)
{
    for (size_t i = 0; i < m_topicList->getItemCount(); ++i)
        if (static_cast<int>(m_topicList->getListboxItemFromIndex(i)->getID()) == index)
        {
            // This raises the selection event, so the topic is already drawn when the call
            // returns.
            m_topicList->setItemSelectState(i, true);
            m_topicList->ensureItemIsVisible(i);
            return;
        }
}

void UIHelp::SelectTopic(int index)
{
    if (!m_topicList)
        return;
    if (!m_topicList->getFirstSelectedItem())
    {
        // The selection's event shows the topic.
        SelectListIndex(index);
        return;
    }
    ClearHelpText();
    const HelpTopic* topic = TutorialSystem::Get()->GetHelpTopic(index);
    // An unknown index leaves the text empty, but the title and m_currentTopic stay as they were.
    if (!topic)
        return;
    const TextDirectory* texts = TextDirectory::Get();
    m_title->setText(ToCEGUIString(texts->LookupText(topic->GetTopicText())));

    std::string text;
    bool shown = true;
    // Both names are written into the quoted image tag below, where a quote or bracket would end
    // the tag early. A refused picture is only logged; the topic's text still appears.
    const bool plainNames = IsPlainImagesetName(topic->GetImageset()) && IsPlainImagesetName(topic->GetImage());
    if (topic->HasImage() && !plainNames)
        LogErr("UIHelp: the picture of the help topic " + topic->GetTopicText() + " is not shown: its names \"" +
                   topic->GetImageset() + "\" and \"" + topic->GetImage() + "\" are not plain names",
               2);
    else if (topic->HasImage())
    {
        CEGUI_TRY
        {
            const std::string image = topic->GetImageset() + "/" + topic->GetImage();
            const CEGUI::Sizef size = CEGUI::ImageManager::getSingleton().get(ToCEGUIString(image)).getRenderedSize();
            const float width = topic->GetImageWidthScale() * (m_helpText->getPixelSize().d_width - kHelpTextBorder);
            if (size.d_width <= 0.0f || size.d_height <= 0.0f)
            {
                GAME_ASSERT_FAIL();
                shown = false;
            }
            else if (width <= 0.0f)
            {
                GAME_ASSERT_FAIL();
                LogErr("UIHelp: the picture of the help topic " + topic->GetTopicText() + " has no width", 2);
                shown = false;
            }
            else
            {
                // Keeps the picture's proportions. With a text area 615 wide and a scale of 0.5,
                // the width is 0.5 * (615 - 15) = 300, and a 400 by 200 picture becomes 300 by
                // 150.
                const float height = size.d_height * width / size.d_width;
                text = "[image-width='" + std::to_string(static_cast<int>(width)) + "'][image-height='" +
                       std::to_string(static_cast<int>(height)) + "'][colour='FFFFFFFF'][image='" + image + "']\n \n";
            }
        }
        CEGUI_CATCH(const CEGUI::Exception& error)
        {
            GAME_ASSERT_FAIL();
            LogErr("UIHelp::SelectTopic imageset error:  " + std::string(error.getMessage().c_str()), 2);
            text.clear();
            // The topic still counts as the current one, though only its title is shown.
            m_currentTopic = index;
            return;
        }
    }
    if (shown)
    {
        // The help names the keys the player has bound, as he has bound them.
        text += UIHint::InsertBoundKeys(texts->LookupText(topic->GetHelpText()));
        m_helpText->setText(ToCEGUIString(text));
    }
    m_currentTopic = index;
}

bool UIHelp::OnTopicSelected(const CEGUI::EventArgs&)
{
    const int index = SelectedIndex();
    // Clearing the selection raises this event too, as StepTopic does before it selects; there is
    // nothing to show then.
    if (index < 0)
        return true;
    SelectTopic(index);
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
    return true;
}

void UIHelp::StepTopic(int step)
{
    const int count = static_cast<int>(m_topicList->getItemCount());
    if (count == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // From the first topic when none is selected; round the ring.
    const int index = (std::max(SelectedIndex(), 0) + step + count) % count;
    m_topicList->clearAllSelections();
    SelectListIndex(index);
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
}

bool UIHelp::OnPreviousClicked(const CEGUI::EventArgs&)
{
    StepTopic(-1);
    return true;
}

bool UIHelp::OnNextClicked(const CEGUI::EventArgs&)
{
    StepTopic(1);
    return true;
}

bool UIHelp::OnCloseClicked(const CEGUI::EventArgs&)
{
    // The screen does not hide itself here but leaves that to the menu; without a menu the click
    // does nothing.
    if (UIMainMenu* menu = UISystem::Get()->GetScreen<UIMainMenu>())
        menu->GoBack();
    return true;
}

bool UIHelp::OnButtonHover(const CEGUI::EventArgs&)
{
    // While the screen slides, a button can pass under a resting mouse, which should not sound
    // like a hover.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

void UIHelp::FitToAspectRatio(float aspect)
{
    if (aspect <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_close)
        return;
    // Starts from the layout's width, so repeated calls do not add up. At 16:9 the factor is 0.75,
    // and a relative width of 0.1 becomes 0.075; the pixel offset and the height are untouched.
    CEGUI::UDim width = m_closeLayoutSize.d_x;
    width.d_scale *= kHelpDesignAspect / aspect;
    m_close->setSize(CEGUI::USize(width, m_closeLayoutSize.d_y));
}

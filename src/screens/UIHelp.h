#pragma once
#include <string>

#include <CEGUI/Vector.h>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Listbox;
class Window;
}
class HelpTopic;

// The help: the tutorial's help topics listed by title, the chosen one shown
// with its picture (scaled to the text's width) above its text. Previous and
// Next step through the topics in a ring; the screen reopens on the topic
// read last.
class UIHelp : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Help;

    UIHelp();
    void Init() override;
    void Update(float) override {}
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float aspect) override;

    // Shows a topic; with nothing selected in the list, selects its item,
    // whose selection shows it.
    void SelectTopic(int index);
    int GetCurrentTopic() const { return m_currentTopic; }

    // Whether an imageset name from the data may name a file: a plain name
    // in the UI's resource folders, no path.
    static bool IsPlainImagesetName(const std::string& name);

private:
    void SubscribeEvents();
    void SetUpDPadNeighbours();
    void FillTopicList();
    void AddTopic(int index, const HelpTopic& topic);
    void ClearHelpText();
    void LoadTopicImagesets();
    // The list's selected topic index, -1 when none is selected.
    int SelectedIndex() const;
    void SelectListIndex(int index);
    // Selects the topic one before (-1) or after (1) the selected one.
    void StepTopic(int step);

    bool OnTopicSelected(const CEGUI::EventArgs& args);
    bool OnPreviousClicked(const CEGUI::EventArgs& args);
    bool OnNextClicked(const CEGUI::EventArgs& args);
    bool OnCloseClicked(const CEGUI::EventArgs& args);
    bool OnButtonHover(const CEGUI::EventArgs& args);

    int m_currentTopic = 0;
    CEGUI::Listbox* m_topicList = nullptr;
    CEGUI::Window* m_previous = nullptr;
    CEGUI::Window* m_next = nullptr;
    CEGUI::Window* m_title = nullptr;
    CEGUI::Window* m_helpText = nullptr;
    CEGUI::Window* m_close = nullptr;
    CEGUI::UVector2 m_closeLayoutSize;
};

#pragma once
#include <memory>
#include <string>
#include <vector>

#include <CEGUI/UDim.h>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class EventArgs;
class Listbox;
class String;
class Window;
}
class Mobile;
class SceneImage;

// The one modal dialog box. It pauses the game, shows the mouse and stays in
// front while open; exactly one of its layouts shows at a time. A question
// answers the screen that opened it (its opener) once the dialog has closed,
// so that the opener may open the dialog again from its answer.
class UIDialog : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Dialog;
    // The layouts, in the order in which the shown one is looked for.
    enum Layout
    {
        Layout_OK = 0,
        Layout_Image = 1,
        Layout_OKCancel = 2,
        Layout_OKCancelAttack = 3,
        Layout_EnterText = 4,
        Layout_List = 5,
        Layout_Promotion = 6,
        Layout_Rune = 7,
        Layout_FactionDefeated = 8,
        Layout_Count = 9,
        Layout_None = 9
    };

    UIDialog();
    ~UIDialog() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float aspect) override;
    void OnShow() override;
    // Closing sounds come from the answer paths.
    void OnHide() override {}
    bool OnSelectButtonDown() override;

    // A message with one button; colour is an ARGB text such as "ff5493ff".
    // The captions "OK", "Cancel" and "Select" are looked up as texts.
    void ShowOK(const std::string& text, const std::string& colour, const std::string& caption);
    // The same, answering the opener's OnDialogOK when its button is pressed.
    void ShowOKWithColours(UIScreen* opener, const std::string& text, const std::string& colour,
                           const std::string& caption);
    // A message under a picture ("Imageset/Image").
    void ShowImageDialog(const std::string& text, const std::string& image, const std::string& colour,
                         const std::string& caption);
    // The presentations that come unasked: a rune by its item name, the
    // player's new rank, a defeated faction.
    void ShowRune(const std::string& rune);
    void ShowPromotion();
    void ShowFactionDefeated(int faction);
    // A question answered to the opener's OnDialogResult; an empty image
    // name shows no picture.
    void ShowOKCancel(UIScreen* opener, const std::string& text, const std::string& okCaption,
                      const std::string& cancelCaption, const std::string& image);
    // Asks to confirm an attack: both sides' faction icons, the attacker's
    // name and the target's (a planet as its colony). A missing side is
    // reported and closes the dialog without an answer.
    void ShowAttackConfirm(UIScreen* opener, const Mobile* attacker, const Mobile* target, const std::string& okCaption,
                           const std::string& cancelCaption);
    // A line of text answered to the opener's OnDialogText.
    void ShowEnterText(UIScreen* opener, const std::string& text, int maxLength, const std::string& validation,
                       const std::string& okCaption, const std::string& cancelCaption);
    // A choice of one entry, answered to the opener's OnDialogListSelection.
    void ShowList(UIScreen* opener, const std::string& text, const std::vector<std::string>& entries,
                  const std::string& selectCaption, const std::string& cancelCaption);

    // The notices of the load and save screens: a message in their colour
    // with an OK button, from a text id or from a text already looked up
    // (its variables filled in). With error, the error sound plays first.
    static constexpr const char* kNoticeColour = "ff5493ff";
    static void ShowNotice(const std::string& textId, bool error = false);
    static void ShowNoticeText(const std::string& text, bool error = false);

    // Refuses answers for the first second (dialogs that pop up unasked).
    void DelayInput() { m_delayInput = true; }
    bool IsInputDelayed() const;
    // The back key (cancel) and the confirm key (accept) while open.
    void HandleBack();
    void HandleConfirm();

    // The layout shown now, Layout_None while closed.
    int GetLayout() const;
    UIScreen* GetOpener() const { return m_opener; }

private:
    // Opens on a layout: shows the dialog, hides the other layouts.
    void Open(int layout);
    void SetCaption(const char* button, const std::string& caption);
    void SetColouredText(const char* window, const std::string& text, const std::string& colour);
    // The answer of an OK/Select (accepted) or Cancel (refused) choice.
    void Answer(bool accepted);
    bool OnButton(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);
    bool OnSelectionChanged(const CEGUI::EventArgs& args);
    void AddDPadRing(const char* first, const char* second);

    UIScreen* m_opener = nullptr;
    float m_openedTime = -1.0f;
    bool m_delayInput = false;
    bool m_populating = false;
    CEGUI::Window* m_layouts[Layout_Count] = {};
    CEGUI::Listbox* m_listbox = nullptr;
    // The pictures with their laid-out widths, kept for the aspect fitting,
    // and whether each is centred after it.
    struct Picture
    {
        CEGUI::Window* window;
        CEGUI::UDim width;
        bool centred;
    };
    std::vector<Picture> m_pictures;
    // The turning faction logo of the promotion.
    std::unique_ptr<SceneImage> m_emblem;
};

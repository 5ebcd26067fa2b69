#pragma once
#include <string>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class EventArgs;
class MultiColumnList;
class Window;
}

// Saving the running game under a typed or picked name: proposes a default
// name, refuses in the situations where a save would be broken, asks before
// overwriting and reports the result. It drops in beside the main menu.
class UISave : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Save;

    UISave();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float) override {}
    bool OnSelectButtonDown() override;
    void OnDialogResult(bool accepted) override;

    void RefreshFileList();
    // "<faction> <number> <place>", from the player's faction, the running
    // save number and the current scene.
    std::string MakeDefaultFileName() const;
    // The checks before saving; a refusal is shown and answers false. An
    // existing file of that name opens the overwrite question.
    bool CanSave();
    void DoSave();
    // The confirm key: saves under the entered name.
    void HandleConfirm();

private:
    bool OnSaveClicked(const CEGUI::EventArgs& args);
    bool OnSelectionChanged(const CEGUI::EventArgs& args);
    bool OnButtonHover(const CEGUI::EventArgs& args);
    std::string GetTypedName() const;

    CEGUI::Window* m_editbox = nullptr;
    CEGUI::Window* m_saveButton = nullptr;
    CEGUI::MultiColumnList* m_fileList = nullptr;
};

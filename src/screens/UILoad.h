#pragma once
#include <string>

#include "app/LoadSaveSystem.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class EventArgs;
class MultiColumnList;
class Window;
}

// The list of saved games: newest first, loads the chosen one, deletes one
// after a question, and offers the most recent save when Escape is pressed
// before any game runs. It drops in beside the main menu.
class UILoad : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Load;

    UILoad();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float) override {}
    bool OnSelectButtonDown() override;
    void OnDialogOK() override;
    void OnDialogResult(bool accepted) override;

    void RefreshFileList();
    // Loads the file selected in the list (the Load button, a double click,
    // the confirm key).
    void LoadSelectedFile();
    // Offers to load the most recent save (Escape before any game runs).
    void AskLoadRecentSave();
    // Copies the demo saves into the Saved Games folder (Ctrl+F8).
    void AddDemoSaves();

    // The save files of the Saved Games folder as rows of a two-column list
    // (name, date), shared with the save screen. Only files named "*.xml"
    // are listed: a row's name with ".xml" is exactly its file, so loading,
    // deleting or overwriting a row never reaches another file.
    static void FillFileList(CEGUI::MultiColumnList* list, bool suspendSorting);
    // The file a row's name stands for.
    static std::string FileNameOf(const std::string& displayName) { return displayName + ".xml"; }
    // The first selected row's name; empty (and reported) with none.
    static std::string GetSelectedName(CEGUI::MultiColumnList* list);
    // Sets up a file list: headers, sorting by date (newest first), no
    // multi-clicks on its scroll bar (they would reach the list as a double
    // click).
    static void SetUpFileList(CEGUI::MultiColumnList* list);

private:
    enum Question
    {
        Question_RecentSave = 0,
        Question_Delete = 1
    };
    bool OnLoadClicked(const CEGUI::EventArgs& args);
    bool OnDeleteClicked(const CEGUI::EventArgs& args);
    bool OnSelectionChanged(const CEGUI::EventArgs& args);
    bool OnButtonHover(const CEGUI::EventArgs& args);

    CEGUI::Window* m_loadButton = nullptr;
    CEGUI::Window* m_deleteButton = nullptr;
    CEGUI::MultiColumnList* m_fileList = nullptr;
    int m_pendingQuestion = Question_RecentSave;
};

#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The list of saved games to load.
class UILoad : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Load;

    UILoad();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void OnDialogResult(bool accepted) override;

    // Loads the file selected in the list (the Load button, a double click,
    // the confirm key).
    void LoadSelectedFile();
    // Offers to load the most recent save (Escape before any game runs).
    void AskLoadRecentSave();

private:
    enum Question
    {
        Question_None = 0,
        Question_RecentSave = 1
    };
    int m_pendingQuestion = Question_None;
};

#pragma once
#include <memory>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}
class SceneImage;

// The watched person's biography: name and faction with the faction's
// turning emblem, the rank with a meter towards the next one and the
// privilege it brings, the medals earned, the credits, and a button that
// opens the faction's story time line.
class UIBio : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Bio;

    UIBio();
    ~UIBio() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // Fills the screen anew while it is shown (the rank points changed).
    void Refresh();
    // The watched person's credits.
    void UpdateCreditsText();

private:
    void ShowRankMeter(const class Person* person, int faction, int rank);
    void ShowMedals(const class Person* person);
    bool OnTimeLineClicked(const CEGUI::EventArgs& args);
    bool OnCloseClicked(const CEGUI::EventArgs& args);
    bool OnButtonHovered(const CEGUI::EventArgs& args);

    std::unique_ptr<SceneImage> m_emblem;
    // The rank bar's relative width as the layout gives it.
    float m_barWidth = 1.0f;
};

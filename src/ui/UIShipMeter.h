#pragma once
#include <string>

#include "ui/UIScreen.h"

class Ship;

// A meter of the watched ship: it slides in when shown and out when hidden,
// and follows the ship while it is shown and the camera watches a ship.
class UIShipMeter : public UIScreen
{
public:
    UIShipMeter(int alignment, int type, const std::string& windowName, int slideIn, int slideOut);
    void Init() override {}
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

protected:
    virtual void UpdateMeter(Ship* ship, float dt) = 0;
    // What starts afresh each time the meter is shown or hidden.
    virtual void OnShown() {}
    virtual void OnHidden() {}
    // Sets a window's alpha only when it differs from the one last shown.
    static void SetAlphaIfChanged(CEGUI::Window* window, float alpha, float& shown);

private:
    int m_slideIn;
    int m_slideOut;
};

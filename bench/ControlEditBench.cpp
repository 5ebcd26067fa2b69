// The control editing screen on the game's layouts (CEGUI's Null renderer)
// with the sample schemes: the median time of opening it on the person's
// keyboard list (about 130 windows built) and of each device switch, which
// rebuilds the list and the device panel, against a budget of 20 ms each.
//
//   ControlEditBench [repeats]     (default 15)
#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "app/LoadSaveSystem.h"
#include "core/UIScreenType.h"
#include "input/ControlScheme.h"
#include "input/InputSystem.h"
#include "screens/UIControlEdit.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr double kBudgetMs = 20.0;

// Gives null both when the window is missing and when it is no radio button. "Mouse" looks up
// ControlEdit/Device/Mouse/RadioButton.
CEGUI::RadioButton* DeviceRadio(const char* device)
{
    return dynamic_cast<CEGUI::RadioButton*>(
        UIControlEdit::FindEditWindow(std::string("ControlEdit/Device/") + device + "/RadioButton"));
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    // The home, data and config folders are pointed into a temporary directory before InitFolders
    // runs, so the benchmark does not work on the user's own settings.
    TempDir home;
    home.Write("home/.keep", "");
    ScopedEnv homeEnv("HOME", home.Path() + "/home");
    ScopedEnv dataEnv("XDG_DATA_HOME", home.Path() + "/data");
    ScopedEnv configEnv("XDG_CONFIG_HOME", home.Path() + "/config");
    UITestWorld world;
    LoadSaveSystem::Get()->InitFolders();
    InputSystem* input = InputSystem::Get();
    // Has to be set before LoadControlSchemes, so that the sample schemes are read from the source
    // tree.
    input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    input->LoadControlSchemes();
    UIControlEdit* screen = UISystem::Get()->GetScreen<UIControlEdit>();
    CEGUI::RadioButton* mouse = DeviceRadio("Mouse");
    CEGUI::RadioButton* gamepad = DeviceRadio("Gamepad");
    CEGUI::RadioButton* joyStick = DeviceRadio("JoyStick");
    // Status 2 means that the screen could not be measured, and 1 that a budget was missed.
    if (!screen || !mouse || !gamepad || !joyStick)
    {
        std::printf("the editing screen or its device radios are missing\n");
        return 2;
    }

    std::vector<double> opening;
    std::vector<double> switches[3];
    // The mouse comes last because the screen opens on it: each selection is then a real change of
    // device, and a round ends where it began. The names printed below follow the same order.
    CEGUI::RadioButton* const order[3] = {gamepad, joyStick, mouse};
    for (int i = 0; i < repeats; ++i)
    {
        auto start = Clock::now();
        screen->SetControlScheme(Scheme_PersonKeyboard);
        UISystem::Get()->SetScreenActive(UIScreen_ControlEdit, true, true);
        opening.push_back(Seconds(start) * 1000.0);
        // The screen is stepped on between opening and switching, outside both timings.
        world.Step(0.6f);
        for (int d = 0; d < 3; ++d)
        {
            start = Clock::now();
            order[d]->setSelected(true);
            switches[d].push_back(Seconds(start) * 1000.0);
        }
        // Confirms that the last switch really led back to the keyboard scheme and that its list
        // was rebuilt, by looking for one of its entries.
        if (input->GetPersonSchemeType() != Scheme_PersonKeyboard ||
            !UIControlEdit::FindEditWindow("ControlEdit/Scrollable/Control: Reload, Button 1"))
        {
            std::printf("the switches did not end on the person's keyboard list\n");
            return 2;
        }
        // Closed again, so that the next round measures a full opening.
        UISystem::Get()->SetScreenActive(UIScreen_ControlEdit, false, true);
    }
    const double open = Median(opening);
    const char* const names[3] = {"gamepad", "joystick", "mouse and keyboard"};
    std::printf("opening on the person list: %.3f ms (budget %.0f ms)\n", open, kBudgetMs);
    // Collected over all the medians instead of returning at the first miss, so every line is
    // printed.
    bool ok = open < kBudgetMs;
    for (int d = 0; d < 3; ++d)
    {
        const double median = Median(switches[d]);
        std::printf("switch to %s: %.3f ms (budget %.0f ms)\n", names[d], median, kBudgetMs);
        ok = ok && median < kBudgetMs;
    }
    return ok ? 0 : 1;
}

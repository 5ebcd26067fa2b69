// The player's control files: a scheme file in the user's Controls folder
// (read as each of the six schemes he keeps) and the file of chosen
// schemes, loaded beside the game's defaults; then every control's binding
// texts, the look-ups from each key and button back to its control, and a
// save and reload of what was read.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/LoadSaveSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "fuzz/FuzzSupport.h"
#include "input/InputSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
struct ControlsWorld
{
    ControlsWorld()
    {
        fuzz::QuietLog();
        OptionSystem::Get()->m_language = "english";
        TextDirectory::Get()->Load(fuzz::StageFolder() + "/media/spreadsheet/");
        InputSystem::Get()->m_defaultSchemeFolder = fuzz::StageFolder() + "/media/spreadsheet/";
        LoadSaveSystem::Get()->InitFolders();
        folder = InputSystem::Get()->GetControlsFolder();
    }

    ScopedEnv home{"HOME", fuzz::ScratchFolder()};
    ScopedEnv data{"XDG_DATA_HOME", fuzz::ScratchFolder() + "/data"};
    ScopedEnv config{"XDG_CONFIG_HOME", fuzz::ScratchFolder() + "/config"};
    ScopedEnv documents{"XDG_DOCUMENTS_DIR", nullptr};
    TestSystems systems{"OptionSystem", "LoadSaveSystem", "TextDirectory", "InputSystem"};
    std::string folder;
};

ControlsWorld& World()
{
    static ControlsWorld* world = new ControlsWorld();
    return *world;
}

void Write(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// Everything the game asks a loaded scheme.
void Walk(InputSystem& input, ControlScheme* scheme)
{
    if (!scheme)
        return;
    for (int control = 0; control <= Control_Count; ++control)
        for (int slot = 0; slot < 3; ++slot)
            input.GetBindingText(scheme, control, slot);
    for (int code = -1; code <= 256; ++code)
    {
        scheme->GetControlForKey(code);
        scheme->GetControlForMouseButton(code);
        scheme->GetControlForJoyStickButton(code);
        scheme->GetControlForJoyStickAxis(code);
    }
    for (int direction : {0, 1, 16, 256, 4096, 257, 272, 4097, 4112})
        scheme->GetControlForDPad(direction);
    for (int direction = -1; direction <= 1; ++direction)
    {
        input.GetSteerInputText(scheme->GetForwardAxis(), direction);
        input.GetSteerInputText(scheme->GetTurnAxis(), direction);
        input.GetSteerInputText(scheme->GetPitchAxis(), direction);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ControlsWorld& world = World();
    InputSystem& input = *InputSystem::Get();
    // Each input starts from an empty folder: nothing of the last one's
    // written files is read.
    std::filesystem::remove_all(world.folder);
    LoadSaveSystem::CreateDirectory(world.folder);
    // The same bytes as each of the six schemes a player keeps, and as his
    // choice of schemes.
    for (int type = Scheme_PersonKeyboard; type <= Scheme_ShipJoystick; ++type)
        Write(input.GetControlSchemeFilePath(type), data, size);
    Write(world.folder + "/controls.xml", data, size);
    input.LoadControlSchemes();
    for (int type = Scheme_PersonKeyboard; type <= Scheme_ShipJoystick; ++type)
        Walk(input, input.GetControlScheme(type));
    Walk(input, input.GetActiveControlScheme());
    input.ActivateShipControlScheme();
    Walk(input, input.GetActiveControlScheme());
    // What was read is written back and read again.
    input.SaveControlSchemes(true);
    input.LoadControlSchemes();
    Walk(input, input.GetControlScheme(Scheme_ShipGamepad));
    return 0;
}

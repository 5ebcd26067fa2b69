#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class Overlay;
class OverlayElement;
}

// A command's handler: the words of the typed line, word 0 being the
// command word as typed.
using ConsoleArgs = std::vector<std::string>;
using ConsoleCommandHandler = void (*)(const ConsoleArgs& words);

// Reading the words of a typed line. Numbers are decimal (a leading zero
// does not make octal); a word that is not a number reads as 0.
int ConsoleInt(const std::string& word);
long long ConsoleLong(const std::string& word);
float ConsoleReal(const std::string& word);
// The switch words: "on" and "true", "off" and "false", compared exactly.
bool IsOnWord(const std::string& word);
bool IsOffWord(const std::string& word);
// Compares a typed word to a name without case; "*" in the word is a
// wildcard.
bool MatchesWord(const std::string& name, const std::string& word);

// The colour fade of the "fade" command: from one colour to another over a
// number of seconds of play time. A start time of -1 means no fade runs.
struct ConsoleFade
{
    float start[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float end[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float startTime = -1.0f;
    float duration = -1.0f;
};

// The developer console: an overlay with a scrolling output of 19 lines and
// an input line, a command history and the table of commands. It opens only
// through the Console control, which the input system honours only with the
// developer setting "enable_test_commands".
class ConsoleSystem : public XML, public Singleton<ConsoleSystem>
{
public:
    static constexpr int kVisibleLines = 19;
    static constexpr size_t kLineWidth = 113;

    ConsoleSystem();
    ~ConsoleSystem() override;

    // Who fills the command table at Init: the game's top installs it, since
    // the commands reach every system of the game.
    using CommandRegistrar = void (*)(ConsoleSystem& console);
    static void SetCommandRegistrar(CommandRegistrar registrar) { s_registrar = registrar; }
    // Who puts the fade's colour on the current scene's lights; false when
    // there is no scene to colour.
    using FadeApplier = bool (*)(const float rgba[4]);
    static void SetFadeApplier(FadeApplier applier) { s_fadeApplier = applier; }

    void Init();
    void Tick();

    void Print(const std::string& text);
    void Clear();
    // One key press while the console is shown: the OIS key code, its text
    // character and whether a control key is held.
    void OnKey(int key, unsigned int text, bool ctrlDown);
    void ToggleVisible() { SetVisible(!m_visible); }
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    void SetLineNumbers(bool on);
    bool WriteToFile(const std::string& path);

    void RegisterCommand(const std::string& name, ConsoleCommandHandler handler);
    void UnregisterCommand(const std::string& name);
    void PrintCommandList();

    void SubmitInput();
    ConsoleArgs SplitArguments();
    void ExecuteCommand(const ConsoleArgs& words);
    void ApplyTickDelay();
    // One step of the colour fade on the play-time clock.
    void UpdateFade();
    static bool IsAllowedChar(char c);

    int GetCommandedFaction() const { return m_commandedFaction; }
    void SetCommandedFaction(int faction) { m_commandedFaction = faction; }
    float GetTickDelay() const { return m_tickDelay; }
    void SetTickDelay(float milliseconds) { m_tickDelay = milliseconds; }
    ConsoleFade& GetFade() { return m_fade; }

    // The live display of the joystick's axes (the command "axes").
    bool IsAxesDisplayOn() const { return m_axesDisplay; }
    void SetAxesDisplay(bool on) { m_axesDisplay = on; }

    const std::vector<std::string>& GetOutput() const { return m_outputLines; }
    const std::vector<std::string>& GetHistory() const { return m_history; }
    const std::string& GetInputLine() const { return m_inputLine; }
    int GetScrollPosition() const { return m_scrollPosition; }
    // The text the overlay shows: the lines from the scroll position on and
    // the input line.
    std::string BuildCaption() const;
    const std::map<std::string, ConsoleCommandHandler>& GetCommands() const { return m_commands; }

    // Counters of the test objects that commands make, so that their names
    // stay unique for the run.
    int NextCounter(const std::string& counter, int first);

private:
    bool FindOverlay();
    void ScrollTo(int position);
    int LastPage() const;

    static inline CommandRegistrar s_registrar = nullptr;
    static inline FadeApplier s_fadeApplier = nullptr;

    const char* m_allowedCharacters = "";
    bool m_redrawNeeded = true;
    int m_scrollPosition = 0;
    std::vector<std::string> m_outputLines;
    std::string m_inputLine;
    bool m_lineNumbers = false;
    ConsoleFade m_fade;
    std::map<std::string, ConsoleCommandHandler> m_commands;
    std::vector<std::string> m_history;
    int m_historyIndex = 0;
    float m_tickDelay = 0.0f;
    int m_commandedFaction = 0;
    Ogre::OverlayElement* m_textElement = nullptr;
    Ogre::Overlay* m_overlay = nullptr;

    bool m_visible = false;
    bool m_axesDisplay = false;
    std::map<std::string, int> m_counters;
};

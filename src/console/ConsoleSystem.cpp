/*
 * Runs a text console drawn in an Ogre overlay: keys edit an input line, Return splits it into
 * words and hands them to a registered handler, and printed text collects in a scrollable list of
 * lines. Editing, printing and scrolling change only stored state and raise m_redrawNeeded; Tick
 * later turns that state into one caption, so many prints in a frame cost one rebuild. Tick also
 * applies the frame delay and advances a colour fade, whether or not a redraw is due. The free
 * functions at the top turn typed words into numbers, switches and name matches, giving 0 for text
 * that is no usable number.
 */
#include "console/ConsoleSystem.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <OgreFont.h>
#include <OgreFontManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreStringConverter.h>
#include <OgreTextAreaOverlayElement.h>

#include "console/OverlayFonts.h"
#include "core/Numbers.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

namespace
{
constexpr int kKeyBack = 14;
constexpr int kKeyReturn = 28;
constexpr int kKeyHome = 199;
constexpr int kKeyUp = 200;
constexpr int kKeyPageUp = 201;
constexpr int kKeyEnd = 207;
constexpr int kKeyDown = 208;
constexpr int kKeyPageDown = 209;

// What may be typed: letters, digits, the blank and a few signs. The dollar
// sign, angle brackets, braces, the bar, tilde, grave accent, caret and at
// sign are left out.
const char kAllowedCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 "
                                  "+!\"#%&/()=?[]\\*-_.:,;'";
}

// A value outside int becomes 0 rather than the nearest limit: "3000000000" fits a long long but
// gives 0 here.
int ConsoleInt(const std::string& word)
{
    const long long value = ConsoleLong(word);
    return value > INT_MAX || value < INT_MIN ? 0 : static_cast<int>(value);
}

// Reads the leading number and ignores what follows it, so "12abc" gives 12, while "abc" and a
// value too large for long long give 0. A caller cannot tell a typed 0 from a failure.
long long ConsoleLong(const std::string& word)
{
    const char* begin = word.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // otherwise turn a good number into 0.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return 0;
    return value;
}

float ConsoleReal(const std::string& word)
{
    const char* begin = word.c_str();
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    // strtof accepts "inf" and "nan" and returns infinity on overflow; the finite test turns these
    // into 0 as well.
    if (end == begin || !std::isfinite(value))
        return 0.0f;
    return value;
}

// Exact and case-sensitive. A word that neither this nor IsOffWord accepts is no switch at all, so
// test both before treating it as off.
bool IsOnWord(const std::string& word)
{
    return word == "on" || word == "true";
}

bool IsOffWord(const std::string& word)
{
    return word == "off" || word == "false";
}

// The typed word is the pattern and the name is the text, so a '*' in the word matches any run of
// characters: "he*" matches "help". Case is ignored.
bool MatchesWord(const std::string& name, const std::string& word)
{
    return Ogre::StringUtil::match(name, word, false);
}

ConsoleSystem::ConsoleSystem() = default;

ConsoleSystem::~ConsoleSystem() = default;

void ConsoleSystem::Init()
{
    LogMsg("ConsoleSystem::Init", 3);
    // A missing overlay is only logged; FindOverlay looks again at each later use, and printed
    // lines are kept meanwhile.
    if (!FindOverlay())
        LogErr("ConsoleSystem::Init: no overlay console_overlay with console_text", 2);
    if (s_registrar)
        s_registrar(*this);
    m_allowedCharacters = kAllowedCharacters;
    SetVisible(false);
    Print("Welcome to the console.  Type \"help\" for a command list.");
}

void ConsoleSystem::Tick()
{
    ApplyTickDelay();
    UpdateFade();
    if (!m_redrawNeeded)
        return;
    const int count = static_cast<int>(m_outputLines.size());
    // A position equal to the count is allowed: it shows no lines, as with an empty console, where
    // both are 0.
    if (m_scrollPosition > count)
    {
        GAME_ASSERT_FAIL();
        m_scrollPosition = count;
    }
    if (m_scrollPosition < 0)
    {
        GAME_ASSERT_FAIL();
        m_scrollPosition = 0;
    }
    if (FindOverlay())
        m_textElement->setCaption(BuildCaption());
    m_redrawNeeded = false;
}

std::string ConsoleSystem::BuildCaption() const
{
    std::string caption;
    const int count = static_cast<int>(m_outputLines.size());
    const int last = std::min(count, std::max(m_scrollPosition, 0) + kVisibleLines);
    for (int i = std::max(m_scrollPosition, 0); i < last; ++i)
    {
        if (m_lineNumbers)
        {
            std::string number = std::to_string(i);
            number.resize(std::max<size_t>(number.size(), 5), ' ');
            caption += number;
        }
        caption += m_outputLines[i];
        caption += '\n';
    }
    caption += "] ";
    caption += m_inputLine;
    return caption;
}

// Breaks the text at newlines and at kLineWidth characters, not at word ends. An empty line inside
// the text is kept ("a\n\nb" gives three lines), but a closing newline adds none and an empty text
// prints nothing. The view jumps to the last page even if the user had scrolled up.
void ConsoleSystem::Print(const std::string& text)
{
    std::string line;
    for (char c : text)
    {
        // Testing the width before adding the character means a full line followed by a newline is
        // stored once, with no empty line after it.
        if (c == '\n' || line.size() >= kLineWidth)
        {
            m_outputLines.push_back(line);
            line.clear();
        }
        if (c != '\n')
            line += c;
    }
    if (!line.empty())
        m_outputLines.push_back(line);
    ScrollTo(LastPage());
}

void ConsoleSystem::Clear()
{
    m_outputLines.clear();
    m_scrollPosition = 0;
    m_redrawNeeded = true;
}

// The index of the first line on the last page, 0 when everything fits on one page.
int ConsoleSystem::LastPage() const
{
    return std::max(static_cast<int>(m_outputLines.size()) - kVisibleLines, 0);
}

void ConsoleSystem::ScrollTo(int position)
{
    m_scrollPosition = position;
    m_redrawNeeded = true;
}

// m_historyIndex runs from 0 to the history's length, where the length itself means the fresh line
// below the newest entry. With three entries, Up from 3 recalls entry 2, and Down from 2 goes back
// to 3 and an empty line. Recalling replaces whatever was typed. With Ctrl held, Up and Down
// scroll by one line instead, and Backspace clears the whole input.
void ConsoleSystem::OnKey(int key, unsigned int text, bool ctrlDown)
{
    const int historyLength = static_cast<int>(m_history.size());
    switch (key)
    {
    case kKeyBack:
        if (ctrlDown)
            m_inputLine.clear();
        else if (!m_inputLine.empty())
            m_inputLine.pop_back();
        break;
    case kKeyReturn:
        SubmitInput();
        break;
    case kKeyHome:
        m_scrollPosition = 0;
        break;
    case kKeyUp:
        if (ctrlDown)
        {
            m_scrollPosition = std::max(m_scrollPosition - 1, 0);
            break;
        }
        GAME_ASSERT(m_historyIndex >= 0 && m_historyIndex <= historyLength);
        m_historyIndex = std::max(m_historyIndex - 1, 0);
        if (historyLength > 0)
            m_inputLine = m_history[std::min(m_historyIndex, historyLength - 1)];
        break;
    case kKeyPageUp:
        m_scrollPosition = std::max(m_scrollPosition - kVisibleLines, 0);
        break;
    case kKeyEnd:
        m_scrollPosition = LastPage();
        break;
    case kKeyDown:
        if (ctrlDown)
        {
            if (m_scrollPosition < static_cast<int>(m_outputLines.size()) - kVisibleLines)
                ++m_scrollPosition;
            break;
        }
        GAME_ASSERT(m_historyIndex >= 0 && m_historyIndex <= historyLength);
        m_historyIndex = historyLength > 0 ? std::clamp(m_historyIndex + 1, 0, historyLength) : 0;
        if (m_historyIndex == historyLength)
            m_inputLine.clear();
        else
            m_inputLine = m_history[m_historyIndex];
        break;
    case kKeyPageDown:
        m_scrollPosition = std::max(std::min(m_scrollPosition + kVisibleLines, LastPage()), 0);
        break;
    default:
    {
        const char c = static_cast<char>(text & 0xFF);
        if (IsAllowedChar(c))
            m_inputLine += c;
        break;
    }
    }
    m_redrawNeeded = true;
}

bool ConsoleSystem::IsAllowedChar(char c)
{
    // strchr also finds the terminating zero, so without the first test a key that carries no text
    // would add a '\0' to the input.
    return c != '\0' && std::strchr(kAllowedCharacters, c) != nullptr;
}

void ConsoleSystem::SetVisible(bool visible)
{
    m_visible = visible;
    if (FindOverlay())
    {
        if (visible)
        {
            // Done before showing, so that the text has its fonts when the overlay appears.
            ReloadUnloadedOverlayFonts(m_overlay);
            m_overlay->show();
        }
        else
            m_overlay->hide();
    }
    m_redrawNeeded = true;
}

bool ConsoleSystem::FindOverlay()
{
    // Found at Init, or at first use when the overlay scripts loaded later.
    if (m_overlay && m_textElement)
        return true;
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlays)
        return false;
    m_overlay = overlays->getByName("console_overlay");
    // getOverlayElement throws for an unknown name, hence the question first.
    m_textElement = overlays->hasOverlayElement("console_text") ? overlays->getOverlayElement("console_text") : nullptr;
    if (!m_overlay || !m_textElement)
        return false;
    // A text area read from a script before its font was loaded draws no
    // text: the font is loaded now and given to it again.
    if (auto* area = dynamic_cast<Ogre::TextAreaOverlayElement*>(m_textElement))
    {
        const std::string font = area->getFontName();
        if (Ogre::FontPtr loaded = Ogre::FontManager::getSingleton().getByName(font))
        {
            loaded->load();
            area->setFontName(font);
        }
    }
    return true;
}

void ConsoleSystem::SetLineNumbers(bool on)
{
    m_lineNumbers = on;
    m_redrawNeeded = true;
}

// Replaces an existing file. The lines go out without their numbers, and the closing message is
// printed after the writing, so it is not in the file.
bool ConsoleSystem::WriteToFile(const std::string& path)
{
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file)
    {
        GAME_ASSERT_FAIL();
        Print("ERROR:  Couldn't open file: " + path);
        return false;
    }
    for (const std::string& line : m_outputLines)
        file << line << '\n';
    file.close();
    Print("Wrote console output to file: " + path);
    return true;
}

// Registering a name again replaces its handler.
void ConsoleSystem::RegisterCommand(const std::string& name, ConsoleCommandHandler handler)
{
    m_commands[name] = handler;
}

void ConsoleSystem::UnregisterCommand(const std::string& name)
{
    m_commands.erase(name);
}

void ConsoleSystem::PrintCommandList()
{
    Print("Command list:");
    for (const auto& entry : m_commands)
        Print(entry.first);
}

// The line enters the history before it runs, so unknown commands and lines of blanks can be
// recalled too. The index moves past the newest entry, so the next Up brings back this line.
void ConsoleSystem::SubmitInput()
{
    if (m_inputLine.empty())
        return;
    LogMsg("ConsoleSystem: " + m_inputLine, 2);
    m_history.push_back(m_inputLine);
    m_historyIndex = static_cast<int>(m_history.size());
    const ConsoleArgs words = SplitArguments();
    // A line of blanks or of an empty pair of quotes has no command word.
    if (!words.empty())
        ExecuteCommand(words);
    m_inputLine.clear();
    m_redrawNeeded = true;
}

// Splits at blanks outside quotes. Quotes are dropped and do not end a word: say "big gun" gives
// two words, and a"b c"d gives the single word ab cd. An unclosed quote prints an error, but the
// words found are still returned, the last one running to the end of the line.
ConsoleArgs ConsoleSystem::SplitArguments()
{
    ConsoleArgs words;
    std::string word;
    bool quoted = false;
    for (char c : m_inputLine)
    {
        if (c == '"')
            quoted = !quoted;
        else if (c == ' ' && !quoted)
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
    }
    if (!word.empty())
        words.push_back(word);
    if (quoted)
        Print("ERROR:  unclosed brackets");
    return words;
}

// The handler gets the command word too, as words[0], with its arguments from words[1] on. As that
// word may hold a '*', several names can match; the first one in the order of m_commands runs.
void ConsoleSystem::ExecuteCommand(const ConsoleArgs& words)
{
    if (words.empty())
        return;
    for (const auto& entry : m_commands)
    {
        if (MatchesWord(entry.first, words[0]))
        {
            entry.second(words);
            // Leaving right after the call also means the loop never steps on through m_commands
            // after a handler has registered or removed commands.
            return;
        }
    }
    Print("Unrecognized command:  " + words[0]);
}

// Blocks the calling thread for m_tickDelay milliseconds; the fraction is cut off, so 0.5 waits 0.
void ConsoleSystem::ApplyTickDelay()
{
    // At most a minute a frame, so that a typed 1e30 stays a number.
    if (m_tickDelay > 0.0f)
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(std::min(m_tickDelay, 60000.0f))));
}

// A start time of -1 means no fade is running. The colour is a straight mix by elapsed real time:
// a fade of 4 seconds begun at 10 is at t = 0.25 when the clock shows 11, three parts start colour
// and one part end colour.
void ConsoleSystem::UpdateFade()
{
    if (m_fade.startTime == -1.0f)
        return;
    // A fade of no time (or less) ends at once on its end colour.
    const float now = TimeSystem::Get()->GetRealTime();
    const float ratio = m_fade.duration > 0.0f ? (now - m_fade.startTime) / m_fade.duration : 1.0f;
    const float t = std::clamp(ratio, 0.0f, 1.0f);
    float mixed[4];
    for (int i = 0; i < 4; ++i)
        mixed[i] = m_fade.start[i] * (1.0f - t) + m_fade.end[i] * t;
    // Without an applier, or when it answers false, the fade stays active and is tried again next
    // tick, so it does not end before its end colour has been accepted.
    if (!s_fadeApplier || !s_fadeApplier(mixed))
        return;
    if (ratio >= 1.0f)
        m_fade.startTime = -1.0f;
}

// Answers the stored value and moves the counter on: with first = 5 the calls give 5, 6, 7. Only
// the call that creates a counter uses first; later ones ignore it.
int ConsoleSystem::NextCounter(const std::string& counter, int first)
{
    auto it = m_counters.find(counter);
    if (it == m_counters.end())
        it = m_counters.emplace(counter, first).first;
    const int next = it->second;
    it->second = AddSaturated(next, 1);
    return next;
}

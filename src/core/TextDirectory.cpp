/*
 * Loads the game's texts for the chosen language and hands them out by id. Load fills two stores:
 * a map from id to text, and a queue of window texts that waits until LocalizeUILayout puts them
 * into the CEGUI windows. The language and the upper-case switch come from OptionSystem, which
 * must exist before anything is loaded. Lookups read the map, and the InsertVar family then fills
 * tokens in a caller's own copy of a text.
 */
#include "core/TextDirectory.h"

#include <CEGUI/CEGUI.h>
#include <OgreStringConverter.h>

#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/SaveGames.h"
#include "core/StringUtil.h"
#include "core/UIText.h"

namespace
{
const std::string& Language()
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string fallback = "english";
    const OptionSystem* options = OptionSystem::Get();
    return !options->m_language.empty() ? options->m_language : fallback;
}
}

// A window's text and font are kept under the language's name.
template <class Io>
void WidgetLocalizationData::Fields(Io& io)
{
    io.Field("name", m_window, kRequired);
    io.Field(Language(), m_text, kRequired);
    // With the language "english" the keys are "english" and "english_font". An empty font leaves
    // the window's own font in place when the layout is localized.
    io.Field(Language() + "_font", m_font);
}

void WidgetLocalizationData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
    // Window texts go to the interface library, which trusts its UTF-8.
    m_text = ValidUtf8(m_text);
}

TextDirectory::TextDirectory() = default;

TextDirectory* TextDirectory::Create()
{
    // Singleton::Create would make a second instance and point to it; here the existing one, with
    // its loaded texts, is kept.
    if (TextDirectory* existing = Get())
    {
        GAME_ASSERT_FAIL();
        return existing;
    }
    return Singleton<TextDirectory>::Create();
}

TextDirectory::~TextDirectory()
{
    m_pendingWidgets.clear();
}

void TextDirectory::Load(const std::string& folder)
{
    // Kept for Reload. File names are appended directly, so the folder must end with a separator.
    m_folder = folder;
    for (const std::string& name : SaveGames::ListFiles(folder))
    {
        // The layout file also ends in "_loc.xml" but holds windows instead of ids, so it is left
        // out here and read separately below.
        if (!EndsWith(name, "_loc.xml") || name.find("layout_loc.xml") != std::string::npos)
            continue;
        LogMsg("Parsing text localization file: " + name, 2);
        LoadXML(XML::OpenDocument(folder + name, "text"));
    }
    // Makes the empty id a valid one that gives an empty text, so looking it up reports nothing.
    m_texts[""] = "";

    LogMsg("Parsing text localization file: layout_loc.xml", 2);
    const XmlElement layout = XML::OpenDocument(folder + "layout_loc.xml", "widget_localization_data");
    const xmlp::ChildRange widgets = layout.Children("widget");
    if (!widgets.Empty())
    {
        // Old rows are dropped only once the new layout is known to have some.
        m_pendingWidgets.clear();
        for (const XmlElement& node : widgets)
        {
            m_pendingWidgets.emplace_back();
            m_pendingWidgets.back().LoadXML(node);
        }
    }
    if (m_pendingWidgets.empty())
        LogErr("empty / missiong localization file", 3);
}

void TextDirectory::LoadXML(const XmlElement& root)
{
    std::vector<std::string> ids;
    std::vector<std::string> texts;
    ReadStringVector(root, "ID", ids, false);
    ReadStringVector(root, Language(), texts, false);
    // Ids and texts are paired by position. With three ids and two texts there is no telling which
    // is missing, so the whole file is dropped rather than texts shown under wrong ids.
    if (ids.size() != texts.size())
    {
        GAME_ASSERT_FAIL();
        LogErr("bad localization file", 3);
        return;
    }
    if (ids.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr("empty / missing localization file", 3);
        return;
    }
    const bool upperCase = OptionSystem::Get()->m_textLocalizationUpperCase;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // Every text ends up in the interface library, which trusts its UTF-8.
        std::string text = UnescapeNewlines(ValidUtf8(texts[i]));
        // An id that was loaded before is overwritten, so the file parsed last wins.
        m_texts[ids[i]] = upperCase ? UpperCaseOutsideMarkup(text) : text;
    }
}

void TextDirectory::Reload()
{
    // Cleared first, or ids that are gone from the files would live on. Load only queues the
    // window texts, so LocalizeUILayout must follow it.
    m_texts.clear();
    m_pendingWidgets.clear();
    Load(m_folder);
    LocalizeUILayout();
}

const std::string& TextDirectory::LookupText(const std::string& id) const
{
    auto found = m_texts.find(id);
    if (found != m_texts.end())
        return found->second;
    GAME_ASSERT_FAIL();
    LogErr("Failed LookupText on StringID: " + id, 2);
    // Returned by reference like a found text; a reference to a found text dies when Reload clears
    // the map, so callers should copy what they keep.
    return m_invalid;
}

std::string TextDirectory::LookupTextOrSame(const std::string& id) const
{
    auto found = m_texts.find(id);
    // An unknown id is a normal case here: it comes back as its own text, without a report.
    return found != m_texts.end() ? found->second : id;
}

void TextDirectory::LocalizeUILayout()
{
    LogMsg("LocalizeUILayout", 2);
    CEGUI::Window* root = nullptr;
    // Before CEGUI exists the root stays null, and each queued row then ends in an assertion.
    if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
        root = system->getDefaultGUIContext().getRootWindow();
    for (const WidgetLocalizationData& row : m_pendingWidgets)
    {
        // Window names are paths below the root window.
        if (!root || !root->isChild(row.m_window))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // getChild throws for an unknown path, which the isChild test above rules out.
        CEGUI::Window* window = root->getChild(row.m_window);
        // The cast makes CEGUI decode the bytes as UTF-8; a plain char pointer would be taken as
        // one character per byte.
        window->setText(reinterpret_cast<const CEGUI::utf8*>(UnescapeNewlines(row.m_text).c_str()));
        if (row.m_font.empty())
            continue;
        // An unknown font would throw from inside CEGUI; it is reported instead.
        if (CEGUI::FontManager::getSingleton().isDefined(row.m_font))
            window->setFont(row.m_font);
        else
            GAME_ASSERT_FAIL();
    }
    // Rows are used once, including those whose window wasn't found; another call does nothing
    // until a new Load.
    m_pendingWidgets.clear();
}

void TextDirectory::InsertVar(std::string& text, const std::string& token, const std::string& value)
{
    const size_t at = text.find(token);
    if (at == std::string::npos)
    {
        GAME_ASSERT_FAIL();
        LogErr("Failed InsertVar on token: " + token, 2);
        return;
    }
    // Only the first occurrence is replaced, so a token that stands twice needs two calls.
    text.replace(at, token.size(), value);
}

void TextDirectory::InsertVar(std::string& text, const std::string& token, int value)
{
    InsertVar(text, token, std::to_string(value));
}

void TextDirectory::InsertVar(std::string& text, const std::string& token, float value)
{
    // Six significant digits without padding: 2.5 gives "2.5", while 1234567 gives "1.23457e+06".
    InsertVar(text, token, Ogre::StringConverter::toString(value, 6, 0));
}

void TextDirectory::InsertVarText(std::string& text, const std::string& token, const std::string& id) const
{
    // An unknown id is reported by LookupText, and its invalid-text marker is what gets inserted.
    InsertVar(text, token, LookupText(id));
}

std::string TextDirectory::UnescapeNewlines(const std::string& text)
{
    CEGUI::String wide = ToCEGUIString(text);
    ::UnescapeNewlines(wide);
    return ToUTF8(wide);
}

std::string TextDirectory::UpperCaseOutsideMarkup(const std::string& text)
{
    return ToUTF8(ToUpperOutsideMarkup(ToCEGUIString(text)));
}

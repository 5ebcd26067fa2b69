#pragma once
#include <list>
#include <map>
#include <string>

#include "core/MediaPaths.h"
#include "core/Singleton.h"
#include "core/XML.h"

// The texts and font of one UI window in the current language.
class WidgetLocalizationData : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_window;
    std::string m_text;
    std::string m_font;
};

// Every player-visible text, by string id, in the chosen language (UTF-8),
// and the texts of the UI layouts waiting to be set on their windows.
class TextDirectory : public XML, public Singleton<TextDirectory>
{
public:
    TextDirectory();
    ~TextDirectory() override;

    // Makes the directory; a second call reports an assertion, makes nothing
    // and answers the one there is.
    static TextDirectory* Create();

    // Reads every "*_loc.xml" text file of the folder, then its layout file.
    void Load(const std::string& folder = kDefaultFolder);
    void LoadXML(const XmlElement& root) override;
    // Empties everything and reads it again, then sets the layout texts.
    void Reload();
    // The text of an id; "INVALID" with a logged error when there is none.
    const std::string& LookupText(const std::string& id) const;
    // The text of an id, or the id itself when there is none, unlogged: for
    // values that may be a text id or already the words to show.
    std::string LookupTextOrSame(const std::string& id) const;
    // Sets the pending layout texts and fonts on their windows.
    void LocalizeUILayout();
    size_t GetPendingWidgetCount() const { return m_pendingWidgets.size(); }

    // Replaces the first occurrence of token in text by the value.
    static void InsertVar(std::string& text, const std::string& token, const std::string& value);
    static void InsertVar(std::string& text, const std::string& token, int value);
    static void InsertVar(std::string& text, const std::string& token, float value);
    void InsertVarText(std::string& text, const std::string& token, const std::string& id) const;

    // A backslash before n or N becomes a line break; a trailing one is dropped.
    static std::string UnescapeNewlines(const std::string& text);
    // ASCII letters outside [markup] become upper case.
    static std::string UpperCaseOutsideMarkup(const std::string& text);

    static inline const std::string kDefaultFolder = kSpreadsheetFolder;

private:
    std::map<std::string, std::string> m_texts;
    const std::string m_invalid = "INVALID";
    std::list<WidgetLocalizationData> m_pendingWidgets;
    std::string m_folder = kDefaultFolder;
};

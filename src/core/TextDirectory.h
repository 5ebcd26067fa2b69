#pragma once
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

// Every player-visible text, by upper-case string id, in the chosen language.
class TextDirectory : public XML, public Singleton<TextDirectory>
{
public:
    TextDirectory();
    ~TextDirectory() override;

    void Load();
    // The text of an id; "INVALID" with a logged error when there is none.
    std::string LookupText(const std::string& id) const;
};

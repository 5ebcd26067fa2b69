#include "core/TextDirectory.h"

#include "core/LogSystem.h"

TextDirectory::TextDirectory() = default;

TextDirectory::~TextDirectory() = default;

void TextDirectory::Load()
{
    LogMsg("TextDirectory::Load", 3);
}

std::string TextDirectory::LookupText(const std::string& id) const
{
    LogErr("Failed LookupText on StringID: " + id, 2);
    return "INVALID";
}

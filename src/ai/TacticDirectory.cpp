#include "ai/TacticDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

TacticDirectory::TacticDirectory() = default;

TacticDirectory::~TacticDirectory() = default;

void TacticDirectory::Load()
{
    LogMsg("TacticDirectory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("tactic.xml"), "tactic");
}

#pragma once
#include <string>

// The game's data lies two levels above the working folder.
inline const std::string kMediaFolder = "../../media/";
inline const std::string kSpreadsheetFolder = "../../media/spreadsheet/";
inline const std::string kSoundFolder = "../../media/sound/";
inline const std::string kStellarFolder = "../../media/stellar/";

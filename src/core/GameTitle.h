#pragma once

// The game's title, used for its user folders and message captions.
inline const char* const kGameTitle = "Ostravine Talmirek";

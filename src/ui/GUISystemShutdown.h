#pragma once

// Destroys the GUI library's system and every window left in it. Each window
// is subscribed to the fonts' global size event, and the library looks a
// leaving subscriber up one by one among all of them: with the thousands of
// windows of the game's screens, shutting down spent most of its time there.
// The event goes first, so the windows leave it without a search.
void DestroyGUISystem();

#pragma once
#include <string>

class Fleet;
class Mobile;
class Scene;
class Wormhole;

// The names a player reads for an object, a place and a wormhole, in the current language. Each gives
// "INVALID" with an assertion for a null argument.

// The object's text, or its own name when it has none; a wormhole's name says where it leads.
std::string GetMobileName(const Mobile* mobile);
// The fleet's text with its home base's name, which is empty once the home base is gone.
std::string GetFleetName(const Fleet& fleet);
// A stellar's or landscape's text; a station is named after its ship; wormhole space has one name.
std::string GetSceneName(Scene* scene);
// "Unstable Wormhole", or the stable wormhole's destination: the planet, or its stellar when that is another.
std::string GetWormholeName(const Wormhole* wormhole);
// Where the object is, from the scene of its outermost container: near the planet of a stellar nearest to it (the
// stellar alone without planets), on a planet, in a station; "LOCATION_UNKNOWN" with an assertion for an object in
// no scene.
std::string GetLocationText(const Mobile* mobile);

// The sounds of timed effects: the heartbeat of a last stand (looped) and a
// stim's start and end.
#include <string>
#include <vector>

const std::vector<std::string>& EffectSoundNames()
{
    static const std::vector<std::string> names = {
        "stim/heartbeat_loop.ogg",
        "stim/stim_applied.ogg",
        "stim/stim_expired.ogg",
    };
    return names;
}

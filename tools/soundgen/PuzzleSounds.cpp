// The sounds of the story's puzzles and phenomena: the mirrors turning, the
// monolith's roof covers and the statues' hands scraping stone, and the
// pulsing drone of a pull toward the alien star system (looped).
#include <string>
#include <vector>

const std::vector<std::string>& PuzzleSoundNames()
{
    static const std::vector<std::string> names = {
        "device/MirrorUse1.ogg",        "device/MirrorUse2.ogg",    "device/MirrorUse3.ogg",
        "device/StoneScrapeStereo.ogg", "mission/stone_scrape.ogg", "wormhole/DronePulsing TBD01_37.ogg",
        "jump/Whoosh 8010_81_1.ogg",
    };
    return names;
}

// The sounds of the story's puzzles and phenomena: the mirrors turning, the
// monolith's roof covers and the statues' hands scraping stone, the riddle
// statues' rumble as they rise, and the
// pulsing drone of a pull toward the alien star system (looped); the
// story's own: the Continuum's whooshes, the comets' explosions, the dream's
// soundtrack and the sound of waking from it, and the ambience under the
// story's cut-scenes; the burning pillars' drone by the altar (looped) and
// the thunder of the volcanic landscape's storm.
#include <string>
#include <vector>

const std::vector<std::string>& PuzzleSoundNames()
{
    static const std::vector<std::string> names = {
        "device/MirrorUse1.ogg",
        "device/MirrorUse2.ogg",
        "device/MirrorUse3.ogg",
        "device/StoneScrapeStereo.ogg",
        "artifact/Explosion 8003_14_3.ogg",
        "mission/stone_scrape.ogg",
        "wormhole/DronePulsing TBD01_37.ogg",
        "jump/Whoosh 8010_81_1.ogg",
        "artifact/Whoosh 8004_83.ogg",
        "artifact/Whoosh 8004_83_reverse.ogg",
        "artifact/CometExplosion1.ogg",
        "artifact/CometExplosion2.ogg",
        "artifact/CometExplosion3.ogg",
        "artifact/DreamExit.ogg",
        "artifact/AmbienceFantasy DSL01_32.ogg",
        "soundtrack/Origin-of-the-Ancients_FULL_WSR2322901.mp3",
        "artifact/Drone 8006_15.ogg",
        "landscape/WeatherLightnin SFSE02_02_2.ogg",
        "landscape/WeatherLightnin SFSE02_02_3.ogg",
        "landscape/WeatherLightnin SFSE02_02_4.ogg",
    };
    return names;
}

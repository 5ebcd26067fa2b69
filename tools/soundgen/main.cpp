// soundgen SOUND_XML MEDIA_FOLDER: writes the game's generated sounds into
// MEDIA_FOLDER/sound: every file that the sound spreadsheet names, the
// particle emitter's default sound, sample voice lines and the layers of the
// soundtrack events. Sounds are synthesised (tones, noise, chords) and
// written by libsndfile as Ogg Vorbis, or as MP3 for the names ending in
// ".mp3"; spoken lines come from espeak-ng and fall back to a tone when it
// is not installed.
#include <sndfile.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace
{
const int kRate = 44100;
const double kPi = 3.14159265358979323846;

// Interleaved float samples with their channel count.
struct Audio
{
    int channels = 1;
    int rate = kRate;
    std::vector<float> samples;
    size_t Frames() const { return samples.size() / size_t(channels); }
};

// A small reproducible noise source, so that every build writes the same
// files.
struct Noise
{
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

uint32_t Hash(const std::string& text)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

Audio Silence(double seconds, int channels = 1)
{
    Audio a;
    a.channels = channels;
    a.samples.assign(size_t(seconds * kRate) * size_t(channels), 0.0f);
    return a;
}

// Fades the first and last few milliseconds, so that nothing clicks.
void Edges(Audio& a, double seconds = 0.005)
{
    const size_t frames = a.Frames();
    const size_t ramp = std::min(frames / 2, size_t(seconds * a.rate));
    for (size_t f = 0; f < ramp; ++f)
    {
        const float g = float(f) / float(ramp);
        for (int c = 0; c < a.channels; ++c)
        {
            a.samples[f * size_t(a.channels) + size_t(c)] *= g;
            a.samples[(frames - 1 - f) * size_t(a.channels) + size_t(c)] *= g;
        }
    }
}

// A blip: a sine that falls away quickly.
Audio Blip(double hz, double seconds, double decay)
{
    Audio a = Silence(seconds);
    for (size_t f = 0; f < a.Frames(); ++f)
    {
        const double t = double(f) / kRate;
        a.samples[f] = float(0.5 * std::exp(-t * decay) * std::sin(2 * kPi * hz * t));
    }
    Edges(a);
    return a;
}

// Two alternating tones, as an alarm.
Audio Alarm(double low, double high, double seconds, double beat)
{
    Audio a = Silence(seconds);
    for (size_t f = 0; f < a.Frames(); ++f)
    {
        const double t = double(f) / kRate;
        const double hz = std::fmod(t, 2 * beat) < beat ? low : high;
        a.samples[f] = float(0.4 * std::sin(2 * kPi * hz * t));
    }
    Edges(a);
    return a;
}

// Noise shaped by an envelope and smoothed by a one-pole filter (smaller
// `smoothing` is darker).
Audio ShapedNoise(double seconds, double smoothing, uint32_t seed, const std::function<double(double)>& envelope)
{
    Audio a = Silence(seconds);
    Noise noise(seed);
    float low = 0.0f;
    for (size_t f = 0; f < a.Frames(); ++f)
    {
        low += float(smoothing) * (noise.Next() - low);
        a.samples[f] = float(0.8 * envelope(double(f) / kRate / seconds)) * low;
    }
    Edges(a);
    return a;
}

// A hum: a low tone with a slow tremolo and an octave above; loops cleanly
// when the length holds whole cycles.
Audio Hum(double hz, double seconds, double tremolo)
{
    Audio a = Silence(seconds);
    for (size_t f = 0; f < a.Frames(); ++f)
    {
        const double t = double(f) / kRate;
        const double level = 0.3 * (0.75 + 0.25 * std::sin(2 * kPi * tremolo * t));
        a.samples[f] = float(level * (std::sin(2 * kPi * hz * t) + 0.4 * std::sin(4 * kPi * hz * t)));
    }
    return a;
}

// Stereo chords, one per bar, with a soft attack and release per bar.
Audio Chords(const std::vector<std::vector<double>>& bars, double barSeconds, double pulse)
{
    Audio a = Silence(barSeconds * double(bars.size()), 2);
    for (size_t f = 0; f < a.Frames(); ++f)
    {
        const double t = double(f) / kRate;
        const size_t bar = std::min(bars.size() - 1, size_t(t / barSeconds));
        const double inBar = t - double(bar) * barSeconds;
        const double envelope = std::min(1.0, inBar / 0.3) * std::min(1.0, (barSeconds - inBar) / 0.3);
        const double beat = pulse > 0 ? 0.6 + 0.4 * std::cos(2 * kPi * pulse * t) : 1.0;
        double left = 0.0, right = 0.0;
        for (size_t n = 0; n < bars[bar].size(); ++n)
        {
            const double s = std::sin(2 * kPi * bars[bar][n] * t);
            (n % 2 ? right : left) += s;
            (n % 2 ? left : right) += 0.5 * s;
        }
        const double gain = 0.25 * envelope * beat / double(bars[bar].size());
        a.samples[2 * f] = float(gain * left);
        a.samples[2 * f + 1] = float(gain * right);
    }
    return a;
}

bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    return true;
}

bool Write(const Audio& a, const std::string& path)
{
    MakeFolders(path);
    const auto endsWith = [&](const char* suffix) {
        const size_t length = std::char_traits<char>::length(suffix);
        return path.size() > length && path.compare(path.size() - length, length, suffix) == 0;
    };
    SF_INFO info{};
    info.channels = a.channels;
    info.samplerate = a.rate;
    if (endsWith(".ogg"))
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else if (endsWith(".mp3"))
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    else
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        std::fprintf(stderr, "soundgen: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const sf_count_t written = sf_writef_float(file, a.samples.data(), sf_count_t(a.Frames()));
    sf_close(file);
    return written == sf_count_t(a.Frames());
}

bool Read(const std::string& path, Audio& a)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return false;
    a.channels = info.channels;
    a.rate = info.samplerate;
    a.samples.assign(size_t(info.frames) * size_t(info.channels), 0.0f);
    const sf_count_t read = sf_readf_float(file, a.samples.data(), info.frames);
    sf_close(file);
    return read > 0;
}

// Speaks `text` with espeak-ng (run directly, no shell); a two-note tone
// when espeak-ng is missing or fails.
Audio Speak(const std::string& text, const std::string& scratch)
{
    const std::string wav = scratch + "/soundgen_voice.wav";
    std::vector<std::string> args = {"espeak-ng", "-v", "en", "-s", "150", "-w", wav, text};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    Audio voice;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) == 0 &&
        waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && Read(wav, voice))
    {
        std::remove(wav.c_str());
        return voice;
    }
    static bool warned = false;
    if (!warned)
        std::fprintf(stderr, "soundgen: espeak-ng is not available; spoken lines become tones\n");
    warned = true;
    Audio tone = Blip(660.0, 0.6, 3.0);
    const Audio second = Blip(440.0, 0.6, 3.0);
    tone.samples.insert(tone.samples.end(), second.samples.begin(), second.samples.end());
    return tone;
}

const char* const kCountDown[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};

// The sound for a file the spreadsheet names, chosen by its name.
Audio ForName(const std::string& name, const std::string& scratch)
{
    const uint32_t h = Hash(name);
    const std::string::size_type digits = name.find_first_of("0123456789");
    if (Contains(name, "jump_sequence") && digits != std::string::npos)
    {
        const int n = std::atoi(name.c_str() + digits);
        if (n >= 1 && n <= 10)
            return Speak(kCountDown[n - 1], scratch);
    }
    if (Contains(name, "jump_sequence_init"))
        return Speak("Jump sequence initiated", scratch);
    if (Contains(name, "jump_sequence_abort"))
        return Speak("Jump aborted", scratch);
    if (Contains(name, "jump_sequence_reentry"))
        return Speak("Re-entry", scratch);
    // Ship sounds.
    if (Contains(name, "engine_hum"))
        return Hum(82.5, 2.0, 1.0);
    if (Contains(name, "SpeedBoostLoop"))
        return Hum(165.0, 2.0, 4.0);
    if (Contains(name, "SpeedBoostStart") || Contains(name, "jump_enter"))
        return ShapedNoise(1.0, 0.3, h, [](double x) { return std::min(1.0, 4.0 * x) * (1.0 - x); });
    if (Contains(name, "SpeedBoostEnd") || Contains(name, "jump_exit"))
        return ShapedNoise(1.0, 0.15, h, [](double x) { return std::exp(-3.0 * x); });
    if (Contains(name, "Thruster"))
        return ShapedNoise(0.3, 0.6, h, [](double x) { return std::exp(-6.0 * x); });
    if (Contains(name, "NoEnergy"))
        return Alarm(220.0, 180.0, 0.4, 0.2);
    if (Contains(name, "ComputerBeep"))
        return Blip(1320.0, 0.25, 8.0);
    if (Contains(name, "landing"))
        return ShapedNoise(2.0, 0.04, h, [](double) { return 1.0; });
    if (Contains(name, "8004_03"))
        return ShapedNoise(2.5, 0.12, h, [](double x) { return std::min(1.0, 6.0 * x) * std::exp(-1.5 * x); });
    if (Contains(name, "8004_33"))
        return Hum(110.0, 11.0, 0.5);
    if (Contains(name, "8004_44"))
        return Alarm(880.0, 660.0, 4.0, 0.25);
    if (Contains(name, "shield_hit"))
        return ShapedNoise(0.4, 0.5, h, [](double x) { return std::exp(-5.0 * x); });
    if (Contains(name, "shield_warning"))
        return Alarm(660.0 + (h % 5) * 40.0, 880.0, 1.2, 0.15);
    if (Contains(name, "shield_danger"))
        return Alarm(440.0 + (h % 5) * 40.0, 990.0, 1.2, 0.08);
    if (Contains(name, "destroyed"))
        return ShapedNoise(2.0, 0.08, h, [](double x) { return std::exp(-4.0 * x); });
    if (Contains(name, "woosh") || Contains(name, "engine_jump") || Contains(name, "exit_jump"))
        return ShapedNoise(1.2, 0.2 + (h % 4) * 0.1, h, [](double x) { return std::sin(kPi * x); });
    if (Contains(name, "lightning"))
        return ShapedNoise(0.8, 0.9, h, [](double x) { return std::exp(-8.0 * x); });
    if (Contains(name, "jump_space_loop"))
        return ShapedNoise(3.0, 0.05, h, [](double) { return 1.0; });
    if (Contains(name, "wormhole") || Contains(name, "dock_beam") || Contains(name, "enter_stellar"))
        return Hum(55.0 + (h % 6) * 11.0, 2.0, 2.0 + (h % 3));
    if (Contains(name, "music/") || Contains(name, "galaxy_view") || Contains(name, "galactic_news"))
    {
        const double root = 110.0 * std::pow(2.0, double(h % 5) / 12.0);
        return Chords({{root, root * 1.5, root * 2.52},
                       {root * 1.33, root * 2.0, root * 2.67},
                       {root * 1.12, root * 1.68, root * 2.25},
                       {root, root * 1.5, root * 2.0}},
                      2.0, Contains(name, "battle") ? 2.0 : 0.0);
    }
    // Interface sounds and anything else: a short blip of its own pitch.
    const double hz = 400.0 + double(h % 800);
    return Blip(hz, Contains(name, "tutorial") ? 0.6 : 0.15, Contains(name, "hover") ? 40.0 : 20.0);
}
}

const std::vector<std::string>& CombatSoundNames();
const std::vector<std::string>& ColonySoundNames();
const std::vector<std::string>& StationSoundNames();
const std::vector<std::string>& EffectSoundNames();
const std::vector<std::string>& PuzzleSoundNames();

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "usage: soundgen SOUND_XML MEDIA_FOLDER [COMPONENT_XML]\n");
        return 2;
    }
    const std::string folder = std::string(argv[2]) + "/sound/";
    MakeFolders(folder);
    const std::string scratch = argv[2];

    pugi::xml_document spreadsheet;
    if (!spreadsheet.load_file(argv[1]))
    {
        std::fprintf(stderr, "soundgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> written;
    int failures = 0;
    auto emit = [&](const std::string& name, const Audio& audio) {
        for (const std::string& done : written)
            if (done == name)
                return;
        written.push_back(name);
        if (!Write(audio, folder + name))
            ++failures;
    };
    auto emitNamed = [&](const std::string& name) {
        // Names stay below the sound folder.
        if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
        {
            std::fprintf(stderr, "soundgen: skipping the file name \"%s\"\n", name.c_str());
            return;
        }
        emit(name, ForName(name, scratch));
    };
    for (pugi::xml_node row : spreadsheet.child("sounds").children("sound"))
        emitNamed(row.child_value("file"));

    // The ship sounds the game names itself.
    for (const char* name : {"ship/NoEnergy.ogg", "ship/SpaceShip 8007_58_1 Thruster.ogg", "ship/SpeedBoostLoop.ogg",
                             "ship/SpeedBoostStart.ogg", "ship/SpeedBoostEnd.ogg", "ship/SpaceShip 8004_03.ogg",
                             "ship/SpaceShip 8004_03_mono.ogg", "jump/SpaceShip 8004_33.ogg",
                             "jump/SpaceShip 8004_44.ogg", "weapon/chargeup/ComputerBeep SFSE02_19_2.ogg"})
        emitNamed(name);
    for (const std::string& name : CombatSoundNames())
        emitNamed(name);
    for (const std::string& name : ColonySoundNames())
        emitNamed(name);
    for (const std::string& name : StationSoundNames())
        emitNamed(name);
    for (const std::string& name : EffectSoundNames())
        emitNamed(name);
    for (const std::string& name : PuzzleSoundNames())
        emitNamed(name);
    // The sounds the ship components name: engine hums, landings, jumps and
    // shield hits.
    if (argc == 4)
    {
        pugi::xml_document components;
        if (!components.load_file(argv[3]))
        {
            std::fprintf(stderr, "soundgen: cannot read %s\n", argv[3]);
            return 1;
        }
        for (pugi::xml_node component : components.child("components").children())
            for (pugi::xml_node key : component.children())
                if (std::string(key.name()).rfind("sound_", 0) == 0)
                    emitNamed(key.child_value());
    }

    // The particle sound emitter's default: a gushing, looping noise.
    emit("geyser5.ogg", ShapedNoise(3.0, 0.15, 5, [](double x) { return 0.7 + 0.3 * std::sin(2 * kPi * 3 * x); }));
    // A destroyed alien portal: a low, wet, bubbling loop.
    emit("device/AlienPortalGurgle.ogg",
         ShapedNoise(3.0, 0.05, 23, [](double x) { return 0.6 + 0.4 * std::abs(std::sin(2 * kPi * 4 * x)); }));
    // A creature climbing out of the water: a splash that runs off in drips.
    emit("creature/WaterSpawn.ogg", ShapedNoise(1.5, 0.35, 31, [](double x) {
             return std::exp(-5.0 * x) * (0.7 + 0.3 * std::sin(2 * kPi * 9 * x));
         }));
    // Persons: footsteps on each ground (short thumps, a little different
    // for each foot and step), and the sounds their animations play.
    for (const char* ground : {"metal", "rock", "snow", "grass"})
        for (const char* side : {"left", "right"})
            for (int step = 1; step <= 2; ++step)
            {
                const std::string name =
                    std::string("footstep_") + ground + "_" + side + "_" + std::to_string(step) + ".wav";
                emit(name, ShapedNoise(0.15, 0.6, Hash(name), [](double x) { return std::exp(-12.0 * x); }));
            }
    // A deck plate clanking under a boot now and then, in the stations.
    emit("person/DeckPlateClank1.ogg", Blip(640.0, 0.25, 18.0));
    emit("person/DeckPlateClank2.ogg", Blip(560.0, 0.3, 16.0));
    for (const char* name : {"person/punch_1.ogg", "person/punch_2.ogg", "person/hurt.ogg", "person/die.ogg"})
        emit(name, ShapedNoise(0.35, 0.4, Hash(name), [](double x) { return std::exp(-6.0 * x); }));
    // Shots: a missile's engine roar, fly-by whooshes in space and on the
    // ground, and a shield's deflection.
    emit("weapon/missile/MissileFlight.ogg", ShapedNoise(2.0, 0.4, 13, [](double x) { return 0.8; }));
    for (const char* name :
         {"weapon/woosh/DopplerSciFi 8006_10_2.ogg", "weapon/woosh/DopplerSciFi 8006_10_2_pitchup.ogg",
          "weapon/woosh/DopplerSciFi 8006_10_3.ogg", "weapon/woosh/DopplerSciFi 8006_10_3_pitchup.ogg",
          "weapon/woosh/Zip 8004_94_1.ogg", "weapon/woosh/Zip 8004_94_2.ogg"})
        emit(name, ShapedNoise(0.5, 0.5, 14, [](double x) { return std::sin(kPi * x); }));
    emit("weapon/deflection/Electricity 8003_02_1.ogg", Blip(1800.0, 0.3, 12.0));
    emit("person/jump.ogg", ShapedNoise(0.3, 0.3, 11, [](double x) { return std::sin(kPi * x); }));
    emit("person/gun_shot.ogg", ShapedNoise(0.25, 0.95, 12, [](double x) { return std::exp(-14.0 * x); }));
    emit("person/charge.ogg", Hum(220.0, 1.5, 6.0));
    emit("person/reload.ogg", Blip(900.0, 0.2, 25.0));
    emit("person/roar.ogg", Hum(70.0, 1.2, 9.0));
    emit("ship/board_ship.ogg", Blip(520.0, 0.4, 8.0));
    // The alien mother ship charging its guns, and one volley of them.
    emit("ship/AlienMotherShipActivate.ogg", Hum(55.0, 4.0, 3.0));
    emit("ship/AlienMotherShipFire.ogg", ShapedNoise(0.6, 0.7, 17, [](double x) { return std::exp(-6.0 * x); }));
    emit("artifact/HitMetal 8006_83_1.ogg", Blip(1400.0, 0.6, 6.0));
    // A summoned creature's arrival: a metal swell that rises and rings out.
    emit("artifact/CrescendoMetal DSL02_17_1.ogg",
         ShapedNoise(2.5, 0.3, 41, [](double x) { return x < 0.7 ? x / 0.7 : std::exp(-8.0 * (x - 0.7)); }));
    // Hulls striking each other: the collision handler takes the two by turns.
    emit("explosion/HitMetal 8009_65_2_stereo.ogg",
         ShapedNoise(0.35, 0.8, 9, [](double x) { return std::exp(-10.0 * x); }));
    emit("explosion/HitMetal 8009_65_3_stereo.ogg",
         ShapedNoise(0.4, 0.75, 13, [](double x) { return std::exp(-8.0 * x); }));
    // Fire in the alien home world's maze: the ground's rumble before it
    // breaks open, then the roar of the flames.
    emit("explosion/FireEruptionPre1.ogg", Hum(45.0, 1.2, 4.0));
    emit("explosion/FireEruptionPre2.ogg", Hum(38.0, 1.2, 5.0));
    emit("explosion/FireEruption1.ogg", ShapedNoise(1.5, 0.8, 21, [](double x) { return std::exp(-2.5 * x); }));
    emit("explosion/FireEruption2.ogg", ShapedNoise(1.6, 0.8, 23, [](double x) { return std::exp(-2.0 * x); }));
    // The HUD's own cues: the speaker panel opening and missiles closing in.
    emit("ui/Communicator 8005_87_3.ogg", Blip(1200.0, 0.35, 10.0));
    emit("ui/Telemetry 8004_68.ogg", Blip(1600.0, 0.3, 14.0));
    // The factions' voice-over on character creation.
    emit("voice/chargen_1.ogg", Speak("Welcome aboard, pilot.", scratch));
    emit("voice/chargen_2.ogg", Speak("The stellars are at war.", scratch));
    emit("voice/chargen_3.ogg", Speak("Choose your path well.", scratch));
    emit("voice/chargen_dade_ruvizuz.ogg", Speak("The Dade Ruvizuz take what they need.", scratch));
    emit("voice/chargen_ostravine.ogg", Speak("Ostravine trade lanes span the stars.", scratch));
    emit("voice/chargen_zid.ogg", Speak("The Zid answer to no one.", scratch));
    emit("voice/chargen_zozar_ovizo.ogg", Speak("The Zozar Ovizo remember every debt.", scratch));
    // The mission briefings, step by step, and the crimes a wanted pilot's
    // briefing lists after its first line.
    emit("voice/brief/bounty_1.ogg", Speak("A price is on this pilot's head.", scratch));
    emit("voice/brief/bounty_2.ogg", Speak("He was last seen near this planet.", scratch));
    emit("voice/brief/invasion_1.ogg", Speak("Our forces gather at the home station.", scratch));
    emit("voice/brief/invasion_2.ogg", Speak("Take the planet. The drop ships are ready.", scratch));
    emit("voice/brief/invasion_defences.ogg",
         Speak("Their colony has air support or mechs. Expect a hard landing.", scratch));
    emit("voice/brief/invasion_promotion.ogg", Speak("Succeed, and you will be promoted.", scratch));
    emit("voice/brief/space_battle_1.ogg", Speak("Our fleet launches from the home station.", scratch));
    emit("voice/brief/space_battle_2.ogg", Speak("Destroy the enemy station.", scratch));
    emit("voice/brief/space_battle_battleship.ogg",
         Speak("A battleship guards the station. Expect heavy fire.", scratch));
    emit("voice/brief/survey_planet_1.ogg", Speak("A new galaxy lies beyond the wormhole.", scratch));
    emit("voice/brief/survey_planet_2.ogg", Speak("Set five survey beacons on the planet.", scratch));
    emit("voice/brief/unstable_wormhole_1.ogg", Speak("An unstable wormhole has opened. Scan it.", scratch));
    emit("voice/brief/path_to_alien_stellar_1.ogg", Speak("The rune shows the way to the aliens.", scratch));
    emit("voice/brief/alien_planet_invasion_1.ogg", Speak("The aliens have landed. Drive them off.", scratch));
    emit("voice/brief/alien_space_portal_1.ogg", Speak("Destroy the alien space portal.", scratch));
    emit("voice/crime/Piracy.ogg", Speak("Wanted for piracy.", scratch));
    emit("voice/crime/Illegal Trade.ogg", Speak("Wanted for illegal trade.", scratch));
    // The promotions' voice lines, one for each rank.
    emit("voice/rank/rank_1.ogg", Speak("You have joined the ranks.", scratch));
    emit("voice/rank/rank_2.ogg", Speak("Promoted to rank two. The ship is yours.", scratch));
    emit("voice/rank/rank_3.ogg", Speak("Promoted to rank three.", scratch));
    emit("voice/rank/rank_4.ogg", Speak("Promoted to rank four.", scratch));
    emit("voice/rank/rank_5.ogg", Speak("Promoted to rank five.", scratch));
    emit("voice/rank/rank_6.ogg", Speak("Promoted to rank six.", scratch));
    emit("voice/rank/rank_7.ogg", Speak("Promoted to rank seven.", scratch));
    emit("voice/rank/rank_8.ogg", Speak("You now command the faction.", scratch));
    // The conversations' voices: every recording a line of
    // conversation_dialog.xml names says the line's English text (tokens
    // read as "pilot"), and the officers' greetings.
    {
        const std::string spreadsheets = std::string(argv[1]).substr(0, std::string(argv[1]).find_last_of('/') + 1);
        pugi::xml_document dialogs;
        pugi::xml_document texts;
        if (dialogs.load_file((spreadsheets + "conversation_dialog.xml").c_str()) &&
            texts.load_file((spreadsheets + "english_loc.xml").c_str()))
        {
            std::map<std::string, std::string> english;
            const pugi::xml_node root = texts.child("text");
            for (pugi::xml_node id = root.child("ID"); id; id = id.next_sibling("ID"))
                english[id.child_value()] = id.next_sibling("english").child_value();
            for (pugi::xml_node set : dialogs.child("dialog_sets").children("dialog_set"))
                for (pugi::xml_node entry : set.children("dialog_entry"))
                    for (pugi::xml_node voice : entry.children("voice_over"))
                    {
                        std::string said = english[entry.child_value("text")];
                        for (size_t at = said.find('$'); at != std::string::npos; at = said.find('$'))
                        {
                            const size_t end = said.find('$', at + 1);
                            said.replace(at, end == std::string::npos ? std::string::npos : end - at + 1, "pilot");
                        }
                        for (size_t at = said.find("\\n"); at != std::string::npos; at = said.find("\\n"))
                            said.replace(at, 2, " ");
                        const std::string name = voice.child_value();
                        if (name.rfind("voice/", 0) == 0 && name.find("..") == std::string::npos && !said.empty())
                            emit(name, Speak(said, scratch));
                    }
        }
        else
            std::fprintf(stderr, "soundgen: no conversation lines in %s\n", spreadsheets.c_str());
    }
    // The station crew, hit by a friend's shot; a marine over a fallen foe.
    emit("voice/crew/WatchYourFire.ogg", Speak("Watch your fire, pilot!", scratch));
    emit("voice/crew/HoldYourFire.ogg", Speak("Hold your fire!", scratch));
    emit("voice/taunt/OneLess.ogg", Speak("One less.", scratch));
    emit("voice/taunt/StayDown.ogg", Speak("Stay down.", scratch));
    emit("voice/talk/greeting_comms_1.ogg", Speak("Communications.", scratch));
    emit("voice/talk/greeting_comms_2.ogg", Speak("Yes, pilot?", scratch));
    emit("voice/talk/greeting_comms_3.ogg", Speak("Channels are open.", scratch));
    emit("voice/talk/greeting_mission_officer.ogg", Speak("Ready for a mission?", scratch));
    emit("voice/talk/greeting_engineer.ogg", Speak("What needs fixing?", scratch));
    // The intro slides' narration.
    emit("voice/intro_1.ogg", Speak("Four powers hold the stellars between them.", scratch));
    emit("voice/intro_2.ogg", Speak("Beyond the wormholes, something stirs.", scratch));
    // The last words of the story, by the path the player chose.
    emit("voice/intro/End_1B.ogg",
         Speak("A new sun rises over the galaxy. Its light will keep the dark away for a thousand years.", scratch));
    emit("voice/intro/End_2B.ogg",
         Speak("The void has taken them. The galaxy is quiet now, and the quiet is ours.", scratch));
    // The soundtrack event's layers: calm chords, and a pulsing combat bed.
    emit(
        "fmod/music/ambient.ogg",
        Chords({{220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}, {220.0, 261.6, 329.6}}, 2.0, 0.0));
    emit("fmod/music/combat.ogg",
         Chords({{110.0, 164.8, 220.0}, {116.5, 174.6, 233.1}, {110.0, 164.8, 220.0}, {98.0, 146.8, 196.0}}, 1.0, 4.0));
    // The main menu's ambience: slow, low chords under the menu, looped.
    emit("soundtrack/AmbienceSciFi 8008_58.ogg",
         Chords({{110.0, 164.8, 246.9}, {98.0, 146.8, 220.0}, {103.8, 155.6, 233.1}, {110.0, 164.8, 246.9}}, 3.0, 0.0));
    // The credits' music: a rising, marching progression, looped.
    emit(
        "soundtrack/Quorvel_OT_Combat2.mp3",
        Chords({{146.8, 220.0, 293.7}, {164.8, 246.9, 329.6}, {174.6, 261.6, 349.2}, {196.0, 293.7, 392.0}}, 1.5, 2.0));
    // The news of an alien portal: low, uneasy chords over a slow throb,
    // looped under the report.
    emit("soundtrack/MusicSciFi SFSE03_49.ogg",
         Chords({{55.0, 77.8, 116.5}, {58.3, 82.4, 123.5}, {51.9, 73.4, 110.0}, {55.0, 77.8, 103.8}}, 2.5, 0.5));
    // A faction's defeat: a dark, slow drone under the dialog, looped.
    emit("soundtrack/DroneDark TBD02_42.mp3",
         Chords({{41.2, 61.7, 82.4}, {38.9, 58.3, 77.8}, {41.2, 61.7, 87.3}, {36.7, 55.0, 73.4}}, 4.0, 0.25));
    // The monolith's and the altar's drone: lower and slower than the
    // defeat's, with a faint throb, looped while the player stands there.
    emit("soundtrack/DroneDark TBD01_39.mp3",
         Chords({{32.7, 49.0, 65.4}, {30.9, 46.2, 61.7}, {34.6, 51.9, 69.3}, {32.7, 49.0, 65.4}}, 5.0, 0.15));
    // Peace between two factions: a broad, rising orchestral cadence under
    // the dialog, played once.
    emit(
        "ui/MusicOrchestra DSL03_64.ogg",
        Chords({{196.0, 246.9, 293.7}, {220.0, 277.2, 329.6}, {246.9, 293.7, 370.0}, {261.6, 329.6, 392.0}}, 1.5, 0.0));
    // The nightmare on Vevudav: a creature's lair at night, a low, uneasy
    // drone with a slow pulse, looped.
    emit("soundtrack/19 Creature - Lair - Nocturnal.ogg",
         Chords({{46.2, 65.4, 97.9}, {43.7, 61.7, 92.5}, {49.0, 69.3, 103.8}, {46.2, 65.4, 92.5}}, 3.5, 0.35));
    // Virgo's music: a drifting ambience of open fifths, and a driving,
    // pulsing track for its fights, both looped.
    emit(
        "soundtrack/VirgoDrift.ogg",
        Chords({{130.8, 196.0, 293.7}, {146.8, 220.0, 329.6}, {123.5, 185.0, 277.2}, {130.8, 196.0, 261.6}}, 3.0, 0.0));
    emit("soundtrack/VirgoCombat.ogg",
         Chords({{98.0, 146.8, 196.0}, {103.8, 155.6, 207.7}, {92.5, 138.6, 185.0}, {98.0, 146.8, 220.0}}, 1.0, 6.0));
    // The close of a fight: two falling chords, played once.
    emit("fmod/music/end_of_combat.ogg", Chords({{220.0, 277.2, 329.6}, {164.8, 207.7, 246.9}}, 1.0, 0.0));
    // The floaty lights' soft, shimmering hum, looped.
    emit("decor/FloatyLightsHum.ogg",
         ShapedNoise(3.0, 0.06, 47, [](double x) { return 0.5 + 0.5 * std::sin(2 * kPi * 5 * x); }));
    // A kit's turret locking together: a clank and a rising whine.
    emit("device/TurretAssembled.ogg", Blip(880.0, 0.8, 5.0));
    // A signal beacon's hum.
    emit("decor/beacon_hum.ogg",
         ShapedNoise(2.0, 0.1, 3, [](double x) { return 0.6 + 0.4 * std::sin(2 * kPi * 2 * x); }));

    std::printf("soundgen: %zu sounds in %s\n", written.size(), folder.c_str());
    return failures == 0 ? 0 : 1;
}

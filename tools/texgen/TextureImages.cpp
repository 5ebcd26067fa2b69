#include "TextureImages.h"

#include <algorithm>
#include <cmath>

namespace
{
uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, value)) * 255.0f));
}

// Draws an image from a function of the pixel centre in -1..1 on both axes.
template <class Shade>
teximages::Image Draw(const std::string& name, int size, Shade shade)
{
    teximages::Image image{name, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float u = (x + 0.5f) / size * 2.0f - 1.0f;
            const float v = (y + 0.5f) / size * 2.0f - 1.0f;
            float rgba[4];
            shade(u, v, rgba);
            uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int c = 0; c < 4; ++c)
                pixel[c] = Byte(rgba[c]);
        }
    return image;
}

// A landing pad painted on the ground: an outer ring, an inner ring and a
// cross, white on clear.
void LandingPad(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const bool outer = r > 0.82f && r < 0.95f;
    const bool inner = r > 0.42f && r < 0.5f;
    const bool cross = (std::fabs(u) < 0.04f || std::fabs(v) < 0.04f) && r < 0.75f;
    const float paint = outer || inner || cross ? 0.9f : 0.0f;
    out[0] = 1.0f;
    out[1] = 0.85f;
    out[2] = 0.3f;
    out[3] = paint;
}

// A light's glow: white at the centre, falling off to nothing at the rim,
// with four faint rays. Its colour falls to black with its alpha, so that it
// adds a soft light however it is blended.
void Flare(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float glow = std::pow(std::max(0.0f, 1.0f - r), 2.0f);
    const float rays = std::max(0.0f, 1.0f - std::min(std::fabs(u), std::fabs(v)) * 12.0f) * std::max(0.0f, 1.0f - r);
    const float value = std::min(1.0f, glow + 0.35f * rays);
    out[0] = out[1] = out[2] = value;
    out[3] = value;
}

// A puff of flame: yellow at the heart, red towards the rim, with a
// ripple so that it does not look like a plain disc.
void Fire(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float angle = std::atan2(v, u);
    const float ripple = 0.08f * std::sin(angle * 7.0f) + 0.05f * std::sin(angle * 13.0f + 1.0f);
    const float body = std::max(0.0f, 1.0f - r / (0.9f + ripple));
    out[0] = 1.0f;
    out[1] = 0.25f + 0.7f * body;
    out[2] = 0.05f + 0.3f * body * body;
    out[3] = std::min(1.0f, body * 1.6f);
}

// One frame of a fireball: a bright core that swells and cools from white
// through yellow to a dark red ring as the frames go on.
struct ExplosionFrame
{
    int frame;  // 0 .. kExplosionFrames - 1
    void operator()(float u, float v, float* out) const
    {
        const float age = static_cast<float>(frame) / (kExplosionFrames - 1);
        const float r = std::sqrt(u * u + v * v);
        const float angle = std::atan2(v, u);
        const float edge = 0.45f + 0.45f * age + 0.06f * std::sin(angle * 9.0f + frame);
        const float body = std::max(0.0f, 1.0f - r / edge);
        const float heat = body * (1.0f - 0.7f * age);
        out[0] = std::min(1.0f, 0.6f + 1.2f * heat);
        out[1] = std::min(1.0f, 0.15f + 1.4f * heat * heat);
        out[2] = std::min(1.0f, 1.2f * heat * heat * heat);
        out[3] = std::min(1.0f, body * 2.0f) * (1.0f - 0.5f * age);
    }
    static constexpr int kExplosionFrames = 5;
};

// A spark: a short white-yellow streak along the horizontal axis.
void Spark(float u, float v, float* out)
{
    const float along = std::max(0.0f, 1.0f - std::fabs(u));
    const float across = std::max(0.0f, 1.0f - std::fabs(v) * 6.0f);
    out[0] = 1.0f;
    out[1] = 0.9f;
    out[2] = 0.5f + 0.5f * across;
    out[3] = std::min(1.0f, along * across * 1.5f);
}

// A hash of a pixel and a seed, uniform in [0, 1).
float Hash(int x, int y, int seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// One face of a star system's sky box: deep blue-black with a wide, faint
// band of nebula across the whole sky and scattered stars of a few
// brightnesses. The nebula is a function of the direction in the sky, so
// that it runs on without a break from each face onto the next; the stars
// are the face's own.
struct SkyFace
{
    int face;  // 0..5: fr, bk, lf, rt, up, dn

    // The direction of the sky at a point of the face. A cube texture's face
    // is looked up along its major axis, s and t running as below (OpenGL's
    // layout, the first row at t = 0); the sky box looks up the world's
    // direction with z negated, so that "fr" lies ahead (-z).
    static void Direction(int face, float u, float v, float* d)
    {
        const float cube[6][3] = {{u, -v, 1.0f},  {-u, -v, -1.0f}, {-1.0f, -v, u},
                                  {1.0f, -v, -u}, {u, 1.0f, v},    {u, -1.0f, -v}};
        const float* r = cube[face];
        const float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        d[0] = r[0] / length;
        d[1] = r[1] / length;
        d[2] = -r[2] / length;
    }

    void operator()(float u, float v, float* out) const
    {
        float d[3];
        Direction(face, u, v, d);
        // A band about a tilted great circle, its width and brightness
        // rippling along it.
        const float across = 0.28f * d[0] + 0.93f * d[1] + 0.24f * d[2];
        const float ripple = 0.25f * std::sin(3.0f * d[0] + 1.3f) * std::cos(2.0f * d[2] - 0.4f);
        const float band = std::exp(-std::pow((across + ripple) * 1.6f, 2.0f));
        const float cloud =
            0.55f + 0.45f * std::sin(5.0f * d[0] + 1.7f) * std::sin(4.0f * d[1] - 1.0f) * std::cos(3.0f * d[2] + 0.5f);
        const float nebula = 0.10f * band * cloud;
        const int x = static_cast<int>((u + 1.0f) * 128.0f);
        const int y = static_cast<int>((v + 1.0f) * 128.0f);
        const float star = Hash(x, y, face + 1);
        const float light = star > 0.996f ? 1.0f : star > 0.985f ? 0.45f : 0.0f;
        out[0] = std::min(1.0f, 0.01f + nebula * 0.9f + light);
        out[1] = std::min(1.0f, 0.01f + nebula * 0.4f + light);
        out[2] = std::min(1.0f, 0.04f + nebula * 1.2f + light);
        out[3] = 1.0f;
    }
};

// A sun's flare: a hot white core in a wide warm halo, meant to be drawn
// stretched four times wider than high. Its colour falls to black with its
// alpha, so that it adds a soft light however it is blended.
void SunFlare(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float core = std::pow(std::max(0.0f, 1.0f - r * 2.5f), 1.5f);
    const float halo = std::pow(std::max(0.0f, 1.0f - r), 3.0f);
    const float streak = std::max(0.0f, 1.0f - std::fabs(v) * 10.0f) * std::max(0.0f, 1.0f - std::fabs(u));
    const float value = std::min(1.0f, core + 0.6f * halo + 0.5f * streak);
    out[0] = value;
    out[1] = (0.9f + 0.1f * core) * value;
    out[2] = (0.7f + 0.3f * core) * value;
    out[3] = value;
}

// A speck of space junk: a soft dot that reads as a streak once the
// billboard is stretched along the flight.
void Junk(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    out[0] = out[1] = out[2] = 1.0f;
    out[3] = std::pow(std::max(0.0f, 1.0f - r), 2.0f);
}

// A patch of space mist: a wide, uneven, very soft cloud.
void Mist(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float angle = std::atan2(v, u);
    const float edge = 0.85f + 0.1f * std::sin(angle * 3.0f) + 0.05f * std::sin(angle * 7.0f + 2.0f);
    out[0] = out[1] = out[2] = 1.0f;
    out[3] = 0.6f * std::pow(std::max(0.0f, 1.0f - r / edge), 2.0f);
}

// The streaks that the motion cylinder scrolls past the ship camera: thin
// lines of random length and brightness running along v.
void MotionStreaks(float u, float v, float* out)
{
    const int column = static_cast<int>((u + 1.0f) * 64.0f);
    const float start = Hash(column, 0, 5) * 2.0f - 1.0f;
    const float length = 0.2f + 0.6f * Hash(column, 1, 5);
    const bool lit = Hash(column, 2, 5) > 0.7f;
    float along = v - start;
    if (along < 0.0f)
        along += 2.0f;
    const float value = lit && along < length ? (1.0f - along / length) * (0.4f + 0.6f * Hash(column, 3, 5)) : 0.0f;
    out[0] = out[1] = out[2] = value;
    out[3] = 1.0f;
}

// The intro's first slide: a planet's curved limb under a field of stars.
void SlidePlanetRise(float u, float v, float* out)
{
    const int px = static_cast<int>((u + 1.0f) * 128.0f);
    const int py = static_cast<int>((v + 1.0f) * 128.0f);
    const float dy = v - 2.1f;
    const float r = std::sqrt(u * u + dy * dy);
    const float planet = r < 1.75f ? 1.0f : 0.0f;
    // The planet stands in front of the stars: they shine only beside it.
    const float star = planet == 0.0f && Hash(px, py, 41) > 0.995f ? 0.9f : 0.0f;
    const float rim = std::max(0.0f, 1.0f - std::fabs(r - 1.75f) * 12.0f);
    out[0] = std::min(1.0f, star + planet * (0.10f + 0.15f * (1.0f - r / 1.75f)) + rim * 0.5f);
    out[1] = std::min(1.0f, star + planet * (0.18f + 0.25f * (1.0f - r / 1.75f)) + rim * 0.7f);
    out[2] = std::min(1.0f, star + planet * 0.35f + rim * 1.0f);
    out[3] = 1.0f;
}

// The intro's second slide: a violet nebula with a bright star at its heart.
void SlideNebula(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float angle = std::atan2(v, u);
    const float swirl = 0.5f + 0.5f * std::sin(angle * 3.0f + r * 6.0f);
    const float cloud = std::max(0.0f, 1.0f - r) * (0.4f + 0.6f * swirl);
    const float core = std::pow(std::max(0.0f, 1.0f - r * 5.0f), 2.0f);
    out[0] = std::min(1.0f, 0.55f * cloud + core);
    out[1] = std::min(1.0f, 0.15f * cloud + core);
    out[2] = std::min(1.0f, 0.75f * cloud + core);
    out[3] = 1.0f;
}

// The loading bar's fill on the start-up screen: the bar's blue, brightest
// along its middle and darker toward its top and bottom edges, the same
// across its length (the bar stretches it as it grows).
void LoadingBarFill(float, float v, float* out)
{
    const float shine = 1.0f - 0.45f * v * v;
    out[0] = 0.3f * shine;
    out[1] = 0.7f * shine;
    out[2] = 1.0f * shine;
    out[3] = 1.0f;
}

// --- The glows of open space ------------------------------------------------------
// Each fades to black and to transparent well inside its square, so that
// added onto the picture it leaves no edge.

// White scaled by a brightness, in colour and alpha alike.
void Grey(float value, float* out)
{
    out[0] = out[1] = out[2] = out[3] = std::min(1.0f, std::max(0.0f, value));
}

// Rises smoothly from 0 at a to 1 at b (falls when b < a).
float SmoothStep(float a, float b, float x)
{
    const float t = std::min(1.0f, std::max(0.0f, (x - a) / (b - a)));
    return t * t * (3.0f - 2.0f * t);
}

// A particle of a sun's glowing ball: bright in its middle, soft all round.
void SunGlow(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    Grey(std::pow(SmoothStep(1.0f, 0.0f, r), 1.5f), out);
}

// A spark: a small bright core in a faint halo, dark at the square's edge, so
// that a spark near the eye stays a point and not a blotch.
void SparkGlow(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float core = std::exp(-std::pow(r / 0.22f, 2.0f));
    const float halo = 0.25f * std::exp(-std::pow(r / 0.5f, 2.0f));
    Grey((core + halo) * SmoothStep(1.0f, 0.8f, r), out);
}

// One puff of an engine's flame: a hot middle whose glow dies away sooner than
// the sun's, so that the many puffs of a boosting trail add up to a flame and
// not to one white cloud, while a resting engine's few small puffs still show.
void FlameGlow(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    Grey(std::exp(-std::pow(r / 0.42f, 2.0f)) * SmoothStep(1.0f, 0.8f, r), out);
}

// A planet's atmosphere seen from space, for a square a little wider than
// the planet's disc (its limb at about 0.8 of the half width): a faint haze
// over the face, thickest just inside the limb, thinning out beyond it.
void AtmosphereHaze(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float rim = std::exp(-std::pow((r - 0.78f) / 0.1f, 2.0f));
    const float face = 0.3f * SmoothStep(0.8f, 0.5f, r);
    Grey((face + rim) * SmoothStep(1.0f, 0.85f, r), out);
}

// One of the glowing rings along a wormhole passage: a soft bright band
// with a darker hole in its middle.
void WormholeRingGlow(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float band = std::exp(-std::pow((r - 0.7f) / 0.12f, 2.0f));
    const float haze = 0.15f * SmoothStep(0.7f, 0.0f, r);
    Grey((band + haze) * SmoothStep(1.0f, 0.85f, r), out);
}

// The hull plating of a station: square panels with dark seams, every
// third panel a little darker, opaque.
void StationPanels(float u, float v, float* out)
{
    const float pu = (u + 1.0f) * 4.0f;
    const float pv = (v + 1.0f) * 4.0f;
    const float fu = pu - std::floor(pu);
    const float fv = pv - std::floor(pv);
    const bool seam = fu < 0.06f || fv < 0.06f;
    const bool dark = (static_cast<int>(pu) + 2 * static_cast<int>(pv)) % 3 == 0;
    const float value = seam ? 0.25f : dark ? 0.62f : 0.78f;
    out[0] = out[1] = out[2] = value;
    out[3] = 1.0f;
}

// The alien mother ship's shield wrapped round its sphere: a lattice of
// glowing hexagonal cells, brightest at their edges, over a faint sheen.
void AlienShieldCells(float u, float v, float* out)
{
    // Axial hexagon coordinates of the point, eight cells across.
    const float x = (u + 1.0f) * 4.0f;
    const float y = (v + 1.0f) * 4.0f;
    const float q = x * 2.0f / 3.0f;
    const float r = -x / 3.0f + y / std::sqrt(3.0f);
    // Round to the nearest cell centre (cube rounding).
    float cx = std::round(q), cz = std::round(r), cy = std::round(-q - r);
    const float dx = std::abs(cx - q), dz = std::abs(cz - r), dy = std::abs(cy + q + r);
    if (dx > dy && dx > dz)
        cx = -cy - cz;
    else if (dy <= dz)
        cz = -cx - cy;
    const float edge = std::max({std::abs(q - cx), std::abs(r - cz), std::abs(q + r - cx - cz)});
    const float line = std::exp(-std::pow((edge - 0.5f) / 0.06f, 2.0f));
    const float value = 0.12f + 0.88f * line;
    out[0] = 0.45f * value;
    out[1] = 0.8f * value;
    out[2] = value;
    out[3] = value;
}

// The wormhole the shield hid: arms of light wound round a dark eye.
void AlienWormholeSwirl(float u, float v, float* out)
{
    const float r = std::sqrt(u * u + v * v);
    const float angle = std::atan2(v, u);
    const float arms = 0.5f + 0.5f * std::cos(3.0f * angle + 9.0f * r);
    const float eye = SmoothStep(0.05f, 0.3f, r);
    const float value = eye * SmoothStep(1.0f, 0.7f, r) * (0.25f + 0.75f * arms * arms);
    out[0] = 0.9f * value;
    out[1] = 0.5f * value;
    out[2] = value;
    out[3] = value;
}

// The alien mother ship's charging pulse, along u only: dark at the edges,
// at full glow in the middle, one smooth beat across the width (wrapped, it
// repeats without a seam). Its materials sample a single column of it and
// scroll across, so that the whole hull beats together.
void AlienGlowPulse(float u, float, float* out)
{
    const float beat = 0.5f + 0.5f * std::cos(u * 3.14159265f);
    out[0] = 0.75f * beat;
    out[1] = 0.16f * beat;
    out[2] = 0.5f * beat;
    out[3] = 1.0f;
}

void AddSpaceGlows(std::vector<teximages::Image>& images)
{
    images.push_back(Draw("alien_station_glow_pulse.dds", 64, AlienGlowPulse));
    images.push_back(Draw("alien_station_shield.dds", 256, AlienShieldCells));
    images.push_back(Draw("alien_station_wormhole.dds", 256, AlienWormholeSwirl));
    images.push_back(Draw("sun_glow.dds", 64, SunGlow));
    images.push_back(Draw("spark_glow.dds", 64, SparkGlow));
    images.push_back(Draw("flame_glow.dds", 64, FlameGlow));
    images.push_back(Draw("atmosphere_haze.dds", 128, AtmosphereHaze));
    images.push_back(Draw("wormhole_ring.dds", 128, WormholeRingGlow));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}

namespace teximages
{
std::vector<Image> MakeAll()
{
    std::vector<Image> images = {Draw("decal_landing_pad.dds", 128, LandingPad),
                                 Draw("flare_beacon.dds", 64, Flare),
                                 Draw("effect_fire.dds", 64, Fire),
                                 Draw("sun_flare.dds", 128, SunFlare),
                                 Draw("space_junk.dds", 32, Junk),
                                 Draw("space_mist.dds", 128, Mist),
                                 Draw("motion_streaks.dds", 128, MotionStreaks)};
    // The sky box faces, named as a cube texture's separate faces are.
    const char* const faces[] = {"fr", "bk", "lf", "rt", "up", "dn"};
    for (int face = 0; face < 6; ++face)
        images.push_back(Draw(std::string("sky_stars_") + faces[face] + ".dds", 256, SkyFace{face}));
    // The explosion frames, a spark and the explosion's flash (an orange glow).
    for (int frame = 0; frame < ExplosionFrame::kExplosionFrames; ++frame)
        images.push_back(Draw("explosion_frame_" + std::to_string(frame) + ".dds", 64, ExplosionFrame{frame}));
    images.push_back(Draw("explosion_spark.dds", 32, Spark));
    images.push_back(Draw("explosion_flare.dds", 64, [](float u, float v, float* out) {
        Flare(u, v, out);
        out[1] = 0.75f;
        out[2] = 0.4f;
    }));
    // Shots: a round white-hot head, and a streak that is brightest at its
    // top (where it hangs from the head) and fades out along its length.
    images.push_back(Draw("bullet_head.dds", 32, Flare));
    images.push_back(Draw("bullet_trail.dds", 32, [](float u, float v, float* out) {
        const float across = std::max(0.0f, 1.0f - std::fabs(u - 0.5f) * 2.0f);
        const float along = 1.0f - v;
        out[0] = out[1] = out[2] = 1.0f;
        out[3] = across * across * along;
    }));
    // The intro's pictures are block-compressed, as the game's large
    // pictures are: a lower texture quality serves them a level smaller.
    images.push_back(Draw("slide_intro_1.dds", 256, SlidePlanetRise));
    images.push_back(Draw("slide_intro_2.dds", 256, SlideNebula));
    images[images.size() - 2].compressed = true;
    images.back().compressed = true;
    AddSpaceGlows(images);
    images.push_back(Draw("station_panels.dds", 128, StationPanels));
    return images;
}

std::vector<Image> MakeIntro()
{
    // Block-compressed and as large as the intro's pictures, so that it too is
    // served a level smaller at low texture quality, also out of the packed
    // intro (no texture is cut below 128 pixels).
    std::vector<Image> images = {Draw("LoadingBar.dds", 256, LoadingBarFill)};
    images.back().compressed = true;
    return images;
}

namespace
{
// The box-filtered half of a square RGBA level.
std::vector<uint8_t> HalfLevel(const std::vector<uint8_t>& level, int size)
{
    const int half = size / 2;
    std::vector<uint8_t> next(static_cast<size_t>(half) * half * 4);
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += level[((static_cast<size_t>(y) * 2 + dy) * size + x * 2 + dx) * 4 + c];
                next[(static_cast<size_t>(y) * half + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return next;
}

uint16_t To565(const int* rgb)
{
    return static_cast<uint16_t>(((rgb[0] * 31 + 127) / 255) << 11 | ((rgb[1] * 63 + 127) / 255) << 5 |
                                 ((rgb[2] * 31 + 127) / 255));
}

void From565(uint16_t colour, int* rgb)
{
    const int r = colour >> 11, g = (colour >> 5) & 63, b = colour & 31;
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

// One 4x4 block of a level as DXT1 in its four-colour form: the corners of
// the block's colour box as the two end colours, each pixel the nearest of
// the four colours between them. Pixels beyond a level smaller than the
// block repeat its edge.
void PutDxt1Block(std::vector<uint8_t>& out, const std::vector<uint8_t>& level, int size, int bx, int by)
{
    int pixels[16][3];
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i)
    {
        const int x = std::min(bx + i % 4, size - 1);
        const int y = std::min(by + i / 4, size - 1);
        for (int c = 0; c < 3; ++c)
        {
            pixels[i][c] = level[(static_cast<size_t>(y) * size + x) * 4 + c];
            low[c] = std::min(low[c], pixels[i][c]);
            high[c] = std::max(high[c], pixels[i][c]);
        }
    }
    uint16_t c0 = To565(high);
    uint16_t c1 = To565(low);
    if (c0 < c1)
        std::swap(c0, c1);
    int palette[4][3];
    From565(c0, palette[0]);
    From565(c1, palette[1]);
    for (int c = 0; c < 3; ++c)
    {
        palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
        palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
    }
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        int bestDistance = 1 << 30;
        // With equal end colours the block is one colour: index 0 for all.
        for (int p = 0; p < (c0 == c1 ? 1 : 4); ++p)
        {
            int distance = 0;
            for (int c = 0; c < 3; ++c)
                distance += (pixels[i][c] - palette[p][c]) * (pixels[i][c] - palette[p][c]);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = p;
            }
        }
        indices |= static_cast<uint32_t>(best) << (2 * i);
    }
    out.insert(out.end(), {static_cast<uint8_t>(c0), static_cast<uint8_t>(c0 >> 8), static_cast<uint8_t>(c1),
                           static_cast<uint8_t>(c1 >> 8)});
    Put32(out, indices);
}
}

std::vector<uint8_t> EncodeDds(const Image& image)
{
    int levels = 1;
    while ((image.size >> (levels - 1)) > 1)
        ++levels;
    const uint32_t size = static_cast<uint32_t>(image.size);
    const uint32_t blocks = std::max(1u, size / 4);
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    Put32(out, 124);  // header size
    // Caps, height, width, pixel format and mips; a pitch for pixels, the
    // top level's size for blocks.
    Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | (image.compressed ? 0x80000 : 0x8));
    Put32(out, size);                                               // height
    Put32(out, size);                                               // width
    Put32(out, image.compressed ? blocks * blocks * 8 : size * 4);  // linear size or pitch
    Put32(out, 0);                                                  // depth
    Put32(out, static_cast<uint32_t>(levels));
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    Put32(out, 32);  // pixel format size
    if (image.compressed)
    {
        Put32(out, 0x4);  // FourCC
        out.insert(out.end(), {'D', 'X', 'T', '1'});
        for (int i = 0; i < 5; ++i)
            Put32(out, 0);
    }
    else
    {
        Put32(out, 0x1 | 0x40);   // alpha pixels, RGB
        Put32(out, 0);            // no FourCC
        Put32(out, 32);           // bits a pixel
        Put32(out, 0x00ff0000u);  // red mask
        Put32(out, 0x0000ff00u);  // green mask
        Put32(out, 0x000000ffu);  // blue mask
        Put32(out, 0xff000000u);  // alpha mask
    }
    Put32(out, 0x1000 | 0x8 | 0x400000);  // texture, complex, mip maps
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);

    std::vector<uint8_t> level = image.rgba;
    int levelSize = image.size;
    for (int l = 0; l < levels; ++l)
    {
        if (image.compressed)
        {
            for (int by = 0; by < levelSize; by += 4)
                for (int bx = 0; bx < levelSize; bx += 4)
                    PutDxt1Block(out, level, levelSize, bx, by);
        }
        else
        {
            // Stored as blue, green, red, alpha.
            for (size_t p = 0; p < level.size(); p += 4)
                out.insert(out.end(), {level[p + 2], level[p + 1], level[p], level[p + 3]});
        }
        if (levelSize == 1)
            break;
        level = HalfLevel(level, levelSize);
        levelSize /= 2;
    }
    return out;
}
}

// The screens' own pictures: panels, brackets and bars of the menus, the main
// menu's action icons, the galaxy map's markers, the colony buildings, the
// badges and unit icons of the career screens, pad buttons, the new-tech and
// credits pictures and the help's diagrams. Each is drawn in the screens'
// palette (dark glass, steel-blue rims, light icons), never as a flat tile.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "Canvas.h"
#include "Pictures.h"

namespace texgen
{
namespace
{
constexpr float kPi = 3.14159265f;

// Shared by the font functions: OpenWordFont fills both, CloseWordFont releases both, and DrawWord
// reads only the face. A null face means that no font is open.
FT_Library g_wordLibrary = nullptr;
FT_Face g_wordFont = nullptr;

// Draws a line of text centred on (cx, cy), its capitals `capHeight` pixels
// high, over what is there.
void DrawWord(Canvas& c, const std::string& text, float cx, float cy, float capHeight, Colour colour)
{
    // Without an open font the word is left out and nothing is reported, so a web link button
    // still gets its glass and emblem, only without its text.
    if (!g_wordFont || text.empty())
        return;
    // The pixel size whose capitals stand capHeight high.
    FT_Set_Pixel_Sizes(g_wordFont, 0, 64);
    // The letter H is rendered once at 64 pixels as a measuring stick, since a font's pixel size
    // covers more than the height of its capitals. FreeType returns non-zero on failure, and a
    // glyph with no rows would make the division below one by zero.
    if (FT_Load_Char(g_wordFont, 'H', FT_LOAD_RENDER) || g_wordFont->glyph->bitmap.rows == 0)
        return;
    // If the H came out 46 rows high and capHeight is 20, the scale is about 0.435 and the size
    // set next is 64 * 0.435, rounded to 28 pixels. The floor of 4 keeps a tiny word from asking
    // for a size of zero.
    const float scale = capHeight / float(g_wordFont->glyph->bitmap.rows);
    FT_Set_Pixel_Sizes(g_wordFont, 0, FT_UInt(std::max(4L, std::lround(64.0f * scale))));
    // The first pass only adds up the advances, because the whole width must be known before the
    // first letter can be placed. Advances are in 1/64 pixel, hence the division. The cast to
    // unsigned char keeps bytes above 127 from turning into huge character codes.
    float width = 0.0f;
    for (const char letter : text)
        if (!FT_Load_Char(g_wordFont, FT_ULong(static_cast<unsigned char>(letter)), FT_LOAD_DEFAULT))
            width += float(g_wordFont->glyph->advance.x) / 64.0f;
    // The pen stays fractional and is rounded for each letter on its own, so rounding errors do
    // not add up along the word.
    float pen = cx - width * 0.5f;
    // Rows count downwards, so the baseline lies half a capital's height below cy. That centres
    // the capitals; a descender would hang below the centred band.
    const int baseline = int(std::lround(cy + capHeight * 0.5f));
    for (const char letter : text)
    {
        // A letter that cannot be loaded is skipped here as in the measuring pass, so it takes no
        // room in either and the rest stays centred.
        if (FT_Load_Char(g_wordFont, FT_ULong(static_cast<unsigned char>(letter)), FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot glyph = g_wordFont->glyph;
        const int left = int(std::lround(pen)) + glyph->bitmap_left;
        // FreeType gives bitmap_top as the distance from the baseline up to the glyph's first row,
        // so it is subtracted to get a row counted from the top.
        const int top = baseline - glyph->bitmap_top;
        for (unsigned row = 0; row < glyph->bitmap.rows; ++row)
            for (unsigned column = 0; column < glyph->bitmap.width; ++column)
            {
                // Rows are pitch bytes apart, which may be more than the glyph's width. Each byte
                // is a coverage from 0 to 255 and becomes the blend weight, which keeps the
                // letters' edges smooth.
                const uint8_t value = glyph->bitmap.buffer[row * unsigned(glyph->bitmap.pitch) + column];
                if (value)
                    c.Blend(left + int(column), top + int(row), colour, value / 255.0f);
            }
        pen += float(glyph->advance.x) / 64.0f;
    }
}

bool StartsWith(const std::string& name, const char* prefix)
{
    // Searching backwards from position 0 can only match at the very start, so the rest of the
    // name is never scanned. The comparison is case-sensitive.
    return name.rfind(prefix, 0) == 0;
}

// Same colour as kPanelGlass but partly see-through, for the main menu's buttons while the pointer
// is not on them.
const Colour kGlass = Rgb(0x0b1626, 215);
// The screens' panels (the biography, the debriefing, the shops...) are drawn
// over the game: their glass is opaque, so that nothing behind shows through
// their text.
const Colour kPanelGlass = Rgb(0x0b1626);
// The resting colours. On the menu buttons the rim changes from kRim to kGlowBlue under the
// pointer, and the icons and link words from kIcon to kLit.
const Colour kRim = Rgb(0x5a86b4);
const Colour kIcon = Rgb(0xc8daf0);
const Colour kLit = Rgb(0xffffff);
const Colour kGlowBlue = Rgb(0x6fc8ff);

// The faction of a picture from its set's or its own name (the sets of the
// colony buildings are one per faction).
bool FactionOf(const std::string& text, Colour& colour)
{
    // The keys are tried in this order and the first match wins. When none matches, colour is left
    // as it was, so callers set their fallback (kIcon) before the call and may ignore the result.
    const struct
    {
        const char* key;
        unsigned rgb;
    } factions[] = {{"_fn", 0x3a7bd5}, {"_ov", 0xe08a2e}, {"_zid", 0x9b4fd1}, {"_du", 0x2ec4b6}};
    for (const auto& faction : factions)
        if (Has(text, faction.key))
        {
            colour = Rgb(faction.rgb);
            return true;
        }
    return false;
}

// Moves each channel the given fraction of its way to 255 and keeps the alpha: a channel of 100
// with an amount of 0.4 gains 0.4 * 155 = 62 and becomes 162. White stays white.
Colour Brighter(Colour colour, float amount)
{
    const auto up = [amount](uint8_t v) { return uint8_t(std::min(255.0f, v + (255 - v) * amount)); };
    return {up(colour.r), up(colour.g), up(colour.b), colour.a};
}

// Scales each channel towards black and keeps the alpha. The amount has to stay between 0 and 1:
// above 1 the product turns negative, which does not fit the unsigned byte.
Colour Darker(Colour colour, float amount)
{
    const auto down = [amount](uint8_t v) { return uint8_t(v * (1.0f - amount)); };
    return {down(colour.r), down(colour.g), down(colour.b), colour.a};
}

// Draws the arc as a chain of straight lines. Angles start at the right and, as y grows downwards,
// rise clockwise on the screen: -90 is the top and 90 the bottom. Going from a larger to a smaller
// angle runs the other way round.
void Arc(Canvas& c, float cx, float cy, float r, float fromDegrees, float toDegrees, float thickness, Colour colour)
{
    // About one line for every 8 degrees, and at least six so that short arcs still look bent: the
    // question mark's 225 degrees give 28 lines.
    const int steps = std::max(6, int(std::abs(toDegrees - fromDegrees) / 8.0f));
    float px = 0.0f;
    float py = 0.0f;
    for (int i = 0; i <= steps; ++i)
    {
        const float a = (fromDegrees + (toDegrees - fromDegrees) * i / steps) * kPi / 180.0f;
        const float qx = cx + std::cos(a) * r;
        const float qy = cy + std::sin(a) * r;
        // The first point only sets the start of the chain; a line drawn for it would come from
        // (0, 0).
        if (i > 0)
            c.Line(px, py, qx, qy, thickness, colour);
        px = qx;
        py = qy;
    }
}

// A panel of dark glass with a rim, lighter along its top edge.
void GlassPanel(Canvas& c, int x, int y, int w, int h, Colour glass, Colour rim, int rimWidth)
{
    for (int row = 0; row < h; ++row)
    {
        // t runs from 0 at the top row to 1 at the bottom row, so the glass is lightened by 12
        // percent at the top and not at all at the foot. The max keeps a panel one row high from
        // dividing by zero.
        const float t = float(row) / std::max(1, h - 1);
        c.FillRect(x, y + row, w, 1, Brighter(glass, 0.12f * (1.0f - t)));
    }
    // The frame goes over the filled rows, and the light line after it, one pixel high just inside
    // the top rim. Filling the glass later would wipe out both.
    c.FrameRect(x, y, w, h, rimWidth, rim);
    c.FillRect(x + rimWidth, y + rimWidth, w - 2 * rimWidth, 1, Brighter(rim, 0.4f));
}

// Draws into a scratch picture of the shape the screens show the image at
// (width over height `shownAspect`), then fits it into the rectangle: an icon
// on a stretched image still looks round where it is shown.
void DrawAsShown(Canvas& c, int x, int y, int w, int h, float shownAspect,
                 const std::function<void(Canvas&, float, float, float, float)>& draw)
{
    // The scratch picture is as wide as the target and as high as the shown shape asks: a 240 x 64
    // image shown at 2.4 is drawn 240 x 100. It is never lower than the target, so each target row
    // has at least one scratch row to read.
    const int scratchHeight = std::max(h, int(std::lround(w / shownAspect)));
    Canvas scratch(w, scratchHeight);
    draw(scratch, 0.0f, 0.0f, float(w), float(scratchHeight));
    for (int row = 0; row < h; ++row)
    {
        // The scratch rows that fall onto this row. With 100 rows going into 64, row 0 takes
        // scratch row 0 and row 1 takes rows 1 and 2. Columns need no such step, as both widths
        // are equal.
        const int from = row * scratchHeight / h;
        const int to = std::max(from + 1, (row + 1) * scratchHeight / h);
        for (int column = 0; column < w; ++column)
        {
            float r = 0, g = 0, b = 0, a = 0;
            for (int s = from; s < to; ++s)
            {
                // Colours are weighted by their alpha, so that clear scratch pixels do not darken
                // the icon's edges. An opaque pixel averaged with a clear one keeps its full
                // colour and gets an alpha of 128.
                const Colour p = scratch.Get(column, s);
                const float alpha = p.a / 255.0f;
                r += p.r * alpha;
                g += p.g * alpha;
                b += p.b * alpha;
                a += alpha;
            }
            const float n = float(to - from);
            // Where all the gathered pixels are clear, the target keeps what it held, and the
            // divisions by a below never see a zero.
            if (a <= 0.0f)
                continue;
            c.Set(x + column, y + row,
                  {uint8_t(r / a), uint8_t(g / a), uint8_t(b / a), uint8_t(std::lround(a / n * 255.0f))});
        }
    }
}

// --- The main menu's action icons, in a square of side s at (x, y) -----------

void ActionIcon(Canvas& c, const std::string& action, float x, float y, float s, Colour colour)
{
    // All shapes are fractions of the side s, so an icon scales with its square. The stroke t is 9
    // percent of the side but never under 1.5 pixels, so small icons keep visible lines. An action
    // that matches no branch draws nothing.
    const float cx = x + s * 0.5f;
    const float cy = y + s * 0.5f;
    const float t = std::max(1.5f, s * 0.09f);
    if (action == "new_game")
    {
        // A four-pointed star.
        c.FillTriangle(cx, y + s * 0.05f, cx + s * 0.12f, cy, cx - s * 0.12f, cy, colour);
        c.FillTriangle(cx, y + s * 0.95f, cx - s * 0.12f, cy, cx + s * 0.12f, cy, colour);
        c.FillTriangle(x + s * 0.05f, cy, cx, cy - s * 0.12f, cx, cy + s * 0.12f, colour);
        c.FillTriangle(x + s * 0.95f, cy, cx, cy + s * 0.12f, cx, cy - s * 0.12f, colour);
    }
    else if (action == "save" || action == "load")
    {
        // A tray with an arrow going into it (save) or out of it (load).
        c.Line(x + s * 0.15f, y + s * 0.65f, x + s * 0.15f, y + s * 0.88f, t, colour);
        c.Line(x + s * 0.15f, y + s * 0.88f, x + s * 0.85f, y + s * 0.88f, t, colour);
        c.Line(x + s * 0.85f, y + s * 0.88f, x + s * 0.85f, y + s * 0.65f, t, colour);
        // The shaft is common to both actions and only the head differs. For save the tip points
        // down to 0.75, short of the tray's floor at 0.88; for load it points up to 0.02.
        c.Line(cx, y + s * 0.1f, cx, y + s * 0.62f, t, colour);
        if (action == "save")
            c.FillTriangle(cx, y + s * 0.75f, cx - s * 0.2f, y + s * 0.5f, cx + s * 0.2f, y + s * 0.5f, colour);
        else
            c.FillTriangle(cx, y + s * 0.02f, cx + s * 0.2f, y + s * 0.27f, cx - s * 0.2f, y + s * 0.27f, colour);
    }
    else if (action == "help")
    {
        // A question mark.
        Arc(c, cx, y + s * 0.32f, s * 0.2f, 180.0f, 405.0f, t, colour);
        // Starts where the arc ends: 405 degrees is 45 degrees past a full turn, so the arc stops
        // 0.2 * 0.707 = 0.14 right of the centre and as much below its own centre at 0.32, which
        // is 0.46.
        c.Line(cx + s * 0.14f, y + s * 0.46f, cx, y + s * 0.58f, t, colour);
        c.Line(cx, y + s * 0.58f, cx, y + s * 0.7f, t, colour);
        c.FillCircle(cx, y + s * 0.86f, t * 0.75f, colour);
    }
    else if (action == "options")
    {
        // A cog.
        for (int tooth = 0; tooth < 8; ++tooth)
        {
            // Eight teeth, 45 degrees apart, each a short thick line from 0.26 to 0.42 of the
            // side. The ring drawn after them at 0.3 joins their inner ends into one wheel.
            const float a = tooth * kPi / 4.0f;
            c.Line(cx + std::cos(a) * s * 0.26f, cy + std::sin(a) * s * 0.26f, cx + std::cos(a) * s * 0.42f,
                   cy + std::sin(a) * s * 0.42f, s * 0.13f, colour);
        }
        c.Ring(cx, cy, s * 0.3f, s * 0.14f, colour);
    }
    else if (action == "credits")
    {
        // A list of names under a star.
        c.FillCircle(cx, y + s * 0.16f, s * 0.1f, colour);
        for (int line = 0; line < 3; ++line)
        {
            const float ly = y + s * (0.42f + 0.2f * line);
            const float half = s * (line == 1 ? 0.3f : 0.38f);
            c.Line(cx - half, ly, cx + half, ly, t, colour);
        }
    }
    else if (action == "quit")
    {
        // The power sign: an open ring with a bar through its gap.
        Arc(c, cx, cy + s * 0.04f, s * 0.34f, -55.0f, 235.0f, t, colour);
        // The arc covers 290 degrees, from -55 to 235, and leaves a gap of 70 degrees centred on
        // the top. The bar comes down through that gap to the ring's centre.
        c.Line(cx, y + s * 0.08f, cx, cy + s * 0.04f, t, colour);
    }
    else if (action == "controls")
    {
        // A pad: body, grips, a cross and two buttons.
        c.FillRect(int(x + s * 0.18f), int(y + s * 0.35f), int(s * 0.64f), int(s * 0.3f), colour);
        c.FillCircle(x + s * 0.22f, y + s * 0.58f, s * 0.16f, colour);
        c.FillCircle(x + s * 0.78f, y + s * 0.58f, s * 0.16f, colour);
        // The cross and buttons are painted in the panels' dark glass colour rather than cut out,
        // so they look like holes only over a dark ground. They stay dark when the icon is lit.
        const Colour hole = Rgb(0x0b1626);
        c.Line(x + s * 0.2f, cy, x + s * 0.36f, cy, s * 0.06f, hole);
        c.Line(x + s * 0.28f, cy - s * 0.08f, x + s * 0.28f, cy + s * 0.08f, s * 0.06f, hole);
        c.FillCircle(x + s * 0.68f, cy - s * 0.04f, s * 0.04f, hole);
        c.FillCircle(x + s * 0.76f, cy + s * 0.04f, s * 0.04f, hole);
    }
    else if (action == "graphics")
    {
        // A screen on its stand.
        c.FrameRect(int(x + s * 0.1f), int(y + s * 0.12f), int(s * 0.8f), int(s * 0.55f), std::max(1, int(t)), colour);
        c.Line(cx, y + s * 0.67f, cx, y + s * 0.82f, t, colour);
        c.Line(cx - s * 0.22f, y + s * 0.85f, cx + s * 0.22f, y + s * 0.85f, t, colour);
    }
    else if (action == "sound")
    {
        // A loudspeaker with two waves.
        c.FillRect(int(x + s * 0.1f), int(y + s * 0.38f), int(s * 0.16f), int(s * 0.24f), colour);
        c.FillTriangle(x + s * 0.22f, cy, x + s * 0.48f, y + s * 0.18f, x + s * 0.48f, y + s * 0.82f, colour);
        Arc(c, x + s * 0.5f, cy, s * 0.18f, -45.0f, 45.0f, t * 0.8f, colour);
        Arc(c, x + s * 0.5f, cy, s * 0.34f, -45.0f, 45.0f, t * 0.8f, colour);
    }
    else if (action == "difficulty")
    {
        // Three rising bars.
        for (int bar = 0; bar < 3; ++bar)
        {
            // The bars are 0.3, 0.55 and 0.8 of the side high. The top is worked out as 0.9 minus
            // the height, so all three stand on the same foot line.
            const float height = s * (0.3f + 0.25f * bar);
            c.FillRect(int(x + s * (0.12f + 0.28f * bar)), int(y + s * 0.9f - height), int(s * 0.2f), int(height),
                       colour);
        }
    }
}

// --- Pictograms of colony buildings, units and career icons ------------------

void Building(Canvas& c, const std::string& kind, float x, float y, float s, Colour colour)
{
    const float cx = x + s * 0.5f;
    // The foot line that all buildings share. Their shapes are laid out to end at 0.88 of the
    // side, such as the refinery's tank, which starts at 0.5 and is 0.38 high; moving this line
    // means moving them too.
    const float ground = y + s * 0.88f;
    const float t = std::max(1.5f, s * 0.07f);
    c.Line(x + s * 0.06f, ground, x + s * 0.94f, ground, t, colour);
    if (kind == "extractor")
    {
        // A derrick over its bore.
        c.Line(cx - s * 0.25f, ground, cx, y + s * 0.1f, t, colour);
        c.Line(cx + s * 0.25f, ground, cx, y + s * 0.1f, t, colour);
        c.Line(cx - s * 0.16f, y + s * 0.6f, cx + s * 0.16f, y + s * 0.6f, t, colour);
        c.Line(cx - s * 0.08f, y + s * 0.35f, cx + s * 0.08f, y + s * 0.35f, t, colour);
    }
    else if (kind == "refinery")
    {
        // Two tanks and a chimney.
        c.FillRect(int(x + s * 0.12f), int(y + s * 0.5f), int(s * 0.3f), int(s * 0.38f), colour);
        // Rounds off the first tank: the circle's centre is the middle of the tank's upper edge
        // (0.12 + 0.15) and its radius is half the tank's width.
        c.FillCircle(x + s * 0.27f, y + s * 0.5f, s * 0.15f, colour);
        c.FillRect(int(x + s * 0.5f), int(y + s * 0.58f), int(s * 0.22f), int(s * 0.3f), colour);
        c.FillRect(int(x + s * 0.76f), int(y + s * 0.18f), int(s * 0.1f), int(s * 0.7f), colour);
    }
    else if (kind == "observatory")
    {
        // A dome with its telescope.
        c.FillCircle(cx, y + s * 0.7f, s * 0.3f, colour);
        c.FillRect(int(x + s * 0.15f), int(y + s * 0.7f), int(s * 0.7f), int(s * 0.18f), colour);
        c.Line(cx, y + s * 0.55f, cx + s * 0.32f, y + s * 0.15f, t * 1.4f, colour);
    }
    else if (kind == "barracks")
    {
        // A long house with a flag.
        c.FillRect(int(x + s * 0.12f), int(y + s * 0.52f), int(s * 0.76f), int(s * 0.36f), colour);
        c.FillTriangle(x + s * 0.08f, y + s * 0.54f, cx, y + s * 0.32f, x + s * 0.92f, y + s * 0.54f, colour);
        c.Line(x + s * 0.78f, y + s * 0.42f, x + s * 0.78f, y + s * 0.08f, t, colour);
        c.FillTriangle(x + s * 0.78f, y + s * 0.08f, x + s * 0.95f, y + s * 0.14f, x + s * 0.78f, y + s * 0.2f, colour);
    }
    else if (kind == "turretfactory")
    {
        // A turret: a dome on a base with its barrel.
        c.FillRect(int(x + s * 0.2f), int(y + s * 0.62f), int(s * 0.6f), int(s * 0.26f), colour);
        c.FillCircle(cx, y + s * 0.62f, s * 0.2f, colour);
        c.Line(cx, y + s * 0.55f, x + s * 0.92f, y + s * 0.25f, t * 1.5f, colour);
    }
    else if (kind == "airsupport")
    {
        // A flier seen from above.
        c.FillTriangle(cx, y + s * 0.08f, cx + s * 0.1f, y + s * 0.8f, cx - s * 0.1f, y + s * 0.8f, colour);
        c.FillTriangle(x + s * 0.08f, y + s * 0.6f, cx, y + s * 0.35f, x + s * 0.92f, y + s * 0.6f, colour);
        c.FillTriangle(cx - s * 0.2f, y + s * 0.84f, cx, y + s * 0.7f, cx + s * 0.2f, y + s * 0.84f, colour);
    }
    else
    {
        // A walking machine: body, cockpit and two legs (the mech factory).
        c.FillRect(int(x + s * 0.28f), int(y + s * 0.2f), int(s * 0.44f), int(s * 0.3f), colour);
        // This last branch takes every kind not named above. The mech pictures rely on it: their
        // callers pass "mech", which has no branch of its own, so a misspelt kind also shows up as
        // a walking machine.
        c.Line(x + s * 0.36f, y + s * 0.5f, x + s * 0.26f, ground, t * 1.6f, colour);
        c.Line(x + s * 0.64f, y + s * 0.5f, x + s * 0.74f, ground, t * 1.6f, colour);
        c.Line(x + s * 0.72f, y + s * 0.3f, x + s * 0.95f, y + s * 0.3f, t * 1.4f, colour);
    }
}

// The line across the body reaches further out on the right and rises there, which makes it read
// as a weapon held ready. Its thickness has the same floor of 1.5 pixels as the other pictograms.
void Soldier(Canvas& c, float x, float y, float s, Colour colour)
{
    c.FillCircle(x + s * 0.5f, y + s * 0.2f, s * 0.13f, colour);
    c.FillTriangle(x + s * 0.22f, y + s * 0.92f, x + s * 0.5f, y + s * 0.34f, x + s * 0.78f, y + s * 0.92f, colour);
    c.Line(x + s * 0.3f, y + s * 0.5f, x + s * 0.85f, y + s * 0.38f, std::max(1.5f, s * 0.07f), colour);
}

// Seen from the side with the bow to the right: the hull is one long triangle, with a block above
// it and another at the stern.
void Battleship(Canvas& c, float x, float y, float s, Colour colour)
{
    c.FillTriangle(x + s * 0.95f, y + s * 0.5f, x + s * 0.1f, y + s * 0.3f, x + s * 0.1f, y + s * 0.7f, colour);
    c.FillRect(int(x + s * 0.3f), int(y + s * 0.22f), int(s * 0.25f), int(s * 0.12f), colour);
    c.FillRect(int(x + s * 0.05f), int(y + s * 0.42f), int(s * 0.08f), int(s * 0.16f), colour);
}

void Fighter(Canvas& c, float x, float y, float s, Colour colour)
{
    c.FillTriangle(x + s * 0.5f, y + s * 0.08f, x + s * 0.62f, y + s * 0.85f, x + s * 0.38f, y + s * 0.85f, colour);
    c.FillTriangle(x + s * 0.12f, y + s * 0.7f, x + s * 0.5f, y + s * 0.4f, x + s * 0.88f, y + s * 0.7f, colour);
}

void Station(Canvas& c, float x, float y, float s, Colour colour)
{
    const float cx = x + s * 0.5f;
    const float cy = y + s * 0.5f;
    c.Ring(cx, cy, s * 0.4f, std::max(1.5f, s * 0.1f), colour);
    c.Line(x + s * 0.1f, cy, x + s * 0.9f, cy, std::max(1.5f, s * 0.1f), colour);
    c.FillCircle(cx, cy, s * 0.14f, colour);
}

// Close to the turret factory's picture, but without the ground line, so that it can stand alone,
// be crossed out or carry a ring. The barrel ends at (0.92, 0.2) of the square, where NewTech
// places its spark.
void Turret(Canvas& c, float x, float y, float s, Colour colour)
{
    c.FillRect(int(x + s * 0.2f), int(y + s * 0.62f), int(s * 0.6f), int(s * 0.28f), colour);
    c.FillCircle(x + s * 0.5f, y + s * 0.62f, s * 0.22f, colour);
    c.Line(x + s * 0.5f, y + s * 0.55f, x + s * 0.92f, y + s * 0.2f, std::max(1.5f, s * 0.1f), colour);
}

// A red cross over a pictogram: the career's "killer" icons.
void Struck(Canvas& c, float x, float y, float s)
{
    const Colour red = Rgb(0xe04030);
    c.Line(x + s * 0.12f, y + s * 0.12f, x + s * 0.88f, y + s * 0.88f, std::max(1.5f, s * 0.08f), red);
    c.Line(x + s * 0.88f, y + s * 0.12f, x + s * 0.12f, y + s * 0.88f, std::max(1.5f, s * 0.08f), red);
}

// A career or unit icon named by itself; true when the name is one of them.
bool CareerIcon(Canvas& c, const std::string& name, float x, float y, float s)
{
    // Tried name by name, whole names first and then the prefixes. Nothing is drawn before a name
    // has matched, so a false result leaves the canvas as it was and the caller can try other
    // families.
    if (name == "battleship")
        Battleship(c, x, y, s, kIcon);
    else if (name == "mech")
        Building(c, "mech", x, y, s, kIcon);
    else if (name == "troop")
        Soldier(c, x, y, s, kIcon);
    else if (name == "flier_sniper")
    {
        Fighter(c, x, y, s, kIcon);
        c.Ring(x + s * 0.5f, y + s * 0.5f, s * 0.45f, std::max(1.0f, s * 0.05f), Rgb(0xe04030));
    }
    else if (name == "fleet_killer")
    {
        Battleship(c, x, y, s, kIcon);
        Struck(c, x, y, s);
    }
    else if (name == "station_killer")
    {
        Station(c, x, y, s, kIcon);
        Struck(c, x, y, s);
    }
    else if (name == "turret_killer")
    {
        Turret(c, x, y, s, kIcon);
        Struck(c, x, y, s);
    }
    else if (name == "wild")
    {
        // Three claw marks.
        for (int claw = 0; claw < 3; ++claw)
        {
            // The marks start 0.22 of the side apart, and each leans the same way: its top is
            // shifted 0.1 to the right and its foot 0.06 to the left.
            const float dx = s * (0.22f + 0.22f * claw);
            c.Line(x + dx + s * 0.1f, y + s * 0.12f, x + dx - s * 0.06f, y + s * 0.88f, std::max(1.5f, s * 0.1f),
                   Rgb(0xd8a060));
        }
    }
    else if (StartsWith(name, "badge_"))
    {
        // A medal in its metal on a ribbon.
        const Colour metal = Has(name, "gold") ? Rgb(0xffd060) : Has(name, "silver") ? Rgb(0xd0d8e0) : Rgb(0xc07838);
        c.FillTriangle(x + s * 0.3f, y + s * 0.05f, x + s * 0.5f, y + s * 0.45f, x + s * 0.1f, y + s * 0.05f,
                       Rgb(0x3a6fd0));
        c.FillTriangle(x + s * 0.7f, y + s * 0.05f, x + s * 0.9f, y + s * 0.05f, x + s * 0.5f, y + s * 0.45f,
                       Rgb(0xd03a3a));
        // The disc goes on after the ribbon. Its top edge lies at 0.64 - 0.3 = 0.34, above the
        // point at 0.45 where the two ribbon ends meet, so the joint is hidden behind the metal.
        c.FillCircle(x + s * 0.5f, y + s * 0.64f, s * 0.3f, metal);
        c.Ring(x + s * 0.5f, y + s * 0.64f, s * 0.22f, std::max(1.0f, s * 0.05f), Darker(metal, 0.3f));
    }
    else if (StartsWith(name, "Rune"))
    {
        // A rune stone of the belt: a dark tablet glowing in the rune's own
        // colour, with its sign cut across it.
        const Colour glow = Has(name, "Sun")         ? Rgb(0xffc040)
                            : Has(name, "Void")      ? Rgb(0xa060ff)
                            : Has(name, "Continuum") ? Rgb(0x60ff90)
                            : Has(name, "Summoning") ? Rgb(0xff6040)
                            : Has(name, "Ghost")     ? Rgb(0xd0e8ff)
                                                     : Rgb(0x60a0ff);
        const float t = std::max(1.5f, s * 0.08f);
        // The glow comes first and reaches 0.5 of the side, while the tablet laid over it has a
        // radius of 0.34. Only the halo around the stone stays visible.
        c.Glow(x + s * 0.5f, y + s * 0.5f, s * 0.5f, Darker(glow, 0.4f));
        c.FillCircle(x + s * 0.5f, y + s * 0.5f, s * 0.34f, Rgb(0x303038));
        c.Ring(x + s * 0.5f, y + s * 0.5f, s * 0.34f, t, glow);
        // The sign varies with the length of the name. "RuneSun" has 7 letters, 7 % 5 = 2, so turn
        // is 0.14: the upright starts at 0.39 instead of 0.25 and the cross stroke ends at 0.46
        // instead of 0.6. Names whose lengths leave the same remainder share a sign and differ
        // only through their glow.
        const float turn = static_cast<float>(name.size() % 5) * 0.07f;
        c.Line(x + s * 0.5f, y + s * (0.25f + turn), x + s * 0.5f, y + s * 0.75f, t, glow);
        c.Line(x + s * 0.32f, y + s * 0.4f, x + s * 0.68f, y + s * (0.6f - turn), t, glow);
    }
    else if (name == "artifact_rune_no_background")
    {
        // A rune: a glowing stroke sign.
        const Colour rune = Rgb(0x9fe8ff);
        // This name begins in lower case, so the "Rune" prefix test above does not take it. Its
        // sign is fixed: one upright with three side strokes.
        const float t = std::max(1.5f, s * 0.09f);
        c.Glow(x + s * 0.5f, y + s * 0.5f, s * 0.5f, Rgb(0x3090ff, 120));
        c.Line(x + s * 0.5f, y + s * 0.1f, x + s * 0.5f, y + s * 0.9f, t, rune);
        c.Line(x + s * 0.5f, y + s * 0.3f, x + s * 0.8f, y + s * 0.12f, t, rune);
        c.Line(x + s * 0.5f, y + s * 0.55f, x + s * 0.2f, y + s * 0.35f, t, rune);
        c.Line(x + s * 0.5f, y + s * 0.7f, x + s * 0.78f, y + s * 0.88f, t, rune);
    }
    else
        return false;
    return true;
}

// --- The galaxy map's markers ------------------------------------------------

bool MapMarker(Canvas& c, const std::string& name, int x, int y, int w, int h)
{
    // The marker is drawn in the largest square that fits, centred in the rectangle: in 40 x 24
    // the side is 24 and the square starts 8 pixels in.
    const float s = float(std::min(w, h));
    const float ox = x + (w - s) * 0.5f;
    const float oy = y + (h - s) * 0.5f;
    const bool station = StartsWith(name, "station_");
    const bool colony = StartsWith(name, "colony_");
    if (station || colony)
    {
        // Stays kIcon when the name carries no faction key. In the condition below, FactionOf has
        // to stand to the left of the station test: it also fills in the colour for colonies, and
        // the other order would skip the call for them.
        Colour colour = kIcon;
        // A station in its faction's light tint, a colony in its full colour:
        // the two side by side under a planet stay apart.
        if (FactionOf(name, colour) && station)
            colour = Brighter(colour, 0.45f);
        // The button states act on the colour already tinted for its faction, so the tint has to
        // be settled first.
        if (Has(name, "_hover"))
            colour = Brighter(colour, 0.4f);
        if (Has(name, "_pushed"))
            colour = Darker(colour, 0.3f);
        if (station)
            Station(c, ox, oy, s, colour);
        else
        {
            // A domed settlement on its ground.
            c.FillCircle(ox + s * 0.5f, oy + s * 0.66f, s * 0.32f, colour);
            c.FillRect(int(ox + s * 0.1f), int(oy + s * 0.66f), int(s * 0.8f), int(s * 0.24f), colour);
            // The mast on the dome. At a side of 10 pixels its width would be cut from 0.8 to 0,
            // so it is held at one pixel or more.
            c.FillRect(int(ox + s * 0.46f), int(oy + s * 0.12f), std::max(1, int(s * 0.08f)), int(s * 0.24f), colour);
        }
        return true;
    }
    if (name == "player_location")
    {
        c.Ring(ox + s * 0.5f, oy + s * 0.5f, s * 0.45f, std::max(1.5f, s * 0.1f), Rgb(0x50ff80));
        c.FillCircle(ox + s * 0.5f, oy + s * 0.5f, s * 0.16f, Rgb(0x50ff80));
        return true;
    }
    if (name == "bounty_location")
    {
        const Colour red = Rgb(0xff5040);
        const float cx = ox + s * 0.5f;
        const float cy = oy + s * 0.5f;
        c.Ring(cx, cy, s * 0.36f, std::max(1.5f, s * 0.08f), red);
        // The four hairs run from 0.02 to 0.3 and from 0.7 to 0.98. They cross the ring, whose
        // radius is 0.36, and leave the middle open. Their thickness is a fixed 2 pixels at any
        // size.
        c.Line(cx, oy + s * 0.02f, cx, oy + s * 0.3f, 2.0f, red);
        c.Line(cx, oy + s * 0.7f, cx, oy + s * 0.98f, 2.0f, red);
        c.Line(ox + s * 0.02f, cy, ox + s * 0.3f, cy, 2.0f, red);
        c.Line(ox + s * 0.7f, cy, ox + s * 0.98f, cy, 2.0f, red);
        return true;
    }
    return false;
}

// --- Large pictures: new technology, credits slides, the help's diagrams -----

void NewTech(Canvas& c, const std::string& name, int x, int y, int w, int h)
{
    GlassPanel(c, x, y, w, h, Rgb(0x0d1b30), kRim, std::max(2, w / 64));
    c.Glow(x + w * 0.5f, y + h * 0.5f, w * 0.45f, Rgb(0x3a7bd5, 140));
    const float s = std::min(w, h) * 0.6f;
    const float ox = x + (w - s) * 0.5f;
    const float oy = y + (h - s) * 0.5f;
    const Colour colour = Rgb(0xe8f0ff);
    // The tests run from the special to the general: a name with "GiantMech" also contains "Mech",
    // so it must be asked for first or the giant would be drawn at the ordinary size. Names that
    // match nothing get the turret with a spark.
    if (Has(name, "AirSupport"))
        Building(c, "airsupport", ox, oy, s, colour);
    else if (Has(name, "Battleship"))
        Battleship(c, ox, oy, s, colour);
    else if (Has(name, "DefenseBeam"))
    {
        Building(c, "observatory", ox, oy, s, colour);
        c.Line(ox + s * 0.5f, oy + s * 0.5f, ox + s, oy, s * 0.05f, Rgb(0x80e0ff));
    }
    else if (Has(name, "TurretArmor"))
    {
        Turret(c, ox, oy, s, colour);
        c.Ring(ox + s * 0.5f, oy + s * 0.6f, s * 0.42f, s * 0.05f, Rgb(0x80e0ff));
    }
    else if (Has(name, "GiantMech"))
        Building(c, "mech", ox - s * 0.1f, oy - s * 0.1f, s * 1.2f, colour);
    else if (Has(name, "Mech"))
        Building(c, "mech", ox, oy, s, colour);
    else
    {
        // Stronger turrets: a turret with a spark.
        Turret(c, ox, oy, s, colour);
        // Set on the end of the barrel, which Turret draws to these same fractions of the square.
        // Change one and the other has to follow.
        c.Glow(ox + s * 0.92f, oy + s * 0.2f, s * 0.2f, Rgb(0xffd060));
    }
}

// A painted scene for a credits slide: a sky in the picture's own hue, a
// field of stars and a planet's limb.
void CreditsSlide(Canvas& c, const std::string& name, int x, int y, int w, int h)
{
    // The name's hash decides the hue, the stars and the planet's place, so a slide looks the same
    // each time it is made with the same standard library. Another library may hash differently
    // and give other pictures.
    const size_t hash = std::hash<std::string>()(name);
    const float hue = (hash % 360) / 360.0f;
    const auto tint = [hue](float value, float shift) {
        // Turns the hue into one colour channel: shift 0 gives red, 4 green and 2 blue. For hue 0,
        // red has k = 0 and |0 - 3| - 1 = 2, clamped to 1, while green (k = 4) and blue (k = 2)
        // both come to 0, so the result is pure red.
        const float k = std::fmod(hue * 6.0f + shift, 6.0f);
        return std::clamp(std::abs(k - 3.0f) - 1.0f, 0.0f, 1.0f) * value;
    };
    for (int row = 0; row < h; ++row)
    {
        const float t = float(row) / std::max(1, h - 1);
        // The square keeps the upper sky dark and brings the light in near the bottom: 0.12 at the
        // top, 0.245 halfway and 0.62 at the last row.
        const float value = 0.12f + 0.5f * t * t;
        c.FillRect(x, y + row, w, 1,
                   {uint8_t(255 * tint(value, 0.0f)), uint8_t(255 * tint(value, 4.0f)),
                    uint8_t(255 * tint(value, 2.0f)), 255});
    }
    // A small generator of its own, stepped once for each coordinate. Unsigned arithmetic wraps
    // round on overflow, which the sequence relies on.
    unsigned seed = unsigned(hash);
    // One star for every 900 pixels of area: a slide of 512 x 256 gets 145.
    for (int star = 0; star < w * h / 900; ++star)
    {
        seed = seed * 1664525u + 1013904223u;
        const int sx = int(seed % unsigned(w));
        seed = seed * 1664525u + 1013904223u;
        // Only the upper two thirds get stars, which leaves the brighter foot of the sky to the
        // planet. The top four bits of this same value then vary the star's strength.
        const int sy = int(seed % unsigned(h * 2 / 3));
        c.Blend(x + sx, y + sy, Rgb(0xffffff), 0.4f + (seed >> 28) / 24.0f);
    }
    // The planet's centre lies three quarters of a radius below the slide, so only a quarter of
    // the radius rises into it: at a width of 512 the radius is about 358 and the limb about 90
    // pixels high. The centre is between 0.3 and 0.69 of the width. Its channels take the shifts
    // in another order than the sky's, so a red sky gets a green planet.
    const float radius = w * 0.7f;
    c.FillCircle(
        x + w * (0.3f + (hash >> 9) % 40 / 100.0f), y + h + radius * 0.75f, radius,
        {uint8_t(255 * tint(0.6f, 2.0f)), uint8_t(255 * tint(0.6f, 0.0f)), uint8_t(255 * tint(0.6f, 4.0f)), 255});
    // A steel frame, as the screens' panels have.
    c.FrameRect(x, y, w, h, std::max(2, w / 128), kRim);
}

// A key cap with its letter drawn in strokes (W, A, S, D and a few more).
void KeyCap(Canvas& c, float x, float y, float s, char letter)
{
    GlassPanel(c, int(x), int(y), int(s), int(s), Rgb(0x1a2a44), kRim, std::max(1, int(s / 16)));
    // The box the letter is drawn in: l and r are its sides, t and b its top and bottom, m and mid
    // its middle lines, and k the stroke's thickness. Letters made of strokes need no open font.
    const float l = x + s * 0.28f;
    const float r = x + s * 0.72f;
    const float t = y + s * 0.25f;
    const float b = y + s * 0.75f;
    const float m = (l + r) * 0.5f;
    const float mid = (t + b) * 0.5f;
    const float k = std::max(1.5f, s * 0.08f);
    switch (letter)
    {
    case 'W':
        c.Line(l, t, l + (r - l) * 0.25f, b, k, kLit);
        // The inner peak of the W only rises to the middle of the box, while its outer arms reach
        // the top.
        c.Line(l + (r - l) * 0.25f, b, m, mid, k, kLit);
        c.Line(m, mid, l + (r - l) * 0.75f, b, k, kLit);
        c.Line(l + (r - l) * 0.75f, b, r, t, k, kLit);
        break;
    case 'A':
        c.Line(l, b, m, t, k, kLit);
        c.Line(m, t, r, b, k, kLit);
        c.Line(l + (r - l) * 0.25f, mid + s * 0.05f, l + (r - l) * 0.75f, mid + s * 0.05f, k, kLit);
        break;
    case 'S':
        // The upper bow starts at the right and runs backwards over the top and the left side to
        // its lowest point at mid. The lower bow starts at that same point and runs down the right
        // side to the left, so the two join into one S.
        Arc(c, m, t + (mid - t) * 0.5f, (mid - t) * 0.5f, 0.0f, -270.0f, k, kLit);
        Arc(c, m, mid + (b - mid) * 0.5f, (b - mid) * 0.5f, -90.0f, 180.0f, k, kLit);
        break;
    case 'D':
        c.Line(l, t, l, b, k, kLit);
        // Half a circle centred on the stem, with half the letter's height as its radius, so its
        // ends meet the stem's two ends.
        Arc(c, l, mid, (b - t) * 0.5f, -90.0f, 90.0f, k, kLit);
        break;
    default:
        // A letter without strokes of its own gets a dot, so the key is still seen as a key.
        c.FillCircle(m, mid, s * 0.12f, kLit);
        break;
    }
}

void HelpDiagram(Canvas& c, const std::string& name, int x, int y, int w, int h)
{
    GlassPanel(c, x, y, w, h, Rgb(0x0b1626, 230), kRim, 2);
    // Only this name gets the keys and the mouse. All others fall through to the equipment grid
    // below, whatever they are called.
    if (name == "Moving")
    {
        // The walking keys in their cross, and a mouse beside them.
        const float s = h * 0.28f;
        // Keys are 0.28 of the height wide and set 1.1 key widths apart, which leaves a gap of a
        // tenth of a key. W stands over S, as both use the same column.
        const float left = x + w * 0.12f;
        const float top = y + h * 0.18f;
        KeyCap(c, left + s * 1.1f, top, s, 'W');
        KeyCap(c, left, top + s * 1.1f, s, 'A');
        KeyCap(c, left + s * 1.1f, top + s * 1.1f, s, 'S');
        KeyCap(c, left + s * 2.2f, top + s * 1.1f, s, 'D');
        const float mx = x + w * 0.72f;
        const float my = y + h * 0.5f;
        c.FillCircle(mx, my - h * 0.1f, h * 0.16f, Rgb(0x1a2a44));
        c.FillRect(int(mx - h * 0.16f), int(my - h * 0.1f), int(h * 0.32f), int(h * 0.28f), Rgb(0x1a2a44));
        c.FillCircle(mx, my + h * 0.18f, h * 0.16f, Rgb(0x1a2a44));
        // The line between the two mouse buttons, starting at the top of the body: 0.1 up to the
        // circle's centre plus its radius of 0.16 makes 0.26.
        c.Line(mx, my - h * 0.26f, mx, my - h * 0.06f, 2.0f, kRim);
        Arc(c, mx, my + h * 0.05f, h * 0.3f, 200.0f, 340.0f, 3.0f, kGlowBlue);
        return;
    }
    // The equipment: a grid of slots, a few holding items.
    const int columns = 6;
    const int rows = 3;
    // Slots are square, so the tighter direction decides. In 300 x 300 the width allows 40 and the
    // height 80; with 40 the grid is 240 x 120 and starts 30 pixels in from the left and 90 from
    // the top.
    const float slot = std::min(w * 0.8f / columns, h * 0.8f / rows);
    const float left = x + (w - slot * columns) * 0.5f;
    const float top = y + (h - slot * rows) * 0.5f;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            // Each slot is moved in by 2 pixels and made 4 smaller, which leaves a gap of about 4
            // pixels between neighbours.
            const int sx = int(left + column * slot + 2);
            const int sy = int(top + row * slot + 2);
            GlassPanel(c, sx, sy, int(slot - 4), int(slot - 4), Rgb(0x15243c), kRim, 1);
            // Slots are counted row by row and every fourth holds an item: numbers 0, 4, 8, 12 and
            // 16, which fall in different columns and so look scattered.
            if ((row * columns + column) % 4 == 0)
                c.FillCircle(sx + slot * 0.5f - 2, sy + slot * 0.5f - 2, slot * 0.22f, Rgb(0x40e070));
        }
}

// A hand weapon from the side on its item tile, for the equipment slots.
void Weapon(Canvas& c, const std::string& name, int x, int y, int w, int h)
{
    GlassPanel(c, x, y, w, h, Rgb(0x1c3250, 235), Rgb(0x8fb8e0), 1);
    const Colour metal = Rgb(0xd8e4f4);
    const float t = std::max(2.0f, h * 0.16f);
    // The kinds are told apart by a word in the name, the first match deciding. A name with none
    // of them is drawn as a gun at the end.
    if (Has(name, "Torch"))
    {
        // A short emitter with a blue flame.
        c.FillRect(int(x + w * 0.15f), int(y + h * 0.4f), int(w * 0.4f), int(h * 0.22f), metal);
        c.FillRect(int(x + w * 0.2f), int(y + h * 0.6f), int(w * 0.1f), int(h * 0.3f), metal);
        c.Glow(x + w * 0.72f, y + h * 0.5f, h * 0.35f, Rgb(0x60c0ff));
        return;
    }
    if (Has(name, "Blade"))
    {
        // A long blade with its guard and grip.
        c.FillTriangle(x + w * 0.3f, y + h * 0.4f, x + w * 0.92f, y + h * 0.5f, x + w * 0.3f, y + h * 0.6f, metal);
        c.FillRect(int(x + w * 0.27f), int(y + h * 0.22f), std::max(1, int(w * 0.04f)), int(h * 0.56f), metal);
        c.FillRect(int(x + w * 0.08f), int(y + h * 0.43f), int(w * 0.19f), int(h * 0.14f), Rgb(0x8a6a40));
        return;
    }
    if (Has(name, "Stim"))
    {
        // A capsule lying across the tile, its one half in the colour of its
        // effect: red with a white cross for healing, green for the
        // nano-surgery, yellow for speed, violet for focus, steel blue for
        // armour, orange for the last stand.
        const bool healing = !Has(name, "Nano") && !Has(name, "Speed") && !Has(name, "Focus") && !Has(name, "Armor") &&
                             !Has(name, "LastStand");
        // The words here have to match those ruled out for healing above. An effect added only to
        // this list would still carry the white cross, and one added only to the other would be
        // red without a cross.
        const Colour effect = Has(name, "Nano")        ? Rgb(0x40d070)
                              : Has(name, "Speed")     ? Rgb(0xf0c830)
                              : Has(name, "Focus")     ? Rgb(0xb070f0)
                              : Has(name, "Armor")     ? Rgb(0x5a88c8)
                              : Has(name, "LastStand") ? Rgb(0xff8020)
                                                       : Rgb(0xe04040);
        const float cy = y + h * 0.5f;
        const float radius = h * 0.22f;
        // Each half is a line as thick as the capsule, closed by a circle at its outer end. The
        // halves meet at the middle of the tile.
        c.Line(x + w * 0.3f, cy, x + w * 0.5f, cy, radius * 2.0f, metal);
        c.FillCircle(x + w * 0.3f, cy, radius, metal);
        c.Line(x + w * 0.5f, cy, x + w * 0.7f, cy, radius * 2.0f, effect);
        c.FillCircle(x + w * 0.7f, cy, radius, effect);
        if (healing)
        {
            // The cross sits at 0.6 of the width, the middle of the coloured half, which runs from
            // 0.5 to 0.7. Both bars are 1.4 radii long and at least one pixel thick.
            c.FillRect(int(x + w * 0.6f - radius * 0.15f), int(cy - radius * 0.7f), std::max(1, int(radius * 0.3f)),
                       int(radius * 1.4f), kLit);
            c.FillRect(int(x + w * 0.6f - radius * 0.7f), int(cy - radius * 0.15f), int(radius * 1.4f),
                       std::max(1, int(radius * 0.3f)), kLit);
        }
        return;
    }
    // The gun: a long barrel, a grip, a shorter block ahead of it and a thin blue line above the
    // muzzle end.
    c.Line(x + w * 0.08f, y + h * 0.45f, x + w * 0.92f, y + h * 0.45f, t, metal);
    c.FillRect(int(x + w * 0.2f), int(y + h * 0.45f), int(w * 0.1f), int(h * 0.42f), metal);
    c.FillRect(int(x + w * 0.45f), int(y + h * 0.5f), int(w * 0.08f), int(h * 0.25f), metal);
    c.Line(x + w * 0.7f, y + h * 0.3f, x + w * 0.9f, y + h * 0.3f, std::max(1.0f, t * 0.5f), Rgb(0x60c0ff));
}
}

// Has to succeed before the first picture with a word is drawn. It may be called again for another
// font, as the one before is released first. The result is false when FreeType cannot start or the
// file cannot be opened as a font.
bool OpenWordFont(const std::string& path)
{
    CloseWordFont();
    if (FT_Init_FreeType(&g_wordLibrary))
        return false;
    // Takes the first face in the file. If this fails, the library stays held until CloseWordFont
    // or the next call here.
    return FT_New_Face(g_wordLibrary, path.c_str(), 0, &g_wordFont) == 0;
}

// The face goes before the library that owns it, as closing the library also ends its faces.
// Setting both to null lets the function be called twice or without an open font, and makes
// DrawWord draw nothing afterwards.
void CloseWordFont()
{
    if (g_wordFont)
        FT_Done_Face(g_wordFont);
    if (g_wordLibrary)
        FT_Done_FreeType(g_wordLibrary);
    g_wordFont = nullptr;
    g_wordLibrary = nullptr;
}

// Picks the drawing by the picture's name and its set, and returns false without having drawn when
// none fits. The order of the tests matters, since several names would fit more than one: exact
// names and whole sets come before the general prefixes.
bool DrawUiPicture(Canvas& c, const std::string& name, const std::string& set, int x, int y, int w, int h)
{
    const float cx = x + w * 0.5f;
    const float cy = y + h * 0.5f;
    // The centred square that the pictograms use, so that they keep their shape in a rectangle
    // that is not square.
    const float side = float(std::min(w, h));
    const float ox = x + (w - side) * 0.5f;
    const float oy = y + (h - side) * 0.5f;
    const bool hover = Has(name, "_hover");

    // The menus' frames.
    if (name == "MenuButtonBackground" || (set == "main_menu" && name == "background"))
    {
        GlassPanel(c, x, y, w, h, kPanelGlass, kRim, std::max(1, std::min(w, h) / 24));
        return true;
    }
    if (name == "MenuBracket")
    {
        // Corner brackets: the frame's four corners only.
        const int t = std::max(2, std::min(w, h) / 12);
        // In a frame of 120 x 48 the arms are 16 pixels long and 4 thick. The first loop lays the
        // four horizontal arms and the second the four vertical ones, each pair overlapping in its
        // corner.
        const int arm = std::min(w, h) / 3;
        for (const auto& [bx, by] :
             {std::pair{x, y}, std::pair{x + w - arm, y}, std::pair{x, y + h - t}, std::pair{x + w - arm, y + h - t}})
            c.FillRect(bx, by, arm, t, kRim);
        for (const auto& [bx, by] :
             {std::pair{x, y}, std::pair{x + w - t, y}, std::pair{x, y + h - arm}, std::pair{x + w - t, y + h - arm}})
            c.FillRect(bx, by, t, arm, kRim);
        return true;
    }
    if (name == "MenuButtonGlow")
    {
        // A soft light along the middle of a lit button, strongest at its centre.
        for (int column = 0; column < w; ++column)
        {
            // u and v are the distances from the centre, 0 in the middle and 1 at the edge. The
            // light fades slowly along the button and evenly across it: halfway to an end on the
            // middle line it is still 0.75 of its full strength of 0.55.
            const float u = std::abs(column - w * 0.5f) / (w * 0.5f);
            for (int row = 0; row < h; ++row)
            {
                const float v = std::abs(row - h * 0.5f) / (h * 0.5f);
                const float glow = (1.0f - u * u) * (1.0f - v);
                c.Blend(x + column, y + row, Rgb(0x6fc8ff), 0.55f * glow);
            }
        }
        return true;
    }
    if (name == "MenuConnector")
    {
        c.Line(float(x), cy, float(x + w), cy, std::max(1.5f, h * 0.08f), kRim);
        c.FillCircle(cx, cy, side * 0.16f, kRim);
        return true;
    }
    if (StartsWith(name, "GlowyMeterBarRank"))
    {
        // A meter of four cells, as many lit as the rank.
        const int rank = name.back() - '0';
        // Whole pixels only: at a width of 66 a cell is 16 wide and the last two columns stay
        // untouched. The rank is the digit that ends the name, and cells numbered from 0 are lit
        // while they are below it.
        const int cell = w / 4;
        for (int i = 0; i < 4; ++i)
        {
            const bool lit = i < rank;
            c.FillRect(x + i * cell + 1, y + 2, cell - 2, h - 4, lit ? Rgb(0x60d0ff) : Rgb(0x1a2a44));
            if (lit)
                c.FillRect(x + i * cell + 1, y + 2, cell - 2, 2, Rgb(0xd0f4ff));
        }
        return true;
    }
    if (StartsWith(name, "MarkerButton"))
    {
        const bool pushed = Has(name, "Push");
        c.FillCircle(cx, cy, side * 0.42f, pushed ? Rgb(0x6fc8ff) : Rgb(0x1a2a44, 230));
        c.Ring(cx, cy, side * 0.42f, std::max(1.5f, side * 0.1f), pushed ? kLit : kRim);
        return true;
    }
    if (name == "MouseArrow_PickTarget")
    {
        // The pointer with a small target ring at its tip.
        c.FillTriangle(float(x + 1), float(y + 1), x + w * 0.45f, y + h * 0.8f, x + w * 0.2f, y + h * 0.55f, kLit);
        // Shares the tip and the inner notch at (0.2, 0.55) with the triangle before it. Together
        // they make the bent arrow shape that one triangle could not.
        c.FillTriangle(float(x + 1), float(y + 1), x + w * 0.55f, y + h * 0.45f, x + w * 0.2f, y + h * 0.55f, kLit);
        c.Ring(x + w * 0.72f, y + h * 0.7f, side * 0.24f, 2.0f, Rgb(0xff5040));
        return true;
    }

    // The main menu.
    if (set == "main_menu" || set == "kelvaroth_games_button" || set == "steam_greenlight_button")
    {
        // The buttons of all three sets start from the same glass. Only the web links get more on
        // top; the main menu's own buttons are left as plain faces.
        if (name == "button_normal" || name == "button_hover")
        {
            GlassPanel(c, x, y, w, h, hover ? Rgb(0x163456, 230) : kGlass, hover ? kGlowBlue : kRim, 1);
            if (set != "main_menu")
            {
                // The web links: a framed face with its emblem at the left and
                // its word beside it (a globe and WEB for the makers' site, a
                // tick in a ring and VOTE for the store's voting page).
                const Colour ink = hover ? kLit : kIcon;
                const Colour cap = hover ? kGlowBlue : kRim;
                c.FillRect(x + 2, y + 3, std::max(2, h / 8), h - 6, cap);
                c.FillRect(x + w - 2 - std::max(2, h / 8), y + 3, std::max(2, h / 8), h - 6, cap);
                // The emblem is laid out from the height alone, so a wider button only gives more
                // room to the word: at a height of 40 it spans from 20 to about 42 pixels, and the
                // word's space starts at 52.
                const float ex = x + h * 0.78f;
                const float er = h * 0.28f;
                if (set == "kelvaroth_games_button")
                {
                    c.Ring(ex, cy, er, 1.5f, ink);
                    c.Line(ex - er, cy, ex + er, cy, 1.2f, ink);
                    // The meridian: a narrow ellipse through the poles.
                    for (int step = 0; step < 16; ++step)
                    {
                        // Sixteen short lines of 22.5 degrees each close the ellipse. Its width is
                        // cut to 0.45 of the globe's radius while its height stays full, so it
                        // touches the ring at the poles.
                        const float a0 = step * kPi / 8.0f;
                        const float a1 = (step + 1) * kPi / 8.0f;
                        c.Line(ex + er * 0.45f * std::cos(a0), cy + er * std::sin(a0), ex + er * 0.45f * std::cos(a1),
                               cy + er * std::sin(a1), 1.2f, ink);
                    }
                }
                else
                {
                    c.Ring(ex, cy, er, 1.5f, ink);
                    c.Line(ex - er * 0.5f, cy, ex - er * 0.1f, cy + er * 0.45f, 2.0f, kGlowBlue);
                    c.Line(ex - er * 0.1f, cy + er * 0.45f, ex + er * 0.55f, cy - er * 0.45f, 2.0f, kGlowBlue);
                }
                // The word is centred between 1.3 heights from the left and the right edge: for a
                // button of 160 x 40 that is 106 pixels in, with capitals 16 high.
                DrawWord(c, set == "kelvaroth_games_button" ? "WEB" : "VOTE", x + h * 1.3f + (w - h * 1.3f) * 0.5f, cy,
                         h * 0.4f, ink);
            }
            return true;
        }
        if (StartsWith(name, "slider_"))
        {
            // The arrow beside the button under the pointer.
            const Colour colour = hover ? kLit : kGlowBlue;
            c.FillTriangle(x + w * 0.15f, y + h * 0.1f, x + w * 0.85f, cy, x + w * 0.15f, y + h * 0.9f, colour);
            return true;
        }
        if (name == "title_mist")
        {
            // A thin veil of light behind the title, darker in the middle
            // where the letters are, fading out at the ends.
            for (int column = 0; column < w; ++column)
            {
                // As in the button's glow, u and v run from 0 at the centre to 1 at the edges;
                // here both fade by their squares.
                const float u = std::abs(column - w * 0.5f) / (w * 0.5f);
                for (int row = 0; row < h; ++row)
                {
                    const float v = std::abs(row - h * 0.5f) / (h * 0.5f);
                    const float edge = std::max(0.0f, 1.0f - u * u) * std::max(0.0f, 1.0f - v * v);
                    c.Blend(x + column, y + row, Rgb(0x0a1428), 0.55f * edge);
                    // Two thin streaks of light, one near the top and one near the bottom, since v
                    // is the distance from the middle either way. At a height of 100 they cover
                    // rows 5 to 9 and 91 to 95. They are blended over the dark veil, so they must
                    // come after it.
                    if (v > 0.8f && v < 0.92f)
                        c.Blend(x + column, y + row, Rgb(0x8fb8e0), 0.5f * (1.0f - u));
                }
            }
            return true;
        }
        if (name == "platform")
        {
            // A lit plinth: a dark metal slab with a light ring on top.
            for (int row = 0; row < h; ++row)
            {
                const float t = float(row) / std::max(1, h - 1);
                // The slab widens towards its foot: the top row is set in by 4 percent of the
                // width on both sides, about 8 pixels at 200, and the last row by nothing.
                c.FillRect(x + int(w * 0.04f * (1.0f - t)), y + row, w - 2 * int(w * 0.04f * (1.0f - t)), 1,
                           Brighter(Rgb(0x18243a), 0.25f * (1.0f - t)));
            }
            c.FillRect(x, y, w, std::max(1, h / 10), Rgb(0x6fc8ff, 200));
            return true;
        }
        // An action's picture: its icon, lit while the pointer is on it. The
        // picture is shown at about twice as wide as high.
        const std::string action = name.substr(0, name.rfind('_'));
        // The action is the name up to its last underscore, so "new_game_hover" gives "new_game".
        // An image of 240 x 64 is drawn at 240 x 100 with an icon of 80, then pressed to 64 rows.
        // This takes every name of these sets not handled above, so even an unknown action returns
        // true.
        DrawAsShown(c, x, y, w, h, 2.4f, [&](Canvas& scratch, float sx, float sy, float sw, float sh) {
            const float s = sh * 0.8f;
            if (hover)
                scratch.Glow(sx + sw * 0.5f, sy + sh * 0.5f, sh * 0.55f, Rgb(0x6fc8ff, 150));
            ActionIcon(scratch, action, sx + (sw - s) * 0.5f, sy + (sh - s) * 0.5f, s, hover ? kLit : kIcon);
        });
        return true;
    }
    if (set == "title" && name == "title")
    {
        GlassPanel(c, x, y, w, h, Rgb(0x0a1428, 200), Rgb(0xc8a860), 2);
        return true;
    }

    // Pictograms.
    if (StartsWith(name, "building_"))
    {
        // Buildings are tinted by the faction in their set's name, whereas the map's markers carry
        // it in their own. A set without a faction key leaves the icon colour.
        Colour colour = kIcon;
        FactionOf(set, colour);
        // Drops the nine characters of "building_" to get the kind.
        Building(c, name.substr(9), ox, oy, side, Brighter(colour, 0.2f));
        return true;
    }
    // Has to come before CareerIcon, which also knows the name "troop" and would draw it in the
    // plain icon colour, without the faction's tint.
    if (StartsWith(set, "faction_icons_") && name == "troop")
    {
        Colour colour = kIcon;
        FactionOf(set, colour);
        Soldier(c, ox, oy, side, Brighter(colour, 0.2f));
        return true;
    }
    // Has to come before MapMarker: "station_killer" also begins with "station_" and would
    // otherwise become an ordinary station marker.
    if (CareerIcon(c, name, ox, oy, side))
        return true;
    if (MapMarker(c, name, x, y, w, h))
        return true;
    if (StartsWith(name, "shipmeter_"))
    {
        if (Has(name, "energy"))
        {
            // A lightning bolt.
            c.FillTriangle(ox + side * 0.6f, oy, ox + side * 0.2f, oy + side * 0.58f, ox + side * 0.52f,
                           oy + side * 0.52f, Rgb(0xf0c030));
            c.FillTriangle(ox + side * 0.4f, oy + side, ox + side * 0.8f, oy + side * 0.42f, ox + side * 0.48f,
                           oy + side * 0.48f, Rgb(0xf0c030));
        }
        else if (Has(name, "shield"))
        {
            c.FillTriangle(ox + side * 0.1f, oy + side * 0.15f, ox + side * 0.9f, oy + side * 0.15f, ox + side * 0.5f,
                           oy + side * 0.95f, Rgb(0x40a0ff));
            c.FillRect(int(ox + side * 0.1f), int(oy + side * 0.05f), int(side * 0.8f), int(side * 0.12f),
                       Rgb(0x40a0ff));
        }
        else
            for (int i = 0; i < 2; ++i)
            {
                // Two chevrons pointing right, the second 0.3 of the side further on. They stand
                // for any ship meter that is neither energy nor shield.
                const float dx = side * (0.2f + 0.3f * i);
                c.Line(ox + dx, oy + side * 0.15f, ox + dx + side * 0.3f, cy, 2.5f, Rgb(0x40e070));
                c.Line(ox + dx + side * 0.3f, cy, ox + dx, oy + side * 0.85f, 2.5f, Rgb(0x40e070));
            }
        return true;
    }
    if (set == "com_access")
    {
        // A mast sending its rings.
        c.Line(cx, oy + side * 0.35f, cx - side * 0.2f, oy + side * 0.95f, 3.0f, kIcon);
        c.Line(cx, oy + side * 0.35f, cx + side * 0.2f, oy + side * 0.95f, 3.0f, kIcon);
        c.FillCircle(cx, oy + side * 0.3f, side * 0.07f, kLit);
        // Both arcs cover 120 degrees centred on the top (-90), so the waves open upwards from the
        // lamp on the mast.
        Arc(c, cx, oy + side * 0.3f, side * 0.2f, -150.0f, -30.0f, 3.0f, kGlowBlue);
        Arc(c, cx, oy + side * 0.3f, side * 0.34f, -150.0f, -30.0f, 3.0f, kGlowBlue);
        return true;
    }
    if (set == "gamepad_controls" && name == "dpad")
    {
        // The pad's cross on its dark disc (its buttons are drawn as the HUD's).
        const float r = side * 0.5f;
        c.FillCircle(cx, cy, r * 0.95f, Rgb(0x202020));
        c.FillRect(int(cx - r * 0.2f), int(cy - r * 0.7f), int(r * 0.4f), int(r * 1.4f), Rgb(0xb0b0b0));
        c.FillRect(int(cx - r * 0.7f), int(cy - r * 0.2f), int(r * 1.4f), int(r * 0.4f), Rgb(0xb0b0b0));
        return true;
    }
    if (StartsWith(name, "NewTech_"))
    {
        NewTech(c, name, x, y, w, h);
        return true;
    }
    // The main menu's credits icon also has a name that begins this way, but its set has been
    // dealt with above, so it never gets here.
    if (StartsWith(name, "credits_"))
    {
        CreditsSlide(c, name, x, y, w, h);
        return true;
    }
    if (set == "HelpImages")
    {
        HelpDiagram(c, name, x, y, w, h);
        return true;
    }
    if (StartsWith(name, "Item"))
    {
        Weapon(c, name, x, y, w, h);
        return true;
    }
    // Nothing has been drawn at this point: the helpers that were tried return false before they
    // touch the canvas.
    return false;
}
}

/*
 * Draws one named image into a rectangle of a canvas, choosing the drawing from words in the name.
 * DrawPicture is the way in: it offers the name to DrawHudPicture, then to the pad buttons and
 * DrawUiPicture, and after that walks its own list of name tests. The first test that matches
 * wins, so the order of the tests is part of the behaviour. The helpers above it draw shapes
 * shared by several names or too long to stand inline, and keep no state between calls. A name
 * that matches nothing still gets a tile in a colour hashed from it.
 */
#include "Pictures.h"

#include <cctype>
#include <cmath>
#include <functional>

namespace texgen
{
namespace
{
constexpr float kPi = 3.14159265f;

// The colour of a faction named in an image name.
bool FactionColour(const std::string& name, Colour& colour)
{
    // Each faction goes by two spellings, and either one selects its colour.
    const struct
    {
        const char* key[2];
        unsigned rgb;
    } factions[] = {{{"free_nations", "FreeNations"}, 0x3a7bd5},
                    {{"ostravine", "Ostravine"}, 0xe08a2e},
                    {{"zid", "Zid"}, 0x9b4fd1},
                    {{"drone_unity", "DroneUnity"}, 0x2ec4b6}};
    // Rows are tried from the top and the first match ends the search. Without a match the
    // caller's colour stays untouched, so callers must test the result before using it.
    for (const auto& faction : factions)
        if (Has(name, faction.key[0]) || Has(name, faction.key[1]))
        {
            colour = Rgb(faction.rgb);
            return true;
        }
    return false;
}

// Gives a name a colour of its own without a table. Each channel is 96 plus a remainder from 0 to
// 159, so it lies between 96 and 255: it fits a byte and is never dark. The shifts by 8 and 16
// make the channels differ. The same name gives the same colour throughout a run, but std::hash
// may give other values under another standard library.
Colour HashedColour(const std::string& name)
{
    const size_t hash = std::hash<std::string>()(name);
    return {uint8_t(96 + hash % 160), uint8_t(96 + (hash >> 8) % 160), uint8_t(96 + (hash >> 16) % 160), 255};
}

// Draws an open arrowhead around (cx, cy) that points up at 0 degrees. Since y grows downwards,
// positive degrees turn it clockwise. With size 10 and no turn, the strokes run from (-10, 5) to
// (0, -5) and on to (10, 5), measured from the centre.
void Chevron(Canvas& c, float cx, float cy, float size, float degrees, Colour colour)
{
    const float a = degrees * kPi / 180.0f;
    // Turns an offset from the centre and returns the canvas position through ox and oy, which is
    // why the six coordinates below can start without values.
    const auto rotate = [&](float x, float y, float& ox, float& oy) {
        ox = cx + x * std::cos(a) - y * std::sin(a);
        oy = cy + x * std::sin(a) + y * std::cos(a);
    };
    float x0, y0, x1, y1, x2, y2;
    rotate(-size, size * 0.5f, x0, y0);
    rotate(0.0f, -size * 0.5f, x1, y1);
    rotate(size, size * 0.5f, x2, y2);
    c.Line(x0, y0, x1, y1, size * 0.25f, colour);
    c.Line(x1, y1, x2, y2, size * 0.25f, colour);
}

// A head over a triangular body, placed in fractions of the box. In a box of 100 by 100 the head
// covers y 7 to 43 and the body's tip is at 40, so the two overlap and read as one figure. The
// head's radius follows the width alone, which keeps it round in tall boxes.
void Person(Canvas& c, float x, float y, float w, float h, Colour colour)
{
    c.FillCircle(x + w * 0.5f, y + h * 0.25f, w * 0.18f, colour);
    c.FillTriangle(x + w * 0.2f, y + h * 0.95f, x + w * 0.5f, y + h * 0.4f, x + w * 0.8f, y + h * 0.95f, colour);
}
}

namespace
{
// A pad's face button: a dark disc ringed in the button's colour with its
// letter drawn in strokes; Back and Start are grey with an arrow.
void DrawPadButton(Canvas& c, const std::string& name, float cx, float cy, float r)
{
    // Back and Start are sorted out first, because otherwise the last character of the name is
    // taken as the letter. They leave the letter empty, which makes the colour choice below end at
    // grey. Any other name must have at least one character, or substr throws.
    const bool back = Has(name, "Back");
    const bool start = Has(name, "Start");
    const std::string letter = back || start ? "" : name.substr(name.size() - 1);
    const Colour colour = letter == "A"   ? Rgb(0x40c040)
                          : letter == "B" ? Rgb(0xe03030)
                          : letter == "X" ? Rgb(0x3070e0)
                          : letter == "Y" ? Rgb(0xe0c020)
                                          : Rgb(0xb0b0b0);
    c.FillCircle(cx, cy, r * 0.95f, Rgb(0x202020));
    c.Ring(cx, cy, r * 0.9f, std::max(1.0f, r * 0.14f), colour);
    // Half the height of the letter or arrow. The stroke thickness below it is kept to at least
    // one pixel so that small buttons stay readable.
    const float s = r * 0.45f;
    const float t = std::max(1.0f, r * 0.16f);
    if (back)
        c.FillTriangle(cx - s, cy, cx + s * 0.6f, cy - s, cx + s * 0.6f, cy + s, colour);
    else if (start)
        c.FillTriangle(cx + s, cy, cx - s * 0.6f, cy - s, cx - s * 0.6f, cy + s, colour);
    else if (letter == "A")
    {
        c.Line(cx - s * 0.7f, cy + s, cx, cy - s, t, colour);
        c.Line(cx, cy - s, cx + s * 0.7f, cy + s, t, colour);
        c.Line(cx - s * 0.35f, cy + s * 0.2f, cx + s * 0.35f, cy + s * 0.2f, t, colour);
    }
    else if (letter == "B")
    {
        c.Line(cx - s * 0.5f, cy - s, cx - s * 0.5f, cy + s, t, colour);
        // The two bowls of the B: circles of radius s / 2 that meet at cy, their left sides
        // touching the stem at cx - s / 2.
        c.Ring(cx, cy - s * 0.5f, s * 0.5f, t * 0.8f, colour);
        c.Ring(cx, cy + s * 0.5f, s * 0.5f, t * 0.8f, colour);
    }
    else if (letter == "X")
    {
        c.Line(cx - s * 0.7f, cy - s, cx + s * 0.7f, cy + s, t, colour);
        c.Line(cx + s * 0.7f, cy - s, cx - s * 0.7f, cy + s, t, colour);
    }
    else
    {
        // The two arms of the Y meet at the centre, and the stem runs down from there.
        c.Line(cx - s * 0.7f, cy - s, cx, cy, t, colour);
        c.Line(cx + s * 0.7f, cy - s, cx, cy, t, colour);
        c.Line(cx, cy, cx, cy + s, t, colour);
    }
}
}

namespace
{
// The sign of a skill inside its disc, one shape per skill (of radius r).
void DrawSkillGlyph(Canvas& c, const std::string& skill, float cx, float cy, float r, Colour colour)
{
    // All shapes below are given as fractions of r, so a glyph scales with its disc. The skill
    // arrives without its "Skill" prefix and is compared by its whole name, apart from the Stim
    // family, which is matched by its beginning.
    const float t = std::max(1.5f, r * 0.18f);
    if (skill == "Accuracy")
    {
        c.Ring(cx, cy, r * 0.75f, t * 0.7f, colour);
        c.FillCircle(cx, cy, r * 0.18f, colour);
        c.Line(cx, cy - r, cx, cy - r * 0.45f, t * 0.7f, colour);
        c.Line(cx, cy + r * 0.45f, cx, cy + r, t * 0.7f, colour);
    }
    else if (skill == "CriticalShot")
    {
        // An arrow towards the upper right. The shaft ends at 0.5 r, past the middle of the head's
        // base at 0.375 r, so no gap shows between shaft and head.
        c.Line(cx - r * 0.8f, cy + r * 0.8f, cx + r * 0.5f, cy - r * 0.5f, t, colour);
        c.FillTriangle(cx + r * 0.9f, cy - r * 0.9f, cx + r * 0.15f, cy - r * 0.6f, cx + r * 0.6f, cy - r * 0.15f,
                       colour);
    }
    else if (skill == "Berserk")
    {
        // A jagged flame.
        c.FillTriangle(cx - r * 0.6f, cy + r * 0.8f, cx - r * 0.3f, cy - r * 0.4f, cx, cy + r * 0.8f, colour);
        // The middle tongue is the tallest, and its base overlaps both neighbours, so the three
        // triangles join along the bottom from -0.6 r to 0.7 r.
        c.FillTriangle(cx - r * 0.2f, cy + r * 0.8f, cx + r * 0.1f, cy - r * 0.9f, cx + r * 0.4f, cy + r * 0.8f,
                       colour);
        c.FillTriangle(cx + r * 0.2f, cy + r * 0.8f, cx + r * 0.55f, cy - r * 0.2f, cx + r * 0.7f, cy + r * 0.8f,
                       colour);
    }
    else if (skill == "TacticalLink")
    {
        const float px[3] = {cx, cx - r * 0.7f, cx + r * 0.7f};
        const float py[3] = {cy - r * 0.7f, cy + r * 0.5f, cy + r * 0.5f};
        for (int i = 0; i < 3; ++i)
        {
            // The remainder by 3 leads the last corner back to the first, closing the triangle of
            // links.
            c.Line(px[i], py[i], px[(i + 1) % 3], py[(i + 1) % 3], t * 0.6f, colour);
            c.FillCircle(px[i], py[i], r * 0.22f, colour);
        }
    }
    else if (skill == "NanoSurgeryReceptors" || skill == "FastRegen")
    {
        // Both skills share this cross; the ring added below tells FastRegen apart.
        c.Line(cx - r * 0.7f, cy, cx + r * 0.7f, cy, t * 1.4f, colour);
        c.Line(cx, cy - r * 0.7f, cx, cy + r * 0.7f, t * 1.4f, colour);
        if (skill == "FastRegen")
            c.Ring(cx, cy, r * 0.95f, t * 0.5f, colour);
    }
    else if (skill.rfind("Stim", 0) == 0)
    {
        // A capsule; the capacity steps show their number as dots.
        c.Line(cx - r * 0.55f, cy + r * 0.35f, cx + r * 0.55f, cy - r * 0.35f, r * 0.55f, colour);
        if (skill == "StimSlowInjection")
            c.Ring(cx, cy, r * 0.95f, t * 0.5f, colour);
        // A last character from 1 to 4 gives that many dots, anything else none. A name ending in
        // 3 gives dots at -0.6 r, -0.2 r and 0.2 r from the centre; a fourth would land at 0.6 r
        // and complete a centred row.
        const int dots = skill.back() >= '1' && skill.back() <= '4' ? skill.back() - '0' : 0;
        for (int dot = 0; dot < dots; ++dot)
            c.FillCircle(cx - r * 0.6f + dot * r * 0.4f, cy + r * 0.85f, r * 0.12f, colour);
    }
    else if (skill == "FieldTraining")
    {
        // A chevron of rank over a bar.
        c.Line(cx - r * 0.7f, cy, cx, cy - r * 0.6f, t, colour);
        c.Line(cx, cy - r * 0.6f, cx + r * 0.7f, cy, t, colour);
        c.Line(cx - r * 0.7f, cy + r * 0.5f, cx + r * 0.7f, cy + r * 0.5f, t, colour);
    }
    else if (skill == "ReinforcedFrame")
    {
        // FrameRect takes whole pixels, so the box is cut to integers while the cross braces keep
        // their fractions. As t is at least 1.5, the cut still leaves a border one pixel thick or
        // more.
        c.FrameRect(int(cx - r * 0.65f), int(cy - r * 0.65f), int(r * 1.3f), int(r * 1.3f), int(t), colour);
        c.Line(cx - r * 0.65f, cy - r * 0.65f, cx + r * 0.65f, cy + r * 0.65f, t * 0.7f, colour);
        c.Line(cx + r * 0.65f, cy - r * 0.65f, cx - r * 0.65f, cy + r * 0.65f, t * 0.7f, colour);
    }
    else if (skill == "Bandolier")
    {
        c.Line(cx - r * 0.8f, cy - r * 0.8f, cx + r * 0.8f, cy + r * 0.8f, t * 1.2f, colour);
        // Three rounds, each 0.45 r further along the strap both ways and shifted to its upper
        // right. The lower limit of one pixel keeps them from vanishing in small icons.
        for (int i = -1; i <= 1; ++i)
            c.FillRect(int(cx + i * r * 0.45f - r * 0.1f + r * 0.25f), int(cy + i * r * 0.45f - r * 0.35f),
                       std::max(1, int(r * 0.2f)), std::max(1, int(r * 0.4f)), colour);
    }
    else if (skill == "BattleTrance")
    {
        // An eye.
        c.Ring(cx, cy, r * 0.45f, t * 0.7f, colour);
        c.FillCircle(cx, cy, r * 0.2f, colour);
        c.Line(cx - r * 0.95f, cy, cx - r * 0.45f, cy, t * 0.6f, colour);
        c.Line(cx + r * 0.45f, cy, cx + r * 0.95f, cy, t * 0.6f, colour);
    }
    else
        for (int spoke = 0; spoke < 5; ++spoke)
        {
            // A skill without a shape of its own gets five spokes 72 degrees apart. Taking off a
            // quarter turn makes the first one point straight up.
            const float angle = kPi * 2.0f * spoke / 5.0f - kPi * 0.5f;
            c.Line(cx, cy, cx + std::cos(angle) * r, cy + std::sin(angle) * r, 2.0f, colour);
        }
}
}

// Both return true once they have drawn the name and false to pass it on. The declarations must
// stay outside the unnamed namespaces and match their definitions exactly, otherwise the program
// doesn't link.
bool DrawHudPicture(Canvas& c, const std::string& name, int x, int y, int w, int h);  // HudImages.cpp
bool DrawUiPicture(Canvas& c, const std::string& name, const std::string& set, int x, int y, int w,
                   int h);  // UiImages.cpp

// Fills the box at (x, y) of w by h pixels. The set matters to the pad panel's names and to
// DrawUiPicture; the tests after those look at the name alone.
void DrawPicture(Canvas& c, const std::string& name, int x, int y, int w, int h, const std::string& set)
{
    if (DrawHudPicture(c, name, x, y, w, h))
        return;
    // The pad panel's buttons are the HUD's pad buttons under other names.
    if (set == "gamepad_controls" &&
        ((name.rfind("button_", 0) == 0 && name.size() == 8) || name == "back" || name == "start"))
    {
        // Rewrites a panel name to the form DrawPadButton reads: "button_a", eight characters
        // long, becomes "XBoxButtonA". The cast to unsigned char is needed because toupper is
        // undefined for negative values other than EOF.
        const std::string padName =
            name == "back"    ? "XBoxButtonBack"
            : name == "start" ? "XBoxButtonStart"
                              : std::string("XBoxButton") + char(std::toupper(static_cast<unsigned char>(name.back())));
        DrawPadButton(c, padName, x + w * 0.5f, y + h * 0.5f, std::min(w, h) * 0.5f);
        return;
    }
    if (DrawUiPicture(c, name, set, x, y, w, h))
        return;
    // Round shapes use this centre and half the shorter side as radius, so they stay round and
    // inside an oblong box. The centre may fall on half a pixel: a width of 33 puts it 16.5 from
    // the left.
    const float cx = x + w * 0.5f;
    const float cy = y + h * 0.5f;
    const float r = std::min(w, h) * 0.5f;
    // Holds a colour worth using only after FactionColour has returned true in one of the tests
    // below.
    Colour faction;
    if (Has(name, "MeterFill"))
    {
        // A bar brightening towards its full end, with a dark rim.
        const Colour base = Has(name, "Energy") ? Rgb(0xf0c030) : Has(name, "Shield") ? Rgb(0x40a0ff) : Rgb(0x40e070);
        c.FillRect(x, y, w, h, base);
        // The rim comes after the fill, which would otherwise cover it.
        c.FrameRect(x, y, w, h, 1, Rgb(0x101820));
        return;
    }
    if (Has(name, "XBoxButton"))
    {
        DrawPadButton(c, name, cx, cy, r);
        return;
    }
    if (name.rfind("Skill", 0) == 0)
    {
        // A skill: a disc in a colour of its own with a star, dimmed and
        // grey while not learned.
        const bool learned = !Has(name, "Disabled");
        const Colour rim = learned ? Rgb(0xffe080) : Rgb(0x606060);
        // Cuts the eight letters of "Disabled", which must therefore end the name.
        // "SkillAccuracyDisabled" becomes "SkillAccuracy", and both states then show the same
        // glyph.
        const std::string skill = learned ? name : name.substr(0, name.size() - 8);
        c.FillCircle(cx, cy, r * 0.95f, learned ? HashedColour(skill) : Rgb(0x303438));
        c.Ring(cx, cy, r * 0.9f, r * 0.12f, rim);
        // Dropping the five letters of "Skill" leaves the name DrawSkillGlyph compares. This can't
        // run past the end, since the prefix was tested above.
        DrawSkillGlyph(c, skill.substr(5), cx, cy, r * 0.6f, rim);
        return;
    }
    if (name.rfind("Badge", 0) == 0)
    {
        // A mission badge: a shield in a colour of its own with a chevron,
        // on a gold rim (the summary shows its metal beside it).
        const Colour rim = Rgb(0xffd060);
        c.FillCircle(cx, cy, r * 0.95f, rim);
        // The smaller disc covers the gold one except for an outer band of 0.15 r, which remains
        // as the rim.
        c.FillCircle(cx, cy, r * 0.8f, HashedColour(name));
        c.Line(cx - r * 0.45f, cy - r * 0.1f, cx, cy + r * 0.35f, r * 0.16f, rim);
        c.Line(cx, cy + r * 0.35f, cx + r * 0.45f, cy - r * 0.1f, r * 0.16f, rim);
        return;
    }
    if (Has(name, "MeterGlow"))
    {
        c.Glow(cx, cy, r, Rgb(0xff4020));
        return;
    }
    if (Has(name, "Crosshair"))
    {
        const Colour colour = Rgb(0x70ff70);
        // The open space around the aiming point. In a box of 64 by 64 it reaches 14.4 pixels from
        // the centre for a Hip name and 6.4 for the others; the four lines run from there to the
        // edges of the box.
        const float gap = r * (Has(name, "Hip") ? 0.45f : 0.2f);
        c.Line(cx, float(y), cx, cy - gap, 2.0f, colour);
        c.Line(cx, cy + gap, cx, float(y + h), 2.0f, colour);
        c.Line(float(x), cy, cx - gap, cy, 2.0f, colour);
        c.Line(cx + gap, cy, float(x + w), cy, 2.0f, colour);
        return;
    }
    if (Has(name, "OffscreenPointer"))
    {
        // An arrow pointing up; the game turns it towards the target.
        c.FillTriangle(cx, y + h * 0.1f, x + w * 0.85f, y + h * 0.8f, x + w * 0.15f, y + h * 0.8f, Rgb(0xffffff));
        return;
    }
    if (Has(name, "RadarDisc"))
    {
        // A dark glass disc with range rings and a mark ahead.
        c.FillCircle(cx, cy, r * 0.98f, Rgb(0x0c1a24, 150));
        // The line widths shrink with the disc but stop at one pixel, so the rings don't fade out
        // on a small radar.
        c.Ring(cx, cy, r * 0.96f, std::max(1.0f, r * 0.04f), Rgb(0x60c0ff, 220));
        c.Ring(cx, cy, r * 0.48f, std::max(1.0f, r * 0.02f), Rgb(0x60c0ff, 110));
        c.FillTriangle(cx, cy - r * 0.12f, cx + r * 0.06f, cy, cx - r * 0.06f, cy, Rgb(0xffffff, 200));
        return;
    }
    if (Has(name, "RadarPing"))
    {
        c.Ring(cx, cy, r * 0.9f, std::max(1.0f, r * 0.1f), Rgb(0xffe040));
        return;
    }
    if (Has(name, "HealthLight"))
    {
        c.FillCircle(cx, cy, r * 0.8f, Rgb(0x40e070));
        return;
    }
    if (Has(name, "ChargeMeter"))
    {
        // White, tinted by the game.
        c.FillRect(x, y, w, h, Rgb(0xffffff));
        return;
    }
    // Must come before the Troop test further down, which would draw a bar whose name carries a
    // faction as a person.
    if (Has(name, "TroopHealthBar"))
    {
        c.FillRect(x, y, w, h, Rgb(0x30d040));
        return;
    }
    if (Has(name, "Blip"))
    {
        // Glow is tested first, so a glowing blip is white whichever side it belongs to. From this
        // branch on the tests form one else-if chain instead of returning one by one.
        if (Has(name, "Glow"))
            c.Glow(cx, cy, r, Rgb(0xffffff));
        else
            c.FillCircle(cx, cy, r * 0.8f,
                         Has(name, "Enemy")      ? Rgb(0xe02020)
                         : Has(name, "Friendly") ? Rgb(0x30d040)
                                                 : Rgb(0x3060e0));
    }
    else if (Has(name, "Troop") && FactionColour(name, faction))
        Person(c, float(x), float(y), float(w), float(h), faction);
    else if (Has(name, "SteeringMarker"))
    {
        // A name without a number points straight up. The sign is turned last, so that "ccw"
        // mirrors whichever angle was chosen: 20 becomes -20 and leans left.
        float degrees = 0.0f;
        if (Has(name, "10"))
            degrees = 10.0f;
        if (Has(name, "20"))
            degrees = 20.0f;
        if (Has(name, "ccw"))
            degrees = -degrees;
        Chevron(c, cx, cy, r * 0.7f, degrees, Rgb(0x9fe0ff));
    }
    else if (Has(name, "CheckMark"))
    {
        // The short and the long stroke share the point at 0.4 of the width and 0.8 of the height,
        // which forms the corner of the tick.
        c.Line(x + w * 0.15f, cy, x + w * 0.4f, y + h * 0.8f, r * 0.3f, Rgb(0x30d040));
        c.Line(x + w * 0.4f, y + h * 0.8f, x + w * 0.85f, y + h * 0.2f, r * 0.3f, Rgb(0x30d040));
    }
    else if (Has(name, "XMark"))
    {
        c.Line(x + w * 0.2f, y + h * 0.2f, x + w * 0.8f, y + h * 0.8f, r * 0.3f, Rgb(0xe02020));
        c.Line(x + w * 0.8f, y + h * 0.2f, x + w * 0.2f, y + h * 0.8f, r * 0.3f, Rgb(0xe02020));
    }
    else if (Has(name, "Exclamation"))
    {
        c.FillTriangle(cx, y + h * 0.05f, x + w * 0.95f, y + h * 0.95f, x + w * 0.05f, y + h * 0.95f, Rgb(0xf0c020));
        // The bar and the dot of the mark go over the triangle. In a box 100 high the bar covers
        // about 35 to 70 and the dot 78 to 88, leaving a gap between them.
        c.FillRect(int(cx - w * 0.06f), int(y + h * 0.35f), std::max(1, int(w * 0.12f)), int(h * 0.35f), Rgb(0x202020));
        c.FillRect(int(cx - w * 0.06f), int(y + h * 0.78f), std::max(1, int(w * 0.12f)), std::max(1, int(h * 0.1f)),
                   Rgb(0x202020));
    }
    else if (name == "pad_layout")
    {
        // A gamepad seen from above: the body with its two grips, the two
        // sticks, the D-pad cross and the four face buttons.
        const Colour body = Rgb(0x2a3348);
        // The body and the two grips share one colour and overlap, so they merge into a single
        // outline. The sticks, cross and buttons must be drawn after them to be seen.
        c.FillRect(int(x + w * 0.18f), int(y + h * 0.25f), int(w * 0.64f), int(h * 0.4f), body);
        c.FillCircle(x + w * 0.22f, y + h * 0.55f, h * 0.3f, body);
        c.FillCircle(x + w * 0.78f, y + h * 0.55f, h * 0.3f, body);
        c.Ring(x + w * 0.22f, y + h * 0.45f, h * 0.09f, h * 0.03f, Rgb(0x9aa8c8));
        c.Ring(x + w * 0.62f, y + h * 0.7f, h * 0.09f, h * 0.03f, Rgb(0x9aa8c8));
        // The two bars of the D-pad are both centred at 0.23 of the width and 0.72 of the height,
        // which makes an even cross.
        c.FillRect(int(x + w * 0.2f), int(y + h * 0.62f), int(w * 0.06f), int(h * 0.2f), Rgb(0x9aa8c8));
        c.FillRect(int(x + w * 0.16f), int(y + h * 0.68f), int(w * 0.14f), int(h * 0.08f), Rgb(0x9aa8c8));
        // The three arrays run in step: index 0 is the green button at the bottom, then red on the
        // right, blue on the left and yellow at the top.
        const unsigned face[4] = {0x30c050, 0xd04040, 0x4070e0, 0xe0c030};
        const float faceX[4] = {0.78f, 0.86f, 0.70f, 0.78f};
        const float faceY[4] = {0.62f, 0.5f, 0.5f, 0.38f};
        for (int i = 0; i < 4; ++i)
            c.FillCircle(x + w * faceX[i], y + h * faceY[i], h * 0.05f, Rgb(face[i]));
        c.FillRect(int(x + w * 0.1f), int(y + h * 0.12f), int(w * 0.2f), int(h * 0.08f), body);
        c.FillRect(int(x + w * 0.7f), int(y + h * 0.12f), int(w * 0.2f), int(h * 0.08f), body);
    }
    else if (name == "ship")
    {
        // A ship from the side: hull, cockpit and engine glow.
        c.FillTriangle(x + w * 0.9f, cy, x + w * 0.15f, y + h * 0.3f, x + w * 0.15f, y + h * 0.7f, Rgb(0x8090a8));
        c.FillCircle(x + w * 0.55f, cy - h * 0.05f, h * 0.08f, Rgb(0x60c0ff));
        // Centred just behind the hull's flat stern, at 0.12 of the width against 0.15, so that
        // the glow spills out to the left, away from the nose.
        c.Glow(x + w * 0.12f, cy, h * 0.15f, Rgb(0xffa040, 200));
    }
    else if (Has(name, "planet_"))
    {
        // "hot" is tested before "icy", and a planet with neither word is green.
        const Colour body = Has(name, "hot") ? Rgb(0xd8502a) : Has(name, "icy") ? Rgb(0xb8dcf0) : Rgb(0x3c9a5a);
        c.FillCircle(cx, cy, r * 0.9f, body);
        c.Ring(cx, cy, r * 0.9f, r * 0.12f, Rgb(0xffffff, 96));
    }
    else if (Has(name, "graph_grid"))
    {
        c.FrameRect(x, y, w, h, 2, Rgb(0x5e61ff));
        // Seven inner lines make eight columns, and the three below make four rows. Dividing by
        // 8.0f keeps the fractions, so the columns stay even when the width isn't a multiple of
        // eight.
        for (int i = 1; i < 8; ++i)
            c.Line(x + w * i / 8.0f, float(y), x + w * i / 8.0f, float(y + h), 1.0f, Rgb(0x5e61ff, 128));
        for (int j = 1; j < 4; ++j)
            c.Line(float(x), y + h * j / 4.0f, float(x + w), y + h * j / 4.0f, 1.0f, Rgb(0x5e61ff, 128));
    }
    else if (Has(name, "graph_marker"))
        c.FillRect(x + w / 4, y, std::max(1, w / 2), h, Has(name, "red") ? Rgb(0xff3030) : Rgb(0x30ff60));
    else if (Has(name, "flare") || Has(name, "Flare"))
    {
        c.Glow(cx, cy, r, Rgb(0xfff4d0, 200));
        c.Ring(cx, cy, r * 0.8f, r * 0.08f, Rgb(0xffe0a0, 160));
    }
    else if (FactionColour(name, faction))
    {
        // A faction emblem: a ring round a diamond.
        c.Ring(cx, cy, r * 0.92f, r * 0.16f, faction);
        // The two triangles share their long side at cy and together form the diamond.
        c.FillTriangle(cx, cy - r * 0.55f, cx + r * 0.45f, cy, cx - r * 0.45f, cy, faction);
        c.FillTriangle(cx, cy + r * 0.55f, cx - r * 0.45f, cy, cx + r * 0.45f, cy, faction);
    }
    else if (Has(name, "null_circle"))
    {
        // "None": a ring struck through, grey, so that it reads on the dark
        // panels and on the light tooltips alike.
        const Colour grey = Rgb(0x8a94a8);
        // This name also contains "circle", so its test has to stand before the plain circle's.
        // The stroke's ends lie about 0.88 r from the centre, a little past the ring's radius of
        // 0.8 r.
        c.Ring(cx, cy, r * 0.8f, std::max(1.0f, r * 0.16f), grey);
        c.Line(cx - r * 0.62f, cy + r * 0.62f, cx + r * 0.62f, cy - r * 0.62f, std::max(1.0f, r * 0.16f), grey);
    }
    else if (Has(name, "circle"))
        c.Ring(cx, cy, r * 0.9f, std::max(1.0f, r * 0.15f), Rgb(0xffffff));
    else if (Has(name, "shipcomponent"))
    {
        // The tile and its border go first and the component's sign on top. The words are tried in
        // order and the first match decides; a component with none of them gets three rings, at
        // 0.22 r, 0.44 r and 0.66 r.
        c.FillRect(x, y, w, h, Rgb(0x1c2840, 220));
        c.FrameRect(x, y, w, h, std::max(1, w / 16), Rgb(0x6fa0ff));
        if (Has(name, "missile"))
            c.Line(x + w * 0.25f, y + h * 0.75f, x + w * 0.75f, y + h * 0.25f, r * 0.25f, Rgb(0xffd060));
        else if (Has(name, "emp"))
            c.Ring(cx, cy, r * 0.6f, r * 0.12f, Rgb(0x80e0ff));
        else if (Has(name, "shield"))
            c.FillCircle(cx, cy, r * 0.55f, Rgb(0x60a0ff, 180));
        else if (Has(name, "reactor"))
        {
            // A glowing core with its rods round it.
            for (int i = 0; i < 6; ++i)
            {
                // Sixty degrees in radians for each step, so six rods go once round the core.
                const float a = float(i) * 1.0471976f;
                c.Line(cx + std::cos(a) * r * 0.35f, cy + std::sin(a) * r * 0.35f, cx + std::cos(a) * r * 0.7f,
                       cy + std::sin(a) * r * 0.7f, std::max(1.0f, r * 0.1f), Rgb(0xffb040));
            }
            // The core ends at 0.28 r and the rods begin at 0.35 r, which leaves a dark gap
            // between them.
            c.FillCircle(cx, cy, r * 0.28f, Rgb(0xfff0a0));
        }
        else if (Has(name, "teleport"))
        {
            // Two rings, one left and one right, with an arrow between them.
            c.Ring(x + w * 0.28f, cy, r * 0.28f, std::max(1.0f, r * 0.08f), Rgb(0x80ffd0));
            c.Ring(x + w * 0.72f, cy, r * 0.28f, std::max(1.0f, r * 0.08f), Rgb(0x80ffd0));
            c.Line(x + w * 0.4f, cy, x + w * 0.6f, cy, std::max(1.0f, r * 0.1f), Rgb(0xffffff));
            // The head reaches back to 0.54 of the width while the shaft ends at 0.6, so the two
            // overlap.
            c.FillTriangle(x + w * 0.62f, cy, x + w * 0.54f, cy - r * 0.14f, x + w * 0.54f, cy + r * 0.14f,
                           Rgb(0xffffff));
        }
        else if (Has(name, "beam"))
        {
            // An emitter firing its beam across the tile.
            c.FillRect(int(x + w * 0.12f), int(cy - h * 0.12f), int(w * 0.2f), int(h * 0.24f), Rgb(0xc0c8d8));
            // The beam starts at 0.32 of the width, exactly where the emitter's box ends (0.12 +
            // 0.2).
            c.Line(x + w * 0.32f, cy, x + w * 0.9f, cy, std::max(1.0f, r * 0.14f), Rgb(0xff60c0));
            c.Glow(x + w * 0.88f, cy, r * 0.25f, Rgb(0xffa0e0));
        }
        else
            for (int i = 1; i <= 3; ++i)
                c.Ring(cx, cy, r * 0.22f * i, r * 0.07f, Rgb(0xd080ff));
    }
    else
    {
        // A framed tile in a colour of the name's own.
        c.FillRect(x, y, w, h, HashedColour(name));
        // The border is a tenth of the shorter side, at least one pixel: a tile of 64 by 32 gets
        // 3.
        c.FrameRect(x, y, w, h, std::max(1, std::min(w, h) / 10), Rgb(0xffffff, 200));
    }
}
}

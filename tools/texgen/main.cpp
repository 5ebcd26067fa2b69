// texgen SOURCE_MEDIA OUT_MEDIA FONT: draws the game's generated textures.
//
// - For every imageset of SOURCE_MEDIA/cegui (and of the credits' and help's
//   folders) whose texture is ours, the picture of each of its images is
//   drawn where the imageset places it, and the texture is written to the
//   same folder of OUT_MEDIA (the imagesets are the one source of those
//   coordinates).
// - The overlay layer's atlases are packed here: glyphs rasterised from FONT,
//   sprites drawn from code and a white pixel; each is written to
//   OUT_MEDIA/gorilla as a PNG and the ".gorilla" file that describes it.
// - The scenes' decal, flare and effect textures are written to
//   OUT_MEDIA/textures as DDS files with mip levels, and the loading
//   screen's to OUT_MEDIA/intro.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Pictures.h"
#include "TextureImages.h"

namespace fs = std::filesystem;
namespace landscapeimages
{
bool WriteAll(const fs::path& out);  // LandscapeImages.cpp
}
namespace effectimages
{
bool WriteAll(const fs::path& out);  // EffectImages.cpp
}
using texgen::Canvas;
using texgen::Colour;

namespace
{
// --- CEGUI imagesets -----------------------------------------------------------

struct ImageRect
{
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Rounds up to a power of two by doubling from 1: 300 gives 512, 512 stays 512, and zero or a
// negative value gives 1. The value must not exceed 2^30, the largest power of two a 32-bit int
// can hold.
int NextPowerOfTwo(int value)
{
    int size = 1;
    while (size < value)
        size *= 2;
    return size;
}

// Works in two passes. The first reads every imageset in the folder and groups the images by the
// texture they belong to; the second draws and writes the textures. They can't be merged, because
// an imageset read later may still add images to a texture named earlier, and directory order is
// unspecified. Subfolders are not searched. The first file that can't be read or written ends the
// whole run with false.
bool DrawImagesets(const fs::path& source, const fs::path& out)
{
    // The texture each imageset names, and the images drawn on each texture
    // (an image may name another imageset's texture).
    std::map<std::string, std::string> textureFiles;
    // Keyed by imageset name, like textureFiles, not by file name. It also collects images of
    // textures that are not drawn here; those entries are simply never looked up in the second
    // pass.
    std::map<std::string, std::vector<ImageRect>> images;
    for (const auto& entry : fs::directory_iterator(source))
    {
        if (entry.path().extension() != ".imageset")
            continue;
        pugi::xml_document document;
        if (!document.load_file(entry.path().c_str()))
        {
            std::fprintf(stderr, "texgen: cannot read %s\n", entry.path().c_str());
            return false;
        }
        const pugi::xml_node imageset = document.child("Imageset");
        const std::string name = imageset.attribute("name").as_string();
        const std::string file = imageset.attribute("imagefile").as_string();
        // A texture that the authored media already holds (or CEGUI's own
        // skin) is not ours to draw.
        if (!fs::exists(source / file) && textureFiles.find(name) == textureFiles.end())
            textureFiles[name] = file;
        for (pugi::xml_node image : imageset.children("Image"))
        {
            // An image without a texture attribute belongs to its own imageset, so the imageset's
            // name is the default.
            const std::string texture = image.attribute("texture").as_string(name.c_str());
            images[texture].push_back({image.attribute("name").as_string(), image.attribute("xPos").as_int(),
                                       image.attribute("yPos").as_int(), image.attribute("width").as_int(),
                                       image.attribute("height").as_int()});
        }
    }
    for (const auto& [texture, file] : textureFiles)
    {
        // An imageset that no image refers to has nothing to draw, so no file is written for it
        // and this is not an error.
        auto found = images.find(texture);
        if (found == images.end() || found->second.empty())
            continue;
        // The canvas size comes from the furthest right and bottom edges of the images, then is
        // rounded up. Edges reaching 300 across and 100 down give a 512 by 128 texture. Starting
        // from 1 keeps the size positive even if the images have no extent.
        int width = 1;
        int height = 1;
        for (const ImageRect& image : found->second)
        {
            width = std::max(width, image.x + image.width);
            height = std::max(height, image.y + image.height);
        }
        Canvas canvas(NextPowerOfTwo(width), NextPowerOfTwo(height));
        for (const ImageRect& image : found->second)
            texgen::DrawPicture(canvas, image.name, image.x, image.y, image.width, image.height, texture);
        if (!canvas.WritePNG((out / file).string()))
        {
            std::fprintf(stderr, "texgen: cannot write %s\n", (out / file).c_str());
            return false;
        }
    }
    return true;
}

// --- Scene and intro textures ---------------------------------------------------

bool WriteTextures(const std::vector<teximages::Image>& images, const fs::path& out)
{
    for (const teximages::Image& image : images)
    {
        const std::vector<uint8_t> bytes = teximages::EncodeDds(image);
        // Binary mode keeps the platform from translating newline bytes inside the DDS data.
        std::ofstream file(out / image.name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open ends up here too: the stream is then already in a failed state and the
        // write above does nothing.
        if (!file)
        {
            std::fprintf(stderr, "texgen: cannot write %s\n", (out / image.name).c_str());
            return false;
        }
    }
    return true;
}

// --- Overlay atlases -----------------------------------------------------------

struct SpriteDef
{
    const char* name;
    int width;
    int height;
};

struct AtlasDef
{
    const char* name;
    std::vector<int> fontSizes;  // each font's index is its pixel size
    std::vector<SpriteDef> sprites;
};

// Every sprite the holo screens name.
const std::vector<SpriteDef> kHoloSprites = {{"faction_free_nations", 64, 64}, {"faction_ostravine", 64, 64},
                                             {"faction_zid", 64, 64},          {"faction_drone_unity", 64, 64},
                                             {"planet_hot", 96, 96},           {"planet_icy", 96, 96},
                                             {"planet_normal", 96, 96},        {"graph_grid", 128, 48},
                                             {"graph_marker_red", 16, 32},     {"graph_marker_green", 16, 32}};

// The sprite list is copied into each entry during start-up, so kHoloSprites must stay defined
// above this array; objects in one source file are initialised in order of definition.
const AtlasDef kAtlases[] = {{"holo_screen_images", {24, 14}, kHoloSprites},
                             {"holo_screen_signs", {24, 16}, kHoloSprites}};

constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;
constexpr int kAtlasWidth = 512;

// A rectangle to be placed in an atlas. The size is set by whoever creates it, and Pack fills in
// the position.
struct Item
{
    int width;
    int height;
    int x = 0;
    int y = 0;
};

// Shelf packing into a fixed width; the height grows as needed.
int Pack(std::vector<Item*>& items, int width)
{
    // Tallest first, so that each shelf holds items of similar height and wastes little room. The
    // sort is stable, which keeps the layout the same from run to run. Only the pointers move; the
    // items keep their places in their own vectors, so the callers' indices remain valid.
    std::stable_sort(items.begin(), items.end(), [](const Item* a, const Item* b) { return a->height > b->height; });
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (Item* item : items)
    {
        // The gap is not counted here, so an item may end exactly at the right edge. With glyph
        // cells lower than 64, the three 96-wide planets go to x 0, 97 and 194 and three factions
        // to 291, 356 and 421; the fourth would end at 486 + 64 = 550, past 512, and opens a new
        // shelf at y 97.
        if (x + item->width > width)
        {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        item->x = x;
        item->y = y;
        // The extra pixel, like the one added between shelves, keeps neighbouring pictures from
        // touching.
        x += item->width + 1;
        shelf = std::max(shelf, item->height);
    }
    // The last shelf has no gap below it, so this is the exact height used, and 0 for an empty
    // list.
    return y + shelf;
}

// One font at one pixel size, cut into equal cells. The two vectors run in parallel: entry i of
// both belongs to character code kFirstCode + i.
struct FontCells
{
    int size = 0;
    int ascender = 0;
    int lineHeight = 0;
    int advance = 0;
    std::vector<Item> cells;                     // one per code
    std::vector<std::vector<uint8_t>> coverage;  // each cell's pixels
};

// Renders each code into a cell one advance wide and one line high, with the glyph already placed
// relative to the baseline. All cells share the advance of 'M', so the result suits a fixed-width
// font; in a proportional one, the parts of wider glyphs outside the cell are cut off.
bool RasteriseFont(FT_Face face, int size, FontCells& font)
{
    if (FT_Set_Pixel_Sizes(face, 0, size))
        return false;
    font.size = size;
    // FreeType gives these metrics in 64ths of a pixel, so shifting by 6 yields whole pixels. The
    // descender is negative below the baseline, hence the sign change before it is added to the
    // line height.
    font.ascender = int(face->size->metrics.ascender >> 6);
    const int descender = int(-(face->size->metrics.descender >> 6));
    font.lineHeight = font.ascender + descender;
    if (FT_Load_Char(face, 'M', FT_LOAD_DEFAULT))
        return false;
    font.advance = int(face->glyph->advance.x >> 6);
    for (int code = kFirstCode; code <= kLastCode; ++code)
    {
        Item cell{font.advance, font.lineHeight};
        std::vector<uint8_t> pixels(size_t(cell.width) * cell.height, 0);
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER))
            return false;
        // The face has a single glyph slot that the next FT_Load_Char overwrites, so the pixels
        // must be copied out within this turn of the loop.
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int left = face->glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline while cell rows count downwards. With an
        // ascender of 20 and a bitmap_top of 15, the glyph starts at row 5.
        const int top = font.ascender - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
            {
                const int px = left + int(column);
                const int py = top + int(row);
                // Some glyphs start left of the origin or reach beyond the line height; clipping
                // them here keeps the writes inside the cell's buffer.
                if (px >= 0 && py >= 0 && px < cell.width && py < cell.height)
                    pixels[size_t(py) * cell.width + px] = bitmap.buffer[row * bitmap.pitch + column];
            }
        font.cells.push_back(cell);
        font.coverage.push_back(std::move(pixels));
    }
    return true;
}

// Rasterises the fonts first, since packing needs the cell sizes, then packs everything together,
// draws it, and writes the PNG followed by its description. Both outputs read the same packed
// positions, so they agree.
bool WriteAtlas(const AtlasDef& def, FT_Face face, const fs::path& out)
{
    std::vector<FontCells> fonts(def.fontSizes.size());
    for (size_t i = 0; i < fonts.size(); ++i)
        if (!RasteriseFont(face, def.fontSizes[i], fonts[i]))
            return false;
    std::vector<Item> sprites;
    for (const SpriteDef& sprite : def.sprites)
        sprites.push_back({sprite.width, sprite.height});
    Item white{4, 4};
    // These pointers lead into the fonts' cell vectors and the sprites vector, so all of those
    // must be completely filled before this point; growing one later would leave pointers
    // dangling.
    std::vector<Item*> items{&white};
    for (FontCells& font : fonts)
        for (Item& cell : font.cells)
            items.push_back(&cell);
    for (Item& sprite : sprites)
        items.push_back(&sprite);
    const int height = NextPowerOfTwo(Pack(items, kAtlasWidth));

    Canvas canvas(kAtlasWidth, height);
    canvas.FillRect(white.x, white.y, white.width, white.height, Colour{255, 255, 255, 255});
    for (const FontCells& font : fonts)
        for (size_t i = 0; i < font.cells.size(); ++i)
            canvas.BlitCoverage(font.cells[i].x, font.cells[i].y, font.coverage[i].data(), font.cells[i].width,
                                font.cells[i].height, font.cells[i].width, Colour{255, 255, 255, 255});
    // sprites was filled in the order of def.sprites and never reordered, so index i pairs each
    // position with its name here and in the [Sprites] section.
    for (size_t i = 0; i < sprites.size(); ++i)
        texgen::DrawPicture(canvas, def.sprites[i].name, sprites[i].x, sprites[i].y, sprites[i].width,
                            sprites[i].height);
    const std::string png = std::string(def.name) + ".png";
    if (!canvas.WritePNG((out / png).string()))
        return false;

    std::ofstream text(out / (std::string(def.name) + ".gorilla"));
    text << "# Generated by texgen: the atlas " << def.name << " and where each of its pictures lies.\n";
    // The point given lies inside the 4 by 4 white block, not on its edge, so blending with
    // adjacent pixels still gives pure white.
    text << "[Texture]\nfile " << png << "\nwhitepixel " << white.x + 2 << " " << white.y + 2 << "\n";
    for (const FontCells& font : fonts)
    {
        text << "\n[Font." << font.size << "]\n";
        text << "lineheight " << font.lineHeight << "\nspacelength " << font.advance << "\nbaseline " << font.ascender
             << "\nmonowidth " << font.advance << "\nletterspacing 0\nrange " << kFirstCode << " " << kLastCode << "\n";
        for (int code = kFirstCode; code <= kLastCode; ++code)
        {
            // Cells are stored from kFirstCode on: code 65 is found at index 33.
            const Item& cell = font.cells[code - kFirstCode];
            text << "glyph_" << code << " " << cell.x << " " << cell.y << " " << cell.width << " " << cell.height << " "
                 << font.advance << "\n";
        }
    }
    text << "\n[Sprites]\n";
    for (size_t i = 0; i < sprites.size(); ++i)
        text << def.sprites[i].name << " " << sprites[i].x << " " << sprites[i].y << " " << sprites[i].width << " "
             << sprites[i].height << "\n";
    return bool(text);
}
}

int main(int argc, char** argv)
{
    // A wrong argument count returns 2, while a failure during the work returns 1.
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: texgen SOURCE_MEDIA OUT_MEDIA FONT\n");
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path out = argv[2];
    fs::create_directories(out / "gorilla");
    fs::create_directories(out / "textures");
    // The UI's own imagesets, and those of the credits' and the help's
    // pictures, which their screens load when they open. A few pictures
    // carry a word, drawn in FONT.
    if (!texgen::OpenWordFont(argv[3]))
    {
        std::fprintf(stderr, "texgen: cannot open the font %s\n", argv[3]);
        return 1;
    }
    for (const char* folder : {"cegui", "credits", "help"})
    {
        fs::create_directories(out / folder);
        if (!DrawImagesets(source / folder, out / folder))
            return 1;
    }
    texgen::CloseWordFont();
    fs::create_directories(out / "intro");
    // The chain stops at the first writer that fails, so the later ones then don't run.
    if (!WriteTextures(teximages::MakeAll(), out / "textures") ||
        !WriteTextures(teximages::MakeIntro(), out / "intro") || !landscapeimages::WriteAll(out) ||
        !effectimages::WriteAll(out))
        return 1;

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[3], 0, &face))
    {
        std::fprintf(stderr, "texgen: cannot open the font %s\n", argv[3]);
        return 1;
    }
    bool ok = true;
    // A failed atlas doesn't stop the loop: the others are still attempted and each failure is
    // reported, and the exit code tells whether any failed.
    for (const AtlasDef& atlas : kAtlases)
        if (!WriteAtlas(atlas, face, out / "gorilla"))
        {
            std::fprintf(stderr, "texgen: cannot write the atlas %s\n", atlas.name);
            ok = false;
        }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}

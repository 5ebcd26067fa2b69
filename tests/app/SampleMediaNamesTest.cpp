// Every name the shipped sample asks for resolves in the shipped sample: the
// spreadsheets, scenes and decor lists of media/ and the names the game's
// own code looks up, against what the staged tree (media/ with the
// generated meshes, sounds and textures) defines. A name that does not
// resolve is a fault in play: the sound is silent, the decal asserts, the
// summoned creature never comes, the dialog shows a text id.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ai/TacticType.h"
#include "ai/TaskType.h"

namespace
{
namespace mediafs = std::filesystem;

// Gathers the names each kind of resource defines, then walks the data's XML text and the code's
// string literals and reports the names no set holds. The fixture fills its shared sets once,
// before the first test runs. A test copies the sets it needs and puts questions to the copies
// through Ask, so the misses it records stay out of the other tests, and at the end it expects the
// lists of misses to be empty. Two more tests search the staged skeleton files for bone and
// animation names instead of using a set.
const mediafs::path kMediaNamesSource = mediafs::path(TALMIREK_SOURCE_DIR) / "media";
// Meshes, materials, particle templates, sounds and skeletons are looked up in the staged tree,
// while spreadsheets and imagesets are read from the source media.
const mediafs::path kMediaNamesStaged = mediafs::path(TALMIREK_STAGE_DIR) / "media";
const mediafs::path kMediaNamesCode = mediafs::path(TALMIREK_SOURCE_DIR) / "src";

// Reads the whole file unchanged: binary mode keeps newline bytes as they are stored, which the
// skeleton search relies on. A file that cannot be opened yields an empty string, so a caller
// finds no names in it rather than an error.
std::string MediaNamesRead(const mediafs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The extension includes its dot and is compared with case. A folder that does not exist throws,
// which fails the run instead of quietly giving an empty list. The order of the result is
// unspecified, so callers must not depend on it.
std::vector<mediafs::path> MediaNamesFiles(const mediafs::path& folder, const std::string& extension)
{
    std::vector<mediafs::path> found;
    // Linked folders are entered too; without this option the iterator would pass over a folder
    // that is reached by a symbolic link.
    for (const auto& entry :
         mediafs::recursive_directory_iterator(folder, mediafs::directory_options::follow_directory_symlink))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            found.push_back(entry.path());
    return found;
}

// The names one kind of resource defines, and the places that asked for a
// name it lacks.
struct MediaNamesKind
{
    std::set<std::string> defined;
    // Maps a missing name to the places that asked for it. The inner set keeps a place once
    // however often it asks, and both levels are sorted, so a report reads the same from run to
    // run.
    std::map<std::string, std::set<std::string>> missing;

    void Ask(const std::string& name, const std::string& where)
    {
        // An empty name counts as nothing asked for. Others must match a defined name exactly,
        // including case and any folder part.
        if (!name.empty() && defined.count(name) == 0)
            missing[name].insert(where);
    }
};

// Gives one line per missing name, such as "hit.ogg" followed by the places that asked for it, and
// an empty string when nothing is missing.
std::string MediaNamesReport(const MediaNamesKind& kind)
{
    std::ostringstream out;
    for (const auto& [name, places] : kind.missing)
    {
        out << "\n  \"" << name << "\" asked for by";
        for (const std::string& place : places)
            out << " " << place;
    }
    return out.str();
}

class SampleMediaNames : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Materials and particle templates by the scripts that define them.
        const std::regex material(R"(^\s*material\s+"?([^\s:"{]+))");
        // The keyword must open the line, and the name runs to the next white space. The material
        // pattern above also drops an opening quote and stops at a colon or brace, so "material
        // Rock : Base" defines Rock.
        const std::regex particles(R"(^\s*particle_system\s+(\S+))");
        for (const mediafs::path& file : MediaNamesFiles(kMediaNamesStaged, ".material"))
            Scan(file, material, s_materials->defined);
        for (const mediafs::path& file : MediaNamesFiles(kMediaNamesStaged, ".particle"))
            Scan(file, particles, s_particles->defined);
        // A mesh is known by its bare file name, whatever folder holds it, so the data must name
        // it without a folder.
        for (const mediafs::path& file : MediaNamesFiles(kMediaNamesStaged, ".mesh"))
            s_meshes->defined.insert(file.filename().string());
        // A sound keeps its path below the sound folder: sound/ui/click.ogg is defined as
        // "ui/click.ogg", and "click.ogg" alone would be missing.
        for (const auto& entry : mediafs::recursive_directory_iterator(kMediaNamesStaged / "sound"))
            if (entry.is_regular_file())
                s_sounds->defined.insert(mediafs::relative(entry.path(), kMediaNamesStaged / "sound").string());
        // Text ids of the one language file.
        pugi::xml_document texts;
        // The load result is not tested here: a sheet that fails to load defines no names, and the
        // names asked of it then show up as missing. The same holds for the other sheets loaded in
        // this function.
        texts.load_file((kMediaNamesSource / "spreadsheet/english_loc.xml").c_str());
        for (pugi::xml_node id : texts.child("text").children("ID"))
            s_texts->defined.insert(id.child_value());
        // Icons: "imageset/image".
        for (const mediafs::path& file : MediaNamesFiles(kMediaNamesSource / "cegui", ".imageset"))
        {
            pugi::xml_document imageset;
            imageset.load_file(file.c_str());
            const std::string set = imageset.child("Imageset").attribute("name").as_string();
            for (pugi::xml_node image : imageset.child("Imageset").children("Image"))
                s_icons->defined.insert(set + "/" + image.attribute("name").as_string());
        }
        pugi::xml_document effects;
        effects.load_file((kMediaNamesSource / "spreadsheet/effect.xml").c_str());
        for (pugi::xml_node effect : effects.child("effects").children("effect"))
            s_effects->defined.insert(effect.child_value("ID"));
        // Templates of every object kind, and the items by name.
        for (const char* sheet :
             {"person.xml", "ship.xml", "device.xml", "building.xml", "turret.xml", "vehicle.xml", "flier.xml",
              "spaceturret.xml", "asteroid.xml", "wormhole.xml", "drop_ship.xml", "station.xml", "component.xml"})
        {
            // Entries without a template child are passed over. The names from person.xml go to a
            // set of their own, so that keys which must name a person can be checked more strictly
            // than those that accept any object.
            pugi::xml_document templates;
            templates.load_file((kMediaNamesSource / "spreadsheet" / sheet).c_str());
            for (pugi::xml_node entry : templates.document_element().children())
                if (const pugi::xml_node name = entry.child("template"))
                    (std::string(sheet) == "person.xml" ? s_persons : s_templates)->defined.insert(name.child_value());
        }
        // Done after the loop, once the persons are complete: a person is also a valid answer
        // where any template will do.
        s_templates->defined.insert(s_persons->defined.begin(), s_persons->defined.end());
        pugi::xml_document items;
        items.load_file((kMediaNamesSource / "spreadsheet/item.xml").c_str());
        for (pugi::xml_node item : items.document_element().children())
            s_items->defined.insert(item.child_value("name"));
        // A tactic's name is the tag of the element itself, not the text of a child as in the
        // sheets above.
        pugi::xml_document tactics;
        tactics.load_file((kMediaNamesSource / "spreadsheet/tactic.xml").c_str());
        for (pugi::xml_node tactic : tactics.document_element().children())
            s_tactics->defined.insert(tactic.name());
        // Task names come from the game's own table, so the data is checked against what the code
        // knows. The table needs a valid string for each index below TaskType_Count.
        for (int kind = 0; kind < TaskType_Count; ++kind)
            s_tasks->defined.insert(TaskTypeName[kind]);
        // The game's code, line by line, without its comments and without the
        // lines that hold no string.
        for (const char* extension : {".cpp", ".h"})
            for (const mediafs::path& file : MediaNamesFiles(kMediaNamesCode, extension))
            {
                std::istringstream lines(MediaNamesRead(file));
                const std::string where = mediafs::relative(file, kMediaNamesCode).string();
                for (std::string line; std::getline(lines, line);)
                {
                    // Finds the first character that is not blank, so an indented line that begins
                    // with // is dropped as well. The npos test guards compare, which throws when
                    // its start lies past the end of the line.
                    const size_t code = line.find_first_not_of(" \t");
                    if (line.find('"') != std::string::npos &&
                        !(code != std::string::npos && line.compare(code, 2, "//") == 0))
                        s_codeLines->emplace_back(where, line);
                }
            }
    }

    // Takes at most one name from a line, the first group of the first match. The match points
    // into the line, so the name is copied into the set before the next line is read.
    static void Scan(const mediafs::path& file, const std::regex& pattern, std::set<std::string>& into)
    {
        std::istringstream lines(MediaNamesRead(file));
        std::smatch match;
        for (std::string line; std::getline(lines, line);)
            if (std::regex_search(line, match, pattern))
                into.insert(match[1]);
    }

    // Every element of every XML file of the source media, with the file it
    // came from.
    template <class Visit>
    static void EachElement(Visit visit)
    {
        for (const mediafs::path& file : MediaNamesFiles(kMediaNamesSource, ".xml"))
        {
            pugi::xml_document document;
            // A file that does not parse is skipped whole, and nothing in it is asked for.
            if (!document.load_file(file.c_str()))
                continue;
            // The path is relative to the media folder, as in "spreadsheet/tactic.xml"; the tests
            // compare against this form to limit some keys to one sheet.
            const std::string where = mediafs::relative(file, kMediaNamesSource).string();
            // Visits just the elements whose first child is text. The parser drops text made of
            // white space alone by default, so an element that merely wraps others is not visited
            // in spite of its indentation. The text is passed on untrimmed, so blanks around a
            // name would make it a different name.
            for (const pugi::xpath_node& found : document.select_nodes("//*"))
                if (const pugi::xml_node node = found.node(); node.first_child().type() == pugi::node_pcdata)
                    visit(where, std::string(node.name()), std::string(node.child_value()), node);
        }
    }

    // Each string literal of the game's code that "pattern" finds (its
    // first group), with the file it is in; comments are skipped.
    template <class Visit>
    static void EachCodeLiteral(const std::regex& pattern, Visit visit)
    {
        // A pattern sees one line at a time: a call and its literal must stand on the same line to
        // be found. Several matches on one line are all visited.
        for (const auto& [where, line] : *s_codeLines)
            for (std::sregex_iterator at(line.begin(), line.end(), pattern), end; at != end; ++at)
                visit(where, (*at)[1].str());
    }

    // Whether the skeleton holds a bone or an animation of the name.
    static bool SkeletonHasBone(const std::string& skeleton, const std::string& bone)
    {
        // The binary skeleton stores each name followed by a newline.
        return MediaNamesRead(kMediaNamesStaged / "models" / skeleton).find(bone + "\n") != std::string::npos;
    }

    // These sets are filled by SetUpTestSuite and shared by the tests of the suite. Nothing here
    // deletes them, so they last until the process ends. A test that calls Ask must do so on a
    // copy, or its misses would appear in the next test's report.
    static inline MediaNamesKind* s_materials = new MediaNamesKind;
    static inline MediaNamesKind* s_particles = new MediaNamesKind;
    static inline MediaNamesKind* s_meshes = new MediaNamesKind;
    static inline MediaNamesKind* s_sounds = new MediaNamesKind;
    static inline MediaNamesKind* s_texts = new MediaNamesKind;
    static inline MediaNamesKind* s_icons = new MediaNamesKind;
    static inline MediaNamesKind* s_effects = new MediaNamesKind;
    static inline MediaNamesKind* s_persons = new MediaNamesKind;
    static inline MediaNamesKind* s_templates = new MediaNamesKind;
    static inline MediaNamesKind* s_items = new MediaNamesKind;
    static inline MediaNamesKind* s_tactics = new MediaNamesKind;
    static inline MediaNamesKind* s_tasks = new MediaNamesKind;
    // Pairs of a file's path below src and one whole line of it. The lines are kept so that each
    // pattern can run over them without reading the source tree again.
    static inline std::vector<std::pair<std::string, std::string>>* s_codeLines =
        new std::vector<std::pair<std::string, std::string>>;
};

bool MediaNamesEndsWith(const std::string& text, const std::string& end)
{
    // The length is tested first because the subtraction is unsigned: with a text shorter than the
    // ending it would wrap to a huge position and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool MediaNamesIsSound(const std::string& text)
{
    return MediaNamesEndsWith(text, ".ogg") || MediaNamesEndsWith(text, ".wav") || MediaNamesEndsWith(text, ".mp3");
}
}

TEST_F(SampleMediaNames, EveryMeshSoundMaterialAndParticleTheDataNamesIsShipped)
{
    MediaNamesKind meshes = *s_meshes, sounds = *s_sounds, materials = *s_materials, particles = *s_particles;
    // The value's ending is tested before the key, so a value ending in .mesh is a mesh even under
    // a key that mentions a material. The keys shut out of the last two branches hold settings,
    // not names: "hit_particle" is asked for as a template, "hit_particle_scale" is not. The sec_
    // test shuts out keys that start with it, not those that contain it further on.
    EachElement([&](const std::string& where, const std::string& key, const std::string& value, pugi::xml_node) {
        const std::string place = where + ":" + key;
        if (MediaNamesEndsWith(value, ".mesh"))
            meshes.Ask(value, place);
        else if (MediaNamesIsSound(value))
            sounds.Ask(value, place);
        else if (key.find("material") != std::string::npos && key.find("delay") == std::string::npos)
            materials.Ask(value, place);
        else if (key.find("particle") != std::string::npos && key.find("bone") == std::string::npos &&
                 key.find("scale") == std::string::npos && key.find("dist") == std::string::npos &&
                 key.find("sec_") != 0 && value != "true" && value != "false")
            particles.Ask(value, place);
    });
    // Expectations rather than assertions, so that one run lists the misses of all four kinds. The
    // report is built just when its expectation fails.
    EXPECT_TRUE(meshes.missing.empty()) << "meshes:" << MediaNamesReport(meshes);
    EXPECT_TRUE(sounds.missing.empty()) << "sounds:" << MediaNamesReport(sounds);
    EXPECT_TRUE(materials.missing.empty()) << "materials:" << MediaNamesReport(materials);
    EXPECT_TRUE(particles.missing.empty()) << "particle templates:" << MediaNamesReport(particles);
}

TEST_F(SampleMediaNames, EveryEffectTemplateTacticTaskTextAndIconTheDataNamesExists)
{
    MediaNamesKind effects = *s_effects, templates = *s_templates, persons = *s_persons, items = *s_items;
    MediaNamesKind tactics = *s_tactics, tasks = *s_tasks, texts = *s_texts, icons = *s_icons;
    // The chain asks at most one kind per element, and its order matters where conditions overlap.
    // The plain ifs after it run as well, so an element can also be asked for as a text or an
    // icon. An "effect" counts only directly under a "hook". In the faction sheet "troop_template"
    // must name a person, while a key such as "ship_template" may name any object.
    EachElement([&](const std::string& where, const std::string& key, const std::string& value, pugi::xml_node node) {
        const std::string place = where + ":" + key;
        const std::string parent = node.parent().name();
        if (key == "usage_effect" || key == "stored_effect_name" || (key == "effect" && parent == "hook"))
            effects.Ask(value, place);
        else if (MediaNamesEndsWith(key, "tactic_sequence"))
            tactics.Ask(value, place);
        else if (key == "task" && (where == "spreadsheet/tactic.xml" || where == "spreadsheet/activity.xml"))
            tasks.Ask(value, place);
        else if (key == "icon" || key == "icon_disabled")
            icons.Ask(value, place);
        else if (where == "spreadsheet/faction.xml" && MediaNamesEndsWith(key, "_template"))
            (key.find("troop") != std::string::npos || key.find("pilot") != std::string::npos ||
                     key.find("leader") != std::string::npos
                 ? persons
                 : templates)
                .Ask(value, place);
        else if (key == "item" || key == "char_gen_weapon" || key == "unlocked_stim")
            items.Ask(value, place);
        // The names and descriptions the rune and skill dialogs look up.
        if ((parent == "rune" || parent == "skill_item" || parent == "skill") && key == "description")
            texts.Ask(value, place);
        // A rune's name is a text id as well as its description; for skills the description alone
        // is looked up.
        if (parent == "rune" && key == "name")
            texts.Ask(value, place);
        // A rune with an item type must have an icon. When it has none, "(no icon)" is asked for:
        // defined icons contain a slash, so this never matches and the report shows the rune's
        // name beside it.
        if (parent == "rune" && key == "item_type")
            icons.Ask(node.parent().child("icon") ? node.parent().child_value("icon") : "(no icon)",
                      where + ":" + node.parent().child_value("name"));
    });
    EXPECT_TRUE(effects.missing.empty()) << "effects:" << MediaNamesReport(effects);
    EXPECT_TRUE(templates.missing.empty()) << "templates:" << MediaNamesReport(templates);
    EXPECT_TRUE(persons.missing.empty()) << "person templates:" << MediaNamesReport(persons);
    EXPECT_TRUE(items.missing.empty()) << "items:" << MediaNamesReport(items);
    EXPECT_TRUE(tactics.missing.empty()) << "tactic kinds:" << MediaNamesReport(tactics);
    EXPECT_TRUE(tasks.missing.empty()) << "task kinds:" << MediaNamesReport(tasks);
    EXPECT_TRUE(texts.missing.empty()) << "text ids:" << MediaNamesReport(texts);
    EXPECT_TRUE(icons.missing.empty()) << "icons:" << MediaNamesReport(icons);
    // Every tactic kind of the sample is one the game knows.
    for (const std::string& tactic : s_tactics->defined)
    {
        // This is the other direction of the check: the data's tactics were compared with
        // tactic.xml above, and here the tags of tactic.xml are compared with the game's own
        // table.
        bool known = false;
        for (int kind = 0; kind < TacticType_Count; ++kind)
            known = known || tactic == TacticTypeName[kind];
        EXPECT_TRUE(known) << tactic;
    }
}

TEST_F(SampleMediaNames, EverySoundTextMaterialAndTemplateTheCodeNamesIsShipped)
{
    MediaNamesKind sounds = *s_sounds, texts = *s_texts, materials = *s_materials, templates = *s_templates;
    // A template constant names an object's template or a particle system's.
    templates.defined.insert(s_particles->defined.begin(), s_particles->defined.end());
    // The raw strings carry the delimiter "re" because the patterns contain a closing parenthesis
    // followed by a quote, which would end a plain raw string early.
    EachCodeLiteral(std::regex(R"re("([^"]*\.(?:ogg|wav|mp3))")re"),
                    [&](const std::string& where, const std::string& name) { sounds.Ask(name, where); });
    // Takes the literal only as the first argument, and only when it is made of capitals, digits
    // and underscores with at least two characters. LookupText("Hello") is therefore not asked
    // for.
    EachCodeLiteral(std::regex(R"re((?:LookupText|LookupTextOrSame|Refuse)\(\s*"([A-Z][A-Z0-9_]+)")re"),
                    [&](const std::string& where, const std::string& name) { texts.Ask(name, where); });
    EachCodeLiteral(std::regex(R"re((?:AddTerrainDecal|MaterialManager::getSingleton\(\)\.getByName)\(\s*"([^"]+)")re"),
                    [&](const std::string& where, const std::string& name) { materials.Ask(name, where); });
    // Matches a literal given straight to a factory's Instantiate, or one assigned to a constant
    // such as kPortalTemplate. The lookahead leaves out constants whose name goes on with "No"
    // after the k.
    EachCodeLiteral(std::regex(R"re((?:Factory::Get\(\)->Instantiate\(|k(?!No)\w*Template\s*=\s*)"([^"]+)")re"),
                    [&](const std::string& where, const std::string& name) { templates.Ask(name, where); });
    EXPECT_TRUE(sounds.missing.empty()) << "sounds:" << MediaNamesReport(sounds);
    EXPECT_TRUE(texts.missing.empty()) << "text ids:" << MediaNamesReport(texts);
    EXPECT_TRUE(materials.missing.empty()) << "materials:" << MediaNamesReport(materials);
    EXPECT_TRUE(templates.missing.empty()) << "templates:" << MediaNamesReport(templates);
}

TEST_F(SampleMediaNames, TheBonesTheCodeAndTheDataAttachToAreOnTheSkeletons)
{
    // The human action map's energy-drain kick cracks the ground at Bone09,
    // and its hooks hang particles on the hands.
    for (const char* bone : {"Bone09", "LeftHand", "RightHand"})
        EXPECT_TRUE(SkeletonHasBone("Person.skeleton", bone)) << bone;
    // Every bone the data attaches a particle system to is on a skeleton.
    std::vector<std::string> skeletons;
    // Just the file name is kept, because SkeletonHasBone puts the models folder in front of it
    // again.
    for (const mediafs::path& file : MediaNamesFiles(kMediaNamesStaged / "models", ".skeleton"))
        skeletons.push_back(file.filename().string());
    // These are keys the particle check leaves out: a key with both words holds the bone, not the
    // particle template.
    EachElement([&](const std::string& where, const std::string& key, const std::string& value, pugi::xml_node) {
        if (key.find("bone") == std::string::npos || key.find("particle") == std::string::npos)
            return;
        // One skeleton with the bone is enough, whichever object the data belongs to. Once it is
        // found the short circuit saves reading the remaining files.
        bool found = false;
        for (const std::string& skeleton : skeletons)
            found = found || SkeletonHasBone(skeleton, value);
        EXPECT_TRUE(found) << where << ":" << key << " " << value;
    });
}

TEST_F(SampleMediaNames, TheAnimationsTheCameraSequencesPlayOnTheirCharactersAreOnThePersonSkeleton)
{
    pugi::xml_document sequences;
    // An assertion, since without the sheet there is nothing to go through.
    ASSERT_TRUE(sequences.load_file((kMediaNamesSource / "spreadsheet/camera_sequence.xml").c_str()));
    int characters = 0;
    for (pugi::xml_node sequence : sequences.document_element().children("camera_sequence"))
        for (pugi::xml_node character : sequence.children("character"))
        {
            ++characters;
            const std::string name = sequence.child_value("name");
            EXPECT_TRUE(character.child("movement")) << name << ": a character with nothing to do";
            // The idle animation is optional, and so is the animation of a movement below; a name
            // is checked only where the element is present. Animation names go through the same
            // search as bones.
            if (const pugi::xml_node idle = character.child("idle_animation"))
            {
                EXPECT_TRUE(SkeletonHasBone("Person.skeleton", idle.child_value())) << name;
            }
            for (pugi::xml_node movement : character.children("movement"))
            {
                if (const pugi::xml_node animation = movement.child("animation"))
                {
                    EXPECT_TRUE(SkeletonHasBone("Person.skeleton", animation.child_value()))
                        << name << ": " << animation.child_value();
                }
            }
        }
    // Keeps the test from passing without having checked anything, for instance if the tags were
    // renamed and the loops above found no character.
    EXPECT_GT(characters, 0);
}

// Items benchmark: 200 persons, each carrying 24 items (three weapons,
// armour, a full belt of stims and a full pack) and running three effects.
// Prints the milliseconds per frame of all their effect updates at 60 frames
// per second, and of saving all their equipment and effects to a file and
// loading them back into other persons. Fails when the median effect frame
// takes 0.5 ms or more, the median save and load 100 ms or more, or a loaded
// person differs from its original.
#include <cstdio>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>

#include "BenchTiming.h"
#include "combat/HealthData.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "support/PersonTestWorld.h"
#include "support/TestSupport.h"

namespace
{
// Measures two costs on a crowd of persons: updating their running effects, and taking their
// equipment and effects through an XML file. Two equal groups are made from one template. The
// first is equipped and given effects, while the second stays bare until the save rounds load the
// first group's data into it. The effect frames run before the saves, so what is saved is the
// state after those updates. At the end the two groups are compared pair by pair, and the medians
// are held against the limits.
constexpr int kPersons = 200;
constexpr float kFrame = 1.0f / 60.0f;
// These frames run like the others but are not recorded, so first-use costs stay out of the
// figures. With the 600 measured ones the loop has 660 frames, which add 660 / 60 = 11 to the game
// time.
constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;
constexpr int kSaveRounds = 7;
constexpr double kEffectLimitMs = 0.5;
constexpr double kSaveLoadLimitMs = 100.0;

// The IDs are the names passed to ApplyEffect in main, so a renamed effect stops the run there.
const char* const kEffects = R"(<effects>
    <effect><ID>legs</ID><type>Speed</type><modifier>0.5</modifier><duration>1000</duration></effect>
    <effect><ID>plates</ID><type>Armor</type><modifier>3</modifier><duration>1000</duration></effect>
    <effect><ID>mend</ID><type>Health</type><modifier>2</modifier><duration>1000</duration></effect>
</effects>)";

// Items are created by these names in main, so both places must agree.
const char* const kItems = R"(<items>
  <gun><name>carbine</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><max_ammo>30</max_ammo><ammo>30</ammo></weapon_stats></gun>
  <weapon><name>blade</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Melee</fire_type></weapon_stats></weapon>
  <armor><name>vest</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <base_health_multiplier>0.5</base_health_multiplier></armor>
  <stim><name>med</name><description>d</description><item_type>stim</item_type><cost>1</cost></stim>
  <mission_item><name>relic</name><description>d</description><item_type>mission item</item_type><cost>1</cost>
    </mission_item>
</items>)";

// What a person carries, as "slot name count" lines.
std::string Contents(const Person& person)
{
    // Two persons count as equal when slots, names and stack sizes match in the same order.
    // Effects enter only as a number, so their remaining time is not part of the comparison.
    std::string text;
    for (const auto& entry : person.GetEquipmentData()->GetItems())
        text += std::to_string(entry.first) + " " + entry.second->GetName() + " " +
                std::to_string(entry.second->GetNumStacked()) + "\n";
    return text + std::to_string(person.GetEffectData()->GetEffects().size()) + " effects\n";
}

// An empty list gives 0 instead of a division by zero.
double MeanOf(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0.0 : sum / values.size();
}
}

int main()
{
    PersonTestWorld world;
    TempDir folder;
    TimeSystem::Get()->SetGameTime(100.0f);
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    EffectSystem& effects = *EffectSystem::Get();
    EquipmentSystem& equipment = *EquipmentSystem::Get();
    xmlp::ParseError error;
    // The effect and item definitions are loaded before the persons are equipped, since everything
    // below is looked up by name.
    effects.LoadXML(xmlp::ParseDocument(kEffects, error));
    ItemFactory::Get()->LoadXML(xmlp::ParseDocument(kItems, error));

    const auto tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    std::vector<Person*> persons;
    std::vector<Person*> loaded;
    // Makes 400 persons: the first 200 are the originals, the other 200 receive the loaded data.
    for (int i = 0; i < 2 * kPersons; ++i)
    {
        // Lays the persons out in rows of 20, three units apart. Person 45, for example, has 45 %
        // 20 = 5 and 45 / 20 = 2, and so stands at (15, 1, 6).
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(float(i % 20) * 3.0f, 1.0f, float(i / 20) * 3.0f));
        (i < kPersons ? persons : loaded).push_back(person);
    }
    for (Person* person : persons)
    {
        equipment.CreateItemInSlotByName(person, "carbine", EquipmentSlot_Weapon1);
        equipment.CreateItemInSlotByName(person, "carbine", EquipmentSlot_Weapon2);
        equipment.CreateItemInSlotByName(person, "blade", EquipmentSlot_Weapon3);
        equipment.CreateItemInSlotByName(person, "vest", EquipmentSlot_Body);
        // Eight belt slots here and twelve pack slots below, with the three weapons and the vest,
        // make the 24 items checked further down.
        for (int slot = EquipmentSlot_Belt1; slot <= EquipmentSlot_Belt8; ++slot)
            equipment.CreateItemInSlot(person, "med", ItemType_Stim, EquipmentType_None, slot, 3, false);
        // Stack sizes run from 1 to 5 and differ between neighbouring slots, so stacks that came
        // back in the wrong slot would show in the comparison.
        for (int slot = EquipmentSlot_Inventory1; slot <= EquipmentSlot_Inventory12; ++slot)
            equipment.CreateItemInSlot(person, "relic", ItemType_MissionItem, EquipmentType_None, slot, 1 + slot % 5,
                                       false);
        for (const char* name : {"legs", "plates", "mend"})
            if (!effects.ApplyEffect(person, name, 0, 0))
            {
                std::fprintf(stderr, "%s did not start\n", name);
                return 1;
            }
        person->GetHealthData()->m_health = 10.0f;
        // The results of the create calls are not looked at, so this count is where a failed one
        // shows. Without it the benchmark could time a lighter load than it prints.
        if (person->GetEquipmentData()->GetItems().size() != 24)
        {
            std::fprintf(stderr, "a person carries %zu items\n", person->GetEquipmentData()->GetItems().size());
            return 1;
        }
    }

    std::vector<double> frames;
    for (int frame = 0; frame < kWarmUpFrames + kFrames; ++frame)
    {
        // The clock moves on before the timer starts, so only the effect updates are measured.
        TimeSystem::Get()->AddGameTime(kFrame);
        const bench::Clock::time_point start = bench::Clock::now();
        for (Person* person : persons)
            effects.UpdateEffects(person);
        if (frame >= kWarmUpFrames)
            frames.push_back(bench::Seconds(start) * 1000.0);
    }

    // Save all, then load all into the other persons, through a file.
    const std::string path = folder.Path() + "/items.xml";
    std::vector<double> saveLoads;
    std::vector<double> writes;
    for (int round = 0; round < kSaveRounds; ++round)
    {
        // This timer covers the whole round: building the tree, writing it, reading it back and
        // filling the other persons.
        const bench::Clock::time_point start = bench::Clock::now();
        XmlElement root = XmlElement::Create("persons");
        for (Person* person : persons)
        {
            XmlElement saved = root.AddChild("person");
            XmlElement items = person->GetEquipmentData()->SaveXML("equipment_data");
            saved.AttachChild(items);
            XmlElement running = person->GetEffectData()->SaveXML("effect_data");
            saved.AttachChild(running);
        }
        // A second timer inside the first singles out the file write, whose time therefore counts
        // in both figures.
        const bench::Clock::time_point writeStart = bench::Clock::now();
        const int written = XML::WriteDocument(root, path);
        writes.push_back(bench::Seconds(writeStart) * 1000.0);
        if (written != 0)
        {
            std::fprintf(stderr, "the save could not be written\n");
            return 1;
        }
        std::string openError;
        const XmlElement read = XML::TryOpenDocument(path, "persons", openError);
        int i = 0;
        for (const XmlElement& saved : read.Children("person"))
        {
            // Persons are read in the order they were saved, so the nth entry goes to the nth
            // person of the second group. The final comparison relies on this pairing.
            Person* person = loaded[i++];
            // From the second round on the person still carries what the previous round loaded, so
            // the old items are removed before the new ones come in.
            equipment.RemoveAllItems(person);
            effects.RestartEffectTimers(person);
            effects.UpdateEffects(person);
            person->GetEquipmentData()->LoadXML(saved.GetChild("equipment_data"));
            person->GetEffectData()->LoadXML(saved.GetChild("effect_data"));
        }
        saveLoads.push_back(bench::Seconds(start) * 1000.0);
        // A file that gives back fewer persons would make the round look faster than it is, so the
        // count must be exactly 200.
        if (i != kPersons)
        {
            std::fprintf(stderr, "%d persons loaded\n", i);
            return 1;
        }
    }
    // Runs once, outside the timing, and so checks what the last round left in the second group.
    for (int i = 0; i < kPersons; ++i)
        if (Contents(*persons[i]) != Contents(*loaded[i]))
        {
            std::fprintf(stderr, "person %d came back as\n%s instead of\n%s", i, Contents(*loaded[i]).c_str(),
                         Contents(*persons[i]).c_str());
            return 1;
        }

    // The medians decide the result, so a few slow frames or rounds do not fail the run. The means
    // are only printed.
    const double frameMedian = bench::Median(frames);
    const double saveLoadMedian = bench::Median(saveLoads);
    std::printf("persons %d, 24 items and 3 effects each\n", kPersons);
    std::printf("effect updates: mean %.3f ms  median %.3f ms per frame (limit %.1f ms)\n", MeanOf(frames), frameMedian,
                kEffectLimitMs);
    std::printf("save + load of all: mean %.1f ms  median %.1f ms (limit %.0f ms); of it writing the file: median "
                "%.1f ms\n",
                MeanOf(saveLoads), saveLoadMedian, kSaveLoadLimitMs, bench::Median(writes));
    return frameMedian < kEffectLimitMs && saveLoadMedian < kSaveLoadLimitMs ? 0 : 1;
}

// The item tooltip that every screen showing an item uses: its name, picture,
// description, and below them tech level, stack size and cost, each shown
// only when it applies and spaced from the description by the first of them.
#include <gtest/gtest.h>

#include <string>

#include "core/TextDirectory.h"
#include "items/Gun.h"
#include "items/ItemFactory.h"
#include "items/Kit.h"
#include "platform/xml/XmlDocument.h"
#include "screens/UIEquipment.h"
#include "support/UITestWorld.h"

namespace
{
// Expected labels are looked up by id in the text directory, so the expectations follow its text
// instead of repeating it here.
std::string EquipmentTooltipText(const char* id)
{
    return TextDirectory::Get()->LookupText(id);
}

// Builds one expected value line. The number gets its own colour, and the text colour is restored
// before the line break. Value("Cost", "  ", 5) gives "Cost:
// [colour='FF000088']5[colour='FF000000']\n". The gap is a parameter because "Stack Size" is
// followed by one space and the other labels by two.
std::string Value(const std::string& label, const std::string& gap, int value)
{
    return label + ":" + gap + "[colour='FF000088']" + std::to_string(value) + "[colour='FF000000']\n";
}

// The four items differ in which optional tags they carry: "field kit" has both tech level and
// stack size, "plain kit" neither, "old gun" only a tech level and "bare gun" just its cost.
void LoadItems()
{
    xmlp::ParseError error;
    ItemFactory::Get()->LoadXML(xmlp::ParseDocument(
        "<items>"
        "<kit><name>field kit</name><item_type>kit</item_type><description>Folds out into a shelter.</description>"
        "<icon>icon/troop</icon><cost>250</cost><tech_level>2</tech_level><num_stacked>3</num_stacked></kit>"
        "<kit><name>plain kit</name><item_type>kit</item_type><description>plain</description><cost>5</cost></kit>"
        "<gun><name>old gun</name><item_type>equipment</item_type><description>old</description><cost>7</cost>"
        "<tech_level>4</tech_level></gun>"
        "<gun><name>bare gun</name><item_type>equipment</item_type><description>bare</description><cost>9</cost></gun>"
        "</items>",
        error));
}
}

TEST(UIEquipmentTooltip, NamePictureDescriptionThenTechLevelStackAndCost)
{
    UITestWorld world;
    LoadItems();
    const std::string tooltip = UIEquipment::GetItemTooltip(ItemFactory::Get()->FindKit("field kit"), "");
    // The whole string is compared, so the order of the tags counts as well as the text. Only the
    // tech level line, first below the description, has a top padding of 8; the next two set it
    // back to 0.
    EXPECT_EQ(tooltip,
              "[font='FontNormal'][colour='FF000000']field kit\n"
              "[top-padding='5'][bottom-padding='10'][image-width='70'][image-height='70'][colour='FFFFFFFF']"
              "[image='icon/troop']\n"
              "[top-padding='0'][bottom-padding='0'][font='FontSmall'][colour='FF000000']Folds out into a shelter.\n"
              "[top-padding='0'][bottom-padding='0'][top-padding='8']" +
                  Value(EquipmentTooltipText("Tech Level"), "  ", 2) + "[top-padding='0']" +
                  Value(EquipmentTooltipText("Stack Size"), " ", 3) + "[top-padding='0']" +
                  Value(EquipmentTooltipText("Cost"), "  ", 250));

    // The first line below the description takes the wider spacing.
    const struct
    {
        const char* name;
        bool kit;
        // What must follow the description's closing padding tags, to the end of the tooltip.
        // "plain kit" names no stack size, yet a line with 1 is expected.
        std::string tail;
    } cases[] = {
        {"plain kit", true,
         "[top-padding='8']" + Value(EquipmentTooltipText("Stack Size"), " ", 1) + "[top-padding='0']" +
             Value(EquipmentTooltipText("Cost"), "  ", 5)},
        {"old gun", false,
         "[top-padding='8']" + Value(EquipmentTooltipText("Tech Level"), "  ", 4) + "[top-padding='0']" +
             Value(EquipmentTooltipText("Cost"), "  ", 7)},
        {"bare gun", false, "[top-padding='8']" + Value(EquipmentTooltipText("Cost"), "  ", 9)},
    };
    for (const auto& c : cases)
    {
        // The casts give both branches one type, which the conditional operator needs.
        const Item* item = c.kit ? static_cast<const Item*>(ItemFactory::Get()->FindKit(c.name))
                                 : static_cast<const Item*>(ItemFactory::Get()->FindGun(c.name));
        ASSERT_NE(item, nullptr) << c.name;
        const std::string text = UIEquipment::GetItemTooltip(item, "");
        const std::string opening = "[top-padding='0'][bottom-padding='0']";
        // The same tag pair also stands before the description, so the search runs from the end to
        // find the one after it.
        const size_t at = text.rfind(opening);
        // Without this stop, adding the length to npos would wrap round to a small, wrong offset.
        ASSERT_NE(at, std::string::npos) << c.name;
        EXPECT_EQ(text.substr(at + opening.size()), c.tail) << c.name;
    }
}

TEST(UIEquipmentTooltip, AnOptionalTextComesBeforeTheDescriptionAndNoItemGivesNothing)
{
    UITestWorld world;
    LoadItems();
    const std::string tooltip = UIEquipment::GetItemTooltip(ItemFactory::Get()->FindGun("bare gun"), "CANCEL");
    // The leading "']\n" is the end of the picture's tag, which pins the looked-up text between
    // picture and description.
    EXPECT_NE(tooltip.find("']\n" + EquipmentTooltipText("CANCEL") +
                           "[top-padding='0'][bottom-padding='0'][font='FontSmall']"),
              std::string::npos)
        << tooltip;
    // Counted just before the null call, so the difference of one belongs to that call alone.
    const int before = world.Asserts();
    EXPECT_EQ(UIEquipment::GetItemTooltip(nullptr, ""), "");
    EXPECT_EQ(world.Asserts(), before + 1);
}

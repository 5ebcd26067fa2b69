// Facts: the templates of knowledge.xml and their types, a later number key
// replacing an earlier one, a name that a number key cannot touch, getters of
// the wrong type, a person's facts saved and read back (the later of two facts
// of a subject), and the facts described for the console.
#include <gtest/gtest.h>

#include "ai/KnowledgeData.h"
#include "ai/KnowledgeDesc.h"
#include "ai/KnowledgeSystem.h"
#include "core/LogSystem.h"
#include "support/PersonWorld.h"
#include "support/TestSystems.h"

namespace
{
KnowledgeDesc ReadFact(const std::string& xml)
{
    KnowledgeDesc fact;
    fact.LoadXML(ParseXml(xml));
    return fact;
}

int AssertTotal()
{
    return LogSystem::Get()->GetCountedAssertTotal();
}
}

TEST(KnowledgeTest, NumberKeysShareOneValueAndNeverTouchANameOrAVector)
{
    TestSystems systems({"LogSystem", "OptionSystem", "TimeSystem"});
    // The int is read after the bool: it wins, whatever the type.
    const KnowledgeDesc flag = ReadFact("<knowledge><subject>InCombat</subject><data_type>Bool</data_type>"
                                        "<bool_val>true</bool_val><int_val>0</int_val></knowledge>");
    EXPECT_FALSE(flag.GetBool());
    // A name fact given a number keeps its name; the number goes nowhere near it.
    const KnowledgeDesc name = ReadFact("<knowledge><subject>DestinationScene</subject><data_type>String</data_type>"
                                        "<int_val>1234567</int_val><string_val>Velmora Prime</string_val></knowledge>");
    EXPECT_EQ(name.GetString(), "Velmora Prime");
    KnowledgeDesc copy = name;
    copy.SetString("Cinder Hollow");
    EXPECT_EQ(name.GetString(), "Velmora Prime");
    EXPECT_EQ(copy.GetString(), "Cinder Hollow");
    const KnowledgeDesc place =
        ReadFact("<knowledge><subject>DestinationPosition</subject><data_type>Vector3</data_type>"
                 "<float_val>3.5</float_val><vector3_val>1 2 3</vector3_val></knowledge>");
    EXPECT_EQ(place.GetVector3(), Ogre::Vector3(1, 2, 3));
    // Without its value a name is empty.
    const int before = AssertTotal();
    const KnowledgeDesc unnamed =
        ReadFact("<knowledge><subject>DestinationScene</subject><data_type>String</data_type></knowledge>");
    EXPECT_EQ(unnamed.GetString(), "");
    EXPECT_EQ(AssertTotal(), before);
}

TEST(KnowledgeTest, AGetterOrSetterOfAnotherTypeAssertsAndChangesNothing)
{
    TestSystems systems({"LogSystem", "OptionSystem", "TimeSystem"});
    KnowledgeDesc count =
        ReadFact("<knowledge><subject>Target</subject><data_type>Int</data_type><int_val>42</int_val></knowledge>");
    int before = AssertTotal();
    EXPECT_FALSE(count.GetBool());
    count.SetString("forty-two");
    count.SetBool(true);
    EXPECT_EQ(AssertTotal() - before, 3);
    EXPECT_EQ(count.GetInt(), 42);
    const XmlElement saved = count.SaveXML("knowledge");
    EXPECT_FALSE(saved.GetChild("string_val"));
    EXPECT_FALSE(saved.GetChild("bool_val"));
    EXPECT_TRUE(saved.GetChild("int_val"));

    KnowledgeDesc turn =
        ReadFact("<knowledge><subject>HomeBase</subject><data_type>Quaternion</data_type></knowledge>");
    EXPECT_EQ(turn.GetQuaternion(), Ogre::Quaternion::IDENTITY);
    KnowledgeDesc none;
    before = AssertTotal();
    EXPECT_EQ(none.GetVector3(), Ogre::Vector3::ZERO);
    EXPECT_EQ(AssertTotal() - before, 1);
}

TEST(KnowledgeTest, APersonKnowsOneFactASubjectAndTheLaterWins)
{
    PersonWorld world;
    world.LoadTemplates("<people><person><template>scout</template><name>Scout Vell</name><mesh>Person.mesh</mesh>"
                        "<knowledge_data><knowledge><subject>LowHealth</subject><data_type>Bool</data_type>"
                        "<bool_val>true</bool_val></knowledge></knowledge_data>"
                        "<person_movement_data></person_movement_data></person></people>");
    Person* scout = world.Spawn("scout", Ogre::Vector3(0, 1, 0));
    KnowledgeData& facts = *scout->GetKnowledgeData();
    EXPECT_TRUE(facts.GetBool(KnowledgeSubject_LowHealth));

    facts.LoadXML(ParseXml("<knowledge_data>"
                           "<knowledge><subject>Target</subject><data_type>MID</data_type><mid_val>7</mid_val>"
                           "</knowledge>"
                           "<knowledge><subject>Target</subject><data_type>Int</data_type><int_val>9</int_val>"
                           "<trait>Casual</trait></knowledge>"
                           "</knowledge_data>"));
    KnowledgeDesc target;
    ASSERT_TRUE(facts.GetFact(KnowledgeSubject_Target, target));
    EXPECT_EQ(target.GetDataType(), KnowledgeDataType_Int);
    EXPECT_EQ(target.GetInt(), 9);
    EXPECT_EQ(target.GetTraits().count(KnowledgeTrait_Casual), 1u);

    // Unknown subject: false without an assertion; a number fact: false after one.
    int before = world.Asserts();
    EXPECT_FALSE(facts.GetBool(KnowledgeSubject_BadOdds));
    EXPECT_TRUE(facts.IsNotTrue(KnowledgeSubject_BadOdds));
    EXPECT_EQ(world.Asserts(), before);
    EXPECT_FALSE(facts.GetBool(KnowledgeSubject_Target));
    EXPECT_EQ(world.Asserts() - before, 1);

    // Saved and read into a new person: the same facts, described in subject order.
    const XmlElement saved = facts.SaveXML("knowledge_data");
    EXPECT_EQ(saved.CountChildren("knowledge"), 2);
    KnowledgeData restored(nullptr);
    restored.LoadXML(saved);
    EXPECT_EQ(restored.Describe("Scout Vell"), "Knowledge of Scout Vell\nTarget: 9\nLowHealth: true\n");
}

TEST(KnowledgeTest, TheTemplatesFixEachSubjectsTypeAndTheGameGivesDestinationsNames)
{
    TestSystems systems({"LogSystem", "OptionSystem", "TimeSystem", "KnowledgeSystem"});
    KnowledgeSystem& system = *KnowledgeSystem::Get();
    system.LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/knowledge.xml", "knowledge_list"));
    EXPECT_EQ(system.GetDataType(KnowledgeSubject_DestinationScene), KnowledgeDataType_String);
    KnowledgeDesc destination(KnowledgeSubject_DestinationScene);
    destination.SetString("Velmora Prime");
    EXPECT_EQ(destination.Describe(), "DestinationScene: Velmora Prime");

    // A row without its subject or type is kept under none, after assertions.
    const int before = AssertTotal();
    system.LoadXML(ParseXml("<knowledge_list><knowledge><bool_val>true</bool_val></knowledge></knowledge_list>"));
    EXPECT_EQ(AssertTotal() - before, 2);
    ASSERT_NE(system.GetDesc(KnowledgeSubject_None), nullptr);
    EXPECT_EQ(system.GetDataType(KnowledgeSubject_None), KnowledgeDataType_None);
    const int beforeMissing = AssertTotal();
    EXPECT_EQ(system.GetDesc(KnowledgeSubject_NoPathToTarget), nullptr);
    EXPECT_EQ(AssertTotal() - beforeMissing, 1);
}

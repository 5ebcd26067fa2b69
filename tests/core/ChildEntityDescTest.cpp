// The XML form of child mesh descriptions.
#include <gtest/gtest.h>

#include "core/ChildEntityDesc.h"
#include "support/ObjectWorld.h"

TEST(ChildEntityDesc, AnOrientationIsReadAsAngleAndAxisAndNeverWritten)
{
    ScopedLog log;
    // Quaternions are written w x y z, and the angle is twice the arc cosine of w: 0.7071 gives 45
    // degrees doubled, so 90, about the axis whose part is not zero. The rounded 0.7071 misses 90
    // by about 0.001 degrees, which the 0.01 tolerance allows.
    struct Case
    {
        const char* extra;
        float degrees;
        Ogre::Vector3 axis;
    } cases[] = {
        {"<orientation>0.7071 0 0.7071 0</orientation>", 90.0f, Ogre::Vector3::UNIT_Y},
        {"<rotate_degrees>30</rotate_degrees><rotate_axis>1 0 0</rotate_axis>", 30.0f, Ogre::Vector3::UNIT_X},
        // The quaternion wins over the angle read before it.
        {"<rotate_degrees>30</rotate_degrees><orientation>0.7071 0.7071 0 0</orientation>", 90.0f,
         Ogre::Vector3::UNIT_X},
        // The all-zero quaternion means "not given".
        {"<rotate_degrees>45</rotate_degrees><orientation>0 0 0 0</orientation>", 45.0f, Ogre::Vector3::UNIT_Y},
        {"", 0.0f, Ogre::Vector3::UNIT_Y},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extra);
        ChildEntityDesc desc;
        // Only the rotation elements differ between cases, and their order inside the element
        // matters to what is being tested.
        desc.LoadXML(ParseElement(std::string("<child_entity><child_name>gun</child_name><mesh>Gun.mesh</mesh>") +
                                  c.extra + "</child_entity>"));
        EXPECT_NEAR(desc.m_rotateDegrees, c.degrees, 0.01f);
        EXPECT_TRUE(desc.m_rotateAxis.positionEquals(c.axis, 0.001f));

        XmlElement saved = desc.SaveXML("child_entity");
        EXPECT_FALSE(saved.GetChild("orientation"));
        // The angle is saved only when it is not zero, so the last case writes none and the reread
        // must arrive at 0 degrees about Y by its defaults.
        EXPECT_EQ(static_cast<bool>(saved.GetChild("rotate_degrees")), c.degrees != 0.0f);
        ChildEntityDesc reread;
        reread.LoadXML(saved);
        EXPECT_NEAR(reread.m_rotateDegrees, c.degrees, 0.01f);
        EXPECT_TRUE(reread.m_rotateAxis.positionEquals(c.axis, 0.001f));
    }
}

TEST(ChildEntityDesc, NestedDescriptionsSurviveARoundTripAndCopies)
{
    ScopedLog log;
    ChildEntityDesc desc;
    // The tree is three deep: mast holds arm and flag, and arm holds lamp, so lamp is reached as
    // m_children[0].m_children[0]. The blanks between the inner elements must not count as
    // children.
    desc.LoadXML(ParseElement("<child_entity><child_name>mast</child_name><mesh>Mast.mesh</mesh>"
                              "<render_queue>60</render_queue><offset>0 2 0</offset>"
                              "<pssm_material>Mast/PSSM</pssm_material>"
                              "<child_entity><child_name>arm</child_name><mesh>Arm.mesh</mesh>"
                              "  <child_entity><child_name>lamp</child_name><mesh>Lamp.mesh</mesh>"
                              "    <offset>0 5 1</offset></child_entity>"
                              "</child_entity>"
                              "<child_entity><child_name>flag</child_name><mesh>Flag.mesh</mesh></child_entity>"
                              "</child_entity>"));
    ASSERT_EQ(desc.m_children.size(), 2u);
    ASSERT_EQ(desc.m_children[0].m_children.size(), 1u);
    EXPECT_EQ(desc.m_children[0].m_children[0].m_childName, "lamp");
    EXPECT_EQ(desc.m_children[0].m_children[0].m_offset, Ogre::Vector3(0, 5, 1));
    EXPECT_EQ(desc.m_pssmMaterial, "Mast/PSSM");

    // Changing the innermost mesh of the copy would show through in the original if any level of
    // children were shared.
    ChildEntityDesc copy = desc;
    copy.m_children[0].m_children[0].m_mesh = "Other.mesh";
    EXPECT_EQ(desc.m_children[0].m_children[0].m_mesh, "Lamp.mesh") << "copies are deep";

    ChildEntityDesc reread;
    reread.LoadXML(desc.SaveXML("child_entity"));
    // Equality has to cover the nested children as well, or a level lost in saving would go
    // unnoticed here.
    EXPECT_TRUE(reread == desc);
    // Defaults are left out of the saved form.
    XmlElement plain = desc.m_children[1].SaveXML("child_entity");
    // The flag has just a name and a mesh, so exactly two elements remain; offset, render queue,
    // rotation and PSSM material were never set and must not appear.
    EXPECT_EQ(plain.CountAllChildren(), 2);
}

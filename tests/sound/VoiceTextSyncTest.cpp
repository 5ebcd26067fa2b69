// Voice lines with their subtitle text ids, read from "line" elements.
#include <gtest/gtest.h>

#include "platform/xml/XmlDocument.h"
#include "sound/VoiceTextSync.h"
#include "support/TestSupport.h"

namespace
{
// Checks how VoiceTextSync turns "line" elements into a list of text ids and voice files read by
// index. Each test parses a literal document, hands its root to LoadXML and queries the result; a
// literal that does not parse fails the test here. The log is created first, because asserts are
// counted through it.
XmlElement Parse(const std::string& text)
{
    xmlp::ParseError error;
    XmlElement root = xmlp::ParseDocument(text, error);
    EXPECT_TRUE(root) << text;
    return root;
}
}

TEST(VoiceTextSync, LinesKeepTheirOrderAndANewListReplacesTheOld)
{
    InitialisedLog log;
    VoiceTextSync lines;
    lines.LoadXML(Parse("<chargen_voice_over>"
                        "<line><text>CHARGEN_1</text><voice_over>vo/one.ogg</voice_over></line>"
                        "<line><text>CHARGEN_2</text><voice_over>vo/two.ogg</voice_over></line>"
                        "</chargen_voice_over>"));
    ASSERT_EQ(lines.GetLineCount(), 2);
    EXPECT_EQ(lines.GetText(0), "CHARGEN_1");
    EXPECT_EQ(lines.GetVoiceOver(1), "vo/two.ogg");

    // No "line" children: the list stays as it was.
    lines.LoadXML(Parse("<chargen_voice_over><other/></chargen_voice_over>"));
    EXPECT_EQ(lines.GetLineCount(), 2);

    lines.LoadXML(Parse("<v><line><text>B</text><voice_over>b.ogg</voice_over></line></v>"));
    ASSERT_EQ(lines.GetLineCount(), 1);
    EXPECT_EQ(lines.GetText(0), "B");
    // A document without lines is accepted quietly: it raises no assert.
    EXPECT_EQ(log.Asserts(), 0);
}

TEST(VoiceTextSync, IndexesPastTheLastLineAndMissingKeysAssert)
{
    InitialisedLog log;
    VoiceTextSync lines;
    lines.LoadXML(Parse("<v><line><text>ONLY_TEXT</text></line></v>"));
    // The missing voice file costs one assert, yet the line is kept.
    EXPECT_EQ(log.Asserts(), 1);
    ASSERT_EQ(lines.GetLineCount(), 1);
    EXPECT_EQ(lines.GetVoiceOver(0), "");

    // With one line, index 1 is the first past the end.
    for (int index : {1, -1})
    {
        const int before = log.Asserts();
        EXPECT_EQ(lines.GetText(index), "");
        EXPECT_EQ(lines.GetVoiceOver(index), "");
        // Two getters, one assert each.
        EXPECT_EQ(log.Asserts() - before, 2) << index;
    }
}

// Our layer over pugixml: case-insensitive
// child names, text segments, error codes with line and column, the written
// form (byte order mark, declaration) and handle sharing.
#include <gtest/gtest.h>

#include "platform/xml/XmlDocument.h"
#include "support/TestSupport.h"

using xmlp::Element;
using xmlp::ParseError;

namespace
{
const std::string kBom = "\xEF\xBB\xBF";
const std::string kDeclarationLine = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

Element Parse(const std::string& text)
{
    ParseError error;
    Element root = xmlp::ParseDocument(text, error);
    EXPECT_TRUE(root) << error.text << " at " << error.line << ":" << error.column;
    return root;
}

ParseError ParseFailure(const std::string& text)
{
    ParseError error;
    Element root = xmlp::ParseDocument(text, error);
    EXPECT_FALSE(root);
    return error;
}
}

TEST(XmlDocument, ChildNamesCompareWithoutRegardToCase)
{
    Element root = Parse("<root><Silver_badge_type>gold</Silver_badge_type><other/></root>");
    Element child = root.GetChild("silver_badge_type");
    ASSERT_TRUE(child);
    EXPECT_EQ(child.GetName(), "Silver_badge_type");
    EXPECT_EQ(root.CountChildren("SILVER_BADGE_TYPE"), 1);
    EXPECT_FALSE(root.GetChild("silver_badge"));
}

TEST(XmlDocument, ChildNamesCompareMultiByteAware)
{
    // "ÄPFEL_ЖУК" against "äpfel_жук" in UTF-8.
    Element root =
        Parse("<root><\xC3\x84PFEL_\xD0\x96\xD0\xA3\xD0\x9A>1</\xC3\x84PFEL_\xD0\x96\xD0\xA3\xD0\x9A></root>");
    EXPECT_TRUE(root.GetChild("\xC3\xA4pfel_\xD0\xB6\xD1\x83\xD0\xBA"));
    EXPECT_TRUE(xmlp::NamesEqual("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"));
    EXPECT_FALSE(xmlp::NamesEqual("\xC3\xA4", "a"));
    EXPECT_FALSE(xmlp::NamesEqual("name", "names"));
}

TEST(XmlDocument, IndexedChildCountsOnlyChildrenOfThatName)
{
    Element root = Parse("<root><a>1</a><b>x</b><A>2</A><a>3</a></root>");
    EXPECT_EQ(root.CountChildren("a"), 3);
    std::string text;
    ASSERT_TRUE(root.GetChild("a", 1).GetText(text));
    EXPECT_EQ(text, "2");
    ASSERT_TRUE(root.GetChild("a", 2).GetText(text));
    EXPECT_EQ(text, "3");
    EXPECT_FALSE(root.GetChild("a", 3));
    EXPECT_FALSE(root.GetChild("a", -1));
}

TEST(XmlDocument, TextIsTheFirstTextSegment)
{
    Element root = Parse("<root><empty/><empty2></empty2><mixed>one<x/>two</mixed><parent>\n  <x/>\n</parent></root>");
    std::string text = "unchanged";
    EXPECT_FALSE(root.GetChild("empty").GetText(text));
    EXPECT_FALSE(root.GetChild("empty2").GetText(text));
    EXPECT_FALSE(root.GetChild("parent").GetText(text));
    EXPECT_EQ(text, "unchanged");
    ASSERT_TRUE(root.GetChild("mixed").GetText(text));
    EXPECT_EQ(text, "one");
}

TEST(XmlDocument, EmptyHandleStandsForNoElement)
{
    Element none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.CountChildren("a"), 0);
    EXPECT_FALSE(none.GetChild("a"));
    std::string text;
    EXPECT_FALSE(none.GetText(text));
    EXPECT_EQ(none.GetName(), "");
}

TEST(XmlDocument, ErrorTextsByCode)
{
    EXPECT_STREQ(xmlp::ErrorText(0), "No error");
    EXPECT_STREQ(xmlp::ErrorText(1), "Warning: Unmatched end tag");
    EXPECT_STREQ(xmlp::ErrorText(2), "Error: No XML data");
    EXPECT_STREQ(xmlp::ErrorText(7), "Error: Unmatched end tag");
    EXPECT_STREQ(xmlp::ErrorText(12), "Error: File not found");
    EXPECT_STREQ(xmlp::ErrorText(13), "Error: First Tag not found");
    EXPECT_STREQ(xmlp::ErrorText(15), "Error: unable to convert between UNICODE and MultiByte chars");
    EXPECT_STREQ(xmlp::ErrorText(16), "Error: unable to open file for writing");
    EXPECT_STREQ(xmlp::ErrorText(17), "Error: cannot write into file");
    EXPECT_STREQ(xmlp::ErrorText(21), "Error: Base64 decode output buffer is too small");
    EXPECT_STREQ(xmlp::ErrorText(22), "Unknown");
    EXPECT_STREQ(xmlp::ErrorText(-1), "Unknown");
}

TEST(XmlDocument, MismatchedEndTagGivesCodeLineAndColumn)
{
    const ParseError error = ParseFailure("<root>\n  <a>1</b>\n</root>\n");
    EXPECT_EQ(error.code, 7);
    EXPECT_EQ(error.text, "Error: Unmatched end tag");
    EXPECT_EQ(error.line, 2);
    EXPECT_GE(error.column, 8);
}

TEST(XmlDocument, ByteOrderMarkTakesNoColumn)
{
    const ParseError plain = ParseFailure("<a></b>");
    const ParseError withBom = ParseFailure(kBom + "<a></b>");
    EXPECT_EQ(plain.line, 1);
    EXPECT_EQ(withBom.line, 1);
    EXPECT_EQ(withBom.column, plain.column);
}

TEST(XmlDocument, ElementLeftOpenAtTheEndIsMissingEndTag)
{
    const ParseError error = ParseFailure("<root>\n<a>1</a>\n");
    EXPECT_EQ(error.code, 1);
    EXPECT_EQ(error.text, "Warning: Unmatched end tag");
    EXPECT_EQ(ParseFailure("<root><a>").code, 1);
    EXPECT_EQ(ParseFailure("<root><a></a>").code, 1);
}

TEST(XmlDocument, EmptyTextAndTextWithoutElements)
{
    EXPECT_EQ(ParseFailure("").code, 2);
    EXPECT_EQ(ParseFailure("   \n").code, 11);
}

TEST(XmlDocument, MissingFileAndFolderAreFileNotFound)
{
    TempDir dir;
    ParseError error;
    EXPECT_FALSE(xmlp::OpenDocument(dir.Path() + "/missing.xml", error));
    EXPECT_EQ(error.code, 12);
    EXPECT_EQ(error.text, "Error: File not found");
    EXPECT_FALSE(xmlp::OpenDocument(dir.Path(), error));
    EXPECT_EQ(error.code, 12);
}

TEST(XmlDocument, WrittenDocumentHasBomDeclarationAndIndentation)
{
    Element root = Element::Create("savegame");
    root.AddChild("file_version").AddText("102");
    Element nested = root.AddChild("station");
    nested.AddChild("name").AddText("Kel & \"Dock\" <1>");

    const std::string text = xmlp::FormatDocument(root);
    ASSERT_GE(text.size(), kBom.size() + kDeclarationLine.size());
    EXPECT_EQ(text.substr(0, 3), kBom);
    EXPECT_EQ(text.substr(3, kDeclarationLine.size()), kDeclarationLine);
    EXPECT_NE(text.find("\n    <file_version>102</file_version>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n        <name>"), std::string::npos) << text;
}

TEST(XmlDocument, WriteThenOpenRoundTrip)
{
    TempDir dir;
    const std::string path = dir.Path() + "/round.xml";
    Element root = Element::Create("savegame");
    root.AddChild("name").AddText("Kel & \"Dock\" <1> \xC3\xA9");
    EXPECT_EQ(xmlp::WriteDocument(root, path), 0);

    const std::string bytes = ReadTextFile(path);
    EXPECT_EQ(bytes.substr(0, 3 + kDeclarationLine.size()), kBom + kDeclarationLine);

    ParseError error;
    Element read = xmlp::OpenDocument(path, error);
    ASSERT_TRUE(read) << error.text;
    EXPECT_EQ(read.GetName(), "savegame");
    std::string text;
    ASSERT_TRUE(read.GetChild("NAME").GetText(text));
    EXPECT_EQ(text, "Kel & \"Dock\" <1> \xC3\xA9");
}

TEST(XmlDocument, WideAndNarrowPathsReachTheSameFile)
{
    TempDir dir;
    Element root = Element::Create("universe");
    root.AddChild("x").AddText("1");
    const std::wstring widePath = std::wstring(dir.Path().begin(), dir.Path().end()) + L"/\u00e9t\u00e9.xml";
    EXPECT_EQ(xmlp::WriteDocument(root, widePath), 0);
    ParseError error;
    EXPECT_TRUE(xmlp::OpenDocument(dir.Path() + "/\xC3\xA9t\xC3\xA9.xml", error)) << error.text;
    EXPECT_TRUE(xmlp::OpenDocument(widePath, error)) << error.text;
}

TEST(XmlDocument, WriteErrorCodes)
{
    TempDir dir;
    Element root = Element::Create("a");
    EXPECT_EQ(xmlp::WriteDocument(root, dir.Path() + "/no/such/folder/a.xml"), 16);
    // /dev/full opens but refuses every byte.
    EXPECT_EQ(xmlp::WriteDocument(root, "/dev/full"), 17);
}

TEST(XmlDocument, EncodingIsGuessedFromTheStartOfTheFile)
{
    // UTF-16 little endian with its byte order mark.
    const std::string ascii = "<r><n>ok</n></r>";
    std::string utf16 = "\xFF\xFE";
    for (char c : ascii)
    {
        utf16 += c;
        utf16 += '\0';
    }
    std::string text;
    ASSERT_TRUE(Parse(utf16).GetChild("n").GetText(text));
    EXPECT_EQ(text, "ok");

    // Latin-1 named by the declaration comes out as UTF-8.
    Element latin = Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><n>caf\xE9</n></r>");
    ASSERT_TRUE(latin.GetChild("n").GetText(text));
    EXPECT_EQ(text, "caf\xC3\xA9");
}

TEST(XmlDocument, AttachedElementIsSharedByEveryCopyOfItsHandle)
{
    Element parent = Element::Create("parent");
    Element child = Element::Create("child");
    Element copy = child;
    parent.AttachChild(child);
    copy.AddChild("value").AddText("7");
    // The text written through the copy is in the parent's tree.
    std::string text;
    ASSERT_TRUE(parent.GetChild("child").GetChild("value").GetText(text));
    EXPECT_EQ(text, "7");
    EXPECT_EQ(parent.CountAllChildren(), 1);
    EXPECT_EQ(parent.GetChildAt(0).GetName(), "child");
}

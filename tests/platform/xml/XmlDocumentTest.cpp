// Our layer over pugixml: case-insensitive
// child names, text segments, error codes with line and column, the written
// form (byte order mark, declaration) and handle sharing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xml/XmlDocument.h"
#include "support/TestSupport.h"

using xmlp::Element;
using xmlp::ParseError;

namespace
{
// Three bytes; the tests below cut written text at offset 3 to step over it.
const std::string kBom = "\xEF\xBB\xBF";
// The line break belongs to the constant, so comparing against it also checks that the root
// element starts on a line of its own.
const std::string kDeclarationLine = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Parses text that has to be well formed. A failure is recorded with EXPECT, because a gtest
// ASSERT cannot stand in a function that returns a value; the caller then goes on with an empty
// handle, whose lookups again give empty handles.
Element Parse(const std::string& text)
{
    ParseError error;
    Element root = xmlp::ParseDocument(text, error);
    EXPECT_TRUE(root) << error.text << " at " << error.line << ":" << error.column;
    return root;
}

// The counterpart of Parse for text that has to be refused: it checks that no root came back and
// hands the error on, so each test can look at the code, text and position it cares about.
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
    // A name that is merely the beginning of a child's name is no match; the whole length has to
    // agree.
    EXPECT_FALSE(root.GetChild("silver_badge"));
}

// Folding has to work on whole letters, not bytes: Ж to ж changes just the second byte (D0 96 to
// D0 B6), but У to у changes the lead byte as well (D0 A3 to D1 83). When adding names here, note
// that a hex escape swallows any hex digits that follow it, so the next plain character must not
// be 0 to 9 or a to f.
TEST(XmlDocument, ChildNamesCompareMultiByteAware)
{
    // "ÄPFEL_ЖУК" against "äpfel_жук" in UTF-8.
    Element root =
        Parse("<root><\xC3\x84PFEL_\xD0\x96\xD0\xA3\xD0\x9A>1</\xC3\x84PFEL_\xD0\x96\xD0\xA3\xD0\x9A></root>");
    EXPECT_TRUE(root.GetChild("\xC3\xA4pfel_\xD0\xB6\xD1\x83\xD0\xBA"));
    EXPECT_TRUE(xmlp::NamesEqual("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"));
    // Case is folded but accents are kept, so ä and a remain different names.
    EXPECT_FALSE(xmlp::NamesEqual("\xC3\xA4", "a"));
    EXPECT_FALSE(xmlp::NamesEqual("name", "names"));
}

TEST(XmlDocument, IndexedChildCountsOnlyChildrenOfThatName)
{
    // The index runs over the matching children alone, in any case: a is 0, A is 1 and the last a
    // is 2, while b takes no number. An index past the end or below zero gives an empty handle.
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
    // The element named parent holds line breaks and spaces around its child, and such white space
    // does not count as text. In mixed, the text ends at the first child element, so "two" is not
    // joined on.
    Element root = Parse("<root><empty/><empty2></empty2><mixed>one<x/>two</mixed><parent>\n  <x/>\n</parent></root>");
    std::string text = "unchanged";
    EXPECT_FALSE(root.GetChild("empty").GetText(text));
    EXPECT_FALSE(root.GetChild("empty2").GetText(text));
    EXPECT_FALSE(root.GetChild("parent").GetText(text));
    // A failed GetText leaves the caller's string alone, so a default put there beforehand
    // survives.
    EXPECT_EQ(text, "unchanged");
    ASSERT_TRUE(root.GetChild("mixed").GetText(text));
    EXPECT_EQ(text, "one");
}

TEST(XmlDocument, EmptyHandleStandsForNoElement)
{
    // Lookups on an empty handle answer with nothing instead of failing, which is what lets calls
    // such as GetChild(...).GetChild(...) be chained without a check at each step.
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
    // Codes on either side of the table, too high or negative, get a fixed text and no null
    // pointer.
    EXPECT_STREQ(xmlp::ErrorText(22), "Unknown");
    EXPECT_STREQ(xmlp::ErrorText(-1), "Unknown");
}

TEST(XmlDocument, MismatchedEndTagGivesCodeLineAndColumn)
{
    const ParseError error = ParseFailure("<root>\n  <a>1</b>\n</root>\n");
    EXPECT_EQ(error.code, 7);
    EXPECT_EQ(error.text, "Error: Unmatched end tag");
    EXPECT_EQ(error.line, 2);
    // Columns count from 1: in the second line the wrong end tag opens at column 7 and its slash
    // is at 8. The test asks for a position past the opening bracket and leaves the exact spot in
    // the tag open.
    EXPECT_GE(error.column, 8);
}

TEST(XmlDocument, ByteOrderMarkTakesNoColumn)
{
    // The same broken text with and without the mark; if its three bytes were counted, the second
    // column would be 3 higher.
    const ParseError plain = ParseFailure("<a></b>");
    const ParseError withBom = ParseFailure(kBom + "<a></b>");
    EXPECT_EQ(plain.line, 1);
    EXPECT_EQ(withBom.line, 1);
    EXPECT_EQ(withBom.column, plain.column);
}

TEST(XmlDocument, ElementLeftOpenAtTheEndIsMissingEndTag)
{
    // Input that ends while an element is open gives code 1, unlike an end tag of the wrong name,
    // which gives 7. Although its text calls it a warning, no root is returned.
    const ParseError error = ParseFailure("<root>\n<a>1</a>\n");
    EXPECT_EQ(error.code, 1);
    EXPECT_EQ(error.text, "Warning: Unmatched end tag");
    EXPECT_EQ(ParseFailure("<root><a>").code, 1);
    EXPECT_EQ(ParseFailure("<root><a></a>").code, 1);
}

TEST(XmlDocument, ElementsNestedDeeperThan256AreRefusedWhereTheyStart)
{
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += i == 0 ? "<a>\n" : "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    EXPECT_TRUE(Parse(nested(256)));
    // Deep enough to exhaust the stack of a recursive reader.
    for (int depth : {257, 100000})
    {
        const ParseError error = ParseFailure(nested(depth));
        EXPECT_EQ(error.code, xmlp::kErrorInvalidTag) << depth;
        EXPECT_EQ(error.line, 2) << depth;
        EXPECT_EQ(error.column, 1 + 3 * 255) << depth;
    }
}

TEST(XmlDocument, EmptyTextAndTextWithoutElements)
{
    // No bytes at all and white space without an element are told apart: 2 for the first, 11 for
    // the second.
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
    // A path that exists but names a folder is reported with the same code as a path that does not
    // exist.
    EXPECT_FALSE(xmlp::OpenDocument(dir.Path(), error));
    EXPECT_EQ(error.code, 12);
}

TEST(XmlDocument, WrittenDocumentHasBomDeclarationAndIndentation)
{
    Element root = Element::Create("savegame");
    root.AddTextChild("file_version", "102");
    Element nested = root.AddChild("station");
    nested.AddTextChild("name", "Kel & \"Dock\" <1>");

    const std::string text = xmlp::FormatDocument(root);
    // Stops the test if the text is too short, since substr throws when its start lies past the
    // end of the string.
    ASSERT_GE(text.size(), kBom.size() + kDeclarationLine.size());
    EXPECT_EQ(text.substr(0, 3), kBom);
    EXPECT_EQ(text.substr(3, kDeclarationLine.size()), kDeclarationLine);
    // Four spaces for each level: file_version is a child of the root and gets 4, name lies one
    // level deeper and gets 8.
    EXPECT_NE(text.find("\n    <file_version>102</file_version>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n        <name>"), std::string::npos) << text;
}

TEST(XmlDocument, WriteThenOpenRoundTrip)
{
    TempDir dir;
    const std::string path = dir.Path() + "/round.xml";
    Element root = Element::Create("savegame");
    root.AddTextChild("name", "Kel & \"Dock\" <1> \xC3\xA9");
    EXPECT_EQ(xmlp::WriteDocument(root, path), 0);

    // The mark and the declaration are checked on the bytes of the file, because the opened
    // document no longer shows them.
    const std::string bytes = ReadTextFile(path);
    EXPECT_EQ(bytes.substr(0, 3 + kDeclarationLine.size()), kBom + kDeclarationLine);

    ParseError error;
    Element read = xmlp::OpenDocument(path, error);
    ASSERT_TRUE(read) << error.text;
    EXPECT_EQ(read.GetName(), "savegame");
    std::string text;
    ASSERT_TRUE(read.GetChild("NAME").GetText(text));
    // The markup characters and the two-byte é come back as they were given, so what writing
    // escapes, reading undoes.
    EXPECT_EQ(text, "Kel & \"Dock\" <1> \xC3\xA9");
}

TEST(XmlDocument, WideAndNarrowPathsReachTheSameFile)
{
    TempDir dir;
    Element root = Element::Create("universe");
    root.AddTextChild("x", "1");
    // Each byte of the folder's path becomes one wide character, which is right as long as that
    // path is ASCII. The file name has the letter U+00E9, which has to reach the disk as the UTF-8
    // bytes C3 A9 for the narrow path below to find it.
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
    // Writing does not create folders, so a missing one fails when the file is opened (16), before
    // a byte is written.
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
        // In little endian order the low byte comes first, so an ASCII letter is itself followed
        // by a zero. The text thus contains zero bytes and has to be passed with its length, as
        // std::string does.
        utf16 += c;
        utf16 += '\0';
    }
    std::string text;
    ASSERT_TRUE(Parse(utf16).GetChild("n").GetText(text));
    EXPECT_EQ(text, "ok");

    // Latin-1 named by the declaration comes out as UTF-8.
    Element latin = Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><n>caf\xE9</n></r>");
    // A lone E9 is é in Latin-1 but not a valid letter in UTF-8, so the right result depends on
    // the declaration being followed.
    ASSERT_TRUE(latin.GetChild("n").GetText(text));
    EXPECT_EQ(text, "caf\xC3\xA9");
}

TEST(XmlDocument, AttachedElementIsSharedByEveryCopyOfItsHandle)
{
    Element parent = Element::Create("parent");
    Element child = Element::Create("child");
    // The copy is taken before the attach and written to after it, so it has to follow the element
    // into its new parent.
    Element copy = child;
    parent.AttachChild(child);
    copy.AddTextChild("value", "7");
    // The text written through the copy is in the parent's tree.
    std::string text;
    ASSERT_TRUE(parent.GetChild("child").GetChild("value").GetText(text));
    EXPECT_EQ(text, "7");
    // Counts direct children of any name: the value element one level further down is not
    // included.
    EXPECT_EQ(parent.CountAllChildren(), 1);
    EXPECT_EQ((*parent.Children().begin()).GetName(), "child");
}

TEST(XmlDocument, ChildrenWalkInDocumentOrder)
{
    // Text and comments between the elements are passed over, and names come out in the case they
    // were written in.
    Element root = Parse("<root>text<a>1</a><!-- note --><B>2</B><A>3</A><c/><a>4</a></root>");
    std::vector<std::string> names;
    for (Element child : root.Children())
        names.push_back(child.GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "B", "A", "c", "a"}));

    // Only the children of a name, compared as GetChild compares.
    std::vector<std::string> texts;
    for (Element child : root.Children("a"))
    {
        std::string text;
        child.GetText(text);
        texts.push_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_TRUE(root.Children("none").Empty());
    EXPECT_TRUE(Element().Children().Empty());
    EXPECT_TRUE(root.GetChild("c").Children().Empty());
}

TEST(XmlDocument, ChildrenOfANameWalkOnWhateverTheLoopReadsOrAdds)
{
    // Names of one length sharing their first, middle and last letters
    // ("abcde", "aqcre"), other cases, and a list with a name that is not
    // ASCII; while walking, the loop reads other elements' children, or adds
    // a child of the name being walked (which the walk then reaches too).
    enum Body
    {
        // What the loop does between two steps of the walk.
        kNothing,
        kReadOthers,
        kAddOne,
    };
    struct Case
    {
        // Points into one of the strings below, which therefore have to outlive the table and stay
        // unchanged.
        const char* document;
        const char* query;
        Body body;
        std::vector<std::string> texts;
    };
    // Six further elements with a child each. Looking into all of them during a walk works through
    // other child lists, so whatever is remembered about the root's children may be displaced
    // before the walk takes its next step.
    const std::string others = "<o1><x>1</x></o1><o2><x>2</x></o2><o3><x>3</x></o3><o4><x>4</x></o4>"
                               "<o5><x>5</x></o5><o6><x>6</x></o6>";
    // All names here are ASCII. Besides the look-alike aqcre there is abcd, which is the beginning
    // of the name asked for and must not match.
    const std::string plain = "<r><abcde>1</abcde><aqcre>x</aqcre><ABCDE>2</ABCDE>" + others +
                              "<abcd>y</abcd><abcde>3</abcde><aqcre>z</aqcre></r>";
    // Here the list also holds ä and Ä names, so the same walks run over a list that cannot be
    // compared as ASCII alone.
    const std::string wide = "<r><abcde>1</abcde><\xC3\xA4pfel>\xC3\xA4</\xC3\xA4pfel><ABCDE>2</ABCDE>" + others +
                             "<\xC3\x84PFEL>\xC3\x84</\xC3\x84PFEL><abcde>3</abcde></r>";
    const Case cases[] = {
        {plain.c_str(), "abcde", kNothing, {"1", "2", "3"}},
        {plain.c_str(), "AQCRE", kReadOthers, {"x", "z"}},
        {plain.c_str(), "abcde", kReadOthers, {"1", "2", "3"}},
        {plain.c_str(), "abcde", kAddOne, {"1", "2", "3", "added"}},
        {wide.c_str(), "abcde", kReadOthers, {"1", "2", "3"}},
        {wide.c_str(), "\xC3\x84pfel", kReadOthers, {"\xC3\xA4", "\xC3\x84"}},
        {wide.c_str(), "\xC3\xA4PFEL", kAddOne, {"\xC3\xA4", "\xC3\x84", "added"}},
    };
    for (const Case& c : cases)
    {
        Element root = Parse(c.document);
        std::vector<std::string> texts;
        bool added = false;
        for (Element child : root.Children(c.query))
        {
            std::string text;
            child.GetText(text);
            texts.push_back(text);
            if (c.body == kReadOthers)
            {
                for (const char* other : {"o1", "o2", "o3", "o4", "o5", "o6"})
                {
                    EXPECT_TRUE(root.GetChild(other).GetChild("x"));
                }
            }
            // Adds once: the walk reaches children added under its own name, so adding at each
            // step would keep it going without end.
            if (c.body == kAddOne && !added)
            {
                root.AddTextChild(c.query, "added");
                added = true;
            }
            // The parent's children listed again after the change.
            if (c.body == kAddOne)
            {
                EXPECT_TRUE(root.GetChild("o1"));
            }
            // The longest expected list has four entries; a walk that runs in circles is stopped
            // here instead of hanging the test.
            ASSERT_LT(texts.size(), 10u) << c.query;
        }
        EXPECT_EQ(texts, c.texts) << c.document << " " << c.query << " " << c.body;
    }
}

TEST(XmlDocument, TenThousandChildrenReadBackInTheOrderWritten)
{
    TempDir dir;
    const std::string path = dir.Path() + "/list.xml";
    constexpr int kCount = 10000;
    Element root = Element::Create("savegame");
    for (int i = 0; i < kCount; ++i)
    {
        // Every tenth under another name, some in other cases.
        const char* name = i % 10 == 9 ? "other" : (i % 3 == 0 ? "Item" : "item");
        // With i from 0, the numbers ending in 9 go to "other", so 0 to 8 are items, 9 is not and
        // 10 is the next item.
        root.AddTextChild(name, std::to_string(i).c_str());
    }
    ASSERT_EQ(xmlp::WriteDocument(root, path), 0);

    ParseError error;
    Element read = xmlp::OpenDocument(path, error);
    ASSERT_TRUE(read) << error.text;
    int expected = 0;
    int seen = 0;
    for (Element item : read.Children("ITEM"))
    {
        // Steps over the number that went to "other": after 8, expected is 9 and becomes 10. One
        // step is enough, as no two numbers in a row end in 9.
        if (expected % 10 == 9)
            ++expected;
        std::string text;
        ASSERT_TRUE(item.GetText(text));
        ASSERT_EQ(text, std::to_string(expected)) << seen;
        ++expected;
        ++seen;
    }
    // One in ten of the 10000 has the other name, which leaves 9000.
    EXPECT_EQ(seen, kCount - kCount / 10);
    EXPECT_EQ(read.CountChildren("item"), seen);
    EXPECT_EQ(read.CountAllChildren(), kCount);
    std::string text;
    ASSERT_TRUE(read.GetChild("item", seen - 1).GetText(text));
    // The last number, 9999, is an "other", so the last item is 9998. Its index is seen - 1, and
    // seen itself is already past the end.
    EXPECT_EQ(text, std::to_string(kCount - 2));
    ASSERT_TRUE(read.GetChild("other", 0).GetText(text));
    EXPECT_EQ(text, "9");
    EXPECT_FALSE(read.GetChild("item", seen));
}

TEST(XmlDocument, RepeatedLookupsAnswerAsTheFirstAndSeeLaterChildren)
{
    // The first lookup in an element walks its children; later ones use what
    // that found, which must not go stale when children are added.
    struct Case
    {
        const char* query;
        const char* found;  // text of the child found, or null
    };
    const Case cases[] = {
        {"speed", "1"},        {"SPEED", "1"},
        {"spee", nullptr},     {"speeds", nullptr},
        {"\xC3\x84pfel", "2"},                                     // "Äpfel" finds "äPFEL"
        {"\xC3\xA4PFEL", "2"}, {"\xD0\x96\xD1\x83\xD0\xBA", "3"},  // "Жук" finds "жУК"
        {"apfel", nullptr},    {"a\xC3\x84", "4"},                 // ASCII first, then a letter to fold
        {"A\xC3\xA4", "4"},    {"\xFF", "5"},                      // a byte that starts no letter is itself
        {"\xFE", nullptr},
    };
    Element root =
        Parse("<r><speed>1</speed><\xC3\xA4PFEL>2</\xC3\xA4PFEL><\xD0\xB6\xD0\xA3\xD0\x9A>3</\xD0\xB6\xD0\xA3\xD0\x9A>"
              "<a\xC3\xA4>4</a\xC3\xA4></r>");
    // The byte FF does not occur in UTF-8, so this child gets its name through the call and not
    // from the parsed text.
    root.AddTextChild("\xFF", "5");
    // The first round meets an element not yet searched; the later ones have to give the same
    // answers, for names that are absent too.
    for (int round = 0; round < 3; ++round)
    {
        for (const Case& c : cases)
        {
            std::string text;
            const Element child = root.GetChild(c.query);
            EXPECT_EQ(static_cast<bool>(child), c.found != nullptr) << c.query << " round " << round;
            if (child && c.found)
            {
                child.GetText(text);
                EXPECT_EQ(text, c.found) << c.query;
            }
        }
    }
    EXPECT_EQ(root.CountChildren("Speed"), 1);
    // Added after the name has been looked up and counted, so a remembered result that missed the
    // new child would show as a count of 1.
    root.AddTextChild("Speed", "6");
    EXPECT_EQ(root.CountChildren("speed"), 2);
    std::string text;
    ASSERT_TRUE(root.GetChild("speed", 1).GetText(text));
    EXPECT_EQ(text, "6");
    const char* found = nullptr;
    // With two children of that name the first one answers.
    ASSERT_TRUE(root.GetChildText("SPEED", found));
    EXPECT_STREQ(found, "1");
    root.AddChild("empty");
    // The return value tells whether the child exists, the pointer whether it has text: an empty
    // element gives true and null. A caller has to check both before reading the text.
    EXPECT_TRUE(root.GetChildText("empty", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(root.GetChildText("absent", found));
}

TEST(XmlDocument, AttachingMovesTheElementWithEveryHandleIntoIt)
{
    Element parent = Element::Create("parent");
    Element child = Element::Create("child");
    Element value = child.AddChild("value");
    parent.AttachChild(child);
    // A handle taken inside the element before attaching now writes into the
    // attached element: nothing was left behind as a copy.
    value.AddTextChild("amount", "7");
    std::string text;
    ASSERT_TRUE(parent.GetChild("child").GetChild("value").GetChild("amount").GetText(text));
    EXPECT_EQ(text, "7");
    // The attached element outlives the handles it was built with.
    {
        Element inner = Element::Create("inner");
        inner.AddTextChild("deep", "8");
        parent.GetChild("child").AttachChild(inner);
    }
    // Dropping the handles does not free the elements, since the tree they were attached to holds
    // them.
    child = Element();
    value = Element();
    ASSERT_TRUE(parent.GetChild("child").GetChild("inner").GetChild("deep").GetText(text));
    EXPECT_EQ(text, "8");
    // Attached elements stay where they are while the parent is held only
    // through a handle to one of them.
    Element deep = parent.GetChild("child").GetChild("inner");
    // Now the handle to the inner element is the last one left, and it alone has to keep the tree
    // alive.
    parent = Element();
    ASSERT_TRUE(deep.GetChild("deep").GetText(text));
    EXPECT_EQ(text, "8");
}

TEST(XmlDocument, AttachingAParsedElementCopiesIt)
{
    Element source = Parse("<r><item><n>1</n></item></r>");
    Element item = source.GetChild("item");
    Element target = Element::Create("target");
    // Unlike an element made with Create, which moves, one that belongs to a parsed document is
    // copied, and the handle passed in is changed to name the copy. Whoever needs the original
    // afterwards has to fetch it again from its document.
    target.AttachChild(item);
    item.AddChild("added");
    // The handle given names the copy; the parsed document is unchanged.
    EXPECT_EQ(target.GetChild("item").CountChildren("added"), 1);
    EXPECT_EQ(source.GetChild("item").CountChildren("added"), 0);
    EXPECT_EQ(source.CountChildren("item"), 1);
    // An element attached inside itself is copied (a move would make a loop).
    Element loop = Element::Create("loop");
    Element inside = loop.AddChild("inside");
    inside.AttachChild(loop);
    // The copy contains an "inside" of its own, so this count is 1 whether the handle names the
    // original or the copy.
    EXPECT_EQ(loop.CountChildren("inside"), 1);
    EXPECT_EQ(inside.CountChildren("loop"), 1);
}

TEST(XmlDocument, WrittenBytesOfAParsedDocument)
{
    // The input has no line breaks, so the layout expected below comes from the writer. Both forms
    // of an empty element come out as one, quotes in text stay unescaped, and f stays on one line
    // because indentation would add to its mixed text. The spaces in h are content and are kept.
    Element root = Parse("<savegame><a>1</a><b><c>x &amp; \"y\" &lt;z&gt;</c><d/><e></e></b>"
                         "<f>one<g/>two</f><h>  sp  </h></savegame>");
    EXPECT_EQ(xmlp::FormatDocument(root), kBom + kDeclarationLine +
                                              "<savegame>\n"
                                              "    <a>1</a>\n"
                                              "    <b>\n"
                                              "        <c>x &amp; \"y\" &lt;z&gt;</c>\n"
                                              "        <d />\n"
                                              "        <e />\n"
                                              "    </b>\n"
                                              "    <f>one<g />two</f>\n"
                                              "    <h>  sp  </h>\n"
                                              "</savegame>\n");
    // A child element is written as a document of its own.
    EXPECT_EQ(xmlp::FormatDocument(root.GetChild("b").GetChild("c")),
              kBom + kDeclarationLine + "<c>x &amp; \"y\" &lt;z&gt;</c>\n");
    // An empty handle gives an empty string, without even the mark or the declaration.
    EXPECT_EQ(xmlp::FormatDocument(Element()), "");
}

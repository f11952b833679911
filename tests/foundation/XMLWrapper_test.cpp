/*
 * Checks the XML wrapper classes: loading files and strings, reading nodes, attributes and lists,
 * pattern searches, writing values, copying and removing nodes, and saving. XMLDocumentWrapper
 * owns a document; XMLNodeWrapper and XMLNodeListWrapper are handles into it that stay readable
 * after the document is reloaded or destroyed. Default-constructed wrappers are empty and answer
 * every call with a neutral result. Most tests build a document from text with parsed, change it
 * through node handles, and read it back through GetXML or a second parse.
 */
#include "foundation/XMLWrapper.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace XML;
using testsupport::TempDir;

namespace {

// The name stays empty when the document has no root.
std::string rootName(const XMLDocumentWrapper& document)
{
    std::string name;
    document.GetRootNode().GetName(name);
    return name;
}

std::string attribute(const XMLNodeWrapper& node, const std::string& name)
{
    std::string value;
    // "<missing>" is written when the attribute is absent, so tests can tell absence from an empty
    // value.
    node.GetAttributeValue(name, value, "<missing>");
    return value;
}

XMLDocumentWrapper parsed(const std::string& text)
{
    XMLDocumentWrapper document;
    // A parse failure is recorded without stopping the test.
    EXPECT_TRUE(document.LoadXML(text)) << text;
    return document;
}

} // namespace

TEST(XMLWrapper, LoadAnswersForEveryKindOfFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.xml"));
    // A named pipe is not a regular file; Load must give false for it.
    ASSERT_EQ(::mkfifo(dir.file("pipe.xml").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string bytes; // empty: the file is not written
        bool loads;
        const char* root;
        const char* title;
    };
    // The declared encoding is not UTF-8, so the title must come back converted to the UTF-8 in
    // the case table.
    const std::string cp1251 =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><set title=\"\xcf\xf0\xe8\xe2\xe5\xf2\"/>";
    // The 10 bytes are a UTF-16 little-endian byte order mark and "<a/>" with a zero after each
    // character; the length is given because of those zeros.
    const std::string utf16 = std::string("\xff\xfe<\0a\0/\0>\0", 10);
    const Case cases[] = {
        {"missing.xml", "", false, "", ""},
        {"folder.xml", "", false, "", ""},
        {"pipe.xml", "", false, "", ""},
        {"empty.xml", std::string(), false, "", ""},
        {"malformed.xml", "<set><profile></set>", false, "", ""},
        {"truncated.xml", "<set title=\"a\"><profile name=\"x\"", false, "", ""},
        {"garbage.xml", std::string("\x00\x01\x02\xff", 4), false, "", ""},
        {"plain.xml", "<set title=\"plain\"/>", true, "set", "plain"},
        {"with spaces and \"quotes\".xml", "<set title=\"q\"/>", true, "set", "q"},
        {"\xd0\xbf\xd1\x80\xd0\xbe\xd1\x84\xd0\xb8\xd0\xbb\xd0\xb8.xml", "<set title=\"\xc3\xa9t\xc3\xa9\"/>", true,
         "set", "\xc3\xa9t\xc3\xa9"},
        {"cp1251.xml", cp1251, true, "set", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},
        {"utf16.xml", utf16, true, "a", "<missing>"},
        {"percent%41.xml", "<set title=\"pct\"/>", true, "set", "pct"},
    };
    // The empty file is written here because an empty bytes field means the file is not written.
    dir.write("empty.xml", "");
    for (const Case& c : cases) {
        if (!c.bytes.empty())
            dir.write(c.name, c.bytes);
        XMLDocumentWrapper document;
        // A document is loaded first so each failing case shows that Load leaves no root behind
        // rather than keeping the old one.
        ASSERT_TRUE(document.LoadXML("<old/>"));
        EXPECT_EQ(document.Load(dir.file(c.name)), c.loads) << c.name;
        EXPECT_EQ(rootName(document), c.root) << c.name;
        if (c.loads) {
            EXPECT_EQ(attribute(document.GetRootNode(), "title"), c.title) << c.name;
        }
    }
    XMLDocumentWrapper document;
    EXPECT_FALSE(document.Load(""));
}

TEST(XMLWrapper, WhitespaceBetweenElementsIsDropped)
{
    // Whitespace-only text between elements is dropped, but text in a with other characters is
    // kept whole. Under xml:space="preserve", c keeps its two whitespace nodes around d, giving 3
    // children.
    XMLDocumentWrapper document = parsed(
        "<set>\n  <a> text </a>\n  <!-- note -->\n  <b>  </b>\n  <c xml:space=\"preserve\">\n  <d/>\n  </c>\n</set>");
    XMLNodeWrapper root = document.GetRootNode();
    EXPECT_EQ(root.GetNodesCount(), 4); // a, comment, b, c
    std::string text;
    ASSERT_TRUE(root.GetNode("a").GetText(text));
    EXPECT_EQ(text, " text ");
    EXPECT_EQ(root.GetNode("b").GetNodesCount(), 0);
    EXPECT_EQ(root.GetNode("c").GetNodesCount(), 3);
}

TEST(XMLWrapper, ChildrenByIndexCountEveryKind)
{
    // Text and comment nodes have empty names and the processing instruction is named by its
    // target.
    XMLNodeWrapper root = parsed("<r>text<!--c--><?pi data?><e/></r>").GetRootNode();
    EXPECT_EQ(root.GetNodesCount(), 4);
    const char* names[] = {"", "", "pi", "e"};
    for (int i = 0; i < 4; ++i) {
        std::string name = "?";
        ASSERT_TRUE(root.GetNode(i).GetName(name));
        EXPECT_EQ(name, names[i]);
    }
    // Indexes past the end, negative indexes and empty wrappers give empty nodes, and an empty
    // wrapper counts no children.
    EXPECT_TRUE(root.GetNode(4).IsEmpty());
    EXPECT_TRUE(root.GetNode(-1).IsEmpty());
    EXPECT_TRUE(XMLNodeWrapper().GetNode(0).IsEmpty());
    EXPECT_EQ(XMLNodeWrapper().GetNodesCount(), 0);
}

TEST(XMLWrapper, PatternsSelectRelativeToTheNode)
{
    // Patterns are evaluated relative to the node they are called on, and GetNode returns only the
    // first match.
    XMLNodeWrapper root = parsed("<set xmlns:k=\"urn:k\"><profile name=\"a\"><format id=\"1\"/></profile>"
                                 "<profile name=\"b\"><format id=\"2\"/></profile><k:extra/></set>")
                              .GetRootNode();
    EXPECT_EQ(attribute(root.GetNode("profile"), "name"), "a");
    EXPECT_EQ(attribute(root.GetNode("profile").GetNextSibling().GetNode("format"), "id"), "2");
    EXPECT_EQ(attribute(root.FindNode("profile[@name='b']/format"), "id"), "2");
    EXPECT_EQ(root.FindNodes("profile").GetCount(), 2);
    std::string name;
    ASSERT_TRUE(root.GetNode(2).GetName(name));
    EXPECT_EQ(name, "extra");
    // A malformed pattern, one selecting non-element nodes such as namespaces, invalid bytes and a
    // pattern with no match all give an empty node.
    for (const char* bad : {"", "profile[", "///", "namespace::*", "\xff\xfe", "nothing"}) {
        EXPECT_TRUE(root.GetNode(std::string(bad)).IsEmpty()) << bad;
    }
    EXPECT_EQ(root.FindNodes("namespace::*").GetCount(), 0);
    EXPECT_TRUE(XMLNodeWrapper().GetNode("profile").IsEmpty());
}

TEST(XMLWrapper, NamesComeWithoutTheirPrefix)
{
    // The prefix is dropped whether or not it is declared; for "u:a:b" only the part after the
    // last colon is kept.
    XMLNodeWrapper root = parsed("<r xmlns:k=\"urn:k\"><k:declared/><u:undeclared/><plain/><u:a:b/></r>").GetRootNode();
    const char* names[] = {"declared", "undeclared", "plain", "b"};
    ASSERT_EQ(root.GetNodesCount(), 4);
    for (int i = 0; i < 4; ++i) {
        std::string name;
        ASSERT_TRUE(root.GetNode(i).GetName(name));
        EXPECT_EQ(name, names[i]);
    }
}

TEST(XMLWrapper, NodeListIterates)
{
    XMLNodeListWrapper list = parsed("<r><i n=\"1\"/><i n=\"2\"/><i n=\"3\"/></r>").GetRootNode().FindNodes("i");
    std::string seen;
    for (int pass = 0; pass < 2; ++pass) {
        // Start rewinds the list, so the second pass sees the same three items again.
        ASSERT_TRUE(list.Start());
        for (XMLNodeWrapper node = list.Next(); !node.IsEmpty(); node = list.Next())
            seen += attribute(node, "n");
    }
    EXPECT_EQ(seen, "123123");
    EXPECT_EQ(attribute(list.GetNode(1), "n"), "2");
    EXPECT_TRUE(list.GetNode(3).IsEmpty());
    XMLNodeListWrapper empty;
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_FALSE(empty.Start());
    EXPECT_TRUE(empty.Next().IsEmpty());
}

TEST(XMLWrapper, AttributesByNameAndIndex)
{
    // The xmlns declaration does not count as an attribute, so p has three. A prefixed attribute
    // is looked up by its full written name, and the entity in its value comes back decoded.
    XMLNodeWrapper node = parsed("<p a=\"1\" empty=\"\" k:q=\"x &amp; y\" xmlns:k=\"urn:k\"/>").GetRootNode();
    std::string value = "old";
    // A missing attribute writes the default into the output and returns false; one that is
    // present but empty returns true with "".
    EXPECT_FALSE(node.GetAttributeValue("missing", value, "dflt"));
    EXPECT_EQ(value, "dflt");
    EXPECT_TRUE(node.GetAttributeValue("empty", value, "dflt"));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(node.GetAttributeValue("k:q", value));
    EXPECT_EQ(value, "x & y");
    ASSERT_EQ(node.GetAttributesCount(), 3);
    std::string name;
    EXPECT_TRUE(node.GetAttributeName(2, name));
    EXPECT_EQ(name, "k:q");
    EXPECT_FALSE(node.GetAttributeName(3, name));
    EXPECT_FALSE(node.GetAttributeValue(-1, value));
    XMLVariant typed;
    // Read as a variant, a missing attribute still returns true but holds monostate, and a present
    // one holds its text as a string.
    EXPECT_TRUE(node.GetAttributeValue("missing", typed));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(typed));
    EXPECT_TRUE(node.GetAttributeValue(0, typed));
    EXPECT_EQ(std::get<std::string>(typed), "1");

    // Index 1 is the empty attribute, so removing it leaves a and k:q.
    node.RemoveAttribute(1);
    EXPECT_EQ(node.GetAttributesCount(), 2);
    EXPECT_FALSE(node.GetAttributeValue("empty", value));
    node.RemoveAllAttributes();
    EXPECT_EQ(node.GetAttributesCount(), 0);

    // The first child of p is a text node, which has no attributes and refuses to take one.
    XMLNodeWrapper text = parsed("<p>t</p>").GetRootNode().GetNode(0);
    EXPECT_FALSE(text.SetAttributeValue("a", 1));
    EXPECT_FALSE(text.GetAttributeValue("a", typed));
    EXPECT_EQ(text.GetAttributesCount(), 0);
}

TEST(XMLWrapper, NumbersAreWrittenAsTheDocumentModelWritesThem)
{
    struct Case {
        XMLVariant value;
        const char* text;
    };
    // Whole doubles are written without a fraction, others in their shortest exact form, and very
    // large ones in exponent notation. Strings are escaped on writing, so the reparsed value
    // equals the original.
    const Case cases[] = {
        {0, "0"},
        {-5, "-5"},
        {2147483647, "2147483647"},
        {25.0, "25"},
        {0.1, "0.1"},
        {-0.001, "-0.001"},
        {29.97, "29.97"},
        {1.0 / 3, "0.3333333333333333"},
        {1e21, "1e+21"},
        {std::string("a<b&\"c\""), "a<b&\"c\""},
    };
    for (const Case& c : cases) {
        XMLDocumentWrapper document;
        XMLNodeWrapper root = document.AppendNode("r");
        ASSERT_TRUE(root.SetAttributeValue("v", c.value));
        std::string xml;
        ASSERT_TRUE(document.GetXML(xml));
        EXPECT_EQ(attribute(parsed(xml).GetRootNode(), "v"), c.text) << xml;
    }
}

TEST(XMLWrapper, SettersRefuseWhatCannotBeWritten)
{
    XMLDocumentWrapper document;
    XMLNodeWrapper root = document.AppendNode("r");
    // Each name here is not a valid XML name, so setting an attribute, appending a child and
    // creating a node all refuse it.
    for (const char* name : {"", "1x", "a b", "<", "\xff"}) {
        EXPECT_FALSE(root.SetAttributeValue(name, 1)) << name;
        EXPECT_TRUE(root.AppendNode(std::string(name)).IsEmpty()) << name;
        EXPECT_TRUE(document.CreateNode(name).IsEmpty()) << name;
    }
    // Text that would make the saved file unreadable: broken UTF-8, control
    // characters, a zero, the non-characters U+FFFE and U+FFFF.
    const std::string unwritable[] = {"\xc3",
                                      "a\x01"
                                      "b",
                                      "\x1f",
                                      "\x0b",
                                      std::string("x\0y", 3),
                                      "\xef\xbf\xbe",
                                      "\xef\xbf\xbf"};
    for (const std::string& text : unwritable) {
        EXPECT_FALSE(root.SetAttributeValue("a", text)) << text;
        EXPECT_FALSE(root.SetText(text)) << text;
        // CreateProcessingInstruction gives XML_E_FAIL for this data, and the two setters give
        // false.
        EXPECT_EQ(document.CreateProcessingInstruction("pi", text), XML_E_FAIL) << text;
    }
    EXPECT_FALSE(root.SetAttributeValue("a", XMLVariant()));
    EXPECT_FALSE(root.SetAttributeValue("a", static_cast<const char*>(nullptr)));
    EXPECT_FALSE(root.SetText("bad \xff utf-8"));
    // None of the refused calls left an attribute behind.
    EXPECT_EQ(root.GetAttributesCount(), 0);
    EXPECT_FALSE(XMLNodeWrapper().SetAttributeValue("a", 1));
}

TEST(XMLWrapper, ReplacingAnAttributeKeepsItsPlace)
{
    XMLDocumentWrapper document;
    XMLNodeWrapper root = document.AppendNode("r");
    ASSERT_TRUE(root.SetAttributeValue("a", 1));
    ASSERT_TRUE(root.SetAttributeValue("b", "x"));
    // Holds the text child of attribute a before a is replaced.
    XMLNodeWrapper text = root.GetNode("@a").GetNode(0);
    ASSERT_TRUE(root.SetAttributeValue("a", 2.5));
    std::string xml;
    ASSERT_TRUE(root.GetXML(xml));
    EXPECT_EQ(xml, "<r a=\"2.5\" b=\"x\"/>");
    std::string old;
    EXPECT_TRUE(text.GetText(old)); // the replaced value is still readable
    EXPECT_EQ(old, "1");
}

TEST(XMLWrapper, TextRoundTripsWithMarkupCharacters)
{
    XMLDocumentWrapper document;
    XMLNodeWrapper root = document.AppendNode("r");
    // Markup characters, tab, CR, LF, DEL and a four-byte UTF-8 character must survive writing and
    // reparsing, both as element text and as an attribute value, where a parser would otherwise
    // normalise plain tab, CR and LF.
    const std::string text = "a < b & \"c\" > 'd' \xe2\x82\xac\t\r\n\x7f \xf0\x9f\x8e\xac";
    ASSERT_TRUE(root.AppendNode("t").SetText(text));
    ASSERT_TRUE(root.SetAttributeValue("v", text));
    std::string xml;
    ASSERT_TRUE(document.GetXML(xml));
    std::string back;
    ASSERT_TRUE(parsed(xml).GetRootNode().GetNode("t").GetText(back));
    EXPECT_EQ(back, text);
    EXPECT_EQ(attribute(parsed(xml).GetRootNode(), "v"), text);
    // Setting empty text leaves the node with no children at all.
    ASSERT_TRUE(root.SetText(""));
    EXPECT_EQ(root.GetNodesCount(), 0);
}

TEST(XMLWrapper, DocumentRootRules)
{
    XMLDocumentWrapper document;
    EXPECT_TRUE(document.GetRootNode().IsEmpty());
    XMLNodeWrapper root = document.AppendNode("profileset");
    ASSERT_FALSE(root.IsEmpty());
    // A document holds one root element, so a second one is refused whether appended to the
    // document or to the root's parent.
    EXPECT_TRUE(document.AppendNode("second").IsEmpty());
    EXPECT_TRUE(root.GetParent().AppendNode("second").IsEmpty());
    EXPECT_EQ(rootName(document), "profileset");

    EXPECT_EQ(document.CreateProcessingInstruction("note", "keep"), XML_S_OK);
    EXPECT_EQ(document.CreateProcessingInstruction("bad name", "x"), XML_E_FAIL);
    // Clear removes the root element but keeps the processing instruction, which is all GetXML
    // then writes.
    document.Clear();
    EXPECT_TRUE(document.GetRootNode().IsEmpty());
    std::string xml;
    ASSERT_TRUE(document.GetXML(xml));
    EXPECT_EQ(xml, "<?note keep?>\n");
    EXPECT_FALSE(document.AppendNode("again").IsEmpty());
    // The root taken off by Clear can still be changed through its handle.
    root.AppendNode("child"); // the removed root is still a usable node
    EXPECT_EQ(root.GetNodesCount(), 1);

    // A null string is accepted and leaves no root, while an empty string or an unclosed element
    // is refused and also leaves no root.
    EXPECT_TRUE(document.LoadXML(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(document.GetRootNode().IsEmpty());
    EXPECT_FALSE(document.LoadXML(""));
    EXPECT_FALSE(document.LoadXML("<a>"));
    EXPECT_TRUE(document.GetRootNode().IsEmpty());
}

TEST(XMLWrapper, CopiesFromAnotherDocumentAreIndependent)
{
    XMLDocumentWrapper source = parsed("<s><item v=\"1\"><sub/></item>tail</s>");
    XMLNodeWrapper item = source.GetRootNode().GetNode("item");
    XMLDocumentWrapper target;
    XMLNodeWrapper root = target.AppendNode("t");
    // A node from another document is copied with its children, so changing the copy's attribute
    // leaves the source as it was.
    XMLNodeWrapper copy = root.AppendNode(item);
    ASSERT_FALSE(copy.IsEmpty());
    ASSERT_TRUE(copy.SetAttributeValue("v", 2));
    EXPECT_EQ(attribute(item, "v"), "1");
    EXPECT_EQ(copy.GetNodesCount(), 1);
    // A text node can be copied, but an attribute, an empty wrapper and a copy into a text node
    // are refused.
    EXPECT_FALSE(root.AppendNode(source.GetRootNode().GetNode(1)).IsEmpty()); // text
    EXPECT_TRUE(root.AppendNode(item.GetNode("@v")).IsEmpty());               // attribute
    EXPECT_TRUE(root.AppendNode(XMLNodeWrapper()).IsEmpty());
    EXPECT_TRUE(root.GetNode(1).AppendNode(item).IsEmpty()); // text holds no children
}

TEST(XMLWrapper, NodesOutliveTheirDocumentAndItsReloads)
{
    TempDir dir;
    const std::string path = dir.write("set.xml", "<set><p n=\"1\"/></set>");
    XMLNodeWrapper kept;
    XMLNodeListWrapper list;
    {
        // The document is reloaded and then destroyed while kept and list still refer to its first
        // content.
        XMLDocumentWrapper document;
        ASSERT_TRUE(document.Load(path));
        kept = document.GetRootNode().GetNode("p");
        list = document.GetRootNode().FindNodes("p");
        ASSERT_TRUE(document.LoadXML("<other/>"));
        EXPECT_EQ(attribute(kept, "n"), "1");
    }
    // The node and the list keep that content, and its parent chain, alive after the document is
    // gone.
    EXPECT_EQ(attribute(kept, "n"), "1");
    EXPECT_EQ(attribute(list.GetNode(0), "n"), "1");
    std::string name;
    ASSERT_TRUE(kept.GetParent().GetName(name));
    EXPECT_EQ(name, "set");
}

TEST(XMLWrapper, RemovingNodes)
{
    XMLDocumentWrapper document = parsed("<r><a/><b><a/></b><c/></r>");
    XMLNodeWrapper root = document.GetRootNode();
    // A pattern with no match or an empty pattern removes nothing.
    root.RemoveNodes("nothing");
    root.RemoveNodes("");
    EXPECT_EQ(root.GetNodesCount(), 3);
    XMLNodeWrapper c = root.GetNode("c");
    // RemoveNode removes only a direct child of the node it is called on, and returns the removed
    // node detached from any parent.
    EXPECT_TRUE(root.GetNode("b").RemoveNode(c).IsEmpty()); // not its child
    XMLNodeWrapper removed = root.RemoveNode(c);
    ASSERT_FALSE(removed.IsEmpty());
    EXPECT_TRUE(removed.GetParent().IsEmpty());
    // Every a element matching the union is removed, including the one inside b, while the
    // document node and the absent attribute are left alone.
    root.RemoveNodes("//a | //@x | /");
    std::string xml;
    ASSERT_TRUE(root.GetXML(xml));
    EXPECT_EQ(xml, "<r><b/></r>");
}

TEST(XMLWrapper, SavingWritesTheWholeFileOrNothing)
{
    TempDir dir;
    const std::string path = dir.write("set.xml", "<set><old/></set>");
    XMLDocumentWrapper document;
    ASSERT_TRUE(document.Load(path));
    document.GetRootNode().AppendNode("new").SetAttributeValue("name", "\xc3\xa9");
    // An empty path saves back to the file the document was loaded from.
    ASSERT_TRUE(document.Save(""));
    XMLDocumentWrapper reread;
    ASSERT_TRUE(reread.Load(path));
    EXPECT_EQ(attribute(reread.GetRootNode().GetNode("new"), "name"), "\xc3\xa9");

    // Saving fails into a missing folder, onto a directory, and from a document never loaded,
    // which has no file to save back to.
    EXPECT_FALSE(document.Save(dir.file("missing/set.xml")));
    EXPECT_FALSE(document.Save(dir.path()));
    EXPECT_FALSE(XMLDocumentWrapper().Save(""));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file() ? 1 : 0;
    // After the successful and the failed saves, set.xml is the only regular file in the folder.
    EXPECT_EQ(files, 1); // no temporary files left behind
}

TEST(XMLWrapper, DeclaredEncodingIsUsedWhenSaving)
{
    TempDir dir;
    XMLDocumentWrapper document;
    // An xml declaration added as a processing instruction chooses the encoding used when saving,
    // and an unknown charset is refused.
    EXPECT_EQ(document.CreateProcessingInstruction("xml", "version=\"1.0\" encoding=\"ISO-8859-1\""), XML_S_OK);
    EXPECT_EQ(document.CreateProcessingInstruction("xml", "encoding=\"no-such-charset\""), XML_E_FAIL);
    document.AppendNode("r").SetText("caf\xc3\xa9");
    ASSERT_TRUE(document.Save(dir.file("latin.xml")));
    const std::string bytes = testsupport::readFile(dir.file("latin.xml"));
    EXPECT_NE(bytes.find("encoding=\"ISO-8859-1\""), std::string::npos);
    // In ISO-8859-1 the accented character is stored as the single byte 0xE9, and reading the file
    // back turns it into UTF-8 again.
    EXPECT_NE(bytes.find("caf\xe9"), std::string::npos);
    XMLDocumentWrapper reread;
    ASSERT_TRUE(reread.Load(dir.file("latin.xml")));
    std::string text;
    reread.GetRootNode().GetText(text);
    EXPECT_EQ(text, "caf\xc3\xa9");
}

TEST(XMLWrapper, EmptyWrappersAnswerNeutrally)
{
    XMLNodeWrapper node;
    std::string text = "kept";
    // Each getter returns false and leaves the output untouched, apart from GetAttributeValue,
    // which writes its default.
    EXPECT_FALSE(node.GetName(text));
    EXPECT_FALSE(node.GetXML(text));
    EXPECT_FALSE(node.GetText(text));
    EXPECT_FALSE(node.SetText("x"));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(node.GetAttributeValue("a", text, "d"));
    EXPECT_EQ(text, "d");
    EXPECT_TRUE(node.GetParent().IsEmpty());
    EXPECT_TRUE(node.GetNextSibling().IsEmpty());
    EXPECT_TRUE(node.GetPreviousSibling().IsEmpty());
    EXPECT_TRUE(node.AppendNode("a").IsEmpty());
    EXPECT_EQ(node.FindNodes("a").GetCount(), 0);
    // The removals on an empty wrapper do nothing and do not fail.
    node.RemoveNodes("a");
    node.RemoveAllAttributes();
    node.RemoveAttribute(0);
    EXPECT_EQ(node.GetAttributesCount(), 0);
}

TEST(XMLWrapper, EntitiesReadNothingOutsideAndCannotExplode)
{
    TempDir dir;
    const std::string secret = dir.write("secret.txt", "SECRET");
    // The external entity points at a local file; whether or not Load accepts the document, the
    // file's content must not appear in its text or its XML.
    const std::string outside =
        dir.write("outside.xml", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret + "\">]><r>&x;</r>");
    // Ten nested entities, each naming the previous one ten times, would expand l9 into a billion
    // copies of "lol", so LoadXML must refuse the document.
    std::string laughs = "<!DOCTYPE r [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><r>&l9;</r>";

    XMLDocumentWrapper document;
    if (document.Load(outside)) {
        std::string text, xml;
        document.GetRootNode().GetText(text);
        document.GetXML(xml);
        EXPECT_EQ(text.find("SECRET"), std::string::npos);
        EXPECT_EQ(xml.find("SECRET"), std::string::npos);
    }
    EXPECT_FALSE(document.LoadXML(laughs));
}

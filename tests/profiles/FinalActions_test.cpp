/*
 * Tests how a final-action list and each of its actions load from XML and save back to it. The
 * list reads its child elements as actions; each action reads a type attribute and the name of
 * each target child, and SaveTo writes the same shape again. The integer and string attribute
 * helpers are checked alongside, mainly for when they fall back to their defaults.
 */
#include "profiles/FinalActions.h"

#include <gtest/gtest.h>

#include "profiles/XMLAttributes.h"

namespace {

// Parses xml into the caller's document and returns its root; a load failure is recorded as a test
// failure but does not stop the test.
XML::XMLNodeWrapper RootOf(XML::XMLDocumentWrapper& document, const std::string& xml)
{
    EXPECT_TRUE(document.LoadXML(xml)) << xml;
    return document.GetRootNode();
}

// Saves into a fresh final_actions root, so the compared XML holds only what SaveTo writes.
std::string Saved(ZQ3::FinalActionList& list)
{
    XML::XMLDocumentWrapper document;
    XML::XMLNodeWrapper root = document.AppendNode("final_actions");
    list.SaveTo(root);
    std::string xml;
    EXPECT_TRUE(root.GetXML(xml));
    return xml;
}

// One case: the input XML, the expected LoadFrom result, the resulting action count, and the exact
// text written back.
struct RoundTrip {
    const char* input;
    bool loads;
    int count;
    const char* written;
};

class FinalActionRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(FinalActionRoundTrip, ReadsAndWritesBack)
{
    const RoundTrip& c = GetParam();
    XML::XMLDocumentWrapper document;
    ZQ3::FinalActionList list;
    // An empty list loads as false, yet it still saves an empty element, as the first case shows.
    EXPECT_EQ(list.LoadFrom(RootOf(document, c.input)), c.loads);
    EXPECT_EQ(list.GetCount(), c.count);
    EXPECT_EQ(Saved(list), c.written);
}

// Written text is normalised: a target without a name gains name="", and a foreign element becomes
// a final_action with an empty type that drops its targets. Non-ASCII text is kept byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinalActionRoundTrip,
    testing::Values(
        RoundTrip{"<final_actions/>", false, 0, "<final_actions/>"},
        RoundTrip{"<final_actions><final_action type=\"copy\"><target name=\"/a\"/><target name=\"/b\"/>"
                  "</final_action></final_actions>",
                  true, 1,
                  "<final_actions><final_action type=\"copy\"><target name=\"/a\"/><target name=\"/b\"/>"
                  "</final_action></final_actions>"},
        RoundTrip{"<final_actions><final_action type=\"open\"><target/></final_action></final_actions>", true, 1,
                  "<final_actions><final_action type=\"open\"><target name=\"\"/></final_action></final_actions>"},
        // Comments, white space and processing instructions are no actions.
        RoundTrip{"<final_actions>\n  <!-- note --><?pi x?>\n  <final_action type=\"a\"/>\n</final_actions>", true, 1,
                  "<final_actions><final_action type=\"a\"/></final_actions>"},
        // A foreign element stays an action without type, written back as such.
        RoundTrip{"<final_actions><other x=\"1\"><target name=\"t\"/></other></final_actions>", true, 1,
                  "<final_actions><final_action type=\"\"/></final_actions>"},
        RoundTrip{"<final_actions><final_action type=\"\u0437\u0430\u043f\u0438\u0441\u044c\">"
                  "<target name=\"/\u52d5\u753b/\u30d3\u30c7\u30aa.flv\"/></final_action></final_actions>",
                  true, 1,
                  "<final_actions><final_action type=\"\u0437\u0430\u043f\u0438\u0441\u044c\">"
                  "<target name=\"/\u52d5\u753b/\u30d3\u30c7\u30aa.flv\"/></final_action></final_actions>"}));

TEST(FinalAction, ReadsTypeAndTargetsInOrder)
{
    XML::XMLDocumentWrapper document;
    ZQ3::FinalActionList::FinalAction action;
    // Only target children count, so the <x/> between them is skipped and order is kept.
    EXPECT_TRUE(action.LoadFrom(RootOf(
        document, "<final_action type=\"mail\"><target name=\"one\"/><x/><target name=\"two\"/></final_action>")));
    EXPECT_EQ(action.GetType(), "mail");
    ASSERT_EQ(action.GetTargetsCount(), 2);
    EXPECT_EQ(action.GetTarget(0), "one");
    EXPECT_EQ(action.GetTarget(1), "two");
    // Indexes outside 0 to count - 1 give an empty string.
    EXPECT_EQ(action.GetTarget(-1), "");
    EXPECT_EQ(action.GetTarget(2), "");
}

TEST(FinalAction, SaveReplacesExistingTargets)
{
    XML::XMLDocumentWrapper source;
    ZQ3::FinalActionList::FinalAction action;
    action.LoadFrom(RootOf(source, "<final_action type=\"t\"><target name=\"new\"/></final_action>"));

    XML::XMLDocumentWrapper target;
    XML::XMLNodeWrapper node =
        RootOf(target, "<final_action type=\"old\"><target name=\"a\"/><target name=\"b\"/></final_action>");
    // SaveTo overwrites the node's type and replaces its existing targets instead of appending to
    // them.
    EXPECT_TRUE(action.SaveTo(node));
    std::string xml;
    node.GetXML(xml);
    EXPECT_EQ(xml, "<final_action type=\"t\"><target name=\"new\"/></final_action>");
}

TEST(FinalAction, WrongElementNamesAreRefused)
{
    XML::XMLDocumentWrapper document;
    ZQ3::FinalActionList list;
    ZQ3::FinalActionList::FinalAction action;
    // Element names must match exactly, case included, so capitalised names are refused. A refused
    // action keeps no targets, and a default-constructed node also fails to load.
    EXPECT_FALSE(list.LoadFrom(RootOf(document, "<Final_Actions><final_action type=\"a\"/></Final_Actions>")));
    EXPECT_FALSE(action.LoadFrom(RootOf(document, "<Final_Action type=\"a\"><target name=\"x\"/></Final_Action>")));
    EXPECT_EQ(action.GetTargetsCount(), 0);
    EXPECT_FALSE(list.LoadFrom(XML::XMLNodeWrapper()));
}

struct IntCase {
    const char* attribute;
    int32_t expected;
};

class IntAttribute : public testing::TestWithParam<IntCase> {};

TEST_P(IntAttribute, ScansLikeDecimalScanf)
{
    XML::XMLDocumentWrapper document;
    XML::XMLNodeWrapper node = RootOf(document, std::string("<e ") + GetParam().attribute + "/>");
    // -7 is the default, returned whenever no number can be read. Reading follows decimal scanf:
    // leading blanks and + are skipped, reading stops at the first non-digit ("1e9" gives 1), and
    // values beyond 32 bits, such as 99999999999, give the default.
    EXPECT_EQ(ZQ3::GetIntAttribute(node, "v", -7), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntAttribute,
                         testing::Values(IntCase{"v=\"10\"", 10}, IntCase{"v=\"  +42abc\"", 42},
                                         IntCase{"v=\"-3\"", -3}, IntCase{"v=\"x1\"", -7}, IntCase{"v=\"\"", -7},
                                         IntCase{"w=\"1\"", -7}, IntCase{"v=\"-\"", -7},
                                         IntCase{"v=\"2147483647\"", 2147483647},
                                         IntCase{"v=\"-2147483648\"", INT32_MIN}, IntCase{"v=\"99999999999\"", -7},
                                         IntCase{"v=\"1e9\"", 1}));

TEST(StringAttribute, GivesTextOrDefault)
{
    XML::XMLDocumentWrapper document;
    XML::XMLNodeWrapper node = RootOf(document, "<e a=\"\" b=\"text\"/>");
    // An attribute that is present but empty yields "", not the default; only a missing attribute
    // or a null node gives the default.
    EXPECT_EQ(ZQ3::GetStringAttribute(node, "a", "d"), "");
    EXPECT_EQ(ZQ3::GetStringAttribute(node, "b", "d"), "text");
    EXPECT_EQ(ZQ3::GetStringAttribute(node, "c", "d"), "d");
    EXPECT_EQ(ZQ3::GetStringAttribute(XML::XMLNodeWrapper(), "b", "d"), "d");
}

} // namespace

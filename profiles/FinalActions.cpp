/*
 * Reads and writes a profile's final actions as XML. The list's Load creates one action for each
 * element child and calls its LoadFrom, which reads only when the element is named "final_action".
 * That read takes the "type" attribute and the "name" of each "target" child. The list's Save
 * appends one "final_action" child per action, and each action writes its type and targets into
 * that child. IsElementNamed is the shared test for element and name.
 */
#include "profiles/FinalActions.h"

#include "profiles/XMLAttributes.h"

namespace ZQ3 {

namespace {

bool IsElementNamed(XML::XMLNodeWrapper node, const char* name)
{
    std::string nodeName;
    return node.IsElement() && node.GetName(nodeName) && nodeName == name;
}

} // namespace

std::string FinalActionList::FinalAction::GetTarget(int index)
{
    const std::string* target = Targets.Get(index);
    // A null entry from the list gives empty text.
    return target ? *target : std::string();
}

bool FinalActionList::FinalAction::CanLoad(XML::XMLNodeWrapper node) { return IsElementNamed(node, "final_action"); }

bool FinalActionList::FinalAction::CanSave(XML::XMLNodeWrapper node) { return IsElementNamed(node, "final_action"); }

bool FinalActionList::FinalAction::Load(XML::XMLNodeWrapper node)
{
    Type = GetStringAttribute(node, "type", std::string());
    // Targets are cleared first, so loading twice does not add to the earlier ones. A missing
    // "type" gives empty text.
    Targets.Clear();
    const int count = node.GetNodesCount();
    for (int i = 0; i < count; ++i) {
        XML::XMLNodeWrapper child = node.GetNode(i);
        // Only "target" elements count; other children are skipped. A target without "name" is
        // kept as empty text.
        if (IsElementNamed(child, "target"))
            Targets.Add(new std::string(GetStringAttribute(child, "name", std::string())));
    }
    return Targets.GetCount() > 0;
}

bool FinalActionList::FinalAction::Save(XML::XMLNodeWrapper node)
{
    // Any exception from the XML wrapper becomes false.
    try {
        node.SetAttributeValue("type", Type);
        // Old "target" children are removed first, so saving twice into the same node does not
        // repeat targets.
        node.RemoveNodes("target");
        for (int i = 0; i < GetTargetsCount(); ++i)
            node.AppendNode("target").SetAttributeValue("name", GetTarget(i));
        return true;
    } catch (...) {
        return false;
    }
}

bool FinalActionList::CanLoad(XML::XMLNodeWrapper node) { return IsElementNamed(node, "final_actions"); }

bool FinalActionList::CanSave(XML::XMLNodeWrapper node) { return IsElementNamed(node, "final_actions"); }

bool FinalActionList::Load(XML::XMLNodeWrapper node)
{
    Actions.Clear();
    const int count = node.GetNodesCount();
    for (int i = 0; i < count; ++i) {
        XML::XMLNodeWrapper child = node.GetNode(i);
        // Comments, white space and processing instructions are no actions: taking them
        // as actions would turn them into empty "final_action" elements at the next save.
        if (!child.IsElement())
            continue;
        auto* action = new FinalAction;
        action->LoadFrom(child);
        Actions.Add(action);
    }
    return Actions.GetCount() > 0;
}

bool FinalActionList::Save(XML::XMLNodeWrapper node)
{
    // Null entries get no element.
    for (int i = 0; i < Actions.GetCount(); ++i) {
        if (FinalAction* action = Actions.Get(i))
            action->SaveTo(node.AppendNode("final_action"));
    }
    return false;
}

} // namespace ZQ3

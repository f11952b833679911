#pragma once
// Final actions of a profile: things to be done with a conversion's result, each a type
// word and a list of target texts. The program reads, keeps, copies and writes them; it
// performs none of them. Stored as the "final_actions" element of a "profile" element.
#include <string>

#include "foundation/SafeList.h"
#include "foundation/XMLWrapper.h"

namespace ZQ3 {

class IFinalAction {
public:
    virtual std::string GetType() = 0;
    virtual int GetTargetsCount() = 0;
    // Empty text for an index outside 0 to count - 1.
    virtual std::string GetTarget(int index) = 0;

protected:
    ~IFinalAction() = default;
};

class FinalActionList {
public:
    class FinalAction final : public IFinalAction {
    public:
        FinalAction() = default;
        FinalAction(const FinalAction&) = delete;
        FinalAction& operator=(const FinalAction&) = delete;

        std::string GetType() override { return Type; }
        int GetTargetsCount() override { return Targets.GetCount(); }
        std::string GetTarget(int index) override;

        // Reads "type" and the "name" of every "target" child; true when a target was read.
        virtual bool Load(XML::XMLNodeWrapper node);
        virtual bool CanLoad(XML::XMLNodeWrapper node);
        // Writes "type" and replaces the node's "target" children by the targets.
        virtual bool Save(XML::XMLNodeWrapper node);
        virtual bool CanSave(XML::XMLNodeWrapper node);

        bool LoadFrom(XML::XMLNodeWrapper node) { return CanLoad(node) && Load(node); }
        bool SaveTo(XML::XMLNodeWrapper node) { return CanSave(node) && Save(node); }

        KZMSafeList<std::string> Targets;
        std::string Type;
    };

    FinalActionList() = default;
    FinalActionList(const FinalActionList&) = delete;
    FinalActionList& operator=(const FinalActionList&) = delete;
    virtual ~FinalActionList() = default;

    // Replaces the actions by the node's children; true when the list holds an action.
    virtual bool Load(XML::XMLNodeWrapper node);
    // Appends one "final_action" child per action. Always false: nobody relies on it.
    virtual bool Save(XML::XMLNodeWrapper node);
    virtual bool CanLoad(XML::XMLNodeWrapper node);
    virtual bool CanSave(XML::XMLNodeWrapper node);

    bool LoadFrom(XML::XMLNodeWrapper node) { return CanLoad(node) && Load(node); }
    bool SaveTo(XML::XMLNodeWrapper node) { return CanSave(node) && Save(node); }

    int GetCount() { return Actions.GetCount(); }
    // The action at the index (owned by the list), null outside 0 to count - 1.
    IFinalAction* GetAction(int index) { return Actions.Get(index); }

    KZMSafeList<FinalAction> Actions;
};

} // namespace ZQ3

/*
 * Maps skin control keywords to factories that build a fresh entry for a given name. One
 * function-local registry is built on first use and preloaded with the standard kinds plus four
 * kinds that have their own classes. Callers look a keyword up to create an entry, or register
 * more. A separate order list keeps first-registration order, so replacing a keyword's factory
 * keeps its place in the listing.
 */
#include "platform/skin/SkinKinds.h"

#include "platform/skin/SkinDataControls.h"

#include <map>

namespace {

// Standard kinds without a class of their own read the generic state entry.
constexpr const char* kStdKinds[] = {
    "slider",    "bevel",    "expanel",     "menubutton",     "button",     "checkradio",   "gauge",   "splitter",
    "label",     "stdlabel", "bitlabel",    "frameregulator", "framegauge", "animate",      "updown",  "switch",
    "grid",      "tab",      "mainmenubar", "controlbar",     "memo",       "checklistbox", "listbox", "combobox",
    "scrollbar", "spinedit", "scrollbox",   "listview",       "richedit"};

// Wraps a class whose constructor takes only the name into a factory.
template <class C>
SkinEntryFactory make()
{
    return [](const std::string& name) { return std::make_unique<C>(name); };
}

struct Registry {
    std::vector<std::string> order;
    std::map<std::string, SkinEntryFactory> factories;

    // Appends the keyword to the order only the first time it is seen; a later add for the same
    // keyword replaces the factory but keeps its original position.
    void add(const std::string& keyword, SkinEntryFactory factory)
    {
        if (!factories.count(keyword))
            order.push_back(keyword);
        factories[keyword] = std::move(factory);
    }

    Registry()
    {
        // Each standard keyword gets a factory that captures its own keyword string, so one
        // generic class serves them all and still reports which kind it was made as.
        for (const char* keyword : kStdKinds)
            add(keyword, [k = std::string(keyword)](const std::string& name) {
                return std::make_unique<TspDataSkinStdControl>(name, k);
            });
        add("panel", make<TspDataSkinPanelControl>());
        add("trackbar", make<TspDataSkinTrackBarControl>());
        add("edit", make<TspDataSkinEditControl>());
        add("treeview", make<TspDataSkinTreeView>());
    }
};

Registry& registry()
{
    // Built on the first call from any of the three public functions, so registrations made before
    // any lookup are never lost.
    static Registry instance;
    return instance;
}

} // namespace

void RegisterSkinKind(const std::string& keyword, SkinEntryFactory factory)
{
    registry().add(keyword, std::move(factory));
}

std::unique_ptr<TspDataSkinControl> CreateSkinEntry(const std::string& keyword, const std::string& name)
{
    const auto& factories = registry().factories;
    const auto it = factories.find(keyword);
    // An unknown keyword yields null rather than a default entry.
    return it == factories.end() ? nullptr : it->second(name);
}

// Returns a copy of the order list, so callers can keep it while kinds are added.
std::vector<std::string> SkinKindKeywords() { return registry().order; }

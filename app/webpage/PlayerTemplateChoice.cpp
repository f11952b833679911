/*
 * Keeps the list of templates and the stored choices. The setters change a choice only while the
 * web-page option is on, so the choices made earlier survive while it is off. The getters work out
 * the list's entries, the selected entry and the chosen template from this state.
 */
#include "app/webpage/PlayerTemplateChoice.h"

namespace webpage {

void PlayerTemplateChoice::Load(std::vector<PlayerTemplate> templates, int templateIndex, bool createHtml, bool loop,
                                bool autostart)
{
    templates_ = std::move(templates);
    const int count = static_cast<int>(templates_.size());
    // An index outside the list becomes 0, even for an empty list; SelectedTemplate then answers
    // null.
    templateIndex_ = templateIndex >= 0 && templateIndex < count ? templateIndex : 0;
    createHtml_ = createHtml;
    loop_ = loop;
    autostart_ = autostart;
}

void PlayerTemplateChoice::SetCreateHtml(bool on) { createHtml_ = on; }

// An index outside the list is ignored and the current choice stays.
void PlayerTemplateChoice::SelectTemplate(int index)
{
    if (createHtml_ && index >= 0 && index < static_cast<int>(templates_.size()))
        templateIndex_ = index;
}

void PlayerTemplateChoice::SetLoop(bool on)
{
    if (createHtml_)
        loop_ = on;
}

void PlayerTemplateChoice::SetAutostart(bool on)
{
    if (createHtml_)
        autostart_ = on;
}

std::vector<std::string> PlayerTemplateChoice::Entries(const std::string& templateSuffix,
                                                       const std::string& noPageEntry) const
{
    std::vector<std::string> entries;
    for (const PlayerTemplate& t : templates_)
        entries.push_back(t.Name + templateSuffix);
    // The extra entry sits at index templates_.size(), which is what EntryIndex answers while the
    // option is off.
    if (!createHtml_)
        entries.push_back(noPageEntry);
    return entries;
}

int PlayerTemplateChoice::EntryIndex() const
{
    if (!createHtml_)
        return static_cast<int>(templates_.size());
    // This is -1 only when the option is on and the list is empty or the index lies outside it.
    return SelectedTemplate() ? templateIndex_ : -1;
}

const PlayerTemplate* PlayerTemplateChoice::SelectedTemplate() const
{
    if (!createHtml_ || templateIndex_ < 0 || templateIndex_ >= static_cast<int>(templates_.size()))
        return nullptr;
    return &templates_[static_cast<std::size_t>(templateIndex_)];
}

} // namespace webpage

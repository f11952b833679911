#pragma once
// The web-page option with its template choice and its two player options, as the main
// window shows them: while the option is off, the template list ends in one more entry
// ("IDS_6") that stays selected, the player options are unchecked and disabled, and the
// choices made before are kept, so switching the option on again restores them. The
// window's handlers pass the user's changes in and show what the getters answer.
#include "app/webpage/PlayerTemplates.h"

#include <string>
#include <vector>

namespace webpage {

class PlayerTemplateChoice {
public:
    // The templates found and the stored choices ("LastHtmlSkin", "BuldHTML", "HtmlLoop",
    // "HtmlAutostart"). A template index outside the list becomes 0.
    void Load(std::vector<PlayerTemplate> templates, int templateIndex, bool createHtml, bool loop, bool autostart);

    void SetCreateHtml(bool on);
    // The user's choices; ignored while the option is off (the controls are disabled then).
    void SelectTemplate(int index);
    void SetLoop(bool on);
    void SetAutostart(bool on);

    bool CreateHtml() const { return createHtml_; }
    const std::vector<PlayerTemplate>& Templates() const { return templates_; }

    // The template list's entries: each template's name + templateSuffix (the text of
    // "PlayerTemplate" with its leading blank), and while the option is off noPageEntry
    // (the text of "IDS_6") at the end.
    std::vector<std::string> Entries(const std::string& templateSuffix, const std::string& noPageEntry) const;
    // The selected entry; -1 when no template is installed and the option is on.
    int EntryIndex() const;
    // The template list and both player options are enabled exactly while the option is on.
    bool ControlsEnabled() const { return createHtml_; }
    bool LoopChecked() const { return createHtml_ && loop_; }
    bool AutostartChecked() const { return createHtml_ && autostart_; }

    // The chosen template while the option is on; null while it is off or when none is
    // installed (the page is then written without a template).
    const PlayerTemplate* SelectedTemplate() const;

    // What the window stores when it closes; the kept choices while the option is off.
    int StoredTemplateIndex() const { return templateIndex_; }
    bool StoredLoop() const { return loop_; }
    bool StoredAutostart() const { return autostart_; }

private:
    std::vector<PlayerTemplate> templates_;
    int templateIndex_ = 0;
    bool createHtml_ = false;
    bool loop_ = false;
    bool autostart_ = false;
};

} // namespace webpage

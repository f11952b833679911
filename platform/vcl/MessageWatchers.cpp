#include "platform/vcl/Controls.h"

#include <algorithm>

int TWinControl::AddMessageWatcher(TWndMethod before, TWndMethod after)
{
    if (!watchers_)
        watchers_ = std::make_shared<std::vector<MessageWatcher>>();
    watchers_->push_back({++lastWatcherId_, std::move(before), std::move(after)});
    return lastWatcherId_;
}

void TWinControl::RemoveMessageWatcher(int id)
{
    if (!watchers_)
        return;
    auto& list = *watchers_;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const MessageWatcher& w) { return w.id == id; }),
               list.end());
}

void TWinControl::HandleWatched(TMessage& m)
{
    if (!watchers_ || watchers_->empty()) {
        if (WindowProc)
            WindowProc(m);
        return;
    }
    // The watchers present when the message arrived, each called only while still added;
    // the list is held here so that the control may go while its message is handled.
    const std::shared_ptr<std::vector<MessageWatcher>> list = watchers_;
    std::vector<int> ids;
    for (const MessageWatcher& w : *list)
        ids.push_back(w.id);
    const auto call = [&list](int id, bool before, TMessage& message) {
        auto it = std::find_if(list->begin(), list->end(), [id](const MessageWatcher& w) { return w.id == id; });
        if (it == list->end())
            return;
        const TWndMethod watcher = before ? it->before : it->after;
        if (watcher)
            watcher(message);
    };
    for (int id : ids)
        call(id, true, m);
    if (list.use_count() > 1 && WindowProc)
        WindowProc(m);
    for (int id : ids)
        call(id, false, m);
}

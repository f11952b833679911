#include "platform/vcl/ApplicationEvents.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/private/ApplicationEventsHub.h"

#include <algorithm>
#include <vector>

namespace {

// The live objects, oldest first; the user-interface thread's alone.
std::vector<TApplicationEvents*>& live()
{
    static std::vector<TApplicationEvents*> objects;
    return objects;
}

bool isLive(TApplicationEvents* events) { return std::find(live().begin(), live().end(), events) != live().end(); }

const TNotifyEvent& eventOf(const TApplicationEvents& events, TApplicationEventKind kind)
{
    switch (kind) {
    case TApplicationEventKind::Activate: return events.OnActivate;
    case TApplicationEventKind::Deactivate: return events.OnDeactivate;
    case TApplicationEventKind::Minimize: return events.OnMinimize;
    case TApplicationEventKind::Restore: break;
    }
    return events.OnRestore;
}

} // namespace

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) { live().push_back(this); }

TApplicationEvents::~TApplicationEvents() { std::erase(live(), this); }

void RaiseApplicationEvents(TApplicationEventKind kind)
{
    // A handler may free any of them, or make new ones (which hear the next event).
    for (TApplicationEvents* events : std::vector<TApplicationEvents*>(live())) {
        if (!isLive(events))
            continue;
        // A copy: the handler may free its own object.
        const TNotifyEvent handler = eventOf(*events, kind);
        if (handler)
            handler(Application);
    }
}

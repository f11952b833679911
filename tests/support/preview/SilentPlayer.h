#pragma once
// A video panel's player that goes silent: while the object lives, a file the player accepts
// is closed behind the panel's back at once, so the player never reaches the paused state the
// panel waits for, and the panel gives it up when its wait runs out. That wait is the
// program's own meanwhile (a longer one would only cost time: the player never answers). The
// player's state handler and the panel's wait are put back however the test ends.
#include "app/preview/VideoPanel.h"
#include "platform/engine/PlayerCtrl.h"

namespace previewtest {

class SilentPlayer {
public:
    explicit SilentPlayer(CVFPlayerWP& panel)
        : panel_(panel), player_(*panel.Player()), handler_(player_.OnStateChange), waitMs_(panel.PlayerWaitMs())
    {
        panel_.SetPlayerWaitMs(CVFPlayerWP::kPlayerWaitMs);
        player_.OnStateChange = [this](TObject* sender) {
            if (player_.State() == kzmPlayerOpening)
                player_.CloseFile(); // comes back here as stopped
            else if (handler_)
                handler_(sender);
        };
    }
    ~SilentPlayer()
    {
        player_.OnStateChange = handler_;
        panel_.SetPlayerWaitMs(waitMs_);
    }
    SilentPlayer(const SilentPlayer&) = delete;
    SilentPlayer& operator=(const SilentPlayer&) = delete;

private:
    CVFPlayerWP& panel_;
    TCVideoFilePlayerCtrl& player_;
    TNotifyEvent handler_;
    unsigned waitMs_;
};

} // namespace previewtest

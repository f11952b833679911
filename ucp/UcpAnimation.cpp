/*
 * Drives timed ticks for animations through three cooperating classes. An animation joins at most
 * one connector, a connector attaches to at most one manager, and the manager keeps each connected
 * animation in either its idle list or its playing list. Play, Pause and Stop take effect only
 * while a manager is set. When animations start or stop, the manager sets its single tick source
 * to ten times the smallest playing multiplier. On each fire it adds that multiplier to an elapsed
 * count and ticks each playing animation whose multiplier divides the count.
 */
#include "ucp/UcpAnimation.h"

#include "ucp/UcpThreadTimer.h"

#include <algorithm>

namespace {

template <class T>
bool removeFrom(std::vector<T*>& list, const T* item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

template <class T>
bool contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

// ---- UcpAnimation

UcpAnimation::UcpAnimation(IAnimationReceiver* receiver) : receiver_(receiver) {}

UcpAnimation::~UcpAnimation()
{
    lifeGuard_.Die();
    UcpAnimation::Disconnect();
}

void UcpAnimation::Play()
{
    if (state_ == uasPlaying || !manager_)
        return;
    state_ = uasPlaying;
    manager_->AnimationStateChanged(this);
}

void UcpAnimation::Pause()
{
    if (state_ == uasPaused || !manager_)
        return;
    state_ = uasPaused;
    manager_->AnimationStateChanged(this);
}

void UcpAnimation::Stop()
{
    if (state_ == uasStopped || !manager_)
        return;
    state_ = uasStopped;
    tickCount_ = 0;
    manager_->AnimationStateChanged(this);
}

void UcpAnimation::Connect(UcpAnimationConnector* connector)
{
    if (connector == connector_)
        return;
    Disconnect();
    if (connector)
        connector->ConnectAnimation(this);
}

void UcpAnimation::Disconnect()
{
    if (!connector_)
        return;
    // Stopping while the manager link is still set lets the manager take the animation out of its
    // playing list and retune or disable the tick source.
    Stop();
    connector_->DisconnectAnimation(this);
}

void UcpAnimation::AnimationTick()
{
    // A handler may destroy the animation: nothing of it is touched afterwards.
    const auto token = lifeGuard_.MakeToken();
    if (receiver_)
        receiver_->OnAnimationTick(this);
    if (!token.Alive() || !OnTick)
        return;
    // Runs a local copy, so a handler that reassigns OnTick does not change the callable while it
    // is running.
    const TNotifyEvent tick = OnTick;
    tick(this);
}

void UcpAnimation::DoAnimationTick()
{
    ++tickCount_;
    AnimationTick();
}

void UcpAnimation::SetIntervalMultiplier(int multiplier)
{
    // n & (n - 1) is zero only for powers of two: 4 & 3 is 0, so 4 is kept, while 6 & 5 is 4, so 6
    // is ignored. With powers of two, the smallest playing multiplier divides every other one.
    if (multiplier < 1 || (multiplier & (multiplier - 1)) != 0)
        return;
    multiplier_ = multiplier;
    if (manager_)
        manager_->AnimationMultiplierChanged(this);
}

// ---- UcpAnimationConnector

UcpAnimationConnector::~UcpAnimationConnector()
{
    DisconnectAllAnimations();
    DetachManager();
}

void UcpAnimationConnector::AttachToManager(UcpAnimationManager* manager)
{
    if (manager == manager_)
        return;
    DetachManager();
    // Set before the manager is called, because its AttachConnector calls back into this method,
    // and that second call finds manager_ already equal and returns.
    manager_ = manager;
    if (!manager)
        return;
    manager->AttachConnector(this);
    for (UcpAnimation* animation : std::vector<UcpAnimation*>(animations_))
        manager->ConnectAnimation(animation);
}

void UcpAnimationConnector::DetachManager()
{
    if (!manager_)
        return;
    UcpAnimationManager* manager = manager_;
    for (UcpAnimation* animation : std::vector<UcpAnimation*>(animations_))
        manager->DisconnectAnimation(animation);
    // Cleared before DetachConnector calls back into DetachManager, so that second call returns at
    // once.
    manager_ = nullptr;
    manager->DetachConnector(this);
}

void UcpAnimationConnector::ConnectAnimation(UcpAnimation* animation)
{
    if (!animation || animation->connector_)
        return;
    animations_.push_back(animation);
    animation->connector_ = this;
    if (manager_)
        manager_->ConnectAnimation(animation);
}

void UcpAnimationConnector::DisconnectAnimation(UcpAnimation* animation)
{
    if (!animation || !removeFrom(animations_, animation))
        return;
    animation->connector_ = nullptr;
    if (manager_)
        manager_->DisconnectAnimation(animation);
}

void UcpAnimationConnector::DisconnectAllAnimations()
{
    // Each Disconnect removes the front entry through DisconnectAnimation, so the list shrinks
    // until it is empty.
    while (!animations_.empty())
        animations_.front()->Disconnect();
}

// ---- UcpAnimationManager

std::function<std::unique_ptr<UcpTickSource>()> UcpAnimationManager::TickSourceFactory;

UcpAnimationManager::UcpAnimationManager(std::unique_ptr<UcpTickSource> source)
{
    if (!source)
        source = TickSourceFactory ? TickSourceFactory() : std::make_unique<UcpThreadTimer>();
    source_ = source.release();
    source_->SetEnabled(false);
    source_->OnTimer = [this](TObject* sender) { OnTimer(sender); };
}

UcpAnimationManager::~UcpAnimationManager()
{
    DisconnectAll();
    // The callback is cleared before the source is freed, so the source cannot call back into this
    // manager after it is destroyed.
    source_->OnTimer = nullptr;
    source_->Free();
}

void UcpAnimationManager::Free()
{
    // When called from inside OnTimer, deletion waits until the tick loop ends, and OnTimer then
    // deletes the manager.
    if (ticking_)
        freeRequested_ = true;
    else
        delete this;
}

bool UcpAnimationManager::isPlaying(const UcpAnimation* animation) const { return contains(playing_, animation); }

int UcpAnimationManager::smallestPlayingMultiplier() const
{
    int smallest = 0;
    for (const UcpAnimation* a : playing_)
        if (smallest == 0 || a->multiplier_ < smallest)
            smallest = a->multiplier_;
    return smallest;
}

void UcpAnimationManager::AttachConnector(UcpAnimationConnector* connector)
{
    if (!connector || contains(connectors_, connector))
        return;
    // Added before the connector is called, because its AttachToManager calls back here and stops
    // at the contains check.
    connectors_.push_back(connector);
    connector->AttachToManager(this);
}

void UcpAnimationManager::DetachConnector(UcpAnimationConnector* connector)
{
    if (connector && removeFrom(connectors_, connector))
        connector->DetachManager();
}

void UcpAnimationManager::ConnectAnimation(UcpAnimation* animation)
{
    if (!animation || animation->manager_)
        return;
    animation->manager_ = this;
    idle_.push_back(animation);
}

void UcpAnimationManager::DisconnectAnimation(UcpAnimation* animation)
{
    if (!animation || animation->manager_ != this)
        return;
    animation->Stop();
    animation->manager_ = nullptr;
    removeFrom(idle_, animation);
    removeFrom(playing_, animation);
}

void UcpAnimationManager::AnimationStateChanged(UcpAnimation* animation)
{
    if (animation->state_ == uasPlaying) {
        if (!contains(idle_, animation))
            return;
        const int m = animation->multiplier_;
        if (!playing_.empty()) {
            // Example: with one animation at multiplier 8 playing, the interval is 80; playing
            // another at 2 sets the interval to 20 and restarts the elapsed count.
            const int base = source_->GetInterval() / 10;
            if (m != base) {
                source_->SetInterval(std::min(m, base) * 10);
                elapsed_ = 0;
            }
        } else {
            source_->SetInterval(m * 10);
            elapsed_ = 0;
            source_->SetEnabled(true);
        }
        removeFrom(idle_, animation);
        playing_.push_back(animation);
        return;
    }
    if (!removeFrom(playing_, animation))
        return;
    idle_.push_back(animation);
    if (source_->GetEnabled()) {
        if (playing_.empty())
            source_->SetEnabled(false);
        else
            source_->SetInterval(smallestPlayingMultiplier() * 10);
    }
    elapsed_ = 0;
}

void UcpAnimationManager::AnimationMultiplierChanged(UcpAnimation* animation)
{
    source_->SetInterval(std::min(animation->multiplier_, source_->GetInterval() / 10) * 10);
}

void UcpAnimationManager::StopAll()
{
    source_->SetEnabled(false);
    source_->SetInterval(10);
    // Each Stop goes through AnimationStateChanged, which removes the front animation from
    // playing_.
    while (!playing_.empty())
        playing_.front()->Stop();
}

void UcpAnimationManager::DisconnectAll()
{
    StopAll();
    while (!connectors_.empty())
        DetachConnector(connectors_.front());
    // Catches animations that were connected to this manager directly rather than through a
    // connector.
    while (!idle_.empty())
        DisconnectAnimation(idle_.front());
}

void UcpAnimationManager::OnTimer(TObject*)
{
    ticking_ = true;
    elapsed_ += source_->GetInterval() / 10;
    const int elapsed = elapsed_;
    // Handlers may play, stop, disconnect or destroy animations: walk a snapshot and
    // tick only those still playing when their turn comes.
    const std::vector<UcpAnimation*> snapshot = playing_;
    for (UcpAnimation* animation : snapshot) {
        if (freeRequested_)
            break;
        // With multipliers 2 and 8, the interval is 20 and elapsed grows by 2 on each fire: the
        // first animation ticks on every fire, the second when elapsed reaches 8, 16 and so on.
        // The multiplier_ > 0 test keeps the modulo from dividing by zero.
        if (isPlaying(animation) && animation->multiplier_ > 0 && elapsed % animation->multiplier_ == 0)
            animation->DoAnimationTick();
    }
    ticking_ = false;
    if (freeRequested_)
        delete this;
}

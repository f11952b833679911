#pragma once
// Animations on one process-wide clock. Each animation ticks at a power-of-two
// multiple of the 10 ms base; the manager runs its tick source at the shortest
// multiple among the playing animations and ticks each animation whose multiple
// divides the elapsed count. A connector groups the animations of one view so that
// they join and leave a manager together.
#include "platform/vcl/Classes.h"
#include "platform/vcl/LifeGuard.h"
#include "ucp/UcpThreadTimer.h"

#include <functional>
#include <memory>
#include <vector>

class UcpAnimation;
class UcpAnimationConnector;
class UcpAnimationManager;
class UcpTickSource;

class IAnimationReceiver {
public:
    virtual ~IAnimationReceiver() = default;
    virtual void OnAnimationTick(UcpAnimation* animation) = 0;
};

enum UcpAnimationState { uasStopped = 0, uasPlaying = 1, uasPaused = 2 };

class UcpAnimation : public TObject {
public:
    explicit UcpAnimation(IAnimationReceiver* receiver = nullptr);
    ~UcpAnimation() override;
    UcpAnimation(const UcpAnimation&) = delete;
    UcpAnimation& operator=(const UcpAnimation&) = delete;

    // State changes act only while connected to a manager.
    virtual void Play();
    virtual void Stop();
    virtual void Pause();
    virtual void Connect(UcpAnimationConnector* connector);
    virtual void Disconnect();
    virtual void AnimationTick();

    // Milliseconds played since the last Play after a Stop.
    double GetTime() const { return static_cast<double>(tickCount_) * multiplier_ * 10.0; }
    // Ignores values below 1 and values that are not a power of two.
    void SetIntervalMultiplier(int multiplier);
    int GetIntervalMultiplier() const { return multiplier_; }
    void DoAnimationTick();
    UcpAnimationState GetState() const { return state_; }
    int GetTickCount() const { return tickCount_; }
    UcpAnimationManager* GetManager() const { return manager_; }
    UcpAnimationConnector* GetConnector() const { return connector_; }

    TNotifyEvent OnTick;

private:
    friend class UcpAnimationManager;
    friend class UcpAnimationConnector;
    int tickCount_ = 0;
    int multiplier_ = 8;
    UcpAnimationState state_ = uasStopped;
    UcpAnimationManager* manager_ = nullptr;
    UcpAnimationConnector* connector_ = nullptr;
    IAnimationReceiver* receiver_;
    TLifeGuard lifeGuard_;
};

class UcpAnimationConnector {
public:
    UcpAnimationConnector() = default;
    ~UcpAnimationConnector();
    UcpAnimationConnector(const UcpAnimationConnector&) = delete;
    UcpAnimationConnector& operator=(const UcpAnimationConnector&) = delete;

    void AttachToManager(UcpAnimationManager* manager);
    void DetachManager();
    void ConnectAnimation(UcpAnimation* animation);
    void DisconnectAnimation(UcpAnimation* animation);
    void DisconnectAllAnimations();
    UcpAnimationManager* GetManager() const { return manager_; }
    int GetAnimationCount() const { return static_cast<int>(animations_.size()); }

private:
    std::vector<UcpAnimation*> animations_;
    UcpAnimationManager* manager_ = nullptr;
};

class UcpAnimationManager {
public:
    // Runs on the given tick source, by default a UcpThreadTimer.
    explicit UcpAnimationManager(std::unique_ptr<UcpTickSource> source = nullptr);
    ~UcpAnimationManager();
    UcpAnimationManager(const UcpAnimationManager&) = delete;
    UcpAnimationManager& operator=(const UcpAnimationManager&) = delete;

    // Frees the manager, or, inside one of its own ticks, once the tick is over.
    void Free();

    void AttachConnector(UcpAnimationConnector* connector);
    void DetachConnector(UcpAnimationConnector* connector);
    void ConnectAnimation(UcpAnimation* animation);
    void DisconnectAnimation(UcpAnimation* animation);
    void StopAll();
    void DisconnectAll();
    void AnimationStateChanged(UcpAnimation* animation);
    void AnimationMultiplierChanged(UcpAnimation* animation);
    void OnTimer(TObject* sender);

    UcpTickSource* GetTickSource() const { return source_; }
    int GetElapsedCount() const { return elapsed_; }
    int GetPlayingCount() const { return static_cast<int>(playing_.size()); }

    // Makes the tick source of managers created without one (tests give a manual clock).
    static std::function<std::unique_ptr<UcpTickSource>()> TickSourceFactory;

private:
    bool isPlaying(const UcpAnimation* animation) const;
    int smallestPlayingMultiplier() const;
    UcpTickSource* source_;
    std::vector<UcpAnimationConnector*> connectors_;
    std::vector<UcpAnimation*> playing_;
    std::vector<UcpAnimation*> idle_;
    int elapsed_ = 0;
    bool ticking_ = false;
    bool freeRequested_ = false;
};

/*
 * Tests the animation clock, the manager shared by containers, and the thread timer. ClockFixture
 * gives the manager a ManualTickSource and keeps a raw pointer to it, so tests can fire ticks by
 * hand and read the interval and enabled state the manager sets. Animations join the manager
 * through a connector. Several tests have tick handlers that stop, destroy or free objects during
 * the tick, and they check that the manager finishes the tick without using what was removed.
 */
#include "tests/support/Patience.h"
#include "tests/support/ThreadCount.h"
#include "tests/ucp/UcpFixture.h"
#include "ucp/UcpThreadTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

struct ClockFixture : ::testing::Test {
    // The manager takes ownership of this source. The raw pointer is only usable while the manager
    // lives.
    ManualTickSource* source = new ManualTickSource();
    UcpAnimationManager* manager = new UcpAnimationManager(std::unique_ptr<UcpTickSource>(source));
    UcpAnimationConnector connector;
    void SetUp() override { connector.AttachToManager(manager); }
    void TearDown() override
    {
        // A test may free the manager inside a tick and set this to null, so it is not freed
        // twice.
        if (manager)
            manager->Free();
    }
    std::unique_ptr<UcpAnimation> Make(int multiplier, int* ticks)
    {
        auto animation = std::make_unique<UcpAnimation>();
        animation->Connect(&connector);
        animation->SetIntervalMultiplier(multiplier);
        // The counter is captured by pointer, so it must outlive the animation.
        animation->OnTick = [ticks](TObject*) { ++*ticks; };
        return animation;
    }
};

} // namespace

TEST_F(ClockFixture, TheClockRunsAtTheShortestPlayingMultiple)
{
    int slow = 0, fast = 0;
    auto a = Make(8, &slow);
    auto b = Make(2, &fast);
    EXPECT_FALSE(source->enabled);
    a->Play();
    EXPECT_TRUE(source->enabled);
    EXPECT_EQ(source->interval, 80);
    b->Play();
    EXPECT_EQ(source->interval, 20);
    // The interval is 20 ms while b plays. The multiple-8 animation ticks every fourth tick, so
    // eight ticks give slow 2 and fast 8, and a's time is 8 × 20 = 160 ms.
    for (int i = 0; i < 8; ++i)
        source->Tick();
    EXPECT_EQ(slow, 2);
    EXPECT_EQ(fast, 8);
    EXPECT_DOUBLE_EQ(a->GetTime(), 160.0);
    b->Stop();
    EXPECT_EQ(source->interval, 80);
    a->Stop();
    EXPECT_FALSE(source->enabled);
}

TEST_F(ClockFixture, MultipliersArePowersOfTwo)
{
    int ticks = 0;
    auto a = Make(8, &ticks);
    // Each pair is the value set and the value expected afterwards. 6, 0 and -4 are refused and
    // leave 8, while 16 and 1 are kept.
    for (const auto& [value, kept] : std::vector<std::pair<int, int>>{{6, 8}, {0, 8}, {-4, 8}, {16, 16}, {1, 1}}) {
        a->SetIntervalMultiplier(value);
        EXPECT_EQ(a->GetIntervalMultiplier(), kept) << value;
    }
}

TEST_F(ClockFixture, PauseKeepsTheTickCountStopResetsIt)
{
    int ticks = 0;
    auto a = Make(1, &ticks);
    a->Play();
    source->Tick();
    source->Tick();
    a->Pause();
    // This tick falls while a is paused and is not counted, so the total is 2 + 1 = 3.
    source->Tick();
    a->Play();
    source->Tick();
    EXPECT_EQ(a->GetTickCount(), 3);
    a->Stop();
    a->Play();
    EXPECT_DOUBLE_EQ(a->GetTime(), 0.0);
    // This animation is not connected to any manager, so Play leaves it stopped.
    UcpAnimation loose;
    loose.Play();
    EXPECT_EQ(loose.GetState(), uasStopped);
}

TEST_F(ClockFixture, TickHandlersMayStopDestroyAndPlayAnimations)
{
    int ticks = 0, other = 0;
    auto a = Make(1, &ticks);
    auto b = Make(1, &other);
    auto c = Make(1, &other);
    // During a's tick, b is destroyed and c is stopped. `other` staying 0 shows that neither b nor
    // c ticks later in the same tick.
    a->OnTick = [&](TObject*) {
        ++ticks;
        b.reset();
        c->Stop();
        a->Stop();
    };
    a->Play();
    b->Play();
    c->Play();
    source->Tick();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(manager->GetPlayingCount(), 0);
}

TEST_F(ClockFixture, AManagerFreedInsideItsOwnTickGoesAfterTheTick)
{
    int ticks = 0;
    auto a = Make(1, &ticks);
    auto b = Make(1, &ticks);
    a->OnTick = [&](TObject*) {
        ++ticks;
        // The pointer is cleared so TearDown does not free the manager again. b's handler must not
        // run afterwards, so ticks stays 1.
        manager->Free();
        manager = nullptr;
    };
    a->Play();
    b->Play();
    source->Tick();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(a->GetManager(), nullptr);
    EXPECT_EQ(connector.GetManager(), nullptr);
}

TEST(UcpAnimationManager, TheLastContainerFreesTheSharedManager)
{
    ManualClock clock;
    auto first = std::make_unique<UcpContainer>(nullptr);
    auto second = std::make_unique<UcpContainer>(nullptr);
    // Both containers get one manager. It survives the first container's destruction and goes with
    // the last.
    EXPECT_EQ(first->GetAnimationManager(), second->GetAnimationManager());
    EXPECT_EQ(UcpContainer::InstanceCount(), 2);
    first.reset();
    EXPECT_NE(second->GetAnimationManager(), nullptr);
    second.reset();
    EXPECT_EQ(UcpContainer::InstanceCount(), 0);
}

TEST(UcpAnimationManager, ATickThatDestroysTheLastContainerEndsCleanly)
{
    ManualClock clock;
    auto container = std::make_unique<UcpContainer>(nullptr);
    UcpFixedRowsView view(nullptr);
    container->SetView(&view);
    ManualTickSource* source = clock.last;
    // The idle handler destroys the container inside a tick of the manager that container uses,
    // and the view must end up detached.
    view.OnIdle = [&](TObject*) { container.reset(); };
    view.SetIdleInterval(0);
    view.ResetIdle();
    source->Tick();
    EXPECT_EQ(container, nullptr);
    EXPECT_EQ(view.GetContainer(), nullptr);
}

TEST(UcpThreadTimer, TicksOnTheUserInterfaceThreadAndStops)
{
    auto* timer = new UcpThreadTimer();
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    timer->SetInterval(5);
    timer->SetEnabled(true);
    QElapsedTimer wall;
    wall.start();
    // Ticks arrive only while events are pumped on this thread. The wait is capped so a dead timer
    // fails the test instead of hanging it.
    while (ticks < 3 && wall.elapsed() < testsupport::PatienceMs(5000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(ticks, 3);
    timer->SetEnabled(false);
    // An interval of 0 is refused and the timer keeps 5.
    timer->SetInterval(0);
    EXPECT_EQ(timer->GetInterval(), 5);
    // A tick that throws does not stop the clock; one that frees the timer ends it.
    timer->OnTimer = [&](TObject*) {
        ++ticks;
        throw 1;
    };
    timer->SetEnabled(true);
    const int before = ticks;
    wall.restart();
    while (ticks < before + 2 && wall.elapsed() < testsupport::PatienceMs(5000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(ticks, before + 2);
    bool freed = false;
    timer->OnTimer = [&](TObject*) {
        // The flag makes sure Free runs once, even if another tick is already queued.
        if (!freed) {
            freed = true;
            timer->Free();
        }
    };
    wall.restart();
    while (!freed && wall.elapsed() < testsupport::PatienceMs(5000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(freed);
}

TEST(UcpThreadTimer, DestroyingARunningTimerEndsItsWorker)
{
    QCoreApplication::processEvents();
    // The thread count is taken before any timer exists. Deleting a running timer must remove its
    // window and its worker thread.
    const int threads = testsupport::LiveThreadCount();
    for (int i = 0; i < 3; ++i) {
        UcpThreadTimer* timer = new UcpThreadTimer();
        timer->SetInterval(1);
        timer->SetEnabled(true);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const HWND window = timer->WindowHandle();
        EXPECT_TRUE(IsWindow(window));
        delete timer;
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(testsupport::LiveThreadCount(), threads);
    }
    QCoreApplication::processEvents();
}

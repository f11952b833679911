/*
 * Tests TLifeGuard and TLifeToken. A token taken from a guard reports Alive until the guard calls
 * Die or is destroyed. Code that calls out to a handler can therefore tell afterwards whether the
 * handler destroyed the calling object. Copying, moving or assigning an object gives no other
 * object a share in its life.
 */
#include "platform/vcl/LifeGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// An object that calls out to a handler and tells whether it survived the call.
struct HandlerCaller {
    std::function<void()> OnEvent;
    TLifeGuard Guard;

    // The token is taken before the handler runs. If the handler frees this object, only the local
    // token may be touched afterwards, so the result comes from the token alone.
    bool Fire()
    {
        const TLifeToken token = Guard.MakeToken();
        OnEvent();
        return token.Alive();
    }
};

} // namespace

TEST(LifeGuardTest, TheTokenAnswersWhetherTheHandlerFreedItsObject)
{
    for (const bool handlerFrees : {false, true}) {
        auto caller = std::make_unique<HandlerCaller>();
        caller->OnEvent = [&] {
            if (handlerFrees)
                caller.reset();
        };
        EXPECT_EQ(caller->Fire(), !handlerFrees);
    }
    // A default-built token belongs to no guard and is never alive.
    EXPECT_FALSE(TLifeToken().Alive());
}

TEST(LifeGuardTest, DieEndsTheLifeBeforeTheDestructorDoes)
{
    TLifeGuard guard;
    const TLifeToken before = guard.MakeToken();
    guard.Die();
    EXPECT_FALSE(before.Alive());
    // After Die, even tokens made later are dead.
    EXPECT_FALSE(guard.MakeToken().Alive());
}

TEST(LifeGuardTest, ACopiedOrMovedObjectLivesApartFromTheFirst)
{
    auto first = std::make_unique<HandlerCaller>();
    const TLifeToken firstToken = first->Guard.MakeToken();

    // The copy and the move each get their own guard; copy's guard keeps its own life after being
    // moved from, until copy is destroyed.
    auto copy = std::make_unique<HandlerCaller>(*first);
    auto moved = std::make_unique<HandlerCaller>(std::move(*copy));
    const TLifeToken copyToken = copy->Guard.MakeToken(), movedToken = moved->Guard.MakeToken();
    copy.reset();
    EXPECT_FALSE(copyToken.Alive());
    EXPECT_TRUE(movedToken.Alive());
    EXPECT_TRUE(firstToken.Alive());

    // Assigning another object's state keeps the object's own life.
    *first = *moved;
    moved.reset();
    EXPECT_FALSE(movedToken.Alive());
    EXPECT_TRUE(firstToken.Alive());
    first.reset();
    EXPECT_FALSE(firstToken.Alive());
}

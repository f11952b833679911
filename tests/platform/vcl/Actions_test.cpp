/*
 * Tests TAction and TBasicActionLink. Execute runs OnExecute only when a handler exists and the
 * action is enabled. Run through a link, ActionComponent names the link's client during the call.
 * Links get an OnChange for each real property change, and detaching a link or freeing either side
 * unhooks it from the other.
 */
#include "platform/vcl/Actions.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ActionTest, ExecuteRunsOnlyWhenEnabledAndNamesTheClient)
{
    TAction action;
    EXPECT_FALSE(action.Execute()); // no handler
    int runs = 0;
    TObject* seenComponent = nullptr;
    action.OnExecute = [&](TObject* sender) {
        ++runs;
        seenComponent = static_cast<TBasicAction*>(sender)->ActionComponent();
    };
    TObject client;
    TBasicActionLink link(&client);
    link.SetAction(&action);
    EXPECT_TRUE(link.Execute());
    EXPECT_EQ(seenComponent, &client);
    // ActionComponent is reset once the call ends.
    EXPECT_EQ(action.ActionComponent(), nullptr);
    action.SetEnabled(false);
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(runs, 1);
}

TEST(ActionTest, LinksHearChangesAndTheActionGoing)
{
    auto action = std::make_unique<TAction>();
    TBasicActionLink first, second;
    int firstChanges = 0, secondChanges = 0;
    TBasicAction* last = action.get();
    first.OnChange = [&](TBasicAction* a) {
        ++firstChanges;
        last = a;
    };
    second.OnChange = [&](TBasicAction*) { ++secondChanges; };
    first.SetAction(action.get());
    second.SetAction(action.get());
    action->SetCaption("Open");
    action->SetCaption("Open"); // unchanged: no notice
    action->SetChecked(true);
    action->SetImageIndex(3);
    action->SetHint("Opens");
    // Caption, Checked, ImageIndex and Hint give four notices; the repeated caption adds none.
    EXPECT_EQ(firstChanges, 4);
    second.SetAction(nullptr);
    action->SetEnabled(false);
    EXPECT_EQ(secondChanges, 4);
    EXPECT_EQ(firstChanges, 5);
    action.reset();
    // When the action is freed, the link gets a final OnChange with null and drops the action.
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(first.Action(), nullptr);
    EXPECT_FALSE(first.Execute());
}

TEST(ActionTest, AFreedLinkLeavesTheAction)
{
    TAction action;
    TBasicActionLink staying;
    staying.SetAction(&action);
    int heard = 0;
    staying.OnChange = [&](TBasicAction*) { ++heard; };
    {
        TBasicActionLink link;
        link.SetAction(&action);
    }
    // The change reaches the link that stays, and nothing freed (the sanitizer build
    // would name a freed link reached).
    action.SetCaption("no dangling link");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(staying.Action(), &action);
}

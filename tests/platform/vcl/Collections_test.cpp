/*
 * Tests TCollection and TOwnedCollection. Items are made by the ItemsOf<T> factory and carry an ID
 * that is never reused and a position. The collection reports each add, extraction and deletion to
 * Notify, then calls Update(null) unless inside BeginUpdate/EndUpdate. TNamedItem's text change
 * triggers Update for that item, and TRecordingCollection logs every notice as a string, so tests
 * compare exact order.
 */
#include "platform/vcl/Collections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TNamedItem : public TCollectionItem {
public:
    explicit TNamedItem(TCollection* collection) : TCollectionItem(collection) {}
    void SetText(const std::string& text)
    {
        text_ = text;
        Changed(false);
    }
    const std::string& Text() const { return text_; }
    void Assign(const TPersistent* source) override
    {
        TCollectionItem::Assign(source);
        if (const auto* other = dynamic_cast<const TNamedItem*>(source))
            text_ = other->text_;
    }

private:
    std::string text_;
};

// Records every notification and update as text: "+id", "x id", "-id", "u id" / "u all".
class TRecordingCollection : public TOwnedCollection {
public:
    explicit TRecordingCollection(TPersistent* owner = nullptr) : TOwnedCollection(owner, ItemsOf<TNamedItem>()) {}
    // Clears here, while this class's Notify and Update overrides still run.
    ~TRecordingCollection() override { Clear(); }
    std::vector<std::string> log;

protected:
    void Notify(TCollectionItem* item, TCollectionNotification action) override
    {
        // The notification value indexes this table, so its order must match
        // TCollectionNotification's.
        static const char* const kinds[] = {"+", "x ", "-"};
        log.push_back(kinds[action] + std::to_string(item->ID()));
        TOwnedCollection::Notify(item, action);
    }
    void Added(TCollectionItem* item) override { log.push_back("added " + std::to_string(item->ID())); }
    void Update(TCollectionItem* item) override { log.push_back(item ? "u " + std::to_string(item->ID()) : "u all"); }
};

using Log = std::vector<std::string>;

} // namespace

TEST(CollectionTest, AddInsertDeleteNotifyInOrder)
{
    TRecordingCollection c;
    auto* a = static_cast<TNamedItem*>(c.Add());
    c.Add();
    // Each Add gives Notify, then Added, then Update for all.
    EXPECT_EQ(c.log, (Log{"+0", "added 0", "u all", "+1", "added 1", "u all"}));
    c.log.clear();
    // The item inserted at index 1 gets the new ID 2, and the item with ID 1 moves to index 2.
    TCollectionItem* inserted = c.Insert(1);
    EXPECT_EQ(inserted->ID(), 2);
    EXPECT_EQ(inserted->Index(), 1);
    EXPECT_EQ(c.Items(2)->ID(), 1);
    EXPECT_EQ(c.Items(3), nullptr);
    EXPECT_EQ(c.Items(-1), nullptr);
    c.log.clear();
    a->SetText("changed");
    EXPECT_EQ(c.log, (Log{"u 0"}));
    c.log.clear();
    c.Delete(1);
    // Delete notifies "-" and then "x" before the update.
    EXPECT_EQ(c.log, (Log{"-2", "x 2", "u all"}));
    EXPECT_EQ(c.Count(), 2);
    c.Delete(7); // out of range: nothing
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.FindItemID(1), c.Items(1));
    EXPECT_EQ(c.FindItemID(2), nullptr);
    // IDs never repeat.
    EXPECT_EQ(c.Add()->ID(), 3);
}

TEST(CollectionTest, UpdateBracketTellsOnceAndIgnoresUnbalancedEnd)
{
    TRecordingCollection c;
    // EndUpdate at 0 is ignored, so the count never goes negative.
    c.EndUpdate(); // ignored at 0
    EXPECT_EQ(c.UpdateCount(), 0);
    c.BeginUpdate();
    c.BeginUpdate();
    static_cast<TNamedItem*>(c.Add())->SetText("a");
    c.Add();
    c.EndUpdate();
    // Inside the bracket, both the item update from SetText and the per-Add updates are held back.
    EXPECT_EQ(c.log, (Log{"+0", "added 0", "+1", "added 1"}));
    // The outermost EndUpdate sends a single update for all.
    c.EndUpdate();
    EXPECT_EQ(c.log.back(), "u all");
    c.log.clear();
    c.Clear();
    // Clear extracts items from last to first.
    EXPECT_EQ(c.log, (Log{"x 1", "x 0", "u all"}));
    EXPECT_EQ(c.Count(), 0);
}

TEST(CollectionTest, ItemsMoveAndLeave)
{
    TRecordingCollection c, other;
    TCollectionItem* a = c.Add();
    TCollectionItem* b = c.Add();
    // A negative index clamps to 0.
    b->SetIndex(-5);
    EXPECT_EQ(b->Index(), 0);
    a->SetCollection(&other);
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(other.Count(), 1);
    EXPECT_EQ(a->Collection(), &other);
    delete b; // leaves with cnExtracting
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.log.back(), "u all");
    TNamedItem loose(nullptr);
    EXPECT_EQ(loose.Index(), -1);
    loose.SetIndex(3); // nothing without a collection
}

TEST(CollectionTest, AssignCopiesItemsAndOwnerIsKept)
{
    TPersistent owner;
    TRecordingCollection source(&owner), target;
    static_cast<TNamedItem*>(source.Add())->SetText("one");
    static_cast<TNamedItem*>(source.Add())->SetText("two");
    target.Add();
    // Assign replaces the target's items with copies; each collection keeps its own owner.
    target.Assign(&source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(static_cast<TNamedItem*>(target.Items(1))->Text(), "two");
    EXPECT_EQ(source.Owner(), &owner);
    EXPECT_EQ(target.Owner(), nullptr);
    TPersistent stranger;
    // Assigning from an unrelated TPersistent throws EConvertError, both for a collection and for
    // an item.
    EXPECT_THROW(target.Assign(&stranger), EConvertError);
    EXPECT_THROW(target.Items(0)->Assign(&stranger), EConvertError);
}

TEST(CollectionTest, PlainCollectionFreesItsItems)
{
    // Static, so the local struct can reach it without a capture.
    static int alive = 0;
    struct TCounted : TCollectionItem {
        explicit TCounted(TCollection* c) : TCollectionItem(c) { ++alive; }
        ~TCounted() override { --alive; }
    };
    {
        // A plain TCollection deletes its items when it is destroyed.
        TCollection c(TCollection::ItemsOf<TCounted>());
        c.Add();
        c.Add();
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

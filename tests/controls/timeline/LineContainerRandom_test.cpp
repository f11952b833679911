// A seeded, bounded random sequence of row, selection, envelope and marker operations and
// mouse gestures on a line container; after every step the container's invariants hold.
#include "ContainerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>

using timeline_test::Rig;

namespace {

// The number of steps per seed; each step is one operation followed by the full check.
constexpr int kSteps = 1500;

class Sequence {
public:
    // Each sequence runs on a fresh rig under spNone, where the gesture check expects no new
    // overlaps.
    explicit Sequence(unsigned seed) : random_(seed) { rig_.c().SetSuperPosition(spNone); }

    void run()
    {
        for (int step = 0; step < kSteps; ++step) {
            const std::string what = apply();
            check(std::to_string(step) + " " + what);
            // Stops at the first failure: an ASSERT inside check only leaves check, so without
            // this test later steps would pile up failures on a broken state.
            if (::testing::Test::HasFailure())
                return;
        }
    }

private:
    // Returns 0 when n is 0 or less, because uniform_int_distribution needs lo <= hi. between
    // includes both ends.
    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    TKZMLineContainer3& c() { return rig_.c(); }
    // Picks among count + 1 indexes, one past the last line, so out-of-range lookups come up too;
    // anySelection and the selection cases test the result for null.
    TKZMLine3* anyLine() { return c().GetLine(pick(c().GetLineCount() + 1)); }
    TKZMSelection3* anySelection()
    {
        TKZMLine3* line = anyLine();
        return line ? line->GetSelection(pick(line->GetSelectionCount() + 1)) : nullptr;
    }

    std::string apply()
    {
        // Sixteen equally likely picks: adding a line and adding a selection each take two, the
        // default's gestures take the two left over, and Clear runs on only one in 40 picks of its
        // case. Index arguments often run one past the end, and case 3 starts from -1, so
        // out-of-range calls are part of the mix.
        switch (pick(16)) {
        case 0:
        case 1: c().AddLine(c().GetGroup(pick(c().GetGroupCount() + 1))); return "add line";
        case 2: c().InsertGroup(pick(6)); return "insert group";
        case 3: c().DeleteLine(pick(c().GetLineCount() + 2) - 1); return "delete line";
        case 4: c().DeleteGroup(pick(c().GetGroupCount() + 1), pick(2) == 0); return "delete group";
        case 5: c().MoveLine(anyLine(), c().GetGroup(pick(c().GetGroupCount() + 1)), pick(8) - 1); return "move line";
        case 6: c().MoveGroup(c().GetGroup(pick(c().GetGroupCount() + 1)), pick(6) - 1); return "move group";
        case 7: c().CollapseExpand(pick(c().GetItemCount() + 1), pick(2) == 0); return "collapse";
        case 8:
            if (TKZMBaseLine3* row = c().GetItem(pick(c().GetItemCount())))
                row->SetVisible(!row->Visible());
            return "visibility";
        case 9:
        case 10:
            if (TKZMLine3* line = anyLine()) {
                // The start is in 0..700 with a length of 1..200, and each fade goes up to 150, so
                // the fades can exceed the length; the check then requires the stored fades to fit
                // within it.
                const double start = between(0, 700);
                TKZMSelection3* s = line->AddSelection();
                s->SetPos(start, start + between(1, 200));
                s->SetFadeIn(between(0, 150));
                s->SetFadeOut(between(0, 150));
                if (pick(3) == 0)
                    s->AddEnvelope(etPolyLine, 1, 1)->AddPoint(between(0, 200), 0.5);
            }
            return "add selection";
        case 11:
            if (TKZMSelection3* s = anySelection())
                s->Line()->DeleteSelection(s->Index);
            return "delete selection";
        case 12:
            if (pick(2) == 0)
                rig_.ruler.Markers.AddMarker(between(0, 900));
            else
                rig_.ruler.Markers.DeleteMarker(pick(rig_.ruler.Markers.Count() + 1));
            return "marker";
        case 13:
            if (pick(40) == 0)
                c().Clear();
            return "clear";
        default: gesture(); return "gesture";
        }
    }

    using Pairs = std::set<std::pair<const TKZMSelection3*, const TKZMSelection3*>>;
    // Collects overlapping pairs on each line once each, ordered by address. The comparisons are
    // strict, so selections that only touch at an end do not count.
    Pairs overlaps() const
    {
        Pairs result;
        for (const TKZMBaseLine3* row : rig_.container->Items()) {
            const auto* line = dynamic_cast<const TKZMLine3*>(row);
            for (int i = 0; line && i < line->GetSelectionCount(); ++i) {
                for (int j = 0; j < line->GetSelectionCount(); ++j) {
                    const TKZMSelection3 *a = line->GetSelection(i), *b = line->GetSelection(j);
                    if (a < b && a->StartPos() < b->EndPos() && b->StartPos() < a->EndPos())
                        result.insert({a, b});
                }
            }
        }
        return result;
    }

    void gesture()
    {
        // Overlaps present before the gesture are tolerated; the gesture fails only if it makes a
        // new pair on one line.
        const Pairs before = overlaps();
        const int x = between(0, 880), y = between(0, 299);
        // One press in five uses the right button. Moves may go 20 pixels beyond the y range used
        // for presses and releases.
        rig_.press(x, y, pick(5) == 0 ? mbRight : mbLeft);
        for (int i = 0, n = between(1, 4); i < n; ++i)
            rig_.move(between(0, 880), between(-20, 320));
        rig_.release(between(0, 880), between(0, 299));
        for (const auto& pair : overlaps()) {
            if (!before.count(pair) && pair.first->Line() == pair.second->Line())
                ADD_FAILURE() << "a gesture made an overlap";
        }
    }

    // Compares addresses only and never dereferences item, so it can test a pointer to an object
    // that has been deleted; null counts as held.
    bool held(const TKZMDrawItem3* item) const
    {
        if (!item)
            return true;
        for (const TKZMBaseLine3* row : rig_.container->Items()) {
            if (row == item)
                return true;
            const auto* line = dynamic_cast<const TKZMLine3*>(row);
            for (int i = 0; line && i < line->GetSelectionCount(); ++i) {
                if (line->GetSelection(i) == item)
                    return true;
            }
        }
        return false;
    }

    // Walks the flat item list. Each GlobalIndex equals its position, groups are numbered in
    // order, and each group is followed by exactly LineCount lines that point back to it. Lines
    // outside groups have no group, and line indexes run on across both kinds.
    void check(const std::string& step)
    {
        const TKZMLineContainer3& k = *rig_.container;
        const auto& rows = k.Items();
        int groups = 0, lines = 0;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const TKZMBaseLine3* row = rows[static_cast<std::size_t>(i)];
            ASSERT_EQ(row->GlobalIndex, i) << step;
            if (const auto* group = dynamic_cast<const TKZMLineGroup3*>(row)) {
                ASSERT_EQ(group->Index, groups++) << step;
                // Also makes sure the group's lines lie inside the list before they are read.
                ASSERT_LE(i + group->LineCount(), static_cast<int>(rows.size()) - 1) << step;
                for (int n = 1; n <= group->LineCount(); ++n) {
                    const auto* line = dynamic_cast<const TKZMLine3*>(rows[static_cast<std::size_t>(i + n)]);
                    ASSERT_NE(line, nullptr) << step;
                    ASSERT_EQ(line->Group, group) << step;
                    ASSERT_EQ(line->Index, lines++) << step;
                }
                i += group->LineCount();
                continue;
            }
            // Any row that is not a group is taken to be a line.
            const auto* line = static_cast<const TKZMLine3*>(row);
            ASSERT_EQ(line->Group, nullptr) << step;
            ASSERT_EQ(line->Index, lines++) << step;
        }
        ASSERT_EQ(k.GetGroupCount(), groups) << step;
        ASSERT_EQ(k.GetLineCount(), lines) << step;
        for (const TKZMBaseLine3* row : rows) {
            const auto* line = dynamic_cast<const TKZMLine3*>(row);
            for (int i = 0; line && i < line->GetSelectionCount(); ++i) {
                const TKZMSelection3* s = line->GetSelection(i);
                ASSERT_GE(s->FadeIn(), 0) << step;
                ASSERT_GE(s->FadeOut(), 0) << step;
                // The 1e-9 allows for rounding in the sum.
                ASSERT_LE(s->FadeIn() + s->FadeOut(), s->Length() + 1e-9) << step;
            }
        }
        // Each item pointer the container keeps for its active, selected, pressed, dragged, hinted
        // and drop states must be null or still in the container.
        ASSERT_TRUE(held(k.ActiveRow())) << step;
        ASSERT_TRUE(held(k.GetSelectSelection())) << step;
        ASSERT_TRUE(held(k.PressedRow())) << step;
        ASSERT_TRUE(held(k.DraggedSelection())) << step;
        ASSERT_TRUE(held(k.HintItem())) << step;
        ASSERT_TRUE(held(k.DropTargetGroup())) << step;
        ASSERT_TRUE(held(k.DropLine())) << step;
        // Every BeginUpdate made during a step must have been matched by its EndUpdate.
        ASSERT_EQ(k.UpdateCount(), 0) << step;
    }

    Rig rig_;
    std::mt19937 random_;
};

} // namespace

TEST(LineContainerRandom, InvariantsHoldAfterEveryStep)
{
    // Fixed seeds make any failure repeat exactly, and each failure message carries the step
    // number and the operation.
    for (unsigned seed : {7u, 1234u}) {
        Sequence sequence(seed);
        sequence.run();
    }
}

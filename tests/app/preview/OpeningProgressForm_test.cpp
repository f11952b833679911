#include "app/preview/OpeningProgressForm.h"
#include "ui/LanguageDataModule.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

// Every test leaves no window behind.
class OpenProgress : public testing::Test {
protected:
    void TearDown() override
    {
        if (TfrmProgress* window = OpenProgressWindow())
            window->btnCancelClick(nullptr); // no pause at the end
        CloseOpenProgress();
    }
};

void clickCancel(TfrmProgress* window)
{
    window->btnCancel->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    window->btnCancel->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

} // namespace

TEST_F(OpenProgress, NoWindowUntilTheFirstReport)
{
    EXPECT_EQ(OpenProgressWindow(), nullptr);
    EXPECT_FALSE(IsOpenProgressCancelled());
    CloseOpenProgress(); // nothing to close
    EXPECT_EQ(OpenProgressWindow(), nullptr);
}

TEST_F(OpenProgress, ReportsMoveTheGauge)
{
    const std::pair<std::int32_t, int> reports[] = {{0, 0}, {50, 50}, {100, 100}, {150, 100}, {30, 30}, {-1, 100}};
    for (const auto& [percent, shown] : reports) {
        ShowOpenProgress(percent);
        TfrmProgress* window = OpenProgressWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->Visible());
        EXPECT_EQ(window->ggProgress->Value(), shown) << percent;
    }
    TfrmProgress* window = OpenProgressWindow();
    EXPECT_EQ(window->Caption(), "Open dvd movie, please wait ...");
    EXPECT_EQ(window->btnCancel->Caption(), "Cancel");
    EXPECT_EQ(window->ClientWidth(), 440);
    EXPECT_EQ(window->ClientHeight(), 110);
    CloseOpenProgress();
    EXPECT_EQ(OpenProgressWindow(), nullptr);
}

TEST_F(OpenProgress, CancelIsReportedUntilTheWindowCloses)
{
    ShowOpenProgress(10);
    EXPECT_FALSE(IsOpenProgressCancelled());
    clickCancel(OpenProgressWindow());
    EXPECT_TRUE(IsOpenProgressCancelled());
    ShowOpenProgress(20); // the window stays until the open is over
    EXPECT_TRUE(IsOpenProgressCancelled());
    EXPECT_EQ(OpenProgressWindow()->ggProgress->Value(), 20);
    CloseOpenProgress();
    EXPECT_FALSE(IsOpenProgressCancelled());
    // The next open starts afresh.
    ShowOpenProgress(0);
    EXPECT_FALSE(IsOpenProgressCancelled());
}

// The messages handled during an open are handled in a wait: another open asked for then is
// refused.
TEST_F(OpenProgress, NoSecondOpenWhileOneRuns)
{
    int opens = 0, refused = 0;
    const auto openSource = [&] {
        if (Application->Waiting()) {
            ++refused;
            return;
        }
        ++opens;
        for (int percent : {0, 30, 80, 100})
            ShowOpenProgress(percent);
        CloseOpenProgress();
    };
    // A dropped file arrives while the first open handles its messages.
    QTimer::singleShot(0, [&] { openSource(); });
    openSource();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(Application->Waiting());
    openSource();
    EXPECT_EQ(opens, 2);
}

TEST_F(OpenProgress, TextsFollowTheLanguage)
{
    TsiLangDispatcher dispatcher(nullptr, BuiltInLanguageNames());
    dispatcher.SetActiveLanguage(3);
    ShowOpenProgress(0);
    TfrmProgress* window = OpenProgressWindow();
    window->siLang1->SetLangDispatcher(&dispatcher);
    EXPECT_EQ(window->btnCancel->Caption(), "Abbrechen");
    EXPECT_EQ(window->Caption(), "DVD-Film wird geöffnet, bitte warten ...");
    window->siLang1->SetLangDispatcher(nullptr);
}

TEST_F(OpenProgress, AWindowFreedByItsOwnerIsForgotten)
{
    ShowOpenProgress(10);
    delete OpenProgressWindow(); // as the main form does with what it owns when it goes
    EXPECT_EQ(OpenProgressWindow(), nullptr);
    CloseOpenProgress(); // nothing left to close
}

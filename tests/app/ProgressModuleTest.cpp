/*
 * Drives the progress window through its module and checks when it is shown, refreshed and hidden.
 * Show disables the other windows of the program, and reaching the maximum or calling Hide ends
 * that state. A new text is only stored at first; it reaches the label with the next refresh,
 * which a change of position or of the maximum brings about.
 */
#include "app/uKvProgressForm.h"
#include "app/uKvProgressModule.h"
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ProgressModule, SetPositionToMaxHidesEvenWhenNeverShown)
{
    TKvProgressModule progress;
    // 100 is the maximum a new module starts with, so this position already counts as the end.
    progress.SetPosition(100);
    ASSERT_NE(progress.form(), nullptr); // made hidden
    EXPECT_FALSE(progress.IsVisible());
}

TEST(ProgressModule, ShowDisablesOtherWindowsAndHideEnablesAll)
{
    QWidget other;
    other.show();
    QWidget disabledBefore;
    disabledBefore.setEnabled(false);
    disabledBefore.show();

    TKvProgressModule progress;
    progress.SetMax(10);
    progress.Show();
    EXPECT_TRUE(progress.IsVisible());
    EXPECT_FALSE(other.isEnabled());
    EXPECT_TRUE(progress.form()->isEnabled());
    EXPECT_EQ(progress.form()->windowTitle(), QStringLiteral("Подождите..."));

    progress.SetPosition(4);
    EXPECT_EQ(progress.form()->ProgressBar->value(), 4);
    EXPECT_EQ(progress.form()->ProgressBar->maximum(), 10);

    // Position 10 equals the maximum set above, so the window hides without a call to Hide.
    progress.SetPosition(10);
    EXPECT_FALSE(progress.IsVisible());
    EXPECT_TRUE(other.isEnabled());
    EXPECT_TRUE(disabledBefore.isEnabled()); // every form, also one disabled before
}

TEST(ProgressModule, TextShowsOnlyAtTheNextRefresh)
{
    TKvProgressModule progress;
    progress.Show();
    progress.SetText(QStringLiteral("Загрузка земельных участков"));
    EXPECT_EQ(progress.form()->Text->text(), QString());
    progress.SetPosition(1);
    EXPECT_EQ(progress.form()->Text->text(), QStringLiteral("Загрузка земельных участков"));
    progress.Hide();
}

TEST(ProgressModule, SetMaxWithTheCurrentMaxDoesNotRefresh)
{
    TKvProgressModule progress;
    progress.Show();
    progress.SetText(QStringLiteral("новый"));
    // The maximum is already 100, so nothing is refreshed and the label stays empty. The change to
    // 50 below brings the waiting text out.
    progress.SetMax(100);
    EXPECT_EQ(progress.form()->Text->text(), QString());
    progress.SetMax(50);
    EXPECT_EQ(progress.form()->Text->text(), QStringLiteral("новый"));
    progress.Hide();
}

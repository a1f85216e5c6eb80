// Runs without a QApplication: the factory must give no window, never abort.

#include <gtest/gtest.h>

#include "ostra/formats/core/lazy_progress.h"
#include "ostra/formats/qt/status_dialogue.h"

TEST(QtProgressFactoryTest, GivesNoWindowWithoutAnApplication)
{
    EXPECT_EQ(ostra::qtProgressFactory()(1, "Nearest Color Matching in Progress"), nullptr);
    ostra::LazyProgress progress(ostra::qtProgressFactory(), 1, "Nearest Color Matching in Progress");
    progress.setRange(0, 768);
    progress.show();
    progress.addProgress(1);
    EXPECT_FALSE(progress.hasWindow());
}

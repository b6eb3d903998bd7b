// The primary screen size behind "$screen_width" / "$screen_height": the
// desktop's, which the screen's device context reports too.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Display.h"

TEST(PrimaryScreen, SizeOfTheDesktop) {
    const testsupport::PinnedMachine machine;
    const platform::ScreenSize size = platform::GetPrimaryScreenSize();
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
    EXPECT_EQ(size.width, machine.screenWidth);
    EXPECT_EQ(size.height, machine.screenHeight);
}

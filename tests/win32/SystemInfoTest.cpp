// The processor width the analytics report: a 64-bit system whether the
// question comes from a 64-bit process or from a 32-bit one under WOW64, and
// a 32-bit system only where the machine itself is one.
#include "Win32TestSupport.h"

#include "platform/SystemInfo.h"

namespace {

TEST(SystemInfo, Is64BitSystemFollowsTheMachineNotTheProcess) {
    SYSTEM_INFO native{};
    ::GetNativeSystemInfo(&native);
    const bool nativeIs64 = native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                            native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64 ||
                            native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
    EXPECT_EQ(platform::Is64BitSystem(), nativeIs64) << "native architecture " << native.wProcessorArchitecture;
    if (sizeof(void*) == 8) {
        EXPECT_TRUE(platform::Is64BitSystem()) << "a 64-bit process runs on a 64-bit system";
    }
}

}  // namespace

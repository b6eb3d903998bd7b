#pragma once
// Why the download tests skip a check under Wine (testenv::RunningUnderWine).
#include "TestEnvironment.h"

namespace dltest {

// Why the refusals of libcurl's transfers are not checked under Wine.
inline constexpr char kWineSchannelTrustsAnyCertificate[] =
    "Wine limitation: its Schannel checks a server's certificate only against a CA file handed to libcurl "
    "(it accepts any certificate otherwise); the engine's CA-file setting is tested by "
    "AnAuthorityIsTrustedOnlyForTheNameItCertifies";

}  // namespace dltest

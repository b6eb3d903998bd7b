#pragma once
// Whether the tests run under Wine, for the few cases in which Wine's own
// components behave unlike Windows; every test that skips names the
// difference.
namespace dltest {

bool RunningUnderWine();

// Why the refusals of libcurl's transfers are not checked under Wine.
inline constexpr char kWineSchannelTrustsAnyCertificate[] =
    "Wine limitation: its Schannel checks a server's certificate only against a CA file handed to libcurl "
    "(it accepts any certificate otherwise); the engine's CA-file setting is tested by "
    "AnAuthorityIsTrustedOnlyForTheNameItCertifies";

}  // namespace dltest

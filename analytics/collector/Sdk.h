#pragma once
// The collector facade: static operations over one process-wide instance,
// absent until Init and again after Shutdown (operations then do nothing and
// Flush returns false).
//
// Threads: Track*, Profile* and Flush may run on several threads at once.
// Init runs before and Shutdown after every other call; RegisterSuperProperties
// and TrackSignup change shared state and must not run beside other calls.
// Record operations return false when the record was rejected (diagnostic
// line written); callers may ignore it.
#include <cstdint>
#include <memory>
#include <string>

#include "analytics/collector/BatchSender.h"
#include "analytics/collector/PropertiesNode.h"

namespace usage_analytics {

class RecordConsumer;

class Sdk {
public:
    static constexpr const char* kLibName = "cpp";
    static constexpr const char* kLibVersion = "0.9";

    // False (and nothing created) when the distinct id is empty or longer
    // than 255 bytes. An existing instance is kept unchanged.
    [[nodiscard]] static bool Init(const std::string& stagingPath, const std::string& serverUrl,
                                   const std::string& distinctId, bool isLoginId);
    // The same with a sender of the caller's choice (tests).
    [[nodiscard]] static bool InitWithSender(const std::string& stagingPath, std::unique_ptr<BatchSender> sender,
                                             const std::string& distinctId, bool isLoginId);

    static bool Track(const std::string& eventName, const PropertiesNode& properties);
    static bool TrackSignup(const std::string& loginId);
    static bool TrackInstallation(const std::string& eventName, const PropertiesNode& properties);

    static bool ProfileSet(const PropertiesNode& properties);
    static bool ProfileSet(const std::string& key, const std::string& value);
    static bool ProfileSet(const std::string& key, int64_t value);
    static bool ProfileSet(const std::string& key, double value);
    static bool ProfileSetOnce(const PropertiesNode& properties);
    static bool ProfileSetOnce(const std::string& key, const std::string& value);
    static bool ProfileSetOnce(const std::string& key, int64_t value);
    static bool ProfileSetOnce(const std::string& key, double value);
    static bool ProfileIncrement(const PropertiesNode& properties);
    static bool ProfileIncrement(const std::string& key, int64_t value);
    static bool ProfileAppend(const std::string& key, const std::string& value);

    static void RegisterSuperProperties(const PropertiesNode& properties);
    [[nodiscard]] static bool Flush();
    static void Shutdown();

    static bool IsInitialized();
    static std::string CurrentDistinctId();  // empty when absent
    static size_t QueuedCount();             // 0 when absent

private:
    static bool AddRecord(const std::string& type, const std::string& eventName, const PropertiesNode& properties,
                          const std::string& distinctId, const std::string& originalId);
};

}  // namespace usage_analytics

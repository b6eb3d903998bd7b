/*
 * A process-wide facade that turns calls into queued analytics records. Init builds one Instance
 * holding the super properties, the current distinct id, the login flag and a RecordConsumer, and
 * publishes it through a function-local static. Each Track or Profile call checks that the
 * instance exists, and AddRecord validates the input, builds the record object and enqueues it.
 * The single-key Profile overloads wrap the pair in a PropertiesNode and forward it. Flush sends
 * through the consumer. Shutdown closes the consumer, which stages unsent records, and then
 * destroys the instance.
 */
#include "analytics/collector/Sdk.h"

#include "analytics/collector/Checks.h"
#include "analytics/collector/RecordConsumer.h"
#include "analytics/collector/TrackId.h"

namespace usage_analytics {
namespace {

// All per-process state; it exists only between a successful Init and Shutdown.
struct Instance {
    PropertiesNode superProperties;
    std::string distinctId;
    bool isLoginId = false;
    std::unique_ptr<RecordConsumer> consumer;
};

// Constructed on the first call and empty until Init stores an instance.
std::unique_ptr<Instance>& TheInstance() {
    static std::unique_ptr<Instance> instance;
    return instance;
}

}  // namespace

bool Sdk::Init(const std::string& stagingPath, const std::string& serverUrl, const std::string& distinctId,
               bool isLoginId) {
    return InitWithSender(stagingPath, std::make_unique<BatchSender>(serverUrl), distinctId, isLoginId);
}

bool Sdk::InitWithSender(const std::string& stagingPath, std::unique_ptr<BatchSender> sender,
                         const std::string& distinctId, bool isLoginId) {
    // The id is checked before the existing instance, so a bad id returns false even after a
    // successful Init.
    if (!CheckId("Distinct ID", distinctId)) return false;
    // A second Init returns true and changes nothing; the sender passed in is destroyed with this
    // call's argument.
    if (TheInstance()) return true;
    auto instance = std::make_unique<Instance>();
    instance->superProperties.SetString("$lib", kLibName);
    instance->superProperties.SetString("$lib_version", kLibVersion);
    instance->distinctId = distinctId;
    instance->isLoginId = isLoginId;
    instance->consumer = std::make_unique<RecordConsumer>(stagingPath, std::move(sender));
    SeedTrackIds();
    // Published only once fully built, so callers never see an instance without a consumer.
    TheInstance() = std::move(instance);
    return true;
}

bool Sdk::AddRecord(const std::string& type, const std::string& eventName, const PropertiesNode& properties,
                    const std::string& distinctId, const std::string& originalId) {
    Instance* instance = TheInstance().get();
    if (!instance) return false;
    if (!properties.Validate()) return false;
    // Only "track" needs a valid event name and only "track_signup" a valid original id; profile
    // types skip both checks.
    if (type == "track") {
        if (!CheckName("Event Name", eventName)) return false;
    } else if (type == "track_signup") {
        if (!CheckId("Original ID", originalId)) return false;
    }

    PropertiesNode merged;
    // The substring test matches both "track" and "track_signup", so only event records carry the
    // super properties.
    if (type.find("track") != std::string::npos) merged.Merge(instance->superProperties);
    merged.Merge(properties);

    int64_t time = NowMilliseconds();
    if (const PropertyValue* value = merged.Find("$time")) {
        // For example, seconds 100 and milliseconds 250 give 100250. The key is removed so the
        // time appears only at the record's top level.
        time = value->dateTime().seconds * 1000 + value->dateTime().milliseconds;
        merged.Erase("$time");
    }
    std::string project;
    bool hasProject = false;
    // "$project" is likewise moved out of the properties into a top-level "project" field.
    if (const PropertyValue* value = merged.Find("$project")) {
        project = value->string();
        hasProject = true;
        merged.Erase("$project");
    }
    if (instance->isLoginId) merged.SetBoolean("$is_login_id", true);

    ObjectNode lib;
    lib.Set("$lib", PropertyValue::String(kLibName));
    lib.Set("$lib_method", PropertyValue::String("code"));
    lib.Set("$lib_version", PropertyValue::String(kLibVersion));

    ObjectNode record;
    record.Set("_track_id", PropertyValue::Integer(NewTrackId()));
    record.Set("distinct_id", PropertyValue::String(distinctId));
    // Profile records have no "event" field.
    if (type == "track" || type == "track_signup") record.Set("event", PropertyValue::String(eventName));
    record.Set("lib", PropertyValue::Object(std::move(lib)));
    if (type == "track_signup") record.Set("original_id", PropertyValue::String(originalId));
    if (hasProject) record.Set("project", PropertyValue::String(project));
    record.Set("properties", PropertyValue::Object(std::move(merged)));
    record.Set("time", PropertyValue::Integer(time));
    record.Set("type", PropertyValue::String(type));
    // Enqueue may drop the oldest queued record when the queue is full, so a true result does not
    // mean the record will be sent.
    instance->consumer->Enqueue(record);
    return true;
}

bool Sdk::Track(const std::string& eventName, const PropertiesNode& properties) {
    if (!TheInstance()) return false;
    return AddRecord("track", eventName, properties, TheInstance()->distinctId, "");
}

bool Sdk::TrackSignup(const std::string& loginId) {
    Instance* instance = TheInstance().get();
    if (!instance) return false;
    // The record's distinct_id is the new login id and its original_id is the previous distinct
    // id.
    const bool ok = AddRecord("track_signup", "$SignUp", PropertiesNode(), loginId, instance->distinctId);
    // The instance switches to the login id even when AddRecord rejected the record.
    instance->distinctId = loginId;
    instance->isLoginId = true;
    return ok;
}

bool Sdk::TrackInstallation(const std::string& eventName, const PropertiesNode& properties) {
    if (!TheInstance()) return false;
    PropertiesNode all;
    // Set first, so the caller's properties are merged after it.
    all.SetString("$ios_install_source", "");
    all.Merge(properties);
    return AddRecord("track", eventName, all, TheInstance()->distinctId, "");
}

bool Sdk::ProfileSet(const PropertiesNode& properties) {
    if (!TheInstance()) return false;
    return AddRecord("profile_set", "", properties, TheInstance()->distinctId, "");
}
bool Sdk::ProfileSetOnce(const PropertiesNode& properties) {
    if (!TheInstance()) return false;
    return AddRecord("profile_set_once", "", properties, TheInstance()->distinctId, "");
}
bool Sdk::ProfileIncrement(const PropertiesNode& properties) {
    if (!TheInstance()) return false;
    return AddRecord("profile_increment", "", properties, TheInstance()->distinctId, "");
}

bool Sdk::ProfileSet(const std::string& key, const std::string& value) {
    PropertiesNode p;
    p.SetString(key, value);
    return ProfileSet(p);
}
bool Sdk::ProfileSet(const std::string& key, int64_t value) {
    PropertiesNode p;
    p.SetInteger(key, value);
    return ProfileSet(p);
}
bool Sdk::ProfileSet(const std::string& key, double value) {
    PropertiesNode p;
    p.SetNumber(key, value);
    return ProfileSet(p);
}
bool Sdk::ProfileSetOnce(const std::string& key, const std::string& value) {
    PropertiesNode p;
    p.SetString(key, value);
    return ProfileSetOnce(p);
}
bool Sdk::ProfileSetOnce(const std::string& key, int64_t value) {
    PropertiesNode p;
    p.SetInteger(key, value);
    return ProfileSetOnce(p);
}
bool Sdk::ProfileSetOnce(const std::string& key, double value) {
    PropertiesNode p;
    p.SetNumber(key, value);
    return ProfileSetOnce(p);
}
bool Sdk::ProfileIncrement(const std::string& key, int64_t value) {
    PropertiesNode p;
    p.SetInteger(key, value);
    return ProfileIncrement(p);
}
bool Sdk::ProfileAppend(const std::string& key, const std::string& value) {
    if (!TheInstance()) return false;
    PropertiesNode p;
    // The value is sent as a list with one element.
    p.SetList(key, {value});
    return AddRecord("profile_append", "", p, TheInstance()->distinctId, "");
}

void Sdk::RegisterSuperProperties(const PropertiesNode& properties) {
    // Only records created after this call carry the merged properties.
    if (TheInstance()) TheInstance()->superProperties.Merge(properties);
}

bool Sdk::Flush() {
    if (!TheInstance()) return false;
    return TheInstance()->consumer->FlushAll();
}

void Sdk::Shutdown() {
    std::unique_ptr<Instance>& instance = TheInstance();
    if (!instance) return;
    // Close runs before reset so that unsent records reach the staging file.
    instance->consumer->Close();
    instance.reset();
}

bool Sdk::IsInitialized() { return TheInstance() != nullptr; }

std::string Sdk::CurrentDistinctId() { return TheInstance() ? TheInstance()->distinctId : std::string(); }

size_t Sdk::QueuedCount() { return TheInstance() ? TheInstance()->consumer->QueuedCount() : 0; }

}  // namespace usage_analytics

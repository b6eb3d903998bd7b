// The event operations the installer itself does not use: activity, launch,
// login, cashier, share, file, order, payment, uninstall, update and
// notification opened. Same skeleton and sending policy as the others.
#include <chrono>
#include <cstdio>

#include "analytics/collector/Sdk.h"
#include "analytics/collector/TrackId.h"
#include "analytics/tracker/EventProperties.h"
#include "analytics/tracker/TvException.h"
#include "analytics/tracker/TvTrackerImpl.h"

namespace tarvo::tracking {

using usage_analytics::PropertiesNode;
using usage_analytics::Sdk;
using namespace detail;

namespace {

// Sent as $ios_install_source on the activity event and also set once on the user profile.
constexpr char kInstallSourcePlaceholder[] = "android_id=123##imei=1234##mac=123";

// Returns a one-key node holding the current time split into seconds and milliseconds:
// 1700000000123 ms gives 1700000000 s and 123 ms.
PropertiesNode NowAs(const std::string& key) {
    const int64_t ms = usage_analytics::NowMilliseconds();
    PropertiesNode p;
    p.SetDateTime(key, ms / 1000, static_cast<int>(ms % 1000));
    return p;
}

// printf "%f" writes six decimals, so -1.5 becomes "-1.500000". The 64-byte buffer holds any
// finite float in this form; the largest has 39 integer digits.
std::string Fixed6(float amount) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(amount));
    return text;
}

}  // namespace

// ProfileSetOnce keeps the earliest first-visit dates; the last-visit date is overwritten on each
// call that asks for it.
void TvTrackerImpl::QueueVisitDates(bool withLastVisit) {
    Sdk::ProfileSetOnce(NowAs("$first_visit_time"));
    Sdk::ProfileSetOnce(NowAs("tv_first_visit_date"));
    if (withLastVisit) Sdk::ProfileSet(NowAs("tv_last_visit_date"));
}

void TvTrackerImpl::trackActivity(const TvContextProperties* context) {
    PropertiesNode p;
    ApplyContext(kActivity, context, p);  // the event's own fields win here
    SetIfNotEmpty(p, "tv_app_store", m_config.appStore);
    SetIfNotEmpty(p, "tv_app_id", m_config.appName);
    SetIfNotEmpty(p, "$app_id", m_config.appName);
    SetIfNotEmpty(p, "$app_version", m_config.appVersion);
    p.SetString("$ios_install_source", kInstallSourcePlaceholder);
    // The user agent is rebuilt from the cached OS facts plus the bitness read at this call.
    SetIfNotEmpty(p, "$user_agent", BuildUserAgent(m_facts.os, Is64BitSystem()));
    p.SetString("$os", m_facts.os.name);
    p.SetString("$os_version", m_facts.os.version);
    p.SetBoolean("$is_first_time", true);
    // Unlike the other operations here, the activity event goes out through
    // Sdk::TrackInstallation.
    Sdk::TrackInstallation("TvEventActivity", p);

    QueueVisitDates(true);
    Sdk::ProfileSet("tv_os", m_facts.os.name);
    Sdk::ProfileSet("tv_os_version", m_facts.os.version);
    Sdk::ProfileSet("tv_app_store", m_config.appStore);
    Sdk::ProfileSet("tv_app_platform", m_facts.os.name);
    // The last app id and version are overwritten on every activity; the install source is set
    // only once.
    Sdk::ProfileSet("tv_last_app_id", m_config.appName);
    Sdk::ProfileSet("tv_last_app_version", m_config.appVersion);
    Sdk::ProfileSetOnce("$ios_install_source", std::string(kInstallSourcePlaceholder));
    m_context->pending += 9;
    SendNow();
}

void TvTrackerImpl::trackLaunch(const TvContextProperties* context) {
    PropertiesNode p;
    TrackWithContext(kLaunch, "TvEventLaunch", context, p);
    // Visit dates are queued only when a user id is stored; an anonymous launch sends only the
    // event.
    if (!m_context->identity.userId.empty()) {
        QueueVisitDates(true);
        m_context->pending += 4;
    }
    SendNow();
}

void TvTrackerImpl::trackLogin(const TvUserInfo& user, bool success, const std::string& reason,
                               const TvContextProperties* context) {
    PropertiesNode p;
    SetIfNotEmpty(p, "tv_user_id", user.userId);
    // The user id goes under both tv_user_id and tv_login_id; both keys are left out when it is
    // empty.
    SetIfNotEmpty(p, "tv_login_id", user.userId);
    // ToString raises for a userType outside 0..11, before anything is tracked.
    p.SetString("tv_type", ToString(user.userType));
    p.SetString("tv_result", success ? "Success" : "Fail");
    SetIfNotEmpty(p, "tv_reason", reason);
    if (!user.userId.empty()) p.SetBoolean("$is_first_time", true);
    TrackWithContext(kLogin, "TvEventLogin", context, p);

    // The identity update depends only on the id, not on success: a failed login with an id still
    // updates vipLevel and may sign up.
    if (!user.userId.empty()) {
        Identity& identity = m_context->identity;
        identity.vipLevel = user.vipLevel;
        // Signup and the tv_user_id super property happen only when not logged in or when no id is
        // stored. A later login with another id, while logged in, keeps the stored userId and
        // distinctId and changes only vipLevel.
        if (!identity.isLogined || identity.userId.empty()) {
            Sdk::TrackSignup(user.userId);
            identity.isLogined = true;
            identity.userId = user.userId;
            identity.distinctId = user.userId;
            PropertiesNode super;
            super.SetString("tv_user_id", user.userId);
            Sdk::RegisterSuperProperties(super);
        }
        // The identity is saved on every login with an id, so the new vipLevel is kept even
        // without a signup.
        SaveIdentity(identity);
    }
    SendNow();
}

void TvTrackerImpl::trackCashier(const TvEventCashier& event, const TvContextProperties* context) {
    // Validation raises before any property is built, so an invalid event is neither tracked nor
    // counted.
    if (event.cashierName.empty()) RaiseTv("tvEventCashier.tv_cashier_name is empty", "trackCashier");
    PropertiesNode p;
    p.SetString("tv_cashier_name", event.cashierName);
    SetIfNotEmpty(p, "tv_cashier_title", event.cashierTitle);
    SetIfNotEmpty(p, "tv_subitem", event.subitem);
    TrackFirstTime(kCashier, "TvEventCashier", context, p);
    RaiseTwiceLater();
}

void TvTrackerImpl::trackShare(const TvEventShare& event, const TvContextProperties* context) {
    PropertiesNode p;
    SetIfNotEmpty(p, "tv_aname", event.aname);
    SetIfNotEmpty(p, "tv_channel", event.channel);
    SetIfNotEmpty(p, "tv_position", event.position);
    SetIfNotEmpty(p, "tv_shared_name", event.sharedName);
    // result is optional; ToString raises for a value outside the four TvResult texts.
    if (event.result) p.SetString("tv_result", ToString(*event.result));
    TrackFirstTime(kShare, "TvEventShare", context, p);
    RaiseTwiceLater();
}

void TvTrackerImpl::trackFile(const TvEventFile& event, const TvContextProperties* context) {
    if (event.aname.empty()) RaiseTv("tvEventFile.aname is empty", "trackFile");
    PropertiesNode p;
    p.SetString("tv_aname", event.aname);
    // Written only when set; a value outside Input and Output raises "the io type is invalid".
    if (event.direction) p.SetString("tv_io", ToString(*event.direction));
    SetResultIfDefinite(p, "tv_result", event.result);
    SetIfNotEmpty(p, "tv_name", event.name);
    SetIfNotEmpty(p, "tv_ext", event.extension);
    // A size of zero or below is left out; the other optional numbers go through the present-only
    // helpers.
    if (event.size && *event.size > 0) p.SetNumber("tv_size", static_cast<double>(*event.size));
    SetIntegerIfPresent(p, "tv_duration", event.duration);
    SetNumberIfPresent(p, "tv_fps", event.fps);
    SetNumberIfPresent(p, "tv_bps", event.bps);
    SetIntegerIfPresent(p, "tv_width", event.width);
    SetIntegerIfPresent(p, "tv_height", event.height);
    SetIntegerIfPresent(p, "tv_depth", event.depth);
    TrackFirstTime(kFile, "TvEventFile", context, p);
    RaiseTwiceLater();
}

void TvTrackerImpl::trackOrder(const TvEventOrder& event, const TvContextProperties* context) {
    if (event.suitId.empty()) RaiseTv("tvEventOrder.tvSuitId is empty", "trackOrder");
    if (!event.currency) RaiseTv("tvEventOrder.tvCurrency is nullptr", "trackOrder");
    // The !(x > 0) form rejects zero and NaN as well as negative amounts, all with the same
    // message.
    if (!(event.originalAmount > 0)) RaiseTv("tvEventOrder.originalAmount is less than zero", "trackOrder");
    if (!(event.paidAmount > 0)) RaiseTv("tvEventOrder.paidAmount is less than zero", "trackOrder");
    PropertiesNode p;
    p.SetString("tv_suit_id", event.suitId);
    p.SetString("tv_currency", ToString(*event.currency));
    p.SetNumber("tv_paid_amount", static_cast<double>(event.paidAmount));
    p.SetNumber("tv_original_amount", static_cast<double>(event.originalAmount));
    SetIfNotEmpty(p, "tv_order_id", event.orderId);
    SetIfNotEmpty(p, "tv_subitem", event.subitem);
    SetIfNotEmpty(p, "tv_sku", event.sku);
    SetIntegerIfPresent(p, "tv_campaign_code", event.campaignCode);
    SetIfNotEmpty(p, "tv_voucher_id", event.voucherId);
    // The converted amounts are optional and written only when positive.
    SetNumberIfPositive(p, "tv_cur_original_amount", event.curOriginalAmount);
    SetNumberIfPositive(p, "tv_cur_paid_amount", event.curPaidAmount);
    SetIfNotEmpty(p, "tv_cashier_name", event.cashierName);
    SetIfNotEmpty(p, "tv_cashier_title", event.cashierTitle);
    TrackFirstTime(kOrder, "TvEventOrder", context, p);
    RaiseTwiceLater();
}

void TvTrackerImpl::trackPayment(const TvEventPayment& event, const TvContextProperties* context) {
    if (event.orderId.empty()) RaiseTv("tvEventPayment.tvOrderId is empty", "trackPayment");
    // Payment amounts need only be non-negative, so 0 passes and -1.5 raises "paidAmount =
    // -1.500000 is invalid". The paid amount is checked before the original.
    if (event.paidAmount < 0) RaiseTv("paidAmount = " + Fixed6(event.paidAmount) + " is invalid", "trackPayment");
    if (event.originalAmount < 0)
        RaiseTv("originalAmount = " + Fixed6(event.originalAmount) + " is invalid", "trackPayment");
    // Only Success and Fail are accepted; a missing result, Cancelled or Unknown raises.
    if (!event.result || (*event.result != TvResult::Success && *event.result != TvResult::Fail))
        RaiseTv("tvEventPayment.result is invalid", "trackPayment");
    if (!event.currency) RaiseTv("tvEventPayment.tvCurrency is nullptr", "trackPayment");
    if (!event.paidPlatform) RaiseTv("tvEventPayment.tvPaidPlatform is nullptr", "trackPayment");
    PropertiesNode p;
    p.SetString("tv_order_id", event.orderId);
    p.SetString("tv_paid_platform", ToString(*event.paidPlatform));
    p.SetString("tv_currency", ToString(*event.currency));
    p.SetNumber("tv_paid_amount", static_cast<double>(event.paidAmount));
    p.SetNumber("tv_original_amount", static_cast<double>(event.originalAmount));
    p.SetString("tv_result", ToString(*event.result));
    SetIfNotEmpty(p, "tv_suit_id", event.suitId);
    if (event.iapType) p.SetString("tv_iap_type", ToString(*event.iapType));
    SetIfNotEmpty(p, "tv_subitem", event.subitem);
    SetIfNotEmpty(p, "tv_sku", event.sku);
    SetIfNotEmpty(p, "tv_voucher_id", event.voucherId);
    SetIfNotEmpty(p, "tv_used_voucher_id", event.usedVoucherId);
    SetIntegerIfPresent(p, "tv_campaign_code", event.campaignCode);
    SetNumberIfPositive(p, "tv_cur_original_amount", event.curOriginalAmount);
    SetNumberIfPositive(p, "tv_cur_paid_amount", event.curPaidAmount);
    SetIfNotEmpty(p, "tv_cashier_name", event.cashierName);
    SetIfNotEmpty(p, "tv_cashier_title", event.cashierTitle);
    TrackFirstTime(kPayment, "TvEventPayment", context, p);

    // These four profile operations run for a failed payment too, and pending is raised by four
    // after them.
    Sdk::ProfileIncrement("tv_paid_count", int64_t{1});
    PropertiesNode consumption;
    consumption.SetNumber("tv_consumption", static_cast<double>(event.paidAmount));
    // tv_consumption grows by the paid amount, so a zero payment adds nothing.
    Sdk::ProfileIncrement(consumption);
    Sdk::ProfileSetOnce(NowAs("tv_first_paid_date"));
    Sdk::ProfileSet(NowAs("tv_last_paid_date"));
    m_context->pending += 4;
    // Only a successful payment sets vipLevel to 1 and saves the identity; a failed one leaves
    // vipLevel as it was.
    if (*event.result == TvResult::Success) {
        m_context->identity.vipLevel = 1;
        SaveIdentity(m_context->identity);
    }
    SendNow();
}

void TvTrackerImpl::trackUninstall(const std::string& reason, const TvContextProperties* context) {
    PropertiesNode p;
    SetIfNotEmpty(p, "tv_uninstall_reason", reason);
    TrackWithContext(kUninstall, "TvEventUninstall", context, p);
    SendNow();
}

void TvTrackerImpl::trackUpdate(const TvEventUpdate& event, const TvContextProperties* context) {
    PropertiesNode p;
    // ToString raises for an operation outside 0..4 before the switch runs.
    p.SetString("tv_update_op", ToString(event.operation));
    switch (event.operation) {
    case TvUpdateOp::UpdateCheck:
        // UpdateCheck writes tv_update_result even without a result, as an empty string.
        p.SetString("tv_update_result", event.result ? ToString(*event.result) : std::string());
        break;
    case TvUpdateOp::DownloadEnd:
    case TvUpdateOp::UpgrateEnd:
        // DownloadEnd and UpgrateEnd need both a result and an elapsed time. DownloadStart and
        // UpgrateStart carry only tv_update_op.
        if (!event.result) RaiseTv("Unknown updateResultInfo info", "trackUpdate");
        if (!event.elapsed) RaiseTv("invalid elapsed info", "trackUpdate");
        p.SetString("tv_update_result", ToString(*event.result));
        p.SetNumber("tv_elapsed", static_cast<double>(*event.elapsed));
        // $is_first_time marks only the end of an upgrade.
        if (event.operation == TvUpdateOp::UpgrateEnd) p.SetBoolean("$is_first_time", true);
        break;
    default: break;
    }
    TrackWithContext(kUpdate, "TvEventUpdate", context, p);
    SendNow();
}

void TvTrackerImpl::trackAppOpenNotification(const AppOpenNotification* n, const TvContextProperties* context) {
    // The pointer is checked first, then the required fields in the order planId, planType,
    // msgTitle; the first one that fails raises.
    if (!n) RaiseTv("&appOpenNotification is nullptr", "trackAppOpenNotification");
    if (n->planId.empty()) RaiseTv("planID is emptry", "trackAppOpenNotification");
    if (n->planType.empty()) RaiseTv("planType is emptry", "trackAppOpenNotification");
    if (n->msgTitle.empty()) RaiseTv("msgTitle is emptry", "trackAppOpenNotification");
    PropertiesNode p;
    p.SetString("$sf_msg_title", n->msgTitle);
    p.SetString("$sf_plan_id", n->planId);
    p.SetString("$sf_plan_type", n->planType);
    SetIfNotEmpty(p, "$sf_msg_content", n->msgContent);
    SetIfNotEmpty(p, "$sf_link_url", n->linkUrl);
    SetIfNotEmpty(p, "$sf_audience_id", n->audienceId);
    SetIfNotEmpty(p, "$sf_plan_strategy_id", n->planStrategyId);
    SetIfNotEmpty(p, "$sf_strategy_unit_id", n->strategyUnitId);
    TrackFirstTime(kAppOpenNotification, "AppOpenNotification", context, p);
    RaiseOnceLater();
}

}  // namespace tarvo::tracking

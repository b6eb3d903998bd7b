#pragma once
// The typed event records handed to the tracker. Strings are UTF-8; an
// empty optional string is left out of the record; optional numbers are
// absent when empty.
#include <optional>
#include <string>

#include "analytics/tracker/TvEnums.h"

namespace tarvo::tracking {

struct TvEventClick {
    std::string aname;
    std::string name;  // required
    ClickType clickType = ClickType::Others;
    std::string title, module, position;
    std::optional<int> tabIndex;
    std::string tabName;
    std::optional<int> bannerIndex;
    std::string bannerName;
};

struct TvEventView {
    std::string aname;
    std::string name;  // required
    std::string title, position;
};

struct TvEventTask {
    std::string aname;
    std::string name;  // required
    std::string reason;
    std::optional<float> elapsed;  // seconds
    std::optional<TvResult> result;
};

struct TvEventCashier {
    std::string cashierName;  // required
    std::string cashierTitle, subitem;
};

struct TvEventShare {
    std::string aname, channel, position, sharedName;
    std::optional<TvResult> result;
};

struct TvEventFile {
    std::string aname;  // required
    std::string name;
    std::optional<TvFileIo> direction;
    std::string extension;
    std::optional<float> size;
    std::optional<int> duration;
    std::optional<float> fps, bps;
    std::optional<int> width, height, depth;
    std::optional<TvResult> result;
};

struct TvEventOrder {
    std::string orderId, subitem, sku;
    std::string suitId;                  // required
    std::optional<TvCurrency> currency;  // required
    float originalAmount = 0;            // must be above 0
    std::string voucherId;
    float paidAmount = 0;  // must be above 0
    std::string cashierName, cashierTitle;
    std::optional<int> campaignCode;
    float curOriginalAmount = 0, curPaidAmount = 0;  // written only when above 0
};

struct TvEventPayment {
    std::string orderId;  // required
    std::string subitem, sku;
    std::optional<TvCurrency> currency;  // required
    float originalAmount = 0;            // not negative
    std::optional<int> campaignCode;
    std::string voucherId, usedVoucherId;
    float paidAmount = 0;  // not negative
    std::string suitId, cashierName, cashierTitle;
    std::optional<TvPaidPlatform> paidPlatform;  // required
    std::optional<TvResult> result;              // required: Success or Fail
    std::optional<TvIapType> iapType;
    float curOriginalAmount = 0, curPaidAmount = 0;  // written only when above 0
};

struct TvEventUpdate {
    TvUpdateOp operation = TvUpdateOp::UpdateCheck;
    std::optional<TvUpdateResult> result;
    std::optional<float> elapsed;
};

struct AppOpenNotification {
    std::string msgTitle, msgContent, linkUrl, planId, audienceId, planStrategyId, planType, strategyUnitId;
};

struct TvUserInfo {
    std::string userId, userName;
    TvUserType userType = TvUserType::Unknown;
    std::string nickname, portrait, mobilePhone, email, weixin, qq, deviceId, createdTime, lastLoginTime, lastIp;
    int vipLevel = 0;
    std::string vipEndDate;
};

}  // namespace tarvo::tracking

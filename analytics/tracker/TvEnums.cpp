/*
 * Maps each tracker enumeration to its wire text. Every table-backed converter passes its text
 * array, the enum's first value and its error prefix to Lookup, which range-checks the value and
 * indexes the array. TvFileIo alone is decided by two comparisons. Each table must list its texts
 * in enum order, because the index is the value minus the first value.
 */
#include "analytics/tracker/TvEnums.h"

#include <array>
#include <span>

#include "analytics/tracker/TvException.h"

namespace tarvo::tracking {
namespace {

// Valid values run from first to first + size - 1. For TvIapType (first 1, four texts), 1 gives
// "Consumable", while 0 or 5 raise, e.g. "Unknown tvIapType [5]!".
std::string Lookup(std::span<const char* const> texts, int first, int value, const char* error,
                   const char* function = "toString") {
    if (value < first || value >= first + static_cast<int>(texts.size()))
        RaiseTv(error + std::to_string(value) + "]!", function);
    return texts[static_cast<size_t>(value - first)];
}

}  // namespace

std::string EditionText(int edition) {
    // The position in the array is the edition number.
    static constexpr std::array texts{"china", "overseas"};
    return Lookup(texts, 0, edition, "Unknown edition [");
}

std::string ToString(TvResult value) {
    static constexpr std::array texts{"Success", "Cancelled", "Fail", "Unknown"};
    return Lookup(texts, 0, static_cast<int>(value), "Unknown task result [");
}

std::string ToString(ClickType value) {
    static constexpr std::array texts{"Button", "Banner", "Tutorial", "File", "Others"};
    return Lookup(texts, 0, static_cast<int>(value), "Unknown ClickType [");
}

std::string ToString(TvUserType value) {
    // Twelve texts, for values 0 to 11 in TvUserType declaration order.
    static constexpr std::array texts{"unknown", "mobilephone", "email", "weixin",      "qq",     "deviceid",
                                      "baidu",   "huawei",      "apple", "tarvouserid", "google", "facebook"};
    return Lookup(texts, 0, static_cast<int>(value), "Unknown user type [", "userType");
}

std::string ToString(TvFileIo value) {
    if (value == TvFileIo::Input) return "Input";
    if (value == TvFileIo::Output) return "Output";
    // RaiseTv never returns, so no return statement follows.
    RaiseTv("the io type is invalid", "toString");
}

std::string ToString(TvCurrency value) {
    static constexpr std::array texts{"CNY", "USD", "EUR", "HKD", "TWD", "MOP", "SGD", "JPY", "KRW", "INR", "GBP"};
    return Lookup(texts, 0, static_cast<int>(value), "Unknown currency [");
}

std::string ToString(TvPaidPlatform value) {
    static constexpr std::array texts{"Alipay",    "WeChatPay", "PayPal",   "Tenpay", "CIECC",
                                      "GooglePay", "HuaweiPay", "AppleIAP", "Paddle", "ChinaUnionPay"};
    return Lookup(texts, 0, static_cast<int>(value), "Unknown paid platform [");
}

std::string ToString(TvIapType value) {
    static constexpr std::array texts{"Consumable", "NonConsumable", "AutoRenewable", "NonRenewable"};
    // The table starts at 1 because TvIapType has no value 0.
    return Lookup(texts, 1, static_cast<int>(value), "Unknown tvIapType [");
}

std::string ToString(TvUpdateOp value) {
    static constexpr std::array texts{"UpdateCheck", "DownloadStart", "DownloadEnd", "UpgrateStart", "UpgrateEnd"};
    return Lookup(texts, 0, static_cast<int>(value), "Unknown TvUpdateOp [");
}

std::string ToString(TvUpdateResult value) {
    static constexpr std::array texts{"Success", "Cancelled", "Timeout", "Fail", "Latest", "Updateable"};
    return Lookup(texts, 0, static_cast<int>(value), "Unknown TvUpdateResult [");
}

}  // namespace tarvo::tracking

#pragma once
// The tracker's enumerations and their wire texts. A value outside its list
// (reachable through a cast) raises TvException with the list's error text,
// the value in decimal and "]!" (function "toString"), unless noted.
#include <string>

namespace tarvo::tracking {

enum class TvResult : int { Success = 0, Cancelled = 1, Fail = 2, Unknown = 3 };
enum class ClickType : int { Button = 0, Banner = 1, Tutorial = 2, File = 3, Others = 4 };
enum class TvUserType : int {
    Unknown = 0,
    MobilePhone,
    Email,
    Weixin,
    QQ,
    DeviceId,
    Baidu,
    Huawei,
    Apple,
    TarvoUserId,
    Google,
    Facebook
};
enum class TvFileIo : int { Input = 0, Output = 1 };
enum class TvCurrency : int { CNY = 0, USD, EUR, HKD, TWD, MOP, SGD, JPY, KRW, INR, GBP };
enum class TvPaidPlatform : int {
    Alipay = 0,
    WeChatPay,
    PayPal,
    Tenpay,
    CIECC,
    GooglePay,
    HuaweiPay,
    AppleIAP,
    Paddle,
    ChinaUnionPay
};
enum class TvIapType : int { Consumable = 1, NonConsumable = 2, AutoRenewable = 3, NonRenewable = 4 };
enum class TvUpdateOp : int { UpdateCheck = 0, DownloadStart, DownloadEnd, UpgrateStart, UpgrateEnd };
enum class TvUpdateResult : int { Success = 0, Cancelled, Timeout, Fail, Latest, Updateable };

// 0 "china", 1 "overseas".
std::string EditionText(int edition);
std::string ToString(TvResult value);
std::string ToString(ClickType value);
std::string ToString(TvUserType value);  // raised with function "userType"
std::string ToString(TvFileIo value);    // "the io type is invalid", no number
std::string ToString(TvCurrency value);
std::string ToString(TvPaidPlatform value);
std::string ToString(TvIapType value);
std::string ToString(TvUpdateOp value);
std::string ToString(TvUpdateResult value);

}  // namespace tarvo::tracking

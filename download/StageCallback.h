#pragma once
// The event vocabulary of the engine's stages (download, uninstall, install)
// and the callable through which every stage reports.
//
// A StageCallback is called on the worker thread that produced the event, in
// the order the stage produces them; nothing is queued. The text is valid only
// during the call (empty when the event carries none): the receiver copies
// what it keeps and must return promptly.
#include <cstdint>
#include <functional>
#include <string>

using StageCallback = std::function<void(int32_t code, double value, const std::wstring& text)>;

// Download events (every downloader).
inline constexpr int32_t DL_CODE_START = 1001;     // task began; 1.0
inline constexpr int32_t DL_CODE_PROGRESS = 1002;  // fraction done, 0.0 to 1.0
inline constexpr int32_t DL_CODE_SUCCESS = 1003;   // package complete at the package path
inline constexpr int32_t DL_CODE_FAIL = 1004;      // failed for good; value = last result code
inline constexpr int32_t DL_CODE_RETRY = 1005;     // rejected once: the receiver starts the downloader again
inline constexpr int32_t DL_CODE_ERROR = 1006;     // verification problem; followed by 1003, 1004 or 1005

// Installation events (package runner).
inline constexpr int32_t IST_CODE_START = 2001;
inline constexpr int32_t IST_CODE_PROGRESS = 2002;
inline constexpr int32_t IST_CODE_SUCCESS = 2003;
inline constexpr int32_t IST_CODE_FAIL = 2004;

// Information reported by the package (there is no 3006).
inline constexpr int32_t IST_INFO_INST_PATH = 3000;
inline constexpr int32_t IST_INFO_EXE_PATH = 3001;
inline constexpr int32_t IST_INFO_UNINST_EXE = 3002;
inline constexpr int32_t IST_INFO_UNINST_EP = 3003;
inline constexpr int32_t IST_INFO_START_URL = 3004;
inline constexpr int32_t IST_INFO_STARTUP_STYLE = 3005;
inline constexpr int32_t IST_INFO_TOP_SHOW_DETENTION = 3007;
inline constexpr int32_t IST_INFO_FINISH_CLOSE_DETENTION = 3008;
inline constexpr int32_t IST_INFO_MESSAGE = 3009;

// Uninstall events (runner of the previous version's uninstaller).
inline constexpr int32_t UNIST_CODE_START = 5001;  // never sent by the runner; still accepted
inline constexpr int32_t UNIST_CODE_PROGRESS = 5002;
inline constexpr int32_t UNIST_CODE_SUCCESS = 5003;
inline constexpr int32_t UNIST_CODE_FAIL = 5004;
inline constexpr int32_t UNIST_CODE_ERROR = 5005;

#pragma once
// The command-line switch map: "-name=value" arguments split at the first
// "="; anything else is a key with an empty value; the first occurrence of a
// key wins. Keys compare case-sensitively.
#include <map>
#include <string>

namespace Utils {

class CommandLine {
public:
    explicit CommandLine(const std::wstring& commandLine);

    bool Has(const std::wstring& key) const;
    std::wstring Text(const std::wstring& key) const;
    // Decimal; `fallback` when absent, not a number or outside the int range.
    int Integer(const std::wstring& key, int fallback = 0) const;
    bool Flag(const std::wstring& key) const;  // value exactly "true"
    // `fallback` when absent, not a number or out of range.
    double Real(const std::wstring& key, double fallback) const;

    const std::map<std::wstring, std::wstring>& entries() const { return m_entries; }

private:
    std::map<std::wstring, std::wstring> m_entries;
};

// Number conversions shared with the configuration file reading.
// nullopt-free form: false when the text is not a number or out of range.
bool ParseInteger(const std::wstring& text, int& out);
bool ParseReal(const std::wstring& text, double& out);

}  // namespace Utils

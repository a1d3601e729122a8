#pragma once
// String tables per locale, locale selection with fallbacks, and smart-string formatting.
//
// Tables live in assets/i18n/<code>.json as {"<table>": {"<key>": "<text>"}, ...} and an optional
// "_locale" object: {"name": "...", "fallbacks": ["en"], "metadata": {"k": "v"}}.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/base/errors.h"

namespace qb::l10n {

/// One metadata entry of a locale; a fallback entry names the locale to fall back to.
struct Metadata {
    std::string key;
    std::string value;
    bool isFallback = false;
};

struct Locale {
    std::string code;  ///< "en", "es-419"
    std::string name;
    std::vector<Metadata> metadata;
    /// table -> key -> text
    std::map<std::string, std::map<std::string, std::string>> tables;

    std::vector<std::string> Fallbacks() const;
};

/// A value handed to the smart formatter: text, numbers, or an object with named fields.
struct Value;
using Object = std::map<std::string, Value>;
struct Value {
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, std::shared_ptr<Object>> v;
    Value() = default;
    Value(bool b) : v(b) {}
    Value(int i) : v(static_cast<std::int32_t>(i)) {}
    Value(std::int64_t i) : v(i) {}
    Value(double d) : v(d) {}
    Value(float f) : v(static_cast<double>(f)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(Object o) : v(std::make_shared<Object>(std::move(o))) {}
    bool isNone() const { return std::holds_alternative<std::monostate>(v); }
    const Value* Field(const std::string& name) const;
    /// Plain text form (invariant culture).
    std::string ToString() const;
};

/// Arguments: by position ({0}) and by name ({amount}).
struct Args {
    std::vector<Value> indexed;
    std::map<std::string, Value> named;
    Args() = default;
    Args(std::initializer_list<Value> values) : indexed(values) {}
    Args& Set(const std::string& name, Value value) {
        named[name] = std::move(value);
        return *this;
    }
};

/// What a formatter sees of one placeholder.
struct FormattingInfo {
    const Value* current = nullptr;  ///< the selected value (none when the selector found nothing)
    std::string formatterName;       ///< "" when the placeholder names none
    std::string formatterOptions;    ///< text inside the formatter's parentheses
    std::string format;              ///< text after the second colon
    std::string output;              ///< what the formatter writes
};

/// A named formatter of smart strings ("plural", "" for placeholders without a name, ...).
class IFormatter {
public:
    virtual ~IFormatter() = default;
    virtual std::vector<std::string> Names() const = 0;
    /// True when it wrote the value; false lets other formatters try.
    virtual bool TryEvaluateFormat(FormattingInfo& info) = 0;
};

class FormatError : public qb::FormatException {
public:
    using FormatException::FormatException;
};

/// Formats "{0}", "{name}", "{a.b}", "{0:N0}", "{n:plural:one|many}" and "{x:name(options):format}".
/// A malformed format throws FormatError.
class SmartFormatter {
public:
    SmartFormatter();
    void AddFormatter(std::shared_ptr<IFormatter> formatter);
    std::string Format(const std::string& format, const Args& args) const;

private:
    std::vector<std::shared_ptr<IFormatter>> formatters_;
};

/// "N0"-style grouping of an integer with the given separator.
std::string GroupThousands(std::int64_t value, const std::string& separator);

/// Chooses the locale at start-up; the first selector that returns a code wins.
class IStartupLocaleSelector {
public:
    virtual ~IStartupLocaleSelector() = default;
    virtual std::optional<std::string> GetStartupLocale(class Localization& localization) = 0;
};

/// The localisation service: available locales, the selected one, lookups with fallbacks.
class Localization {
public:
    /// Loads every *.json under `folder`; a broken file is logged and skipped.
    void LoadFolder(const std::string& folder);
    /// Loads one locale from JSON text; throws FormatError on bad JSON.
    void LoadLocale(const std::string& code, const std::string& jsonText);
    void AddLocale(Locale locale);
    Locale* FindLocale(const std::string& code);
    const std::vector<Locale>& availableLocales() const { return locales_; }

    void AddStartupSelector(std::shared_ptr<IStartupLocaleSelector> selector);
    /// Runs the selectors; falls back to `defaultCode`, then to the first locale.
    void SelectStartupLocale(const std::string& defaultCode = "en");
    /// Selects a locale by code; an unknown code changes nothing and returns false.
    bool SelectLocale(const std::string& code);
    const Locale* selectedLocale() const;
    /// Called after the selected locale changes.
    void OnSelectedLocaleChanged(std::function<void(const Locale&)> callback);

    /// Text of table/key in the selected locale, then its fallbacks; none when missing everywhere.
    std::optional<std::string> GetRaw(const std::string& table, const std::string& key) const;
    /// Formatted text; a missing entry gives the key itself, a format error logs and gives the raw text.
    std::string Get(const std::string& table, const std::string& key, const Args& args = {}) const;

    SmartFormatter& formatter() { return formatter_; }
    const SmartFormatter& formatter() const { return formatter_; }

private:
    std::vector<Locale> locales_;
    std::string selected_;
    std::vector<std::shared_ptr<IStartupLocaleSelector>> selectors_;
    std::vector<std::function<void(const Locale&)>> changed_;
    SmartFormatter formatter_;
};

/// Picks the locale from the environment (LC_ALL, LC_MESSAGES, LANG: "es_MX.UTF-8" gives "es-MX",
/// then "es").
class SystemLocaleSelector : public IStartupLocaleSelector {
public:
    std::optional<std::string> GetStartupLocale(Localization& localization) override;
};

}  // namespace qb::l10n

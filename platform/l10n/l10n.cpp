/*
 * Loads string tables from JSON, picks a locale and turns a table key into text with its
 * placeholders filled in. A lookup goes through Get, which has GetRaw search the selected locale
 * and its fallbacks, then passes the raw text to SmartFormatter::Format. Format hands each
 * placeholder to a matching formatter, or else to the number formats and Value::ToString. The
 * selection is kept as a code, not a pointer, so locales should be loaded before
 * SelectStartupLocale or SelectLocale, which refuse a code they cannot find.
 */
#include "platform/l10n/l10n.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/base/json_reader.h"
#include "core/base/log.h"

namespace qb::l10n {

// Keeps the metadata order, which is the order in which GetRaw queues the fallbacks.
std::vector<std::string> Locale::Fallbacks() const {
    std::vector<std::string> out;
    for (const auto& m : metadata)
        if (m.isFallback) out.push_back(m.value);
    return out;
}

// A value that is no object, a null object pointer and a missing name all give null, which Format
// turns into a FormatError.
const Value* Value::Field(const std::string& name) const {
    if (auto obj = std::get_if<std::shared_ptr<Object>>(&v)) {
        if (!*obj) return nullptr;
        auto it = (*obj)->find(name);
        return it == (*obj)->end() ? nullptr : &it->second;
    }
    return nullptr;
}

namespace {

std::string DoubleText(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

// Only the two integer types pass; a double such as 3.0 or a bool is refused, and out is then left
// unset.
bool AsInteger(const Value& value, std::int64_t& out) {
    if (auto i = std::get_if<std::int32_t>(&value.v)) {
        out = *i;
        return true;
    }
    if (auto l = std::get_if<std::int64_t>(&value.v)) {
        out = *l;
        return true;
    }
    return false;
}

bool AsNumber(const Value& value, double& out) {
    std::int64_t i;
    if (AsInteger(value, i)) {
        out = static_cast<double>(i);
        return true;
    }
    if (auto d = std::get_if<double>(&value.v)) {
        out = *d;
        return true;
    }
    return false;
}

// Standard numeric formats of the invariant culture: N, D, F with an optional precision.
bool StandardNumberFormat(const Value& value, const std::string& format, std::string& out) {
    // False means the format does not apply to this value, and Format then falls back to
    // Value::ToString.
    if (format.empty()) return false;
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    int precision = -1;
    if (format.size() > 1) {
        char* end = nullptr;
        long p = std::strtol(format.c_str() + 1, &end, 10);
        // The whole rest must be a number from 0 to 30: "N2" passes, "N2x" does not.
        if (!end || *end != '\0' || p < 0 || p > 30) return false;
        precision = static_cast<int>(p);
    }
    double number;
    if (!AsNumber(value, number)) return false;
    std::int64_t integer;
    bool isInt = AsInteger(value, integer);
    switch (kind) {
        case 'D': {
            if (!isInt) return false;
            std::string digits = std::to_string(integer < 0 ? -integer : integer);
            // Precision is the minimum digit count without the sign: -42 with "D5" becomes
            // "-00042".
            if (precision > 0 && static_cast<int>(digits.size()) < precision)
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            out = (integer < 0 ? "-" : "") + digits;
            return true;
        }
        case 'F':
        case 'N': {
            int decimals = precision < 0 ? 2 : precision;
            char buf[128];
            // Formats the magnitude only; the sign is added at the end so that grouping sees
            // nothing but digits.
            std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(number));
            std::string text = buf;
            std::string intPart = text.substr(0, text.find('.'));
            std::string frac = text.find('.') == std::string::npos ? "" : text.substr(text.find('.'));
            if (kind == 'N') {
                std::string grouped;
                int n = 0;
                // Walks the digits from the right and puts a comma before every fourth one:
                // 1234567.891 with "N2" has the integer part "1234567", which becomes "1,234,567",
                // and the result is "1,234,567.89".
                for (auto it = intPart.rbegin(); it != intPart.rend(); ++it, ++n) {
                    if (n > 0 && n % 3 == 0) grouped.insert(grouped.begin(), ',');
                    grouped.insert(grouped.begin(), *it);
                }
                intPart = grouped;
            }
            // The sign depends on the rounded text, so -0.001 with "F2" gives "0.00" and not
            // "-0.00".
            bool negative = number < 0 && (std::stod(text) != 0.0);
            out = (negative ? "-" : "") + intPart + frac;
            return true;
        }
        default:
            return false;
    }
}

// Splits "a|b|c" at top-level pipes (pipes inside nested braces stay).
std::vector<std::string> SplitBranches(const std::string& text) {
    // Starts with one part, so empty text yields one empty branch. "{0:a|b}|c" splits into
    // "{0:a|b}" and "c".
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : text) {
        if (c == '{') ++depth;
        if (c == '}') --depth;
        if (c == '|' && depth == 0) {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    return parts;
}

// Picks one of the pipe-separated branches by a number and returns it unformatted; Format then
// fills any placeholders in it. "{0:plural:one item|{} items}" with 5 picks "{} items" and ends as
// "5 items". It has no empty name, so it runs only when a placeholder names it. Refusing a
// non-number or a single branch makes Format throw.
class PluralFormatter : public IFormatter {
public:
    std::vector<std::string> Names() const override { return {"plural", "p"}; }
    bool TryEvaluateFormat(FormattingInfo& info) override {
        double n;
        if (!info.current || !AsNumber(*info.current, n)) return false;
        auto branches = SplitBranches(info.format);
        if (branches.size() < 2) return false;
        // English rule: exactly one takes the first form; with three forms, zero takes the first.
        size_t pick = n == 1 ? 0 : 1;
        // With three branches 0, 1 and 5 take the first, second and third; with two, 0 takes the
        // second.
        if (branches.size() >= 3) pick = n == 0 ? 0 : (n == 1 ? 1 : 2);
        info.output = branches[std::min(pick, branches.size() - 1)];
        return true;
    }
};

}  // namespace

std::string Value::ToString() const {
    // The visitor needs an overload for each type the variant can hold, so a new value type must
    // be added here too.
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return DoubleText(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const std::shared_ptr<Object>&) const { return "[object]"; }
    };
    return std::visit(Visitor{}, v);
}

// Inserts the separator between groups of three digits counted from the right, so none ever leads:
// -1234567 with "," gives "-1,234,567". The separator is inserted whole and may be longer than one
// character.
std::string GroupThousands(std::int64_t value, const std::string& separator) {
    // Magnitude without overflow for the most negative value.
    unsigned long long magnitude = value < 0 ? static_cast<unsigned long long>(-(value + 1)) + 1ULL
                                             : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    int n = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++n) {
        if (n > 0 && n % 3 == 0) out.insert(0, separator);
        out.insert(out.begin(), *it);
    }
    return (value < 0 ? "-" : "") + out;
}

SmartFormatter::SmartFormatter() { AddFormatter(std::make_shared<PluralFormatter>()); }

// Registration order matters: among formatters that share a name, Format takes the first that
// accepts the value. A null formatter is ignored.
void SmartFormatter::AddFormatter(std::shared_ptr<IFormatter> formatter) {
    if (formatter) formatters_.push_back(std::move(formatter));
}

// Copies plain text, reads "{{" and "}}" as literal braces and replaces each placeholder. A stray
// or missing brace, a selector without a value or a named formatter that declines throws
// FormatError, so no partial text is returned.
std::string SmartFormatter::Format(const std::string& format, const Args& args) const {
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw FormatError("Unexpected '}' at " + std::to_string(i) + " in \"" + format + "\"");
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // Find the matching close brace, allowing nested placeholders in the format part.
        size_t depth = 1, j = i + 1;
        for (; j < format.size() && depth > 0; ++j) {
            if (format[j] == '{') ++depth;
            else if (format[j] == '}') --depth;
        }
        if (depth != 0) throw FormatError("Missing '}' in \"" + format + "\"");
        // j is one past the closing brace, hence the 2: for "{ab}" i is 0 and j is 4, so two
        // characters are taken.
        std::string body = format.substr(i + 1, j - i - 2);
        i = j;

        std::string selector = body, rest;
        bool hasRest = false;
        // Only the first colon ends the selector; later ones belong to the formatter or its
        // format.
        if (auto colon = body.find(':'); colon != std::string::npos) {
            selector = body.substr(0, colon);
            rest = body.substr(colon + 1);
            hasRest = true;
        }
        // Select the value: "" is the first argument, "a.b" walks object fields.
        const Value* current = nullptr;
        // The part before the first dot picks the argument. A named argument wins over an index,
        // so an argument named "0" hides the first indexed one.
        std::string first = selector.substr(0, selector.find('.'));
        if (selector.empty()) {
            if (!args.indexed.empty()) current = &args.indexed[0];
        } else if (auto it = args.named.find(first); it != args.named.end()) {
            current = &it->second;
        } else if (!first.empty() && std::all_of(first.begin(), first.end(), ::isdigit)) {
            size_t index = std::stoul(first);
            if (index < args.indexed.size()) current = &args.indexed[index];
        }
        if (!current) throw FormatError("Could not evaluate the selector \"" + selector + "\"");
        // Each round takes the field between two dots: in "player.stats.hp" the dots are at 6 and
        // 12, giving "stats" and then "hp".
        size_t dot = selector.find('.');
        while (dot != std::string::npos) {
            size_t next = selector.find('.', dot + 1);
            std::string field = selector.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
            current = current->Field(field);
            if (!current) throw FormatError("Could not evaluate the selector \"" + selector + "\"");
            dot = next;
        }

        FormattingInfo info;
        info.current = current;
        if (hasRest) {
            // "name(options):format" or "name:format" names a formatter; anything else is a format.
            size_t colon = rest.find(':');
            std::string head = colon == std::string::npos ? rest : rest.substr(0, colon);
            std::string name = head.substr(0, head.find('('));
            bool known = false;
            for (const auto& f : formatters_)
                for (const auto& n : f->Names())
                    if (!n.empty() && n == name) known = true;
            // "plural:a|b" names a formatter and keeps "a|b" as its format. "N2" matches no
            // formatter name, so all of it is the format.
            if (known) {
                info.formatterName = name;
                // In "plural(en)" the parenthesis is at 6 and the size is 10, so two characters,
                // "en", become the options.
                if (auto open = head.find('('); open != std::string::npos)
                    info.formatterOptions = head.substr(open + 1, head.size() - open - 2);
                info.format = colon == std::string::npos ? "" : rest.substr(colon + 1);
            } else {
                info.format = rest;
            }
        }
        bool done = false;
        for (const auto& f : formatters_) {
            auto names = f->Names();
            // Without a formatter name this lets through only formatters that list an empty name,
            // which act as defaults.
            if (std::find(names.begin(), names.end(), info.formatterName) == names.end()) continue;
            // Cleared for each try, so text left by a formatter that declined cannot leak into the
            // next one's result.
            info.output.clear();
            if (f->TryEvaluateFormat(info)) {
                done = true;
                break;
            }
        }
        if (done) {
            // A formatter's output may hold placeholders; "{}" there is the current value.
            if (info.output.find('{') != std::string::npos) {
                // The current value goes in front, so inside the output "{}" and "{0}" mean that
                // value and the outer "{0}" becomes "{1}". Named arguments stay the same.
                Args inner = args;
                inner.indexed.insert(inner.indexed.begin(), *current);
                out += Format(info.output, inner);
            } else {
                out += info.output;
            }
            continue;
        }
        // An explicitly named formatter must succeed; only unnamed placeholders go on to the
        // number formats and plain text.
        if (!info.formatterName.empty())
            throw FormatError("No formatter named \"" + info.formatterName + "\" could format the value");
        std::string text;
        if (StandardNumberFormat(*current, info.format, text)) out += text;
        else out += current->ToString();
    }
    return out;
}

// ---- Localization ----

void Localization::LoadLocale(const std::string& code, const std::string& jsonText) {
    std::string problem;
    const auto parsed = JsonReader::TryParse(jsonText, "string table \"" + code + "\"", &problem);
    if (!parsed) throw FormatError(problem);
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) throw FormatError("string table \"" + code + "\" is not a JSON object");
    // Filled completely before AddLocale is called, so a parse error leaves an already loaded
    // locale of the same code untouched.
    Locale locale;
    locale.code = code;
    locale.name = code;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // "_locale" is reserved for the display name, metadata and fallbacks, and never becomes a
        // string table.
        if (it.key() == "_locale") {
            const auto& meta = it.value();
            if (meta.contains("name") && meta["name"].is_string()) locale.name = meta["name"];
            if (meta.contains("metadata") && meta["metadata"].is_object())
                for (auto m = meta["metadata"].begin(); m != meta["metadata"].end(); ++m)
                    locale.metadata.push_back({m.key(), m.value().is_string() ? m.value().get<std::string>() : m.value().dump(), false});
            if (meta.contains("fallbacks") && meta["fallbacks"].is_array())
                for (const auto& f : meta["fallbacks"])
                    if (f.is_string()) locale.metadata.push_back({"fallback", f.get<std::string>(), true});
            continue;
        }
        // Other top-level keys are tables; those that are not objects, and entries that are not
        // strings, are skipped, so a lookup for them goes on to the fallbacks.
        if (!it.value().is_object()) continue;
        auto& table = locale.tables[it.key()];
        for (auto e = it.value().begin(); e != it.value().end(); ++e)
            if (e.value().is_string()) table[e.key()] = e.value().get<std::string>();
    }
    AddLocale(std::move(locale));
}

void Localization::LoadFolder(const std::string& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        Log::Error("l10n", "cannot read string tables in " + folder + ": " + ec.message());
        return;
    }
    // Directory order is unspecified. Sorting fixes the order of locales_, whose first entry is
    // the last resort of SelectStartupLocale.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // The file name without its extension is the locale code, as in "en.json" for "en". A bad
        // file is logged and the others still load.
        try {
            LoadLocale(path.stem().string(), text.str());
        } catch (const std::exception& e) {
            Log::Error("l10n", "skipping " + path.string() + ": " + e.what());
        }
    }
}

// Keeps codes unique by replacing a locale in its place. Listeners are not told, even when the
// replaced locale is the selected one.
void Localization::AddLocale(Locale locale) {
    if (Locale* existing = FindLocale(locale.code)) {
        *existing = std::move(locale);
        return;
    }
    locales_.push_back(std::move(locale));
}

Locale* Localization::FindLocale(const std::string& code) {
    for (auto& l : locales_)
        if (l.code == code) return &l;
    return nullptr;
}

void Localization::AddStartupSelector(std::shared_ptr<IStartupLocaleSelector> selector) {
    if (selector) selectors_.push_back(std::move(selector));
}

// Tries the selectors in the order they were added, then the default, then the first loaded
// locale. A selector that proposes a locale not loaded is passed over. With no locales loaded,
// nothing is selected.
void Localization::SelectStartupLocale(const std::string& defaultCode) {
    for (const auto& s : selectors_) {
        auto code = s->GetStartupLocale(*this);
        if (code && SelectLocale(*code)) return;
    }
    if (SelectLocale(defaultCode)) return;
    if (!locales_.empty()) SelectLocale(locales_.front().code);
}

bool Localization::SelectLocale(const std::string& code) {
    Locale* locale = FindLocale(code);
    if (!locale) return false;
    // Selecting the current locale again succeeds without calling the listeners.
    if (selected_ == code) return true;
    // Set before the callbacks run, so a listener that calls Get already reads the new locale.
    selected_ = code;
    // Iterates over a copy, because a listener may register another one and so change changed_
    // during the loop. The newcomer is first called at the next change.
    auto callbacks = changed_;
    for (auto& cb : callbacks) {
        try {
            cb(*locale);
        } catch (const std::exception& e) {
            Log::Error("l10n", std::string("locale listener threw: ") + e.what());
        }
    }
    return true;
}

const Locale* Localization::selectedLocale() const {
    for (const auto& l : locales_)
        if (l.code == selected_) return &l;
    return nullptr;
}

void Localization::OnSelectedLocaleChanged(std::function<void(const Locale&)> callback) {
    changed_.push_back(std::move(callback));
}

std::optional<std::string> Localization::GetRaw(const std::string& table, const std::string& key) const {
    // The chain grows while it is walked: if "de-AT" falls back to "de" and "en", and "de" to
    // "en", it becomes "de-AT", "de", "en". At most 16 codes are tried, and a code with no loaded
    // locale is skipped.
    std::vector<std::string> chain{selected_};
    // Breadth-first through fallbacks, each locale once (fallback cycles are harmless).
    for (size_t i = 0; i < chain.size() && i < 16; ++i) {
        const Locale* locale = nullptr;
        for (const auto& l : locales_)
            if (l.code == chain[i]) locale = &l;
        if (!locale) continue;
        if (auto t = locale->tables.find(table); t != locale->tables.end())
            if (auto e = t->second.find(key); e != t->second.end()) return e->second;
        for (const auto& f : locale->Fallbacks())
            if (std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    }
    return std::nullopt;
}

// Gives displayable text even on failure: a missing entry returns the key itself, and a format
// error is logged and returns the raw text.
std::string Localization::Get(const std::string& table, const std::string& key, const Args& args) const {
    auto raw = GetRaw(table, key);
    if (!raw) return key;
    try {
        return formatter_.Format(*raw, args);
    } catch (const FormatError& e) {
        Log::Error("l10n", table + "/" + key + ": " + e.what());
        return *raw;
    }
}

std::optional<std::string> SystemLocaleSelector::GetStartupLocale(Localization& localization) {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // The first variable that is set and not empty decides alone; if its locale is not loaded,
        // the later ones are not consulted.
        if (!value || !*value) continue;
        std::string text = value;
        // Cuts the encoding and the modifier and switches to the hyphen form: "de_DE.UTF-8"
        // becomes "de-DE". If that is not loaded, plain "de" is tried.
        text = text.substr(0, text.find('.'));
        text = text.substr(0, text.find('@'));
        std::replace(text.begin(), text.end(), '_', '-');
        // These name no language, so no locale is proposed and SelectStartupLocale moves on to its
        // next choice.
        if (text == "C" || text == "POSIX") return std::nullopt;
        if (localization.FindLocale(text)) return text;
        std::string language = text.substr(0, text.find('-'));
        if (localization.FindLocale(language)) return language;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace qb::l10n

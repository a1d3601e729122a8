#pragma once
// Kind of a competition: the weekly long one or the daily short one.
#include <cstdint>
#include <string_view>

namespace qb {

enum class eCompetitionType : std::int32_t {
    Long = 0,
    Short = 1,
};

/// The member's name ("Long", "Short"), as it stands in stored flag ids.
constexpr std::string_view ToString(eCompetitionType type) {
    switch (type) {
        case eCompetitionType::Long: return "Long";
        case eCompetitionType::Short: return "Short";
    }
    return "";
}

}  // namespace qb

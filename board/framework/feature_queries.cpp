/*
 * Sorts tiles into kinds from two questions: whether the model hands out a regular feature, and
 * whether each feature or listener on it is of the regular type. The bonus and obstacle tests
 * combine these answers.
 */
#include "board/framework/feature_queries.h"

namespace qb {

bool IsColored(ITileModel& m) {
    IRegularFeature* f = nullptr;
    return m.Features().TryGetFeature(f) && f;
}

bool IsRegular(ITileModel& m, bool onlyActive) {
    // A feature whose events are disabled has left the listeners and no longer counts here; plain
    // listeners such as TileEventObserver are passed over.
    if (onlyActive) {
        for (ITileFeatureListener* l : m.Listeners().AsEnumerable()) {
            if (dynamic_cast<IRegularFeature*>(l)) continue;
            if (dynamic_cast<ITileFeature*>(l)) return false;
        }
        return true;
    }
    for (ITileFeature* f : m.Features().AsEnumerable())
        if (!dynamic_cast<IRegularFeature*>(f)) return false;
    return true;
}

// A tile with no features passes IsRegular, so it is neither a bonus nor an obstacle.
bool IsBonus(ITileModel& m) { return !IsColored(m) && !IsRegular(m, false); }
bool IsObstacle(ITileModel& m) { return IsColored(m) && !IsRegular(m, false); }

std::string GetColor(ITileModel& m) { return m.Features().GetFeature<IRegularFeature>()->Color(); }

std::string SafeGetColor(ITileModel& m) {
    IRegularFeature* f = nullptr;
    if (m.Features().TryGetFeature(f) && f) return f->Color();
    return std::string();
}

const std::string& SafeColorRef(ITileModel& m, std::string& scratch) {
    IRegularFeature* f = nullptr;
    if (m.Features().TryGetFeature(f) && f) {
        if (const std::string* name = f->ColorName()) return *name;
        scratch = f->Color();
        return scratch;
    }
    scratch.clear();
    return scratch;
}

void SetColor(ITileModel& m, const std::string& color) { m.Features().GetFeature<IRegularFeature>()->Color(color); }

}  // namespace qb

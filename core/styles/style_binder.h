#pragma once
// Named getters and setters of a view's style values, for binding a style to a view by field
// name. It only declares the two tables; no operation walks them.
#include <functional>
#include <string>

#include "core/collections/net_dictionary.h"
#include "core/styles/style.h"

namespace qb {

class StyleBinder {
public:
    using Getter = std::function<StyleValue()>;
    using Setter = std::function<void(const StyleValue&)>;

    /// Field name to the function that reads the view's current value.
    NetDictionary<std::string, Getter> _getters;
    /// Field name to the function that writes a value into the view.
    NetDictionary<std::string, Setter> _setters;
};

}  // namespace qb

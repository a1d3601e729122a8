#include "core/styles/style_type.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>

namespace qb {

std::string StyleType::ShortName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && demangled) ? demangled : info.name();
    std::free(demangled);
    // Drop namespace qualifiers ("qb::engine::Sprite*" -> "Sprite*").
    std::string out;
    std::string word;
    for (char c : full) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
        } else if (c == ':') {
            word.clear();
        } else {
            out += word;
            word.clear();
            out += c;
        }
    }
    return out + word;
}

}  // namespace qb

/*
 * Turns runtime type information into readable class names and moves a starting service through
 * its states, with one setter that raises the change event.
 */
#include "services/service.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace qb {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortClassName(const std::type_info& type) {
    std::string full = FullTypeName(type);
    // Strip namespaces but keep template arguments whole ("ServiceSettingsSO<qb::X>" stays readable).
    std::size_t cut = std::string::npos, depth = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        // In "qb::ServiceSettingsSO<qb::X>" the cut lands on index 3; the inner colons sit at
        // depth 1 and are skipped.
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 1;
    }
    return cut == std::string::npos ? full : full.substr(cut + 1);
}

void Service::StartService() {
    state(State::Starting);
    StartServiceImpl();
    // Not reached when StartServiceImpl throws: the state then stays Starting.
    if (_state == State::Starting) state(State::Started);
}

void Service::RestartService() { throw NotImplementedException("The method or operation is not implemented."); }

void Service::state(State value) {
    if (_state == value) return;
    // Stored before the event, so handlers reading state() see the new value.
    _state = value;
    _onStateChanged.Invoke(value);
}

}  // namespace qb

#pragma once
// The game links no libcurl: every curl function it calls is a stand-in (curl_lazy.cpp) that
// opens the library on its first call and goes on to the real one. Without the library each
// stand-in fails the way curl itself fails (no handle, an error code), once logged, so a request
// ends as failed and the game goes on.
#include <string>

namespace qb::curl {

/// Opens the library now; empty when it is there, else why it is not.
std::string LoadError();

}  // namespace qb::curl

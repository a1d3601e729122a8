// Test and benchmark programs run from the build tree, away from any assets folder: they read
// the shipped assets from the source tree. Linked into each such program (a static library
// would drop an object nothing refers to).
#include "core/base/asset_root.h"

namespace {

const bool kSourceAssets = [] {
    qb::AssetRoot::SetFallback(QB_SOURCE_DIR "/assets");
    return true;
}();

}  // namespace

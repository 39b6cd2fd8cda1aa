// libFuzzer target for the scene file loader: scripts/fuzz builds it with clang and runs it.
#include "support/SceneFileFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scenefuzz::run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

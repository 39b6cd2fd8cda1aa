// libFuzzer target for sound definitions: scripts/fuzz sound builds it with clang and runs it.
#include "support/ContentFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    contentfuzz::sound(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

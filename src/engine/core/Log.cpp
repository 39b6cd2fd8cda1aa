#include "engine/core/Log.h"

#include <cstdio>

void Log::write(Level level, std::string_view text) {
    if (level == Level::Error) ++errors_;
    if (toStderr) {
        const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s%.*s\n", stderrPrefix.c_str(), prefix, static_cast<int>(text.size()),
                     text.data());
    }
    if (onLine) onLine(level, std::string(text));
}

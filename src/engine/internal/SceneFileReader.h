#pragma once
// Reads one scene or template file into checked data (SceneDefs.h). Everything a single file can
// get wrong is refused here, with one message naming the file, the object path and the field:
// bad JSON (also truncated or too deeply nested), unknown keys, unknown components or fields,
// values of the wrong kind, numbers out of range, missing content files. References to other
// objects and templates are checked afterwards, across files (SceneFiles).
//
// Safe to run on a worker thread: it reads the registry and loads assets through `Content`,
// and touches no scene object.
#include "engine/core/Result.h"
#include "engine/internal/SceneDefs.h"

#include <string>
#include <string_view>

class Registry;
class Content;

/// Reads scene and template files.
class SceneFileReader {
public:
    SceneFileReader(const Registry& registry, Content& content) : registry_(registry), content_(content) {}

    /// Parses `text` as the file `file` (a name for messages) holding the scene or template `name`.
    Result<FileDef> read(std::string_view text, const std::string& file, const std::string& name,
                         bool isTemplate) const;

    static constexpr size_t kMaxBytes = 8u << 20; ///< larger files are refused
    static constexpr int kMaxJsonDepth = 64;      ///< deeper nesting is refused
    static constexpr int kMaxObjectDepth = 32;    ///< object trees deeper than this are refused

private:
    const Registry& registry_;
    Content& content_;
};

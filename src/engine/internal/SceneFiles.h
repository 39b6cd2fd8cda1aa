#pragma once
// The scene and template files under the content folder: content/scenes/<name>.json and
// content/templates/<name>.json. Reading and checking runs on any thread (an asynchronous load
// does it on its worker); making objects runs on the game thread and puts nothing into the scene
// until the whole file has been made, so a bad file is refused with nothing half-created.
//
// References are checked across files before any object exists: object paths ("Canvas/Panel",
// from a root of the same file, or "." for the object itself), templates (which must exist and
// must not contain themselves), and operations bound to buttons (the target must have one).
// Before that, what a file expands to through the templates it uses is bounded: how deep its
// objects nest, how deep templates nest in templates, and how many objects one load makes.
#include "engine/core/Result.h"
#include "engine/internal/SceneDefs.h"
#include "engine/scene/SceneManager.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Engine;
class GameObject;

/// Scene and template files, read, checked and made into objects.
class SceneFiles {
public:
    explicit SceneFiles(Engine& engine);
    SceneFiles(const SceneFiles&) = delete;
    ~SceneFiles();

    /// The folder scene files live in, and the one for templates.
    std::filesystem::path scenesFolder() const;
    std::filesystem::path templatesFolder() const;
    bool hasScene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;
    std::vector<std::string> templateNames() const;

    /// A scene file, read and checked (cached). Any thread.
    Result<std::shared_ptr<const FileDef>> scene(const std::string& name, LoadProgress* progress = nullptr);
    /// A template file, read and checked on its own (cached). Any thread.
    Result<std::shared_ptr<const FileDef>> templ(const std::string& name);
    /// Checks every reference of a file against itself and the templates it uses. Any thread.
    Status checkReferences(const FileDef& def, LoadProgress* progress = nullptr);

    /// Makes a file's root objects outside the scene. Game thread.
    Result<std::vector<std::unique_ptr<GameObject>>> make(const FileDef& def);
    /// The stored copy of a template, made on first use. Game thread.
    Result<GameObject*> prototype(const std::string& name);

    /// A source the scene manager can load the named scene from, or null if there is no file.
    std::shared_ptr<const SceneSource> sourceFor(std::string_view name);
    /// Loads and decodes every asset, and reads, checks and makes every scene and template, also
    /// looking up the scenes operations name; the first error found, if any.
    Status checkAll();
    /// Forgets everything read and made, so the next load reads the files again.
    void reload();

    static constexpr int kMaxDepth = 64;           ///< objects nest at most this deep, templates included
    static constexpr int kMaxTemplateNesting = 32; ///< a template in a template in ..., at most this deep
    static constexpr int kMaxObjects = 20000; ///< objects one load makes, templates' stored copies included

private:
    /// What an object or a template turns into once made: objects, levels, templates in templates.
    struct Expansion {
        int64_t objects = 0;
        int depth = 0;
        int nesting = 0;
    };
    Status expand(const ObjectDef& o, int level, std::vector<std::string>& chain, const std::string& where,
                  Expansion& out);
    Result<Expansion> expandTemplate(const std::string& name, int level, std::vector<std::string>& chain,
                                     const std::string& where);
    /// A template's stored copy without its fields, which wait in `waitingFields_`: a chain of
    /// templates naming the next in a field is then made one after the other, not recursively.
    Result<GameObject*> prototypeTree(const std::string& name);
    Status setWaitingFields();
    /// After the outermost `make` or `prototype`: on failure, drops every copy it made.
    void endBatch(const Status& made);

    Result<std::shared_ptr<const FileDef>> readFile(const std::filesystem::path& file,
                                                    const std::string& name, bool isTemplate);

    Engine& engine_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const FileDef>, std::less<>> scenes_;
    std::map<std::string, std::shared_ptr<const FileDef>, std::less<>> templates_;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> prototypes_;
    std::map<std::string, Expansion, std::less<>> expansions_; // of templates, once worked out
    std::set<std::string, std::less<>> checked_;               // templates whose references hold
    std::set<std::string, std::less<>> building_;
    std::vector<std::unique_ptr<GameObject>> retired_;  // prototypes from before a reload, or half made
    std::deque<std::function<Status()>> waitingFields_; // fields of stored copies, still to set
    std::vector<std::string> batch_;                    // stored copies made by the current call
    int making_ = 0;                                    // depth of make/prototype calls
    bool checkSceneNames_ = false;                      // during checkAll
};

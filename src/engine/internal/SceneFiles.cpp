// The scene and template files: finding and reading them (each read once, until a reload), the
// sources the scene manager loads them from, and the check of the whole content. Their limits,
// reference check and maker are in SceneFileLimits.cpp, SceneFileChecker.cpp and SceneFileMaker.cpp.
#include "engine/internal/SceneFiles.h"

#include "engine/host/Engine.h"
#include "engine/internal/SceneFileReader.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {
// A file scene on its way in: read and checked on the worker, made on the game thread.
class PreparedFileScene : public PreparedScene {
public:
    PreparedFileScene(SceneFiles& files, std::shared_ptr<const FileDef> def)
        : files_(files), def_(std::move(def)) {}
    Status materialize(Scene&) override {
        auto made = files_.make(*def_);
        if (!made) return Status::failure(made.error());
        roots_ = std::move(made.value());
        return {};
    }
    void build(Scene& scene) override {
        for (auto& r : roots_)
            scene.adopt(std::move(r));
        roots_.clear();
    }

private:
    SceneFiles& files_;
    // Shared ownership keeps the definition alive even if reload() empties the cache between
    // prepare and materialize.
    std::shared_ptr<const FileDef> def_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

class FileSceneSource : public SceneSource {
public:
    FileSceneSource(SceneFiles& files, std::string name) : files_(files), name_(std::move(name)) {}
    Result<std::unique_ptr<PreparedScene>> prepare(LoadProgress& progress) const override {
        using R = Result<std::unique_ptr<PreparedScene>>;
        // Two steps: reading the scene and the last one below. scene() adds one for each distinct
        // template the file names, so a first load that names 3 templates counts to 5: 1 for the
        // file, 3 as the checker meets them, 1 here.
        progress.setTotal(2);
        auto def = files_.scene(name_, &progress);
        if (!def) return R::failure(def.error());
        if (Status s = files_.checkReferences(*def.value(), &progress); !s) return R::failure(s.error());
        progress.advance();
        return std::unique_ptr<PreparedScene>(std::make_unique<PreparedFileScene>(files_, def.value()));
    }

private:
    SceneFiles& files_;
    std::string name_;
};
} // namespace

SceneFiles::SceneFiles(Engine& engine) : engine_(engine) {}

SceneFiles::~SceneFiles() = default;

std::filesystem::path SceneFiles::scenesFolder() const {
    return engine_.content().root() / "scenes";
}
std::filesystem::path SceneFiles::templatesFolder() const {
    return engine_.content().root() / "templates";
}

bool SceneFiles::hasScene(std::string_view name) const {
    std::error_code ec;
    // validName comes first, so a name is made into a path only if it passes. With `ec`, a file
    // system error counts as no such scene instead of throwing.
    return Content::validName(name) &&
           std::filesystem::is_regular_file(scenesFolder() / (std::string(name) + ".json"), ec);
}

namespace {
std::vector<std::string> jsonNames(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (std::filesystem::directory_iterator i(dir, ec), end; !ec && i != end; i.increment(ec)) {
        std::error_code e;
        if (i->is_regular_file(e) && i->path().extension() == ".json")
            out.push_back(i->path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

std::vector<std::string> SceneFiles::sceneNames() const {
    return jsonNames(scenesFolder());
}
std::vector<std::string> SceneFiles::templateNames() const {
    return jsonNames(templatesFolder());
}

Result<std::shared_ptr<const FileDef>> SceneFiles::readFile(const std::filesystem::path& file,
                                                            const std::string& name, bool isTemplate) {
    using R = Result<std::shared_ptr<const FileDef>>;
    std::string rel = file.lexically_relative(engine_.content().root()).generic_string();
    if (Status inside = engine_.content().checkInside(file); !inside)
        return R::failure(rel + ": " + inside.error());
    auto text = Content::readFile(file, SceneFileReader::kMaxBytes);
    if (!text) return R::failure(rel + ": " + text.error());
    SceneFileReader reader(engine_.registry(), engine_.content());
    auto def = reader.read(text.value(), rel, name, isTemplate);
    if (!def) return R::failure(def.error());
    return std::shared_ptr<const FileDef>(std::make_shared<FileDef>(std::move(def.value())));
}

Result<std::shared_ptr<const FileDef>> SceneFiles::scene(const std::string& name, LoadProgress* progress) {
    using R = Result<std::shared_ptr<const FileDef>>;
    {
        std::lock_guard lock(mutex_);
        if (auto it = scenes_.find(name); it != scenes_.end()) {
            if (progress) progress->advance();
            return it->second;
        }
    }
    if (!hasScene(name)) return R::failure("there is no scene file scenes/" + name + ".json");
    auto def = readFile(scenesFolder() / (name + ".json"), name, false);
    if (!def) return def;
    if (progress) {
        // Each template the scene names is a step of the loading bar.
        std::set<std::string> names;
        std::function<void(const ObjectDef&)> walk = [&](const ObjectDef& o) {
            if (!o.use.empty()) names.insert(o.use);
            for (auto& c : o.components)
                for (auto& f : c.fields) {
                    if (f.value.kind == ValueDef::Kind::Template) names.insert(f.value.text);
                    for (auto& i : f.value.items)
                        if (i.kind == ValueDef::Kind::Template) names.insert(i.text);
                }
            for (auto& ch : o.children)
                walk(ch);
        };
        for (auto& r : def.value()->roots)
            walk(r);
        progress->setTotal(progress->total() + static_cast<int>(names.size()));
        progress->advance();
    }
    std::lock_guard lock(mutex_);
    scenes_[name] = def.value();
    return def;
}

// Takes mutex_ itself, so callers release it first, as expandTemplate and checkReferences do. Like
// scene(), it caches only successful reads.
Result<std::shared_ptr<const FileDef>> SceneFiles::templ(const std::string& name) {
    using R = Result<std::shared_ptr<const FileDef>>;
    {
        std::lock_guard lock(mutex_);
        if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    }
    std::error_code ec;
    std::filesystem::path file = templatesFolder() / (name + ".json");
    if (!Content::validName(name) || !std::filesystem::is_regular_file(file, ec))
        return R::failure("there is no template file templates/" + name + ".json");
    auto def = readFile(file, name, true);
    if (!def) return def;
    std::lock_guard lock(mutex_);
    templates_[name] = def.value();
    return def;
}

// Null means there is no such scene file. The source refers to this SceneFiles and must not
// outlive it; the file is read only in prepare().
std::shared_ptr<const SceneSource> SceneFiles::sourceFor(std::string_view name) {
    if (!hasScene(name)) return nullptr;
    return std::make_shared<FileSceneSource>(*this, std::string(name));
}

Status SceneFiles::checkAll() {
    // Checked afresh, with the scenes that operations name looked up too.
    reload();
    checkSceneNames_ = true;
    struct Off {
        bool& flag;
        ~Off() { flag = false; }
    } off{checkSceneNames_};
    // Every sprite, sound and animation, also those no scene names yet, decoded in full.
    Content& content = engine_.content();
    if (Status s = content.checkEntries(); !s) return s;
    for (std::type_index kind : content.kinds())
        for (const std::string& name : content.list(kind))
            if (Status s = content.verify(kind, name); !s) return s;
    for (const std::string& t : templateNames()) {
        auto p = prototype(t);
        if (!p) return Status::failure(p.error());
    }
    for (const std::string& s : sceneNames()) {
        auto def = scene(s);
        if (!def) return Status::failure(def.error());
        if (Status st = checkReferences(*def.value()); !st) return st;
        auto made = make(*def.value());
        if (!made) return Status::failure(made.error());
    }
    return {};
}

void SceneFiles::reload() {
    std::lock_guard lock(mutex_);
    scenes_.clear();
    templates_.clear();
    expansions_.clear();
    checked_.clear();
    for (auto& [n, p] : prototypes_)
        retired_.push_back(std::move(p));
    prototypes_.clear();
    waitingFields_.clear();
    batch_.clear();
    engine_.content().clearCache();
}

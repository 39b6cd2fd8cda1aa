#pragma once
// The game's content folder and the assets loaded from it by name. Each kind of asset (sprites,
// sound clips, animation controllers, ...) registers where its files live and how to read one;
// `get` loads on first use and shares the result. Loading is safe from a worker thread, so a
// scene load can decode its assets in the background.
#include "engine/core/Asset.h"
#include "engine/core/Result.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

/// Named assets under the content folder.
class Content {
public:
    using Loader = std::function<Result<std::shared_ptr<const Asset>>(const std::filesystem::path& file,
                                                                      const std::string& name)>;
    /// A deeper look at a loaded asset than loading takes (a picture decoded in full).
    using Verifier = std::function<Status(const Asset& asset)>;

    explicit Content(std::filesystem::path root = defaultRoot()) : root_(std::move(root)) {}
    /// The project's content folder (or the installed one).
    static std::filesystem::path defaultRoot();
    const std::filesystem::path& root() const { return root_; }
    void setRoot(std::filesystem::path root);

    /// Registers a kind of asset: files `<root>/<folder>/<name><extension>` read by `loader`.
    /// Several extensions may be given in order of preference.
    template <class T> void addKind(std::string folder, std::vector<std::string> extensions, Loader loader) {
        addKind(typeid(T), std::move(folder), std::move(extensions), std::move(loader));
    }
    void addKind(std::type_index type, std::string folder, std::vector<std::string> extensions,
                 Loader loader);
    /// Sets the deeper look `verify` takes at assets of class T.
    template <class T> void setVerifier(Verifier verifier) { setVerifier(typeid(T), std::move(verifier)); }
    void setVerifier(std::type_index type, Verifier verifier);

    /// The asset of class T named `name`, loaded on first use.
    template <class T> Result<std::shared_ptr<const T>> get(std::string_view name) {
        auto r = get(typeid(T), name);
        if (!r) return Result<std::shared_ptr<const T>>::failure(r.error());
        auto p = std::dynamic_pointer_cast<const T>(r.value());
        if (!p)
            return Result<std::shared_ptr<const T>>::failure(
                std::string("\"").append(name).append("\" is not of the expected kind"));
        return p;
    }
    Result<std::shared_ptr<const Asset>> get(std::type_index type, std::string_view name);
    /// Loads the asset and takes the kind's deeper look at it (`--check-content`).
    Status verify(std::type_index type, std::string_view name);
    /// The file an asset of that kind and name would come from, if it exists.
    std::optional<std::filesystem::path> fileOf(std::type_index type, std::string_view name) const;
    /// True when that kind is registered.
    bool knows(std::type_index type) const;
    /// Every registered kind.
    std::vector<std::type_index> kinds() const;
    /// Names of every asset of that kind found in its folder.
    std::vector<std::string> list(std::type_index type) const;
    /// Fails, naming the file, for an entry of the content folder that cannot even be looked at
    /// (a symbolic link that loops, one that leads nowhere readable).
    Status checkEntries() const;
    /// Forgets loaded assets (F5 reload reads them again).
    void clearCache();
    /// Names are plain: letters, digits, '_', '-', '.', ' ' and '/' between folders, no "..".
    static bool validName(std::string_view name);
    /// Fails for a file that, through links, lies outside the content folder.
    Status checkInside(const std::filesystem::path& file) const;
    /// A content file's bytes; a file larger than `maxBytes` is refused before it is read.
    static Result<std::string> readFile(const std::filesystem::path& file, size_t maxBytes);

private:
    struct Kind {
        std::string folder;
        std::vector<std::string> extensions;
        Loader loader;
        Verifier verifier;
    };
    std::filesystem::path root_;
    mutable std::mutex mutex_;
    std::map<std::type_index, Kind> kinds_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const Asset>> cache_;
};

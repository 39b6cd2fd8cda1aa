#include "engine/core/Content.h"
#include "engine/internal/FileBytes.h"

#include <algorithm>
#include <cctype>

#ifndef GAME_CONTENT_DIR
#define GAME_CONTENT_DIR "content"
#endif

std::filesystem::path Content::defaultRoot() {
    std::error_code ec;
    std::filesystem::path built(GAME_CONTENT_DIR);
    if (std::filesystem::is_directory(built, ec)) return built;
    // Where the Debian package puts it.
    std::filesystem::path installed = std::filesystem::path("/usr/share/games/pirate-copters");
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return "content";
}

void Content::setRoot(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
    cache_.clear();
}

void Content::addKind(std::type_index type, std::string folder, std::vector<std::string> extensions,
                      Loader loader) {
    std::lock_guard lock(mutex_);
    kinds_[type] = Kind{std::move(folder), std::move(extensions), std::move(loader), {}};
}

void Content::setVerifier(std::type_index type, Verifier verifier) {
    std::lock_guard lock(mutex_);
    if (auto it = kinds_.find(type); it != kinds_.end()) it->second.verifier = std::move(verifier);
}

Status Content::verify(std::type_index type, std::string_view name) {
    auto asset = get(type, name);
    if (!asset) return Status::failure(asset.error());
    Verifier verifier;
    std::optional<std::filesystem::path> file = fileOf(type, name);
    {
        std::lock_guard lock(mutex_);
        if (auto it = kinds_.find(type); it != kinds_.end()) verifier = it->second.verifier;
    }
    if (!verifier) return {};
    if (Status s = verifier(*asset.value()); !s)
        return Status::failure((file ? file->string() : std::string(name)) + ": " + s.error());
    return {};
}

Status Content::checkInside(const std::filesystem::path& file) const {
    std::error_code ec;
    std::filesystem::path root = std::filesystem::weakly_canonical(root_, ec);
    if (ec)
        return Status::failure("the content folder " + root_.string() + " cannot be read: " + ec.message());
    std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return Status::failure(file.string() + " cannot be read: " + ec.message());
    auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (r != root.end())
        return Status::failure(file.string() + " leads outside the content folder (to " + real.string() +
                               ")");
    return {};
}

Result<std::string> Content::readFile(const std::filesystem::path& file, size_t maxBytes) {
    using R = Result<std::string>;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return R::failure("is not a file");
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return R::failure("cannot be read (" + ec.message() + ")");
    auto limit = [&] {
        return maxBytes >= (1u << 20) ? std::to_string(maxBytes >> 20) + " MB"
                                      : std::to_string(maxBytes >> 10) + " kB";
    };
    if (size > maxBytes) return R::failure("is larger than " + limit());
    fileBytes::Open in(file);
    if (!in) return R::failure("cannot be read");
    // At most one byte more than allowed, in case the file grew since its size was taken.
    auto text = in.read(static_cast<size_t>(size) + 1);
    if (!text) return R::failure("cannot be read");
    if (text->size() > maxBytes) return R::failure("is larger than " + limit());
    return std::move(*text);
}

bool Content::knows(std::type_index type) const {
    std::lock_guard lock(mutex_);
    return kinds_.count(type) != 0;
}

bool Content::validName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' ' ||
              c == '/'))
            return false;
    if (name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos) return false;
    return true;
}

std::optional<std::filesystem::path> Content::fileOf(std::type_index type, std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = kinds_.find(type);
    if (it == kinds_.end() || !validName(name)) return std::nullopt;
    std::error_code ec;
    for (auto& ext : it->second.extensions) {
        std::filesystem::path p = root_ / it->second.folder / (std::string(name) + ext);
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

Result<std::shared_ptr<const Asset>> Content::get(std::type_index type, std::string_view name) {
    using R = Result<std::shared_ptr<const Asset>>;
    Loader loader;
    std::string folder;
    {
        std::lock_guard lock(mutex_);
        auto c = cache_.find({type, std::string(name)});
        if (c != cache_.end()) return c->second;
        auto it = kinds_.find(type);
        if (it == kinds_.end())
            return R::failure("no content kind is registered for \"" + std::string(name) + "\"");
        loader = it->second.loader;
        folder = it->second.folder;
    }
    if (!validName(name))
        return R::failure(std::string("\"").append(name).append("\" is not a valid content name"));
    auto file = fileOf(type, name);
    if (!file)
        return R::failure("there is no " + folder + " file named \"" + std::string(name) + "\" in " +
                          root_.string());
    if (Status inside = checkInside(*file); !inside) return R::failure(inside.error());
    R loaded = loader(*file, std::string(name));
    if (!loaded) return R::failure(file->string() + ": " + loaded.error());
    std::lock_guard lock(mutex_);
    auto [it, inserted] = cache_.emplace(std::make_pair(type, std::string(name)), loaded.value());
    return it->second; // two threads may have loaded it at once; both get the first one stored
}

std::vector<std::string> Content::list(std::type_index type) const {
    std::vector<std::string> out;
    std::lock_guard lock(mutex_);
    auto it = kinds_.find(type);
    if (it == kinds_.end()) return out;
    std::filesystem::path dir = root_ / it->second.folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    // (An entry that cannot be looked at is left out here; `checkEntries` names it.)
    for (std::filesystem::recursive_directory_iterator i(dir, ec), end; !ec && i != end; i.increment(ec)) {
        const std::filesystem::directory_entry& entry = *i;
        std::error_code e;
        if (!entry.is_regular_file(e)) continue;
        std::string rel = entry.path().lexically_relative(dir).generic_string();
        for (auto& ext : it->second.extensions)
            if (rel.size() > ext.size() && rel.compare(rel.size() - ext.size(), ext.size(), ext) == 0) {
                out.push_back(rel.substr(0, rel.size() - ext.size()));
                break;
            }
    }
    std::sort(out.begin(), out.end());
    return out;
}

Status Content::checkEntries() const {
    namespace fs = std::filesystem;
    std::lock_guard lock(mutex_);
    std::error_code ec;
    fs::recursive_directory_iterator i(root_, ec), end;
    for (; !ec && i != end; i.increment(ec)) {
        std::error_code e;
        (void)i->status(e); // follows links: a loop says so here
        if (e && e != std::errc::no_such_file_or_directory)
            return Status::failure(i->path().string() + " cannot be read (" + e.message() +
                                   "); remove it or make it a file");
    }
    if (ec)
        return Status::failure("the content folder " + root_.string() + " cannot be read (" + ec.message() +
                               ")");
    return {};
}

std::vector<std::type_index> Content::kinds() const {
    std::lock_guard lock(mutex_);
    std::vector<std::type_index> out;
    for (auto& [t, k] : kinds_)
        out.push_back(t);
    return out;
}

void Content::clearCache() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

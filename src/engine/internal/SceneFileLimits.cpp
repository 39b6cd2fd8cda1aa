// The bounds on what a scene or template file expands to through the templates it uses: how deep
// its objects nest, how deep templates nest in templates, and how many objects one load makes.
// They are checked before anything else walks the file, so nothing after walks deeper or makes
// more than they allow.
#include "engine/internal/SceneFiles.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {
std::string chainText(const std::vector<std::string>& chain, const std::string& last = "") {
    std::string c;
    for (auto& n : chain)
        c += (c.empty() ? "" : " -> ") + n;
    if (!last.empty()) c += " -> " + last;
    return c;
}
} // namespace

Status SceneFiles::expand(const ObjectDef& o, int level, std::vector<std::string>& chain,
                          const std::string& where, Expansion& out) {
    if (level > kMaxDepth)
        return Status::failure(where + ": objects nest more than " + std::to_string(kMaxDepth) +
                               " levels deep, counting those of the templates they use" +
                               (chain.empty() ? "" : " (" + chainText(chain) + ")"));
    Expansion e{1, 1, 0};
    if (!o.use.empty()) {
        if (std::find(chain.begin(), chain.end(), o.use) != chain.end())
            return Status::failure(where + ": template \"" + o.use + "\" contains itself (" +
                                   chainText(chain, o.use) + ")");
        auto t = expandTemplate(o.use, level, chain, where);
        if (!t) return Status::failure(t.error());
        e = t.value();
    }
    for (const ObjectDef& ch : o.children) {
        Expansion c;
        if (Status s = expand(ch, level + 1, chain, where + "/" + ch.name, c); !s) return s;
        e.objects += c.objects;
        e.depth = std::max(e.depth, c.depth + 1);
        e.nesting = std::max(e.nesting, c.nesting);
        if (e.objects > kMaxObjects)
            return Status::failure(where + ": makes more than " + std::to_string(kMaxObjects) +
                                   " objects with the templates it uses");
    }
    out = e;
    return {};
}

Result<SceneFiles::Expansion> SceneFiles::expandTemplate(const std::string& name, int level,
                                                         std::vector<std::string>& chain,
                                                         const std::string& where) {
    using R = Result<Expansion>;
    auto fits = [&](const Expansion& e) -> Status {
        if (static_cast<int>(chain.size()) + e.nesting > kMaxTemplateNesting)
            return Status::failure(where + ": templates are nested more than " +
                                   std::to_string(kMaxTemplateNesting) + " deep (" + chainText(chain, name) +
                                   " -> ...)");
        if (level + e.depth - 1 > kMaxDepth)
            return Status::failure(where + ": objects nest more than " + std::to_string(kMaxDepth) +
                                   " levels deep, counting those of the templates they use (" +
                                   chainText(chain, name) + ")");
        return {};
    };
    {
        std::lock_guard lock(mutex_);
        if (auto it = expansions_.find(name); it != expansions_.end()) {
            if (Status s = fits(it->second); !s) return R::failure(s.error());
            return it->second;
        }
    }
    if (static_cast<int>(chain.size()) >= kMaxTemplateNesting)
        return R::failure(fits(Expansion{0, 0, 1}).error());
    auto def = templ(name);
    if (!def) return R::failure(where + ": " + def.error());
    const ObjectDef& root = def.value()->roots[0];
    chain.push_back(name);
    Expansion e;
    Status s = expand(root, level, chain, def.value()->file + ": " + root.name, e);
    chain.pop_back();
    if (!s) return R::failure(s.error());
    e.nesting += 1;
    std::lock_guard lock(mutex_);
    expansions_[name] = e;
    return e;
}

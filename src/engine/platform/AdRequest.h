#pragma once
// What an advertisement load asks for. The game only ever builds the default request: no
// options, no keywords, no targeting.
/// A request to load an advertisement.
class AdRequest {
public:
    /// Builds requests; with nothing set, the default one.
    class Builder {
    public:
        AdRequest build() const { return AdRequest(); }
    };
};

#pragma once
// The result of an I/O step (files, the store, devices): a value, or a message that says what
// went wrong and what to do about it.
#include <cassert>
#include <optional>
#include <string>
#include <utility>

/// Either a value or an error message.
template <class T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(std::string message) { return Result(std::move(message), 0); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() {
        assert(ok());
        return *value_;
    }
    const T& value() const {
        assert(ok());
        return *value_;
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    const std::string& error() const { return error_; }

private:
    Result(std::string message, int) : error_(std::move(message)) {}
    std::optional<T> value_;
    std::string error_;
};

/// A step with no value: success, or an error message.
class Status {
public:
    Status() = default;
    static Status failure(std::string message) {
        Status s;
        s.error_ = std::move(message);
        s.failed_ = true;
        return s;
    }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

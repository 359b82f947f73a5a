/*
 * Result holds either a value or an Error, and ok() is true only when the value is present. KV_TRY
 * returns the first failure from a chain of calls.
 */
#pragma once
// Result<T>: a value or an Error. Status is Result<void>.

#include "common/Error.h"

#include <optional>
#include <utility>

namespace kv {

template <class T>
class [[nodiscard]] Result {
public:
    // Implicit constructors let a function return either a plain value or an Error.
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // The accessors do not check ok(); test it before reading the value.
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    T& operator*() & { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }
    // Returns a copy of the value when there is one, else the fallback.
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    const Error& error() const { return m_error; }

private:
    std::optional<T> m_value;
    // Stays default-constructed when the Result holds a value.
    Error m_error;
};

template <>
class [[nodiscard]] Result<void> {
public:
    // A default-constructed Status is a success; only the Error constructor marks a failure.
    Result() = default;
    Result(Error error) : m_failed(true), m_error(std::move(error)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }

private:
    bool m_failed = false;
    Error m_error;
};

using Status = Result<void>;

inline Error makeError(int code, QString message) {
    return Error{code, std::move(message)};
}

}  // namespace kv

// Returns the error of a failed Status or Result from the enclosing function.
#define KV_TRY(expr)                                   \
    do {                                               \
        if (auto kvTryResult_ = (expr); !kvTryResult_) \
            return kvTryResult_.error();               \
    } while (false)

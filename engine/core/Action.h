#pragma once
// Action<Args...>: a multicast event. Subscribers get a token to unsubscribe with; raising while
// subscribers are added or removed is safe (removed ones are skipped, added ones wait).
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Action {
public:
    using Callback = std::function<void(Args...)>;
    using Token = int;

    Token Add(Callback callback) {
        const Token token = ++nextToken_;
        slots_.push_back({token, std::move(callback)});
        return token;
    }
    Token operator+=(Callback callback) { return Add(std::move(callback)); }
    void Remove(Token token) {
        for (auto& s : slots_) {
            if (s.token == token) s.token = 0;
        }
        if (depth_ == 0) Compact();
    }
    void operator-=(Token token) { Remove(token); }
    void Clear() {
        for (auto& s : slots_) s.token = 0;
        if (depth_ == 0) Compact();
    }

    bool HasSubscribers() const {
        for (const auto& s : slots_) {
            if (s.token != 0) return true;
        }
        return false;
    }
    explicit operator bool() const { return HasSubscribers(); }

    void Invoke(Args... args) {
        ++depth_;
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            if (slots_[i].token != 0) {
                Callback cb = slots_[i].callback;  // the slot vector may grow while it runs
                cb(args...);
            }
        }
        if (--depth_ == 0) Compact();
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

private:
    struct Slot {
        Token token;
        Callback callback;
    };
    void Compact() {
        std::erase_if(slots_, [](const Slot& s) { return s.token == 0; });
    }
    std::vector<Slot> slots_;
    Token nextToken_ = 0;
    int depth_ = 0;
};

}  // namespace engine

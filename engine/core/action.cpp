// Every action keeps its own elapsed ticks and hands back the ticks it did not need, so a chain
// of steps stepped by any frame length lands exactly on each step's end; update(1) always writes
// the exact target rather than a lerp result, so nothing drifts however long a repeat runs.
#include "engine/core/action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"

namespace tw {

Ticks secondsToTicks(double seconds) {
    // Negative, NaN and absurd durations become "no time" / "very long" instead of undefined
    // conversions.
    if (!(seconds > 0.0)) return 0;
    constexpr double kMaxSeconds = 1e12;
    if (seconds > kMaxSeconds) seconds = kMaxSeconds;
    return static_cast<Ticks>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}

void Action::start(Node* target) { target_ = target; }

namespace {

// The base of every built-in action. A composite tells its children who contains them, so a
// step deep inside a sequence notices that the action at the top was stopped by a call
// (stopAllActions from inside the sequence) and stops walking instead of running on.
class Step : public Action {
public:
    void adopt(Action* child) {
        if (auto* step = dynamic_cast<Step*>(child)) step->parent_ = this;
    }
    bool halted() const {
        for (const Step* s = this; s; s = s->parent_) {
            if (s->isStopped()) return true;
        }
        return false;
    }

private:
    const Step* parent_ = nullptr;
};

// An action with a fixed length that maps its elapsed time onto update(t).
class Interval : public Step {
public:
    explicit Interval(Ticks duration) : duration_(duration) {}
    void start(Node* target) override {
        Step::start(target);
        elapsed_ = 0;
        done_ = false;
        begin();
    }
    Ticks advance(Ticks dt) override {
        if (done_) return dt;
        if (dt < 0) dt = 0;
        const Ticks need = duration_ - elapsed_;
        if (dt >= need) {
            elapsed_ = duration_;
            done_ = true;
            update(1.0);
            return dt - need;
        }
        elapsed_ += dt;
        update(static_cast<double>(elapsed_) / static_cast<double>(duration_));
        return 0;
    }
    bool isDone() const override { return done_; }
    Ticks durationTicks() const override { return duration_; }

protected:
    virtual void begin() {}

private:
    Ticks duration_;
    Ticks elapsed_ = 0;
    bool done_ = false;
};

float lerp(float from, float to, double t) {
    return static_cast<float>(from + (static_cast<double>(to) - from) * t);
}

Vec2 lerp(Vec2 from, Vec2 to, double t) { return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)}; }

class Delay : public Interval {
public:
    using Interval::Interval;
    void update(double) override {}
};

class MoveTo : public Interval {
public:
    MoveTo(Ticks d, Vec2 to) : Interval(d), to_(to) {}
    void begin() override {
        if (target_) from_ = target_->position();
    }
    void update(double t) override {
        if (target_) target_->setPosition(t >= 1.0 ? to_ : lerp(from_, to_, t));
    }

private:
    Vec2 from_, to_;
};

// Relative actions own only their change, never the whole position: whatever moved the node
// since their last update (another move-by beside them, a move-to, a game's setPosition)
// shifts their start, so two moves on one node add up and a move made meanwhile stays. The
// start is kept in double so a lone action still ends on exactly start + delta.
class RelativeStart {
public:
    void begin(Vec2 now) {
        x_ = now.x;
        y_ = now.y;
        last_ = now;
    }
    // Takes in what others did to the node since this action last placed it.
    void follow(Vec2 now) {
        x_ += static_cast<double>(now.x) - last_.x;
        y_ += static_cast<double>(now.y) - last_.y;
    }
    Vec2 place(double dx, double dy) {
        last_ = {static_cast<float>(x_ + dx), static_cast<float>(y_ + dy)};
        return last_;
    }
    // The scalar form, for rotations.
    void begin(float now) { begin(Vec2{now, 0}); }
    void follow(float now) { follow(Vec2{now, last_.y}); }
    float place(double d) { return place(d, 0).x; }

private:
    double x_ = 0, y_ = 0;
    Vec2 last_;
};

class MoveBy : public Interval {
public:
    MoveBy(Ticks d, Vec2 delta) : Interval(d), delta_(delta) {}
    void begin() override {
        if (target_) start_.begin(target_->position());
    }
    void update(double t) override {
        if (!target_) return;
        if (t > 1.0) t = 1.0;
        start_.follow(target_->position());
        target_->setPosition(start_.place(delta_.x * t, delta_.y * t));
    }

private:
    RelativeStart start_;
    Vec2 delta_;
};

class ScaleTo : public Interval {
public:
    ScaleTo(Ticks d, float sx, float sy) : Interval(d), toX_(sx), toY_(sy) {}
    void begin() override {
        if (!target_) return;
        fromX_ = target_->scaleX();
        fromY_ = target_->scaleY();
    }
    void update(double t) override {
        if (!target_) return;
        if (t >= 1.0) {
            target_->setScale(toX_, toY_);
        } else {
            target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
        }
    }

private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Turns straight to the given angle (no shortest-way wrapping), so the end state is exactly the
// angle asked for.
class RotateTo : public Interval {
public:
    RotateTo(Ticks d, float to) : Interval(d), to_(to) {}
    void begin() override {
        if (target_) from_ = target_->rotation();
    }
    void update(double t) override {
        if (target_) target_->setRotation(t >= 1.0 ? to_ : lerp(from_, to_, t));
    }

private:
    float from_ = 0, to_;
};

class RotateBy : public Interval {
public:
    RotateBy(Ticks d, float delta) : Interval(d), delta_(delta) {}
    void begin() override {
        if (target_) start_.begin(target_->rotation());
    }
    void update(double t) override {
        if (!target_) return;
        if (t > 1.0) t = 1.0;
        start_.follow(target_->rotation());
        target_->setRotation(start_.place(delta_ * t));
    }

private:
    RelativeStart start_;
    float delta_;
};

class FadeTo : public Interval {
public:
    FadeTo(Ticks d, uint8_t to) : Interval(d), to_(to) {}
    void begin() override {
        if (target_) from_ = target_->opacity();
    }
    void update(double t) override {
        if (!target_) return;
        if (t >= 1.0) {
            target_->setOpacity(to_);
            return;
        }
        const double value = std::round(from_ + (static_cast<double>(to_) - from_) * t);
        target_->setOpacity(static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)));
    }

private:
    uint8_t from_ = 255, to_;
};

class JumpBy : public Interval {
public:
    JumpBy(Ticks d, Vec2 delta, float height, int jumps)
        : Interval(d), delta_(delta), height_(height), jumps_(std::max(jumps, 0)) {}
    void begin() override {
        if (target_) start_.begin(target_->position());
    }
    void update(double t) override {
        if (!target_) return;
        start_.follow(target_->position());
        if (t >= 1.0) {
            target_->setPosition(start_.place(delta_.x, delta_.y));
            return;
        }
        const double frac = std::fmod(t * jumps_, 1.0);
        const double y = height_ * 4.0 * frac * (1.0 - frac) + delta_.y * t;
        target_->setPosition(start_.place(delta_.x * t, y));
    }

private:
    RelativeStart start_;
    Vec2 delta_;
    float height_;
    int jumps_;
};

// Calls once per start, however often an easing seeks across its moment.
class CallFunc : public Interval {
public:
    explicit CallFunc(std::function<void()> fn) : Interval(0), fn_(std::move(fn)) {}
    void begin() override { called_ = false; }
    void update(double t) override {
        if (t < 1.0 || called_) return;
        called_ = true;
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
    bool called_ = false;
};

Ticks addSaturated(Ticks a, Ticks b) {
    if (a == kForeverTicks || b == kForeverTicks) return kForeverTicks;
    return a > kForeverTicks - b ? kForeverTicks : a + b;
}

class Sequence : public Step {
public:
    explicit Sequence(std::vector<ActionPtr> steps) {
        for (ActionPtr& s : steps) {
            if (!s) continue;
            adopt(s.get());
            duration_ = addSaturated(duration_, s->durationTicks());
            steps_.push_back(std::move(s));
        }
        started_.assign(steps_.size(), 0);
    }
    void start(Node* target) override {
        Step::start(target);
        index_ = 0;
        std::fill(started_.begin(), started_.end(), 0);
        if (!steps_.empty()) startStep(0);
    }
    Ticks advance(Ticks dt) override {
        while (index_ < steps_.size()) {
            Action* s = steps_[index_].get();
            dt = s->advance(dt);
            if (halted()) return 0;
            if (!s->isDone()) return 0;
            ++index_;
            if (index_ < steps_.size()) startStep(index_);
        }
        return dt;
    }
    bool isDone() const override { return index_ >= steps_.size(); }
    Ticks durationTicks() const override { return duration_; }

    // Seeks to t: forward completes every step passed over (calls included) in order; backward
    // (as a bounce swings back) rewinds the later steps to their start.
    void update(double t) override {
        if (steps_.empty() || duration_ == kForeverTicks) return;
        size_t k = steps_.size() - 1;
        double local = 1.0;
        if (t < 1.0 && duration_ > 0) {
            const double pos = std::max(t, 0.0) * static_cast<double>(duration_);
            double begin = 0.0;
            for (size_t i = 0; i < steps_.size(); ++i) {
                const double length = static_cast<double>(steps_[i]->durationTicks());
                if (pos < begin + length) {
                    k = i;
                    local = (pos - begin) / length;
                    break;
                }
                begin += length;
            }
        }
        size_t cur = std::min(index_, steps_.size() - 1);
        if (!started_[cur]) startStep(cur);
        if (k > cur) {
            steps_[cur]->update(1.0);
            for (size_t j = cur + 1; j < k; ++j) {
                if (!started_[j]) startStep(j);
                steps_[j]->update(1.0);
                if (halted()) return;
            }
            if (!started_[k]) startStep(k);
        } else if (k < cur) {
            for (size_t j = cur; j > k; --j) {
                if (started_[j]) steps_[j]->update(0.0);
            }
        }
        index_ = k;
        if (halted()) return;
        steps_[k]->update(local);
    }

private:
    void startStep(size_t i) {
        started_[i] = 1;
        steps_[i]->start(target_);
    }
    std::vector<ActionPtr> steps_;
    std::vector<char> started_;
    size_t index_ = 0;
    Ticks duration_ = 0;
};

class Repeat : public Step {
public:
    Repeat(ActionPtr inner, uint32_t times) : inner_(std::move(inner)), times_(times) {
        adopt(inner_.get());
    }
    void start(Node* target) override {
        Step::start(target);
        round_ = 0;
        done_ = !inner_ || times_ == 0;
        if (!done_) inner_->start(target);
    }
    Ticks advance(Ticks dt) override {
        if (done_) return dt;
        const bool zeroLength = inner_->durationTicks() == 0;
        for (;;) {
            dt = inner_->advance(dt);
            if (halted()) return 0;
            if (!inner_->isDone()) return 0;
            if (!forever()) {
                ++round_;
                if (round_ >= times_) {
                    done_ = true;
                    return dt;
                }
            }
            inner_->start(target_);
            // An endless repeat of something that takes no time would spin forever: it does
            // one round per frame instead.
            if (zeroLength && forever()) return 0;
        }
    }
    bool isDone() const override { return done_; }
    Ticks durationTicks() const override {
        if (!inner_ || times_ == 0) return 0;
        const Ticks one = inner_->durationTicks();
        if (forever() || one == kForeverTicks) return kForeverTicks;
        if (one != 0 && static_cast<Ticks>(times_) > kForeverTicks / one) return kForeverTicks;
        return one * static_cast<Ticks>(times_);
    }
    void update(double t) override {
        if (done_ || forever()) return;
        const double pos = std::max(t, 0.0) * times_;
        const uint32_t round =
            t >= 1.0 ? times_ - 1 : std::min(static_cast<uint32_t>(pos), times_ - 1);
        double local = t >= 1.0 ? 1.0 : pos - round;
        if (round > round_) {
            inner_->update(1.0);
            for (uint32_t r = round_ + 1; r < round && !halted(); ++r) {
                inner_->start(target_);
                inner_->update(1.0);
            }
            inner_->start(target_);
            round_ = round;
        } else if (round < round_) {
            local = 0.0;  // rounds already played are not played backwards
        }
        if (!halted()) inner_->update(local);
    }

private:
    bool forever() const { return times_ == kRepeatForever; }
    ActionPtr inner_;
    uint32_t times_;
    uint32_t round_ = 0;
    bool done_ = true;
};

class EaseBounceInOut : public Step {
public:
    explicit EaseBounceInOut(ActionPtr inner) : inner_(std::move(inner)) { adopt(inner_.get()); }
    void start(Node* target) override {
        Step::start(target);
        elapsed_ = 0;
        done_ = !inner_;
        if (inner_) inner_->start(target);
    }
    Ticks advance(Ticks dt) override {
        if (done_) return dt;
        const Ticks duration = inner_->durationTicks();
        if (duration == kForeverTicks) return inner_->advance(dt);  // nothing to ease over
        if (dt < 0) dt = 0;
        const Ticks need = duration - elapsed_;
        if (dt >= need) {
            elapsed_ = duration;
            done_ = true;
            update(1.0);
            return dt - need;
        }
        elapsed_ += dt;
        update(static_cast<double>(elapsed_) / static_cast<double>(duration));
        return 0;
    }
    bool isDone() const override {
        if (inner_ && inner_->durationTicks() == kForeverTicks) return inner_->isDone();
        return done_;
    }
    Ticks durationTicks() const override { return inner_ ? inner_->durationTicks() : 0; }
    void update(double t) override {
        if (inner_) inner_->update(bounceInOut(t));
    }

private:
    ActionPtr inner_;
    Ticks elapsed_ = 0;
    bool done_ = true;
};

double bounceOut(double t) {
    constexpr double k = 7.5625, w = 2.75;
    if (t < 1.0 / w) return k * t * t;
    if (t < 2.0 / w) {
        t -= 1.5 / w;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / w) {
        t -= 2.25 / w;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / w;
    return k * t * t + 0.984375;
}

}  // namespace

double bounceInOut(double t) {
    // The ends are exact so an eased action finishes exactly on its target.
    if (!(t > 0.0)) return 0.0;
    if (t >= 1.0) return 1.0;
    if (t < 0.5) return (1.0 - bounceOut(1.0 - t * 2.0)) * 0.5;
    return bounceOut(t * 2.0 - 1.0) * 0.5 + 0.5;
}

ActionPtr delayTime(float seconds) { return std::make_unique<Delay>(secondsToTicks(seconds)); }
ActionPtr moveTo(float seconds, Vec2 to) {
    return std::make_unique<MoveTo>(secondsToTicks(seconds), to);
}
ActionPtr moveBy(float seconds, Vec2 delta) {
    return std::make_unique<MoveBy>(secondsToTicks(seconds), delta);
}
ActionPtr scaleTo(float seconds, float scale) {
    return std::make_unique<ScaleTo>(secondsToTicks(seconds), scale, scale);
}
ActionPtr scaleTo(float seconds, float scaleX, float scaleY) {
    return std::make_unique<ScaleTo>(secondsToTicks(seconds), scaleX, scaleY);
}
ActionPtr rotateTo(float seconds, float degreesClockwise) {
    return std::make_unique<RotateTo>(secondsToTicks(seconds), degreesClockwise);
}
ActionPtr rotateBy(float seconds, float degreesClockwise) {
    return std::make_unique<RotateBy>(secondsToTicks(seconds), degreesClockwise);
}
ActionPtr fadeIn(float seconds) { return std::make_unique<FadeTo>(secondsToTicks(seconds), 255); }
ActionPtr fadeTo(float seconds, uint8_t opacity) {
    return std::make_unique<FadeTo>(secondsToTicks(seconds), opacity);
}
ActionPtr jumpBy(float seconds, Vec2 delta, float height, int jumps) {
    return std::make_unique<JumpBy>(secondsToTicks(seconds), delta, height, jumps);
}
ActionPtr callFunc(std::function<void()> fn) { return std::make_unique<CallFunc>(std::move(fn)); }
ActionPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_unique<Sequence>(std::move(steps));
}
ActionPtr repeat(ActionPtr action, uint32_t times) {
    return std::make_unique<Repeat>(std::move(action), times);
}
ActionPtr repeatForever(ActionPtr action) {
    return std::make_unique<Repeat>(std::move(action), kRepeatForever);
}
ActionPtr easeBounceInOut(ActionPtr action) {
    return std::make_unique<EaseBounceInOut>(std::move(action));
}

}  // namespace tw

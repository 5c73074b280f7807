#pragma once

#include <cstdint>

namespace polyfit {

// One standard-deviation slot: never assigned (before the first completed
// run), the integer 0 (term not selected in the last run), or a real.
class SlotValue {
  public:
    enum class Kind : std::uint8_t { Nothing, Zero, Real };

    constexpr SlotValue() = default;
    static constexpr SlotValue Nothing() { return SlotValue(); }
    static constexpr SlotValue IntegerZero() { return SlotValue(Kind::Zero, 0.0); }
    static constexpr SlotValue Real(double value) { return SlotValue(Kind::Real, value); }

    constexpr Kind kind() const { return kind_; }
    constexpr bool isNothing() const { return kind_ == Kind::Nothing; }
    constexpr bool isIntegerZero() const { return kind_ == Kind::Zero; }
    constexpr bool isReal() const { return kind_ == Kind::Real; }
    // The real held; 0.0 for the other two states.
    constexpr double real() const { return value_; }

    friend constexpr bool operator==(const SlotValue&, const SlotValue&) = default;

  private:
    constexpr SlotValue(Kind kind, double value) : kind_(kind), value_(value) {}

    Kind kind_ = Kind::Nothing;
    double value_ = 0.0;
};

}  // namespace polyfit

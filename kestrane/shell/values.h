// Small value classes of the program: a three-state flag, a placement pair,
// a justification and a cached check value. (Measures are in measure.h.)
#pragma once

#include <cstdint>

// Off, on or mixed, in two bits. Built from an int: 0 off, -1 mixed, any
// other value on. Stored as a 16-bit 0 / 1 / -1; on reading, the low two
// bits count (3 = mixed).
class ThreeState {
  public:
    enum : uint8_t { kOff = 0, kOn = 1, kMixed = 3 };

    ThreeState() = default;
    ThreeState(int value) : state_(value == 0 ? kOff : value == -1 ? kMixed : kOn) {}

    uint8_t State() const { return state_; }
    bool IsOn() const { return state_ == kOn; }
    bool IsMixed() const { return state_ == kMixed; }
    bool operator==(const ThreeState &o) const { return state_ == o.state_; }
    bool operator!=(const ThreeState &o) const { return state_ != o.state_; }

    int16_t ToStored() const { return state_ == kOff ? 0 : state_ == kOn ? 1 : -1; }
    static ThreeState FromStored(uint16_t word);

    // The three-way choice: the new value when the derived one equals the
    // old one, else the derived one.
    static ThreeState Choose(const ThreeState &derived, const ThreeState &oldValue, const ThreeState &newValue) {
        return derived == oldValue ? newValue : derived;
    }

  private:
    uint8_t state_ = kOff;
};

// Horizontal and vertical placement, each 0, 1 or 2. Stored as two 16-bit
// values, horizontal first.
struct APos {
    uint8_t horizontal = 0;
    uint8_t vertical = 0;

    APos() = default;
    APos(uint8_t h, uint8_t v) : horizontal(h), vertical(v) {}
    bool operator==(const APos &o) const { return horizontal == o.horizontal && vertical == o.vertical; }
    bool operator!=(const APos &o) const { return !(*this == o); }
};

// A justification 0-3 with a defined flag and a check-value part.
class AXJustify {
  public:
    AXJustify() = default;
    // From a justification value (0-3; others are kept as 0).
    explicit AXJustify(int value)
        : defined_(true), value_(value >= 0 && value <= 3 ? static_cast<uint8_t>(value) : 0) {}
    // From alignment flags, masked with 0x2070: 0x20 -> 1, 0x40 -> 2,
    // 0x2000 -> 3, anything else -> 0.
    static AXJustify FromFlags(uint32_t flags);

    bool IsDefined() const { return defined_; }
    uint8_t Value() const { return value_; }
    uint32_t Check() const { return check_; }
    void SetCheck(uint32_t check) { check_ = check; }
    bool operator==(const AXJustify &o) const { return defined_ == o.defined_ && value_ == o.value_; }
    bool operator!=(const AXJustify &o) const { return !(*this == o); }

  private:
    bool defined_ = false;
    uint8_t value_ = 0;
    uint32_t check_ = 0;
};

class AChecksum;

// The owner of a check value computes it.
class AChecksumOwner {
  public:
    virtual ~AChecksumOwner() = default;
    // Computes the value and stores it with AChecksum::Set.
    virtual void ComputeChecksum(AChecksum &checksum) = 0;
};

// A cached 32-bit check value. Reading a stale value recomputes it through
// the owner; a value that stays stale throws ABoundaryException.
class AChecksum {
  public:
    explicit AChecksum(AChecksumOwner *owner = nullptr) : owner_(owner) {}

    uint32_t Get();
    void Set(uint32_t value) {
        value_ = value;
        stale_ = false;
    }
    void MarkStale() { stale_ = true; }
    bool IsStale() const { return stale_; }
    // Compares the values (each read first, so stale ones are recomputed).
    bool Equals(AChecksum &other) { return Get() == other.Get(); }

  private:
    AChecksumOwner *owner_;
    uint32_t value_ = 0;
    bool stale_ = true;
};

// Handles: 32-bit opaque ids.
//
// Records of the system keep handles in 32-bit words, so a handle is a 32-bit
// id that indexes a table in the stand-in, never a pointer. Each kind of
// handle is a distinct type, so a window cannot be passed where a device
// context is wanted, but the usual idioms still compile:
//
//   HWND w = nullptr;  if (!w) ...;  w == NULL;  (LPARAM)w;  (HWND)lParam;
//   HGDIOBJ old = SelectObject(dc, pen);  (HPEN)old;  HANDLE h = hGlobal;
//
// The id 0 is the null handle. Value() and FromValue() convert to and from
// the 32-bit word that a stored record keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace kst {

// Which handle kinds convert implicitly to which: every kind converts to the
// generic one it is a case of (HGLOBAL to HANDLE, HPEN to HGDIOBJ, ...). A kind
// names its parent as `using Parent = ...;` in its tag.
struct NoParent {};

template <class From, class To> struct HandleIsA {
    static constexpr bool value = std::is_same_v<From, To> || HandleIsA<typename From::Parent, To>::value;
};
template <class To> struct HandleIsA<NoParent, To> { static constexpr bool value = false; };

template <class Tag> class Handle {
  public:
    using TagType = Tag;

    constexpr Handle() = default;
    constexpr Handle(std::nullptr_t) {}

    // From a stored 32-bit word or a message parameter.
    template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
    constexpr explicit Handle(I v) : v_(static_cast<uint32_t>(v)) {}

    // A kind that is a case of this one converts implicitly (HPEN to HGDIOBJ);
    // any other kind only through a cast ((HPEN)SelectObject(...)).
    template <class U, std::enable_if_t<HandleIsA<U, Tag>::value && !std::is_same_v<U, Tag>, int> = 0>
    constexpr Handle(Handle<U> o) : v_(o.Value()) {}
    template <class U, std::enable_if_t<!HandleIsA<U, Tag>::value, int> = 0>
    constexpr explicit Handle(Handle<U> o) : v_(o.Value()) {}

    static constexpr Handle FromValue(uint32_t v) { return Handle(v); }
    constexpr uint32_t Value() const { return v_; }

    constexpr explicit operator bool() const { return v_ != 0; }
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    constexpr explicit operator I() const {
        return static_cast<I>(v_);
    }

    friend constexpr bool operator==(Handle a, Handle b) { return a.v_ == b.v_; }
    // Also `h == NULL` and `h == 0`: both are null pointer constants.
    friend constexpr bool operator==(Handle a, std::nullptr_t) { return a.v_ == 0; }
    friend constexpr bool operator<(Handle a, Handle b) { return a.v_ < b.v_; }

  private:
    uint32_t v_ = 0;
};

} // namespace kst

template <class Tag> struct std::hash<kst::Handle<Tag>> {
    size_t operator()(kst::Handle<Tag> h) const noexcept { return std::hash<uint32_t>()(h.Value()); }
};

// Declares a handle kind NAME whose tag is NAME##_tag, a case of PARENT's kind
// (kst::NoParent for none).
#define KST_DECLARE_HANDLE(NAME, PARENT_TAG)                                                                           \
    struct NAME##_tag {                                                                                                \
        using Parent = PARENT_TAG;                                                                                     \
    };                                                                                                                 \
    using NAME = kst::Handle<NAME##_tag>

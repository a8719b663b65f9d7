// ZVOCO30, the user-interface class library's non-window part as the script
// dialog extension uses it: strings, sequences, keyed sets, exceptions,
// dynamic and resource libraries, the application object, the desktop's
// drawing handle and device capabilities, system colours, the message box.
//
// Exceptions. This library, the extension and the dialog editor built on it
// are one family of code that uses C++ exceptions inside itself (they never
// leave for the scripting runtime or the program). Their type information
// is exported from this one shared library, so that an IInvalidRequest
// thrown here is caught by type in a plug-in loaded with RTLD_LOCAL.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/api.h"
#include "platform/base/types.h"

// ---- Strings ------------------------------------------------------------------------

// A counted text with 1-based positions.
class KST_EXPORT IString {
  public:
    IString() = default;
    IString(const char *text) : s_(text ? text : "") {}
    IString(const std::string &text) : s_(text) {}

    uint32_t length() const { return static_cast<uint32_t>(s_.size()); }
    const char *c_str() const { return s_.c_str(); }
    const std::string &str() const { return s_; }
    bool empty() const { return s_.empty(); }
    // Puts text over this one from position (1-based), padding with pad
    // when the position lies past the end.
    IString &overlayWith(const IString &text, uint32_t position, char pad = ' ');
    // The position (1-based) of the last occurrence of c, 0 when none.
    uint32_t lastIndexOf(char c) const;
    // Cuts from position (1-based) to the end; a position past the end or 0
    // leaves the text unchanged.
    IString &remove(uint32_t position);
    IString &operator+=(const IString &other) {
        s_ += other.s_;
        return *this;
    }
    IString upperCase() const;
    bool operator==(const IString &other) const { return s_ == other.s_; }

  private:
    std::string s_;
};

// ---- Collections --------------------------------------------------------------------

// A sequence in insertion order; positions are 1-based as the library's
// cursors count.
template <typename T> class ISequence {
  public:
    explicit ISequence(uint32_t capacity_hint = 0) { items_.reserve(capacity_hint); }
    void addAsLast(const T &item) { items_.push_back(item); }
    void addAtPosition(uint32_t position, const T &item) {
        if (position < 1 || position > items_.size() + 1)
            return;
        items_.insert(items_.begin() + (position - 1), item);
    }
    uint32_t numberOfElements() const { return static_cast<uint32_t>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    const T &elementAtPosition(uint32_t position) const { return items_.at(position - 1); }
    T &elementAtPosition(uint32_t position) { return items_.at(position - 1); }
    void removeAtPosition(uint32_t position) {
        if (position >= 1 && position <= items_.size())
            items_.erase(items_.begin() + (position - 1));
    }
    // Removes every element for which pred is true; how many went.
    template <typename P> uint32_t removeAll(P pred) {
        size_t before = items_.size();
        std::vector<T> kept;
        for (const T &t : items_) {
            if (!pred(t))
                kept.push_back(t);
        }
        items_.swap(kept);
        return static_cast<uint32_t>(before - items_.size());
    }
    // The position of the first element equal to item, 0 when none.
    uint32_t positionOf(const T &item) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] == item)
                return static_cast<uint32_t>(i + 1);
        }
        return 0;
    }
    void removeAll() { items_.clear(); }

    // A cursor walks the positions; it stays valid while the sequence is not
    // shortened before it.
    class Cursor {
      public:
        explicit Cursor(const ISequence &s) : s_(s) {}
        bool setToFirst() { return (at_ = 1) <= s_.numberOfElements(); }
        bool setToNext() { return ++at_ <= s_.numberOfElements(); }
        bool isValid() const { return at_ >= 1 && at_ <= s_.numberOfElements(); }
        const T &element() const { return s_.elementAtPosition(at_); }
        uint32_t position() const { return at_; }

      private:
        const ISequence &s_;
        uint32_t at_ = 0;
    };

  private:
    std::vector<T> items_;
};

// A set of elements kept sorted by key; one element per key.
template <typename K, typename T> class IKeySortedSet {
  public:
    bool add(const K &key, const T &item) { return items_.emplace(key, item).second; }
    void addOrReplace(const K &key, const T &item) { items_[key] = item; }
    const T *elementWithKey(const K &key) const {
        auto it = items_.find(key);
        return it == items_.end() ? nullptr : &it->second;
    }
    bool removeElementWithKey(const K &key) { return items_.erase(key) > 0; }
    uint32_t numberOfElements() const { return static_cast<uint32_t>(items_.size()); }
    const std::map<K, T> &elements() const { return items_; }

  private:
    std::map<K, T> items_;
};

// ---- Exceptions ---------------------------------------------------------------------

class KST_EXPORT IException {
  public:
    enum Severity : int32_t { recoverable = 0, unrecoverable = 1 };
    IException(const char *text, uint32_t error_id = 0, Severity severity = recoverable);
    virtual ~IException();
    // The text is the exception's own copy.
    const char *text() const { return text_.c_str(); }
    uint32_t errorId() const { return error_id_; }
    Severity severity() const { return severity_; }
    virtual const char *name() const;

  private:
    std::string text_;
    uint32_t error_id_;
    Severity severity_;
};

class KST_EXPORT IInvalidRequest : public IException {
  public:
    using IException::IException;
    ~IInvalidRequest() override;
    const char *name() const override;
};

// A resource or library that could not be had.
class KST_EXPORT IAccessError : public IException {
  public:
    using IException::IException;
    ~IAccessError() override;
    const char *name() const override;
};

// ---- Libraries ----------------------------------------------------------------------

// Resources of a module: strings, icons, bitmaps, pointers. A load that
// finds nothing throws IAccessError.
class KST_EXPORT IResourceLibrary {
  public:
    explicit IResourceLibrary(HMODULE handle = nullptr) : handle_(handle) {}
    virtual ~IResourceLibrary();
    HMODULE handle() const { return handle_; }
    IString loadString(uint32_t id) const;
    HICON loadIcon(uint32_t id) const;
    HBITMAP loadBitmap(uint32_t id) const;
    HCURSOR loadPointer(uint32_t id) const;
    // The module's full file name.
    IString fileName() const;

  protected:
    HMODULE handle_;
};

// A library loaded by name (the constructor throws IAccessError when it
// cannot be loaded, and the destructor frees it) or wrapping a module
// handle (never freed here).
class KST_EXPORT IDynamicLibrary : public IResourceLibrary {
  public:
    explicit IDynamicLibrary(const char *file_name);
    explicit IDynamicLibrary(HMODULE handle) : IResourceLibrary(handle) {}
    ~IDynamicLibrary() override;
    IDynamicLibrary(const IDynamicLibrary &) = delete;
    IDynamicLibrary &operator=(const IDynamicLibrary &) = delete;

  private:
    bool owned_ = false;
};

// ---- The application object -----------------------------------------------------------

// The process's application: a program built on this library sets its user
// resource library; a program that is not (the database program) leaves it
// absent, and callers fall back to their own.
class KST_EXPORT IApplication {
  public:
    static IApplication &current();
    IResourceLibrary *userResourceLibrary() const { return user_; }
    void setUserResourceLibrary(IResourceLibrary *library) { user_ = library; }
    // The library's own resources' library (its default: none).
    IResourceLibrary *resourceLibrary() const { return resources_; }
    void setResourceLibrary(IResourceLibrary *library) { resources_ = library; }

  private:
    IResourceLibrary *user_ = nullptr;
    IResourceLibrary *resources_ = nullptr;
};

// ---- The profile and the clipboard ----------------------------------------------------

// A profile: an INI file of the settings directory (a name without a
// directory), applications and keys in it.
class KST_EXPORT IProfile {
  public:
    explicit IProfile(const char *file_name) : file_(file_name ? file_name : "") {}
    // The value of key in application; IAccessError when there is none.
    IString elementWithKey(const char *key, const char *application) const;
    // Adds or replaces the value; IAccessError when it cannot be written.
    void addOrReplaceElementWithKey(const char *key, const char *value, const char *application);

  private:
    std::string file_;
};

// The clipboard, open for an owner window while the object lives (the
// constructor throws IAccessError when another has it open). Data put on it
// is copied; data read from it is a copy of the caller's.
class KST_EXPORT IClipboard {
  public:
    explicit IClipboard(HWND owner);
    ~IClipboard();
    IClipboard(const IClipboard &) = delete;
    IClipboard &operator=(const IClipboard &) = delete;

    // The format id of a format registered by name (the same id for the
    // same name); IAccessError when the name cannot be registered.
    static uint32_t registerFormat(const char *name);

    void empty();
    bool hasFormat(uint32_t format) const;
    bool hasText() const;
    bool hasBitmap() const;
    // A private format's bytes; false (and nothing read) when it is absent.
    bool data(uint32_t format, std::vector<uint8_t> *out) const;
    void setData(uint32_t format, const void *bytes, uint32_t size);
    std::string text() const;
    void setText(const char *text);
    // A copy of the bitmap on the clipboard (the caller's), null for none.
    HBITMAP bitmap() const;
    // The clipboard takes a copy.
    void setBitmap(HBITMAP bitmap);

  private:
    bool open_ = false;
};

// The library's trace: each line goes to the installed sink; with none
// (the default) lines are dropped.
class KST_EXPORT ITrace {
  public:
    using Sink = void (*)(const char *line);
    static void setSink(Sink sink);
    static void write(const std::string &line);
};

// A switch of the library that the extension's load clears: when set, the
// library writes a line for every exception it throws to standard error.
KST_API uint8_t IZvoco30TraceExceptions;

// ---- The desktop, colours and the message box ---------------------------------------------

class KST_EXPORT IDesktop {
  public:
    // A drawing handle of the screen, held for the life of the process.
    static HDC drawingHandle();
    // One device capability of the screen (GetDeviceCaps index), read on a
    // handle taken and released for the query.
    static int32_t deviceCapability(int32_t index);
    static HWND handle();
};

// A font of the library: a face and a point size realised in a
// presentation space (a drawing handle; null: the screen's), with its style
// flags and what its metrics record tells of the face the platform chose.
// On this platform the face list is the installed families in the order
// the platform enumerates them; a scalable face offers the fixed size list
// below; the weight class is the chosen face's weight in hundreds (1-9),
// the match number its position in the face list (from 1; 0 when the face
// asked for is not installed and a substitute was chosen).
class KST_EXPORT IFont {
  public:
    // A size below 1 or above 1638 points is refused (IInvalidRequest).
    IFont(const char *face, int32_t points, HDC ps = nullptr);
    ~IFont();
    IFont(const IFont &) = delete;
    IFont &operator=(const IFont &) = delete;

    const std::string &name() const { return face_; }
    int32_t pointSize() const { return points_; }
    // Refused like the constructor's size, keeping the old one.
    void setPointSize(int32_t points);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderscore(bool on);
    void setStrikeout(bool on);
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }
    bool isUnderscore() const { return underscore_; }
    bool isStrikeout() const { return strikeout_; }
    int32_t weightClass() const { return weight_class_; }
    int32_t matchNumber() const { return match_; }
    // The platform font of the current face, size and flags (owned).
    HFONT handle();
    // Gives the font to a window (WM_SETFONT, redrawn); an unknown window is
    // refused (IInvalidRequest).
    void applyTo(HWND window);

    static std::vector<std::string> faceNames(HDC ps = nullptr);
    // The point sizes a face offers, ascending (a scalable face: the list).
    static std::vector<int32_t> pointSizes(const char *face, HDC ps = nullptr);

  private:
    void Realise();
    void SetFlag(bool &flag, bool on);
    std::string face_;
    int32_t points_;
    HDC ps_;
    bool bold_ = false, italic_ = false, underscore_ = false, strikeout_ = false;
    int32_t weight_class_ = 4;
    int32_t match_ = 0;
    HFONT font_ = nullptr;
};

// The library's system colours: 3 the background of text boxes, 19 the
// dialog background, 33 the background of entry fields and lists, 36 the
// dialog text; answered as 0x00BBGGRR from the platform's colours.
enum : int32_t {
    IGUI_COLOR_TEXT_BACKGROUND = 3,
    IGUI_COLOR_DIALOG_BACKGROUND = 19,
    IGUI_COLOR_ENTRY_BACKGROUND = 33,
    IGUI_COLOR_DIALOG_TEXT = 36,
};
KST_API uint32_t IGUISystemColor(int32_t which);

// A message box owned by a window (0: none).
class KST_EXPORT IMessageBox {
  public:
    explicit IMessageBox(HWND owner) : owner_(owner) {}
    void setTitle(const char *title) { title_ = title ? title : ""; }
    // style: the platform's MB_ flags; the answer is the button chosen.
    int32_t show(const char *text, uint32_t style);

  private:
    HWND owner_;
    std::string title_;
};

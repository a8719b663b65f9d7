// The text and selection state of text boxes and combo boxes.
#include "ide/controls/text_state.h"

#include <algorithm>

#include "ide/controls/zc_edit.h"

namespace zorva {

namespace text_state_detail {
constexpr int32_t kTooLong = 502, kNegative = 5;
} // namespace text_state_detail

std::string ZCTextState::Caption() const { return *caption_ ? (*caption_)->str() : std::string(); }

void ZCTextState::SetCaption(const std::string &text) {
    if (!*caption_)
        *caption_ = std::make_unique<IString>(text);
    else
        **caption_ = IString(text);
}

const char *ZCTextState::getText() {
    if (window)
        SetCaption(window->text());
    text_ = Caption();
    return text_.empty() ? nullptr : text_.c_str();
}

int32_t ZCTextState::setText(const char *text) {
    const std::string t = text ? text : "";
    if (static_cast<int32_t>(t.size()) > Limit())
        return text_state_detail::kTooLong;
    int32_t start = getSelStart();
    if (start > static_cast<int32_t>(t.size()))
        start = 0;
    start_ = start;
    SetCaption(t);
    if (window) {
        window->prepareNewText();
        window->setText(t);
        if (!t.empty())
            window->setCursor(start_);
        window->afterNewText(true);
    }
    length_ = 0;
    return 0;
}

// Without selected text the start is where the window's cursor stands.
int32_t ZCTextState::getSelStart() {
    if (!window)
        return start_;
    int32_t from = 0, to = 0;
    window->selectionRange(&from, &to);
    if (window->hasSelection() || !item_selected_)
        start_ = from;
    else if (start_ != window->textLength())
        start_ = 0;
    return start_;
}

int32_t ZCTextState::getSelLength() {
    if (!window)
        return length_;
    if (!window->hasSelection())
        return length_ = 0;
    int32_t from = 0, to = 0;
    window->selectionRange(&from, &to);
    if (length_ == -1)
        length_ = to + 1 == window->textLength() ? -1 : to - from + 1;
    else if (!(length_ == 0 && from == to))
        length_ = to - from + 1;
    return length_;
}

const char *ZCTextState::getSelText() {
    const int32_t length = getSelLength();
    if (length == 0) {
        selected_.clear();
    } else if (window) {
        selected_ = window->selectedText();
    } else {
        const std::string t = Caption();
        if (!t.empty()) {
            const size_t from = static_cast<size_t>(std::min<int32_t>(start_, static_cast<int32_t>(t.size())));
            const size_t n = length < 0 ? t.size() - from : static_cast<size_t>(length);
            std::string part = t.substr(from, n);
            part.resize(n, ' ');
            selected_ = part;
        }
    }
    return selected_.empty() ? nullptr : selected_.c_str();
}

int32_t ZCTextState::setSelText(const char *text) {
    const std::string add = text ? text : "";
    getText();
    std::string t = Caption();
    const int32_t length = getSelLength();
    const int32_t start = std::min<int32_t>(getSelStart(), static_cast<int32_t>(t.size()));
    const auto at = static_cast<size_t>(start);
    if (length != 0 && !item_selected_) {
        t.erase(at, length < 0 ? std::string::npos : static_cast<size_t>(length));
        t.insert(at, add);
    } else if (item_selected_) {
        t.insert(0, add);
    } else {
        t.insert(at, add);
    }
    if (static_cast<int32_t>(t.size()) > Limit())
        return text_state_detail::kTooLong;
    item_selected_ = false;
    selected_ = add;
    SetCaption(t);
    start_ = start + static_cast<int32_t>(add.size());
    // Cleared before the window's text changes: its change notice must not
    // select the replaced length again.
    length_ = 0;
    if (window) {
        window->prepareNewText();
        window->setText(t);
        window->afterNewText(true);
        window->setCursor(start_);
    }
    return 0;
}

int32_t ZCTextState::setSelStart(int32_t start) {
    if (start < 0)
        return text_state_detail::kNegative;
    const int32_t length = static_cast<int32_t>(Caption().size());
    if (start >= length) {
        start_ = length;
        length_ = 0;
    } else {
        start_ = start;
        getSelLength();
    }
    if (window) {
        if (length_ == -1) {
            window->selectRange(start_, length - 1);
        } else {
            length_ = 0;
            window->setCursor(start_);
        }
    }
    item_selected_ = false;
    return 0;
}

int32_t ZCTextState::setSelLength(int32_t length) {
    if (length < -1)
        return text_state_detail::kTooLong;
    const int32_t text_length = static_cast<int32_t>(Caption().size());
    if (length > text_length && window && (window->isMultiLineEdit() || window->isEntryField()))
        return text_state_detail::kTooLong;
    length_ = length;
    if (!window)
        return 0;
    getSelStart();
    length_ = length;
    if (length == 0) {
        window->setCursor(start_);
        return 0;
    }
    int32_t end = start_ + length - 1;
    if (end >= text_length || length == -1)
        end = text_length - 1;
    window->selectRange(start_, end);
    return 0;
}

int32_t ZCTextState::setMaxLength(int32_t length, bool keep_text, int32_t *stored) {
    if (stored)
        *stored = max_length_;
    if (length < 0 || length > kNoLimit)
        return text_state_detail::kTooLong;
    getText();
    int32_t limit = length ? length : kNoLimit;
    const int32_t text_length = static_cast<int32_t>(Caption().size());
    if (keep_text && text_length > limit)
        limit = text_length;
    length_ = 0;
    max_length_ = length;
    if (window) {
        window->setLimit(limit);
        window->setCursor(0);
    }
    if (stored)
        *stored = max_length_;
    return 0;
}

void ZCTextState::selectItem(bool flag) {
    item_selected_ = flag;
    if (window && window->isComboBox()) {
        start_ = window->textLength();
        length_ = 0;
        window->setCursor(start_);
    }
}

} // namespace zorva

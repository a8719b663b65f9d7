#include "kestrane/shell/containers.h"

#include <cstdlib>
#include <cstring>

#include "kestrane/shell/exceptions.h"
#include "platform/base/codepage.h"
#include "platform/kernel/memory.h"

FW_IMPLEMENT_RUNTIME_CLASS(AHandleList, FwObject, 1, FW_CREATABLE(AHandleList))
FW_IMPLEMENT_RUNTIME_CLASS(TextTable, FwObject, 1, FW_CREATABLE(TextTable))

// ---- AHandleList ----------------------------------------------------------

AHandleList::~AHandleList() {
    for (Node *lists[] = {head_, free_}; Node * n : lists) {
        while (n) {
            Node *next = n->next;
            delete n;
            n = next;
        }
    }
}

AHandleList::Node *AHandleList::NewNode(Item item) {
    Node *n = free_;
    if (n)
        free_ = n->next;
    else
        n = new Node;
    n->next = nullptr;
    n->item = item;
    ++count_;
    return n;
}

AHandleList::Node *AHandleList::AddTail(Item item) { return InsertBefore(nullptr, item); }

AHandleList::Node *AHandleList::FindNode(Item item, Node *start) const {
    for (Node *n = start ? start : head_; n; n = n->next) {
        if (n->item == item)
            return n;
    }
    return nullptr;
}

AHandleList::Node *AHandleList::InsertAfter(Node *node, Item item) {
    Node *n = NewNode(item);
    if (!node) {
        n->next = head_;
        head_ = n;
        if (!tail_)
            tail_ = n;
        return n;
    }
    n->next = node->next;
    node->next = n;
    if (tail_ == node)
        tail_ = n;
    return n;
}

AHandleList::Node *AHandleList::InsertBefore(Node *node, Item item) {
    if (!node)
        return InsertAfter(tail_, item);
    if (node == head_)
        return InsertAfter(nullptr, item);
    Node *prev = head_;
    while (prev && prev->next != node)
        prev = prev->next;
    if (!prev) // not in this list: append
        return InsertAfter(tail_, item);
    return InsertAfter(prev, item);
}

void AHandleList::RemoveNode(Node *node) {
    if (!node)
        return;
    Node *prev = nullptr;
    Node *n = head_;
    while (n && n != node) {
        prev = n;
        n = n->next;
    }
    if (!n)
        return; // not ours
    (prev ? prev->next : head_) = n->next;
    if (tail_ == n)
        tail_ = prev;
    if (cursor_ == n) { // the iteration goes on with the node after it
        cursor_ = prev;
        atEnd_ = false;
    }
    n->next = free_;
    free_ = n;
    --count_;
}

bool AHandleList::FindAndRemoveHandle(Item item) {
    Node *n = FindNode(item);
    if (!n)
        return false;
    RemoveNode(n);
    return true;
}

AHandleList::Item AHandleList::GetNext() {
    if (atEnd_) {
        atEnd_ = false;
        cursor_ = nullptr;
    }
    Node *n = cursor_ ? cursor_->next : head_;
    if (!n) {
        atEnd_ = true;
        cursor_ = nullptr;
        return 0;
    }
    cursor_ = n;
    return n->item;
}

// ---- AString --------------------------------------------------------------

int AString::FindChar(char ch) const {
    const unsigned char *t = reinterpret_cast<const unsigned char *>(c_str());
    int last = -1;
    for (int i = 0; t[i];) {
        if (IsDBCSLeadByte(t[i]) && t[i + 1]) {
            i += 2;
            continue;
        }
        if (t[i] == static_cast<unsigned char>(ch))
            last = i;
        ++i;
    }
    return last;
}

AString *AString::FromFrameworkString(const FwString &first, const FwString &second) {
    AString *s = new AString(first.c_str());
    s->s_ += second;
    return s;
}

AString *NewStringObject(const char *text) { return new AString(text); }

void AppendTextToString(FwString &string, const char *text) { string += text; }

// ---- APointerArray --------------------------------------------------------

int APointerArray::NextNonNull(int index) const {
    int n = GetSize();
    for (int step = 1; step <= n; ++step) {
        int i = ((index + step) % n + n) % n;
        if (GetAt(i))
            return i;
    }
    return -1;
}

int APointerArray::PreviousNonNull(int index) const {
    int n = GetSize();
    for (int step = 1; step <= n; ++step) {
        int i = ((index - step) % n + n) % n;
        if (GetAt(i))
            return i;
    }
    return -1;
}

// ---- TextTable ------------------------------------------------------------

TextTable::~TextTable() = default;

void TextTable::CellText(int row, int column, AString *out) const {
    if (!out)
        return;
    if (row < 0 || row >= RowCount()) {
        *out = "";
        return;
    }
    *out = rows_[static_cast<size_t>(row)].GetAt(column).c_str();
}

int TextTable::SetText(int row, int column, const char *text) {
    if (row < 0 || column < 0)
        return 0;
    if (row >= RowCount())
        rows_.resize(static_cast<size_t>(row) + 1);
    rows_[static_cast<size_t>(row)].SetAtGrow(column, FwString(text));
    if (column + 1 > columns_)
        columns_ = column + 1;
    return 1;
}

int SetTableText(TextTable *table, int row, int column, const char *text) {
    return table ? table->SetText(row, column, text) : 0;
}

TextTable *TextTable::FromTextBytes(const uint8_t *data, size_t size) {
    TextTable *t = new TextTable;
    if (!data) {
        t->usable_ = false;
        return t;
    }
    int row = 0, column = 0;
    std::string cell;
    bool rowHasContent = false;
    size_t i = 0;
    for (; i < size && data[i]; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\t') {
            t->SetText(row, column++, cell.c_str());
            cell.clear();
            rowHasContent = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
                ++i;
            t->SetText(row++, column, cell.c_str());
            cell.clear();
            column = 0;
            rowHasContent = false;
        } else {
            cell += c;
            rowHasContent = true;
        }
    }
    if (rowHasContent)
        t->SetText(row, column, cell.c_str());
    return t;
}

TextTable *TextTable::FromTvTextBytes(const uint8_t *data, size_t size) {
    TextTable *t = new TextTable;
    if (!data) {
        t->usable_ = false;
        return t;
    }
    int row = 0, column = 0;
    std::string cell;
    for (size_t i = 0; i < size && data[i]; ++i) {
        uint8_t c = data[i];
        if (c == 3) {
            t->SetText(row, column++, cell.c_str());
            cell.clear();
        } else if (c == 11 || c == 12) {
            if (!cell.empty() || column > 0)
                t->SetText(row, column, cell.c_str());
            cell.clear();
            column = 0;
            ++row;
        } else {
            cell += static_cast<char>(c);
        }
    }
    if (!cell.empty())
        t->SetText(row, column, cell.c_str());
    return t;
}

namespace {

template <class F> TextTable *FromBlock(HGLOBAL block, F reader) {
    const uint8_t *data = block ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
    if (!data)
        return reader(nullptr, 0);
    TextTable *t = reader(data, GlobalSize(block));
    GlobalUnlock(block);
    return t;
}

} // namespace

TextTable *TextTable::FromText(HGLOBAL block) { return FromBlock(block, FromTextBytes); }
TextTable *TextTable::FromTvText(HGLOBAL block) { return FromBlock(block, FromTvTextBytes); }

void SortRecords(void *records, size_t count, size_t size, int (*compare)(const void *, const void *)) {
    if (!records || count < 2 || size == 0 || !compare)
        return;
    std::qsort(records, count, size, compare);
}

#include "gui/ParamDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/Bitmap.h"
#include "gui/Frame.h"

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, long style)
    : CControl(size, nullptr, -1, background), style(style) {}

void CParamDisplay::setStringConvert(StringConvert newConvert) {
    convert = newConvert;
    convertWithUser = nullptr;
    convertUser = nullptr;
    setDirty();
}

void CParamDisplay::setStringConvert(StringConvertWithUser newConvert, void* user) {
    convert = nullptr;
    convertWithUser = newConvert;
    convertUser = user;
    setDirty();
}

void CParamDisplay::setFont(CFont newFont) {
    font = newFont;
    setDirty();
}

void CParamDisplay::setFontColor(const CColor& color) {
    fontColor = color;
    setDirty();
}

void CParamDisplay::setBackColor(const CColor& color) {
    backColor = color;
    setDirty();
}

void CParamDisplay::setFrameColor(const CColor& color) {
    frameColor = color;
    setDirty();
}

void CParamDisplay::setHoriAlign(CHoriTxtAlign align) {
    horiAlign = align;
    setDirty();
}

void CParamDisplay::setStyle(long newStyle) {
    style = newStyle;
    setDirty();
}

std::string CParamDisplay::getDisplayText() const {
    char text[kTextSize];
    std::memset(text, 0, sizeof text);
    if (convertWithUser) {
        convertWithUser(getValue(), text, convertUser);
    } else if (convert) {
        convert(getValue(), text);
    } else {
        std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(getValue()));
    }
    text[kTextSize - 1] = '\0';  // a converter that filled the whole buffer
    return text;
}

void CParamDisplay::drawBox(CDrawContext* context) {
    if (background) {
        context->drawBitmap(*background, size);
    } else {
        context->setFillColor(backColor);
        context->fillRect(size);
    }
    if (!(style & kNoFrame)) {
        context->setFrameColor(frameColor);
        context->frameRect(size);
    }
}

void CParamDisplay::drawText(CDrawContext* context, const char* text, const CRect& rect, CHoriTxtAlign align) {
    if (style & kNoTextStyle) {
        return;
    }
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(text, rect, align);
}

void CParamDisplay::draw(CDrawContext* context) {
    if (!context || (style & kNoDrawStyle)) {
        return;
    }
    drawBox(context);
    drawText(context, getDisplayText().c_str(), size, horiAlign);
}

// ---------------------------------------------------------------------------------------------

CTextLabel::CTextLabel(const CRect& size, const char* initialText, CBitmap* background, long style)
    : CParamDisplay(size, background, style) {
    setText(initialText);
}

void CTextLabel::setText(const char* newText) {
    const std::string next = newText ? newText : "";
    if (next == text) {
        return;
    }
    text = next;
    setDirty();
}

void CTextLabel::draw(CDrawContext* context) {
    if (!context || (getStyle() & kNoDrawStyle)) {
        return;
    }
    drawBox(context);
    drawText(context, text.c_str(), size, getHoriAlign());
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr CColor kSelectionColor(62, 88, 140);

// The width of text's first n characters in the field's font, frame pixels.
int prefixWidth(CDrawContext* context, const std::string& text, int n) {
    return context ? context->getStringWidth(text.substr(0, static_cast<size_t>(n)).c_str()) : 0;
}

}  // namespace

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* initialText,
                     CBitmap* background, long style)
    : CParamDisplay(size, background, style) {
    setListener(listener);
    setTag(tag);
    setText(initialText);
}

void CTextEdit::setText(const char* newText) {
    std::string cut = newText ? newText : "";
    if (cut.size() > static_cast<size_t>(maxLength)) {
        cut.resize(static_cast<size_t>(maxLength));
    }
    if (cut == text) {
        return;
    }
    text = std::move(cut);
    setDirty();
}

void CTextEdit::getText(char* out) const {
    if (!out) {
        return;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
}

void CTextEdit::setMaxLength(int length) {
    maxLength = length < 0 ? 0 : (length > kMaxTextLength ? kMaxTextLength : length);
    if (text.size() > static_cast<size_t>(maxLength)) {
        text.resize(static_cast<size_t>(maxLength));
        setDirty();
    }
    if (editText.size() > static_cast<size_t>(maxLength)) {
        editText.resize(static_cast<size_t>(maxLength));
        caret = std::min(caret, maxLength);
        anchor = std::min(anchor, maxLength);
    }
}

std::string CTextEdit::getSelectedText() const {
    return editText.substr(static_cast<size_t>(selectionStart()),
                           static_cast<size_t>(selectionEnd() - selectionStart()));
}

void CTextEdit::takeFocus() {
    if (editing) {
        return;
    }
    editing = true;
    editText = text;
    anchor = 0;
    caret = static_cast<int>(editText.size());
    scroll = 0;
    if (CFrame* frame = getFrame()) {
        frame->setFocusView(this);
    }
    setDirty();
}

void CTextEdit::stopEditing() {
    editing = false;
    selecting = false;
    editText.clear();
    caret = anchor = scroll = 0;
    if (CFrame* frame = getFrame()) {
        if (frame->getFocusView() == this) {
            frame->setFocusView(nullptr);
        }
    }
    setDirty();
}

void CTextEdit::confirmEdit() {
    const std::string typed = editText;
    stopEditing();
    setText(typed.c_str());
    CDrawContext* context = getFrame() ? getFrame()->getDrawContext() : nullptr;
    beginEdit();
    if (listener) {
        listener->valueChanged(context, this);
    }
    endEdit();
}

void CTextEdit::looseFocus() {
    if (editing) {
        confirmEdit();
    }
}

void CTextEdit::cancelEdit() {
    if (editing) {
        stopEditing();
    }
}

void CTextEdit::moveCaret(int position, bool select) {
    caret = std::clamp(position, 0, static_cast<int>(editText.size()));
    if (!select) {
        anchor = caret;
    }
    setDirty();
}

void CTextEdit::replaceSelection(const std::string& with) {
    const int from = selectionStart();
    editText.erase(static_cast<size_t>(from), static_cast<size_t>(selectionEnd() - from));
    const size_t room =
        static_cast<size_t>(maxLength) > editText.size() ? static_cast<size_t>(maxLength) - editText.size() : 0;
    const std::string inserted = with.substr(0, room);
    editText.insert(static_cast<size_t>(from), inserted);
    caret = anchor = from + static_cast<int>(inserted.size());
    setDirty();
}

int CTextEdit::textLeft() const {
    return size.left + CDrawContext::kTextInset - scroll;
}

int CTextEdit::positionAt(int x) const {
    CDrawContext* context = getFrame() ? getFrame()->getDrawContext() : nullptr;
    if (!context) {
        return static_cast<int>(editText.size());
    }
    context->setFont(getFont());
    int best = 0;
    int bestDistance = std::abs(textLeft() - x);
    for (int i = 1; i <= static_cast<int>(editText.size()); ++i) {
        const int distance = std::abs(textLeft() + prefixWidth(context, editText, i) - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CTextEdit::draw(CDrawContext* context) {
    if (!context || (getStyle() & kNoDrawStyle)) {
        return;
    }
    drawBox(context);
    if (!editing) {
        drawText(context, text.c_str(), size, getHoriAlign());
        return;
    }
    // Editing: the text from the left, scrolled so that the caret stays inside the box.
    const CRect inner(size.left + CDrawContext::kTextInset, size.top, size.right - CDrawContext::kTextInset,
                      size.bottom);
    context->setFont(getFont());
    const int full = prefixWidth(context, editText, static_cast<int>(editText.size()));
    const int caretOffset = prefixWidth(context, editText, caret);
    if (full <= inner.width() - 1) {
        scroll = 0;
    } else {
        scroll = std::clamp(scroll, caretOffset - (inner.width() - 1), caretOffset);
        scroll = std::clamp(scroll, 0, full - (inner.width() - 1));
    }
    const int left = textLeft();
    if (selectionStart() != selectionEnd()) {
        const int from = left + prefixWidth(context, editText, selectionStart());
        const int to = left + prefixWidth(context, editText, selectionEnd());
        context->setFillColor(kSelectionColor);
        context->fillRect(CRect(std::max(from, inner.left), size.top + 1, std::min(to, inner.right), size.bottom - 1));
    }
    context->setFontColor(getFontColor());
    context->drawStringFrom(editText.c_str(), inner, left);
    const int caretX = std::clamp(left + caretOffset, inner.left, inner.right - 1);
    context->setFrameColor(getFontColor());
    context->drawLine(CPoint(caretX, size.top + 1), CPoint(caretX, size.bottom - 2));
}

void CTextEdit::mouseDown(CDrawContext*, const CPoint& where, long buttons) {
    if (!(buttons & kLButton)) {
        return;
    }
    if (!editing) {
        takeFocus();
        return;
    }
    moveCaret(positionAt(where.x), (buttons & kShift) != 0);
    selecting = true;
}

void CTextEdit::mouseMoved(CDrawContext*, const CPoint& where, long) {
    if (editing && selecting) {
        moveCaret(positionAt(where.x), true);
    }
}

void CTextEdit::mouseUp(CDrawContext*, const CPoint&, long) {
    selecting = false;
}

bool CTextEdit::onKeyDown(int character, int virtualKey, long modifiers) {
    if (!editing) {
        return false;
    }
    const bool shift = (modifiers & kShift) != 0;
    const bool hasSelection = selectionStart() != selectionEnd();
    switch (virtualKey) {
        case kVKeyReturn:
        case kVKeyEnter:
            confirmEdit();
            return true;
        case kVKeyEscape:
            cancelEdit();
            return true;
        case kVKeyLeft:
            moveCaret(hasSelection && !shift ? selectionStart() : caret - 1, shift);
            return true;
        case kVKeyRight:
            moveCaret(hasSelection && !shift ? selectionEnd() : caret + 1, shift);
            return true;
        case kVKeyHome:
        case kVKeyUp:
            moveCaret(0, shift);
            return true;
        case kVKeyEnd:
        case kVKeyDown:
            moveCaret(static_cast<int>(editText.size()), shift);
            return true;
        case kVKeyBack:
            if (!hasSelection && caret > 0) {
                anchor = caret - 1;
            }
            replaceSelection("");
            return true;
        case kVKeyDelete:
            if (!hasSelection && caret < static_cast<int>(editText.size())) {
                anchor = caret + 1;
            }
            replaceSelection("");
            return true;
        case kVKeySpace:
            character = ' ';
            break;
        default:
            break;
    }
    if (modifiers & (kControl | kAlt)) {
        if ((modifiers & kControl) && (character == 'a' || character == 'A')) {
            anchor = 0;
            moveCaret(static_cast<int>(editText.size()), true);
        }
        return true;  // no other shortcuts; nothing is typed
    }
    if (character == 1) {  // Ctrl+A as some hosts forward it: the control character itself
        anchor = 0;
        moveCaret(static_cast<int>(editText.size()), true);
        return true;
    }
    // Printable ASCII only (program names are ASCII); other keys are swallowed while editing.
    if (character >= 32 && character < 127) {
        replaceSelection(std::string(1, static_cast<char>(character)));
    }
    return true;
}

bool CTextEdit::onKeyUp(int, int, long) {
    return editing;
}

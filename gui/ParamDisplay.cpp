#include "gui/ParamDisplay.h"

#include <algorithm>
#include <cstdio>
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
    context->setFont(getFont());
    const CRect inner(size.left + 2, size.top, size.right - 2, size.bottom);
    if (context->getStringWidth(text.c_str()) > inner.width()) {
        drawText(context, text.c_str(), inner, kLeftText);
    } else {
        drawText(context, text.c_str(), size, getHoriAlign());
    }
}

// ---------------------------------------------------------------------------------------------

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
    }
}

void CTextEdit::takeFocus() {
    if (editing) {
        return;
    }
    editing = true;
    editText = text;
    if (CFrame* frame = getFrame()) {
        frame->setFocusView(this);
    }
    setDirty();
}

void CTextEdit::stopEditing() {
    editing = false;
    editText.clear();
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

void CTextEdit::draw(CDrawContext* context) {
    if (!context || (getStyle() & kNoDrawStyle)) {
        return;
    }
    drawBox(context);
    if (!editing) {
        drawText(context, text.c_str(), size, getHoriAlign());
        return;
    }
    // Editing: the typed text from the left with a caret after it, so that the end stays
    // visible while typing.
    CRect inner(size.left + 2, size.top, size.right - 2, size.bottom);
    context->setFont(getFont());
    const int width = context->getStringWidth(editText.c_str());
    if (width > inner.width() - 1) {
        inner.left -= width - (inner.width() - 1);
    }
    context->setFontColor(getFontColor());
    context->drawString(editText.c_str(), inner, kLeftText);
    const int caretX = std::min(inner.left + width, size.right - 2);
    context->setFrameColor(getFontColor());
    context->drawLine(CPoint(caretX, size.top + 1), CPoint(caretX, size.bottom - 2));
}

void CTextEdit::mouseDown(CDrawContext*, const CPoint&, long buttons) {
    if ((buttons & kLButton) && !editing) {
        takeFocus();
    }
}

bool CTextEdit::onKeyDown(int character, int virtualKey, long) {
    if (!editing) {
        return false;
    }
    switch (virtualKey) {
    case kVKeyReturn:
    case kVKeyEnter: confirmEdit(); return true;
    case kVKeyEscape: cancelEdit(); return true;
    case kVKeyBack:
        if (!editText.empty()) {
            editText.pop_back();
        }
        setDirty();
        return true;
    case kVKeySpace: character = ' '; break;
    default: break;
    }
    // Printable ASCII only (program names are ASCII); other keys are swallowed while editing.
    if (character >= 32 && character < 127 && editText.size() < static_cast<size_t>(maxLength)) {
        editText.push_back(static_cast<char>(character));
        setDirty();
    }
    return true;
}

bool CTextEdit::onKeyUp(int, int, long) { return editing; }

// Text views: a display of a control value through a converter function, and a text field
// with in-place editing.
#pragma once

#include <string>

#include "gui/DrawContext.h"
#include "gui/View.h"

// Style flags of CParamDisplay.
enum {
    kNoTextStyle = 1 << 0,  // draw no text
    kNoFrame = 1 << 1,      // no frame line around the box
    kNoDrawStyle = 1 << 2,  // draw nothing at all
};

// A box (the background bitmap, or a fill of the back colour, with a frame line) showing the
// value as text. The converter receives the value and a 256-byte buffer that is cleared before
// each call; without a converter the value is shown with "%2.2f".
class CParamDisplay : public CControl {
public:
    static constexpr int kTextSize = 256;
    using StringConvert = void (*)(float value, char* text);
    using StringConvertWithUser = void (*)(float value, char* text, void* user);

    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);

    void setStringConvert(StringConvert convert);
    void setStringConvert(StringConvertWithUser convert, void* user);

    void setFont(CFont newFont);
    CFont getFont() const { return font; }
    void setFontColor(const CColor& color);
    const CColor& getFontColor() const { return fontColor; }
    void setBackColor(const CColor& color);
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& color);
    const CColor& getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign align);
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    void setStyle(long newStyle);
    long getStyle() const { return style; }

    // The text the display shows for its current value.
    std::string getDisplayText() const;

    void draw(CDrawContext* context) override;

protected:
    // The box without text, then one line of text in the display's font and colour.
    void drawBox(CDrawContext* context);
    void drawText(CDrawContext* context, const char* text, const CRect& rect, CHoriTxtAlign align);

private:
    StringConvert convert = nullptr;
    StringConvertWithUser convertWithUser = nullptr;
    void* convertUser = nullptr;
    CFont font = kSystemFont;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    long style;
};

// A box showing a text of its own instead of a value: a caption or a notice. GUI thread only.
class CTextLabel : public CParamDisplay {
public:
    explicit CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr, long style = 0);

    // Replaces the text; marks the label dirty only if it differs.
    void setText(const char* text);
    const std::string& getText() const { return text; }

    void draw(CDrawContext* context) override;

private:
    std::string text;
};

// A display of a text instead of a value, edited in place as text fields are everywhere. A left
// click starts editing with the whole text selected, so that typing replaces it; while editing,
// a click places the caret and a drag (or Shift with a click) selects. Keys: characters replace
// the selection or go in at the caret; Left, Right, Home and End (Up and Down like Home and End)
// move the caret, with Shift selecting; Ctrl+A selects all; Backspace and Delete remove the
// selection or the character before or after the caret; Return or keypad Enter confirms, so
// that the field takes the text and tells its listener; Escape cancels. A click elsewhere in the
// frame confirms too. While editing, the field is the frame's focus view and receives the
// window's keys (and those the host forwards through the editor). GUI thread only.
class CTextEdit : public CParamDisplay {
public:
    static constexpr int kMaxTextLength = kTextSize - 1;

    CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text = nullptr,
              CBitmap* background = nullptr, long style = 0);

    // Replaces the text (cut to the maximum length); marks the field dirty only if it differs.
    void setText(const char* text);
    // Copies the text with its terminating NUL into text, which holds kTextSize bytes.
    void getText(char* text) const;
    const std::string& getText() const { return text; }
    // At most kMaxTextLength characters; a shorter limit also cuts the current text.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength; }

    bool isEditing() const { return editing; }
    const std::string& getEditText() const { return editText; }
    // The caret (a position between characters, 0..length) and the selection it spans with
    // the anchor: [selectionStart, selectionEnd).
    int getCaret() const { return caret; }
    int selectionStart() const { return caret < anchor ? caret : anchor; }
    int selectionEnd() const { return caret < anchor ? anchor : caret; }
    std::string getSelectedText() const;
    // Starts editing with the whole text selected.
    void takeFocus();
    // Losing the focus confirms what was typed.
    void looseFocus() override;
    void cancelEdit();

    void draw(CDrawContext* context) override;
    void mouseDown(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseMoved(CDrawContext* context, const CPoint& where, long buttons) override;
    void mouseUp(CDrawContext* context, const CPoint& where, long buttons) override;
    bool onKeyDown(int character, int virtualKey, long modifiers) override;
    bool onKeyUp(int character, int virtualKey, long modifiers) override;

private:
    void confirmEdit();
    void stopEditing();
    void moveCaret(int position, bool select);
    void replaceSelection(const std::string& with);
    // The caret position nearest frame x coordinate x.
    int positionAt(int x) const;
    // Frame x coordinate where the text starts while editing (scrolled so the caret shows).
    int textLeft() const;

    std::string text;
    std::string editText;
    int maxLength = kMaxTextLength;
    bool editing = false;
    bool selecting = false;  // a drag that selects
    int caret = 0;
    int anchor = 0;
    int scroll = 0;  // frame pixels the text is moved left by to show the caret
};

// Texts of the editor's number displays. Each has the display's converter form: the value, a
// text buffer of 256 bytes, and the instrument (its EditorHost) that owns the display (the delay time
// asks it for the echo's seconds, the oscillator count reads its oscillator levels). Texts do not
// depend on the locale.
#pragma once

namespace vnx {

constexpr int kDisplayTextSize = 256;

// Delay time in seconds: ".50" below one second, "1.0" and up from there.
void delayTimeStringConvert(float value, char* text, void* plugin);
// Synced delay as a note division: " 1", "/2" ... "/128".
void syncDivisionStringConvert(float value, char* text, void* plugin);
// Whole percent, truncated (0.29 shows 28).
void percentStringConvert(float value, char* text, void* plugin);
// Whole percent after adding 0.1 (0.29 shows 29).
void percentRoundStringConvert(float value, char* text, void* plugin);
// Program number 1..256 of an exact multiple of 1/256; nothing otherwise.
void programNumberStringConvert(float value, char* text, void* plugin);
// Number and name of the proc function (" 1 Flanging" ... "34 HP Dist Filter C").
void procFunctionStringConvert(float value, char* text, void* plugin);
// Sounding oscillators, detuned copies included: (oscillators with a level) · (copies + 1).
void oscCountStringConvert(float value, char* text, void* plugin);

}  // namespace vnx

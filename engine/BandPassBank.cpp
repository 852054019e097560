#include "engine/BandPassBank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vnx {

namespace {

// A centre of 0 Hz would put a double pole on the unit circle; a band keeps at least 1 Hz.
constexpr float kLowestCentre = 1.0f;

constexpr Linear c(float a) {
    return {a, 0.0f};
}
// g · (a + b·u)
constexpr Linear scaled(float g, float a, float b) {
    return {g * a, g * b};
}

// Formant, filter-bank and vocoder-like banks. Function 10 uses its two bands without gains.
constexpr BankDesign kDesigns[] = {
    {5,
     3,
     48,
     {{{600, -250}, {1040, -440}, {2250, 150}}},
     {{c(4), scaled(4, 0.45f, -0.35f), scaled(4, 0.35f, -0.325f)}}},
    {6,
     3,
     48,
     {{{250, 410}, {2600, -1480}, {3050, -300}}},
     {{c(4), scaled(4, 0.16f, 0.34f), scaled(4, 0.08f, -0.01f)}}},
    {7,
     3,
     48,
     {{{200, 1800}, {810, 3190}, {1200, 6800}}},
     {{c(4), scaled(4, 0.25f, 0.468f), scaled(4, 0.375f, -0.15f)}}},
    {8, 3, 192, {{{100, 10000}, {150, 15000}, {170, 17000}}}, {{c(1), c(0.75f), c(0.5f)}}},
    {9, 3, 192, {{{100, 10000}, {150, 15000}, {170, 17000}}}, {{c(1), c(0.75f), c(0.5f)}}},
    {10, 2, 48, {{{650, -360}, {3000, -2200}}}, {{c(1), c(1)}}},
    {12,
     6,
     48,
     {{{140, -50}, {300, -200}, {655, -535}, {1425, -1285}, {3025, -2865}, {6500, -6320}}},
     {{c(2), scaled(2, 0.85f, -0.1f), scaled(2, 0.65f, -0.1f), scaled(2, 0.6f, -0.1f), scaled(2, 0.8f, -0.1f),
       scaled(2, 0.9f, -0.1f)}}},
    {13,
     6,
     192,
     {{{80, -30}, {200, -150}, {450, -400}, {1000, -950}, {3025, -2975}, {5000, -4950}}},
     {{c(2), c(1.3f), c(1.5f), c(1.7f), c(1.8f), c(1.1f)}}},
    {14,
     6,
     48,
     {{{140, -40}, {300, -100}, {655, -255}, {1425, 575}, {3025, 975}, {6500, 1500}}},
     {{c(2), c(1.7f), c(1.3f), scaled(2, 0.6f, -0.2f), scaled(2, 0.8f, -0.3f), scaled(2, 0.9f, -0.4f)}}},
    {15,
     6,
     192,
     {{{80, 120}, {200, 2800}, {450, 7550}, {1000, 9000}, {3025, 8975}, {5000, 9000}}},
     {{c(2), scaled(2, 0.65f, 0.3f), scaled(2, 0.75f, 0.2f), scaled(2, 0.85f, -0.3f), c(1.8f),
       scaled(2, 0.55f, 0.4f)}}},
    {21,
     6,
     48,
     {{{450, -200}, {3000, -2250}, {6000, -4800}, {8000, -6300}, {10000, -7700}, {12000, -9100}}},
     {{c(2), scaled(2, 0.95f, -0.9f), scaled(2, 0.85f, -0.7f), scaled(2, 0.8f, -0.5f), scaled(2, 0.85f, -0.5f),
       scaled(2, 0.95f, -0.5f)}}},
    {22,
     6,
     48,
     {{{450, -200}, {8000, -7650}, {9000, -8550}, {10000, -450}, {11000, -10350}, {12000, -11250}}},
     {{c(2), scaled(2, 0.9f, -0.8f), scaled(2, 0.9f, -0.7f), scaled(2, 0.9f, -0.6f), scaled(2, 0.9f, -0.5f),
       scaled(2, 0.9f, -0.4f)}}},
    {23,
     6,
     48,
     {{{50, 400}, {100, 450}, {150, 650}, {2000, 5000}, {2500, 4600}, {3000, 5200}}},
     {{c(2), scaled(2, 0.5f, 0.45f), c(0.5f), scaled(2, 0.15f, 0.7f), c(0.5f), scaled(2, 0.5f, 0.3f)}}},
    {24,
     6,
     48,
     {{{50, 0}, {100, 900}, {200, 900}, {400, 3600}, {800, 3600}, {1600, 4350}}},
     {{c(2), c(1.9f), scaled(2, 0.95f, -0.95f), c(1.9f), scaled(2, 0.9f, -0.4f), scaled(2, 0.3f, 0.6f)}}},
};

}  // namespace

const BankDesign* bankDesignFor(int function) {
    for (const BankDesign& design : kDesigns) {
        if (design.function == function) {
            return &design;
        }
    }
    return nullptr;
}

BandCoefficients bandPass(float frequency, float d, float sampleRate) {
    const float centre = std::clamp(frequency, kLowestCentre, 0.45f * sampleRate);
    const double g = std::tan(std::numbers::pi * centre / sampleRate);
    const double k = 2.0 / d;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    return {static_cast<float>(a1), static_cast<float>(g * a1), static_cast<float>(g * g * a1), static_cast<float>(k)};
}

}  // namespace vnx
